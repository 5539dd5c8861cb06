#pragma once

#include "symboldetails.h"

#include <QObject>

#include <vector>

class InspectionFooter;
class QTableWidget;
class QWidget;

// The symbol table of the navigation dock: the symbols of the last
// analysis, 100 rows a page, with a pager under the table.
class SymbolController : public QObject
{
    Q_OBJECT

public:
    explicit SymbolController(QObject *parent = nullptr);

    void attachPager(QTableWidget *table, QWidget *container);
    void setSymbols(const std::vector<SymbolDetails> &list);
    void clear();
    void fillPage();
    // Every symbol of the last analysis, in table order.
    const std::vector<SymbolDetails> &symbolList() const { return symbols; }

    InspectionFooter *footer() const { return pager; }
    quint32 page() const { return currentPage; }
    quint32 pageCount() const;

private slots:
    void onSliderPageChanged(int value);
    void prevPage();
    void nextPage();

private:
    void applyFonts();

    QTableWidget *table = nullptr;
    InspectionFooter *pager = nullptr;
    std::vector<SymbolDetails> symbols;
    quint32 currentPage = 0;
    quint32 rowsPerPage = 100;
};
