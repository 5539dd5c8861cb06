// The main window's form on its own: what its parts build before the window
// adds its tool bars, controllers and chrome.
#include "applicationstartup.h"
#include "documentationwidget.h"
#include "mainwindowform.h"
#include "testenv.h"
#include "welcomewidget.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTranslator>
#include <QTreeWidget>

// Builds a bare QMainWindow with its generated-style form in each test and checks the resulting
// widget tree through the form's pointers, object names and Qt's own queries. Most tests go
// through setupForm, which runs the three setup steps in order; one stops after the shell to look
// at the containers before they are filled. Qt Test runs the private slots, and a slot whose name
// ends in _data supplies the rows for the slot of the same name. No window or form is shared
// between tests, but an installed translator is application-wide, so the test that needs one also
// takes it out.
class TestMainWindowForm : public QObject
{
    Q_OBJECT

    static QStringList menuItems(QMenu *menu)
    {
        // Flattens a menu into comparable names, in menu order: a separator becomes "-", a submenu
        // gives the menu's own object name, and a plain action gives the action's. The separator
        // test comes first, so separators need no names.
        QStringList items;
        for (QAction *action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-")
                      : action->menu()      ? action->menu()->objectName()
                                            : action->objectName());
        return items;
    }

    // The whole form, as the window has it once assembled.
    static void setupForm(Ui::MainWindow &ui, QMainWindow &window)
    {
        // The shell creates the pages and dock containers that the other two steps fill, so it has
        // to run first.
        ui.setupShell(&window);
        ui.setupHiddenPages();
        ui.setupDockContents();
    }

private slots:
    void startsOnProjectPageWithFirstTabs()
    {
        QMainWindow window;
        Ui::MainWindow ui;
        setupForm(ui, window);
        QCOMPARE(window.objectName(), QString("MainWindow"));
        QCOMPARE(window.size(), QSize(973, 706));
        QCOMPARE(window.windowTitle(), QString("QUORLIX"));
        QCOMPARE(ui.stackedWidget->count(), 3);
        QCOMPARE(ui.stackedWidget->currentWidget(), ui.page1);
        QCOMPARE(ui.editorTabs->count(), 0);
        // These are the untranslated source texts, a mix of French and English, so this test
        // relies on no translator being installed.
        QCOMPARE(ui.consoleTab->tabText(ui.consoleTab->currentIndex()), QString("Système"));
        QCOMPARE(ui.consoleAnalysSymbols->tabText(ui.consoleAnalysSymbols->currentIndex()), QString("Symbols"));

        QStringList tabs;
        for (int i = 0; i < ui.consoleTab->count(); ++i)
            tabs << ui.consoleTab->tabText(i);
        QCOMPARE(tabs, QStringList({"Système", "Application", "Output", "Compilation", "General"}));
        // Listed in tab order, so index i pairs each pane with the title checked above: appOutput
        // at 1 belongs under "Application", compileOutput at 3 under "Compilation".
        const QList<QPlainTextEdit *> panes = {ui.issuesOutput, ui.appOutput, ui.terminalOutput, ui.compileOutput,
                                               ui.generalOutput};
        for (int i = 0; i < panes.size(); ++i)
            QVERIFY(ui.consoleTab->widget(i)->isAncestorOf(panes[i]));
        // The application pane must accept typing, unlike the two checked next.
        QVERIFY(!ui.appOutput->isReadOnly());
        QVERIFY(ui.issuesOutput->isReadOnly() && ui.compileOutput->isReadOnly());
    }

    void pagesHoldTheirWidgets()
    {
        QMainWindow window;
        Ui::MainWindow ui;
        setupForm(ui, window);
        QVERIFY(qobject_cast<WelcomeWidget *>(ui.mainWelcome));
        QVERIFY(qobject_cast<DocumentationWidget *>(ui.mainHelp));
        // The page names do not follow their positions: page0 is at 0, page1 at 1 and page at 2.
        QCOMPARE(ui.stackedWidget->indexOf(ui.page0), 0);
        QCOMPARE(ui.stackedWidget->indexOf(ui.page), 2);
        QVERIFY(ui.page0->isAncestorOf(ui.mainWelcome));
        QVERIFY(ui.page->isAncestorOf(ui.mainHelp));
        QCOMPARE(ui.workspaceSplitter->orientation(), Qt::Vertical);
        QCOMPARE(ui.workspaceSplitter->count(), 2);
        QCOMPARE(ui.workspaceSplitter->widget(0), ui.editorTabs);
        QCOMPARE(ui.workspaceSplitter->widget(1), ui.consoleTab);
        // The welcome page's list survives a project close.
        auto *recent = ui.mainWelcome->findChild<QTreeWidget *>("treeRecentProjects");
        // QVERIFY leaves the test on failure, so the property is never read through a null
        // pointer.
        QVERIFY(recent);
        QVERIFY(recent->property("isPersistent").toBool());
    }

    void menusAndShortcuts()
    {
        QMainWindow window;
        Ui::MainWindow ui;
        setupForm(ui, window);
        // The form alone has three separators in a row before the quit action. The comparison is
        // exact, so adding, removing or moving an entry in the form means updating this list.
        QCOMPARE(menuItems(ui.menuFichier),
                 QStringList({"actionFileNewProject", "actionFileOpenProject", "actionFileCloseProject", "-",
                              "actionFileSave", "actionFileSaveAll", "-", "-", "-", "actionFileQuit"}));
        QCOMPARE(menuItems(ui.menuBuild), QStringList({"actionBuildAssembleProject", "actionBuildClean", "-"}));
        QCOMPARE(menuItems(ui.menuAide), QStringList({"actionHelp", "actionHelpAbout", "menuLangue"}));
        QCOMPARE(menuItems(ui.menuLangue),
                 QStringList({"actionFrancais", "actionAnglais", "actionEspagnol", "actionAllemand"}));
        // The language menu sits inside menuAide, so it does not count among the three top-level
        // menus.
        QList<QAction *> menus = ui.menubar->actions();
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[0]->menu(), ui.menuFichier);
        QCOMPARE(menus[2]->menu(), ui.menuAide);

        // One action per key: a key on two actions fires neither.
        QMap<QString, QStringList> byKey;
        // The search covers all the window's descendants, not just the menus, and groups object
        // names by primary shortcut. Two actions on Ctrl+B would give that key a list of size 2,
        // and the failure message would name both.
        for (QAction *action : window.findChildren<QAction *>())
            if (!action->shortcut().isEmpty())
                byKey[action->shortcut().toString()] << action->objectName();
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.key() + ": " + it.value().join(", ")));
        QCOMPARE(byKey.value("Ctrl+B"), QStringList({"actionBuildAssembleProject"}));
        // actionRun appears in none of the menus listed above; it is found only because it is a
        // descendant of the window.
        QCOMPARE(byKey.value("Ctrl+R"), QStringList({"actionRun"}));
        QVERIFY(ui.actionFileQuit->isShortcutVisibleInContextMenu());
        for (QAction *language : {ui.actionFrancais, ui.actionAnglais, ui.actionEspagnol, ui.actionAllemand})
            QVERIFY(language->isCheckable() && !language->isChecked());
    }

    void docksInTheirAreas_data()
    {
        // Column names and types must match the QFETCH calls in the test. The area is stored as a
        // plain int, hence the casts here and in the comparison.
        QTest::addColumn<QString>("dock");
        QTest::addColumn<int>("area");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("store") << "dockStore" << int(Qt::LeftDockWidgetArea) << QSize(78, 110);
        QTest::newRow("regs") << "dockRegs" << int(Qt::LeftDockWidgetArea) << QSize(144, 122);
        QTest::newRow("memory") << "dockMemory" << int(Qt::RightDockWidgetArea) << QSize(78, 94);
        QTest::newRow("inspection") << "dockInspection" << int(Qt::RightDockWidgetArea) << QSize(301, 128);
        QTest::newRow("symbols") << "dockSymbole" << int(Qt::RightDockWidgetArea) << QSize(183, 143);
        QTest::newRow("status") << "dockStatusBar" << int(Qt::BottomDockWidgetArea) << QSize(202, 40);
    }
    void docksInTheirAreas()
    {
        QFETCH(QString, dock);
        QFETCH(int, area);
        QFETCH(QSize, minimum);
        QMainWindow window;
        Ui::MainWindow ui;
        setupForm(ui, window);
        // The row carries an object name rather than a pointer, so renaming a dock object in the
        // form breaks its row here.
        auto *widget = window.findChild<QDockWidget *>(dock);
        QVERIFY(widget);
        QCOMPARE(int(window.dockWidgetArea(widget)), area);
        QCOMPARE(widget->minimumSize(), minimum);
        QVERIFY(!widget->isFloating());
        // Only the status dock starts disabled: for "dockStore" the right side is true, for
        // "dockStatusBar" it is false.
        QCOMPARE(widget->isEnabled(), dock != "dockStatusBar");
        if (dock == "dockStatusBar")
            QCOMPARE(widget->features(), QDockWidget::NoDockWidgetFeatures);
        // With its minimum height of 143, this dock can be sized only between 143 and 264 pixels
        // high.
        if (dock == "dockSymbole")
            QCOMPARE(widget->maximumHeight(), 264);
    }

    // The first paint needs only the shell: the pages and the docks' contents
    // wait, empty, in their places.
    void shellHoldsEmptyPages()
    {
        // Calls the setup steps one by one instead of using setupForm, because the state between
        // them is what matters here.
        QMainWindow window;
        Ui::MainWindow ui;
        ui.setupShell(&window);
        QCOMPARE(ui.stackedWidget->count(), 3);
        QCOMPARE(ui.stackedWidget->widget(1), ui.page1);
        QCOMPARE(ui.stackedWidget->widget(2), ui.page);
        QVERIFY(ui.page0->isAncestorOf(ui.mainWelcome));
        // Copies the container pointers while only the shell exists, so the last loop can tell
        // whether a later step replaced one.
        const QList<QPair<QDockWidget *, QWidget *>> docks = {{ui.dockStore, ui.dockWdtStore},
                                                              {ui.dockRegs, ui.dockWdtRegs},
                                                              {ui.dockMemory, ui.dockWdtMemory},
                                                              {ui.dockInspection, ui.dockWdtInspection},
                                                              {ui.dockSymbole, ui.dockWdtSymbole}};
        // page0 is left out because the shell already gives it the welcome widget.
        QList<QWidget *> empty = {ui.page1, ui.page};
        for (const auto &[dock, contents] : docks) {
            QCOMPARE(dock->widget(), contents);
            empty << contents;
        }
        for (QWidget *widget : std::as_const(empty)) {
            // A container must have neither a layout nor any child widget at this stage, so the
            // later steps start from a blank one.
            QVERIFY2(!widget->layout(), qPrintable(widget->objectName()));
            QVERIFY2(widget->findChildren<QWidget *>().isEmpty(), qPrintable(widget->objectName()));
        }
        QVERIFY(!window.findChild<DocumentationWidget *>());
        ui.setupHiddenPages();
        QVERIFY(ui.page1->isAncestorOf(ui.consoleTab));
        QVERIFY(ui.page->isAncestorOf(ui.mainHelp));
        ui.setupDockContents();
        QVERIFY(ui.dockWdtStore->isAncestorOf(ui.projectTreeView));
        QVERIFY(ui.dockWdtRegs->isAncestorOf(ui.treeWidget));
        QVERIFY(ui.dockWdtMemory->isAncestorOf(ui.tableMemory));
        QVERIFY(ui.dockWdtInspection->isAncestorOf(ui.tabAsm));
        QVERIFY(ui.dockWdtSymbole->isAncestorOf(ui.analysTabSymbols));
        // Filling must happen inside the existing containers: a dock given a new widget would fail
        // this pointer comparison.
        for (const auto &[dock, contents] : docks)
            QCOMPARE(dock->widget(), contents);
    }

    // Every part reads its texts where the catalogues keep the window's.
    void partsTranslateInTheWindowContext_data()
    {
        // The expected texts cover a menu action, two console tabs and a label, so a translation
        // lost in one part of the form shows up separately.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("quit");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("segments");
        QTest::newRow("fr") << "fr"
                            << "Quitter"
                            << "Sortie"
                            << "Général"
                            << "Segments";
        QTest::newRow("de") << "de"
                            << "Beenden"
                            << "Ausgabe"
                            << "Allgemein"
                            << "Segmente";
    }
    void partsTranslateInTheWindowContext()
    {
        QFETCH(QString, language);
        QFETCH(QString, quit);
        QFETCH(QString, output);
        QFETCH(QString, general);
        QFETCH(QString, segments);
        QTranslator catalogue;
        // An empty result counts as a failed load, which stops the test before the catalogue is
        // installed.
        QVERIFY(!ApplicationStartup::loadApplicationCatalogue(catalogue, language).isEmpty());
        // Must come before setupForm, since the texts are looked up while the widgets are built.
        QCoreApplication::installTranslator(&catalogue);
        QMainWindow window;
        Ui::MainWindow ui;
        setupForm(ui, window);
        // The widgets keep the texts they were given, so the catalogue can go before the checks. A
        // failing QCOMPARE returns at once and would skip a removal placed after it.
        QCoreApplication::removeTranslator(&catalogue);
        QCOMPARE(ui.actionFileQuit->text(), quit);
        // Finds the tab by its page, not by position. If the page were missing, indexOf would give
        // -1 and tabText an empty string, so the comparison would fail.
        QCOMPARE(ui.consoleTab->tabText(ui.consoleTab->indexOf(ui.tabTerminal)), output);
        QCOMPARE(ui.consoleTab->tabText(ui.consoleTab->indexOf(ui.tabGeneral)), general);
        QCOMPARE(ui.lblSegment->text(), segments);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file,
// not a header.
QUORLIX_TEST_MAIN(TestMainWindowForm)
#include "tst_mainwindowform.moc"
