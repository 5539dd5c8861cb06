/*
 * Drives a symbol controller with a real table and footer and reads back what reaches the cells:
 * how the symbols are cut into pages of 100, how the footer's buttons and slider move between
 * them, and how names and kinds are coloured. Each test builds its own controller and widgets,
 * hands over a list with setSymbols() and then inspects the table or the footer, so no state
 * passes from one test to the next. The fonts and the style manager are the exception: they are
 * set up once, before the first test. The last test saves a picture and checks only that it could
 * be written.
 */
#include "inspectionfooter.h"
#include "stylemanager.h"
#include "symbolcontroller.h"
#include "testenv.h"

#include <QDir>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Numbers are padded to four digits so that text order equals numeric order, which the sorting
// test relies on. Symbol 12 becomes sym_0012 at 0x1000 + 48 = 0x1030.
std::vector<SymbolDetails> makeSymbols(int count)
{
    std::vector<SymbolDetails> list;
    for (int i = 0; i < count; ++i) {
        SymbolDetails s;
        s.name = QByteArray("sym_") + QByteArray::number(i).rightJustified(4, '0');
        s.address = 0x1000 + quint64(i) * 4;
        s.binding = "SYM Global";
        s.kind = "Function";
        s.section = ".text";
        list.push_back(s);
    }
    return list;
}

struct Dock
{
    // Declared before the table so that it is destroyed after it. The layout makes the table a
    // child of the container, and a container that went first would try to delete a member.
    QWidget container;
    QTableWidget table{0, 5};
    SymbolController controller;

    Dock()
    {
        auto *layout = new QVBoxLayout(&container);
        layout->addWidget(&table);
        table.setHorizontalHeaderLabels({"Name", "Address", "Binding", "Kind", "Section"});
        table.horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
        controller.attachPager(&table, &container);
    }
    InspectionFooter *pager() const { return controller.footer(); }
    QStringList names() const
    {
        // Lists the current page only, in the order shown. Each row needs an item in column 0,
        // since item() returns null for an empty cell.
        QStringList out;
        for (int r = 0; r < table.rowCount(); ++r)
            out << table.item(r, 0)->text();
        return out;
    }
};

} // namespace

// The symbol table's pages and styling.
class TestSymbolTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Regular.ttf");
        QFontDatabase::addApplicationFont(":/fonts/fonts/JetBrainsMono-Regular.ttf");
        StyleManager::init("Inter", "JetBrains Mono");
    }

    void pages_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("pagerShown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("lastPageRows");
        // These rows sit at the edges of the page size: 100 symbols fill one page and need no
        // footer, and one more opens a second page with a single row. With no symbols the label
        // still says page 01, but of 00.
        QTest::newRow("100: one page") << 100 << false << "Page 01/01" << 100;
        QTest::newRow("101: two pages") << 101 << true << "Page 01/02" << 1;
        QTest::newRow("0: nothing") << 0 << false << "Page 01/00" << 0;
    }
    void pages()
    {
        QFETCH(int, count);
        QFETCH(int, lastPageRows);
        Dock dock;
        // A child widget reports isVisible() as false while its window is hidden, so the footer's
        // visibility can only be compared once the container is shown.
        dock.container.show();
        dock.controller.setSymbols(makeSymbols(count));
        QTEST(dock.pager()->isVisible(), "pagerShown");
        QTEST(dock.pager()->pageLabel()->text(), "label");
        QCOMPARE(dock.table.rowCount(), std::min(count, 100));
        const int pages = int(dock.controller.pageCount());
        // The slider counts from 0, so two pages give a maximum of 1. std::max keeps the expected
        // value at 0 when there are no pages.
        QCOMPARE(dock.pager()->slider()->maximum(), std::max(pages, 1) - 1);
        // Without pages this asks for -1, which the slider bounds to its range.
        dock.pager()->slider()->setValue(pages - 1);
        QCOMPARE(dock.table.rowCount(), lastPageRows);
    }

    void buttonsStopAtTheEnds()
    {
        Dock dock;
        dock.controller.setSymbols(makeSymbols(250));
        dock.pager()->prevButton()->click();
        QCOMPARE(dock.controller.page(), 0u);
        QCOMPARE(dock.names().first(), "sym_0000");
        dock.pager()->nextButton()->click();
        QCOMPARE(dock.controller.page(), 1u);
        QCOMPARE(dock.pager()->pageLabel()->text(), "Page 02/03");
        // 250 symbols make pages of 100, 100 and 50. The first click reaches the last page, and
        // the second must leave it there.
        dock.pager()->nextButton()->click();
        dock.pager()->nextButton()->click();
        QCOMPARE(dock.controller.page(), 2u);
        QCOMPARE(dock.table.rowCount(), 50);
        QCOMPARE(dock.names().first(), "sym_0200");
        QCOMPARE(dock.pager()->pageLabel()->text(), "Page 03/03");
    }

    void styling_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QColor>("nameColour");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<QColor>("kindColour");
        // The entry flag outranks the name: _main gets an icon and its own green here, while the
        // same name without the flag gets the other green and no icon.
        QTest::newRow("entry _main") << QByteArray("_main") << true << QByteArray("Function") << QColor(Qt::darkGreen)
                                     << true << true << QColor();
        QTest::newRow("main") << QByteArray("main") << false << QByteArray("Function") << QColor("#166534") << true
                              << false << QColor();
        QTest::newRow("_main") << QByteArray("_main") << false << QByteArray("Function") << QColor("#166534") << true
                               << false << QColor();
        QTest::newRow("plain undefined") << QByteArray("printf") << false << QByteArray("Undefined") << QColor()
                                         << false << false << QColor(Qt::darkRed);
        QTest::newRow("lower-case undef")
            << QByteArray("puts") << false << QByteArray("undef") << QColor() << false << false << QColor();
    }
    void styling()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, entry);
        QFETCH(QByteArray, kind);
        QFETCH(QColor, nameColour);
        QFETCH(QColor, kindColour);
        Dock dock;
        SymbolDetails s;
        s.name = name;
        s.isEntry = entry;
        s.kind = kind;
        s.address = 0x40;
        s.binding = "SYM Global";
        s.section = ".text";
        dock.controller.setSymbols({s});
        QTableWidgetItem *item = dock.table.item(0, 0);
        const QBrush fg = item->foreground();
        // An item without a foreground has a NoBrush brush whose color() is still black, so it is
        // mapped to the invalid QColor that the data rows use for "no colour".
        QCOMPARE(fg.style() == Qt::NoBrush ? QColor() : fg.color(), nameColour);
        QTEST(item->font().bold(), "bold");
        QTEST(!item->icon().isNull(), "icon");
        const QBrush kindFg = dock.table.item(0, 3)->foreground();
        QCOMPARE(kindFg.style() == Qt::NoBrush ? QColor() : kindFg.color(), kindColour);
        QCOMPARE(dock.table.item(0, 1)->text(), "0x0000000000000040");
        QCOMPARE(dock.table.item(0, 1)->foreground().color(), QColor("#6A737D"));
        QCOMPARE(dock.table.item(0, 2)->foreground().color(), QColor("#005CC5"));
        QCOMPARE(dock.table.item(0, 4)->foreground().color(), QColor("#6A737D"));
    }

    void sortingStaysInsideThePage()
    {
        Dock dock;
        dock.controller.setSymbols(makeSymbols(150));
        // Only the first 100 symbols are in the table, so descending order starts at sym_0099 and
        // not at sym_0149. The chosen order must also hold after the page changes.
        dock.table.sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(dock.names().first(), "sym_0099");
        QCOMPARE(dock.names().last(), "sym_0000");
        dock.pager()->nextButton()->click();
        QCOMPARE(dock.table.rowCount(), 50);
        QCOMPARE(dock.names().first(), "sym_0149");
        QCOMPARE(dock.names().last(), "sym_0100");
    }

    void clear()
    {
        Dock dock;
        dock.container.show();
        dock.controller.setSymbols(makeSymbols(150));
        dock.controller.clear();
        QCOMPARE(dock.table.rowCount(), 0);
        QVERIFY(!dock.pager()->isVisible());
        QVERIFY(!dock.pager()->isEnabled());
        // A cleared table differs from one given an empty list, whose label reads "Page 01/00".
        QCOMPARE(dock.pager()->pageLabel()->text(), "Page ../..");

        // With a null container there is no footer, yet the table has to fill and empty all the
        // same.
        QTableWidget table(0, 5);
        SymbolController bare;
        bare.attachPager(&table, nullptr);
        bare.setSymbols(makeSymbols(3));
        QCOMPARE(table.rowCount(), 3);
        bare.clear();
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(bare.footer(), nullptr);
    }

    void screenshot()
    {
        Dock dock;
        // 180 symbols make two pages, so the footer appears in the picture too.
        std::vector<SymbolDetails> list = makeSymbols(180);
        list[0].name = "_start";
        list[0].isEntry = true;
        list[1].name = "main";
        list[2].name = "printf";
        list[2].kind = "Undefined";
        list[2].binding = "SYM Undefined";
        list[2].section = "UNDEF";
        StyleManager::applyStyleSheet(&dock.container, "dark_memory.qss"); // as the dock is styled
        dock.controller.setSymbols(list);
        dock.container.resize(760, 520);
        dock.container.show();
        const QString shots = QString(QUORLIX_ARTEFACT_DIR) + "/../inspection";
        QDir().mkpath(shots);
        QVERIFY(dock.container.grab().save(shots + "/inspection-symbols.png"));
    }
};

QUORLIX_TEST_MAIN(TestSymbolTable)
#include "tst_symboltable.moc"
