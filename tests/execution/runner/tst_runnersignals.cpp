/*
 * Checks how synchronous faults reach signal handlers, with one small assembly program per
 * architecture whose behaviour is chosen by assembler defines. deliversAsLinux_data turns each
 * case into a row of architecture, defines, expected lines and expected end. deliversAsLinux looks
 * up the Target, assembles and links the program for that row, and checks its run under the runner
 * against the row. It then runs the same binary on the reference and compares both ends. A program
 * exits with 99 when a step of its own goes wrong, so that code never matches a row.
 */
#include "runnerharness.h"
#include "testenv.h"

#include <QCoreApplication>

#include <csignal>

// Synchronous signals reach the handlers a program installs with
// rt_sigaction, as under Linux: each program runs under the runner and,
// where it is installed, under qemu-user (x86_64 on the host itself), and
// both must print the same and end the same.
namespace {

// The handler is entered with the restorer's address on top of the stack, so its plain ret leads
// to rt_sigreturn as long as the calls before it are balanced. Offset 168 is 40 bytes of flags,
// link and stack description plus 16 registers of 8 bytes. rcx and r8 are zeroed after the system
// calls because syscall overwrites rcx, the divisor. rbx holds 0x5555 across the fault, so the
// compare at after shows that it survived the signal and the return.
const char kX86_64[] = R"(
; A handler for SIG, then a fault (FAULT 0: a load from 0, 1: ud2, 2: int3,
; 3: a division by zero). MODE: 0 the handler prints and exits with
; si_signo (ONEARG: with its one argument), 1 it moves the saved RIP past
; the fault and returns, 2 it faults again; IGNORE installs SIG_IGN, BLOCK
; blocks SIG first, NORESTORER leaves SA_RESTORER out.
global _start
section .text
_start:
    mov eax, 13                 ; rt_sigaction
    mov edi, SIG
    lea rsi, [rel act]
    xor edx, edx
    mov r10d, 8
    syscall
    test rax, rax
    jnz bad
%ifdef BLOCK
    mov eax, 14                 ; rt_sigprocmask(SIG_BLOCK)
    xor edi, edi
    lea rsi, [rel blocked]
    xor edx, edx
    mov r10d, 8
    syscall
%endif
    mov rbx, 0x5555
    xor ecx, ecx
    xor r8d, r8d
fault:
%if FAULT == 0
    mov rax, [r8]
%elif FAULT == 1
    ud2
%elif FAULT == 2
    int3
%else
    div rcx
%endif
after:
    cmp rbx, 0x5555
    jne bad
    lea rsi, [rel m_resumed]
    mov edx, 8
    call say
    xor edi, edi
    jmp leave

handler:
    mov r14, rdi
    mov r12, rsi
    mov r13, rdx
    lea rsi, [rel m_caught]
    mov edx, 7
    call say
%if MODE == 1
    lea rax, [rel after]
    mov [r13 + 168], rax        ; uc_mcontext.rip
    ret
%elif MODE == 2
    ud2
%endif
%ifdef ONEARG
    mov rdi, r14                ; the signal, the handler's one argument
%else
    mov edi, [r12]              ; si_signo
%endif
    jmp leave

restorer:
    mov eax, 15                 ; rt_sigreturn
    syscall

say:
    mov edi, 1
    mov eax, 1
    syscall
    ret
bad:
    mov edi, 99
leave:
    mov eax, 60
    syscall

section .data
act:
%ifdef IGNORE
    dq 1
%else
    dq handler
%endif
%ifdef ONEARG
    dq 0x04000000               ; SA_RESTORER
%elifdef NORESTORER
    dq 0x00000004               ; SA_SIGINFO: no way back, which x86_64 refuses
%else
    dq 0x04000004               ; SA_SIGINFO | SA_RESTORER
%endif
    dq restorer
    dq 0
blocked: dq 1 << (SIG - 1)
m_caught: db "caught", 10
m_resumed: db "resumed", 10
)";

// On entry x30 holds the return address to the sigreturn code, and bl say overwrites it, so it is
// kept on the stack in a 16-byte slot that leaves sp aligned. In the offset, 264 is the fault
// address (8), x0 to x30 (248) and sp (8). FAULT 3 uses an exclusive load because an ordinary load
// from act + 1 would normally succeed on Linux.
const char kAArch64[] = R"(
// A handler for SIG, then a fault (FAULT 0: a load from 0, 1: udf, 2: brk,
// 3: a misaligned exclusive load).
// MODE 0: the handler prints and exits with si_signo (ONEARG: with its one
// argument); 1: it moves the saved PC past the fault and returns; 2: it
// faults again. IGNORE installs SIG_IGN, BLOCK blocks SIG first.
.globl _start
_start:
    mov x0, #SIG
    adr x1, act
    mov x2, #0
    mov x3, #8
    mov x8, #134                // rt_sigaction
    svc #0
    cbnz x0, bad
.ifdef BLOCK
    mov x0, #0                  // SIG_BLOCK
    adr x1, blocked
    mov x2, #0
    mov x3, #8
    mov x8, #135                // rt_sigprocmask
    svc #0
.endif
    mov x19, #0x555
    mov x9, #0
fault:
.if FAULT == 0
    ldr x0, [x9]
.elseif FAULT == 1
    udf #0
.elseif FAULT == 3
    adr x10, act
    add x10, x10, #1
    ldxr x0, [x10]              // exclusive loads must be aligned
.else
    brk #0
.endif
after:
    cmp x19, #0x555
    b.ne bad
    adr x1, m_resumed
    mov x2, #8
    bl say
    mov x0, #0
    b leave

handler:
    mov x22, x0
    mov x20, x1
    mov x21, x2
    adr x1, m_caught
    mov x2, #7
    str x30, [sp, #-16]!
    bl say
    ldr x30, [sp], #16
.if MODE == 1
    adr x0, after
    str x0, [x21, #440]         // uc_mcontext.pc (176 + 264)
    ret
.elseif MODE == 2
    udf #1
.endif
.ifdef ONEARG
    mov x0, x22                 // the signal, the handler's one argument
.else
    ldr w0, [x20]               // si_signo
.endif
    b leave

say:
    mov x0, #1
    mov x8, #64
    svc #0
    ret
bad:
    mov x0, #99
leave:
    mov x8, #93
    svc #0

.data
.p2align 3
act:
.ifdef IGNORE
    .quad 1
.else
    .quad handler
.endif
.ifdef ONEARG
    .quad 0
.else
    .quad 4                     // SA_SIGINFO
.endif
    .quad 0
    .quad 0
blocked: .quad 1 << (SIG - 1)
m_caught: .ascii "caught\n"
m_resumed: .ascii "resumed\n"
)";

// The act record has three fields here, handler, flags and mask, since RISC-V has no restorer
// field; a fourth word in front of the mask would be read as the mask. The saved pc is the first
// register in sc_regs, hence offset 176 with nothing added. ra is kept in s4 because call say
// overwrites the way back to sigreturn.
const char kRiscV64[] = R"(
# As the AArch64 program (FAULT 0: a load from 0, 1: an illegal word, 2: ebreak).
.globl _start
_start:
    li a0, SIG
    la a1, act
    li a2, 0
    li a3, 8
    li a7, 134                  # rt_sigaction
    ecall
    bnez a0, bad
.ifdef BLOCK
    li a0, 0                    # SIG_BLOCK
    la a1, blocked
    li a2, 0
    li a3, 8
    li a7, 135                  # rt_sigprocmask
    ecall
.endif
    li s1, 0x555
    li t1, 0
fault:
.if FAULT == 0
    ld a0, 0(t1)
.elseif FAULT == 1
    .word 0                     # an illegal instruction of 4 bytes
.else
    ebreak
.endif
after:
    li t0, 0x555
    bne s1, t0, bad
    la a1, m_resumed
    li a2, 8
    call say
    li a0, 0
    j leave

handler:
    mv s5, a0
    mv s2, a1
    mv s3, a2
    mv s4, ra
    la a1, m_caught
    li a2, 7
    call say
    mv ra, s4
.if MODE == 1
    la t0, after
    sd t0, 176(s3)              # uc_mcontext.sc_regs.pc
    ret
.elseif MODE == 2
    .word 0
.endif
.ifdef ONEARG
    mv a0, s5                   # the signal, the handler's one argument
.else
    lw a0, 0(s2)                # si_signo
.endif
    j leave

say:
    li a0, 1
    li a7, 64
    ecall
    ret
bad:
    li a0, 99
leave:
    li a7, 93
    ecall

.data
.p2align 3
act:
.ifdef IGNORE
    .dword 1
.else
    .dword handler
.endif
.ifdef ONEARG
    .dword 0
.else
    .dword 4                    # SA_SIGINFO
.endif
    .dword 0
blocked: .dword 1 << (SIG - 1)
m_caught: .ascii "caught\n"
m_resumed: .ascii "resumed\n"
)";

// Words are 4 bytes, but the signal mask is still 8, as passed in r3, so act ends in two zero
// words and blocked has a zero upper half. Offset 92 is 20 bytes up to uc_mcontext, three words
// before r0 (12) and r0 to lr (60). The literal pool stands after the exit call, where execution
// never runs into it.
const char kArm[] = R"(
@ As the AArch64 program (FAULT 0: a load from 0, 1: udf, 2: bkpt).
.syntax unified
.arm
.globl _start
_start:
    mov r0, #SIG
    ldr r1, =act
    mov r2, #0
    mov r3, #8
    mov r7, #174                @ rt_sigaction
    svc #0
    cmp r0, #0
    bne bad
.ifdef BLOCK
    mov r0, #0                  @ SIG_BLOCK
    ldr r1, =blocked
    mov r2, #0
    mov r3, #8
    mov r7, #175                @ rt_sigprocmask
    svc #0
.endif
    ldr r4, =0x555
    mov r9, #0
fault:
.if FAULT == 0
    ldr r0, [r9]
.elseif FAULT == 1
    udf #0
.else
    bkpt #0
.endif
after:
    ldr r0, =0x555
    cmp r4, r0
    bne bad
    ldr r1, =m_resumed
    mov r2, #8
    bl say
    mov r0, #0
    b leave

handler:
    mov r10, r0
    mov r5, r1
    mov r6, r2
    mov r8, lr
    ldr r1, =m_caught
    mov r2, #7
    bl say
    mov lr, r8
.if MODE == 1
    ldr r0, =after
    str r0, [r6, #92]           @ uc_mcontext.arm_pc
    bx lr
.elseif MODE == 2
    udf #1
.endif
.ifdef ONEARG
    mov r0, r10                 @ the signal, the handler's one argument
.else
    ldr r0, [r5]                @ si_signo
.endif
    b leave

say:
    mov r0, #1
    mov r7, #4
    svc #0
    bx lr
bad:
    mov r0, #99
leave:
    mov r7, #1
    svc #0
.ltorg

.data
.p2align 2
act:
.ifdef IGNORE
    .word 1
.else
    .word handler
.endif
.ifdef ONEARG
    .word 0
.else
    .word 4                     @ SA_SIGINFO
.endif
    .word 0
    .word 0, 0
blocked: .word 1 << (SIG - 1), 0
m_caught: .ascii "caught\n"
m_resumed: .ascii "resumed\n"
)";

// How to build the program for one architecture and what to compare it with.
struct Target
{
    const char *name;
    const char *source;
    // The first entry is the tool to look up, the rest are arguments placed before those of the
    // row.
    QStringList as, ld;
    const char *reference; // empty: the host runs it
    // Selects the syntax for passing defines, which differs between nasm and the GNU assemblers.
    bool nasm;
};

// Finds a target by its exact name, or returns nullptr, which the caller must check.
const Target *target(const QString &name)
{
    // Static, because callers keep a pointer into the list after the return. RISC-V is linked with
    // --no-relax since relaxation may address data through gp, which _start never sets.
    static const QList<Target> targets = {
        {"x86_64", kX86_64, {"nasm", "-felf64"}, {"ld", "-static"}, "", true},
        {"aarch64", kAArch64, {"aarch64-linux-gnu-as"}, {"aarch64-linux-gnu-ld", "-static"}, "qemu-aarch64", false},
        {"riscv64",
         kRiscV64,
         {"riscv64-linux-gnu-as"},
         {"riscv64-linux-gnu-ld", "-static", "--no-relax"},
         "qemu-riscv64",
         false},
        {"arm", kArm, {"arm-none-eabi-as"}, {"arm-none-eabi-ld", "-Ttext=0x10000"}, "qemu-arm", false},
    };
    for (const Target &t : targets)
        if (name == QLatin1String(t.name))
            return &t;
    return nullptr;
}

} // namespace

class TestRunnerSignals : public QObject, public RunnerHarness
{
    Q_OBJECT

private slots:
    // If this check fails, Qt Test runs none of the rows.
    void initTestCase() { QVERIFY2(setupFault().isEmpty(), qPrintable(setupFault())); }

    // Nine cases for each of four architectures, then two for AArch64 and five for x86_64: 43
    // rows.
    void deliversAsLinux_data()
    {
        QTest::addColumn<QString>("arch");
        QTest::addColumn<QStringList>("defines");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<int>("exitCode"); // -1: ends by the signal below
        QTest::addColumn<int>("signal");
        const QStringList caught{"caught"}, resumed{"caught", "resumed"};
        // These names must match the targets' names, or the lookup in the test fails.
        for (const char *arch : {"x86_64", "aarch64", "riscv64", "arm"}) {
            const QString a = QString::fromLatin1(arch);
            auto row = [&](const char *what, const QStringList &defines, const QStringList &output, int exitCode,
                           int signal) {
                QTest::newRow(qPrintable(a + " " + what)) << a << defines << output << exitCode << signal;
            };
            // SIG is given as a number because the assembly knows no signal names. The handler
            // exits with the signal it received, so 11 comes back as exit code SIGSEGV.
            row("SIGSEGV, handler exits", {"SIG=11", "MODE=0", "FAULT=0"}, caught, SIGSEGV, 0);
            row("SIGSEGV, handler skips the load", {"SIG=11", "MODE=1", "FAULT=0"}, resumed, 0, 0);
            row("SIGILL, handler exits", {"SIG=4", "MODE=0", "FAULT=1"}, caught, SIGILL, 0);
            row("SIGILL, handler skips the instruction", {"SIG=4", "MODE=1", "FAULT=1"}, resumed, 0, 0);
            // The PC saved for int3 is already past it, while for brk it is still on the
            // instruction. Storing the address of after suits both.
            row("SIGTRAP, handler skips the breakpoint", {"SIG=5", "MODE=1", "FAULT=2"}, resumed, 0, 0);
            row("SIGTRAP, one-argument handler", {"SIG=5", "MODE=0", "FAULT=2", "ONEARG=1"}, caught, SIGTRAP, 0);
            // SIGILL is blocked while its own handler runs, so the second illegal instruction
            // kills the program after a single "caught".
            row("handler faults again", {"SIG=4", "MODE=2", "FAULT=1"}, caught, -1, SIGILL);
            // A fault cannot be ignored or blocked away: the kernel then applies the default
            // action, and the handler prints nothing.
            row("SIG_IGN on SIGSEGV", {"SIG=11", "MODE=0", "FAULT=0", "IGNORE=1"}, {}, -1, SIGSEGV);
            row("SIGTRAP blocked", {"SIG=5", "MODE=0", "FAULT=2", "BLOCK=1"}, {}, -1, SIGTRAP);
        }
        auto x86 = [](const char *what, const QStringList &defines, const QStringList &output, int exitCode,
                      int signal) {
            QTest::newRow(qPrintable(QStringLiteral("x86_64 ") + what))
                << QStringLiteral("x86_64") << defines << output << exitCode << signal;
        };
        // FAULT=3 is a misaligned load here but a division by zero on x86_64. AArch64 has no
        // SIGFPE counterpart, as its integer division by zero yields 0 without a trap.
        QTest::newRow("aarch64 SIGBUS, handler exits")
            << QStringLiteral("aarch64") << QStringList{"SIG=7", "MODE=0", "FAULT=3"} << QStringList{"caught"} << SIGBUS
            << 0;
        QTest::newRow("aarch64 SIGBUS, handler skips the load")
            << QStringLiteral("aarch64") << QStringList{"SIG=7", "MODE=1", "FAULT=3"}
            << QStringList{"caught", "resumed"} << 0 << 0;
        x86("SIGFPE, handler exits", {"SIG=8", "MODE=0", "FAULT=3"}, {"caught"}, SIGFPE, 0);
        x86("SIGFPE, handler skips the division", {"SIG=8", "MODE=1", "FAULT=3"}, {"caught", "resumed"}, 0, 0);
        // The handler would exit without returning, yet it never starts: setting up its frame
        // fails, so the end is SIGSEGV instead of SIGFPE.
        x86("SIGFPE, handler without restorer", {"SIG=8", "MODE=0", "FAULT=3", "NORESTORER=1"}, {}, -1, SIGSEGV);
        x86("SIG_IGN on SIGFPE", {"SIG=8", "MODE=0", "FAULT=3", "IGNORE=1"}, {}, -1, SIGFPE);
        x86("SIGFPE blocked", {"SIG=8", "MODE=0", "FAULT=3", "BLOCK=1"}, {}, -1, SIGFPE);
    }

    void deliversAsLinux()
    {
        QFETCH(QString, arch);
        QFETCH(QStringList, defines);
        QFETCH(QStringList, output);
        QFETCH(int, exitCode);
        QFETCH(int, signal);
        const Target *t = target(arch);
        QVERIFY(t);
        // The row's tag without punctuation names its files, for example "arm SIGTRAP blocked"
        // gives armSIGTRAPblocked. Tags must stay distinct after this, or two rows would share a
        // binary.
        const QString name = QString(QTest::currentDataTag()).remove(QRegularExpression("[^A-Za-z0-9]"));
        build(name, {t->as.first(), t->ld.first()}, [&](QString &e) {
            QStringList as = t->as.mid(1), ld = t->ld.mid(1);
            // nasm takes -DSIG=11 as one argument, the GNU assemblers --defsym and SIG=11 as two.
            // The latter need a value, which is why flags such as BLOCK are written BLOCK=1.
            for (const QString &d : defines)
                as << (t->nasm ? QStringList{"-D" + d} : QStringList{"--defsym", d});
            as << writeSource(name + ".s", t->source) << "-o" << name + ".o";
            ld << name + ".o"
               << "-o" << name;
            return exec(tool({t->as.first()}), as, e) && exec(tool({t->ld.first()}), ld, e);
        });
        REQUIRE_FIXTURE(name);

        const RunResult r = run({program(name), ""});
        // Keeps only the program's own lines, as the runner can add messages to the terminal text.
        const QStringList terminal = r.terminal().filter(QRegularExpression("^(caught|resumed)$"));
        QCOMPARE(terminal, output);
        if (exitCode >= 0) {
            QCOMPARE(r.status, QProcess::NormalExit);
            QCOMPARE(r.exitCode, exitCode);
        } else {
            QVERIFY2(r.crashed(signal), qPrintable(r.lines.join('\n')));
        }

        // The checks against the row are done by now, so a missing emulator skips only the
        // comparison below.
        const QString reference = QString::fromLatin1(t->reference);
        const QString real = reference.isEmpty() ? program(name) : tool({reference});
        if (real.isEmpty())
            QSKIP(qPrintable(reference + " is not installed: compared with the expected text only"));
        QProcess p;
        p.start(real, reference.isEmpty() ? QStringList{} : QStringList{program(name)});
        QVERIFY(p.waitForFinished(10000));
        // Dropping empty parts removes the piece after the last newline and makes no output an
        // empty list, as in the rows where no handler runs.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), output);
        // Compares with the runner's own process, so where the real program dies by a signal the
        // runner has to die too, not just report it.
        QCOMPARE(p.exitStatus(), r.status);
        QCOMPARE(p.exitCode(), r.exitCode);
    }
};

QUORLIX_TEST_MAIN_APP(TestRunnerSignals, QCoreApplication)

#include "tst_runnersignals.moc"
