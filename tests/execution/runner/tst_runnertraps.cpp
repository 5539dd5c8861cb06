/*
 * Builds tiny assembly programs, runs each one under the runner and checks how it ends: signal and
 * address for trapping instructions, exit code and registers for waiting ones. target() supplies
 * the tools and source template of an architecture; a test puts one instruction into a source, has
 * build() assemble and link it, and reads the runner's report from run(). Where a reference can
 * run, it goes first, so a wrong expectation in a table fails before the runner is judged. Program
 * names come from the data rows and must stay distinct, because they name the files too.
 */
#include "runnerharness.h"
#include "testenv.h"

#include <QCoreApplication>

#include <csignal>

// Traps, privileged instructions and halts end a program as on the real
// system: the same signal, at the faulting instruction. Each program runs
// under the runner and, where it is installed, under qemu-user (x86_64 on
// the host itself), whose end is the reference.
namespace {

// In as and ld the first entry is the tool's name and the rest are arguments that go before the
// file names, so the tests split them with first() and mid(1).
struct Target
{
    const char *name;
    QStringList as, ld;
    const char *reference; // program that runs it for real; empty: the host
    const char *source;    // with TRAP standing for the instruction
};

// The result refers into a static list and stays valid after the call. A name that matches no
// entry gives the aarch64 target, not an error, so a misspelt arch in a data row would be
// assembled with the wrong tools.
const Target &target(const QString &name)
{
    // In each source a nop keeps trap apart from _start, so the address of one can't pass for the
    // other. The code after TRAP exits with status 0: an instruction that is ignored ends the
    // program normally and so fails the signal check.
    static const QList<Target> targets = {
        {"aarch64",
         {"aarch64-linux-gnu-as"},
         {"aarch64-linux-gnu-ld", "-static"},
         "qemu-aarch64",
         ".globl _start, trap\n_start:\n    nop\ntrap:\n    TRAP\n    mov x0, #0\n    mov x8, #93\n    svc #0\n"},
        {"riscv64",
         {"riscv64-linux-gnu-as", "-march=rv64gc"},
         {"riscv64-linux-gnu-ld", "-static"},
         "qemu-riscv64",
         ".globl _start, trap\n_start:\n    nop\ntrap:\n    TRAP\n    li a0, 0\n    li a7, 93\n    ecall\n"},
        {"arm",
         {"arm-none-eabi-as"},
         {"arm-none-eabi-ld", "-Ttext=0x10000", "-e", "_start"},
         "qemu-arm",
         ".syntax unified\n.arch armv7-a\n.arm\n.globl _start, trap\n_start:\n    nop\ntrap:\n    TRAP\n"
         "    mov r0, #0\n    mov r7, #1\n    svc #0\n"},
        {"x86_64",
         {"as"},
         {"ld", "-static"},
         "",
         ".globl _start, trap\n_start:\n    nop\ntrap:\n    TRAP\n    mov $60, %eax\n    xor %edi, %edi\n    "
         "syscall\n"},
    };
    for (const Target &t : targets)
        if (name == QLatin1String(t.name))
            return t;
    return targets.first();
}

} // namespace

class TestRunnerTraps : public QObject, public RunnerHarness
{
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip the test functions, so a broken setup shows once, with its
    // own text, and not again in every row.
    void initTestCase() { QVERIFY2(setupFault().isEmpty(), qPrintable(setupFault())); }

    void faultsAsTheRealSystem_data()
    {
        QTest::addColumn<QString>("arch");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<int>("signal");    // what the real system gives
        QTest::addColumn<quint64>("after"); // bytes past the instruction where the system reports the trap
        QTest::newRow("aarch64 mrs sctlr_el1") << "aarch64"
                                               << "mrs x1, sctlr_el1" << SIGILL << 0ull;
        QTest::newRow("aarch64 mrs currentel") << "aarch64"
                                               << "mrs x1, currentel" << SIGILL << 0ull;
        QTest::newRow("aarch64 msr daifset") << "aarch64"
                                             << "msr daifset, #2" << SIGILL << 0ull;
        QTest::newRow("aarch64 eret") << "aarch64"
                                      << "eret" << SIGILL << 0ull;
        QTest::newRow("aarch64 brk") << "aarch64"
                                     << "brk #0" << SIGTRAP << 0ull;
        QTest::newRow("aarch64 udf") << "aarch64"
                                     << "udf #0" << SIGILL << 0ull;
        QTest::newRow("riscv64 unimp") << "riscv64"
                                       << "unimp" << SIGILL << 0ull;
        // The compressed forms assemble because the target passes -march=rv64gc, where the c
        // stands for the compressed extension.
        QTest::newRow("riscv64 c.unimp") << "riscv64"
                                         << "c.unimp" << SIGILL << 0ull;
        QTest::newRow("riscv64 ebreak") << "riscv64"
                                        << "ebreak" << SIGTRAP << 0ull;
        QTest::newRow("riscv64 c.ebreak") << "riscv64"
                                          << "c.ebreak" << SIGTRAP << 0ull;
        QTest::newRow("riscv64 csrr mstatus") << "riscv64"
                                              << "csrr a1, mstatus" << SIGILL << 0ull;
        QTest::newRow("riscv64 wfi") << "riscv64"
                                     << "wfi" << SIGILL << 0ull;
        QTest::newRow("riscv64 mret") << "riscv64"
                                      << "mret" << SIGILL << 0ull;
        QTest::newRow("arm mrc sctlr") << "arm"
                                       << "mrc p15, 0, r0, c1, c0, 0" << SIGILL << 0ull;
        QTest::newRow("arm mrs spsr") << "arm"
                                      << "mrs r0, spsr" << SIGILL << 0ull;
        QTest::newRow("arm bkpt") << "arm"
                                  << "bkpt #0" << SIGTRAP << 0ull;
        // Privileged and port instructions raise a general protection fault on x86, which Linux
        // delivers as SIGSEGV; the other architectures treat theirs as illegal instructions and
        // give SIGILL.
        QTest::newRow("x86_64 cli") << "x86_64"
                                    << "cli" << SIGSEGV << 0ull;
        QTest::newRow("x86_64 in") << "x86_64"
                                   << "inb %dx, %al" << SIGSEGV << 0ull;
        QTest::newRow("x86_64 out") << "x86_64"
                                    << "outb %al, %dx" << SIGSEGV << 0ull;
        QTest::newRow("x86_64 mov from cr0") << "x86_64"
                                             << "mov %cr0, %rax" << SIGSEGV << 0ull;
        QTest::newRow("x86_64 rdmsr") << "x86_64"
                                      << "rdmsr" << SIGSEGV << 0ull;
        QTest::newRow("x86_64 hlt") << "x86_64"
                                    << "hlt" << SIGSEGV << 0ull;
        // int3 is one byte long and the processor reports it after it has run, hence 1: with trap
        // at 0x401001 the expected address is 0x401002. ud2 below is a fault, reported at its own
        // address, hence 0.
        QTest::newRow("x86_64 int3") << "x86_64"
                                     << "int3" << SIGTRAP << 1ull;
        QTest::newRow("x86_64 ud2") << "x86_64"
                                    << "ud2" << SIGILL << 0ull;
    }

    void faultsAsTheRealSystem()
    {
        QFETCH(QString, arch);
        QFETCH(QString, instruction);
        QFETCH(int, signal);
        QFETCH(quint64, after);
        const Target &t = target(arch);
        // The row name becomes a file name without spaces: "aarch64 mrs sctlr_el1" gives
        // "aarch64-mrs-sctlr_el1", with .s and .o added for the source and object.
        const QString name = QString(QTest::currentDataTag()).replace(' ', '-');
        build(name, {t.as.first(), t.ld.first()}, [&](QString &e) {
            // The replacement is case-sensitive, so it changes TRAP and leaves the label trap
            // alone.
            const QString source = QString::fromLatin1(t.source).replace("TRAP", instruction);
            QStringList as = t.as.mid(1), ld = t.ld.mid(1);
            as << writeSource(name + ".s", source.toLatin1()) << "-o" << name + ".o";
            ld << name + ".o"
               << "-o" << name;
            // The linker runs only if the assembler succeeded, since it needs the object file;
            // both report their error through e.
            return exec(tool({t.as.first()}), as, e) && exec(tool({t.ld.first()}), ld, e);
        });
        REQUIRE_FIXTURE(name);

        // The real system first, when this machine can run it.
        const QString reference = QString::fromLatin1(t.reference);
        // With no reference named, the built program itself is started on the host. An empty path
        // means that nothing here can run it, and the row then rests on the runner alone.
        const QString runs = reference.isEmpty() ? program(name) : tool({reference});
        if (!runs.isEmpty()) {
            QProcess real;
            real.start(runs, reference.isEmpty() ? QStringList{} : QStringList{program(name)});
            QVERIFY(real.waitForFinished(10000));
            QCOMPARE(real.exitStatus(), QProcess::CrashExit);
            // On Unix, QProcess gives the signal number as the exit code of a process that a
            // signal ended. qemu-user ends itself with its guest's signal, so one check serves
            // both kinds of reference.
            QCOMPARE(real.exitCode(), signal);
        }

        // The entry symbol names the instruction, so INF:ENTRY is its address;
        // x86 reports int3 past it, as Linux does.
        const RunResult r = run({program(name), "trap"});
        QVERIFY2(r.crashed(signal), qPrintable(r.lines.join('\n')));
        const QString crash = r.value("ERR:CRASH:");
        // Takes the hex digits between the first "0x" and the next space: "at 0x401001 in" would
        // give "401001".
        const QString pc = crash.mid(crash.indexOf("0x") + 2).section(' ', 0, 0);
        QCOMPARE(pc.toULongLong(nullptr, 16), r.hexValue("INF:ENTRY:") + after);
    }

    // Linux lets an AArch64 program run "wfi" and "wfe": they return at once
    // and the program goes on to its exit, as under qemu-user.
    void userWaitInstructionsReturn_data()
    {
        QTest::addColumn<QString>("instruction");
        QTest::newRow("wfi") << "wfi";
        QTest::newRow("wfe") << "wfe";
    }

    void userWaitInstructionsReturn()
    {
        QFETCH(QString, instruction);
        const Target &t = target("aarch64");
        const QString name = "user-" + instruction;
        build(name, {t.as.first(), t.ld.first()}, [&](QString &e) {
            // x19 counts down from 3, so the instruction has to return three times before the
            // program can exit. The exit code is 7, not 0, to tell this exit from a default one.
            const QString source = ".globl _start\n_start:\n    mov x19, #3\n1:  " + instruction +
                                   "\n    sub x19, x19, #1\n    cbnz x19, 1b\n    mov x0, #7\n    mov x8, #93\n"
                                   "    svc #0\n";
            return exec(tool({t.as.first()}), {writeSource(name + ".s", source.toLatin1()), "-o", name + ".o"}, e) &&
                   exec(tool({t.ld.first()}), {"-static", name + ".o", "-o", name}, e);
        });
        REQUIRE_FIXTURE(name);
        const QString qemu = tool({t.reference});
        if (!qemu.isEmpty()) {
            QProcess real;
            real.start(qemu, {program(name)});
            QVERIFY(real.waitForFinished(10000));
            QCOMPARE(real.exitStatus(), QProcess::NormalExit);
            QCOMPARE(real.exitCode(), 7);
        }
        const RunResult r = run({program(name), ""});
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 7);
        // Zero shows that the loop ran to its end: x19 goes 3, 2, 1, 0, and only then does cbnz
        // fall through to the exit.
        QCOMPARE(r.hexValue("REG:X19:"), 0ull);
    }

    // Firmware whose main loop waits for an interrupt that nothing raises
    // ends there, with a line saying so and its registers.
    void bareMetalWaitForInterruptEndsTheRun_data()
    {
        QTest::addColumn<QString>("instruction");
        QTest::newRow("wfi") << "wfi";
        QTest::newRow("wfe") << "wfe";
    }

    void bareMetalWaitForInterruptEndsTheRun()
    {
        QFETCH(QString, instruction);
        const QString name = "firmware-" + instruction;
        build(name, {"arm-none-eabi-as", "arm-none-eabi-ld"}, [&](QString &e) {
            // The two words are the start of a Cortex-M vector table: the initial stack pointer,
            // then the reset address. .thumb_func makes the assembler set bit 0 in that address,
            // which the core needs in order to start in Thumb state.
            const QString source = ".syntax unified\n.cpu cortex-m3\n.thumb\n.text\n.word 0x20002000\n.word reset\n"
                                   ".globl reset\n.thumb_func\nreset:\n    movs r0, #7\n    " +
                                   instruction + "\n    b reset\n";
            // The table has to lie at address 0, where the core looks for it at reset, hence
            // -Ttext=0.
            return exec(tool({"arm-none-eabi-as"}), {writeSource(name + ".s", source.toLatin1()), "-o", name + ".o"},
                        e) &&
                   exec(tool({"arm-none-eabi-ld"}), {"-Ttext=0", "-e", "reset", name + ".o", "-o", name}, e);
        });
        REQUIRE_FIXTURE(name);
        const RunResult r = run({program(name), "", "--time-limit=2000"});
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 0);
        // Ending before the limit shows that the wait itself stopped the run and not --time-limit.
        QVERIFY(r.ms < 2000);
        const QStringList waiting = r.terminal().filter("waits for an interrupt");
        // One line exactly: if the wait returned, "b reset" would lead back to it and the message
        // could come again.
        QCOMPARE(waiting.size(), 1);
        // The table fills bytes 0 to 7, reset starts at 8 and the two-byte movs puts the waiting
        // instruction at 0xa. Any change to the source before it moves this address.
        QVERIFY(waiting.first().contains(instruction + " at 0xa"));
        // The report shows the 32-bit r0 under the name X0; 7 is what movs put there before the
        // wait.
        QCOMPARE(r.hexValue("REG:X0:"), 7ull);
        // With the end marker last, the report is complete even though the program never exited by
        // itself.
        QCOMPARE(r.lines.last(), QString("---QUORLIX_RESULT_END---"));
    }
};

QUORLIX_TEST_MAIN_APP(TestRunnerTraps, QCoreApplication)

#include "tst_runnertraps.moc"
