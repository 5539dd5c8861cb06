/*
 * Shows an analysed binary as a paged disassembly table and a hex dump, and sends the listing out
 * for export. setWidgets supplies the tables and boxes; loadSymbols and setSections then store
 * what loadBinary needs to pick and show a first section. A change of section or syntax goes
 * through disassembleSection, which fills the hex table at once but only requests the code over
 * the host's bridge. The reply comes in through onDataPosted, where pendingIds lets only the
 * newest request replace `lines`, and renderPage draws one page of them with the symbol names in
 * `tags`.
 */
#include "debugcontroller.h"

#include "binaryanalyzer.h"
#include "buschannels.h"
#include "inspectionfooter.h"
#include "mappingsymbol.h"
#include "pluginmessage.h"
#include "stylemanager.h"
#include "tablepager.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QUuid>

namespace {

const QColor addressColour(QStringLiteral("#569CD6"));
const QColor bytesColour(QStringLiteral("#10B981"));
const QColor operandsColour(QStringLiteral("#64748B"));
const QColor hexBytesColour(QStringLiteral("#C8C8C8"));
const QColor entryBackground(22, 101, 52, 25);

constexpr qsizetype maxRequestBytes = 1048576;
// This many bytes fill 4096 rows of 16, the last with 15.
constexpr qsizetype maxHexBytes = 0xFFFF;

// Red is in the top byte and alpha in the lowest, unlike Qt's own QRgb: 0x569CD6FF gives 86, 156,
// 214 and full opacity.
QColor fromRgba(quint32 rgba)
{
    return QColor(int(rgba >> 24), int((rgba >> 16) & 0xFF), int((rgba >> 8) & 0xFF), int(rgba & 0xFF));
}

QString address16(quint64 address)
{
    return QStringLiteral("0x%1").arg(address, 16, 16, QLatin1Char('0'));
}

// The same text as address16, written by hand for the 4096 rows of a dump.
QString hexAddress(quint64 address)
{
    static constexpr char digits[] = "0123456789abcdef";
    // The text starts uninitialised, so each of the 18 characters must be written: "0x" and 16
    // digits, filled from the last one back, four bits at a time.
    QString text(18, Qt::Uninitialized);
    QChar *out = text.data();
    out[0] = QLatin1Char('0');
    out[1] = QLatin1Char('x');
    for (int i = 17; i >= 2; --i, address >>= 4)
        out[i] = QLatin1Char(digits[address & 0xF]);
    return text;
}

// The entry symbol's own name, or the same with one leading "_" added or
// removed, as the run controller matches it.
bool namesEntry(const QByteArray &name, const QByteArray &entry)
{
    if (entry.isEmpty() || name.isEmpty())
        return false;
    return name == entry || name == "_" + entry || (entry.startsWith('_') && name == entry.mid(1));
}

} // namespace

debugcontroller::debugcontroller(QObject *parent, zuhost *host) : QObject(parent), host(host)
{
    registerDisasmTypes();
    if (host && host->bridge)
        connect(host->bridge, &zubridgeimpl::dataPosted, this, &debugcontroller::onDataPosted);
}

// Widgets may be null, and the methods that use them check for it. Every call adds connections to
// the boxes, so a second call with the same ones would run each handler twice.
void debugcontroller::setWidgets(QTableWidget *disassembly, QTableWidget *hex, QComboBox *sectionsBox,
                                 QComboBox *syntaxes)
{
    disasmTable = disassembly;
    hexTable = hex;
    sectionCombo = sectionsBox;
    syntaxCombo = syntaxes;
    for (QTableWidget *table : {disasmTable, hexTable}) {
        if (!table)
            continue;
        StyleManager::applyFont(table, StyleManager::MonoFamily, 12, StyleManager::Light);
        StyleManager::applyFont(table->horizontalHeader(), StyleManager::MonoFamily, 12, StyleManager::Regular,
                                QFont::StyleNormal, true);
    }
    for (QComboBox *combo : {sectionCombo, syntaxCombo}) {
        if (!combo)
            continue;
        StyleManager::applyFont(combo, StyleManager::UiFamily, 12, StyleManager::Regular);
        StyleManager::applyFont(combo->view(), StyleManager::UiFamily, 12, StyleManager::Regular);
    }
    if (disasmTable)
        disasmTable->showColumn(1);
    // A direct connection runs the handler inside setCurrentIndex, which is why code that fills
    // the boxes blocks their signals.
    if (sectionCombo)
        connect(
            sectionCombo, &QComboBox::currentIndexChanged, sectionCombo, [this](int index) { onSectionChanged(index); },
            Qt::DirectConnection);
    if (syntaxCombo)
        connect(
            syntaxCombo, &QComboBox::currentIndexChanged, syntaxCombo, [this](int index) { onSyntaxChanged(index); },
            Qt::DirectConnection);
}

void debugcontroller::setupPager(QWidget *container)
{
    InspectionFooter *footer = TablePager::attach(container, this, &debugcontroller::goToPage,
                                                  &debugcontroller::prevPage, &debugcontroller::nextPage);
    if (!footer)
        return;
    pager = footer;
    pager->setEnabled(false);
}

void debugcontroller::resetPager()
{
    TablePager::reset(pager);
}

// Shortens a symbol to its bare qualified name; empty when nothing is left, and then the caller
// keeps the old name. The budget is passed on to the demangler and shared by all names of one
// load.
QByteArray debugcontroller::viewName(const QByteArray &name, quint64 *demangleBudget)
{
    QByteArray s = name;
    // "_Z" may stand behind further characters, such as the extra underscore of "__Z3foov";
    // demangling starts at it. When that fails, the whole name is worked on instead.
    const qsizetype mangled = name.indexOf("_Z");
    if (mangled >= 0) {
        bool ok = false;
        const QByteArray text = BinaryAnalyzer::demangled(name.mid(mangled), &ok, demangleBudget);
        if (ok)
            s = text;
    }
    // The signs of an operator's name are hidden behind placeholders while templates and brackets
    // are removed, and put back afterwards. The double signs go first: otherwise "operator<<"
    // would become "OP_LT<".
    s.replace("operator<<", "OP_LSH");
    s.replace("operator>>", "OP_RSH");
    s.replace("operator<", "OP_LT");
    s.replace("operator>", "OP_GT");
    s.replace("operator[]", "OP_ARR");
    static const QRegularExpression abiTag(QStringLiteral("\\[abi:[a-zA-Z0-9_]+\\]"));
    static const QRegularExpression inlineNamespace(QStringLiteral("std::__[a-zA-Z0-9_]+::"));
    QString text = QString::fromUtf8(s);
    // Both patterns must run before the "__" and "[" removals below, which would break them:
    // "[abi:cxx11]" would leave "abi:cxx11" in the name, and "std::__1::" would leave "std::1::".
    text.remove(abiTag);
    text.replace(inlineNamespace, QStringLiteral("std::"));
    s = text.toUtf8();
    BinaryAnalyzer::stripTemplates(s, true);
    s.replace("__", "");
    s.replace("<", "");
    s.replace(">", "");
    s.replace("[", "");
    s.replace("]", "");
    s.replace("OP_LSH", "operator<<");
    s.replace("OP_RSH", "operator>>");
    s.replace("OP_LT", "operator<");
    s.replace("OP_GT", "operator>");
    s.replace("OP_ARR", "operator[]");
    // What stands before the last blank is dropped, such as a return type: "void run" becomes
    // "run".
    const qsizetype blank = s.lastIndexOf(' ');
    if (blank >= 0)
        s = s.mid(blank + 1);
    s = s.trimmed();
    if (s.isEmpty() || s == "::")
        return {};
    return s;
}

// The names are changed only in the controller's own copy; chooseSection compares those of the
// record it is given.
void debugcontroller::loadSymbols(const BinaryFileDetails &record)
{
    details = record;
    // Only names the analysis left mangled are tried here: few in a sound
    // file, so they share the smallest budget, and a file of names too long
    // to demangle costs the view little.
    quint64 budget = BinaryAnalyzer::demangleBudget(0);
    for (SymbolDetails &symbol : details.symbols) {
        if (symbol.name.isEmpty())
            continue;
        // 0 is common among undefined symbols, but `main` can really start there in an object
        // file.
        if (symbol.address == 0 && symbol.name != "main" && symbol.name != "__text")
            continue;
        const QByteArray name = viewName(symbol.name, &budget);
        if (!name.isEmpty())
            symbol.name = name;
    }
    // Sent with every request: wrapped once, not copied per section change.
    symbolsValue = QVariant::fromValue(details.symbols);
    rebuildTags();
}

void debugcontroller::setSections(const QList<SectionInfo> &list)
{
    sections = list;
    // Own copies: the view outlives the analysis, and the file it mapped may
    // be rewritten by the next build while the view still shows it.
    for (SectionInfo &section : sections)
        section.bytes = QByteArray(section.bytes.constData(), section.bytes.size());
    if (!sectionCombo)
        return;
    // Clearing the box and adding the first item change its index, and that would start a
    // disassembly from here.
    const QSignalBlocker block(sectionCombo);
    sectionCombo->clear();
    // Item i holds a copy of sections[i] with the owned bytes, so onSectionChanged needs only the
    // item, and an index from chooseSection fits the box too. Address 0x401000 is shown as
    // 0x000000401000.
    for (const SectionInfo &section : sections)
        sectionCombo->addItem(
            QIcon(),
            QStringLiteral("%1 (0x%2)")
                .arg(section.name)
                .arg(QString::number(section.address, 16).rightJustified(12, QLatin1Char('0')).toUpper()),
            QVariant::fromValue(section));
}

// Needs a non-empty `sections` and entryPoint already set, as loadBinary ensures. The steps are
// the entry symbol, the entry address, a name with "text", else the first section.
int debugcontroller::chooseSection(const BinaryFileDetails &record) const
{
    // The entry symbol's section first: in objects every section sits at 0,
    // so the address rule alone would open the first one, not the code.
    const QByteArray entry = record.entrySymbol.toUtf8();
    for (const SymbolDetails &symbol : record.symbols) {
        if (!namesEntry(symbol.name, entry) && !(symbol.isEntry && !entry.isEmpty()))
            continue;
        for (int i = 0; i < sections.size(); ++i)
            if (sections.at(i).name.toUtf8() == symbol.section)
                return i;
    }
    for (int i = 0; i < sections.size(); ++i) {
        const SectionInfo &s = sections.at(i);
        // Written as a difference so that address plus size cannot wrap. A section at 0x1000 with
        // 0x200 bytes holds 0x11FF but not 0x1200.
        if (s.address <= entryPoint && entryPoint - s.address < s.size)
            return i;
    }
    for (int i = 0; i < sections.size(); ++i)
        if (sections.at(i).name.toLower().contains(QLatin1String("text")))
            return i;
    return 0;
}

void debugcontroller::loadBinary(const BinaryFileDetails &record)
{
    rawData = record.rawData;
    rawDataBacking = record.backing;
    arch = record.arch;
    is64 = record.is64;
    entryPoint = record.entryPoint;
    if (syntaxCombo) {
        // Without the block, refilling the box would call onSyntaxChanged and disassemble the
        // bytes of the previous file as the new CPU's code.
        const QSignalBlocker block(syntaxCombo);
        syntaxCombo->clear();
        if (arch == BinaryFileDetails::X86_64 || arch == BinaryFileDetails::X86) {
            syntaxCombo->addItems({QStringLiteral("Intel"), QStringLiteral("AT&T")});
            syntaxCombo->setEnabled(true);
            syntaxCombo->setCurrentIndex(0);
        } else if (arch == BinaryFileDetails::ARM64 || arch == BinaryFileDetails::ARM32) {
            syntaxCombo->addItem(QStringLiteral("UAL"));
            syntaxCombo->setEnabled(false);
        } else {
            syntaxCombo->addItem(QStringLiteral("Standard"));
            syntaxCombo->setEnabled(false);
        }
    }
    if (sections.isEmpty())
        return;
    const int index = chooseSection(record);
    if (sectionCombo) {
        // The section is disassembled once, at the end of this method, not by the index change as
        // well. With the handler blocked, the tags have to be rebuilt here.
        const QSignalBlocker block(sectionCombo);
        sectionCombo->setCurrentIndex(index);
    }
    rebuildTags();
    const SectionInfo &section = sections.at(index);
    const QByteArray bytes = sectionBytes(section);
    // Set here even when empty: disassembleSection keeps its old bytes when it gets none, and
    // would show the previous file.
    currentBytes = bytes;
    currentAddress = section.address;
    disassembleSection(bytes, section.address, record.arch, record.is64);
}

// Raw data of a PE section is padded to the file alignment; the virtual size cuts the padding off.
// With 512 raw bytes and a virtual size of 420 the first 420 are kept. A virtual size of 0, usual
// in object files, cuts nothing.
QByteArray debugcontroller::sectionBytes(const SectionInfo &section) const
{
    if (details.format == BinaryFileDetails::PECOFF) {
        const auto it = details.peVirtualSizes.constFind(section.address);
        if (it != details.peVirtualSizes.cend() && it.value() != 0 && it.value() < quint64(section.bytes.size()))
            return section.bytes.left(qsizetype(it.value()));
    }
    return section.bytes;
}

void debugcontroller::onSectionChanged(int index)
{
    if (index < 0 || rawData.isEmpty() || !sectionCombo)
        return;
    const QVariant data = sectionCombo->itemData(index);
    if (data.metaType() != QMetaType::fromType<SectionInfo>())
        return;
    const SectionInfo section = data.value<SectionInfo>();
    rebuildTags();
    disassembleSection(sectionBytes(section), section.address, arch, is64);
}

void debugcontroller::onSyntaxChanged(int index)
{
    if (index < 0)
        return;
    // The same bytes are sent again, since the text of the lines depends on the syntax. The hex
    // table is redrawn too.
    disassembleSection(currentBytes, currentAddress, arch, is64);
}

// Empty `bytes` stand for "what is shown now". The hex dump is filled at once, the code table only
// when the reply to the request arrives.
void debugcontroller::disassembleSection(const QByteArray &bytes, quint64 address, quint32 fileArch, bool fileIs64)
{
    if (!bytes.isEmpty()) {
        currentBytes = bytes;
        currentAddress = address;
    }
    if (currentBytes.isEmpty() || !disasmTable || !hexTable)
        return;
    // Code of a CPU no reader knows is not decoded as some other CPU's.
    if (fileArch == BinaryFileDetails::UnknownArch) {
        // A reply still on its way would otherwise fill the table with code of the section before.
        pendingIds.forgetNewest();
        clearLines();
    } else {
        requestDisassembly(currentBytes.left(maxRequestBytes), currentAddress, fileArch, fileIs64,
                           syntaxCombo ? syntaxCombo->currentIndex() : 0);
    }

    const qsizetype count = std::min(currentBytes.size(), maxHexBytes);
    const uchar *data = reinterpret_cast<const uchar *>(currentBytes.constData());
    static constexpr char digits[] = "0123456789ABCDEF";
    hexTable->setUpdatesEnabled(false);
    hexTable->setRowCount(0);
    const int rows = int((count + 15) / 16);
    hexTable->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const qsizetype first = qsizetype(row) * 16;
        // Three characters for each of 16 bytes, blank at the start, so that a short last row
        // keeps its width.
        QString hex(48, QLatin1Char(' '));
        QString text(16, QLatin1Char(' '));
        QChar *hexOut = hex.data();
        QChar *textOut = text.data();
        for (qsizetype i = 0; i < 16 && first + i < count; ++i) {
            const uchar b = data[first + i];
            hexOut[i * 3] = QLatin1Char(digits[b >> 4]);
            hexOut[i * 3 + 1] = QLatin1Char(digits[b & 0xF]);
            textOut[i] = b >= 0x20 && b <= 0x7E ? QLatin1Char(char(b)) : QLatin1Char('.');
        }
        auto *addressItem = new QTableWidgetItem(hexAddress(currentAddress + quint64(first)));
        addressItem->setForeground(addressColour);
        auto *hexItem = new QTableWidgetItem(hex);
        hexItem->setForeground(hexBytesColour);
        auto *textItem = new QTableWidgetItem(text);
        textItem->setForeground(bytesColour);
        hexTable->setItem(row, 0, addressItem);
        hexTable->setItem(row, 1, hexItem);
        hexTable->setItem(row, 2, textItem);
    }
    QHeaderView *header = hexTable->horizontalHeader();
    header->setDefaultSectionSize(160);
    // Every row is as wide as the next in the code font: measuring a few
    // rows instead of all 4096 gives the same widths.
    header->setResizeContentsPrecision(16);
    for (int column = 1; column <= 3 && column < header->count(); ++column)
        hexTable->resizeColumnToContents(column);
    hexTable->setUpdatesEnabled(true);
}

// The list returned is always empty: lines come in later through onDataPosted. A string as the
// answer is the id to wait for.
QList<DisasmLine> debugcontroller::requestDisassembly(const QByteArray &bytes, quint64 address, quint32 fileArch,
                                                      bool fileIs64, int syntax)
{
    if (!host || !host->bridge)
        return {};
    registerDisasmTypes();
    // An address from 2^63 up travels as a negative number with the same bits.
    QVariantMap data{{QStringLiteral("data"), bytes},          {QStringLiteral("address"), qint64(address)},
                     {QStringLiteral("arch"), int(fileArch)},  {QStringLiteral("is64"), fileIs64},
                     {QStringLiteral("syntax"), syntax},       {MessageKey::request, RequestName::disasm},
                     {QStringLiteral("symbols"), symbolsValue}};
    const QString section = currentSectionName();
    if (sectionCombo && sectionCombo->currentIndex() >= 0)
        data.insert(QStringLiteral("section"), section);
    const QVariantMap message{{MessageKey::tag, ServiceTag::disassembler},
                              {MessageKey::origin, QUuid::createUuid().toString()},
                              {MessageKey::data, data}};
    const QVariant answer = host->bridge->request(QString(BusChannel::executePlugin), message);
    if (answer.metaType() == QMetaType::fromType<QString>()) {
        pendingIds.add(answer.toString());
    } else {
        // No reply will come: what the table shows belongs to another request.
        pendingIds.forgetNewest();
        clearLines();
    }
    return {};
}

void debugcontroller::clearLines()
{
    lines.clear();
    currentPage = 0;
    if (disasmTable)
        disasmTable->setRowCount(0);
    if (pager)
        pager->hide();
}

void debugcontroller::onDataPosted(const QString &channel, const QVariant &data)
{
    if (channel != BusChannel::requestFinished)
        return;
    const PendingReplies::Reply reply = pendingIds.take(data);
    if (!reply.newest)
        return; // none of ours, or an older request's reply: the table shows the newest one's
    const QVariant &payload = reply.payload;
    if (!reply.success || !payload.isValid()) {
        clearLines();
        return;
    }
    // Back to the first page: the old page number may lie past the end of the new lines.
    currentPage = 0;
    // A payload of some other type turns into an empty list and ends like a failure.
    lines = payload.value<QList<DisasmLine>>();
    if (lines.isEmpty()) {
        clearLines();
        return;
    }
    rebuildTags();
    renderPage();
}

QString debugcontroller::currentSectionName() const
{
    if (!sectionCombo || sectionCombo->currentIndex() < 0)
        return {};
    return sectionCombo->currentData().value<SectionInfo>().name;
}

// Tags map an address to a symbol name, for the chosen section only: in an object file the
// sections overlap at 0, so a symbol of another section would label the wrong line.
void debugcontroller::rebuildTags()
{
    tags.clear();
    if (!sectionCombo || sectionCombo->currentIndex() < 0)
        return;
    const QByteArray section = currentSectionName().toUtf8();
    for (const SymbolDetails &symbol : details.symbols) {
        // Mapping symbols mark ranges of code and data, and could take the place of a function's
        // name at the same address.
        if (symbol.name.isEmpty() || symbol.hidden || symbol.section != section || isMappingSymbol(symbol.name))
            continue;
        // Of several symbols at one address the first in the list gives the tag.
        if (!tags.contains(symbol.address))
            tags.insert(symbol.address, QString::fromUtf8(symbol.name));
    }
}

void debugcontroller::renderPage()
{
    if (lines.isEmpty() || !disasmTable)
        return;
    disasmTable->setUpdatesEnabled(false);
    disasmTable->setRowCount(0);
    const qsizetype first = TablePager::firstRow(currentPage, linesPerPage, lines.size());
    const qsizetype end = TablePager::endRow(currentPage, linesPerPage, lines.size());
    disasmTable->setRowCount(int(std::max<qsizetype>(end - first, 0)));
    QString widestTagged;
    for (qsizetype i = first; i < end; ++i) {
        const DisasmLine &line = lines.at(i);
        const int row = int(i - first);
        QString addressText = address16(line.address);
        const auto tag = tags.constFind(line.address);
        if (tag != tags.cend()) {
            addressText += QStringLiteral(" [%1]").arg(tag.value());
            if (addressText.size() > widestTagged.size())
                widestTagged = addressText;
        }
        auto *address = new QTableWidgetItem(addressText);
        address->setForeground(addressColour);
        // The number is kept beside the text, which may have a tag behind the address.
        address->setData(Qt::UserRole, QVariant::fromValue(line.address));
        if (line.address == entryPoint)
            address->setBackground(entryBackground);
        auto *bytes = new QTableWidgetItem(line.bytes);
        bytes->setForeground(bytesColour);
        auto *mnemonic = new QTableWidgetItem(line.mnemonic);
        auto *operands = new QTableWidgetItem(line.operands);
        // A line without a colour of its own gives the default one to the operands only; the
        // mnemonic keeps the table's.
        if (line.rgba != 0) {
            const QColor colour = fromRgba(line.rgba);
            mnemonic->setForeground(colour);
            operands->setForeground(colour);
        } else {
            operands->setForeground(operandsColour);
        }
        disasmTable->setItem(row, 0, address);
        disasmTable->setItem(row, 1, bytes);
        disasmTable->setItem(row, 2, mnemonic);
        disasmTable->setItem(row, 3, operands);
    }
    QHeaderView *header = disasmTable->horizontalHeader();
    header->setDefaultSectionSize(160);
    for (int column = 1; column <= 3 && column < header->count(); ++column)
        disasmTable->resizeColumnToContents(column);
    // A tagged address is wider than 160 pixels: it is not cut.
    if (header->count() > 0 && !widestTagged.isEmpty()) {
        // The margin is what Qt's styles put on each side of an item's text; 8 more pixels are
        // spare. For a text 300 pixels wide and a metric of 2 the column gets 300 + 6 + 8 = 314.
        const int margin =
            2 * (disasmTable->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, disasmTable) + 1);
        const int width = disasmTable->fontMetrics().horizontalAdvance(widestTagged) + margin + 8;
        header->resizeSection(0, std::max(160, width));
    } else if (header->count() > 0) {
        header->resizeSection(0, 160);
    }
    disasmTable->setUpdatesEnabled(true);

    TablePager::showPage(pager, currentPage, TablePager::pageCount(lines.size(), linesPerPage));
}

void debugcontroller::nextPage()
{
    // When the number stays the same, as on the last page, nothing is redrawn.
    const quint32 page = TablePager::next(currentPage, TablePager::pageCount(lines.size(), linesPerPage));
    if (page == currentPage)
        return;
    currentPage = page;
    renderPage();
}

void debugcontroller::prevPage()
{
    const quint32 page = TablePager::previous(currentPage);
    if (page == currentPage)
        return;
    currentPage = page;
    renderPage();
}

// A page past either end shows the nearest one.
void debugcontroller::goToPage(int page)
{
    // Unlike the two methods above, this redraws even when the page stays the same.
    currentPage = TablePager::clamp(page, TablePager::pageCount(lines.size(), linesPerPage));
    renderPage();
}

// Sends all lines of the last reply shown, not just the current page, together with the symbols.
void debugcontroller::exportDisassembly()
{
    if (lines.isEmpty() || !host || !host->bridge)
        return;
    const QString title = tr("Exporter le désassemblage QUORLIX");
    const QString name = tr("analyse_export.txt");
    const QString filter = tr("Fichiers texte (*.txt)");
    // A cancelled dialog gives an empty path, and nothing is sent.
    const QString path = fileChoosers.saveFileName(nullptr, title, name, filter);
    if (path.isEmpty())
        return;
    QVariantMap data{{MessageKey::request, RequestName::request},
                     {QStringLiteral("fileName"), path},
                     {QStringLiteral("symbols"), symbolsValue},
                     {QStringLiteral("arch"), int(details.arch)},
                     {QStringLiteral("lines"), QVariant::fromValue(lines)}};
    if (sectionCombo && sectionCombo->currentIndex() >= 0)
        data.insert(QStringLiteral("section"), currentSectionName());
    // The id in the answer is not added to pendingIds, so onDataPosted takes the reply to the
    // export for a foreign one and leaves the table alone.
    host->bridge->request(QString(BusChannel::executePlugin),
                          QVariantMap{{MessageKey::tag, ServiceTag::exportDisassembly},
                                      {MessageKey::origin, QUuid::createUuid().toString()},
                                      {MessageKey::data, data}});
}
