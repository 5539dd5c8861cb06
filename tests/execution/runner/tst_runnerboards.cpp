#include "runnerharness.h"
#include "testenv.h"

#include <QCoreApplication>

#include <csignal>

// Firmware for Cortex-M boards, linked by a script at the flash address
// with its entry on the vector table, as board examples are. No board is
// attached here: the expected end is what the source implies on one.
namespace {

const char kLinkerScript[] = R"(
ENTRY(vectors)
MEMORY { FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 64K
         RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 20K }
SECTIONS { .text : { *(.vectors) *(.text*) } > FLASH
           .bss : { *(.bss*) } > RAM }
)";

// CPU stands for an optional .cpu line. No Thumb-2 instruction, so that the
// assembler's default architecture takes it.
const char kHeader[] = R"(
.syntax unified
CPU
.thumb
.section .vectors, "a"
.globl vectors
vectors:
    .word 0x20005000
    .word RESET
.text
)";

// Clock enable bit set and read back, CPUID read, then a pin toggled forever.
const char kBlinker[] = R"(
.thumb_func
reset:
    ldr r0, =RCC_ENABLE
    ldr r1, [r0]
    movs r2, #ENABLE_BIT
    orrs r1, r2
    str r1, [r0]
    ldr r2, [r0]
    ldr r3, =0xe000ed00
    ldr r5, [r3]
    ldr r3, =GPIO_ODR
    movs r6, #1
    lsls r6, r6, #13
blink:
    ldr r4, [r3]
    eors r4, r6
    str r4, [r3]
    ldr r7, [r3]
    b blink
)";

// HSE switched on, then its ready flag awaited: no oscillator answers.
const char kPoll[] = R"(
.thumb_func
reset:
    ldr r0, =0x40021000
    ldr r1, [r0]
    movs r2, #1
    lsls r2, r2, #16
    orrs r1, r2
    str r1, [r0]
    lsls r2, r2, #1
wait:
    ldr r1, [r0]
    tst r1, r2
    beq wait
    b .
)";

// Jumps to code whose address has no Thumb bit.
const char kArmState[] = R"(
.thumb_func
reset:
    ldr r0, =target
    bx r0
.p2align 2
.globl target
target:
    nop
    b .
)";

// A reset handler not marked as Thumb code: its vector has no Thumb bit.
const char kUnmarkedReset[] = R"(
.globl reset
reset:
    movs r0, #1
    b .
)";

} // namespace

class TestRunnerBoards : public QObject, public RunnerHarness
{
    Q_OBJECT

    void buildFirmware(const QString &name, const QByteArray &cpu, const QByteArray &body,
                       const QStringList &defines = {}, const QByteArray &reset = "reset")
    {
        build(name, {"arm-none-eabi-as", "arm-none-eabi-ld"}, [&](QString &e) {
            QByteArray source = QByteArray(kHeader).replace("CPU", cpu).replace("RESET", reset) + body;
            QStringList as;
            for (const QString &d : defines)
                as << "--defsym" << d;
            as << writeSource(name + ".s", source) << "-o" << name + ".o";
            return exec(tool({"arm-none-eabi-as"}), as, e) &&
                   exec(tool({"arm-none-eabi-ld"}), {"-T", m_dir.filePath("board.ld"), name + ".o", "-o", name}, e);
        });
    }

    quint64 symbolAddress(const QString &name, const QString &symbol)
    {
        QProcess nm;
        nm.start(tool({"arm-none-eabi-nm"}), {m_dir.filePath(name)});
        nm.waitForFinished(10000);
        for (const QString &line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n'))
            if (line.section(' ', 2) == symbol)
                return line.section(' ', 0, 0).toULongLong(nullptr, 16);
        return 0;
    }

    static quint64 crashPc(const RunResult &r)
    {
        const QString crash = r.value("ERR:CRASH:");
        return crash.mid(crash.indexOf("0x") + 2).section(' ', 0, 0).toULongLong(nullptr, 16);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(setupFault().isEmpty(), qPrintable(setupFault()));
        writeSource("board.ld", kLinkerScript);
    }

    // An image without attributes whose entry is its vector table runs its
    // Thumb reset handler until the time limit; the clock and pin registers
    // of the board's map read back what was written, CPUID names the core.
    void blinkerRunsUntilTheTimeLimit_data()
    {
        QTest::addColumn<QByteArray>("cpu");
        QTest::addColumn<quint64>("rccEnable");
        QTest::addColumn<int>("enableBit");
        QTest::addColumn<quint64>("gpioOdr");
        QTest::addColumn<quint64>("cpuid");
        QTest::newRow("F1 map, no .cpu") << QByteArray() << 0x40021018ull << 0x10 << 0x4001100cull << 0x410fc231ull;
        QTest::newRow("F4 map, no .cpu") << QByteArray() << 0x40023830ull << 0x08 << 0x40020c14ull << 0x410fc231ull;
        QTest::newRow("F0 map, cortex-m0")
            << QByteArray(".cpu cortex-m0") << 0x40021014ull << 0x80 << 0x48000814ull << 0x410cc200ull;
        QTest::newRow("F4 map, cortex-m4")
            << QByteArray(".cpu cortex-m4") << 0x40023830ull << 0x08 << 0x40020c14ull << 0x410fc240ull;
    }

    void blinkerRunsUntilTheTimeLimit()
    {
        QFETCH(QByteArray, cpu);
        QFETCH(quint64, rccEnable);
        QFETCH(int, enableBit);
        QFETCH(quint64, gpioOdr);
        QFETCH(quint64, cpuid);
        const QString name = QString(QTest::currentDataTag()).remove(QRegularExpression("[^a-z0-9]"));
        buildFirmware(name, cpu, kBlinker,
                      {QString("RCC_ENABLE=0x%1").arg(rccEnable, 0, 16), QString("ENABLE_BIT=%1").arg(enableBit),
                       QString("GPIO_ODR=0x%1").arg(gpioOdr, 0, 16)});
        REQUIRE_FIXTURE(name);
        const RunResult r = run({program(name), "", "--time-limit=400", "--verbose"});
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 124);
        const QString terminal = r.terminal().join('\n');
        QVERIFY2(terminal.contains("M-profile image"), qPrintable(terminal));
        QVERIFY2(terminal.contains("time limit of 400 ms reached"), qPrintable(terminal));
        QVERIFY2(!terminal.contains("polling"), qPrintable(terminal)); // a blinker is not waiting
        QCOMPARE(r.hexValue("REG:X2:"), quint64(enableBit));
        QCOMPARE(r.hexValue("REG:X5:"), cpuid);
        QCOMPARE(r.hexValue("REG:X7:") & ~0x2000ull, 0ull); // the pin register holds only the pin's bit
        QCOMPARE(r.hexValue("REG:SP:"), 0x20005000ull);
        QVERIFY(r.hexValue("REG:NZCV:") & (1ull << 24)); // Thumb state, always
        QVERIFY(r.hexValue("REG:PC:") >= 0x08000000ull && r.hexValue("REG:PC:") < 0x08000100ull);
        QCOMPARE(r.lines.last(), QString("---QUORLIX_RESULT_END---"));
    }

    // A ready flag that never comes: the run ends at the time limit like a
    // board without that clock, and the line names the register awaited.
    void pollNamesTheRegister()
    {
        buildFirmware("poll", QByteArray(), kPoll);
        REQUIRE_FIXTURE("poll");
        const RunResult r = run({program("poll"), "", "--time-limit=300"});
        QCOMPARE(r.exitCode, 124);
        const QStringList line = r.terminal().filter("time limit of 300 ms");
        QCOMPARE(line.size(), 1);
        QVERIFY2(line.first().contains("polling the device register at 0x40021000"), qPrintable(line.first()));
        QCOMPARE(r.hexValue("REG:X1:"), 0x10000ull); // HSEON as written, HSERDY never set
        QCOMPARE(r.hexValue("REG:X2:"), 0x20000ull);
    }

    // The core runs Thumb code only: reaching code through an address
    // without the Thumb bit is a usage fault at that address.
    void armStateFaults_data()
    {
        QTest::addColumn<QByteArray>("cpu");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("symbol"); // where the fault is
        QTest::newRow("bx to an even address") << QByteArray() << QByteArray(kArmState) << "target";
        QTest::newRow("reset vector without the Thumb bit")
            << QByteArray(".cpu cortex-m3") << QByteArray(kUnmarkedReset) << "reset";
    }

    void armStateFaults()
    {
        QFETCH(QByteArray, cpu);
        QFETCH(QByteArray, body);
        QFETCH(QString, symbol);
        const QString name = QString(QTest::currentDataTag()).remove(QRegularExpression("[^a-z]"));
        buildFirmware(name, cpu, body);
        REQUIRE_FIXTURE(name);
        const quint64 at = symbolAddress(name, symbol);
        QVERIFY(at);
        const RunResult r = run({program(name), "", "--time-limit=1000"});
        QVERIFY2(r.crashed(SIGILL), qPrintable(r.lines.join('\n')));
        QVERIFY2(r.value("ERR:CRASH:").contains("INVSTATE"), qPrintable(r.value("ERR:CRASH:")));
        QCOMPARE(crashPc(r), at);
    }
};

QUORLIX_TEST_MAIN_APP(TestRunnerBoards, QCoreApplication)

#include "tst_runnerboards.moc"
