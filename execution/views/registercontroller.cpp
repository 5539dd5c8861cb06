/*
 * Draws a processor state as a two-column tree with groups for general registers, vectors, stack
 * and flags, coloured by the ABI and stack verdicts. updateRegisters notes which groups are open,
 * clears the tree, rebuilds it from the state and reopens those groups, then signals both
 * verdicts. resetTree puts back the bare group headings. Groups are recognised by their translated
 * label, so both methods must use the same texts. With a null tree both return at once, and no
 * signal is sent.
 */
#include "registercontroller.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QTreeWidget>

#include <charconv>
#include <cstring>

namespace {

const QString cpuIcon = QStringLiteral(":/icons/ic_cpu.svg");
const QString stackIcon = QStringLiteral(":/icons/ic_stack.svg");
const QString flagsIcon = QStringLiteral(":/icons/ic_flags.svg");

const QColor valueBlue(86, 156, 214);
const QColor violationRed(255, 95, 86);
// The fourth number is the opacity out of 255, so the band tints the tree's background instead of
// covering it.
const QColor violationBack(255, 95, 86, 40);
// Light enough to read on its band over the dark tree.
const QColor undeterminedText(190, 190, 190);
const QColor undeterminedBack(200, 200, 200, 30);
const QColor secondaryGrey(140, 140, 140);
const QColor setGreen(16, 185, 129);
const QColor clearGrey(170, 170, 170);
const QColor roundingBlue(0, 92, 197);

void paint(QTreeWidgetItem *item, int column, const QColor &text, const QColor &back = Qt::transparent)
{
    item->setForeground(column, QBrush(text));
    item->setBackground(column, QBrush(back));
}

// The parent owns the new row, so clearing the tree deletes it along with its group.
QTreeWidgetItem *addRow(QTreeWidgetItem *parent, const QString &name, const QString &value)
{
    auto *item = new QTreeWidgetItem(parent);
    item->setText(0, name);
    item->setText(1, value);
    return item;
}

// n must lie between 0 and 63, since a wider shift is undefined; the highest used here is 39, for
// v15.
bool bit(quint64 value, int n)
{
    return (value >> n) & 1u;
}

// Reads one half of a 64-bit value as a float by copying its bits, without converting the number.
// For 0x400000003F800000 the upper lane is 2.0 and the lower 1.0.
float lane32(quint64 half, int upper)
{
    const quint32 bits = quint32(half >> (upper ? 32 : 0));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Copies bits as lane32 does, so 0x3FF0000000000000 reads as 1.0.
double lane64(quint64 bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The shortest text that reads back to the same float or double.
template <typename T> QString number(T value)
{
    char text[64];
    // The shortest form of a double fits well within 64 characters. to_chars writes no closing
    // zero, so the length comes from the returned pointer.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general);
    return QString::fromLatin1(text, result.ptr - text);
}

} // namespace

RegisterController::RegisterController(QTreeWidget *tree, QObject *parent) : QObject(parent), tree(tree)
{
    if (tree)
        setupTree();
}

void RegisterController::setupTree()
{
    tree->setColumnCount(2);
    tree->setHeaderHidden(true);
    tree->setFocusPolicy(Qt::NoFocus);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tree->header()->setSectionsMovable(false);
    tree->setIconSize(QSize(18, 18));
}

// The width sets the least number of digits, one per four bits: 255 at 32 bits gives 0x000000FF.
// Only the digits are put in capitals, so the prefix keeps its small x.
QString RegisterController::formatHex(quint64 value, int bitWidth)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, bitWidth / 4, 16, QLatin1Char('0')).toUpper();
}

// Returns a group that is not in the tree yet, so the caller can fill it first and must then
// insert it. Icons are kept by path, so repeated updates reuse them.
QTreeWidgetItem *RegisterController::newGroup(const QString &label, const QString &icon)
{
    auto *group = new QTreeWidgetItem;
    group->setText(0, label);
    auto known = groupIcons.constFind(icon);
    if (known == groupIcons.constEnd())
        known = groupIcons.insert(icon, QIcon(icon));
    group->setIcon(0, *known);
    return group;
}

QTreeWidgetItem *RegisterController::addGroup(const QString &label, const QString &icon, bool expanded)
{
    QTreeWidgetItem *group = newGroup(label, icon);
    tree->addTopLevelItem(group);
    group->setExpanded(expanded);
    return group;
}

// The groups come back closed, and the next updateRegisters takes over that state unless one has
// been opened in between.
void RegisterController::resetTree()
{
    if (!tree)
        return;
    tree->clear();
    addGroup(tr("GPR"), cpuIcon, false);
    addGroup(tr("NEON"), cpuIcon, false);
    addGroup(tr("STACK"), stackIcon, false);
    addGroup(tr("FLAGS"), flagsIcon, false);
}

void RegisterController::updateRegisters(const CpuState &state)
{
    if (!tree)
        return;
    const QString labels[] = {tr("GPR"), tr("NEON"), tr("STACK"), tr("FLAGS")};
    // This must be read before the clear below, which deletes the items. A group that was absent,
    // such as NEON after a state without vectors, counts as closed.
    QHash<QString, bool> expanded;
    for (const QString &label : labels) {
        const QList<QTreeWidgetItem *> found = tree->findItems(label, Qt::MatchExactly, 0);
        expanded.insert(label, !found.isEmpty() && found.first()->isExpanded());
    }
    tree->clear();

    // This value stands for "no verdict", so its bits must not be read as registers; the row
    // colours test it before the mask.
    const bool undetermined = state.abiMask == CpuState::abiUndetermined;
    const bool generalViolation = hasGeneralViolation(state);
    const bool vectorViolation = hasVectorViolation(state);

    // Each group is filled before it goes into the tree, which then takes its
    // rows in one insertion instead of one per row and per colour; groups and
    // rows are expanded only once in the tree, or Qt drops the state.
    QTreeWidgetItem *gpr = newGroup(labels[0], cpuIcon);
    if (generalViolation)
        gpr->setForeground(0, QBrush(violationRed));
    for (int i = 0; i < state.registers.size(); ++i) {
        const RegisterEntry &entry = state.registers[i];
        QTreeWidgetItem *row = addRow(gpr, entry.name.toLower(), formatHex(entry.value, int(entry.bitWidth)));
        for (int column = 0; column < 2; ++column) {
            if (undetermined)
                paint(row, column, undeterminedText, undeterminedBack);
            else if (i >= 19 && i <= 28 && bit(state.abiMask, i))
                paint(row, column, violationRed, violationBack);
            else
                paint(row, column, valueBlue);
        }
    }
    tree->addTopLevelItem(gpr);
    gpr->setExpanded(expanded.value(labels[0]));

    if (!state.simd.isEmpty()) {
        QTreeWidgetItem *neon = newGroup(labels[1], cpuIcon);
        if (vectorViolation)
            neon->setForeground(0, QBrush(violationRed));
        const bool maskJudged = state.abiMask != 0 && !undetermined;
        QList<QTreeWidgetItem *> blocks;
        // Eight blocks of four cover v0 to v31. With a shorter list the later blocks stay in place
        // without rows.
        for (int b = 0; b < 8; ++b) {
            // The first arg fills both places marked %1, so block 2 is labelled "v8-v11".
            QTreeWidgetItem *block = addRow(neon, QStringLiteral("%1%2-%1%3").arg("v").arg(4 * b).arg(4 * b + 3), {});
            block->setForeground(0, QBrush(secondaryGrey));
            for (int j = 4 * b; j <= 4 * b + 3 && j < state.simd.size(); ++j) {
                // v8 to v15 use mask bits 32 to 39, above those of the general registers: v8 is
                // tested at bit 24 + 8 = 32.
                const bool violated = j >= 8 && j <= 15 && maskJudged && bit(state.abiMask, 24 + j);
                addSimdRow(block, QStringLiteral("v%1").arg(j), state.simd[j], violated);
            }
            blocks.append(block);
        }
        tree->addTopLevelItem(neon);
        for (QTreeWidgetItem *block : blocks)
            block->setExpanded(true);
        neon->setExpanded(expanded.value(labels[1]));
    }

    QTreeWidgetItem *stack = newGroup(labels[2], stackIcon);
    if (state.stackImbalanced)
        stack->setForeground(0, QBrush(violationRed));
    QTreeWidgetItem *spRow =
        addRow(stack, tr("<SP ADR>"),
               QStringLiteral("0x") + QStringLiteral("%1").arg(state.sp, 16, 16, QLatin1Char('0')).toUpper());
    paint(spRow, 0, valueBlue);
    if (state.stackImbalanced)
        paint(spRow, 1, violationRed, violationBack);
    else
        paint(spRow, 1, valueBlue);
    for (int k = 0; k < state.stack.size(); ++k) {
        // Each stack word is 8 bytes, so the fourth one is labelled "sp + 24".
        QTreeWidgetItem *row = addRow(stack, QStringLiteral("sp + %1").arg(8 * k), formatHex(state.stack[k], 64));
        for (int column = 0; column < 2; ++column) {
            // On an imbalance the word at sp gets the red band but keeps its blue text; the red
            // text is for the address above.
            if (k == 0 && state.stackImbalanced)
                paint(row, column, valueBlue, violationBack);
            else
                paint(row, column, valueBlue);
        }
    }
    tree->addTopLevelItem(stack);
    stack->setExpanded(expanded.value(labels[2]));

    QTreeWidgetItem *flags = newGroup(labels[3], flagsIcon);
    QTreeWidgetItem *nzcv = addRow(flags, tr("NZCV"), {});
    QTreeWidgetItem *fpsr = addRow(flags, tr("FPSR"), {});
    QTreeWidgetItem *fpcr = addRow(flags, tr("FPCR"), {});
    // The condition flags occupy the top four bits of the 32-bit word: 0x60000000 shows z and c as
    // set, n and v as clear.
    addFlagRow(nzcv, QStringLiteral("n"), bit(state.flags, 31));
    addFlagRow(nzcv, QStringLiteral("z"), bit(state.flags, 30));
    addFlagRow(nzcv, QStringLiteral("c"), bit(state.flags, 29));
    addFlagRow(nzcv, QStringLiteral("v"), bit(state.flags, 28));
    // Entry 0 is read as FPSR and entry 1 as FPCR, with the bit positions of those registers.
    // Without entries both headings stay empty; if only the second is missing, value(1) yields 0.
    if (!state.spe.isEmpty()) {
        const quint64 status = state.spe.value(0);
        const std::pair<const char *, int> statusBits[] = {{"ioc", 0}, {"dzc", 1}, {"ofc", 2}, {"ufc", 3},
                                                           {"ixc", 4}, {"idc", 7}, {"qc", 27}};
        for (const auto &[name, n] : statusBits)
            addFlagRow(fpsr, QLatin1String(name), bit(status, n));
        const quint64 control = state.spe.value(1);
        const std::pair<const char *, int> controlBits[] = {{"ioe", 8},  {"dze", 9},  {"ofe", 10},  {"ufe", 11},
                                                            {"ixe", 12}, {"ide", 15}, {"fz16", 19}, {"fde", 20},
                                                            {"fz", 24},  {"dn", 25},  {"ah", 26}};
        for (const auto &[name, n] : controlBits)
            addFlagRow(fpcr, QLatin1String(name), bit(control, n));
        static const char *const modes[] = {"Nearest", "+Infinity", "-Infinity", "Zero"};
        // The rounding mode sits in bits 22 and 23, and the mask keeps the index within the four
        // names: 0x00C00000 gives 3, "Zero".
        QTreeWidgetItem *rmode = addRow(fpcr, QStringLiteral("rmode"), QLatin1String(modes[(control >> 22) & 3]));
        rmode->setForeground(1, QBrush(roundingBlue));
    }
    tree->addTopLevelItem(flags);
    nzcv->setExpanded(true);
    fpsr->setExpanded(true);
    fpcr->setExpanded(true);
    flags->setExpanded(expanded.value(labels[3]));

    // The signals go out last, so a directly connected slot already finds the new tree. The stack
    // signal carries true for a balanced stack, the opposite of the field.
    emit abiStatusChanged(int(abiStatus(state)));
    emit stackStatusChanged(!state.stackImbalanced);
}

// The hex text puts the high half first, so its 32 digits read as one 128-bit number. The readings
// below it are child rows.
void RegisterController::addSimdRow(QTreeWidgetItem *parent, const QString &name, const SimdValue &value, bool violated)
{
    QTreeWidgetItem *row = addRow(parent, name,
                                  QStringLiteral("%1%2")
                                      .arg(value.hi, 16, 16, QLatin1Char('0'))
                                      .arg(value.lo, 16, 16, QLatin1Char('0'))
                                      .toUpper());
    if (violated) {
        paint(row, 0, violationRed, violationBack);
        paint(row, 1, violationRed, violationBack);
    } else {
        paint(row, 0, secondaryGrey);
        paint(row, 1, valueBlue);
    }
    QString ascii;
    for (int i = 0; i < 16; ++i) {
        // Characters run from the lowest byte up, as in little-endian memory and opposite to the
        // hex text: a low half of 0x4241 gives "AB" followed by dots. Bytes outside printable
        // ASCII become dots.
        const uchar byte = uchar((i < 8 ? value.lo >> (8 * i) : value.hi >> (8 * (i - 8))) & 0xFF);
        ascii.append(byte >= 0x20 && byte <= 0x7E ? QChar(byte) : QChar('.'));
    }
    // The numeric readings list the highest lane first to line up with the hex text. ASCII must
    // stay last, as the loop below colours row 3 differently.
    const QString readings[][2] = {
        {QStringLiteral("  as Int64"), QStringLiteral("[%1 | %2]").arg(value.hi).arg(value.lo)},
        {QStringLiteral("  as Float32"), QStringLiteral("[%1 | %2 | %3 | %4]")
                                             .arg(number(lane32(value.hi, 1)), number(lane32(value.hi, 0)),
                                                  number(lane32(value.lo, 1)), number(lane32(value.lo, 0)))},
        {QStringLiteral("  as Double64"),
         QStringLiteral("[%1 | %2]").arg(number(lane64(value.hi)), number(lane64(value.lo)))},
        {QStringLiteral("  as ASCII"), QStringLiteral("'%1'").arg(ascii)},
    };
    for (int r = 0; r < 4; ++r) {
        QTreeWidgetItem *reading = addRow(row, readings[r][0], readings[r][1]);
        reading->setForeground(0, QBrush(secondaryGrey));
        reading->setForeground(1, QBrush(r == 3 ? setGreen : valueBlue));
    }
    row->setExpanded(false);
}

void RegisterController::addFlagRow(QTreeWidgetItem *parent, const QString &name, bool set)
{
    QTreeWidgetItem *row = addRow(parent, name, set ? tr("SET") : tr("CLEAR"));
    const QColor colour = set ? setGreen : clearGrey;
    row->setForeground(0, QBrush(colour));
    row->setForeground(1, QBrush(colour));
}
