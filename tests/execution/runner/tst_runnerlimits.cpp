#include "runnerharness.h"
#include "testenv.h"

#include <QCoreApplication>

// Every run ends by itself, within its limits, with a report or a clear
// refusal: programs and files made to push the runner past each limit.
namespace {

// Time limit: a bare-metal program printing in its final endless loop.
const char kSemihostingLoop[] = R"(
.globl _start
_start:
    mov x0, #3
    adr x1, ch
1:  hlt #0xf000
    b 1b
ch: .byte 65
)";

const char kCortexMLoop[] = R"(
.syntax unified
.cpu cortex-m0
.thumb
.section .isr_vector, "a"
.word 0x20002000
.word reset
.text
.thumb_func
reset:
    movs r0, #3
    ldr r1, =ch
1:  bkpt 0xab
    b 1b
.ltorg
ch: .byte 65
)";

// Memory calls in a loop of COUNT; the exit code counts the calls that failed
// (at most 1) or, with STEP, the number of steps that succeeded.
//   OP 1: one-page anonymous mmap; 2: brk one page further; 3: MAP_FIXED
//   pages side by side; 4: MAP_FIXED pages with a gap between each two;
//   5: 16 MiB anonymous mappings, every page touched; 6: brk 16 MiB further,
//   every page touched.
const char kMemory[] = R"(
.globl _start
_start:
    ldr x19, =COUNT
    mov x20, #0                 // failures, or successes for OP 5 and 6
    ldr x21, =0x10000000        // next fixed address
    mov x0, #0
    mov x8, #214
    svc #0
    mov x22, x0                 // current break
1:
.if OP == 1 || OP == 3 || OP == 4
    mov x0, #0
.if OP != 1
    mov x0, x21
.endif
    mov x1, #4096
    mov x2, #3
    mov x3, #0x22
.if OP != 1
    mov x3, #0x32
.endif
    mov x4, #-1
    mov x5, #0
    mov x8, #222
    svc #0
    cmn x0, #4096
    b.ls 2f
    mov x20, #1
2:
.if OP == 3
    add x21, x21, #4096
.endif
.if OP == 4
    add x21, x21, #8192
.endif
.endif
.if OP == 2
    add x0, x22, #4096
    mov x23, x0
    mov x8, #214
    svc #0
    cmp x0, x23
    b.eq 2f
    mov x20, #1
2:  mov x22, x23
.endif
.if OP == 5 || OP == 6
.if OP == 5
    mov x0, #0
    mov x1, #0x1000000
    mov x2, #3
    mov x3, #0x22
    mov x4, #-1
    mov x5, #0
    mov x8, #222
    svc #0
    cmn x0, #4096
    b.hi 9f
    mov x24, x0
.else
    mov x26, #0x1000000
    add x0, x22, x26
    mov x23, x0
    mov x8, #214
    svc #0
    cmp x0, x23
    b.ne 9f
    mov x24, x22
    mov x22, x23
.endif
    mov x25, #4096
3:  strb w25, [x24]
    add x24, x24, #4096
    subs x25, x25, #1
    b.ne 3b
    add x20, x20, #1
.endif
    subs x19, x19, #1
    b.ne 1b
9:  mov x0, x20
    mov x8, #93
    svc #0
)";

// Each call a new unsupported number.
const char kManyUnknownCalls[] = R"(
.globl _start
_start:
    mov x8, #1000
1:  svc #0
    add x8, x8, #1
    cmp x8, #3000
    b.ne 1b
    mov x0, #0
    mov x8, #93
    svc #0
)";

// Rewrites the instruction it runs next, for ever.
const char kSelfModifying[] = R"(
.globl _start
_start:
    adr x1, slot
    ldr w2, insn
1:  str w2, [x1]
slot: nop
    b 1b
insn: add x0, x0, #1
)";

const char kTiny[] = R"(
.globl _start
_start:
    mov x0, #0
    mov x8, #93
    svc #0
)";

// A 64-bit little-endian AArch64 ELF executable header with phnum program
// headers right after it, each from the callback.
QByteArray elfWithSegments(int phnum, const std::function<void(QByteArray &, qsizetype, int)> &segment)
{
    QByteArray b(64 + 56 * qsizetype(phnum), '\0');
    memcpy(b.data(),
           "\x7f"
           "ELF\x02\x01\x01",
           7);
    put<quint16>(b, 16, 2);   // ET_EXEC
    put<quint16>(b, 18, 183); // EM_AARCH64
    put<quint32>(b, 20, 1);
    put<quint64>(b, 24, 0x400000);
    put<quint64>(b, 32, 64); // phoff
    put<quint16>(b, 52, 64);
    put<quint16>(b, 54, 56);
    put<quint16>(b, 56, quint16(phnum));
    for (int i = 0; i < phnum; ++i) {
        const qsizetype p = 64 + 56 * qsizetype(i);
        put<quint32>(b, p, 1); // PT_LOAD
        put<quint32>(b, p + 4, 5);
        segment(b, p, i);
    }
    return b;
}

} // namespace

class TestRunnerLimits : public QObject, public RunnerHarness
{
    Q_OBJECT

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void buildA64(const QString &name, const QByteArray &source, const QStringList &defines = {})
    {
        build(name, {"aarch64-linux-gnu-as", "aarch64-linux-gnu-ld"}, [&](QString &e) {
            QStringList as{writeSource(name + ".s", source), "-o", name + ".o"};
            for (const QString &d : defines)
                as << "--defsym" << d;
            return exec(tool({"aarch64-linux-gnu-as"}), as, e) &&
                   exec(tool({"aarch64-linux-gnu-ld"}), {"-static", "-N", name + ".o", "-o", name}, e);
        });
    }

    static void verifyEnded(const RunResult &r)
    {
        QVERIFY2(!r.lines.isEmpty(), "no output at all");
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.lines.last(), QString("---QUORLIX_RESULT_END---"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(setupFault().isEmpty(), qPrintable(setupFault()));
        buildA64("semihosting", kSemihostingLoop);
        build("cortexm", {"arm-none-eabi-as", "arm-none-eabi-ld"}, [&](QString &e) {
            return exec(tool({"arm-none-eabi-as"}), {writeSource("cortexm.s", kCortexMLoop), "-o", "cortexm.o"}, e) &&
                   exec(tool({"arm-none-eabi-ld"}), {"-Ttext=0x0", "cortexm.o", "-o", "cortexm"}, e);
        });
        const struct
        {
            const char *name;
            int op, count;
        } memory[] = {
            {"mmap-pages", 1, 3000}, {"brk-pages", 2, 3000}, {"fixed-pages", 3, 3000},
            {"fixed-gaps", 4, 3000}, {"mmap-touch", 5, 16},  {"brk-touch", 6, 16},
        };
        for (const auto &m : memory)
            buildA64(m.name, kMemory, {QString("OP=%1").arg(m.op), QString("COUNT=%1").arg(m.count)});
        buildA64("unknown-calls", kManyUnknownCalls);
        buildA64("self-modifying", kSelfModifying);
        buildA64("tiny", kTiny);
    }

    // The stop request wins even when every instruction of the loop is a
    // call that moves the PC.
    void semihostingLoopStopsAtTimeLimit_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("aarch64 hlt #0xf000") << "semihosting";
        QTest::newRow("cortex-m bkpt 0xab") << "cortexm";
    }

    void semihostingLoopStopsAtTimeLimit()
    {
        QFETCH(QString, fixture);
        REQUIRE_FIXTURE(fixture);
        const RunResult r = run({program(fixture), "", "--time-limit=500"});
        verifyEnded(r);
        QCOMPARE(r.exitCode, 124);
        QVERIFY(r.terminal().join('\n').contains("time limit of 500 ms"));
        QVERIFY2(r.ms < 500 + 2500, qPrintable(QString::number(r.ms)));
    }

    // Thousands of mappings keep the emulator within its bounds: neighbours
    // merge and the heap is one region; what cannot merge fails with ENOMEM
    // past the bound instead of aborting the runner.
    void manyMappingsStayBounded_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("3000 one-page mmaps") << "mmap-pages" << 0;
        QTest::newRow("brk a page at a time") << "brk-pages" << 0;
        QTest::newRow("MAP_FIXED pages side by side") << "fixed-pages" << 0;
        QTest::newRow("MAP_FIXED pages apart: ENOMEM") << "fixed-gaps" << 1;
    }

    void manyMappingsStayBounded()
    {
        QFETCH(QString, fixture);
        QFETCH(int, exitCode);
        REQUIRE_FIXTURE(fixture);
        const RunResult r = run({program(fixture), "", "--time-limit=5000"});
        verifyEnded(r);
        QCOMPARE(r.exitCode, exitCode);
    }

    // The program's anonymous memory stops at the limit: mmap and brk fail.
    void memoryLimit_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("steps"); // 16 MiB steps that succeeded
        QTest::newRow("mmap, 64 MiB") << "mmap-touch"
                                      << "--memory-limit=64" << 4;
        QTest::newRow("brk, 64 MiB") << "brk-touch"
                                     << "--memory-limit=64" << 4;
        QTest::newRow("mmap, default 512 MiB") << "mmap-touch"
                                               << "" << 16;
    }

    void memoryLimit()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, limit);
        QFETCH(int, steps);
        REQUIRE_FIXTURE(fixture);
        QStringList args{program(fixture), "", "--time-limit=8000"};
        if (!limit.isEmpty())
            args << limit;
        const RunResult r = run(args, QProcessEnvironment::systemEnvironment(), 15000);
        verifyEnded(r);
        QCOMPARE(r.exitCode, steps);
    }

    void unsupportedCallsNamedWithinBound()
    {
        REQUIRE_FIXTURE("unknown-calls");
        const RunResult r = run({program("unknown-calls"), ""});
        verifyEnded(r);
        QCOMPARE(r.exitCode, 0);
        const QStringList terminal = r.terminal();
        QCOMPARE(terminal.filter("is not supported").size(), 32);
        QCOMPARE(terminal.filter("further unsupported calls are not named").size(), 1);
    }

    // Code that rewrites itself fills the emulator's translation buffer; the
    // runner stops it with the time-limit code and a report, and lives.
    void selfModifyingCodeEndsWithReport()
    {
        REQUIRE_FIXTURE("self-modifying");
        const int limit = 15000;
        const RunResult r = run({program("self-modifying"), "", QString("--time-limit=%1").arg(limit)},
                                QProcessEnvironment::systemEnvironment(), limit + 10000);
        verifyEnded(r);
        QCOMPARE(r.exitCode, 124);
        QVERIFY(!r.value("REG:PC:").isEmpty());
        QVERIFY(r.ms < limit + 3000);
    }

    // Files that would make the loader or the mapper run away are refused
    // at once with one line.
    void refusesRunawayImages_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("65535 loadable segments") << elfWithSegments(65535, [](QByteArray &b, qsizetype p, int i) {
            put<quint64>(b, p + 16, 0x400000 + 0x2000 * quint64(i));
            put<quint64>(b, p + 40, 0x1000);
        }) << "too many loadable segments";
        QTest::newRow("segment ending in the last page") << elfWithSegments(1, [](QByteArray &b, qsizetype p, int) {
            put<quint64>(b, p + 16, 0xfffffffffffff000ull);
            put<quint64>(b, p + 40, 0x800);
        }) << "past the end of the address space";
        QTest::newRow("segment wrapping around") << elfWithSegments(1, [](QByteArray &b, qsizetype p, int) {
            put<quint64>(b, p + 16, 0xffffffffffff0000ull);
            put<quint64>(b, p + 40, 0x20000);
        }) << "past the end of the address space";
    }

    void refusesRunawayImages()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        writeFile("runaway", file);
        const RunResult r = run({m_dir.filePath("runaway"), "", "--time-limit=1000"});
        verifyEnded(r);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.terminal().size(), 1);
        QVERIFY2(r.terminal().first().contains(reason), qPrintable(r.terminal().first()));
        QVERIFY(r.ms < 1000 + 2000);
    }

    // A Mach-O whose chained fixups use a page size of 0 would walk one page
    // without end; the same file with its segment at the top of the address
    // space would wrap. Both are refused at once.
    void refusesRunawayMachO_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("fixup page size 0") << "pagesize"
                                           << "page size 0";
        QTest::newRow("segment in the last page") << "wrap"
                                                  << "past the end of the address space";
    }

    void refusesRunawayMachO()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const QString linker = tool({"ld64.lld", "ld64.lld-14", "ld64.lld-15", "ld64.lld-16"});
        if (linker.isEmpty() || tool({"clang"}).isEmpty())
            QSKIP("clang and ld64.lld are needed for Mach-O fixtures");
        const char src[] =
            ".globl _main\n.p2align 2\n_main:\n  adrp x1, ptr@PAGE\n  ldr x1, [x1, ptr@PAGEOFF]\n"
            "  ldr x0, [x1]\n  ret\n.data\n.p2align 3\nptr: .quad _value\n.globl _value\n_value: .quad 42\n";
        QString e;
        QVERIFY2(
            exec(tool({"clang"}), {"--target=arm64-apple-macos11", "-c", writeSource("mf.s", src), "-o", "mf.o"}, e) &&
                exec(
                    linker,
                    {"-arch", "arm64", "-platform_version", "macos", "11.0", "11.0", "-e", "_main", "-o", "mf", "mf.o"},
                    e),
            qPrintable(e));
        QFile f(m_dir.filePath("mf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray b = toChainedFixups(f.readAll(), 0x100004008ull, false);
        if (b.isEmpty())
            QSKIP("the linked layout differs from what the patch expects");
        if (damage == "pagesize") {
            const qsizetype seg = b.indexOf(QByteArray("\x00\x10\x06\x00", 4)); // page size 0x1000, format 6
            QVERIFY(seg > 0);
            put<quint16>(b, seg, 0);
        } else {
            // The __DATA segment moved so that it ends at the very top.
            const qsizetype name = b.indexOf(QByteArray("__DATA\0\0\0\0\0\0\0\0\0\0", 16));
            QVERIFY(name > 0);
            put<quint64>(b, name + 16, 0 - get<quint64>(b, name + 24));
        }
        writeFile("mf-damaged", b);
        const RunResult r = run({m_dir.filePath("mf-damaged"), "main", "--time-limit=1000"});
        verifyEnded(r);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.terminal().join('\n').contains(reason), qPrintable(r.terminal().join('\n')));
        QVERIFY(r.ms < 1000 + 2000);
    }

    void namesItsMemoryOption()
    {
        REQUIRE_FIXTURE("tiny");
        const RunResult r = run({program("tiny"), "", "--memory-limit=0", "--memory-limit=64"});
        verifyEnded(r);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.terminal(), QStringList{"[runner] unknown option ignored: --memory-limit=0"});
    }
};

QUORLIX_TEST_MAIN_APP(TestRunnerLimits, QCoreApplication)

#include "tst_runnerlimits.moc"
