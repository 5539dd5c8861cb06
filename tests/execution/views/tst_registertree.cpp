/*
 * Feeds CPU states to a RegisterController and reads the result back from a real QTreeWidget:
 * labels, values, colours, open and closed groups, and the two status signals. Most states start
 * as report text that stateFrom() parses as the application would, so these tests cover the
 * parser's output as well; a default CpuState stands for a run without values. group() and child()
 * find rows by label, fg() and bg() read their colours. Each test, and each data row, gets a new
 * tree and controller from init(), so no expansion or colour carries over.
 */
#include "registercontroller.h"
#include "runnerreport.h"
#include "testenv.h"

#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <cmath>

// The register tree built from CPU states: rows, colours, readings and the
// two status signals.
class TestRegisterTree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyState();
    void colours_data();
    void colours();
    void simdReadings();
    void flags();
    void expansionKept();
    void formatHex_data();
    void formatHex();
    void nullTree();

private:
    // Both are made by init() and last for one test function or data row. The tree owns the
    // controller.
    QTreeWidget *tree = nullptr;
    RegisterController *controller = nullptr;
};

namespace {

// Blue is for values judged to be in order, red for broken ones. The two backgrounds are
// translucent bands, so what the eye sees depends on the colour beneath them.
const QColor blue(86, 156, 214);
const QColor red(255, 95, 86);
const QColor redBack(255, 95, 86, 40);
const QColor greyBack(200, 200, 200, 30);
// The dark sheet's tree background, under every row's band.
const QColor treeBase(0x1E, 0x1E, 0x1E);
const QColor green(16, 185, 129);
const QColor clear(170, 170, 170);

QTreeWidgetItem *group(QTreeWidget *tree, const QString &label)
{
    // Without Qt::MatchRecursive the search covers top-level items alone, so a nested row with the
    // same label is not found. The tests use the null result to check that a group is absent.
    const auto found = tree->findItems(label, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &label)
{
    // A null parent gives null, so lookups can be nested, as in child(child(group(...))), without
    // a check at each level. Only direct children are compared.
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == label)
            return parent->child(i);
    return nullptr;
}

QColor fg(QTreeWidgetItem *item, int column)
{
    return item->foreground(column).color();
}

QColor bg(QTreeWidgetItem *item, int column)
{
    // An item without a background gives a default QBrush, whose colour is opaque black. The tests
    // for alpha 0 therefore expect a transparent brush to have been set.
    return item->background(column).color();
}

// Blends a translucent colour onto an opaque one and gives the opaque result. For greyBack on
// treeBase each channel is 200 * 30/255 + 30 * 225/255 = 50, so the grey band appears as (50, 50,
// 50).
QColor over(const QColor &top, const QColor &base)
{
    const double a = top.alphaF();
    // Adding 0.5 before the cut to int rounds to the nearest value.
    const auto mix = [a](int t, int b) { return int(t * a + b * (1 - a) + 0.5); };
    return QColor(mix(top.red(), base.red()), mix(top.green(), base.green()), mix(top.blue(), base.blue()));
}

double luminance(const QColor &c)
{
    // Undoes the sRGB curve, since the weights below apply to linear light. Black gives 0 and
    // white gives 1.
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The contrast ratio of text on a row, as accessibility guidelines measure it (4.5 reads as body text).
double contrast(QTreeWidgetItem *row, int column)
{
    // Text and band are both blended onto the tree's base first, because luminance() ignores
    // alpha.
    const double text = luminance(over(fg(row, column), treeBase));
    const double back = luminance(over(bg(row, column), treeBase));
    // The larger value goes on top, so light text on dark and dark on light measure the same. The
    // result runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
    return (std::max(text, back) + 0.05) / (std::min(text, back) + 0.05);
}

// A full state as a normal end builds it, from report lines.
CpuState stateFrom(const QByteArray &report)
{
    RegisterDumpV2 dump;
    ReportParserState parser;
    // The dump and the parser state are new for each call, so the whole report has to be in this
    // one chunk. Registers that it doesn't mention still get rows: colours() counts 34 of them
    // from reports with ERR lines alone.
    RunnerReport::parseChunk(dump, parser, report, {}, {});
    return RunnerReport::toCpuState(dump);
}

} // namespace

void TestRegisterTree::init()
{
    tree = new QTreeWidget;
    controller = new RegisterController(tree, tree);
}

void TestRegisterTree::cleanup()
{
    // This frees the controller too, as the tree is its parent; a separate delete would free it
    // twice.
    delete tree;
    tree = nullptr;
}

void TestRegisterTree::emptyState()
{
    QCOMPARE(tree->columnCount(), 2);
    QVERIFY(tree->isHeaderHidden());
    controller->resetTree();
    QCOMPARE(tree->topLevelItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(!tree->topLevelItem(i)->isExpanded());
        QCOMPARE(tree->topLevelItem(i)->childCount(), 0);
    }

    // The spies start after resetTree(), so the counts of 1 below belong to updateRegisters()
    // alone.
    QSignalSpy abi(controller, &RegisterController::abiStatusChanged);
    QSignalSpy stack(controller, &RegisterController::stackStatusChanged);
    controller->updateRegisters(CpuState());
    QCOMPARE(group(tree, "GPR")->childCount(), 0);
    // Without vector values the group is left out altogether, whereas GPR stays as an empty group.
    QVERIFY(!group(tree, "NEON"));
    QTreeWidgetItem *stackGroup = group(tree, "STACK");
    QCOMPARE(stackGroup->childCount(), 1);
    QCOMPARE(stackGroup->child(0)->text(0), QString("<SP ADR>"));
    QCOMPARE(stackGroup->child(0)->text(1), QString("0x0000000000000000"));
    QTreeWidgetItem *nzcv = child(group(tree, "FLAGS"), "NZCV");
    QCOMPARE(nzcv->childCount(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(nzcv->child(i)->text(1), QString("CLEAR"));
    QCOMPARE(child(group(tree, "FLAGS"), "FPSR")->childCount(), 0);
    QCOMPARE(child(group(tree, "FLAGS"), "FPCR")->childCount(), 0);
    QCOMPARE(abi.size(), 1);
    // 0 is the status for a respected ABI; colours_data() also has 1 for a broken one and 2 for
    // one that can't be judged.
    QCOMPARE(abi.first().first().toInt(), 0);
    QCOMPARE(stack.size(), 1);
    QCOMPARE(stack.first().first().toBool(), true);
}

void TestRegisterTree::colours_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("redRow"); // a GPR or vector row shown red, or empty
    QTest::addColumn<bool>("gprLabelRed");
    QTest::addColumn<bool>("neonLabelRed");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<bool>("stackOk");

    QTest::newRow("respected") << QByteArray("ERR:ABI:0\nERR:STK:0\n") << 0 << "" << false << false << false << true;
    // A mask of all ones means no verdict, not that every register was broken: status 2, grey rows
    // and nothing red. A report without an ABI line has to give the same.
    QTest::newRow("mask all ones") << QByteArray("ERR:ABI:FFFFFFFFFFFFFFFF\n") << 2 << "" << false << false << true
                                   << true;
    QTest::newRow("no ABI line") << QByteArray("ERR:STK:0\n") << 2 << "" << false << false << true << true;
    // 0x100000 is bit 20, so x20 turns red together with the GPR label. In the next row
    // 0x800000000 is bit 35, which stands for v11.
    QTest::newRow("X20") << QByteArray("ERR:ABI:100000\n") << 1 << "x20" << true << false << false << true;
    QTest::newRow("V11") << QByteArray("ERR:ABI:800000000\n") << 1 << "v11" << false << true << false << true;
    // Bit 60 belongs to no register in the tree, so it must not turn the status into a violation.
    QTest::newRow("bit 60 only") << QByteArray("ERR:ABI:1000000000000000\n") << 0 << "" << false << false << false
                                 << true;
    // The stack has a verdict of its own: the ABI status stays 0 while the STACK group turns red.
    QTest::newRow("stack imbalanced") << QByteArray("ERR:ABI:0\nERR:STK:1\n") << 0 << "" << false << false << false
                                      << false;
}

void TestRegisterTree::colours()
{
    QFETCH(QByteArray, report);
    QFETCH(int, status);
    QFETCH(QString, redRow);
    QFETCH(bool, gprLabelRed);
    QFETCH(bool, neonLabelRed);
    QFETCH(bool, grey);
    QFETCH(bool, stackOk);

    QSignalSpy abi(controller, &RegisterController::abiStatusChanged);
    QSignalSpy stackSpy(controller, &RegisterController::stackStatusChanged);
    controller->updateRegisters(stateFrom(report));
    QCOMPARE(abi.first().first().toInt(), status);
    QCOMPARE(stackSpy.first().first().toBool(), stackOk);

    QTreeWidgetItem *gpr = group(tree, "GPR");
    QTreeWidgetItem *neon = group(tree, "NEON");
    QCOMPARE(gpr->childCount(), 34);
    QCOMPARE(gpr->child(0)->text(0), QString("x0"));
    QCOMPARE(gpr->child(31)->text(0), QString("sp"));
    QCOMPARE(gpr->child(33)->text(0), QString("nzcv"));
    // Comparing the two truths checks both directions: the label is red when expected and not red
    // otherwise.
    QCOMPARE(fg(gpr, 0) == red, gprLabelRed);
    QCOMPARE(fg(neon, 0) == red, neonLabelRed);
    // Every row is checked, not just the red one, so a colour that spreads to its neighbours
    // fails. For "v11" no row here matches redRow and all must be blue.
    for (int i = 0; i < gpr->childCount(); ++i) {
        QTreeWidgetItem *row = gpr->child(i);
        for (int c = 0; c < 2; ++c) {
            if (grey) {
                QCOMPARE(bg(row, c), greyBack);
                QVERIFY2(contrast(row, c) >= 4.5, qPrintable(QString::number(contrast(row, c))));
                // Not the colour of a judged value.
                QVERIFY(fg(row, c) != blue);
            } else if (row->text(0) == redRow) {
                QCOMPARE(fg(row, c), red);
                QCOMPARE(bg(row, c), redBack);
            } else {
                QCOMPARE(fg(row, c), blue);
                QCOMPARE(bg(row, c).alpha(), 0);
            }
        }
    }
    // Eight blocks of four cover the 32 vector registers; block 2 starts at 2 * 4 = 8, hence
    // v8-v11.
    QCOMPARE(neon->childCount(), 8);
    QCOMPARE(neon->child(2)->text(0), QString("v8-v11"));
    for (int b = 0; b < 8; ++b) {
        for (int j = 0; j < neon->child(b)->childCount(); ++j) {
            QTreeWidgetItem *row = neon->child(b)->child(j);
            QCOMPARE(fg(row, 1) == red, row->text(0) == redRow);
        }
    }
    QTreeWidgetItem *stack = group(tree, "STACK");
    // Row 0 is the stack pointer and eight rows of memory follow, 8 bytes apart, so the last one
    // is at 7 * 8 = 56.
    QCOMPARE(stack->childCount(), 9);
    QCOMPARE(stack->child(8)->text(0), QString("sp + 56"));
    QCOMPARE(fg(stack, 0) == red, !stackOk);
    // An imbalance marks the first two rows; the third keeps a transparent background in either
    // case.
    QCOMPARE(bg(stack->child(0), 1) == redBack, !stackOk);
    QCOMPARE(bg(stack->child(1), 0) == redBack, !stackOk);
    QCOMPARE(bg(stack->child(2), 0).alpha(), 0);
}

void TestRegisterTree::simdReadings()
{
    // v3: bytes 0..15 = 'A' 0x7F ' ' ..., floats 1.5f and 2.25, double 0.1.
    const QByteArray report = "SIMD:3:3FB999999999999A00000000407F2041\n"
                              "SIMD:4:400200000000000040100000C0000000\n";
    controller->updateRegisters(stateFrom(report));
    QTreeWidgetItem *v3 = child(child(group(tree, "NEON"), "v0-v3"), "v3");
    QVERIFY(v3);
    QCOMPARE(v3->text(1), QString("3FB999999999999A00000000407F2041"));
    QVERIFY(!v3->isExpanded());
    // The four-register blocks open, their registers closed.
    for (int b = 0; b < 8; ++b)
        QVERIFY(group(tree, "NEON")->child(b)->isExpanded());
    QCOMPARE(v3->childCount(), 4);
    QCOMPARE(v3->child(0)->text(0), QString("  as Int64"));
    // The halves appear in the order of the hex text, high one first: 0x3FB999999999999A, then
    // 0x407F2041 = 1082073153. The first is also the double 0.1, and the second, read as a double,
    // is a tiny denormal number.
    QCOMPARE(v3->child(0)->text(1), QString("[4591870180066957722 | 1082073153]"));
    QCOMPARE(v3->child(2)->text(1), QString("[0.1 | 5.34615171e-315]"));
    QCOMPARE(v3->child(3)->text(0), QString("  as ASCII"));
    // ASCII runs the other way, from the lowest byte: 41 20 7F 40 gives "A .@", with a dot for
    // each unprintable byte, and the top byte 3F gives the closing "?".
    QCOMPARE(v3->child(3)->text(1), QString("'A .@...........?'"));
    QCOMPARE(fg(v3->child(3), 1), green);

    QTreeWidgetItem *v4 = child(child(group(tree, "NEON"), "v4-v7"), "v4");
    QCOMPARE(v4->child(1)->text(0), QString("  as Float32"));
    // Four words, high first: 40020000 is 2.03125, then 0, 40100000 is 2.25 and C0000000 is -2. As
    // a double, the upper eight bytes give 2.25 as well, so a mix-up of widths shows in the other
    // values.
    QCOMPARE(v4->child(1)->text(1), QString("[2.03125 | 0 | 2.25 | -2]"));
    QCOMPARE(v4->child(2)->text(1), QString("[2.25 | 4.000002861022949]"));
}

void TestRegisterTree::flags()
{
    // N and C set; FPSR ioc and qc; FPCR dn and rounding mode 3.
    controller->updateRegisters(stateFrom("REG:NZCV:A0000000\nSPE:0:8000001\nSPE:1:2C00000\n"));
    QTreeWidgetItem *flagsGroup = group(tree, "FLAGS");
    QTreeWidgetItem *nzcv = child(flagsGroup, "NZCV");
    QStringList shown;
    for (int i = 0; i < nzcv->childCount(); ++i)
        shown << nzcv->child(i)->text(0) + "=" + nzcv->child(i)->text(1);
    QCOMPARE(shown, (QStringList{"n=SET", "z=CLEAR", "c=SET", "v=CLEAR"}));
    QCOMPARE(fg(nzcv->child(0), 1), green);
    QCOMPARE(fg(nzcv->child(1), 0), clear);
    QTreeWidgetItem *fpsr = child(flagsGroup, "FPSR");
    QCOMPARE(fpsr->childCount(), 7);
    QCOMPARE(child(fpsr, "ioc")->text(1), QString("SET"));
    QCOMPARE(child(fpsr, "dzc")->text(1), QString("CLEAR"));
    QCOMPARE(child(fpsr, "qc")->text(1), QString("SET"));
    QTreeWidgetItem *fpcr = child(flagsGroup, "FPCR");
    QCOMPARE(fpcr->childCount(), 12);
    QCOMPARE(child(fpcr, "dn")->text(1), QString("SET"));
    QCOMPARE(child(fpcr, "ah")->text(1), QString("CLEAR"));
    QCOMPARE(child(fpcr, "rmode")->text(1), QString("Zero"));
    QCOMPARE(fg(child(fpcr, "rmode"), 1), QColor(0, 92, 197));
    QVERIFY(nzcv->isExpanded() && fpsr->isExpanded() && fpcr->isExpanded());

    controller->updateRegisters(stateFrom("SPE:1:400000\n"));
    // 0x400000 sets bit 22 alone, which is rounding mode 1. The row is looked up from the tree
    // again, so the check doesn't depend on items from before the update.
    QCOMPARE(child(child(group(tree, "FLAGS"), "FPCR"), "rmode")->text(1), QString("+Infinity"));
}

void TestRegisterTree::expansionKept()
{
    const CpuState full = stateFrom("REG:X0:3\n");
    controller->updateRegisters(full);
    // A first fill opens no top-level group; what is open later was opened by the test.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        QVERIFY(!tree->topLevelItem(i)->isExpanded());
    group(tree, "GPR")->setExpanded(true);
    group(tree, "NEON")->setExpanded(true);
    group(tree, "FLAGS")->setExpanded(true);
    // The second update must keep what the user chose. STACK stays closed here to show that the
    // state is kept for each group, not opened for all.
    controller->updateRegisters(full);
    QVERIFY(group(tree, "GPR")->isExpanded());
    QVERIFY(group(tree, "NEON")->isExpanded());
    QVERIFY(!group(tree, "STACK")->isExpanded());
    QVERIFY(group(tree, "FLAGS")->isExpanded());
    QCOMPARE(group(tree, "GPR")->child(0)->text(1), QString("0x0000000000000003"));

    // Without vector values the group is gone; when they come back it is new and collapsed.
    controller->updateRegisters(CpuState());
    QVERIFY(!group(tree, "NEON"));
    QVERIFY(group(tree, "GPR")->isExpanded());
    controller->updateRegisters(full);
    QVERIFY(group(tree, "NEON"));
    QVERIFY(!group(tree, "NEON")->isExpanded());
    QVERIFY(group(tree, "GPR")->isExpanded());
}

void TestRegisterTree::formatHex_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    // The width is in bits, four to a digit: 64 pads to 16 digits and 8 to 2. It is a minimum, so
    // 0x12345 keeps its five digits at width 8.
    QTest::newRow("64 bits") << quint64(0x1F) << 64 << "0x000000000000001F";
    QTest::newRow("8 bits") << quint64(0x1F) << 8 << "0x1F";
    QTest::newRow("longer is not cut") << quint64(0x12345) << 8 << "0x12345";
    QTest::newRow("all ones") << ~quint64(0) << 64 << "0xFFFFFFFFFFFFFFFF";
}

void TestRegisterTree::formatHex()
{
    QFETCH(quint64, value);
    QFETCH(int, width);
    QFETCH(QString, text);
    QCOMPARE(RegisterController::formatHex(value, width), text);
}

void TestRegisterTree::nullTree()
{
    RegisterController none(nullptr);
    QSignalSpy abi(&none, &RegisterController::abiStatusChanged);
    QSignalSpy stack(&none, &RegisterController::stackStatusChanged);
    none.resetTree();
    // With no tree, both calls have to return quietly and send no status, even for a state that
    // holds values.
    none.updateRegisters(stateFrom("REG:X0:1\n"));
    QCOMPARE(abi.size(), 0);
    QCOMPARE(stack.size(), 0);
}

QUORLIX_TEST_MAIN(TestRegisterTree)
#include "tst_registertree.moc"
