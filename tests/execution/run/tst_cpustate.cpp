/*
 * Checks the last two steps between a runner's report and what the user reads: turning the raw
 * dump of numbered slots into a processor state, and turning that state into verdict lines on the
 * stack and the calling convention. The first test fills the slots directly and follows them to
 * their fields. The second feeds report text through the parser, converts the dump and compares
 * the lines, each written as its level and its text.
 */
#include "cpustate.h"
#include "runnerreport.h"
#include "testenv.h"

#include <QtTest>

// The state of a normal end and the verdict lines written for it.
class TestCpuState : public QObject
{
    Q_OBJECT

private slots:
    void stateFromDump();
    void verdicts_data();
    void verdicts();
};

namespace {

// The part before the bar is the level, written the way render() does it.
const QString balanced = "OK|Pile : Équilibrée (SP correctement restauré).";
const QString imbalanced =
    "ERR|⚠️ CRITIQUE : Déséquilibre de la pile détecté ! Le pointeur SP n'est pas revenu à "
    "sa position initiale.";
const QString respected = "OK|ABI : Convention d'appel respectée (Registres préservés).";
const QString misaligned = "ERR|⚠️ CRITIQUE : La pile (SP) n'est pas alignée sur 16 octets !";

QString violation(const QString &names)
{
    return QStringLiteral("ERR|⚠️ CRITIQUE : Violation ABI sur %1 (non restaurés).").arg(names);
}

// Puts level and text into one string, so a right text at the wrong level fails too. Levels other
// than OK and ERR become "?", which no expected line has.
QStringList render(const QList<VerdictLine> &lines)
{
    QStringList out;
    for (const VerdictLine &line : lines)
        out.append(QString(line.level == LogLevel::OK    ? "OK|"
                           : line.level == LogLevel::ERR ? "ERR|"
                                                         : "?|") +
                   line.text);
    return out;
}

} // namespace

void TestCpuState::stateFromDump()
{
    RegisterDumpV2 dump;
    // Every slot gets its own non-zero value, slot 10 for instance 0xA01, so a field read from the
    // wrong slot is noticed.
    for (int i = 0; i < RegisterDumpV2::slotCount; ++i)
        dump.values[i] = quint64(i) * 0x100 + 1;
    // Marks both verdicts as received; without that the mask and the balance would not count as
    // reported.
    dump.values[RegisterDumpV2::receivedSlot] = RegisterDumpV2::abiReceived | RegisterDumpV2::stackReceived;
    const CpuState s = RunnerReport::toCpuState(dump);
    QCOMPARE(s.arch, QString("ARM64"));
    // X0 to X30 make 31, and SP, PC and NZCV follow.
    QCOMPARE(s.registers.size(), 34);
    QCOMPARE(s.registers[0].name, QString("X0"));
    QCOMPARE(s.registers[0].value, dump.values[10]);
    QCOMPARE(s.registers[0].group, QString("Général"));
    QCOMPARE(s.registers[30].name, QString("X30"));
    QCOMPARE(s.registers[30].value, dump.values[40]);
    QCOMPARE(s.registers[31].name, QString("SP"));
    QCOMPARE(s.registers[31].value, dump.values[41]);
    QCOMPARE(s.registers[32].name, QString("PC"));
    QCOMPARE(s.registers[32].group, QString("Spécial"));
    QCOMPARE(s.registers[33].name, QString("NZCV"));
    QCOMPARE(s.registers[33].group, QString("Flags Bruts"));
    for (const RegisterEntry &e : s.registers)
        QCOMPARE(e.bitWidth, 64u);
    QCOMPARE(s.sp, dump.values[41]);
    QCOMPARE(s.flags, dump.values[43]);
    QCOMPARE(s.abiMask, dump.values[52]);
    QVERIFY(s.stackImbalanced);
    QCOMPARE(s.stack.size(), 8);
    // The eight stack words end at slot 51, right before the mask in slot 52.
    QCOMPARE(s.stack[7], dump.values[51]);
    QCOMPARE(s.spe.size(), 30);
    // The first group of 30 ends at slot 147 and the second starts at 148, so an error of one slot
    // shows at this border.
    QCOMPARE(s.spe[29], dump.values[147]);
    QCOMPARE(s.prv.size(), 30);
    QCOMPARE(s.prv[0], dump.values[148]);
    QCOMPARE(s.simd.size(), 32);
    // Each vector register takes two slots, the low half first.
    QCOMPARE(s.simd[31].lo, dump.values[116]);
    QCOMPARE(s.simd[31].hi, dump.values[117]);

    // The meta-type travels in signals under its name.
    registerCpuStateMetaType();
    QVERIFY(QMetaType::fromName("CpuState").isValid());
}

void TestCpuState::verdicts_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("trampoline");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QStringList>("lines");

    const QByteArray clean = "ERR:ABI:0\nERR:STK:0\n";
    QTest::newRow("clean") << clean << true << true << QStringList{balanced, respected};
    // Both reported errors are real, but without the trampoline no verdict is given at all.
    QTest::newRow("trampoline off") << QByteArray("ERR:ABI:80000\nERR:STK:1\n") << false << true << QStringList{};
    QTest::newRow("strict on, trampoline off") << clean << false << true << QStringList{};
    // The strict option governs only the line on the calling convention; the stack line stays.
    QTest::newRow("strict off") << clean << true << false << QStringList{balanced};
    QTest::newRow("imbalanced") << QByteArray("ERR:ABI:0\nERR:STK:1\n") << true << true
                                << QStringList{imbalanced, respected};
    // A mask of all ones is not read as every register being broken: it gives no line on the
    // calling convention.
    QTest::newRow("mask all ones") << QByteArray("ERR:ABI:FFFFFFFFFFFFFFFF\nERR:STK:0\n") << true << true
                                   << QStringList{balanced};
    // The mask is hexadecimal: 80000 is bit 19 for X19, and 200000000 is bit 33 for V9.
    QTest::newRow("X19 and V9") << QByteArray("ERR:ABI:200080000\nERR:STK:0\n") << true << true
                                << QStringList{balanced, violation("X19, V9")};
    // 1FF80000 sets bits 19 to 28 for X19 to X28, and the leading FF sets bits 32 to 39 for V8 to
    // V15.
    QTest::newRow("all names in order") << QByteArray("ERR:ABI:FF1FF80000\nERR:STK:0\n") << true << true
                                        << QStringList{balanced, violation("X19, X20, X21, X22, X23, X24, X25, X26, "
                                                                           "X27, X28, V8, V9, V10, V11, V12, V13, "
                                                                           "V14, V15")};
    // The top digit sets bit 60, which reports the alignment and names no register.
    QTest::newRow("bit 60 only") << QByteArray("ERR:ABI:1000000000000000\nERR:STK:0\n") << true << true
                                 << QStringList{balanced, misaligned};
    QTest::newRow("X20 and bit 60") << QByteArray("ERR:ABI:1000000000100000\nERR:STK:0\n") << true << true
                                    << QStringList{balanced, violation("X20"), misaligned};
    // Bit 0 names no register that is judged, but the mask is not zero either, so neither a
    // violation nor a pass is written.
    QTest::newRow("bit 0 only") << QByteArray("ERR:ABI:1\nERR:STK:0\n") << true << true << QStringList{balanced};
    // 60000000 is bits 29 and 30, which are likewise not listed.
    QTest::newRow("X29 and X30") << QByteArray("ERR:ABI:60000000\nERR:STK:0\n") << true << true
                                 << QStringList{balanced};
    // A runner that says nothing about the verdicts gets none, not a pass.
    QTest::newRow("no verdict lines") << QByteArray("REG:X0:3\n") << true << true << QStringList{};
    QTest::newRow("no ABI line") << QByteArray("ERR:STK:0\n") << true << true << QStringList{balanced};
    QTest::newRow("no STK line") << QByteArray("ERR:ABI:0\n") << true << true << QStringList{respected};
    QTest::newRow("no STK line, violation")
        << QByteArray("ERR:ABI:80000\n") << true << true << QStringList{violation("X19")};
}

void TestCpuState::verdicts()
{
    QFETCH(QByteArray, report);
    QFETCH(bool, trampoline);
    QFETCH(bool, strict);
    QFETCH(QStringList, lines);
    RegisterDumpV2 dump;
    ReportParserState parser;
    // The whole report goes in as one piece, and each line ends with a line feed, so nothing is
    // left waiting in the parser.
    RunnerReport::parseChunk(dump, parser, report, {}, {});
    const CpuState state = RunnerReport::toCpuState(dump);
    QCOMPARE(render(runVerdicts(state, dump.stackReported(), trampoline, strict)), lines);
    // A missing line must stay distinguishable from a mask of zero, which would mean a pass.
    if (!dump.abiReported())
        QCOMPARE(abiStatus(state), AbiStatus::Undetermined);
}

QUORLIX_TEST_MAIN_APP(TestCpuState, QCoreApplication)
#include "tst_cpustate.moc"
