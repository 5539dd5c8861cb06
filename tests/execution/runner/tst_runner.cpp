/*
 * Runs the runner on programs for several architectures and checks its report lines, terminal text
 * and exit code or signal. initTestCase() assembles and links the fixtures, later ones reusing
 * files of earlier ones, and each test picks a fixture and a symbol and passes them to run(). The
 * assembly sources give their functions common names, so one table of expectations covers many
 * targets. Tests skip when their fixture could not be built. Some write altered copies of a linked
 * file into the same folder first.
 */
#include "runnerharness.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>

// Drives the real runner_v2 binary on programs assembled and linked here
// with the real toolchains, and reads its report lines and its end.
namespace {

const char kAArch64[] = R"(
.text
.globl START, PFXclean, PFXclobber, PFXfpclobber, PFXunbalanced, PFXmisaligned, PFXcrash, PFXforever, PFXspam
.globl PFXspamforever
.p2align 2
START:
    mov x0, #1
    adr x1, out_msg
    mov x2, #4
    SYS_WRITE
    mov x0, #2
    adr x1, err_msg
    mov x2, #4
    SYS_WRITE
    mov x0, #3
    SYS_EXIT
PFXclean:
    stp x19, x20, [sp, #-16]!
    mov x19, #1
    mov x20, #2
    ldp x19, x20, [sp], #16
    ret
PFXclobber:
    mov x21, #1
    ret
PFXfpclobber:
    fmov d9, #2.0
    ret
PFXunbalanced:
    sub sp, sp, #16
    ret
PFXmisaligned:
    sub sp, sp, #8
    add sp, sp, #8
    ret
PFXcrash:
    mov x1, #0
    ldr x0, [x1]
    ret
PFXforever:
    b PFXforever
PFXspamforever:
    bl PFXspam
    b PFXforever
PFXspam:
    mov x9, #1000
1:  mov x0, #1
    adr x1, forged
    mov x2, #31
    SYS_WRITE
    subs x9, x9, #1
    b.ne 1b
    ret
out_msg: .ascii "out\n"
err_msg: .ascii "err\n"
forged: .ascii "REG:X0:1 forged by the program\n"
)";

// AArch64 Linux only: system calls, memory calls, other faults, relocations.
const char kAArch64Extras[] = R"(
.text
.globl _start, enosys, memory, undef, unaligned
.p2align 2
_start:
    adr x1, ptr
    ldr x1, [x1]
    ldr x0, [x1]
    mov x8, #93
    svc #0
enosys:
    mov x8, #500
    svc #0
    mov x8, #500
    svc #0
    ret
memory:
    mov x0, #0
    mov x1, #8192
    mov x2, #3
    mov x3, #0x22
    mov x4, #-1
    mov x5, #0
    mov x8, #222
    svc #0
    mov x10, #77
    str x10, [x0, #4096]
    ldr x11, [x0, #4096]
    mov x0, #0
    mov x8, #214
    svc #0
    mov x12, x0
    add x0, x0, #8192
    svc #0
    str x10, [x12, #16]
    ldr x13, [x12, #16]
    ret
undef:
    nop
    udf #0
    ret
unaligned:
    adr x1, value
    add x1, x1, #1
    ldxr x0, [x1]
    ret
.data
.p2align 3
ptr: .quad value
value: .quad 42
)";

// unbalanced copies its return address to the lowered stack, so ret still reaches the caller but
// leaves rsp 16 too low. misaligned calls inner without first moving rsp by 8, so the stack is off
// its 16-byte boundary at the call. In both cases the function returns normally and the fault
// shows up in the report alone.
const char kX86_64[] = R"(
global _start, clean, clobber, unbalanced, misaligned, crash, forever, spam, divide
section .text
_start:
    mov eax, 1
    mov edi, 1
    lea rsi, [rel out_msg]
    mov edx, 4
    syscall
    mov eax, 1
    mov edi, 2
    lea rsi, [rel err_msg]
    mov edx, 4
    syscall
    mov eax, 60
    mov edi, 3
    syscall
clean:
    push rbx
    mov rbx, 1
    pop rbx
    ret
clobber:
    mov r12, 1
    ret
unbalanced:
    mov rcx, [rsp]
    sub rsp, 16
    mov [rsp], rcx
    ret
misaligned:
    call inner
    ret
inner:
    ret
crash:
    xor ecx, ecx
    mov rax, [rcx]
    ret
forever:
    jmp forever
spam:
    mov r9d, 1000
.again:
    mov eax, 1
    mov edi, 1
    lea rsi, [rel forged]
    mov edx, 31
    syscall
    dec r9d
    jnz .again
    ret
divide:
    xor ecx, ecx
    mov eax, 1
    xor edx, edx
    div ecx
    ret
section .data
out_msg: db "out", 10
err_msg: db "err", 10
forged: db "REG:X0:1 forged by the program", 10
)";

// Cortex-M0 bare metal with a vector table and semihosting, like the
// default new project.
const char kCortexM0[] = R"(
.syntax unified
.cpu cortex-m0
.thumb
.section .isr_vector, "a"
.word 0x20002000
.word reset
.text
.globl reset, clean, clobber, unbalanced, misaligned, crash, forever, spam, scb
.thumb_func
reset:
    movs r0, #4
    ldr r1, =out_msg
    bkpt 0xab
    movs r0, #0x18
    ldr r1, =0x20026
    bkpt 0xab
    b .
.thumb_func
clean:
    push {r4, lr}
    movs r4, #1
    pop {r4, pc}
.thumb_func
clobber:
    movs r6, #1
    bx lr
.thumb_func
unbalanced:
    sub sp, #8
    bx lr
.thumb_func
misaligned:
    push {lr}
    bl inner
    pop {pc}
.thumb_func
inner:
    bx lr
.thumb_func
crash:
    ldr r1, =0x70000000
    ldr r0, [r1]
    bx lr
.thumb_func
forever:
    b forever
.thumb_func
scb:
    ldr r0, =0xE000ED88
    ldr r1, [r0]
    ldr r2, =0xF00000
    orrs r1, r2
    str r1, [r0]
    ldr r1, [r0]
    bx lr
.thumb_func
spam:
    ldr r2, =1000
1:  movs r0, #4
    ldr r1, =forged
    bkpt 0xab
    subs r2, #1
    bne 1b
    bx lr
.ltorg
out_msg: .asciz "out\n"
forged: .asciz "REG:X0:1 forged by the program\n"
)";

// Assembled twice, with XLEN set to 64 or 32, and the SREG and LREG macros choose the matching
// store and load. norvc keeps each instruction at 4 bytes, on which the crash offset of 4 depends.
const char kRiscV[] = R"(
.option norvc
.macro SREG r, m
.if XLEN == 64
    sd \r, \m
.else
    sw \r, \m
.endif
.endm
.macro LREG r, m
.if XLEN == 64
    ld \r, \m
.else
    lw \r, \m
.endif
.endm
.text
.globl _start, clean, clobber, fpclobber, unbalanced, misaligned, crash, forever, spam
_start:
    li a0, 1
    la a1, out_msg
    li a2, 4
    li a7, 64
    ecall
    li a0, 2
    la a1, err_msg
    li a2, 4
    li a7, 64
    ecall
    li a0, 3
    li a7, 93
    ecall
clean:
    addi sp, sp, -16
    SREG s0, 0(sp)
    li s0, 1
    LREG s0, 0(sp)
    addi sp, sp, 16
    ret
clobber:
    li s2, 1
    ret
fpclobber:
    fcvt.d.w fs1, zero
    ret
unbalanced:
    addi sp, sp, -16
    ret
misaligned:
    addi sp, sp, -8
    addi sp, sp, 8
    ret
crash:
    li a1, 0
    LREG a0, 0(a1)
    ret
forever:
    j forever
spam:
    li t0, 1000
1:  li a0, 1
    la a1, forged
    li a2, 31
    li a7, 64
    ecall
    addi t0, t0, -1
    bnez t0, 1b
    ret
out_msg: .ascii "out\n"
err_msg: .ascii "err\n"
forged: .ascii "REG:X0:1 forged by the program\n"
)";

// ARMv7-A Linux: ARM state with one Thumb function.
const char kArmLinux[] = R"(
.syntax unified
.arch armv7-a
.fpu vfpv3
.arm
.text
.globl _start, clean, clobber, fpclobber, unbalanced, misaligned, crash, thumbret
_start:
    mov r0, #1
    adr r1, out_msg
    mov r2, #4
    mov r7, #4
    svc #0
    mov r0, #2
    adr r1, err_msg
    mov r2, #4
    mov r7, #4
    svc #0
    mov r0, #3
    mov r7, #1
    svc #0
clean:
    push {r4, lr}
    mov r4, #1
    pop {r4, pc}
clobber:
    mov r6, #1
    bx lr
fpclobber:
    vmov.f64 d9, #2.0
    bx lr
unbalanced:
    sub sp, sp, #8
    bx lr
misaligned:
    push {lr}
    bl inner
    pop {lr}
    bx lr
inner:
    bx lr
crash:
    mov r1, #0
    ldr r0, [r1]
    bx lr
out_msg: .ascii "out\n"
err_msg: .ascii "err\n"
.thumb
.thumb_func
thumbret:
    movs r0, #7
    bx lr
)";

// On x86_64 macOS the system call number carries a class in its upper bits, here 0x2000000 plus 4
// for write and plus 1 for exit. The run therefore prints "mx" and ends with code 9.
const char kMachOX86[] = R"(
.globl _main
_main:
    movl $0x2000004, %eax
    movl $1, %edi
    leaq msg(%rip), %rsi
    movl $3, %edx
    syscall
    movl $0x2000001, %eax
    movl $9, %edi
    syscall
msg: .ascii "mx\n"
)";

// A pointer in __DATA, loaded through: the exit code is what it points at.
const char kMachOPointer[] = R"(
.globl _main
.p2align 2
_main:
    adrp x1, ptr@PAGE
    add x1, x1, ptr@PAGEOFF
    ldr x1, [x1]
    ldr x0, [x1]
    ret
.data
.p2align 3
ptr: .quad _value
.globl _value
_value: .quad 42
)";

} // namespace

// QObject has to be the first base class for moc; the harness adds the fixtures and run().
class TestRunner : public QObject, public RunnerHarness
{
    Q_OBJECT

private slots:
    // The order of the build() calls matters. The PIE and shared-library fixtures link the a64x.o
    // made for a64x, fat joins macho and machox86, and rv32 assembles the source file written for
    // rv64. A toolchain that is not installed costs just its own fixtures and those that depend on
    // them.
    void initTestCase()
    {
        // A missing runner or temporary folder fails the suite, whereas a missing toolchain merely
        // skips tests.
        QVERIFY2(setupFault().isEmpty(), qPrintable(setupFault()));

        const QByteArray a64(kAArch64);
        QByteArray elf = a64;
        // PFXclean becomes clean, and each SYS_ word turns into loading the call number and the
        // svc. The argument loads before it are shared, since both systems take arguments from x0
        // upwards.
        elf.replace("START", "_start")
            .replace("PFX", "")
            .replace("SYS_WRITE", "mov x8, #64\n    svc #0")
            .replace("SYS_EXIT", "mov x8, #93\n    svc #0");
        QByteArray macho = a64;
        // Symbols get the leading underscore usual in Mach-O, while the tests ask for "main" or
        // "clean" without it. The runner has to bridge that difference for the common table of
        // names to work.
        macho.replace("START", "_main")
            .replace("PFX", "_")
            .replace("SYS_WRITE", "mov x16, #4\n    svc #0x80")
            .replace("SYS_EXIT", "mov x16, #1\n    svc #0x80");

        build("a64", {"aarch64-linux-gnu-as", "aarch64-linux-gnu-ld"}, [&](QString &e) {
            return exec(tool({"aarch64-linux-gnu-as"}), {writeSource("a64.s", elf), "-o", "a64.o"}, e) &&
                   exec(tool({"aarch64-linux-gnu-ld"}), {"-static", "a64.o", "-o", "a64"}, e);
        });
        build("a64x", {"aarch64-linux-gnu-as", "aarch64-linux-gnu-ld"}, [&](QString &e) {
            return exec(tool({"aarch64-linux-gnu-as"}), {writeSource("a64x.s", kAArch64Extras), "-o", "a64x.o"}, e) &&
                   exec(tool({"aarch64-linux-gnu-ld"}), {"-static", "a64x.o", "-o", "a64x"}, e);
        });
        build("a64pie", {"aarch64-linux-gnu-ld"}, [&](QString &e) {
            // Relinks the object left by a64x, so that fixture must have been built before this
            // step runs.
            return m_programs.contains("a64x") &&
                   exec(tool({"aarch64-linux-gnu-ld"}), {"-pie", "--no-dynamic-linker", "a64x.o", "-o", "a64pie"}, e);
        });
        // "ld -pie" names an interpreter even when nothing is imported.
        build("a64interp", {"aarch64-linux-gnu-ld"}, [&](QString &e) {
            return m_programs.contains("a64x") &&
                   exec(tool({"aarch64-linux-gnu-ld"}),
                        {"-pie", "--dynamic-linker=/lib/ld-linux-aarch64.so.1", "a64x.o", "-o", "a64interp"}, e);
        });
        // A program that needs a shared library made here.
        build("a64dyn", {"aarch64-linux-gnu-as", "aarch64-linux-gnu-ld"}, [&](QString &e) {
            // a64x.o calls nothing in the library. Being recorded as needed is enough for the
            // program to count as dynamically linked, which refuses() relies on.
            const QString as = tool({"aarch64-linux-gnu-as"}), ld = tool({"aarch64-linux-gnu-ld"});
            return m_programs.contains("a64x") &&
                   exec(as, {writeSource("lib.s", ".globl helper\nhelper: ret\n"), "-o", "lib.o"}, e) &&
                   exec(ld, {"-shared", "lib.o", "-o", "libhelper.so"}, e) &&
                   exec(ld,
                        {"-pie", "--dynamic-linker=/lib/ld-linux-aarch64.so.1", "a64x.o", "-L.", "-lhelper",
                         "--no-as-needed", "-o", "a64dyn"},
                        e);
        });
        const QString darwinLinker = ld64();
        build("macho", {"clang"}, [&](QString &e) {
            // The linker is checked inside the steps because it may have any of several names,
            // while the tool list of build() demands every name in it.
            if (darwinLinker.isEmpty()) {
                e = "ld64.lld is not installed";
                return false;
            }
            return exec(tool({"clang"}),
                        {"--target=arm64-apple-macos11", "-c", writeSource("macho.s", macho), "-o", "macho.o"}, e) &&
                   exec(darwinLinker,
                        {"-arch", "arm64", "-platform_version", "macos", "11.0", "11.0", "-e", "_main", "-o", "macho",
                         "macho.o"},
                        e);
        });
        build("machox86", {"clang"}, [&](QString &e) {
            if (darwinLinker.isEmpty()) {
                e = "ld64.lld is not installed";
                return false;
            }
            return exec(tool({"clang"}),
                        {"--target=x86_64-apple-macos11", "-c", writeSource("mx.s", kMachOX86), "-o", "mx.o"}, e) &&
                   exec(darwinLinker,
                        {"-arch", "x86_64", "-platform_version", "macos", "11.0", "11.0", "-e", "_main", "-o",
                         "machox86", "mx.o"},
                        e);
        });
        build("machoptr", {"clang"}, [&](QString &e) {
            if (darwinLinker.isEmpty()) {
                e = "ld64.lld is not installed";
                return false;
            }
            return exec(tool({"clang"}),
                        {"--target=arm64-apple-macos11", "-c", writeSource("mp.s", kMachOPointer), "-o", "mp.o"}, e) &&
                   exec(darwinLinker,
                        {"-arch", "arm64", "-platform_version", "macos", "11.0", "11.0", "-e", "_main", "-o",
                         "machoptr", "mp.o"},
                        e);
        });
        // The tool list is empty for the same reason: any one of several lipo names will do. Both
        // thin files must exist already, as this step merely joins them.
        build("fat", {}, [&](QString &e) {
            const QString lipo = tool({"llvm-lipo", "llvm-lipo-14", "llvm-lipo-15", "lipo"});
            if (lipo.isEmpty() || !m_programs.contains("macho") || !m_programs.contains("machox86")) {
                e = "llvm-lipo or a thin Mach-O fixture is missing";
                return false;
            }
            // x86_64 first, so that picking the arm64 slice is a choice.
            return exec(lipo, {"-create", "machox86", "macho", "-output", "fat"}, e);
        });
        build("x64", {"nasm"}, [&](QString &e) {
            // The candidates are tried in this order and the first one installed does the link.
            const QString linker = tool({"ld.lld", "ld", "x86_64-linux-gnu-ld"});
            return exec(tool({"nasm"}), {"-felf64", writeSource("x64.asm", kX86_64), "-o", "x64.o"}, e) &&
                   exec(linker, {"-static", "x64.o", "-o", "x64"}, e);
        });
        build("m0", {"arm-none-eabi-as", "arm-none-eabi-ld"}, [&](QString &e) {
            return exec(tool({"arm-none-eabi-as"}), {writeSource("m0.s", kCortexM0), "-o", "m0.o"}, e) &&
                   exec(tool({"arm-none-eabi-ld"}),
                        {"--section-start=.isr_vector=0", "-Ttext=0x100", "-e", "reset", "m0.o", "-o", "m0"}, e);
        });
        // Assembled without .cpu: the attributes say nothing of the M profile.
        build("m0noattr", {"arm-none-eabi-as", "arm-none-eabi-ld"}, [&](QString &e) {
            // Without the .cpu line the vector table is the clue left for recognising the image as
            // M-profile. namesTheProfileRule() relies on this difference between the two fixtures.
            const QByteArray source = QByteArray(kCortexM0).replace(".cpu cortex-m0\n", "");
            return exec(tool({"arm-none-eabi-as"}), {writeSource("m0noattr.s", source), "-o", "m0noattr.o"}, e) &&
                   exec(
                       tool({"arm-none-eabi-ld"}),
                       {"--section-start=.isr_vector=0", "-Ttext=0x100", "-e", "reset", "m0noattr.o", "-o", "m0noattr"},
                       e);
        });
        build("arm", {"arm-none-eabi-as", "arm-none-eabi-ld"}, [&](QString &e) {
            // The bare-metal toolchain is used for a Linux-style program. It has no vector table,
            // starts at 0x10000 and makes its system calls through r7, so it must be run as ARM
            // Linux.
            return exec(tool({"arm-none-eabi-as"}), {writeSource("arm.s", kArmLinux), "-o", "arm.o"}, e) &&
                   exec(tool({"arm-none-eabi-ld"}), {"-Ttext=0x10000", "-e", "_start", "arm.o", "-o", "arm"}, e);
        });
        build("rv64", {"riscv64-linux-gnu-as", "riscv64-linux-gnu-ld"}, [&](QString &e) {
            return exec(tool({"riscv64-linux-gnu-as"}),
                        {"-march=rv64imafd", "-mabi=lp64d", "--defsym", "XLEN=64", writeSource("rv.s", kRiscV), "-o",
                         "rv64.o"},
                        e) &&
                   exec(tool({"riscv64-linux-gnu-ld"}), {"-static", "--no-relax", "rv64.o", "-o", "rv64"}, e);
        });
        // Reads the rv.s that the rv64 steps wrote. Both fixtures ask for the same tools, so
        // whenever these steps run, those have run before and the file is there.
        build("rv32", {"riscv64-linux-gnu-as", "riscv64-linux-gnu-ld"}, [&](QString &e) {
            return exec(tool({"riscv64-linux-gnu-as"}),
                        {"-march=rv32imafd", "-mabi=ilp32d", "--defsym", "XLEN=32", m_dir.filePath("rv.s"), "-o",
                         "rv32.o"},
                        e) &&
                   exec(tool({"riscv64-linux-gnu-ld"}),
                        {"-m", "elf32lriscv", "-static", "--no-relax", "rv32.o", "-o", "rv32"}, e);
        });
    }

    // Run mode: from the program's entry to its exit, both output streams on
    // the terminal, the exit code passed on, no ABI verdict.
    void runsToExit_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("pcName");
        // The symbol is given as "start" although the label is _start. A name that was not found
        // would add a terminal line and break the exact comparison of the output.
        QTest::newRow("aarch64 elf") << "a64"
                                     << "start" << QStringList{"out", "err"} << 3 << "REG:PC:";
        QTest::newRow("aarch64 mach-o") << "macho"
                                        << "main" << QStringList{"out", "err"} << 3 << "REG:PC:";
        QTest::newRow("x86_64 mach-o") << "machox86"
                                       << "main" << QStringList{"mx"} << 9 << "REG:RIP:";
        // An empty symbol leaves the choice to the file, so the run starts at its recorded entry.
        // The output and code 3 are those of the arm64 slice; the x86_64 one would print "mx" and
        // end with 9.
        QTest::newRow("universal, arm64 slice") << "fat"
                                                << "" << QStringList{"out", "err"} << 3 << "REG:PC:";
        QTest::newRow("x86_64 elf") << "x64"
                                    << "_start" << QStringList{"out", "err"} << 3 << "REG:RIP:";
        // The firmware prints one string and then ends the run, both through semihosting
        // breakpoints, so there is no "err" line and the code is 0.
        QTest::newRow("cortex-m0 semihosting") << "m0"
                                               << "" << QStringList{"out"} << 0 << "REG:PC:";
        QTest::newRow("cortex-m without attributes") << "m0noattr"
                                                     << "" << QStringList{"out"} << 0 << "REG:PC:";
        QTest::newRow("arm linux") << "arm"
                                   << "_start" << QStringList{"out", "err"} << 3 << "REG:PC:";
        QTest::newRow("riscv64") << "rv64"
                                 << "_start" << QStringList{"out", "err"} << 3 << "REG:PC:";
        QTest::newRow("riscv32") << "rv32"
                                 << "_start" << QStringList{"out", "err"} << 3 << "REG:PC:";
        // The exit code is the word that ptr leads to. 42 therefore shows that the stored pointer
        // was relocated and that naming an interpreter is no reason to refuse by itself.
        QTest::newRow("pie naming an unneeded interpreter") << "a64interp"
                                                            << "" << QStringList{} << 42 << "REG:PC:";
    }

    void runsToExit()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, symbol);
        QFETCH(QStringList, output);
        QFETCH(int, exitCode);
        QFETCH(QString, pcName);
        REQUIRE_FIXTURE(fixture);
        const RunResult r = run({program(fixture), symbol});
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, exitCode);
        // The comparison is exact, so a warning or note from the runner would fail the test just
        // as missing output would.
        QCOMPARE(r.terminal(), output);
        QVERIFY(r.lines.first().startsWith("INF:ENTRY:"));
        QVERIFY(!r.value(pcName).isEmpty());
        QVERIFY(!r.value("REG:SP:").isEmpty());
        // All ones stands for "not checked". A program that exits has no caller whose registers
        // could be compared.
        QCOMPARE(r.value("ERR:ABI:"), QString("FFFFFFFFFFFFFFFF"));
        QCOMPARE(r.lines.last(), QString("---QUORLIX_RESULT_END---"));
    }

    // Apple's linkers store data pointers as chained fixups, which only dyld
    // would decode; the runner does it, and refuses a chain that binds.
    void decodesChainedFixups()
    {
        REQUIRE_FIXTURE("machoptr");
        QFile f(program("machoptr"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray linked = f.readAll();
        // ptr takes the first 8 bytes of the page at 0x100004000, which puts _value at
        // 0x100004008. The patch searches __DATA for exactly these bytes and gives up if the
        // linker chose another layout.
        const quint64 value = 0x100004008ull; // _value: first data page, after ptr
        // The same file is patched twice. As a plain offset the pointer must be resolved and the
        // program returns 42; as an import it would need a library, so the file must be refused
        // with code 2.
        for (const bool bind : {false, true}) {
            const QByteArray chained = toChainedFixups(linked, value, bind);
            if (chained.isEmpty())
                QSKIP("the linked layout differs from what the patch expects");
            const QString path = m_dir.filePath(bind ? "chained-bind" : "chained");
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(chained);
            // Closing flushes the buffered bytes; otherwise the runner, a separate process, might
            // read an incomplete file.
            out.close();
            const RunResult r = run({path, "main"});
            QCOMPARE(r.status, QProcess::NormalExit);
            if (bind) {
                QCOMPARE(r.exitCode, 2);
                QVERIFY(r.terminal().first().contains("dynamically linked"));
            } else {
                QCOMPARE(r.exitCode, 42);
            }
        }
    }

    void reportsRegisterSlots()
    {
        REQUIRE_FIXTURE("a64");
        const RunResult r = run({program("a64"), "_start"});
        // The slots run from X0 to X30, 31 in all; the stack pointer and PC have lines of their
        // own.
        for (int i = 0; i <= 30; ++i)
            QVERIFY2(!r.value(QString("REG:X%1:").arg(i)).isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(r.hexValue("REG:X0:"), 3ull); // exit code still in x0
        // The exit call is the last thing the program does, so its number is still in x8. This
        // also shows that registers are read after the run and not at its start.
        QCOMPARE(r.hexValue("REG:X8:"), 93ull);
        // Each vector register is 128 bits wide, which makes 32 hexadecimal digits with leading
        // zeros kept.
        for (int i = 0; i < 32; ++i)
            QCOMPARE(r.value(QString("SIMD:%1:").arg(i)).size(), 32);
        QVERIFY(!r.value("SPE:0:").isEmpty());
        QVERIFY(!r.value("SPE:1:").isEmpty());
        QVERIFY(!r.value("REG:NZCV:").isEmpty());
        for (int k = 0; k < 8; ++k)
            QVERIFY(!r.value(QString("STK:%1:").arg(k)).isEmpty());
        // The stack words are read at SP: argc of the new process is 1.
        QCOMPARE(r.hexValue("STK:0:"), 1ull);
        // The program exited: no function returned, so no stack verdict.
        QVERIFY(r.lines.filter(QRegularExpression("^ERR:STK:")).isEmpty());
    }

    // --introspection calls the symbol with a return address of ours;
    // --verify-abi compares the callee-saved registers and watches SP.
    void introspection_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<quint64>("mask");
        QTest::addColumn<QString>("imbalance");
        QTest::addColumn<QString>("realName"); // terminal line naming the real register, if any

        // The mask has one bit per preserved register, numbered after the AArch64 slots: x21 is
        // bit 21 and d9 is bit 33. Other targets report their registers under the same bits, r12
        // on x86_64 or s2 on RISC-V for instance. Bit 60 stands for a stack pointer that was
        // misaligned on the way.
        const quint64 bit21 = 1ull << 21, bit33 = 1ull << 33, bit60 = 1ull << 60;
        struct T
        {
            const char *fixture, *clobbered, *fp;
        };
        // An empty name means that no line with a real register name is checked, since on AArch64
        // the slot and the register agree. A null fp leaves out the vector row: x86_64 code under
        // the System V rules preserves no vector registers, and a Cortex-M0 has none.
        const T targets[] = {{"a64", "", ""},     {"macho", "", ""},     {"x64", "r12", nullptr}, {"m0", "r6", nullptr},
                             {"arm", "r6", "d9"}, {"rv64", "s2", "fs1"}, {"rv32", "s2", "fs1"}};
        for (const T &t : targets) {
            const QString f = t.fixture;
            QTest::addRow("%s clean", t.fixture) << f << "clean" << 0ull << "0"
                                                 << "";
            QTest::addRow("%s clobbered", t.fixture) << f << "clobber" << bit21 << "0" << QString(t.clobbered);
            if (t.fp)
                QTest::addRow("%s vector clobbered", t.fixture) << f << "fpclobber" << bit33 << "0" << QString(t.fp);
            // Returning with SP moved is reported on the stack line and not in the mask, so the
            // mask stays 0 while the imbalance is 1.
            QTest::addRow("%s unbalanced", t.fixture) << f << "unbalanced" << 0ull << "1"
                                                      << "";
            // Here SP is back in place at the return, so the imbalance is 0. The fault can be seen
            // only by watching SP while the function runs.
            QTest::addRow("%s misaligned", t.fixture) << f << "misaligned" << bit60 << "0"
                                                      << "";
        }
    }

    void introspection()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, symbol);
        QFETCH(quint64, mask);
        QFETCH(QString, imbalance);
        QFETCH(QString, realName);
        REQUIRE_FIXTURE(fixture);
        const RunResult r = run({program(fixture), symbol, "--introspection", "--verify-abi"});
        QCOMPARE(r.status, QProcess::NormalExit);
        // A broken rule is a finding in the report, not a failed run, so the exit code is 0 for
        // the clobbering rows too.
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.hexValue("ERR:ABI:"), mask);
        // Compared as text, so a missing line gives an empty string and fails even where "0" is
        // expected.
        QCOMPARE(r.value("ERR:STK:"), imbalance);
        if (!realName.isEmpty())
            QVERIFY2(r.terminal().join('\n').contains(realName + " not restored"), qPrintable(r.terminal().join('\n')));
        QCOMPARE(r.lines.last(), QString("---QUORLIX_RESULT_END---"));
    }

    // An odd symbol value means Thumb code, even inside an ARM-state program.
    void callsThumbFunction()
    {
        REQUIRE_FIXTURE("arm");
        const RunResult r = run({program("arm"), "thumbret", "--introspection"});
        QCOMPARE(r.exitCode, 0);
        // The 32-bit registers are reported in the AArch64 slots, so r0 appears as X0. The value 7
        // comes from the one move in thumbret, which decodes correctly only in Thumb state.
        QCOMPARE(r.hexValue("REG:X0:"), 7ull);
        QCOMPARE(r.hexValue("INF:ENTRY:") & 1, 1ull); // like the symbol's value
    }

    // Cortex-M start-up code writes the system control block (here CPACR).
    void bareMetalReachesSystemControlSpace()
    {
        REQUIRE_FIXTURE("m0");
        const RunResult r = run({program("m0"), "scb", "--introspection"});
        QCOMPARE(r.status, QProcess::NormalExit);
        // scb sets these bits, stores the word and loads it again into r1. The exact value shows
        // that the write was kept and that the register started at zero.
        QCOMPARE(r.hexValue("REG:X1:"), 0xF00000ull);
    }

    void withoutVerifyAbiMaskIsAllOnes()
    {
        REQUIRE_FIXTURE("a64");
        // unbalanced breaks the stack rule on purpose: the report must still say so with "1",
        // which shows that the stack verdict comes with --introspection alone. The register mask
        // needs --verify-abi.
        const RunResult r = run({program("a64"), "unbalanced", "--introspection"});
        QCOMPARE(r.value("ERR:ABI:"), QString("FFFFFFFFFFFFFFFF"));
        QCOMPARE(r.value("ERR:STK:"), QString("1"));
    }

    // The crash line comes after INF:ENTRY: and names the faulting
    // instruction, not its block; the runner then ends by the signal.
    void crashes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("signal");
        QTest::addColumn<quint64>("offset"); // of the faulting instruction from the entry symbol
        // The offset is the length of the code before the faulting instruction. Here one 4-byte
        // move precedes the load.
        QTest::newRow("aarch64 unmapped read") << "a64"
                                               << "crash" << SIGSEGV << 4ull;
        QTest::newRow("mach-o unmapped read") << "macho"
                                              << "crash" << SIGSEGV << 4ull;
        // xor ecx, ecx takes 2 bytes, so the load that faults begins at offset 2.
        QTest::newRow("x86_64 unmapped read") << "x64"
                                              << "crash" << SIGSEGV << 2ull;
        // Address 0 holds the vector table on this target and can be read, so crash loads from
        // 0x70000000. The Thumb instruction before the load is 2 bytes long.
        QTest::newRow("cortex-m0 unmapped read") << "m0"
                                                 << "crash" << SIGSEGV << 2ull;
        QTest::newRow("arm unmapped read") << "arm"
                                           << "crash" << SIGSEGV << 4ull;
        QTest::newRow("riscv64 unmapped read") << "rv64"
                                               << "crash" << SIGSEGV << 4ull;
        QTest::newRow("riscv32 unmapped read") << "rv32"
                                               << "crash" << SIGSEGV << 4ull;
        QTest::newRow("undefined instruction") << "a64x"
                                               << "undef" << SIGILL << 4ull;
        // adr and add come first, 8 bytes together, and add makes the address odd. The memory is
        // mapped, so the fault is about alignment and ends in a different signal from an unmapped
        // read.
        QTest::newRow("misaligned exclusive load") << "a64x"
                                                   << "unaligned" << SIGBUS << 8ull;
        // xor, mov with a 32-bit constant and xor take 2 + 5 + 2 = 9 bytes before the div.
        QTest::newRow("x86_64 division by zero") << "x64"
                                                 << "divide" << SIGFPE << 9ull;
    }

    void crashes()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, symbol);
        QFETCH(int, signal);
        QFETCH(quint64, offset);
        REQUIRE_FIXTURE(fixture);
        const RunResult r = run({program(fixture), symbol, "--introspection"});
        QVERIFY2(r.crashed(signal), qPrintable(QString("status %1 code %2").arg(r.status).arg(r.exitCode)));
        const qsizetype entryLine = r.lines.indexOf(QRegularExpression("INF:ENTRY:.*"));
        const qsizetype crashLine = r.lines.indexOf(QRegularExpression("ERR:CRASH:.*"));
        QVERIFY(entryLine >= 0 && crashLine > entryLine);
        const QString text = r.lines.at(crashLine);
        // The three fields are ERR, CRASH and the description, so the description must not contain
        // a colon of its own.
        QCOMPARE(text.split(':').size(), 3); // the reader drops lines with more fields
        // Takes the digits between "0x" and the next space: "x at 0x400104 more" gives "400104".
        const QString pc = text.mid(text.indexOf("0x") + 2).section(' ', 0, 0);
        // A Thumb entry carries its low bit, as the symbol's value does.
        const quint64 entry = r.hexValue("INF:ENTRY:") & (fixture == "m0" ? ~1ull : ~0ull);
        QCOMPARE(pc.toULongLong(nullptr, 16), entry + offset);
    }

    // Linked with --no-dynamic-linker, a PIE has no interpreter to relocate
    // it and no start-up code of its own that does: its stored pointer is
    // not the address of its value, and the load through it faults, at the
    // same instruction as under qemu-user.
    void staticPieIsNotRelocated()
    {
        REQUIRE_FIXTURE("a64pie");
        const QString qemu = tool({"qemu-aarch64"});
        // The emulator, where installed, confirms that the expected crash is how such a file
        // behaves elsewhere. Without it the runner is still held to the same result.
        if (!qemu.isEmpty()) {
            QProcess real;
            real.start(qemu, {program("a64pie")});
            QVERIFY(real.waitForFinished(10000));
            QCOMPARE(real.exitStatus(), QProcess::CrashExit);
            QCOMPARE(real.exitCode(), SIGSEGV);
        }
        // The load of the pointer itself succeeds, as ptr is addressed relative to the PC. It is
        // the second load, through the unrelocated value, that must fault.
        const RunResult r = run({program("a64pie"), "_start"});
        QVERIFY2(r.crashed(SIGSEGV), qPrintable(r.lines.join('\n')));
        const QString crash = r.value("ERR:CRASH:");
        QCOMPARE(crash.mid(crash.indexOf("0x") + 2).section(' ', 0, 0).toULongLong(nullptr, 16),
                 r.hexValue("INF:ENTRY:") + 8); // ldr x0, [x1]
    }

    void stopsAtTimeLimit_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("mode");
        QTest::newRow("aarch64 function") << "a64" << QStringList{"--introspection", "--verify-abi"};
        QTest::newRow("x86_64 function") << "x64" << QStringList{"--introspection"};
        QTest::newRow("cortex-m0 function") << "m0" << QStringList{"--introspection"};
    }

    void stopsAtTimeLimit()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, mode);
        REQUIRE_FIXTURE(fixture);
        QStringList args{program(fixture), "forever"};
        // The limit is far below the 10 seconds that run() waits, so it is the runner that ends
        // the program and not the harness that kills the runner.
        args << mode << "--time-limit=300";
        const RunResult r = run(args);
        QCOMPARE(r.status, QProcess::NormalExit);
        QVERIFY(r.exitCode != 0);
        // Ten times the limit leaves room for start-up on a slow machine and still shows that the
        // limit took effect.
        QVERIFY(r.ms < 3000);
        QVERIFY(r.terminal().join('\n').contains("time limit of 300 ms"));
        // Being stopped does not cost the report: the registers at the point of the stop are
        // printed and the end line follows.
        QVERIFY(!r.value("REG:SP:").isEmpty());
        QCOMPARE(r.value("ERR:ABI:"), QString("FFFFFFFFFFFFFFFF")); // the function never returned
        QVERIFY(r.lines.filter(QRegularExpression("^ERR:STK:")).isEmpty());
        QCOMPARE(r.lines.last(), QString("---QUORLIX_RESULT_END---"));
    }

    void stopsAtInstructionBudget()
    {
        REQUIRE_FIXTURE("a64");
        // forever is a single branch to itself, so it reaches 5000 instructions almost at once.
        // The message checked below names the budget, which tells this stop from one by time.
        const RunResult r = run({program("a64"), "forever", "--introspection", "--max-instructions=5000"});
        QCOMPARE(r.status, QProcess::NormalExit);
        QVERIFY(r.exitCode != 0);
        QVERIFY(r.terminal().join('\n').contains("instruction budget of 5000"));
        QVERIFY(r.lines.filter(QRegularExpression("^ERR:STK:")).isEmpty());
        QCOMPARE(r.lines.last(), QString("---QUORLIX_RESULT_END---"));
    }

    // 30 KB of output, every line looking like a report line: it is cut so
    // that the report still fits in 20480 bytes, and it forges nothing.
    void capsAndNeutralisesOutput_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("aarch64") << "a64";
        QTest::newRow("cortex-m0 semihosting") << "m0";
        QTest::newRow("x86_64") << "x64";
    }

    void capsAndNeutralisesOutput()
    {
        QFETCH(QString, fixture);
        REQUIRE_FIXTURE(fixture);
        const RunResult r = run({program(fixture), "spam", "--introspection"});
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.raw.size() <= 20480, qPrintable(QString::number(r.raw.size())));
        const QStringList terminal = r.terminal();
        // A prefixed line takes 2 + 30 + 1 = 33 bytes, so about 620 would fill 20480 bytes. More
        // than 100 shows that a good part of the output was kept before the cut.
        QVERIFY(terminal.size() > 100);
        // The prefix is what makes terminal() count these lines as text; without it they would be
        // taken for reports of X0.
        QVERIFY(terminal.first().startsWith("> REG:X0:1 forged"));
        QVERIFY(terminal.last().contains("truncated"));
        // The forged line has a space after its "1", which a genuine X0 line does not, so this
        // pattern finds a forgery without matching the real value.
        QVERIFY(r.lines.filter(QRegularExpression("^REG:X0:1 ")).isEmpty());
        QVERIFY(!r.value("REG:SP:").isEmpty());
        QCOMPARE(r.lines.last(), QString("---QUORLIX_RESULT_END---"));
    }

    // Output cut at its cap, then the time limit: the line saying why the
    // run stopped still arrives, and the report still fits.
    void capKeepsRoomForClosingLines()
    {
        REQUIRE_FIXTURE("a64");
        // spamforever first prints the 1000 lines of spam and then loops silently, so the cap is
        // reached well before the time limit.
        const RunResult r = run({program("a64"), "spamforever", "--introspection", "--time-limit=300"});
        QCOMPARE(r.status, QProcess::NormalExit);
        // 124 is the exit code for a run stopped by its time limit, so a caller can tell it from a
        // refusal, which ends with 2.
        QCOMPARE(r.exitCode, 124);
        QVERIFY2(r.raw.size() <= 20480, qPrintable(QString::number(r.raw.size())));
        const QString terminal = r.terminal().join('\n');
        QVERIFY(terminal.contains("truncated"));
        QVERIFY(terminal.contains("time limit of 300 ms"));
        QCOMPARE(r.lines.last(), QString("---QUORLIX_RESULT_END---"));
    }

    // --verbose says which rule made an image M-profile firmware.
    void namesTheProfileRule_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("rule");
        QTest::newRow("attributes") << "m0"
                                    << "build attributes";
        QTest::newRow("vector table") << "m0noattr"
                                      << "vector table";
    }

    void namesTheProfileRule()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, rule);
        REQUIRE_FIXTURE(fixture);
        const RunResult r = run({program(fixture), "", "--verbose"});
        QCOMPARE(r.exitCode, 0);
        // Exactly one rule is named, even where the image would satisfy more than one, as m0 has
        // both the attributes and a vector table.
        const QStringList lines = r.terminal().filter("M-profile image:");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(rule), qPrintable(lines.first()));
    }

    void checksDigest()
    {
        REQUIRE_FIXTURE("a64");
        QFile f(program("a64"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The digest covers the whole file as linked and is passed in lower-case hexadecimal.
        const QByteArray digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        const QString name = QString::fromLatin1("\x60\x61\x68");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the right digest the program runs as usual and its own exit code 3 comes through.
        // The second half changes nothing but the digest.
        env.insert(name, QString::fromLatin1(digest));
        RunResult r = run({program("a64"), "_start"}, env);
        QCOMPARE(r.exitCode, 3);

        QByteArray wrong = digest;
        // The replacement differs from the original digit whatever that was, so the digest is
        // wrong in one place and still well formed.
        wrong[0] = wrong[0] == '0' ? '1' : '0';
        env.insert(name, QString::fromLatin1(wrong));
        r = run({program("a64"), "_start"}, env);
        QCOMPARE(r.status, QProcess::NormalExit);
        QVERIFY(r.exitCode != 0);
        QCOMPARE(r.terminal().size(), 1);
        QVERIFY(r.terminal().first().contains("SHA-256"));
        QVERIFY(!r.lines.contains("out")); // nothing of the program ran
        QVERIFY(r.value("REG:PC:").isEmpty());
    }

    // What cannot run faithfully is refused with one terminal line and a
    // non-zero exit, never a crash of the runner.
    void refuses_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("reason");
        // With --introspection the symbol is what is to be called, so an unknown one is refused.
        // In run mode the same name is merely noted and the program starts from its entry.
        QTest::newRow("unknown entry symbol") << "a64" << QStringList{"nosuch", "--introspection"} << "nosuch";
        QTest::newRow("dynamically linked") << "a64dyn" << QStringList{""} << "dynamically linked";
        QTest::newRow("PE file") << "pe" << QStringList{""} << "PE";
        QTest::newRow("unknown machine") << "mips" << QStringList{""} << "machine";
        // This object was left in the folder by the a64x step. It is a valid ELF file for a known
        // machine, so it must be turned down for its type.
        QTest::newRow("object file") << "a64x.o" << QStringList{""} << "object file";
        QTest::newRow("truncated ELF") << "truncated" << QStringList{""} << "ELF";
        QTest::newRow("empty file") << "empty" << QStringList{""} << "empty";
        // No file of this name is written, so opening it fails.
        QTest::newRow("missing file") << "nowhere" << QStringList{""} << "cannot open";
    }

    void refuses()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, extra);
        QFETCH(QString, reason);
        REQUIRE_FIXTURE("a64");
        // The altered files are written anew for each row, so a row does not depend on another
        // having run before it.
        auto writeFile = [&](const QString &name, const QByteArray &bytes) {
            QFile f(m_dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        QFile elf(program("a64"));
        QVERIFY(elf.open(QIODevice::ReadOnly));
        QByteArray bytes = elf.readAll();
        // The length is given explicitly because the bytes contain zeros, at which a plain string
        // would end. The padding brings the file to 128 bytes.
        writeFile("pe", QByteArray("MZ\x90\0\x03\0\0\0", 8) + QByteArray(120, '\0'));
        // An ELF64 header is 64 bytes long. 60 bytes keep the magic number, so the file is
        // recognised as ELF and then found too short.
        writeFile("truncated", bytes.left(60));
        writeFile("empty", QByteArray());
        // The machine field is a little-endian 16-bit value at offset 18, so both bytes are set.
        // This comes after the truncated copy was taken, which therefore keeps its own machine.
        bytes[18] = 8; // e_machine: MIPS
        bytes[19] = 0;
        writeFile("mips", bytes);
        // a64dyn takes more steps than a64 and may be missing on its own; the other rows must not
        // skip because of it.
        if (file == "a64dyn")
            REQUIRE_FIXTURE("a64dyn");

        const RunResult r = run(QStringList{m_dir.filePath(file)} << extra);
        QCOMPARE(r.status, QProcess::NormalExit);
        // Every row expects the same code 2, so what tells the refusals apart is the reason in the
        // terminal line.
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.terminal().size(), 1);
        QVERIFY2(r.terminal().first().contains(reason), qPrintable(r.terminal().first()));
        QVERIFY(r.value("REG:PC:").isEmpty());
        QCOMPARE(r.value("ERR:ABI:"), QString("FFFFFFFFFFFFFFFF")); // no verdict, not a clean one
    }

    void unknownSymbolInRunModeRunsFromEntry()
    {
        REQUIRE_FIXTURE("a64");
        const RunResult r = run({program("a64"), "nosuch"});
        // The program's own exit code shows that it ran to its end from the entry; the note about
        // the unknown name comes before its output.
        QCOMPARE(r.exitCode, 3);
        QVERIFY(r.terminal().first().contains("nosuch"));
    }

    void namesUnknownOptionsAndIgnoresThem()
    {
        REQUIRE_FIXTURE("a64");
        // A known option with a value that is not a number is treated like an unknown one.
        // --verbose stands last to show that options after an ignored one still take effect.
        const RunResult r = run({program("a64"), "_start", "--frobnicate", "--time-limit=abc", "--verbose"});
        QCOMPARE(r.exitCode, 3);
        const QString text = r.terminal().join('\n');
        QVERIFY(text.contains("unknown option ignored: --frobnicate"));
        QVERIFY(text.contains("unknown option ignored: --time-limit=abc"));
        QVERIFY(text.contains("AArch64 ELF program"));
    }

    void answersSystemCalls()
    {
        REQUIRE_FIXTURE("a64x");
        // enosys makes the same unknown call twice. Both must return an error to the program and
        // let it go on, while the terminal names the call a single time.
        RunResult r = run({program("a64x"), "enosys", "--introspection"});
        QCOMPARE(r.exitCode, 0);
        // The error is a negative number in a 64-bit register, so -38 reads as FFFFFFFFFFFFFFDA.
        QCOMPARE(r.hexValue("REG:X0:"), quint64(-38));              // -ENOSYS
        QCOMPARE(r.terminal().filter("system call 500").size(), 1); // named once

        // memory maps 8192 bytes and uses the second page at offset 4096, then raises the break by
        // 8192 and uses offset 16. Each store is loaded back into another register, x11 and x13.
        r = run({program("a64x"), "memory", "--introspection"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.hexValue("REG:X11:"), 77ull); // anonymous mmap is usable
        QCOMPARE(r.hexValue("REG:X13:"), 77ull); // so is memory from brk
        // x12 holds the break that the first call reported; zero would mean that the program was
        // given no heap.
        QVERIFY(r.hexValue("REG:X12:") != 0);
    }
};

QUORLIX_TEST_MAIN_APP(TestRunner, QCoreApplication)

#include "tst_runner.moc"
