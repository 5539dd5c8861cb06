// Times Build & Run of one AArch64 source (clang + ld.lld + runner_v2) two
// ways: from ExecutionController::execute to the register tree updated, and
// from the real window's Run action to its register tree filled; each
// against the same three commands started back to back with QProcess.
// Medians of paired ratios; targets: the controller at most 1.20 times the
// bare commands, the window at most 1.15 times.
#include "benchstats.h"
#include "buildcontroller.h"
#include "editorcontroller.h"
#include "executioncontroller.h"
#include "logmanager.h"
#include "mainwindow.h"
#include "plugindeployment.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "registercontroller.h"
#include "settingscontroller.h"
#include "targetvocabulary.h"
#include "testenv.h"
#include "zuhost.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace TV = TargetVocabulary;

namespace {

// Builds the same small program in two projects, one driven straight through the controllers and
// one opened in a real window, and times both against the bare tools. The controllers' warm-up run
// has to come first: it logs the assemble and link commands, which are parsed back from the
// compile console and, with a runner command put together by hand, form the reference. Paired
// rounds then run the paths in alternating order, and the medians of their ratios decide the exit
// code. Both paths log through the one LogManager, so the consoles are switched before a run.
struct Command
{
    QString program;
    QStringList arguments;
};

// "<prefix> program arg arg ..." of the compile console; the paths here hold no blank.
Command commandAfter(const QString &console, const QString &prefix)
{
    // The first line holding the prefix decides, wherever in the line it stands. With the prefix
    // "[DEBUG CMD] ", the line "[DEBUG CMD] clang -c a.s" gives the program "clang" and the
    // arguments "-c" and "a.s". No such line, or nothing after the prefix, gives an empty Command,
    // which main detects by its empty program.
    for (const QString &line : console.split('\n')) {
        const qsizetype at = line.indexOf(prefix);
        if (at < 0)
            continue;
        QStringList parts = line.mid(at + prefix.size()).trimmed().split(' ', Qt::SkipEmptyParts);
        if (parts.isEmpty())
            break;
        // Taken out before the return, so that the list left over holds the arguments alone.
        const QString program = parts.takeFirst();
        return {program, parts};
    }
    return {};
}

// False means that the program did not start, crashed or ran past 60 seconds. The exit code is not
// looked at, so a tool that ends normally with an error code still counts as run.
bool runCommand(const Command &c, const QString &workFolder)
{
    QProcess p;
    p.setWorkingDirectory(workFolder);
    p.start(c.program, c.arguments);
    // A child that reads its standard input gets end of file at once instead of waiting for data.
    p.closeWriteChannel();
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
}

// Keeps the event loop turning while it polls, so the signals and timers that make the condition
// true can run. Returns as soon as the condition holds, or false after ms milliseconds.
bool waitFor(const std::function<bool()> &done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

} // namespace

// Returns 0 when both targets are met, 2 when one is missed, and 1 when the setup or a run fails.
int main(int argc, char **argv)
{
    testenv::isolate();
    // The platform is chosen when QApplication is constructed, so the variable must be set before;
    // a value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("quorlix");
    QCoreApplication::setApplicationName("Core");
    QTextStream out(stdout);
    const QString clang = QStandardPaths::findExecutable("clang");
    const QString lld = QStandardPaths::findExecutable("ld.lld");
    const QString runner = QString::fromUtf8(QUORLIX_RUNNER_PATH);
    if (clang.isEmpty() || lld.isEmpty()) {
        out << "bench_buildandrun: clang and ld.lld are needed\n";
        return 1;
    }

    // Declared before the controllers and the window, so the folders are removed after these are
    // destroyed.
    QTemporaryDir dir;
    QTemporaryDir windowDir;
    SettingsController settings;
    ProjectController project(&settings, nullptr);
    // These two widgets are never shown; they collect the log so that the bench can read the
    // commands and the ABI verdict back as text.
    QPlainTextEdit compile;
    QPlainTextEdit application;
    LogManager::instance()->registerConsole(LogChannel::Compile, &compile);
    LogManager::instance()->registerConsole(LogChannel::Application, &application);

    const QString source = ".text\n.globl main\nmain:\n  mov x0, #3\n  ret\n";
    ProjectConfig cfg;
    cfg.name = "demo";
    cfg.path = dir.path();
    cfg.arch = "ARM64 / ARMv8-A (Standard)";
    cfg.cpu = "Cortex-A72 (RPi 4)";
    cfg.format = TV::ELF_LINUX;
    cfg.abi = TV::ABI_AAPCS_ARM64;
    cfg.type = TV::PROJ_EXE;
    cfg.syntax = TV::SYN_UAL;
    cfg.assembler = TV::ASM_CLANG;
    cfg.linkerEngine = TV::LINKER_LLVM_LLD;
    cfg.trampoline = true;
    cfg.strictABI = true;
    cfg.runnerMode = 1;
    cfg.customRunnerPath = runner;
    if (!project.createProject(cfg)) {
        out << "bench_buildandrun: cannot create the project\n";
        return 1;
    }
    // Splits a full path into folder and file name: /usr/bin/clang becomes "/usr/bin" and "clang".
    const auto tool = [](const QString &name, const QString &program) {
        const QFileInfo f(program);
        return toolInfo{name, f.absolutePath(), f.fileName(), QString(), QString(), true, QString(), QString()};
    };
    // This project has no host behind it (nullptr above), so the tool list is handed to its
    // receiving slot directly, in the form of a message payload.
    project.onInstructionsReceived(
        QVariantMap{{"payload", QVariant::fromValue(QList<toolInfo>{tool("CLANG ASM", clang), tool("LLVM LLD", lld)})}},
        QVariant());
    ProjectModel *model = project.getModel();
    ProjectNode *src = model->findChild("src", NodeType::Folder, nullptr, false);
    if (!src)
        src = model->nodeFromIndex(model->addFolder(QModelIndex(), "src"));
    // The node comes first because its storeId names the stored file; the text is then written
    // under that name.
    ProjectNode *node = model->nodeFromIndex(model->addFile(model->indexFromNode(src), "main.s"));
    project.getStore()->createFile(node->storeId + ".s", source);

    BuildController build(&project, &settings);
    ExecutionController execution(&project, &build, &settings);
    QTreeWidget tree;
    RegisterController registers(&tree);
    QObject::connect(&execution, &ExecutionController::executionFinished, &registers,
                     &RegisterController::updateRegisters);
    // Counts the register updates, so that controllerRun can tell a finished run from one that ran
    // into the time limit.
    int shown = 0;
    QObject::connect(&registers, &RegisterController::abiStatusChanged, [&] { ++shown; });

    // One run through the controller, until the tree shows its state.
    const auto controllerRun = [&]() -> qint64 {
        // What the window left pending is handled before the clock starts.
        QCoreApplication::processEvents();
        const int before = shown;
        QEventLoop loop;
        // The loop is the receiver, so this connection also ends with it on the early return
        // below.
        const QMetaObject::Connection done =
            QObject::connect(&registers, &RegisterController::abiStatusChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        // A refused start gives -1 at once, without entering the loop.
        if (!execution.execute(node, true, {}))
            return -1;
        loop.exec();
        QObject::disconnect(done);
        // An unchanged count means that the 60-second timer ended the loop, not a register update.
        return shown == before ? -1 : t.elapsed();
    };
    // Besides warming the caches, this run proves that the program ran under the ABI check and
    // leaves the command lines in the compile console for the parsing below.
    if (controllerRun() < 0 || !application.toPlainText().contains("ABI : Convention d'appel respectée")) {
        out << "bench_buildandrun: the warm-up run failed\n" << compile.toPlainText() << application.toPlainText();
        return 1;
    }
    const Command assemble = commandAfter(compile.toPlainText(), "[DEBUG CMD] ");
    const Command link = commandAfter(compile.toPlainText(), "[DEBUG LINK] ");
    // Built here, not read from the log. The executable is called demo after cfg.name.
    const Command run{runner, {build.buildDirectory() + "/demo", "main", "--introspection", "--verify-abi"}};
    if (assemble.program.isEmpty() || link.program.isEmpty()) {
        out << "bench_buildandrun: the build commands were not logged\n";
        return 1;
    }
    const auto bareRun = [&]() -> qint64 {
        QElapsedTimer t;
        t.start();
        // The order matters, as linking needs the assembled object and the runner needs the linked
        // executable. The first failure gives -1.
        for (const Command &c : {assemble, link, run})
            if (!runCommand(c, dir.path()))
                return -1;
        return t.elapsed();
    };
    // Warm-up only: its result is dropped, since a failing command would also show in the measured
    // rounds.
    bareRun();

    // The same project in the real window, shown offscreen, run by its Run action.
    zuhost host;
    // Emptied first, so that the plug-ins loaded are those of the bundle deployed next.
    QDir(host.pluginRoot()).removeRecursively();
    if (!PluginDeployment::deploy(QUORLIX_BUNDLE_PLUGINS, QUORLIX_BUNDLE_RESOURCES, host.pluginRoot())) {
        out << "bench_buildandrun: cannot deploy the bundle's plug-ins\n";
        return 1;
    }
    host.loadRegistries();
    host.scanPlugins();
    host.reconcileCatalogue();
    // The window keeps working with this host, which is declared first and therefore outlives it.
    MainWindow window(nullptr, &host);
    window.resize(1280, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        out << "bench_buildandrun: the window does not show\n";
        return 1;
    }
    // The controllers are built after the first paint.
    if (!waitFor([&] { return window.isAssembled(); }, 10000)) {
        out << "bench_buildandrun: the window never completed after its first paint\n";
        return 1;
    }
    // Looked up only after isAssembled, because before that the window has no controllers to find.
    auto *windowProject = window.findChild<ProjectController *>();
    // The tool list comes from the toolchain plug-in, over the bus.
    if (!waitFor([&] { return windowProject->getToolInfo("LLVM LLD").available; }, 15000)) {
        out << "bench_buildandrun: the toolchain plug-in found no ld.lld\n";
        return 1;
    }
    ProjectConfig windowCfg = cfg;
    // A folder of its own keeps the window's project and build files apart from those of the first
    // project.
    windowCfg.path = windowDir.path() + "/demo";
    windowCfg.autoDetect = true;
    QDir().mkpath(windowCfg.path);
    if (!windowProject->createProject(windowCfg) ||
        !waitFor([&] { return window.findChild<QStackedWidget *>("stackedWidget")->currentIndex() == 1; }, 5000)) {
        out << "bench_buildandrun: the window cannot open the project\n";
        return 1;
    }
    ProjectModel *windowModel = windowProject->getModel();
    ProjectNode *windowSrc = windowModel->findChild("src", NodeType::Folder, nullptr, false);
    if (!windowSrc)
        windowSrc = windowModel->nodeFromIndex(windowModel->addFolder(QModelIndex(), "src"));
    ProjectNode *windowNode =
        windowModel->nodeFromIndex(windowModel->addFile(windowModel->indexFromNode(windowSrc), "main.s"));
    windowProject->getStore()->createFile(windowNode->storeId + ".s", source);
    // The Run action takes no node, unlike execute, so the file is opened in the editor first,
    // once its text is in the store.
    window.findChild<EditorController *>()->ouvrirFichier(windowNode->storeId, windowNode->name);
    auto *windowExecution = window.findChild<ExecutionController *>();
    auto *windowTree = window.findChild<QTreeWidget *>("treeWidget");
    QAction *runAction = window.findChild<QAction *>("actionRun");
    const auto windowConsole = [&](const char *name) { return window.findChild<QPlainTextEdit *>(name); };
    int windowEnded = 0;
    QElapsedTimer windowTimer;
    qint64 windowElapsed = -1;
    // Connected after the window's own slots: reached once the tree is filled.
    QObject::connect(windowExecution, &ExecutionController::executionFinished, [&] {
        ++windowEnded;
        // Read inside the slot, so the way back through the queued quit and the loop is not part
        // of the time.
        windowElapsed = windowTimer.elapsed();
    });

    // windowRun leaves the window's consoles registered; without this switch the next controller
    // run would log there.
    const auto useBenchConsoles = [&] {
        LogManager::instance()->registerConsole(LogChannel::Compile, &compile);
        LogManager::instance()->registerConsole(LogChannel::Application, &application);
    };
    const auto useWindowConsoles = [&] {
        LogManager::instance()->registerConsole(LogChannel::Compile, windowConsole("compileOutput"));
        LogManager::instance()->registerConsole(LogChannel::Application, windowConsole("appOutput"));
    };

    // One run from the Run action, until the window's register tree is filled.
    const auto windowRun = [&]() -> qint64 {
        useWindowConsoles();
        // With the tree emptied, a register row found afterwards must come from this run.
        windowTree->clear();
        // The bench's own clearing is laid out and painted before the clock
        // starts, as is what the previous runs left pending (the bare commands
        // turn no event loop): the run starts from an idle window, as the bare
        // commands start from an idle process.
        QCoreApplication::processEvents();
        const int before = windowEnded;
        QEventLoop loop;
        // Queued, so the loop is told to quit after the direct slots of the same emission, the
        // counter among them, have run.
        const QMetaObject::Connection done = QObject::connect(windowExecution, &ExecutionController::executionFinished,
                                                              &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // Triggering a disabled action does nothing, and the loop would then sit out its full 60
        // seconds.
        if (!runAction->isEnabled())
            return -1;
        windowTimer.start();
        runAction->trigger();
        // If the run already ended inside trigger, the loop is skipped.
        if (windowEnded == before)
            loop.exec();
        QObject::disconnect(done);
        // Fails on a time-out, and also when the run ended without an x0 row anywhere in the tree.
        if (windowEnded == before || windowTree->findItems("x0", Qt::MatchExactly | Qt::MatchRecursive, 0).isEmpty())
            return -1;
        return windowElapsed;
    };
    if (windowRun() < 0 || !windowConsole("appOutput")->toPlainText().contains("ABI : Convention d'appel respectée")) {
        out << "bench_buildandrun: the window's warm-up run failed\n"
            << windowConsole("compileOutput")->toPlainText() << windowConsole("appOutput")->toPlainText();
        return 1;
    }

    // Single times vary by a third on a shared machine.
    const int pairs = 21;
    QList<qint64> controllerMs;
    QList<qint64> windowMs;
    QList<qint64> bareMs;
    QList<double> controllerRatios;
    QList<double> windowRatios;
    for (int i = 0; i < pairs; ++i) {
        // Keeps the log from growing over the rounds and slowing later ones; the commands were
        // parsed before.
        compile.clear();
        application.clear();
        // Each path measured right beside its own bare run, in turns.
        qint64 b1 = 0, c = 0, b2 = 0, w = 0;
        // Even rounds run b1, c, b2, w and odd rounds the exact reverse, so c stays next to b1 and
        // w next to b2 while a drift in machine load falls on both sides.
        if (i % 2 == 0) {
            b1 = bareRun();
            useBenchConsoles();
            c = controllerRun();
            b2 = bareRun();
            w = windowRun();
        } else {
            w = windowRun();
            b2 = bareRun();
            useBenchConsoles();
            c = controllerRun();
            b1 = bareRun();
        }
        // One failed run ends the bench, since a -1 would turn into a meaningless ratio.
        if (c < 0 || w < 0 || b1 < 0 || b2 < 0) {
            out << "bench_buildandrun: a run failed\n";
            return 1;
        }
        controllerMs << c;
        windowMs << w;
        bareMs << b1 << b2;
        // The floor of 1 ms avoids a division by zero. A run of 110 ms beside a bare 100 ms gives
        // 1.10.
        controllerRatios << double(c) / double(std::max<qint64>(b1, 1));
        windowRatios << double(w) / double(std::max<qint64>(b2, 1));
    }
    // The median is taken over the ratios of the pairs, so it can differ from the quotient of the
    // two printed medians.
    const double controllerRatio = median(controllerRatios);
    const double windowRatio = median(windowRatios);
    out << "Build & Run of one AArch64 source (clang, ld.lld, runner_v2), medians of " << pairs
        << " paired runs: ExecutionController " << median(controllerMs) << " ms, the window's Run action "
        << median(windowMs) << " ms, the three commands " << median(bareMs) << " ms\n";
    out << "ratio ExecutionController / bare commands = " << QString::number(controllerRatio, 'f', 2)
        << " (target <= 1.20) " << (controllerRatio <= 1.2 ? "PASS" : "FAIL") << "\n";
    out << "ratio window Run action / bare commands = " << QString::number(windowRatio, 'f', 2) << " (target <= 1.15) "
        << (windowRatio <= 1.15 ? "PASS" : "FAIL") << "\n";
    // The unrounded ratios are compared: 1.204 is printed as 1.20 and still misses the target.
    return controllerRatio <= 1.2 && windowRatio <= 1.15 ? 0 : 2;
}
