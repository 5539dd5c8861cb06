/*
 * Keeps a copy of the last symbol list and builds table items just for the page in view.
 * setSymbols and clear update the table directly and move the pager without its signal. After
 * that, paging runs through the slider: a button moves it, its valueChanged reaches
 * onSliderPageChanged, and that sets currentPage and calls fillPage. attachPager has to come
 * first, since fillPage does nothing without a table and the buttons do nothing without a pager.
 */
#include "symbolcontroller.h"

#include "inspectionfooter.h"
#include "stylemanager.h"
#include "tablepager.h"

#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QSlider>
#include <QTableWidget>

SymbolController::SymbolController(QObject *parent) : QObject(parent) {}

quint32 SymbolController::pageCount() const
{
    return TablePager::pageCount(qsizetype(symbols.size()), rowsPerPage);
}

void SymbolController::applyFonts()
{
    StyleManager::applyFont(table, StyleManager::MonoFamily, 12, StyleManager::Light);
    StyleManager::applyFont(table->horizontalHeader(), StyleManager::MonoFamily, 12, StyleManager::Regular);
}

void SymbolController::attachPager(QTableWidget *tableWidget, QWidget *container)
{
    table = tableWidget;
    // attach gives null for a container without a layout, and an earlier pager then stays in
    // place. With none at all the table shows the first page only, as later pages are reached
    // through the slider.
    if (InspectionFooter *footer = TablePager::attach(container, this, &SymbolController::onSliderPageChanged,
                                                      &SymbolController::prevPage, &SymbolController::nextPage))
        pager = footer;
    if (table)
        applyFonts();
}

void SymbolController::setSymbols(const std::vector<SymbolDetails> &list)
{
    symbols = list;
    currentPage = 0;
    // showPage blocks the slider's signal, so moving it to 0 does not call onSliderPageChanged and
    // the page has to be filled explicitly.
    TablePager::showPage(pager, currentPage, pageCount());
    fillPage();
}

void SymbolController::clear()
{
    symbols.clear();
    currentPage = 0;
    if (table)
        table->setRowCount(0);
    TablePager::reset(pager);
}

void SymbolController::fillPage()
{
    if (!table)
        return;
    table->setUpdatesEnabled(false);
    // Sorting must be off while rows are filled: with it on, setItem could move the row at once,
    // and the next columns would land in another symbol's row.
    table->setSortingEnabled(false);
    table->setRowCount(0);
    applyFonts();
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->setIconSize(QSize(14, 14));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->horizontalHeader()->setStretchLastSection(false);
    QFont bold = table->font();
    bold.setWeight(QFont::Bold);

    static const QIcon entryIcon(QStringLiteral(":/icons/ic_symbole_start.svg"));
    static const QColor grey(QStringLiteral("#6A737D"));
    static const QColor blue(QStringLiteral("#005CC5"));
    static const QColor mainGreen(QStringLiteral("#166534"));
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;

    const size_t first = size_t(TablePager::firstRow(currentPage, rowsPerPage, qsizetype(symbols.size())));
    const size_t end = size_t(TablePager::endRow(currentPage, rowsPerPage, qsizetype(symbols.size())));
    // With 250 symbols, page 2 has first 200 and end 250, so 50 rows; an empty list gives 0 and 0,
    // so no row.
    table->setRowCount(int(end > first ? end - first : 0));
    for (size_t i = first; i < end; ++i) {
        const SymbolDetails &symbol = symbols[i];
        const int row = int(i - first);
        auto *name = new QTableWidgetItem(QString::fromUtf8(symbol.name));
        if (symbol.isEntry) {
            name->setForeground(QColor(Qt::darkGreen));
            name->setFont(bold);
            name->setIcon(entryIcon);
        } else if (symbol.name == "main" || symbol.name == "_main") {
            name->setFont(bold);
            name->setForeground(mainGreen);
        }
        // Padding to 16 digits makes text order equal address order: 0x401000 is shown as
        // 0x0000000000401000.
        auto *address = new QTableWidgetItem(QStringLiteral("0x%1").arg(symbol.address, 16, 16, QLatin1Char('0')));
        address->setForeground(grey);
        auto *binding = new QTableWidgetItem(QString::fromUtf8(symbol.binding));
        binding->setForeground(blue);
        auto *kind = new QTableWidgetItem(QString::fromUtf8(symbol.kind));
        if (symbol.kind.contains("Undef"))
            kind->setForeground(QColor(Qt::darkRed));
        auto *section = new QTableWidgetItem(QString::fromUtf8(symbol.section));
        section->setForeground(grey);
        QTableWidgetItem *items[] = {name, address, binding, kind, section};
        for (int column = 0; column < 5; ++column) {
            items[column]->setTextAlignment(align);
            table->setItem(row, column, items[column]);
        }
    }
    QHeaderView *header = table->horizontalHeader();
    if (header->count() > 0)
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < std::min(5, header->count()); ++column)
        table->resizeColumnToContents(column);
    if (pager)
        pager->pageLabel()->setText(InspectionFooter::pageText(int(currentPage) + 1, int(pageCount())));
    // Turning sorting on sorts the rows at once by the header's current column, so the sort covers
    // the page in view, not the whole list.
    table->setSortingEnabled(true);
    table->setUpdatesEnabled(true);
}

void SymbolController::onSliderPageChanged(int value)
{
    currentPage = TablePager::clamp(value, pageCount());
    fillPage();
}

// The buttons move the slider, and the slider's signal does the paging.
void SymbolController::prevPage()
{
    const quint32 page = TablePager::previous(currentPage);
    if (pager && page != currentPage)
        pager->slider()->setValue(int(page));
}

void SymbolController::nextPage()
{
    const quint32 page = TablePager::next(currentPage, pageCount());
    if (pager && page != currentPage)
        pager->slider()->setValue(int(page));
}
