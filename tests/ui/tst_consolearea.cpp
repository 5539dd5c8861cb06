// The console tabs and search results, driven on widgets of their own.
#include "consolearea.h"
#include "testenv.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

// Builds a ConsoleArea over bare tab widgets and text panes, calls it directly and reads the
// outcome back from those same widgets. Each test constructs its own Form, whose constructor fills
// the tabs first and then hands their addresses to the area. The area and the test thus share the
// widgets, and no state passes from one test to the next.
class TestConsoleArea : public QObject
{
    Q_OBJECT

    struct Form
    {
        // The tab widgets are direct members, while their pages are heap objects that addTab
        // reparents, so the tabs delete them. The tree and the label belong to the search page in
        // the same way.
        QTabWidget consoles;
        QPlainTextEdit *issues = new QPlainTextEdit;
        QPlainTextEdit *compile = new QPlainTextEdit;
        QPlainTextEdit *terminal = new QPlainTextEdit;
        QTabWidget analysis;
        QWidget *symbols = new QWidget;
        QWidget *searchPage = new QWidget;
        QTreeWidget *tree = new QTreeWidget(searchPage);
        QLabel *label = new QLabel(searchPage);
        QTableWidget table{50, 1};
        // Starts on an empty Widgets and is replaced at the end of the constructor, once every
        // pointer is known. As the last member it is destroyed first, before the widgets it refers
        // to.
        ConsoleArea area{{}};

        Form()
        {
            consoles.addTab(issues, "Problèmes");
            consoles.addTab(compile, "Compilation");
            consoles.addTab(terminal, "Terminal");
            analysis.addTab(symbols, "Symboles");
            analysis.addTab(searchPage, "Recherche");
            ConsoleArea::Widgets widgets;
            widgets.consoleTabs = &consoles;
            // The issues pane is left out of this list, which is why its text has to survive a
            // clear.
            widgets.clearedPanes = {compile, terminal};
            widgets.terminal = terminal;
            widgets.analysisTabs = &analysis;
            widgets.searchPage = searchPage;
            widgets.searchTree = tree;
            widgets.searchLabel = label;
            widgets.tables = {&table};
            area = ConsoleArea(widgets);
        }
    };

private slots:
    void switchesOnlyWithinTheConsoles_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("current");
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 2 << 2;
        // Every row starts on tab 1, so a refused switch reads as 1 and differs from both accepted
        // targets, 0 and 2.
        QTest::newRow("negative") << -1 << 1;
        QTest::newRow("past the last") << 3 << 1;
    }
    void switchesOnlyWithinTheConsoles()
    {
        QFETCH(int, tab);
        Form form;
        form.consoles.setCurrentIndex(1);
        form.area.switchTo(tab, 2);
        QTEST(form.consoles.currentIndex(), "current");
    }

    void terminalLinesGoAtTheEnd()
    {
        Form form;
        form.area.appendTerminal("first");
        // A cursor left at the start by a click does not split the output.
        QTextCursor cursor = form.terminal->textCursor();
        cursor.movePosition(QTextCursor::Start);
        form.terminal->setTextCursor(cursor);
        form.area.appendTerminal("second");
        // Each append ends its own line. Inserting at the widget's cursor would have given
        // "second" before "first".
        QCOMPARE(form.terminal->toPlainText(), QString("first\nsecond\n"));
    }

    void searchResultsThenClearing()
    {
        Form form;
        // Hidden beforehand, so that finding it visible later proves the search revealed it.
        form.analysis.setTabVisible(1, false);
        // The map holds two lines for one key and one for the other: 2 + 1 = 3 occurrences in 2
        // files.
        form.area.showSearchResults("_start", {{"id-a", {0, 9}}, {"id-b", {4}}}, nullptr);
        QCOMPARE(form.label->text(), QString("_start : 3 occurrence(s) trouvée(s) dans 2 fichier(s)"));
        QCOMPARE(form.tree->topLevelItemCount(), 2);
        const QTreeWidgetItem *file = form.tree->topLevelItem(0);
        QCOMPARE(file->text(0), QString("id-a"));
        QCOMPARE(file->childCount(), 2);
        const QTreeWidgetItem *line = file->child(1);
        // Line numbers are zero-based in the data and one-based on screen: 9 is shown as 10, while
        // the item still stores 9.
        QCOMPARE(line->text(0), QString("  Ligne 10"));
        QCOMPARE(line->data(0, Qt::UserRole).toString(), QString("LINE"));
        QCOMPARE(line->data(0, Qt::UserRole + 1).toString(), QString("id-a"));
        QCOMPARE(line->data(0, Qt::UserRole + 2).toInt(), 9);
        QVERIFY(form.analysis.isTabVisible(1));
        QCOMPARE(form.analysis.currentIndex(), 1);

        form.issues->setPlainText("kept");
        form.compile->setPlainText("gone");
        // Puts a badge on the title so that the clear below has one to remove.
        form.area.setBadge(1, 4);
        QCOMPARE(form.consoles.tabText(1), QString("Compilation [4]"));
        form.area.clear(nullptr);
        QCOMPARE(form.issues->toPlainText(), QString("kept"));
        QVERIFY(form.compile->toPlainText().isEmpty());
        QCOMPARE(form.consoles.tabText(1), QString("Compilation"));
        QCOMPARE(form.tree->topLevelItemCount(), 0);
        QVERIFY(form.label->text().isEmpty());
        QVERIFY(!form.analysis.isTabVisible(1));
    }

    void searchWithoutResults()
    {
        Form form;
        form.area.showSearchResults("missing", {}, nullptr);
        QCOMPARE(form.label->text(), QString("missing : Aucun résultat trouvé"));
        QCOMPARE(form.tree->topLevelItemCount(), 0);
    }
};

QUORLIX_TEST_MAIN(TestConsoleArea)
#include "tst_consolearea.moc"
