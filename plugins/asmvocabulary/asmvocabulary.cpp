/*
 * Lists the mnemonics, registers, directives and comment markers of an assembly dialect. familyOf
 * turns an architecture name into a Family, and the other public functions switch on that value or
 * pass it on, so related architectures share one list. The lists are mostly space-separated
 * literals that words splits, while numbered writes out register runs such as x0 to x30. Lists are
 * built anew on each call and no state is kept. An unknown architecture falls to Generic, which
 * has just the shared directives and a broad set of comment markers.
 */
#include "asmvocabulary.h"

#include "architecture.h"

namespace AsmVocabulary {

namespace {

QStringList words(const char *list)
{
    // Adjacent literals join without a separator, so each line of a list but its last has to end
    // in a space: without it ".hidden" and ".local" would become the one word ".hidden.local". A
    // doubled space does no harm, as empty parts are skipped.
    return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
}

QStringList numbered(const QString &prefix, int first, int last)
{
    QStringList out;
    // Both ends are included: prefix "x" with 0 and 2 gives x0, x1 and x2. A first above last
    // gives an empty list.
    for (int i = first; i <= last; ++i)
        out << prefix + QString::number(i);
    return out;
}

const char *const gasDirectives =
    ".text .data .bss .rodata .section .global .globl .extern .type .size .align .balign .p2align .byte .hword "
    ".short .word .long .quad .int .octa .ascii .asciz .string .space .skip .zero .fill .equ .set .equiv .macro "
    ".endm .rept .endr .irp .if .ifdef .ifndef .else .elseif .endif .include .incbin .file .loc .weak .hidden "
    ".local .comm .lcomm .org .end .pushsection .popsection .previous .cfi_startproc .cfi_endproc";

} // namespace

Family familyOf(const QString &arch)
{
    // ArmV7 and ArmV8M share the 32-bit lists, Apple and AArch64 the 64-bit ones. The switch has
    // no default, so a compiler with switch warnings on can report an enumerator added to
    // ArchFamily and not handled here.
    switch (archFamilyOf(arch)) {
    case ArchFamily::ArmV7:
    case ArchFamily::ArmV8M:
        return Family::Arm32;
    case ArchFamily::Apple:
    case ArchFamily::AArch64:
        return Family::AArch64;
    case ArchFamily::X86_64:
        return Family::X86_64;
    case ArchFamily::RiscV:
        return Family::RiscV;
    case ArchFamily::Unknown:
        break;
    }
    return Family::Generic;
}

QStringList mnemonics(Family family)
{
    switch (family) {
    case Family::AArch64: {
        QStringList out = words(
            "add adds sub subs adc adcs sbc sbcs neg negs mul madd msub smull umull smulh umulh sdiv udiv and ands "
            "orr orn eor eon bic bics mvn lsl lsr asr ror cmp cmn tst mov movz movn movk ldr ldrb ldrh ldrsb ldrsh "
            "ldrsw ldur ldp ldnp ldxr ldaxr ldar str strb strh stur stp stnp stxr stlxr stlr adr adrp b bl br blr "
            "ret cbz cbnz tbz tbnz csel csinc csinv csneg cset csetm cinc ubfx sbfx ubfiz bfi bfxil sxtb sxth sxtw "
            "uxtb uxth extr clz rbit rev rev16 rev32 svc hvc smc brk hlt nop yield wfe wfi sev dmb dsb isb mrs msr "
            "fmov fadd fsub fmul fdiv fsqrt fabs fneg fcmp fcvt scvtf ucvtf fcvtzs fcvtzu ld1 st1 ld2 st2 dup ins "
            "umov addv uaddlv cnt ext zip1 zip2 uzp1 uzp2 trn1 trn2 tbl eor3 paciasp autiasp bti");
        // Adds the conditional branches from their condition codes: "eq" becomes "b.eq". Some
        // codes are two names for one condition, such as cs and hs, and both are kept since either
        // may be written.
        for (const QString &cond : words("eq ne cs hs cc lo mi pl vs vc hi ls ge lt gt le al"))
            out << QStringLiteral("b.") + cond;
        return out;
    }
    case Family::Arm32:
        return words("add adds adc sub subs sbc rsb rsc mul mla mls umull smull udiv sdiv and ands orr orn eor bic "
                     "mvn mov movs movw movt lsl lsr asr ror rrx cmp cmn tst teq ldr ldrb ldrh ldrsb ldrsh ldrd ldm "
                     "ldmia ldmdb str strb strh strd stm stmia stmdb push pop b bl bx blx cbz cbnz it ite itt itte "
                     "beq bne bcs bcc bmi bpl bhi bls bge blt bgt ble svc bkpt nop wfi wfe sev dmb dsb isb mrs msr "
                     "cpsid cpsie ubfx sbfx bfi bfc clz rev rev16 uxtb uxth sxtb sxth adr vmov vadd vsub vmul "
                     "vdiv vldr vstr vpush vpop vcmp vmrs");
    case Family::X86_64:
        // The tail from movl on holds AT&T names with a size suffix, next to the plain Intel ones.
        // movq stands in the list twice, so the result holds a repeated word; completionWords
        // removes it.
        return words("mov movzx movsx movsxd movabs lea push pop xchg add adc sub sbb inc dec neg mul imul div idiv "
                     "and or xor not shl shr sal sar rol ror cmp test jmp je jne jz jnz ja jae jb jbe jg jge jl jle "
                     "js jns jo jno call ret leave enter nop int syscall sysenter hlt cpuid rdtsc cmove cmovne cmovg "
                     "cmovl sete setne setg setl cbw cwde cdqe cqo cdq rep movsb movsq stosb stosq lodsb cmpsb "
                     "scasb bt bts btr bsf bsr lzcnt tzcnt popcnt bswap movq movd movaps movups movdqa movdqu addps "
                     "addpd addss addsd subss subsd mulss mulsd divss divsd sqrtsd pxor pand por xorps cvtsi2sd "
                     "cvttsd2si ucomisd comisd vmovdqu vpaddd vaddps endbr64 movl movq addq subq pushq popq leaq "
                     "cmpq testq callq retq jmpq");
    case Family::RiscV:
        return words("add addi addw addiw sub subw lui auipc and andi or ori xor xori sll slli srl srli sra srai "
                     "sllw srlw sraw slt slti sltu sltiu mul mulh mulhu mulw div divu rem remu divw lb lh lw ld lbu "
                     "lhu lwu sb sh sw sd beq bne blt bge bltu bgeu beqz bnez blez bgez bltz bgtz bgt ble jal jalr "
                     "j jr call ret tail li la mv not neg nop ecall ebreak fence csrr csrw csrrw csrrs fld fsd flw "
                     "fsw fadd.d fsub.d fmul.d fdiv.d fmv.d fcvt.d.w lr.w sc.w amoswap.w amoadd.w wfi mret");
    case Family::Generic:
        break;
    }
    return {};
}

QStringList registers(Family family)
{
    switch (family) {
    case Family::AArch64: {
        // x and w stop at 30 because number 31 means the stack pointer or the zero register, which
        // go by the names sp, wsp, xzr and wzr. The vector and floating-point runs do reach 31.
        QStringList out = numbered("x", 0, 30) + numbered("w", 0, 30) + numbered("v", 0, 31) + numbered("q", 0, 31) +
                          numbered("d", 0, 31) + numbered("s", 0, 31);
        out << words("sp wsp xzr wzr lr fp pc nzcv fpcr fpsr");
        return out;
    }
    case Family::Arm32:
        return numbered("r", 0, 15) + numbered("s", 0, 31) + numbered("d", 0, 31) + numbered("q", 0, 15) +
               words("sp lr pc fp ip sl sb apsr cpsr spsr fpscr primask basepri control msp psp");
    case Family::X86_64: {
        QStringList out = words("rax rbx rcx rdx rsi rdi rbp rsp rip eax ebx ecx edx esi edi ebp esp eip ax bx cx "
                                "dx si di bp sp al bl cl dl ah bh ch dh sil dil bpl spl cs ds es fs gs ss rflags");
        for (int i = 8; i <= 15; ++i) {
            // The suffix picks the narrower part of the register: 8 gives r8, r8d, r8w and r8b.
            const QString r = QStringLiteral("r%1").arg(i);
            out << r << r + u'd' << r + u'w' << r + u'b';
        }
        out << numbered("xmm", 0, 15) << numbered("ymm", 0, 15) << numbered("zmm", 0, 31);
        return out;
    }
    case Family::RiscV:
        // Both the plain and the calling-convention names are listed; x10 and a0, for example, are
        // the same register.
        return numbered("x", 0, 31) + numbered("f", 0, 31) + numbered("a", 0, 7) + numbered("t", 0, 6) +
               numbered("s", 0, 11) + numbered("fa", 0, 7) + numbered("ft", 0, 11) + numbered("fs", 0, 11) +
               words("zero ra sp gp tp fp pc");
    case Family::Generic:
        break;
    }
    return {};
}

QStringList directives(Family family)
{
    // Each family starts from the shared directives, so Generic returns just these.
    QStringList out = words(gasDirectives);
    switch (family) {
    case Family::AArch64:
        out << words(".inst .xword .dword .arch .cpu .variant_pcs");
        break;
    case Family::Arm32:
        out << words(".thumb .arm .syntax .thumb_func .fpu .cpu .arch .inst .ltorg .pool .code");
        break;
    case Family::X86_64:
        // GNU as in both syntaxes, and NASM.
        out << words(".intel_syntax .att_syntax .code16 .code32 .code64 section segment global extern bits "
                     "default db dw dd dq dt resb resw resd resq times equ %define %macro %endmacro %include "
                     "%ifdef %endif");
        break;
    case Family::RiscV:
        out << words(".option .attribute .dword .half .insn");
        break;
    case Family::Generic:
        break;
    }
    return out;
}

QStringList lineCommentMarkers(Family family)
{
    // In ARM code "#" starts an immediate, as in "mov x0, #1", so the two ARM lists leave it out.
    // "@" opens a comment in 32-bit ARM but is part of x86 operands such as puts@PLT.
    switch (family) {
    case Family::AArch64:
        return {QStringLiteral("//"), QStringLiteral(";")};
    case Family::Arm32:
        return {QStringLiteral("//"), QStringLiteral("@"), QStringLiteral(";")};
    case Family::X86_64:
        return {QStringLiteral(";"), QStringLiteral("#"), QStringLiteral("//")};
    case Family::RiscV:
        return {QStringLiteral("#"), QStringLiteral("//")};
    case Family::Generic:
        break;
    }
    return {QStringLiteral("//"), QStringLiteral(";"), QStringLiteral("#"), QStringLiteral("@")};
}

QStringList completionWords(Family family)
{
    QStringList out = mnemonics(family) + registers(family) + directives(family);
    // removeDuplicates keeps the first of equal words, so mnemonics still come before registers,
    // and those before directives.
    out.removeDuplicates();
    return out;
}

} // namespace AsmVocabulary
