// The console filter and the count badges of the console tabs.
#include "consolebadge.h"
#include "consolefilter.h"
#include "testenv.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QVBoxLayout>

class TestConsoles : public QObject
{
    Q_OBJECT

    static QStringList visibleLines(QPlainTextEdit *pane)
    {
        QStringList lines;
        for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next())
            if (block.isVisible())
                lines << block.text();
        return lines;
    }

private slots:
    void filtersPaneLines_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("visible");
        const QStringList all = {"[OK] Assemblage terminé", "[ERR] main.s:3: bad", "[WRN] unused label", "abc",
                                 "a.c (x)"};
        QTest::newRow("empty shows all") << "" << all;
        QTest::newRow("case aside") << "ERR" << QStringList({"[ERR] main.s:3: bad"});
        QTest::newRow("lower needle, upper text") << "assemblage" << QStringList({"[OK] Assemblage terminé"});
        QTest::newRow("dot is literal") << "a.c" << QStringList({"a.c (x)"});
        QTest::newRow("brackets are literal") << "[wrn]" << QStringList({"[WRN] unused label"});
        QTest::newRow("parenthesis is literal") << "(x)" << QStringList({"a.c (x)"});
        QTest::newRow("no match") << "zzz" << QStringList();
    }
    void filtersPaneLines()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, visible);
        QWidget page;
        auto *pane = new QPlainTextEdit(&page);
        new QVBoxLayout(&page);
        page.layout()->addWidget(pane);
        pane->setPlainText("[OK] Assemblage terminé\n[ERR] main.s:3: bad\n[WRN] unused label\nabc\na.c (x)");
        // Narrowed first, so that an empty filter has to bring lines back.
        ConsoleFilter::apply(&page, "label");
        QCOMPARE(visibleLines(pane), QStringList({"[WRN] unused label"}));
        ConsoleFilter::apply(&page, filter);
        QCOMPARE(visibleLines(pane), visible);
    }

    void filtersTableRows()
    {
        QWidget page;
        auto *table = new QTableWidget(3, 2, &page);
        table->setItem(0, 0, new QTableWidgetItem("_start"));
        table->setItem(0, 1, new QTableWidgetItem("0x1000"));
        table->setItem(1, 1, new QTableWidgetItem("LOOP"));
        // Row 2 has no item at all.
        // A text pane beside it is left alone: the table comes first.
        auto *pane = new QPlainTextEdit("x", &page);

        ConsoleFilter::apply(&page, "loop");
        QVERIFY(table->isRowHidden(0));
        QVERIFY(!table->isRowHidden(1));
        QVERIFY(table->isRowHidden(2));
        ConsoleFilter::apply(&page, "");
        QVERIFY(!table->isRowHidden(0));
        QVERIFY(!table->isRowHidden(1));
        QVERIFY(table->isRowHidden(2));
        QVERIFY(pane->document()->begin().isVisible());

        table->setColumnCount(0);
        ConsoleFilter::apply(&page, "");
        for (int row = 0; row < table->rowCount(); ++row)
            QVERIFY(table->isRowHidden(row));

        ConsoleFilter::apply(nullptr, "x"); // no page: nothing to do
        QWidget empty;
        ConsoleFilter::apply(&empty, "x");
    }

    void badges()
    {
        QTabWidget tabs;
        for (const char *name : {"Système", "Application", "Output", "Compilation", "General"})
            tabs.addTab(new QWidget, name);
        ConsoleBadge::set(&tabs, 3, 5);
        QCOMPARE(tabs.tabText(3), QString("Compilation [5]"));
        ConsoleBadge::set(&tabs, 3, 2);
        QCOMPARE(tabs.tabText(3), QString("Compilation [2]"));
        ConsoleBadge::set(&tabs, 3, 0);
        QCOMPARE(tabs.tabText(3), QString("Compilation"));
        ConsoleBadge::set(&tabs, 3, -4);
        QCOMPARE(tabs.tabText(3), QString("Compilation"));
        ConsoleBadge::set(&tabs, 5, 1);
        ConsoleBadge::set(&tabs, -1, 1);
        ConsoleBadge::set(nullptr, 0, 1);
        for (int i = 0; i < tabs.count(); ++i)
            QVERIFY(!tabs.tabText(i).contains('['));
        QCOMPARE(ConsoleBadge::baseText("Output [12]"), QString("Output"));
        QCOMPARE(ConsoleBadge::baseText("Output[12]"), QString("Output[12]"));
    }

    void failedBuildCount_data()
    {
        QTest::addColumn<QString>("console");
        QTest::addColumn<int>("count");
        QTest::newRow("nothing counts as one") << "[INF] as main.s\n[RUN] ld" << 1;
        QTest::newRow("empty console") << "" << 1;
        QTest::newRow("two warnings, three errors") << "[WRN] a\n[ERR] b\n[WRN] c\n[ERR] d\n[ERR] e" << 5;
        QTest::newRow("lower case counts") << "[wrn] a\n[Err] b" << 2;
        QTest::newRow("two on one line") << "[ERR] x [ERR] y" << 2;
        QTest::newRow("not a tag") << "ERR WRN [ER R]" << 1;
    }
    void failedBuildCount()
    {
        QFETCH(QString, console);
        QFETCH(int, count);
        QCOMPARE(ConsoleBadge::failedBuildCount(console), count);
    }
};

QUORLIX_TEST_MAIN(TestConsoles)
#include "tst_consoles.moc"
