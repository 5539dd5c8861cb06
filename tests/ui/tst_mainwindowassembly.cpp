// The assembled main window: its state right after construction, its
// shortcuts and its reactions, with the real controllers and plug-ins.
#include "editorcontroller.h"
#include "mainwindow.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "projectstore.h"
#include "runactions.h"
#include "testenv.h"
#include "windowhost.h"
#include "zuhost.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// The architecture's colour while the assembler is the custom one.
const QColor customOrange("#ed6c02");

QStringList ambiguousMessages;
QtMessageHandler previousHandler = nullptr;

// Collects Qt's warnings about a key that fits more than one action, and passes each message on to
// the handler that was installed before, so that the test log stays complete. It is installed once
// for the whole class; shortcuts() empties the list just before its key press.
void catchAmbiguous(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains("Ambiguous shortcut"))
        ambiguousMessages << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// The window connects functors and member pointers only, while Qt's own
// widgets (menus, tool buttons) connect by slot name: the functor receivers
// of a signal, as Qt's object dump lists them, are the window's.
QStringList dumpLines;

// Takes the place of the normal handler during one dump. Splitting at line breaks gives the same
// list whether Qt sends the dump as one message or line by line.
void collectDump(QtMsgType, const QMessageLogContext &, const QString &message)
{
    dumpLines << message.split('\n');
}

// Counts the functor receivers of one signal by reading the text of dumpObjectInfo(). For
// "triggered", the line "signal: triggered(bool)" sets count to 0 and opens the section, and each
// functor line after it adds one; the next signal line or "SIGNALS IN" ends it. The result is -1
// when the dump does not list the signal, and 0 when it lists receivers connected by slot name
// alone. It relies on the exact wording of Qt's dump.
int functorReceivers(QObject *sender, const QByteArray &signal)
{
    dumpLines.clear();
    const QtMessageHandler before = qInstallMessageHandler(collectDump);
    sender->dumpObjectInfo();
    qInstallMessageHandler(before);
    int count = -1;
    bool inSignal = false;
    for (const QString &line : std::as_const(dumpLines)) {
        const QString text = line.trimmed();
        if (text.startsWith("signal: ")) {
            // The prefix "signal: " is 8 characters long. The added bracket makes the whole name
            // match, so that "triggered" would not fit a longer name that begins the same way.
            inSignal = text.mid(8).startsWith(QString::fromLatin1(signal + '('));
            // A second overload of the same name keeps the count reached so far, so overloads add
            // up.
            if (inSignal && count < 0)
                count = 0;
        } else if (text == "SIGNALS IN") {
            inSignal = false;
        } else if (inSignal && text == "<functor or function pointer>") {
            ++count;
        }
    }
    return count;
}

// The open state of every folder arrow a view paints, by the top of its row.
class BranchRecorder : public QProxyStyle
{
public:
    // Keyed by the row's top in viewport coordinates, the same value that visualRect() gives the
    // test for an index. It is mutable because drawPrimitive() is const.
    mutable QHash<int, bool> openAt;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // Rows without children and the lines of outer levels are drawn through this element too,
        // but without State_Children; recording them would overwrite or add entries that stand for
        // no arrow.
        if (element == PE_IndicatorBranch && option->state.testFlag(State_Children))
            openAt.insert(option->rect.top(), option->state.testFlag(State_Open));
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

enum class TreeGesture
{
    ExpandAll,
    ExpandBranch,
    ClickArrow,
    ClickToCollapse,
    EditorToggle,
    ReopenProject
};

} // namespace

// Lets the test table carry the enum in a column. It has to stand at global scope, after the
// unnamed namespace is closed, and before the type is first used in a column.
Q_DECLARE_METATYPE(TreeGesture)

class TestMainWindowAssembly : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Members are destroyed in reverse order: the window goes first, while the host it points
        // to and the project folder still exist. Keep the window last.
        QTemporaryDir dir;
        zuhost host;
        std::unique_ptr<MainWindow> window;
        // Builds a complete window that is not yet shown. The host gets its plug-ins before the
        // window gets the host. A test that needs painting, an active window or shortcuts calls
        // show() itself.
        Fixture()
        {
            deployBundlePlugins(host);
            window = std::make_unique<MainWindow>(nullptr, &host);
            QVERIFY(waitUntilAssembled(*window));
            // The folder chooser is cancelled.
            MainWindow::FileDialogs dialogs;
            dialogs.existingDirectory = [](QWidget *, const QString &, const QString &) { return QString(); };
            window->setFileDialogs(dialogs);
        }
        ~Fixture()
        {
            // Closing first sends the window through its close handling while the host and the
            // project folder are still there; destroying a window by itself sends no close event.
            if (window)
                window->close();
        }
        ProjectController *project() const { return window->findChild<ProjectController *>(); }
        template <typename T> T *named(const char *name) const { return window->findChild<T *>(name); }
        QAction *action(const char *name) const { return named<QAction>(name); }
        QList<QAction *> navActions() const { return named<QToolBar>("mainToolBar")->actions(); }
        // Finds a side bar action by its visible text. The callers use the result without a check,
        // so the text must match letter for letter; nullptr means there is no such action.
        QAction *nav(const QString &text) const
        {
            for (QAction *a : navActions())
                if (a->text() == text)
                    return a;
            return nullptr;
        }
        QLineEdit *snapshotField() const { return named<QLineEdit>("snapshotEdit"); }
        QString general() const { return named<QPlainTextEdit>("generalOutput")->toPlainText(); }
        // Makes the project's folder, creates the project in it and waits until the page has
        // changed. Of the pages in stackedWidget, 0 is the welcome page, 1 the project page and 2
        // the help page.
        void openProject()
        {
            ProjectConfig config;
            config.name = "demo";
            config.path = dir.path() + "/demo";
            QDir().mkpath(config.path);
            QVERIFY(project()->createProject(config));
            QTRY_COMPARE(named<QStackedWidget>("stackedWidget")->currentIndex(), 1);
        }
    };

    // Kept from row to row of connections(). cleanupTestCase() releases it, because widgets must
    // go while the application object still exists.
    std::unique_ptr<Fixture> connectionsWindow;

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(catchAmbiguous); }
    void cleanupTestCase() { connectionsWindow.reset(); }

    // The first paint shows the welcome page before the controllers exist;
    // the window is complete right after it, before the test looks again.
    void completesAfterFirstPaint()
    {
        zuhost host;
        deployBundlePlugins(host);
        MainWindow window(nullptr, &host);
        QVERIFY(!window.isAssembled());
        // The hidden pages are not built yet: the help page has read nothing.
        QVERIFY(!window.findChild<QComboBox *>("comboSections"));
        QVERIFY(!window.findChild<QPlainTextEdit *>("generalOutput"));
        bool paintedIncomplete = false;
        bool painted = false;
        struct PaintWatch : QObject
        {
            MainWindow *window;
            bool *painted, *incomplete;
            bool eventFilter(QObject *, QEvent *event) override
            {
                // Records the first paint alone: a later one happens in the complete window and
                // would overwrite the result with false.
                if (event->type() == QEvent::Paint && !*painted) {
                    *painted = true;
                    *incomplete = !window->isAssembled() && !window->findChild<ProjectController *>();
                }
                return false;
            }
        } paintWatch;
        paintWatch.window = &window;
        paintWatch.painted = &painted;
        paintWatch.incomplete = &paintedIncomplete;
        window.installEventFilter(&paintWatch);
        window.show();
        QVERIFY(waitUntilAssembled(window));
        QVERIFY(painted);
        QVERIFY(paintedIncomplete);
        QVERIFY(window.findChild<ProjectController *>());
        QVERIFY(window.findChild<QLineEdit *>("filterEdit"));
        auto *documents = window.findChild<QComboBox *>("comboSections");
        auto *contents = window.findChild<QTreeWidget *>("helpTocView");
        QVERIFY(documents && contents);
        QCOMPARE(documents->count(), 3);
        QVERIFY(contents->topLevelItemCount() > 0);
        window.removeEventFilter(&paintWatch);
    }

    // Input that arrives before that point finds the window complete.
    void earlyInputWaitsForCompletion_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("key") << int(QEvent::KeyPress);
        QTest::newRow("click") << int(QEvent::MouseButtonPress);
        QTest::newRow("close") << int(QEvent::Close);
    }
    // Sends the event straight to the widget, without showing the window or running the event
    // loop, so the event itself has to bring about the completion. The filter on the target notes
    // whether that had happened on arrival. Qt calls the filter installed last first, so the
    // completion must come ahead of the target's other filters.
    void earlyInputWaitsForCompletion()
    {
        QFETCH(int, type);
        zuhost host;
        deployBundlePlugins(host);
        MainWindow window(nullptr, &host);
        QVERIFY(!window.isAssembled());
        bool completeOnArrival = false;
        struct Arrival : QObject
        {
            MainWindow *window;
            bool *complete;
            int type;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == type)
                    *complete = window->isAssembled() && window->findChild<ProjectController *>();
                return false;
            }
        } arrival;
        arrival.window = &window;
        arrival.complete = &completeOnArrival;
        arrival.type = type;
        // A close event is for the top-level window, while keys and clicks arrive at a child of
        // it, here the welcome page.
        QWidget *target =
            type == QEvent::Close ? static_cast<QWidget *>(&window) : window.findChild<QWidget *>("mainWelcome");
        target->installEventFilter(&arrival);
        if (type == QEvent::KeyPress) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QCoreApplication::sendEvent(target, &key);
        } else if (type == QEvent::MouseButtonPress) {
            QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(target, &click);
        } else {
            QCloseEvent close;
            QCoreApplication::sendEvent(target, &close);
        }
        QVERIFY(completeOnArrival);
        target->removeEventFilter(&arrival);
    }

    // Tab goes through the widgets in the order of the form, the pages and
    // dock contents built after the first paint included.
    void focusChainFollowsTheForm()
    {
        Fixture f;
        QStringList chain;
        // The focus chain is a ring, so the walk ends when it is back at the window. Widgets that
        // take no focus are in it too, and are left out like those without a name.
        for (QWidget *w = f.window->nextInFocusChain(); w != f.window.get(); w = w->nextInFocusChain())
            if (w->focusPolicy() != Qt::NoFocus && !w->objectName().isEmpty())
                chain << w->objectName();
        const QStringList order = {"treeRecentProjects", "editorTabs",      "consoleTab",    "issuesOutput",
                                   "appOutput",          "terminalOutput",  "compileOutput", "generalOutput",
                                   "comboSections",      "helpTocView",     "helpDocView",   "projectTreeView",
                                   "tableMemory",        "cmbSegments",     "cmbSyntax",     "tabAsm",
                                   "analysTabSymbols",   "analysTabSearch", "filterEdit",    "snapshotEdit"};
        QStringList found;
        // Keeps the order of the chain, and the first place of a name that occurs twice. Comparing
        // the lists therefore fails both on a wrong order and on a missing widget; named widgets
        // outside the list are ignored.
        for (const QString &name : chain)
            if (order.contains(name) && !found.contains(name))
                found << name;
        QCOMPARE(found, order);
        // The welcome page's widgets lead straight into the project page's.
        QCOMPARE(chain.at(chain.indexOf("treeRecentProjects") + 1), QString("editorTabs"));
    }

    void stateAfterConstruction()
    {
        Fixture f;
        QCOMPARE(f.named<QStackedWidget>("stackedWidget")->currentIndex(), 0);
        QVERIFY(f.nav("Home")->isChecked());
        QVERIFY(f.nav("Home")->isEnabled());
        QVERIFY(f.nav("Help")->isEnabled());
        QVERIFY(f.nav("Settings")->isEnabled());
        QVERIFY(!f.nav("Project")->isEnabled());
        QVERIFY(!f.action("actionStop")->isEnabled());
        for (const char *dock : {"dockStore", "dockRegs", "dockSymbole", "dockMemory", "dockInspection"})
            QVERIFY2(f.named<QDockWidget>(dock)->isHidden(), dock);
        QVERIFY(!f.named<QDockWidget>("dockStatusBar")->isHidden());

        auto *filter = f.named<QLineEdit>("filterEdit");
        QVERIFY(!filter->isClearButtonEnabled());
        // The last action is the close action, which connections() reaches in the same way. It is
        // hidden while the field is empty and visible once the "x" below is typed; Qt's own clear
        // button stays off in this field.
        QCOMPARE(filter->actions().size(), 2);
        QVERIFY(!filter->actions().last()->isVisible());
        filter->setText("x");
        QVERIFY(filter->actions().last()->isVisible());
        filter->clear();
        QVERIFY(f.snapshotField()->isClearButtonEnabled());

        QSplitter *splitter = f.window->workspaceSplitter();
        QCOMPARE(splitter->count(), 3);
        QCOMPARE(splitter->widget(1)->objectName(), QString("logToolBar"));
        QCOMPARE(f.window->windowTitle(), QString("QUORLIX - AArch64 Assembly Development Environment"));
        QCOMPARE(f.named<QLabel>("lblStatusText")->text(), QString("Prêt"));
        // Close Project sits on Ctrl+W here: desktops keep Super+W.
        QCOMPARE(f.action("actionFileCloseProject")->shortcut(), QKeySequence("Ctrl+W"));
    }

    // Every connection of the window, by its sender: "Class" is the
    // window's controller of that class, "object" a child of that name (or
    // the View menu),
    // "object/text" the action of that text inside it, "object/scroll" a
    // view's vertical scroll bar, "filterEdit/close" the filter's close action.
    void connections_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<int>("atLeast");
        QTest::addColumn<bool>("exact");
        // Adds one row named after sender and signal. atLeast is a lower bound, so that a further
        // reaction may be connected without a change here; with exact it is the required number.
        const auto row = [](const char *sender, const char *signal, int atLeast = 1, bool exact = false) {
            QTest::addRow("%s %s", sender, signal) << QString(sender) << QByteArray(signal) << atLeast << exact;
        };
        for (const char *language : {"actionFrancais", "actionAnglais", "actionEspagnol", "actionAllemand"})
            row(language, "triggered");
        row("viewMenu/Réinitialiser la disposition", "triggered");
        row("updateInfo", "restartRequested");
        row("ProjectController", "vfsStatsChanged");
        row("TreeController", "requestAssembly");
        row("RegisterController", "abiStatusChanged");
        row("RegisterController", "stackStatusChanged");
        row("tabAsm/scroll", "valueChanged");
        row("tableMemory/scroll", "valueChanged");
        row("ExecutionController", "terminalOutputReady");
        row("ExecutionController", "executionStarted");
        row("ExecutionController", "executionFinished", 2); // the action states, then the register tree
        row("logToolBar/Settings", "triggered");
        // Each of the four ends with exactly one reaction.
        for (const char *action : {"actionClean", "actionBuild", "actionRun", "actionStop"})
            row(action, "triggered", 1, true);
        row("filterEdit/close", "triggered");
        row("analysTabSymbols", "itemDoubleClicked");
        row("filterEdit", "textChanged", 2); // the filter, then its close action
        row("consoleTab", "currentChanged");
        for (const char *pane : {"issuesOutput", "appOutput", "terminalOutput", "compileOutput", "generalOutput"})
            row(pane, "textChanged");
        row("EditorController", "requestShowSearchResults");
        row("editorTabs", "customContextMenuRequested");
        row("mainWelcome", "requestNewProject");
        row("mainWelcome", "requestOpenProject");
        row("mainWelcome", "requestOpenRecent");
        row("mainWelcome", "requestHistoryDeletion");
        row("ProjectController", "projectOpened");
        row("EditorController", "demandeSauvegardeSession");
        row("ProjectController", "projectClosed");
        row("projectTreeView", "doubleClicked");
        row("projectTreeView", "customContextMenuRequested");
        row("EditorController", "requestToggleFolder");
        row("projectTreeView", "expanded");
        row("projectTreeView", "collapsed");
        for (const char *action :
             {"actionFileQuit", "actionFileNewProject", "actionFileOpenProject", "actionFileCloseProject",
              "actionFileSave", "actionFileSaveAll", "actionBuildClean", "actionHelpAbout", "actionHelp"})
            row(action, "triggered");
        row("actionBuildAssembleProject", "triggered", 1, true);
        row("editorTabs", "currentChanged");
        row("editorTabs", "tabCloseRequested");
        row("ExecutionController", "symbolAnalysisFinished");
        row("ProjectController", "requestSwitchConsoleTab");
        row("analysTabSearch", "itemDoubleClicked");
        row("BuildController", "buildFinished");
        row("ExecutionController", "requestHighlightLine");
        row("ProjectController", "configChanged");
        for (const char *nav : {"mainToolBar/Home", "mainToolBar/Project", "mainToolBar/Help", "mainToolBar/Settings"})
            row(nav, "triggered");
        row("snapshotEdit", "returnPressed");
    }
    // Finds the sender from its text, then counts the window's receivers of the signal.
    // "mainToolBar/Home" splits into the object mainToolBar and the part Home, which is looked up
    // among the tool bar's actions; "updateInfo" has no part, so the object itself is the sender.
    void connections()
    {
        QFETCH(QString, sender);
        QFETCH(QByteArray, signal);
        QFETCH(int, atLeast);
        QFETCH(bool, exact);
        // Looking changes nothing: one window serves the whole table.
        if (!connectionsWindow)
            connectionsWindow = std::make_unique<Fixture>();
        Fixture &f = *connectionsWindow;
        const QString name = sender.section('/', 0, 0);
        const QString part = sender.section('/', 1);
        QObject *object = f.window->findChild<QObject *>(name);
        if (name == "viewMenu")
            for (QAction *menu : f.window->menuBar()->actions())
                if (menu->text() == "View")
                    object = menu->menu();
        // Reached when no child has that object name, which is how the controllers are found, as
        // the table names them by class. If several children share the class, the last one counts.
        if (!object)
            for (QObject *child : f.window->findChildren<QObject *>())
                if (child->metaObject()->className() == name)
                    object = child;
        QVERIFY2(object, qPrintable(name));
        if (part == "scroll") {
            object = qobject_cast<QAbstractScrollArea *>(object)->verticalScrollBar();
        } else if (part == "close") {
            object = qobject_cast<QWidget *>(object)->actions().last();
        } else if (!part.isEmpty()) {
            QObject *found = nullptr;
            for (QAction *action : qobject_cast<QWidget *>(object)->actions())
                if (action->text() == part)
                    found = action;
            QVERIFY2(found, qPrintable(sender));
            object = found;
        }
        const int count = std::max(functorReceivers(object, signal), 0);
        if (exact)
            QCOMPARE(count, atLeast);
        else
            QVERIFY2(count >= atLeast, qPrintable(QString("%1 receivers").arg(count)));
    }

    void viewMenu()
    {
        Fixture f;
        QMenuBar *bar = f.window->menuBar();
        QStringList titles;
        QMenu *view = nullptr;
        for (QAction *a : bar->actions()) {
            titles << a->text();
            if (a->text() == "View")
                view = a->menu();
        }
        // actions() lists hidden entries too, so View is among the titles although its menu stays
        // invisible until a project is open.
        QCOMPARE(titles, QStringList({"File", "Build", "View", "Help"}));
        QVERIFY(view);
        QVERIFY(!view->menuAction()->isVisible());
        QStringList items;
        for (QAction *a : view->actions())
            items << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(items, QStringList({"Explorer", "Registers", "Navigation", "Memory", "Assembly", "-",
                                     "Réinitialiser la disposition"}));
        f.openProject();
        QVERIFY(view->menuAction()->isVisible());
    }

    void stopRunsOnce()
    {
        Fixture f;
        auto *app = f.named<QPlainTextEdit>("appOutput");
        app->clear();
        // Sets the states of a running program by hand, as none is started. The two checks at the
        // end then see real changes.
        f.action("actionStop")->setEnabled(true);
        f.action("actionRun")->setEnabled(false);
        f.action("actionStop")->trigger();
        // A second connection of Stop would write the message twice; the output was emptied above
        // so that just this trigger counts.
        QCOMPARE(app->toPlainText().count("Arrêt demandé."), 1);
        QVERIFY(!f.action("actionStop")->isEnabled());
        QVERIFY(f.action("actionRun")->isEnabled());
    }

    // With no project, the Project button is still enabled once the help page has been visited. It
    // then leads from page 2 to page 0 instead of the project page 1, and the check mark moves to
    // Home with it.
    void projectPageWithoutProjectReturnsHome()
    {
        Fixture f;
        f.nav("Help")->trigger();
        QCOMPARE(f.named<QStackedWidget>("stackedWidget")->currentIndex(), 2);
        QVERIFY(f.nav("Project")->isEnabled());
        f.nav("Project")->trigger();
        QCOMPARE(f.named<QStackedWidget>("stackedWidget")->currentIndex(), 0);
        QVERIFY(f.nav("Home")->isChecked());
    }

    void projectOpenShowsWorkspace()
    {
        Fixture f;
        f.openProject();
        for (const char *dock : {"dockStore", "dockRegs", "dockSymbole", "dockMemory", "dockInspection"})
            QVERIFY2(!f.named<QDockWidget>(dock)->isHidden(), dock);
        QCOMPARE(f.window->windowTitle(), QString("QUORLIX - demo"));
        // An empty architecture shows the default one.
        QCOMPARE(f.named<QLabel>("lblStatusArch")->text(), QString("AArch64"));
        // The signals are emitted by hand from here on: the test is about what the window makes of
        // the values, and needs neither files in the project nor a saved configuration.
        emit f.project()->vfsStatsChanged(3, 2);
        QCOMPARE(f.named<QDockWidget>("dockStore")->findChild<QLabel *>("DockStatusLabel")->text(),
                 QString("3 Fichiers | 2 Dossiers"));

        ProjectConfig cfg = f.project()->getConfig();
        cfg.assembler = "Custom";
        emit f.project()->configChanged(cfg);
        auto *arch = f.named<QLabel>("lblStatusArch");
        QCOMPARE(arch->text(), QString());
        QVERIFY(!arch->toolTip().isEmpty());
        // Colours from a style sheet reach a widget's palette when it is polished. That normally
        // happens on showing, and this window is not shown.
        arch->ensurePolished();
        QCOMPARE(arch->palette().color(QPalette::WindowText), customOrange);
        cfg.assembler = "GNU AS";
        emit f.project()->configChanged(cfg);
        QVERIFY(arch->toolTip().isEmpty());
        QVERIFY(arch->palette().color(QPalette::WindowText) != customOrange);
    }

    // The custom assembler's orange holds over the status bar's white
    // labels, in whatever state the last build left the bar, and goes with
    // the custom assembler.
    void customModeArchitectureColour_data()
    {
        QTest::addColumn<QString>("assembler");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("orange");
        QTest::newRow("custom, no build yet") << "Custom"
                                              << "" << true;
        QTest::newRow("custom after a clean build") << "Custom"
                                                    << "normal" << true;
        QTest::newRow("custom after a failed build") << "Custom"
                                                     << "error" << true;
        // The comparison with "Custom" respects case: a name in small letters gets no orange.
        QTest::newRow("letter case") << "custom"
                                     << "normal" << false;
        QTest::newRow("other assembler") << "GNU AS"
                                         << "error" << false;
    }
    void customModeArchitectureColour()
    {
        QFETCH(QString, assembler);
        QFETCH(QString, status);
        QFETCH(bool, orange);
        Fixture f;
        auto *bar = f.named<QWidget>("customStatusBar");
        auto *arch = f.named<QLabel>("lblStatusArch");
        const auto colour = [arch] {
            arch->ensurePolished();
            return arch->palette().color(QPalette::WindowText);
        };
        // Plays the end of a build. A style sheet rule that depends on a property is not evaluated
        // again when the property changes, so the bar has to be repolished after the property is
        // set.
        const auto buildEnds = [bar](const QString &verdict) {
            bar->setProperty("status", verdict);
            RunActions::repolishStatusBar(bar);
        };
        buildEnds(status);
        ProjectConfig cfg;
        cfg.arch = "AArch64";
        cfg.assembler = assembler;
        emit f.project()->configChanged(cfg);
        QCOMPARE(colour() == customOrange, orange);
        QVERIFY(arch->font().bold());
        // The next build's verdict restyles the bar, not the marking.
        buildEnds(status == "error" ? "normal" : "error");
        QCOMPARE(colour() == customOrange, orange);
        cfg.assembler = "CLANG ASM";
        emit f.project()->configChanged(cfg);
        QVERIFY(colour() != customOrange);
    }

    // Labels that no rule colours keep the palette's black text.
    void textsReadOnTheDarkBackground()
    {
        Fixture f;
        for (const char *caption : {"DockStatusLabel", "DockAbiLabel", "DockStackLabel", "noRecentLabel"}) {
            auto *label = f.named<QLabel>(caption);
            QVERIFY2(label, caption);
            label->ensurePolished();
            // Lightness runs from 0 for black to 255 for white, so a label left with black text
            // fails clearly.
            QVERIFY2(label->palette().color(QPalette::WindowText).lightness() > 128, caption);
        }
    }

    // The dark theme reaches the widgets no rule used to: the labels and
    // combo boxes of the Assembly dock and the help page, the tab bars, and
    // disabled tool buttons.
    void darkThemeRulesReachTheWidgets()
    {
        Fixture f;
        f.openProject();
        for (const char *caption : {"lblSegment", "label"}) {
            auto *label = f.named<QLabel>(caption);
            QVERIFY2(label, caption);
            label->ensurePolished();
            QVERIFY2(label->palette().color(QPalette::WindowText).lightness() > 160, caption);
        }
        // Backgrounds must lie below 64 and texts above 160 of 255, which leaves a wide gap
        // between the two and does not tie the test to exact colours.
        for (const char *name : {"cmbSegments", "cmbSyntax", "comboSections"}) {
            auto *combo = f.named<QComboBox>(name);
            QVERIFY2(combo, name);
            combo->ensurePolished();
            QVERIFY2(combo->palette().color(QPalette::Base).lightness() < 64, name);
            QVERIFY2(combo->palette().color(QPalette::Button).lightness() < 64, name);
            QVERIFY2(combo->palette().color(QPalette::ButtonText).lightness() > 160, name);
            combo->view()->ensurePolished();
            QVERIFY2(combo->view()->palette().color(QPalette::Base).lightness() < 64, name);
        }
        const QList<QTabBar *> bars = f.window->findChildren<QTabBar *>();
        QVERIFY(!bars.isEmpty());
        for (QTabBar *bar : bars) {
            bar->ensurePolished();
            QVERIFY2(!bar->drawBase(), qPrintable(bar->parent()->objectName()));
        }

        // Disabled at start: Stop on the log tool bar, Project on the side one.
        const auto brightness = [](const QIcon &icon, QIcon::Mode mode) {
            const QImage image = icon.pixmap(QSize(18, 18), mode).toImage().convertToFormat(QImage::Format_ARGB32);
            qint64 sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += qAlpha(image.pixel(x, y)) * qGray(image.pixel(x, y));
            return sum;
        };
        auto *logBar = f.named<QToolBar>("logToolBar");
        auto *sideBar = f.named<QToolBar>("mainToolBar");
        auto *stop = qobject_cast<QToolButton *>(logBar->widgetForAction(f.action("actionStop")));
        auto *run = qobject_cast<QToolButton *>(logBar->widgetForAction(f.action("actionRun")));
        QVERIFY(stop && run);
        f.action("actionStop")->setEnabled(false);
        QVERIFY(!stop->isEnabled() && run->isEnabled());
        // Drawn darker than an enabled neighbour, text included.
        QVERIFY(brightness(stop->icon(), QIcon::Disabled) * 2 < brightness(run->icon(), QIcon::Normal));
        // Doubling the disabled sum asks for less than half the brightness, here against the
        // button's own enabled icon, so that a difference between two drawings plays no part.
        QVERIFY(brightness(stop->icon(), QIcon::Disabled) * 2 < brightness(stop->icon(), QIcon::Normal));
        stop->ensurePolished();
        // Demands more than 60 steps of difference: if Run's text has lightness 200, Stop's must
        // be below 140.
        QVERIFY(stop->palette().color(QPalette::Disabled, QPalette::ButtonText).lightness() <
                run->palette().color(QPalette::Active, QPalette::ButtonText).lightness() - 60);
        QAction *project = f.nav("Project");
        project->setEnabled(false);
        auto *projectButton = qobject_cast<QToolButton *>(sideBar->widgetForAction(project));
        QVERIFY(projectButton);
        QVERIFY(brightness(projectButton->icon(), QIcon::Disabled) * 2 <
                brightness(projectButton->icon(), QIcon::Normal));
    }

    // The docks open with the heights their contents give them at the form's
    // size, in a window shown before it is complete as the program shows it,
    // and the next start gives them the same (their widths follow the screen
    // at the first start).
    void docksOpenInTheirPlaces_data()
    {
        // The last three columns are heights in pixels: that of dockSymbole, the common one of
        // dockInspection and dockMemory, and that of dockStore. For the form's 973x706 they are
        // 420, 194 and 620.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("symbols");
        QTest::addColumn<int>("assembly");
        QTest::addColumn<int>("explorer");
        QTest::newRow("form") << QSize(973, 706) << 420 << 194 << 620;
        QTest::newRow("1280x800") << QSize(1280, 800) << 504 << 204 << 714;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 762 << 226 << 994;
    }
    void docksOpenInTheirPlaces()
    {
        QFETCH(QSize, size);
        QFETCH(int, symbols);
        QFETCH(int, assembly);
        QFETCH(int, explorer);
        QTemporaryDir dir;
        zuhost host;
        deployBundlePlugins(host);
        // Maps each visible dock to its top and height. Horizontal values are left out because
        // they depend on the screen.
        const auto places = [](MainWindow &window) {
            QMap<QString, QPair<int, int>> heights;
            for (QDockWidget *dock : window.findChildren<QDockWidget *>())
                if (dock->isVisible())
                    heights.insert(dock->objectName(), {dock->y(), dock->height()});
            return heights;
        };
        const auto openProject = [&dir](MainWindow &window, const QString &name) {
            ProjectConfig config;
            config.name = name;
            config.path = dir.path() + "/" + name;
            QDir().mkpath(config.path);
            QVERIFY(window.findChild<ProjectController *>()->createProject(config));
            QTRY_COMPARE(window.findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 1);
        };
        QMap<QString, QPair<int, int>> first;
        {
            // The first start: the window is resized before it is shown, measured with a project
            // open, and closed so that its layout gets saved. The block ends its life before the
            // second window is built.
            MainWindow window(nullptr, &host);
            window.resize(size);
            window.show();
            QVERIFY(waitUntilAssembled(window));
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            openProject(window, "first");
            first = places(window);
            QCOMPARE(first.value("dockSymbole").second, symbols);
            QCOMPARE(first.value("dockInspection").second, assembly);
            QCOMPARE(first.value("dockMemory").second, assembly);
            QCOMPARE(first.value("dockStore").second, explorer);
            window.close();
        }
        MainWindow window(nullptr, &host);
        window.show();
        QVERIFY(waitUntilAssembled(window));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The second window has not been resized, so this size has to come from what the first one
        // saved.
        QCOMPARE(window.size(), size);
        openProject(window, "second");
        QCOMPARE(places(window), first);
    }

    void firstOpenKeepsExplorerAndDisassemblyInFront()
    {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // Tells whether the dock with this title is the current tab. QMainWindow makes the tab
        // bars of docks as its own direct children, so the search skips those inside tab widgets.
        // Bars that are no longer in use may linger hidden, hence the visibility test. A title
        // that is on no visible bar gives false.
        const auto front = [&f](const QString &tab) {
            for (QTabBar *bar : f.window->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
                for (int i = 0; i < bar->count(); ++i)
                    if (bar->isVisible() && bar->tabText(i) == tab)
                        return bar->currentIndex() == i;
            return false;
        };
        f.openProject();
        QVERIFY(front("Explorer"));
        QVERIFY(front("Assembly"));
        // That is the arrangement remembered when the page is left.
        f.nav("Help")->trigger();
        f.nav("Project")->trigger();
        QCOMPARE(f.named<QStackedWidget>("stackedWidget")->currentIndex(), 1);
        QVERIFY(front("Explorer"));
        QVERIFY(front("Assembly"));
    }

    void snapshot_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("linkedRepository");
        QTest::addColumn<bool>("created");
        QTest::newRow("created") << "first version" << true << false << true;
        QTest::newRow("repository is a link") << "first version" << true << true << false;
        QTest::newRow("blank does nothing") << "   " << true << false << false;
        QTest::newRow("no project") << "first version" << false << false << false;
    }
    void snapshot()
    {
        QFETCH(QString, text);
        QFETCH(bool, open);
        QFETCH(bool, linkedRepository);
        QFETCH(bool, created);
        if (QStandardPaths::findExecutable("git").isEmpty())
            QSKIP("git is not installed");
        Fixture f;
        if (open)
            f.openProject();
        if (linkedRepository) {
            const QString git = f.project()->getGitPath() + "/.git";
            QTemporaryDir elsewhere;
            QDir(git).removeRecursively();
            QVERIFY(QFile::link(elsewhere.path(), git));
        }
        QLineEdit *field = f.snapshotField();
        field->setText(text);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        // The log shows the text without surrounding blanks. For the row with three spaces the
        // searched text is just the fixed beginning, so a snapshot of any name would be found.
        const bool logged = f.general().contains("Snapshot Git créé : " + text.trimmed());
        QCOMPARE(logged, created);
        // The field is emptied by success alone; after a refusal the text is still there to be
        // sent again.
        QCOMPARE(field->text().isEmpty(), created);
        if (!open)
            QVERIFY(f.general().contains("Aucun projet ouvert pour le commit."));
    }

    void shortcuts_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("focus");
        const QList<QPair<QKeySequence, QString>> keys = {{QKeySequence("Ctrl+N"), "actionFileNewProject"},
                                                          {QKeySequence("Ctrl+O"), "actionFileOpenProject"},
                                                          {QKeySequence("Ctrl+S"), "actionFileSave"},
                                                          {QKeySequence("Ctrl+Shift+S"), "actionFileSaveAll"},
                                                          {QKeySequence("Ctrl+Q"), "actionFileQuit"},
                                                          {QKeySequence("Ctrl+B"), "actionBuildAssembleProject"},
                                                          {QKeySequence("Ctrl+R"), "actionRun"},
                                                          {QKeySequence("Ctrl+W"), "actionFileCloseProject"}};
        // Eight keys times three widgets make 24 rows. An editor, a tree and a line edit handle
        // keys themselves, so each could take a key before the window's action gets it.
        for (const auto &[key, action] : keys)
            for (const char *focus : {"asmEditor", "projectTreeView", "filterEdit"})
                QTest::addRow("%s in %s", qPrintable(key.toString()), focus) << key << action << QString(focus);
    }
    void shortcuts()
    {
        QFETCH(QKeySequence, key);
        QFETCH(QString, action);
        QFETCH(QString, focus);
        Fixture f;
        f.window->show();
        // Qt matches shortcuts against the active window, so a window that is merely visible would
        // not be enough.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.openProject();
        ProjectModel *model = f.project()->getModel();
        const QModelIndex src = model->indexFromNode(model->findChild("src", NodeType::Folder, nullptr));
        ProjectNode *node = model->nodeFromIndex(model->addFile(src, "main.s"));
        // The text goes into the store under the node's storeId before the editor opens that id.
        // With a file open, the asmEditor rows have an editor to focus; the other rows run in the
        // same state.
        f.project()->getStore()->createFile(node->storeId, "ret\n");
        f.window->findChild<EditorController *>()->ouvrirFichier(node->storeId, node->name);
        QWidget *target = f.window->findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());

        // Drops what earlier tests and the set-up may have collected, so that the check at the end
        // speaks of this key alone.
        ambiguousMessages.clear();
        // The answer must be arranged before the key is pressed: the dialog runs its own loop
        // inside keySequence(), which returns once the dialog is gone.
        if (action == "actionFileNewProject")
            testenv::onNextDialog([](QDialog *dialog) { dialog->reject(); });
        QSignalSpy fired(f.action(qPrintable(action)), &QAction::triggered);
        QTest::keySequence(target, key);
        // When two actions share a key, Qt triggers neither and warns instead. Such a clash would
        // show as a count of 0 along with the collected message.
        QCOMPARE(fired.count(), 1);
        QVERIFY2(ambiguousMessages.isEmpty(), qPrintable(ambiguousMessages.join('\n')));
    }

    void folderArrowsFollowExpansion_data()
    {
        // The open column lists the folders expected to be expanded, in the order src, lib, where
        // lib lies inside src. A closed src with lib in the list is therefore possible: the view
        // keeps the state of a folder it cannot show at the moment.
        QTest::addColumn<TreeGesture>("gesture");
        QTest::addColumn<QStringList>("open");
        QTest::newRow("expand all") << TreeGesture::ExpandAll << QStringList{"src", "lib"};
        QTest::newRow("expand a branch") << TreeGesture::ExpandBranch << QStringList{"src", "lib"};
        QTest::newRow("click on the arrow") << TreeGesture::ClickArrow << QStringList{"src"};
        QTest::newRow("click on an open arrow") << TreeGesture::ClickToCollapse << QStringList{"lib"};
        QTest::newRow("toggle from the editor") << TreeGesture::EditorToggle << QStringList{"src"};
        QTest::newRow("reopened project") << TreeGesture::ReopenProject << QStringList{"src", "lib"};
    }
    void folderArrowsFollowExpansion()
    {
        QFETCH(TreeGesture, gesture);
        QFETCH(QStringList, open);
        // The style outlives the window that draws with it.
        BranchRecorder recorder;
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.openProject();
        auto *tree = f.named<QTreeView>("projectTreeView");
        tree->setStyle(&recorder);
        ProjectModel *model = f.project()->getModel();
        // Looks the folder up by name in the current model at every call. It captures model by
        // reference, so after the project has been reopened the same lambda works on the newly
        // fetched model and no old index is reused.
        const auto folderIndex = [&](const char *name) {
            return model->indexFromNode(model->findChild(name, NodeType::Folder, nullptr, true));
        };
        const QModelIndex lib = model->addFolder(folderIndex("src"), "lib");
        model->addFile(folderIndex("src"), "main.s");
        model->addFile(lib, "util.s");
        // The arrow lies in the indentation left of the row's rectangle, half a step before it.
        // With an indentation of 20 and a row starting at 20, the click lands at 20 - 10 = 10.
        const auto clickArrow = [&](const QModelIndex &index) {
            const QRect row = tree->visualRect(index);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              QPoint(row.left() - tree->indentation() / 2, row.center().y()));
        };

        switch (gesture) {
        case TreeGesture::ExpandAll:
            tree->expandAll();
            break;
        case TreeGesture::ExpandBranch:
            tree->expandRecursively(folderIndex("src"));
            break;
        case TreeGesture::ClickArrow:
            clickArrow(folderIndex("src"));
            break;
        case TreeGesture::ClickToCollapse:
            tree->expandAll();
            clickArrow(folderIndex("src"));
            // The folder inside keeps its state for when src opens again.
            break;
        case TreeGesture::EditorToggle:
            emit f.window->findChild<EditorController *>()->requestToggleFolder(folderIndex("src"));
            break;
        case TreeGesture::ReopenProject: {
            tree->expandRecursively(folderIndex("src"));
            // Asks for the session to be saved while the folders are open, so that the reopened
            // project can find them in it.
            emit f.window->findChild<EditorController *>()->demandeSauvegardeSession();
            const QString path = f.project()->getProjectPath();
            QVERIFY(f.project()->closeProject());
            QVERIFY(f.project()->openProject(path));
            model = f.project()->getModel();
            break;
        }
        }
        QCoreApplication::processEvents();

        // Earlier paints recorded rows at positions that may no longer be right. grab() then
        // renders the viewport at once, which fills the map anew through the recorder.
        recorder.openAt.clear();
        tree->viewport()->grab();
        QVERIFY(!recorder.openAt.isEmpty());
        QStringList expanded;
        for (const char *name : {"src", "lib"}) {
            const QModelIndex index = folderIndex(name);
            if (tree->isExpanded(index))
                expanded << name;
            const QRect row = tree->visualRect(index);
            // A row inside a closed folder has no valid rectangle and no arrow to check. The
            // default passed to value() is the opposite of the expected state, so an arrow that
            // was not painted fails the comparison. After ClickToCollapse, src must be recorded as
            // closed and lib is skipped.
            if (row.isValid())
                QVERIFY2(recorder.openAt.value(row.top(), !tree->isExpanded(index)) == tree->isExpanded(index), name);
        }
        QCOMPARE(expanded, open);
    }

    void runKeyDoesNothingOnWelcomePage()
    {
        Fixture f;
        f.window->show();
        // An inactive window would not react to the key either, and the count of 0 would prove
        // nothing.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QSignalSpy fired(f.action("actionRun"), &QAction::triggered);
        QTest::keySequence(f.window.get(), QKeySequence("Ctrl+R"));
        QCOMPARE(fired.count(), 0);
    }
};

QUORLIX_TEST_MAIN(TestMainWindowAssembly)
#include "tst_mainwindowassembly.moc"
