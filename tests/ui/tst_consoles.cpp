// The console filter and the count badges of the console tabs, the search
// results, the memo menu of an editor tab and the placeholder tab.
#include "consolebadge.h"
#include "consolefilter.h"
#include "editorcontroller.h"
#include "mainwindow.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "projectstore.h"
#include "testenv.h"
#include "windowhost.h"
#include "zuhost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Never reset: a test notes the total before an action and compares it afterwards.
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, so counting does not suppress the painting.
        return false;
    }
};

// Answers the next popup menu while it lives: notes its entries and chooses
// one by keyboard (none when `choice` is negative, which closes it).
class MenuAnswer : public QObject
{
public:
    // Must exist before the menu is opened. The tests read the answer as soon as the menu call
    // returns, so the choice has to be made from a timer that fires while that call is still
    // waiting on its menu.
    explicit MenuAnswer(int choice)
    {
        connect(&poll, &QTimer::timeout, this, [this, choice] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stops at the first menu found, so one object answers one menu. Until then the timer
            // keeps looking every 5 ms.
            poll.stop();
            QList<QAction *> entries;
            // Separators are dropped, so `choice` counts only real entries: 1 is the second entry
            // even if a line is drawn between the two.
            for (QAction *action : menu->actions())
                if (!action->isSeparator())
                    entries << action;
            // The texts are copied before anything is chosen, since the menu may be gone by the
            // time the test reads them.
            for (QAction *action : entries)
                texts << action->text();
            if (choice < 0) {
                menu->close();
                return;
            }
            // value() gives a null action when the menu is shorter than expected, where an index
            // operator would assert.
            menu->setActiveAction(entries.value(choice));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        poll.start(5);
    }
    // Stays empty when no menu appeared, which is how a test checks that there was none.
    QStringList texts;

private:
    // Destroyed with the object, which ends the polling. The braces around a MenuAnswer therefore
    // limit which menu it can answer.
    QTimer poll;
};

} // namespace

// Tests that need the whole window call openWindow first, which fills the members below, and then
// use addFile and open to put files in the editor. Those for the filter and the badges work on
// local widgets and leave the members alone. cleanup takes the window down after each test.
class TestConsoles : public QObject
{
    Q_OBJECT

    std::unique_ptr<zuhost> host;
    // Not reset in cleanup: the next openWindow replaces it, by which time the window that used
    // the old folder is already gone.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<MainWindow> window;
    // This pointer and `tabs` refer to objects inside the window and do not own them. They are
    // stale after cleanup until openWindow looks them up again.
    ProjectController *project = nullptr;
    QTabWidget *tabs = nullptr;

    // A shown window on a new project, its editor tabs settled.
    void openWindow()
    {
        // The host comes first because the window is given a plain pointer to it, and the plugins
        // are deployed before the window is assembled.
        host = std::make_unique<zuhost>();
        deployBundlePlugins(*host);
        folder = std::make_unique<QTemporaryDir>();
        window = std::make_unique<MainWindow>(nullptr, host.get());
        QVERIFY(waitUntilAssembled(*window));
        window->resize(1000, 700);
        window->show();
        project = window->findChild<ProjectController *>();
        ProjectConfig cfg;
        cfg.name = "Consoles";
        cfg.path = folder->path();
        QVERIFY(project->createProject(cfg));
        tabs = window->findChild<QTabWidget *>("editorTabs");
        QVERIFY(tabs);
    }

    ProjectNode *addFile(const QString &name)
    {
        // Needs a project opened by openWindow, with a "src" folder in its model. The file is
        // stored with one line of assembly and its node is looked up from the index that comes
        // back.
        ProjectModel *model = project->getModel();
        const QModelIndex src = model->indexFromNode(model->findChild("src", NodeType::Folder));
        const QModelIndex file =
            ProjectController::addStoredFile(model, project->getStore(), src, name, QString(), "mov x0, #1\n");
        return model->nodeFromIndex(file);
    }

    void open(const ProjectNode *node)
    {
        window->findChild<EditorController *>()->ouvrirFichier(node->storeId, node->name);
    }

    // A page without the property yields an invalid variant, which reads as false, so ordinary
    // editor tabs need no marking.
    bool isPlaceholder(int index) const { return tabs->widget(index)->property("isPlaceholder").toBool(); }

    static QStringList visibleLines(QPlainTextEdit *pane)
    {
        QStringList lines;
        // Walks the blocks because a filtered line is only hidden: it stays in the document, and
        // toPlainText would still return it.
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
        // Must match the text given to the pane in filtersPaneLines line for line, as the empty
        // filter expects all five back.
        const QStringList all = {"[OK] Assemblage terminé", "[ERR] main.s:3: bad", "[WRN] unused label", "abc",
                                 "a.c (x)"};
        QTest::newRow("empty shows all") << "" << all;
        QTest::newRow("case aside") << "ERR" << QStringList({"[ERR] main.s:3: bad"});
        QTest::newRow("lower needle, upper text") << "assemblage" << QStringList({"[OK] Assemblage terminé"});
        // Read as a regular expression, this filter would also let "abc" through, which is why
        // that line is in the text.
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
        // The second filter works on the full text and not on what the first left: "ERR" brings
        // back a line that "label" had hidden.
        QCOMPARE(visibleLines(pane), visible);
    }

    void filtersTableRows()
    {
        QWidget page;
        auto *table = new QTableWidget(3, 2, &page);
        table->setItem(0, 0, new QTableWidgetItem("_start"));
        table->setItem(0, 1, new QTableWidgetItem("0x1000"));
        // Row 1 has an item in its second column only, so a match has to look past the first cell
        // and cope with an absent one.
        table->setItem(1, 1, new QTableWidgetItem("LOOP"));
        // Row 2 has no item at all.
        // A text pane beside it is left alone: the table comes first.
        auto *pane = new QPlainTextEdit("x", &page);

        ConsoleFilter::apply(&page, "loop");
        QVERIFY(table->isRowHidden(0));
        QVERIFY(!table->isRowHidden(1));
        QVERIFY(table->isRowHidden(2));
        // An empty filter matches any item but still needs one. Rows 0 and 1 come back, while row
        // 2 has no item and stays hidden.
        ConsoleFilter::apply(&page, "");
        QVERIFY(!table->isRowHidden(0));
        QVERIFY(!table->isRowHidden(1));
        QVERIFY(table->isRowHidden(2));
        QVERIFY(pane->document()->begin().isVisible());

        // Without columns no row has an item left, so even the empty filter hides all three.
        table->setColumnCount(0);
        ConsoleFilter::apply(&page, "");
        for (int row = 0; row < table->rowCount(); ++row)
            QVERIFY(table->isRowHidden(row));

        ConsoleFilter::apply(nullptr, "x"); // no page: nothing to do
        QWidget empty;
        // A page holding neither a table nor a text pane is accepted too; returning normally is
        // the whole check.
        ConsoleFilter::apply(&empty, "x");
    }

    void badges()
    {
        QTabWidget tabs;
        for (const char *name : {"Système", "Application", "Output", "Compilation", "General"})
            tabs.addTab(new QWidget, name);
        ConsoleBadge::set(&tabs, 3, 5);
        QCOMPARE(tabs.tabText(3), QString("Compilation [5]"));
        // The new count replaces the old one. Appending to the current title would give
        // "Compilation [5] [2]".
        ConsoleBadge::set(&tabs, 3, 2);
        QCOMPARE(tabs.tabText(3), QString("Compilation [2]"));
        ConsoleBadge::set(&tabs, 3, 0);
        QCOMPARE(tabs.tabText(3), QString("Compilation"));
        // A negative count is treated as zero: no badge.
        ConsoleBadge::set(&tabs, 3, -4);
        QCOMPARE(tabs.tabText(3), QString("Compilation"));
        // Five tabs make 0 to 4 the valid indexes, so 5 and -1 fall just outside on either side.
        // These calls and the null one must leave every title without a bracket.
        ConsoleBadge::set(&tabs, 5, 1);
        ConsoleBadge::set(&tabs, -1, 1);
        ConsoleBadge::set(nullptr, 0, 1);
        for (int i = 0; i < tabs.count(); ++i)
            QVERIFY(!tabs.tabText(i).contains('['));
        QCOMPARE(ConsoleBadge::baseText("Output [12]"), QString("Output"));
        // The space before the bracket is part of the badge. Without it the bracket belongs to the
        // name and is kept.
        QCOMPARE(ConsoleBadge::baseText("Output[12]"), QString("Output[12]"));
    }

    void failedBuildCount_data()
    {
        QTest::addColumn<QString>("console");
        QTest::addColumn<int>("count");
        // The count never falls below one: neither tag here is a warning or an error, so 0 becomes
        // 1.
        QTest::newRow("nothing counts as one") << "[INF] as main.s\n[RUN] ld" << 1;
        QTest::newRow("empty console") << "" << 1;
        // Warnings and errors are added together: 2 + 3 = 5.
        QTest::newRow("two warnings, three errors") << "[WRN] a\n[ERR] b\n[WRN] c\n[ERR] d\n[ERR] e" << 5;
        QTest::newRow("lower case counts") << "[wrn] a\n[Err] b" << 2;
        // Tags are counted, not lines, so this single line gives 2.
        QTest::newRow("two on one line") << "[ERR] x [ERR] y" << 2;
        QTest::newRow("not a tag") << "ERR WRN [ER R]" << 1;
    }
    void failedBuildCount()
    {
        QFETCH(QString, console);
        QFETCH(int, count);
        QCOMPARE(ConsoleBadge::failedBuildCount(console), count);
    }

    // Qt Test runs this once before any test, wherever it stands in the class.
    void initTestCase()
    {
        // The single-instance key file lives in the temporary folder.
        const QString tmp = testenv::root() + "/tmp";
        QDir().mkpath(tmp);
        // On Unix Qt takes its temporary path from this variable, so it is set before openWindow
        // creates a folder there, and the directory has to exist by then.
        qputenv("TMPDIR", tmp.toLocal8Bit());
    }

    void cleanup()
    {
        // Runs after every test and every data row, even a failed one. The window goes before the
        // host it points to.
        window.reset();
        host.reset();
    }

    void searchResults()
    {
        openWindow();
        const ProjectNode *first = addFile("a.s");
        const ProjectNode *second = addFile("b.s");
        auto *tree = window->findChild<QTreeWidget *>("analysTabSearch");
        auto *label = window->findChild<QLabel *>("lblSymbolsSearch");
        auto *dock = window->findChild<QTabWidget *>("consoleAnalysSymbols");
        const int searchTab = dock->indexOf(window->findChild<QWidget *>("tabSearchSymbols"));
        QVERIFY(!dock->isTabVisible(searchTab));

        // An empty result leaves the tab hidden.
        window->displaySearchResults("loop", {});
        QCOMPARE(label->text(), QString("loop : Aucun résultat trouvé"));
        QCOMPARE(tree->topLevelItemCount(), 0);
        QVERIFY(!dock->isTabVisible(searchTab));

        QMap<QString, QList<int>> results;
        // Zero-based lines again: 0 and 4 appear as 1 and 5, and the 9 of the other file as 10.
        results[first->storeId] = {0, 4};
        results[second->storeId] = {9};
        window->displaySearchResults("loop", results);
        QCOMPARE(label->text(), QString("loop : 3 occurrence(s) trouvée(s) dans 2 fichier(s)"));
        QVERIFY(dock->isTabVisible(searchTab));
        QCOMPARE(dock->currentIndex(), searchTab);
        QCOMPARE(tree->topLevelItemCount(), 2);
        // The map's order is its keys' order.
        const bool firstFirst = first->storeId < second->storeId;
        // The store identifiers are not known in advance, so the rows are picked by comparing
        // them. If the first file's identifier sorts after the second's, "a.s" is at row 1.
        QTreeWidgetItem *a = tree->topLevelItem(firstFirst ? 0 : 1);
        QTreeWidgetItem *b = tree->topLevelItem(firstFirst ? 1 : 0);
        QCOMPARE(a->text(0), QString("a.s"));
        QCOMPARE(a->data(0, Qt::UserRole).toString(), QString("FILE"));
        QVERIFY(!a->isExpanded() && !b->isExpanded());
        QCOMPARE(a->childCount(), 2);
        QCOMPARE(a->child(0)->text(0), QString("  Ligne 1"));
        QCOMPARE(a->child(1)->text(0), QString("  Ligne 5"));
        QCOMPARE(b->child(0)->text(0), QString("  Ligne 10"));
        QCOMPARE(a->child(1)->data(0, Qt::UserRole).toString(), QString("LINE"));
        QCOMPARE(a->child(1)->data(0, Qt::UserRole + 1).toString(), first->storeId);
        QCOMPARE(a->child(1)->data(0, Qt::UserRole + 2).toInt(), 4);

        // A double click on a line opens its file there.
        emit tree->itemDoubleClicked(b->child(0), 0);
        // The tab is recognised by its store identifier and not by its title. A plain compare is
        // enough because a directly emitted signal runs its slots before returning.
        QCOMPARE(tabs->widget(tabs->currentIndex())->property("storeId").toString(), second->storeId);

        // A key that names no node shows itself.
        window->displaySearchResults("x", {{"no-such-id", {2}}});
        // One row, not three: each display replaces the previous results.
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("no-such-id"));

        // No name: cleared, and the tab stays as it was.
        dock->setCurrentIndex(0);
        // The results passed are not empty, so it is the missing name alone that clears the list.
        // Tab 0 was brought to the front first, so that raising the search tab would be noticed.
        window->displaySearchResults("", results);
        QCOMPARE(tree->topLevelItemCount(), 0);
        QCOMPARE(label->text(), QString());
        QVERIFY(dock->isTabVisible(searchTab));
        QCOMPARE(dock->currentIndex(), 0);
    }

    void memoMenu()
    {
        openWindow();
        // The placeholder is added from the event loop, hence the wait instead of an immediate
        // compare.
        QTRY_COMPARE(tabs->count(), 1);
        QVERIFY(isPlaceholder(0));
        // The placeholder has no memo: no menu.
        {
            // If a menu did open, this would note its entries and close it, so the test would fail
            // instead of hanging.
            MenuAnswer none(-1);
            window->onTabContextMenu(QPoint(5, 5));
            // Gives the 5 ms timer several turns to notice a menu that opened without blocking.
            QTest::qWait(30);
            QVERIFY(none.texts.isEmpty());
        }

        open(addFile("memo.s"));
        auto *splitter = qobject_cast<QSplitter *>(tabs->currentWidget());
        QVERIFY(splitter && splitter->count() == 2);
        QWidget *memo = splitter->widget(1);
        // Read and not assumed, because both the entry's wording and the expected result depend on
        // the starting state.
        const bool visible = memo->isVisible();
        {
            MenuAnswer toggle(0);
            window->onTabContextMenu(QPoint(5, 5));
            // The entries are noted before the choice takes effect, so the first one still
            // describes the old state.
            QCOMPARE(toggle.texts, QStringList({visible ? "Cacher le mémo" : "Afficher le mémo", "Effacer le mémo"}));
            QCOMPARE(memo->isVisible(), !visible);
        }

        // Erasing asks first; a No keeps the memo.
        auto *memoText = memo->findChild<QPlainTextEdit *>();
        // Gives the memo some text to lose; an empty one could not show whether No was respected.
        memoText->setPlainText("note");
        bool asked = false;
        // Registered before the menu opens, since the question appears while the menu call is
        // still running.
        testenv::onNextDialog([&](QDialog *d) {
            asked = true;
            for (QAbstractButton *button : d->findChildren<QAbstractButton *>())
                if (button->text().remove('&') == "No")
                    button->click();
        });
        MenuAnswer erase(1);
        window->onTabContextMenu(QPoint(5, 5));
        // The toggle above has reversed the memo, so the wording is now the opposite of the first
        // menu's.
        QCOMPARE(erase.texts.value(0), QString(visible ? "Afficher le mémo" : "Cacher le mémo"));
        QVERIFY(asked);
        QCOMPARE(memoText->toPlainText(), QString("note"));
    }

    // The tabs change after the paint that finds a change due, never inside it.
    void placeholderOutsidePaint()
    {
        openWindow();
        PaintCounter counter;
        tabs->installEventFilter(&counter);
        QTRY_COMPARE(tabs->count(), 1);
        QVERIFY(isPlaceholder(0));
        QCOMPARE(tabs->tabText(0), QString("Bienvenue"));
        QVERIFY(!tabs->tabBar()->tabButton(0, QTabBar::RightSide));

        open(addFile("one.s"));
        // Right after opening, the file and the placeholder are both there; the placeholder leaves
        // later, from the event loop.
        QCOMPARE(tabs->count(), 2);
        const int paints = counter.paints;
        // repaint paints before it returns. The higher count proves that a paint took place, and
        // the two remaining tabs prove that nothing was removed during it.
        tabs->repaint();
        QVERIFY(counter.paints > paints);
        QCOMPARE(tabs->count(), 2);
        QTRY_COMPARE(tabs->count(), 1);
        QVERIFY(!isPlaceholder(0));

        QWidget *page = tabs->widget(0);
        tabs->removeTab(0);
        // removeTab only detaches the page, so it has to be deleted separately.
        delete page;
        tabs->repaint();
        // The same order the other way round: still no tab just after the paint, and the
        // placeholder only once events run.
        QCOMPARE(tabs->count(), 0);
        QTRY_COMPARE(tabs->count(), 1);
        QVERIFY(isPlaceholder(0));
    }

    // A file may be called as the placeholder reads.
    void fileNamedLikePlaceholder()
    {
        openWindow();
        QTRY_COMPARE(tabs->count(), 1);
        const ProjectNode *welcome = addFile("Bienvenue");
        open(welcome);
        // The file's title equals the placeholder's, so only the page's property can tell which of
        // the two must go.
        QTRY_COMPARE(tabs->count(), 1);
        QCOMPARE(tabs->widget(0)->property("storeId").toString(), welcome->storeId);
        open(addFile("second.s"));
        // The waits on both sides of the repaint let a deferred change run. Comparing at once
        // would pass even if the file were about to be removed.
        QTest::qWait(50);
        tabs->repaint();
        QTest::qWait(50);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->widget(0)->property("storeId").toString(), welcome->storeId);

        tabs->setCurrentIndex(0);
        auto *editor = tabs->widget(0)->findChild<QPlainTextEdit *>("asmEditor");
        // Typing through the editor marks the document as modified, and that is what makes closing
        // the window ask.
        editor->insertPlainText("nop\n");
        QStringList asked;
        testenv::onNextDialog([&](QDialog *d) {
            asked << d->windowTitle();
            for (QAbstractButton *button : d->findChildren<QAbstractButton *>())
                if (button->text() == "Annuler")
                    button->click();
        });
        // close returns false when the window refuses to close. After the cancel, both tabs and
        // the unsaved change must still be there.
        QVERIFY(!window->close());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(tabs->count(), 2);
        QVERIFY(editor->document()->isModified());
    }
};

QUORLIX_TEST_MAIN(TestConsoles)
#include "tst_consoles.moc"
