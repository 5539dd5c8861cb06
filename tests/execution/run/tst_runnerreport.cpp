/*
 * Feeds runner text to RunnerReport::parseChunk and checks the numbered slots of the register
 * dump, the lines meant for the terminal and the address to highlight after a crash. Dump and
 * parser state are passed in by the caller and carry over between calls: the state holds the
 * unfinished last line, the byte total and the entry address, so chunks of one run must share both
 * objects. The crash tests also supply a binary's sections, entry point and symbols, and the
 * INF:ENTRY line must come before the ERR:CRASH line it helps to map. RunnerReport::finish closes
 * a run by reading a last line that had no line feed.
 */
#include "binaryanalyzer.h"
#include "runnerreport.h"
#include "testenv.h"
#include "toolfixtures.h"

#include <QTemporaryDir>
#include <QtTest>

// Reads runner output the way the run controller does, chunk by chunk, and
// maps crashes back into objects assembled here by the real tools.
class TestRunnerReport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and calls it once per row, so
    // these names must stay in step. Slots without such a partner run once.
    void lineProtocol_data();
    void lineProtocol();
    void laterLineOverwrites();
    void verdictLinesRecorded();
    void chunkSplits();
    void unfinishedAndAfterCrash();
    void outputLimit_data();
    void outputLimit();
    void crashMapping_data();
    void crashMapping();
    void crashWithoutMatchingSymbol();

private:
    // Shared by the crashMapping rows as the working directory for the assembled objects;
    // QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir dir;
};

namespace {

// Keeps the state beside the result, so a test can look at the leftover buffer or go on with the
// same run through finish().
struct Parsed
{
    RegisterDumpV2 dump;
    ReportParserState state;
    ReportChunkResult result;
};

// Each call starts a new run with its own dump and state. Tests that split one run over several
// chunks call parseChunk directly instead. The empty default details are enough for text without a
// crash to map.
Parsed parse(const QByteArray &text, const BinaryFileDetails &details = {}, const QString &symbol = {})
{
    Parsed p;
    p.result = RunnerReport::parseChunk(p.dump, p.state, text, details, symbol);
    return p;
}

// The slots that are not zero, as "slot=value" in slot order.
QStringList written(const RegisterDumpV2 &dump)
{
    QStringList out;
    for (int i = 0; i < RegisterDumpV2::slotCount; ++i)
        if (dump.values[i] != 0)
            out.append(QStringLiteral("%1=%2").arg(i).arg(dump.values[i], 0, 16));
    return out;
}

} // namespace

void TestRunnerReport::lineProtocol_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("stored"); // "slot=hex value"; slot 0 holds the verdict marks
    QTest::addColumn<QStringList>("shown");

    const QStringList none;
    // X registers start at slot 10, so X30 lands in 10 + 30 = 40; X31 and X-1 fall outside 0 to 30
    // and must not spill into neighbouring slots such as SP at 41.
    QTest::newRow("X30") << QByteArray("REG:X30:1") << QStringList{"40=1"} << none;
    QTest::newRow("X0 hex") << QByteArray("REG:X0:dead") << QStringList{"10=dead"} << none;
    QTest::newRow("X31 dropped") << QByteArray("REG:X31:1") << none << none;
    QTest::newRow("X-1 dropped") << QByteArray("REG:X-1:1") << none << none;
    QTest::newRow("XZR is X0") << QByteArray("REG:XZR:7") << QStringList{"10=7"} << none;
    // In these rows a numbered R register goes one X place lower: R8 to X7 in slot 17, R9 to X8 in
    // slot 18, R15 to X14 in slot 24.
    QTest::newRow("R8 in X7") << QByteArray("REG:R8:5") << QStringList{"17=5"} << none;
    QTest::newRow("R9 in X8") << QByteArray("REG:R9:5") << QStringList{"18=5"} << none;
    QTest::newRow("RAX in X0") << QByteArray("REG:RAX:3") << QStringList{"10=3"} << none;
    QTest::newRow("R15 in X14") << QByteArray("REG:R15:3") << QStringList{"24=3"} << none;
    // RIP and RFLAGS share slots 42 and 43 with PC and NZCV, so one dump layout serves both
    // register sets.
    QTest::newRow("RIP is PC") << QByteArray("REG:RIP:401000") << QStringList{"42=401000"} << none;
    QTest::newRow("RFLAGS") << QByteArray("REG:RFLAGS:246") << QStringList{"43=246"} << none;
    QTest::newRow("RSP dropped") << QByteArray("REG:RSP:10") << none << none;
    QTest::newRow("lower x5 dropped") << QByteArray("REG:x5:10") << none << none;
    QTest::newRow("SP") << QByteArray("REG:SP:7ff0") << QStringList{"41=7ff0"} << none;
    QTest::newRow("PC") << QByteArray("REG:PC:10") << QStringList{"42=10"} << none;
    QTest::newRow("NZCV") << QByteArray("REG:NZCV:60000000") << QStringList{"43=60000000"} << none;
    // A register line needs exactly three parts and a value that converts from hex; otherwise
    // nothing is stored, not even a zero.
    QTest::newRow("SP empty value") << QByteArray("REG:SP:") << none << none;
    QTest::newRow("SP four parts") << QByteArray("REG:SP:1:2") << none << none;
    QTest::newRow("unknown name") << QByteArray("REG:FOO:1") << none << none;
    QTest::newRow("value not hex") << QByteArray("REG:X1:zz") << none << none;
    QTest::newRow("white space trimmed") << QByteArray("  REG:X2:2 \r") << QStringList{"12=2"} << none;
    // SPE indexes 0 to 29 fill slots 118 to 147 and PRV follows from 148, so an accepted SPE:30
    // would overwrite PRV 0.
    QTest::newRow("SPE 29") << QByteArray("SPE:29:1") << QStringList{"147=1"} << none;
    QTest::newRow("SPE 30 dropped") << QByteArray("SPE:30:1") << none << none;
    // An index that fails to convert counts as 0 and the value is still stored, whereas -1
    // converts and is then refused by the range check. 4294967296 is 2 to the power of 32, too
    // large for a 32-bit integer, so it takes the failing path as well.
    QTest::newRow("SPE index text is 0") << QByteArray("SPE:abc:1") << QStringList{"118=1"} << none;
    QTest::newRow("SPE -1 dropped") << QByteArray("SPE:-1:1") << none << none;
    QTest::newRow("SPE beyond 32 bits is 0") << QByteArray("SPE:4294967296:9") << QStringList{"118=9"} << none;
    QTest::newRow("PRV 0") << QByteArray("PRV:0:2") << QStringList{"148=2"} << none;
    QTest::newRow("PRV 29") << QByteArray("PRV:29:2") << QStringList{"177=2"} << none;
    // Stack words 0 to 7 occupy slots 44 to 51; an eighth index would run into the ABI mask in
    // slot 52.
    QTest::newRow("STK 7") << QByteArray("STK:7:abc") << QStringList{"51=abc"} << none;
    QTest::newRow("STK 8 dropped") << QByteArray("STK:8:abc") << none << none;
    // Each SIMD register takes two slots from 54 on, with the low half first. For register 1 the
    // last 16 digits give a in slot 54 + 2 = 56 and the first 16 give 2 in slot 57.
    QTest::newRow("SIMD 0x and 32 digits")
        << QByteArray("SIMD:1:0x0000000000000002000000000000000A") << QStringList{"56=a", "57=2"} << none;
    QTest::newRow("SIMD 31") << QByteArray("SIMD:31:00000000000000010000000000000000") << QStringList{"117=1"} << none;
    QTest::newRow("SIMD 32 dropped") << QByteArray("SIMD:32:00000000000000010000000000000000") << none << none;
    QTest::newRow("SIMD 31 digits") << QByteArray("SIMD:0:0000000000000001000000000000000") << none << none;
    QTest::newRow("SIMD 33 digits") << QByteArray("SIMD:0:000000000000000100000000000000000") << none << none;
    // Only a lower-case 0x is taken off before the length check, so with 0X the text has 34
    // characters and is dropped.
    QTest::newRow("SIMD upper X") << QByteArray("SIMD:0:0X00000000000000010000000000000000") << none << none;
    // The halves convert separately: the unreadable high half becomes 0 while the low half is
    // kept. This differs from REG, where a bad value drops the line.
    QTest::newRow("SIMD bad half is 0") << QByteArray("SIMD:0:zzzzzzzzzzzzzzzz0000000000000005") << QStringList{"54=5"}
                                        << none;
    // Verdict lines set a mark in slot 0 besides their own value: 1 for ABI and 2 for STK. The
    // mark is what lets a reported zero, as in the STK 0 row, differ from no report. An ABI value
    // that is not hex sets no mark either.
    QTest::newRow("ABI mask") << QByteArray("ERR:ABI:80000") << QStringList{"0=1", "52=80000"} << none;
    QTest::newRow("ABI not hex") << QByteArray("ERR:ABI:xyz") << none << none;
    QTest::newRow("STK 5") << QByteArray("ERR:STK:5") << QStringList{"0=2", "53=1"} << none;
    QTest::newRow("STK 0") << QByteArray("ERR:STK:0") << QStringList{"0=2"} << none;
    QTest::newRow("other kind dropped") << QByteArray("ERR:FOO:1") << none << none;
    // A crash can be placed only relative to the runtime entry, so without an INF:ENTRY line it
    // yields no terminal text.
    QTest::newRow("crash without entry") << QByteArray("ERR:CRASH:SIGSEGV at 0x10") << none << none;
    QTest::newRow("crash text with colon") << QByteArray("ERR:CRASH:SIGSEGV: at 0x10") << none << none;
    QTest::newRow("three dashes") << QByteArray("---") << none << none;
    QTest::newRow("end line") << QByteArray("---QUORLIX_RESULT_END---") << none << none;
    // An INF line other than ENTRY passes through as program output, while an unknown ERR kind is
    // swallowed. Output is trimmed before it is shown, and a protocol prefix counts only at the
    // start of the trimmed line and in upper case.
    QTest::newRow("INF:OTHER shown") << QByteArray("INF:OTHER") << none << QStringList{"INF:OTHER"};
    QTest::newRow("free text shown") << QByteArray("  hello: world  ") << none << QStringList{"hello: world"};
    QTest::newRow("look-alike after > shown") << QByteArray("> REG:X0:1") << none << QStringList{"> REG:X0:1"};
    QTest::newRow("prefix is case-sensitive") << QByteArray("reg:X0:1") << none << QStringList{"reg:X0:1"};
    QTest::newRow("empty line skipped") << QByteArray("   ") << none << none;
}

void TestRunnerReport::lineProtocol()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, shown);
    // The line feed is needed, since without it the line would stay in the buffer and every row
    // would look empty.
    const Parsed p = parse(line + '\n');
    QCOMPARE(written(p.dump), stored);
    QCOMPARE(p.result.terminalLines, shown);
    QVERIFY(!p.result.highlight);
    QVERIFY(!p.result.overLimit);
}

void TestRunnerReport::laterLineOverwrites()
{
    // A zero must also replace an earlier value: slot 53 goes from 5 back to 0. The failed second
    // entry clears 400000 rather than leaving the old address in force.
    Parsed p = parse("ERR:STK:5\nERR:STK:0\nREG:X1:1\nREG:X1:2\nINF:ENTRY:400000\nINF:ENTRY:zz\n");
    QCOMPARE(p.dump.values[53], 0u);
    QCOMPARE(p.dump.values[11], 2u);
    // An entry that does not convert is stored as 0.
    QCOMPARE(p.state.entryAddr, 0u);
    // The entry is read as hex with or without the 0x prefix.
    p = parse("INF:ENTRY:0x400000\n");
    QCOMPARE(p.state.entryAddr, 0x400000u);
}

void TestRunnerReport::verdictLinesRecorded()
{
    // Without an ABI line the mask is "not determined", whatever slot 52 holds.
    Parsed p = parse("REG:X0:3\n");
    QVERIFY(!p.dump.abiReported());
    QVERIFY(!p.dump.stackReported());
    QCOMPARE(RunnerReport::toCpuState(p.dump).abiMask, CpuState::abiUndetermined);

    // Both values are zero here, so only the marks show that the lines arrived; the mask then
    // reads as 0 instead of undetermined.
    p = parse("ERR:ABI:0\nERR:STK:0\n");
    QVERIFY(p.dump.abiReported());
    QVERIFY(p.dump.stackReported());
    const CpuState state = RunnerReport::toCpuState(p.dump);
    QCOMPARE(state.abiMask, 0u);
    QVERIFY(!state.stackImbalanced);

    // An all-ones mask counts as reported, yet it reads the same as a missing ABI line once
    // converted.
    p = parse("ERR:ABI:FFFFFFFFFFFFFFFF\n");
    QVERIFY(p.dump.abiReported());
    QCOMPARE(RunnerReport::toCpuState(p.dump).abiMask, CpuState::abiUndetermined);
}

void TestRunnerReport::chunkSplits()
{
    const QByteArray report = "REG:X0:3\nREG:SP:7ff0\nhello world\nSIMD:2:0x000000000000000A000000000000000B\n"
                              "STK:1:20\nERR:ABI:0\nERR:STK:0\n---QUORLIX_RESULT_END---\n";
    const Parsed whole = parse(report);
    // Both ends are included, so an empty chunk before or after the whole report must change
    // nothing. Cuts inside a line check that its two pieces are joined before it is read, and that
    // the free text is shown once.
    for (int cut = 0; cut <= report.size(); ++cut) {
        RegisterDumpV2 dump;
        ReportParserState state;
        QStringList lines = RunnerReport::parseChunk(dump, state, report.left(cut), {}, {}).terminalLines;
        lines += RunnerReport::parseChunk(dump, state, report.mid(cut), {}, {}).terminalLines;
        QCOMPARE(written(dump), written(whole.dump));
        QCOMPARE(lines, QStringList{"hello world"});
        QCOMPARE(state.totalBytes, qint64(report.size()));
        QVERIFY(state.buffer.isEmpty());
    }
    // Byte by byte, a line is still read once and whole.
    RegisterDumpV2 dump;
    ReportParserState state;
    QStringList lines;
    for (char c : report)
        lines += RunnerReport::parseChunk(dump, state, QByteArray(1, c), {}, {}).terminalLines;
    QCOMPARE(written(dump), written(whole.dump));
    QCOMPARE(lines, QStringList{"hello world"});
}

void TestRunnerReport::unfinishedAndAfterCrash()
{
    // A last line without a line feed waits for the next chunk, or for the end of the run.
    Parsed p = parse("REG:X0:3\nREG:X1:4");
    QCOMPARE(written(p.dump), QStringList{"10=3"});
    QCOMPARE(p.state.buffer, QByteArray("REG:X1:4"));
    QVERIFY(RunnerReport::finish(p.dump, p.state, {}, {}).terminalLines.isEmpty());
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator between macro arguments.
    QCOMPARE(written(p.dump), (QStringList{"10=3", "11=4"}));
    QVERIFY(p.state.buffer.isEmpty());
    p = parse("out\nno feed");
    QCOMPARE(RunnerReport::finish(p.dump, p.state, {}, {}).terminalLines, QStringList{"no feed"});
    // The first finish() emptied the buffer, so a second call has nothing left to show and does
    // not repeat the line.
    QVERIFY(RunnerReport::finish(p.dump, p.state, {}, {}).terminalLines.isEmpty());

    // Lines after a crash line of the same chunk are not read; the next chunk is.
    BinaryFileDetails details;
    // The section covers 0x1000 to 0x10FF and holds the entry point. The crash lies 0x400010 -
    // 0x400000 = 0x10 past the runtime entry, which gives 0x1000 + 0x10 = 0x1010.
    details.sections.append({".text", 0, 0x100, 0x1000, {}});
    details.entryPoint = 0x1000;
    RegisterDumpV2 dump;
    ReportParserState state;
    ReportChunkResult r = RunnerReport::parseChunk(
        dump, state, "INF:ENTRY:400000\nERR:CRASH:SIGSEGV at 0x400010 (bad)\nREG:X0:1\nafter\n", details, {});
    QCOMPARE(r.terminalLines, QStringList{"CRASH DETECTED: SIGSEGV at 0x400010 (bad) [Dylib Addr: 0x1010]"});
    QCOMPARE(dump.values[10], 0u);
    // The same dump and state go on after the crash, so X0 is now stored although the identical
    // line was skipped before.
    r = RunnerReport::parseChunk(dump, state, "REG:X0:1\n", details, {});
    QCOMPARE(dump.values[10], 1u);
}

void TestRunnerReport::outputLimit_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("over");
    QTest::newRow("20480 accepted") << 20480 << false;
    QTest::newRow("20481 refused") << 20481 << true;
}

void TestRunnerReport::outputLimit()
{
    QFETCH(int, total);
    QFETCH(bool, over);
    // The first chunk fills all but the last line; the last chunk carries a
    // register line that is read only within the limit.
    const QByteArray last = "REG:X5:1\n";
    // The filler is total - 9 bytes with its line feed and the last line adds 9, so the limit is
    // reached only by the second chunk: 20471 + 9 = 20480 is read, 20472 + 9 = 20481 is not. The
    // refused chunk still counts in totalBytes.
    const QByteArray filler = QByteArray(total - last.size() - 1, 'a') + '\n';
    RegisterDumpV2 dump;
    ReportParserState state;
    ReportChunkResult r = RunnerReport::parseChunk(dump, state, filler, {}, {});
    QVERIFY(!r.overLimit);
    QCOMPARE(r.terminalLines.size(), 1);
    r = RunnerReport::parseChunk(dump, state, last, {}, {});
    QCOMPARE(r.overLimit, over);
    QCOMPARE(dump.values[15], over ? 0u : 1u);
    QCOMPARE(state.totalBytes, qint64(total));
}

void TestRunnerReport::crashMapping_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<quint64>("runtimeEntry");
    QTest::addColumn<quint64>("crash");
    QTest::addColumn<quint64>("expected");

    // main at 0x4, the faulting ldxr 8 bytes into it.
    const QString aarch64 =
        "    .text\n    .globl helper\nhelper:\n    ret\n    .globl main\n    .type main,%function\n"
        "main:\n    mov x1, sp\n    add x1, x1, #1\n    ldxr x0, [x1]\n    ret\n";
    // The expected address is crash - runtime entry + symbol value: 0x40010C - 0x400104 = 8, and 8
    // + 4 = 0xC.
    QTest::newRow("clang layout") << "clang" << QStringList{"--target=aarch64-linux-gnu", "-c"} << aarch64 << "main"
                                  << quint64(0x400104) << quint64(0x40010C) << quint64(0xC);
    QTest::newRow("GNU as layout") << "aarch64-linux-gnu-as" << QStringList{} << aarch64 << "main" << quint64(0x400104)
                                   << quint64(0x40010C) << quint64(0xC);
    // The object defines main without an underscore, so the lookup must also match when the
    // requested name has a leading one.
    QTest::newRow("underscore added") << "clang" << QStringList{"--target=aarch64-linux-gnu", "-c"} << aarch64
                                      << "_main" << quint64(0x400104) << quint64(0x40010C) << quint64(0xC);
    // Thumb: main at 2 is the symbol value 3, and the runner's entry keeps
    // that low bit; the load of 0x70000000 sits at 6.
    const QString thumb = "    .syntax unified\n    .cpu cortex-m0\n    .thumb\n    .text\n    .thumb_func\n"
                          "helper:\n    bx lr\n    .globl main\n    .thumb_func\n    .type main,%function\nmain:\n"
                          "    movs r0, #7\n    lsls r0, r0, #28\n    ldr r0, [r0]\n    bx lr\n";
    // The low bit is in both the entry and the symbol value, so it cancels out: 0x8006 - 0x8003 =
    // 3, and 3 + 3 = 6. Clearing it on one side only would shift the result by one.
    QTest::newRow("Thumb entry") << "arm-none-eabi-as" << QStringList{} << thumb << "main" << quint64(0x8003)
                                 << quint64(0x8006) << quint64(0x6);
}

void TestRunnerReport::crashMapping()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    QFETCH(QString, source);
    QFETCH(QString, symbol);
    QFETCH(quint64, runtimeEntry);
    QFETCH(quint64, crash);
    QFETCH(quint64, expected);

    ToolFixtures tools(dir.path());
    const QString object = tools.assemble(tool, args, QTest::currentDataTag(), source);
    // A tool that cannot produce the object skips the row, with the reason from ToolFixtures,
    // instead of failing it.
    if (object.isEmpty())
        QSKIP(qPrintable(tools.why()));
    const BinaryFileDetails details = BinaryAnalyzer::analyze(object);
    QVERIFY(details.valid);

    const QString crashText = QStringLiteral("SIGBUS at 0x%1 (fault)").arg(crash, 0, 16);
    // The entry goes in front because the crash line is mapped as soon as it is read, using the
    // entry known at that moment.
    const QByteArray report =
        "INF:ENTRY:" + QByteArray::number(runtimeEntry, 16) + "\nERR:CRASH:" + crashText.toUtf8() + "\n";
    const Parsed p = parse(report, details, symbol);
    QCOMPARE(p.result.terminalLines, QStringList{QStringLiteral("CRASH DETECTED: %1 [Dylib Addr: 0x%2]")
                                                     .arg(crashText, QString::number(expected, 16).toUpper())});
    // The highlight carries the mapped address as a number, the same one that the text shows in
    // upper-case hex.
    QCOMPARE(p.result.highlight, std::optional<int>(int(expected)));

    // Without the entry line nothing is shown.
    const Parsed silent = parse("ERR:CRASH:" + crashText.toUtf8() + "\n", details, symbol);
    QVERIFY(silent.result.terminalLines.isEmpty());
    QVERIFY(!silent.result.highlight);
}

void TestRunnerReport::crashWithoutMatchingSymbol()
{
    // No symbol of that name: the entry point and the section holding it.
    BinaryFileDetails details;
    details.entryPoint = 0x1000;
    details.sections.append({".text", 0, 0x20, 0x1000, {}});
    const QByteArray report = "INF:ENTRY:400000\nERR:CRASH:SIGILL at 0x400010 (undefined)\n";
    // With no symbols in the details, "start" cannot match and the binary's entry point 0x1000
    // takes the place of the symbol value.
    Parsed p = parse(report, details, "start");
    QCOMPARE(p.result.terminalLines,
             QStringList{"CRASH DETECTED: SIGILL at 0x400010 (undefined) [Dylib Addr: 0x1010]"});
    QCOMPARE(p.result.highlight, std::optional<int>(0x1010));

    // Outside the section: shown, not highlighted.
    p = parse("INF:ENTRY:400000\nERR:CRASH:SIGILL at 0x400040 (undefined)\n", details, "start");
    QCOMPARE(p.result.terminalLines.size(), 1);
    QVERIFY(!p.result.highlight);

    // No "0x" in the text: the crash address is 0.
    p = parse("INF:ENTRY:1000\nERR:CRASH:SIGILL somewhere\n", details, {});
    QCOMPARE(p.result.terminalLines, QStringList{"CRASH DETECTED: SIGILL somewhere [Dylib Addr: 0x0]"});

    // The entry point in no section: nothing at all.
    details.entryPoint = 0x5000;
    p = parse(report, details, {});
    QVERIFY(p.result.terminalLines.isEmpty());
}

// The moc output has to be included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QUORLIX_TEST_MAIN_APP(TestRunnerReport, QCoreApplication)
#include "tst_runnerreport.moc"
