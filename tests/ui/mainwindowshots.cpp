// Builds the real main window and plug-in host on the display it is given
// and saves screen captures of what a user sees: the welcome page, an
// AArch64 project after a run, the Assembly dock and the log tool bar close
// up, a floating dock and the help page.
//
//   mainwindowshots <capture folder> <work folder> [--first-start <name>]
//
// With --first-start the window keeps the size it opens at: it saves
// first-start-<name>.png and first-start-<name>-project.png and prints, as
// one JSON line, where it opened and how wide the central column is.
//
// Exits 0 when every capture is saved; otherwise prints what was missing
// and exits non-zero.
#include "aarch64project.h"
#include "applicationstartup.h"
#include "editorcontroller.h"
#include "executioncontroller.h"
#include "mainwindow.h"
#include "plugindeployment.h"
#include "plugindispatcher.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "projectstore.h"
#include "zuhost.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

QString captureFolder;

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Lets the window paint what it was last given.
void settle(int ms = 400)
{
    waitFor([] { return false; }, ms);
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "mainwindowshots: %s\n", what);
    std::fflush(stderr);
    std::_Exit(2);
}

void capture(const QString &name)
{
    settle();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(captureFolder + QLatin1Char('/') + name))
        fail(qPrintable("cannot save " + name));
}

// A close up of one widget, as it shows on the screen.
void captureWidget(const QString &name, QWidget *widget)
{
    settle();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    if (!screen || !widget->isVisible() ||
        !screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
             .save(captureFolder + QLatin1Char('/') + name))
        fail(qPrintable("cannot save " + name));
}

QJsonArray rectJson(const QRect &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

ProjectConfig aarch64Project(const QString &path)
{
    return aarch64ClangProject(QStringLiteral("demo"), path);
}

const char mainSource[] = "// Sum of 1..10 in x0.\n"
                          ".text\n"
                          ".globl main\n"
                          ".type main, %function\n"
                          "main:\n"
                          "  stp x29, x30, [sp, #-16]!\n"
                          "  mov x0, #0\n"
                          "  mov x1, #1\n"
                          "loop:\n"
                          "  add x0, x0, x1\n"
                          "  add x1, x1, #1\n"
                          "  cmp x1, #10\n"
                          "  b.le loop\n"
                          "  bl helper\n"
                          "  ldp x29, x30, [sp], #16\n"
                          "  ret\n"
                          ".globl helper\n"
                          ".type helper, %function\n"
                          "helper:\n"
                          "  ret\n";

// A project whose saved session reopens src/main.s: made through the window
// as a user would leave it, then closed.
QString makeFixture(MainWindow &window, const QString &work)
{
    auto *project = window.findChild<ProjectController *>();
    auto *editor = window.findChild<EditorController *>();
    const QString path = work + QStringLiteral("/demo");
    QDir().mkpath(path);
    if (!project->createProject(aarch64Project(path)))
        fail("the fixture project cannot be created");
    ProjectModel *model = project->getModel();
    ProjectNode *src = model->findChild(QStringLiteral("src"), NodeType::Folder, nullptr, false);
    ProjectNode *main =
        src ? model->nodeFromIndex(model->addFile(model->indexFromNode(src), QStringLiteral("main.s"))) : nullptr;
    if (!main)
        fail("the fixture project has no src folder");
    project->getStore()->createFile(main->storeId + QStringLiteral(".s"), QString::fromLatin1(mainSource));
    editor->ouvrirFichier(main->storeId, main->name);
    // Nothing is modified: this only saves the session.
    editor->demanderSauvegardeTout();
    // The tab's highlight and completion requests are answered before the
    // tab goes with the project, as when a user closes it later.
    PluginDispatcher *dispatcher = window.findChild<PluginDispatcher *>();
    if (!waitFor([dispatcher] { return dispatcher->openCount() == 0; }, 10000))
        fail("the editor's plug-in requests were never answered");
    const QString folder = project->getProjectPath();
    if (!project->closeProject())
        fail("the fixture project cannot be closed");
    return folder;
}

// Runs the reopened main.s and saves the captures of the normal mode.
void runAndCapture(MainWindow &window, ProjectNode *node, QStackedWidget *pages)
{
    auto *execution = window.findChild<ExecutionController *>();
    bool finished = false;
    QObject::connect(execution, &ExecutionController::executionFinished, &window, [&] { finished = true; });
    if (!execution->execute(node, true, QString()))
        fail("the run was refused");
    if (!waitFor([&] { return finished; }, 60000))
        fail("the run never finished");
    auto *registers = window.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    const auto hasRegisters = [registers] {
        return !registers->findItems(QStringLiteral("x0"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    };
    if (!waitFor(hasRegisters, 5000))
        fail("no registers after the run");
    auto *disassembly = window.findChild<QTableWidget *>(QStringLiteral("tabAsm"));
    if (!waitFor([&] { return disassembly->rowCount() > 0; }, 15000))
        fail("no disassembly after the run");
    auto *symbols = window.findChild<QTableWidget *>(QStringLiteral("analysTabSymbols"));
    if (!waitFor([&] { return symbols->rowCount() > 0; }, 5000))
        fail("no symbols after the run");
    for (int i = 0; i < registers->topLevelItemCount(); ++i)
        registers->topLevelItem(i)->setExpanded(i == 0);
    // The registers share their side with the explorer: put them under
    // it, as a user drags them, so both show.
    auto *explorer = window.findChild<QDockWidget *>(QStringLiteral("dockStore"));
    auto *registerDock = window.findChild<QDockWidget *>(QStringLiteral("dockRegs"));
    window.addDockWidget(Qt::LeftDockWidgetArea, registerDock); // out of the explorer's tabs
    window.splitDockWidget(explorer, registerDock, Qt::Vertical);
    window.resizeDocks({explorer, registerDock}, {260, 700}, Qt::Vertical);
    window.findChild<QTreeView *>(QStringLiteral("projectTreeView"))->expandAll();
    capture(QStringLiteral("project.png"));

    auto *dock = window.findChild<QDockWidget *>(QStringLiteral("dockInspection"));
    captureWidget(QStringLiteral("assembly-dock.png"), dock);
    captureWidget(QStringLiteral("log-toolbar.png"), window.findChild<QToolBar *>(QStringLiteral("logToolBar")));

    dock->setFloating(true);
    dock->move(window.geometry().right() - dock->width() - 80, window.geometry().top() + 120);
    if (!waitFor([&] { return dock->isFloating() && dock->isVisible(); }, 5000))
        fail("the dock did not float");
    capture(QStringLiteral("floating-dock.png"));
    dock->setFloating(false);

    // The help page, from the side tool bar as a user opens it.
    QAction *help = nullptr;
    for (QAction *action : window.findChild<QToolBar *>(QStringLiteral("mainToolBar"))->actions())
        if (action->text() == QLatin1String("Help"))
            help = action;
    if (!help)
        fail("no Help action on the side tool bar");
    help->trigger();
    if (!waitFor([&] { return pages->currentIndex() == 2; }, 5000))
        fail("no help page after Help");
    capture(QStringLiteral("help.png"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        fail("usage: mainwindowshots <capture folder> <work folder> [--first-start <name>]");
    captureFolder = args.at(1);
    const QString work = args.at(2);
    const int firstStartAt = int(args.indexOf(QStringLiteral("--first-start")));
    const QString firstStart = firstStartAt > 0 ? args.value(firstStartAt + 1) : QString();
    if (firstStartAt > 0 && firstStart.isEmpty())
        fail("--first-start needs a name");
    QDir().mkpath(captureFolder);
    QCoreApplication::setOrganizationName(QStringLiteral("quorlix"));
    QCoreApplication::setApplicationName(QStringLiteral("Core"));
    // The fonts a user sees, as the start-up sets them.
    ApplicationStartup::applyFonts(ApplicationStartup::registerFonts());

    zuhost host;
    const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
    if (!PluginDeployment::deploy(bundle + QStringLiteral("/PlugIns"), bundle + QStringLiteral("/Resources"),
                                  host.pluginRoot()))
        fail("the bundle's plug-ins cannot be deployed");
    host.loadRegistries();
    host.scanPlugins();
    host.reconcileCatalogue();

    {
        MainWindow window(nullptr, &host);
        window.show();
        if (!waitFor([&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); },
                     10000))
            fail("the window never showed");
        if (!waitFor([&] { return window.isAssembled(); }, 10000))
            fail("the window never completed after its first paint");
        const QString welcome =
            firstStart.isEmpty() ? QStringLiteral("welcome.png") : QStringLiteral("first-start-%1.png").arg(firstStart);
        capture(welcome);
        const QRect openedAt = window.frameGeometry();

        // Then the window is given the screen, as a user enlarges it to work.
        if (firstStart.isEmpty())
            window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());

        auto *project = window.findChild<ProjectController *>();
        // The tool list comes from the toolchain plug-in, over the bus.
        if (!waitFor([&] { return project->getToolInfo(QStringLiteral("CLANG ASM")).available; }, 15000))
            fail("no CLANG ASM in the tool list");
        const QString path = makeFixture(window, work);

        if (!project->openProject(path))
            fail("the fixture project cannot be opened");
        auto *pages = window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        if (!waitFor([&] { return pages->currentIndex() == 1; }, 5000))
            fail("no page 1 after the project opened");
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("editorTabs"));
        if (!waitFor([&] { return tabs->count() > 0; }, 5000))
            fail("the session reopened no tab");

        ProjectNode *node = window.findChild<EditorController *>()->getCurrentRunNode();
        if (!node || node->name != QLatin1String("main.s"))
            fail("the reopened tab is not main.s");

        if (!firstStart.isEmpty()) {
            capture(QStringLiteral("first-start-%1-project.png").arg(firstStart));
            const QJsonObject facts{
                {"openedAt", rectJson(openedAt)},
                {"available", rectJson(QGuiApplication::primaryScreen()->availableGeometry())},
                {"central", tabs->width()},
                {"consoles", window.findChild<QTabWidget *>(QStringLiteral("consoleTab"))->width()},
            };
            std::printf("%s\n", QJsonDocument(facts).toJson(QJsonDocument::Compact).constData());
            std::fflush(stdout);
        } else {
            runAndCapture(window, node, pages);
        }
        window.close();
    }
    host.sleepAll();
    return 0;
}
