/*
 * Runs the execution controller from end to end: a small assembly source is built with real tools,
 * then the resulting program is handed to a fake runner, a shell script whose output and way of
 * ending each case chooses. execute() starts a build, the finished build leads to the analysis of
 * the program, and after that the runner is launched. The cases follow this chain through the
 * controller's signals, the application console and the terminal lines. Several of them step in
 * between two stages, by stopping, closing the project or changing files, and check that nothing
 * runs which should not.
 */
#include "buildfixture.h"
#include "executioncontroller.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

namespace TV = TargetVocabulary;

// A parent the controller takes for the main window.
class MainWindow : public QObject
{
    Q_OBJECT
};

namespace {

// Splits the program's path into folder and file name, the two parts the tool entry keeps. The
// path must exist, which initTestCase() makes sure of.
toolInfo entry(const QString &name, const QString &program)
{
    const QFileInfo f(program);
    return toolInfo{name, f.absolutePath(), f.fileName(), QString(), QString(), true, QString(), QString()};
}

ProjectConfig runConfig()
{
    ProjectConfig c;
    c.arch = QStringLiteral("ARM64 / ARMv8-A (Standard)");
    c.cpu = QStringLiteral("Cortex-A72 (RPi 4)");
    c.format = TV::ELF_LINUX;
    c.abi = TV::ABI_AAPCS_ARM64;
    c.type = TV::PROJ_EXE;
    c.syntax = TV::SYN_UAL;
    c.assembler = TV::ASM_CLANG;
    c.linkerEngine = TV::LINKER_LLVM_LLD;
    c.trampoline = false;
    c.strictABI = false;
    // Mode 1 takes the runner from customRunnerPath, which is how the fake scripts get in; mode 0
    // uses the delivered runner's place.
    c.runnerMode = 1;
    return c;
}

// A project with one real source built by clang and ld.lld, a controller on
// it, and the application console it writes to.
struct RunFixture : BuildFixture
{
    QPlainTextEdit application;
    QObject window;
    // Its place among the members matters. They are destroyed in reverse order, so the spies go
    // first, then the controller, and the console and the build objects of the base only after it.
    std::unique_ptr<ExecutionController> execution;
    std::unique_ptr<QSignalSpy> done;
    std::unique_ptr<QSignalSpy> started;
    std::unique_ptr<QSignalSpy> terminal;
    // Owned by the project model. It is no longer valid once the node is removed or the project
    // closed.
    ProjectNode *main = nullptr;

    explicit RunFixture(ProjectConfig c = runConfig(), QObject *parent = nullptr) : BuildFixture(c)
    {
        // Registered before the controller exists, so that none of its lines are missed.
        LogManager::instance()->registerConsole(LogChannel::Application, &application);
        setTools({entry("CLANG ASM", QStandardPaths::findExecutable("clang")),
                  entry("LLVM LLD", QStandardPaths::findExecutable("ld.lld"))});
        execution = std::make_unique<ExecutionController>(&project, build.get(), &settings, parent);
        done = std::make_unique<QSignalSpy>(execution.get(), &ExecutionController::executionFinished);
        started = std::make_unique<QSignalSpy>(execution.get(), &ExecutionController::executionStarted);
        terminal = std::make_unique<QSignalSpy>(execution.get(), &ExecutionController::terminalOutputReady);
        // The smallest program that links: a global main that returns at once. It never needs to
        // run, as the runner is a script.
        main = source("main.s", ".text\n.globl main\nmain:\n  ret\n");
    }

    // A fake runner: an sh script.
    QString runner(const QByteArray &body, const QString &name = "runner.sh")
    {
        const QString path = dir.path() + "/" + name;
        testenv::writeFile(path, "#!/bin/sh\n" + body);
        // Without the execute permission the script could not be started; two cases take it away
        // again on purpose.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }

    void useRunner(const QString &path)
    {
        configure([&](ProjectConfig &c) { c.customRunnerPath = path; });
    }

    QString program() const { return build->buildDirectory() + "/demo"; }

    QStringList appLines() const
    {
        QStringList lines = application.toPlainText().split('\n', Qt::SkipEmptyParts);
        // Cuts at the first blank, so a line becomes for example "[INF] Exécution terminée avec
        // succès." and can be compared whole.
        for (QString &l : lines)
            l = l.section(' ', 1).trimmed(); // drop the time
        return lines;
    }
    bool appLogged(const QString &text) const { return application.toPlainText().contains(text); }

    QStringList terminalLines() const
    {
        QStringList lines;
        // One entry for each signal, so a test sees how the output was divided as well as what it
        // said.
        for (const QList<QVariant> &args : *terminal)
            lines << args.first().toString();
        return lines;
    }

    // Builds, launches and waits for the end of the run. It looks only at whether some run has
    // finished, so a case calling it twice has to clear the spy in between, or it returns at once
    // with the old result.
    bool run(int timeoutMs = 20000)
    {
        if (!execution->execute(main, false, "main"))
            return false;
        return QTest::qWaitFor([&] { return done->count() > 0; }, timeoutMs);
    }

    // The index counts finished runs since the spy was last cleared, and that run must exist.
    CpuState state(int i = 0) const { return done->at(i).first().value<CpuState>(); }
};

} // namespace

// Each case has its own fixture with its own project, so builds, logs and counts start from
// nothing.
class TestExecutionController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refused();
    void arguments_data();
    void arguments();
    void workFolderAndDigest_data();
    void workFolderAndDigest();
    void runFolderMustBeTheProjectsOwn_data();
    void runFolderMustBeTheProjectsOwn();
    void ends_data();
    void ends();
    void endLinesToldBeforeTheViews();
    void watchdog_data();
    void watchdog();
    void secondRunInsideFirstLimit();
    void stopWithoutRun();
    void missingRunner();
    void launchLinesInOrder_data();
    void launchLinesInOrder();
    void runnerCannotStart();
    void unreadableProgram();
    void outputLimit();
    void crashHighlight();
    void pendingNodeDeleted();
    void refusedBuildDropsTheRun_data();
    void refusedBuildDropsTheRun();
    void lastLineWithoutLineFeed();
    void pendingRunDroppedOnClose();
    void noChildLeftAfterStop();
};

void TestExecutionController::initTestCase()
{
    // Skipping here skips the whole class. Without the build tools no case gets as far as a
    // runner, and sha256sum gives the independent digest.
    for (const char *tool : {"clang", "ld.lld", "sha256sum"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(QString(tool) + " is not installed"));
}

void TestExecutionController::refused()
{
    RunFixture f;
    QVERIFY(!f.execution->execute(nullptr, true, {}));
    QVERIFY(!f.execution->execute(f.folder("src"), true, {}));
    // A controller without a build object has nothing to produce the program with, so it refuses
    // as well.
    ExecutionController noBuild(&f.project, nullptr, &f.settings);
    QVERIFY(!noBuild.execute(f.main, true, {}));
    // None of the refused calls may have set off a build on the way.
    QCOMPARE(f.finished->count(), 0);
}

void TestExecutionController::arguments_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("trampoline");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QStringList>("expected"); // after the program path

    QTest::newRow("plain") << 1 << false << false << ""
                           << "main" << QStringList{"main"};
    QTest::newRow("both options") << 1 << true << true << ""
                                  << "main" << QStringList{"main", "--introspection", "--verify-abi"};
    QTest::newRow("verify only") << 1 << false << true << ""
                                 << "main" << QStringList{"main", "--verify-abi"};
    // Blanks at both ends and between the words leave no empty arguments behind.
    QTest::newRow("runs of spaces") << 1 << true << false << "   --time-limit=300    --verbose  "
                                    << "main"
                                    << QStringList{"main", "--introspection", "--time-limit=300", "--verbose"};
    // The custom path is left empty in this mode, but the custom arguments still apply.
    QTest::newRow("mode 0 keeps custom arguments") << 0 << false << false << "  a   b "
                                                   << "main" << QStringList{"main", "a", "b"};
    QTest::newRow("one underscore removed") << 1 << false << false << ""
                                            << "_main" << QStringList{"main"};
    // Only the first underscore goes: "__main" becomes "_main".
    QTest::newRow("two underscores keep one") << 1 << false << false << ""
                                              << "__main" << QStringList{"_main"};
    // An empty symbol is still passed as an argument of its own, so those after it keep their
    // positions.
    QTest::newRow("empty symbol kept") << 1 << false << false << ""
                                       << "" << QStringList{""};
}

void TestExecutionController::arguments()
{
    QFETCH(int, mode);
    QFETCH(bool, trampoline);
    QFETCH(bool, strict);
    QFETCH(QString, custom);
    QFETCH(QString, symbol);
    QFETCH(QStringList, expected);

    RunFixture f;
    // Each argument is printed on its own line in brackets, which makes empty ones and stray
    // blanks visible.
    const QByteArray body = "for a in \"$@\"; do echo \"ARG:[$a]\"; done\n";
    QString path = f.runner(body);
    if (mode == 0) {
        // The delivered runner's place in the data folder.
        path = f.execution->defaultRunnerPath();
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        testenv::writeFile(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
    f.configure([&](ProjectConfig &c) {
        c.runnerMode = mode;
        // In mode 0 the custom path is empty, so the runner can only have been found at its
        // default place.
        c.customRunnerPath = mode == 1 ? path : QString();
        c.trampoline = trampoline;
        c.strictABI = strict;
        c.customRunnerArgs = custom;
    });
    QVERIFY(f.execution->execute(f.main, false, symbol));
    QTRY_COMPARE_WITH_TIMEOUT(f.done->count(), 1, 20000);
    QStringList args;
    // Removes "ARG:[" and the closing bracket: "ARG:[main]" has 10 characters, and 4 from position
    // 5 are kept. For "ARG:[]" nothing is left, which is the empty argument.
    for (const QString &line : f.terminalLines())
        args << line.mid(5, line.size() - 6);
    // The program's path comes first; the logged line checked next leaves it out.
    QCOMPARE(args, QStringList{f.program()} + expected);
    QVERIFY(f.appLogged("[Runner] Arguments : " + expected.join(' ')));
    QVERIFY(f.appLogged("Analyse du binaire : demo"));
    QCOMPARE(f.started->count(), 1);
    // The file lies outside the fixture's folder, so it would otherwise stay and be found by later
    // cases.
    if (mode == 0)
        QFile::remove(path);
}

void TestExecutionController::workFolderAndDigest_data()
{
    QTest::addColumn<bool>("sandbox");
    QTest::newRow("project folder") << false;
    QTest::newRow("sandbox") << true;
}

void TestExecutionController::workFolderAndDigest()
{
    QFETCH(bool, sandbox);
    RunFixture f;
    // The script reads its own environment from /proc because the variable's name is not one a
    // shell can expand. Entries there end in zero bytes, which tr turns into line feeds so that
    // sed can pick the right one.
    f.useRunner(
        f.runner("echo \"PWD:$(pwd)\"\necho \"DIGEST:$(tr '\\0' '\\n' < /proc/$$/environ | sed -n 's/^`ah=//p')\"\n"));
    f.configure([&](ProjectConfig &c) { c.useSandbox = sandbox; });
    QVERIFY(f.run());
    const QString folder = sandbox ? f.path() + "/Work" : f.path();
    // The shell may print the folder with links resolved, so the expected path is resolved too.
    QCOMPARE(f.terminalLines().value(0), "PWD:" + QDir(folder).canonicalPath());
    QCOMPARE(f.appLogged("Exécution isolée (Sandbox active)."), sandbox);

    QProcess sum;
    sum.start("sha256sum", {f.program()});
    QVERIFY(sum.waitForFinished(10000));
    // The tool prints the digest, blanks and the file name; only the first field is wanted.
    const QString expected = QString::fromLatin1(sum.readAllStandardOutput()).section(' ', 0, 0);
    // Guards against an empty or failed result: SHA-256 has 32 bytes, written as 64 digits.
    QCOMPARE(expected.size(), 64);
    QCOMPARE(f.terminalLines().value(1), "DIGEST:" + expected);
}

void TestExecutionController::runFolderMustBeTheProjectsOwn_data()
{
    QTest::addColumn<bool>("sandbox");
    QTest::addColumn<QString>("shape"); // what stands at the working folder when the runner is launched
    QTest::addColumn<bool>("runs");
    QTest::newRow("Work missing, created") << true << "missing" << true;
    QTest::newRow("Work links outside") << true << "link outside" << false;
    QTest::newRow("Work links inside the project") << true << "link inside" << false;
    QTest::newRow("Work dangling link") << true << "dangling" << false;
    QTest::newRow("Work is a file") << true << "file" << false;
    QTest::newRow("project folder gone") << false << "gone" << false;
    QTest::newRow("project folder is a file") << false << "file" << false;
}

void TestExecutionController::runFolderMustBeTheProjectsOwn()
{
    QFETCH(bool, sandbox);
    QFETCH(QString, shape);
    QFETCH(bool, runs);
    RunFixture f;
    QTemporaryDir outside;
    // The runner lives outside the project, because some rows move the whole project folder away
    // before the launch.
    QTemporaryDir runnerDir;
    const QString runner = runnerDir.filePath("runner.sh");
    // The script leaves an empty file in whatever folder it runs in, so a run in the wrong place
    // leaves a trace there.
    testenv::writeFile(runner, "#!/bin/sh\ntouch ran\n");
    QFile::setPermissions(runner, QFile::permissions(runner) | QFileDevice::ExeOwner);
    f.useRunner(runner);
    f.configure([&](ProjectConfig &c) { c.useSandbox = sandbox; });
    const QString folder = sandbox ? f.path() + "/Work" : f.path();
    // Names a target that does not exist. A launcher creating the working folder through the link
    // would make it appear.
    const QString dangling = outside.filePath("not-yet");
    // After the build, as a project changed behind the window's back would be.
    connect(f.execution.get(), &ExecutionController::symbolAnalysisFinished, this, [&] {
        // Clears the place first, so that a link or a file can be put there; the project folder is
        // moved rather than deleted, to look for traces in it later.
        if (sandbox)
            QDir(folder).removeRecursively();
        else
            QVERIFY(QDir().rename(folder, outside.filePath("moved")));
        // The shapes "missing" and "gone" match no branch and leave the place empty.
        if (shape == "link outside")
            QVERIFY(QFile::link(outside.path(), folder));
        else if (shape == "link inside")
            QVERIFY(QFile::link(f.path() + "/src", folder));
        else if (shape == "dangling")
            QVERIFY(QFile::link(dangling, folder));
        else if (shape == "file")
            testenv::writeFile(folder, "kept");
    });
    QVERIFY(f.execution->execute(f.main, false, "main"));
    // Only a missing Work folder is made good, by creating it. A missing project folder is an
    // error.
    if (runs) {
        QTRY_COMPARE_WITH_TIMEOUT(f.done->count(), 1, 20000);
        QVERIFY(QFileInfo::exists(folder + "/ran"));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.appLogged("[ERR] Dossier d'exécution refusé : " + folder), 20000);
    // Gives a runner started in spite of the message time to show itself.
    QTest::qWait(100);
    QCOMPARE(f.started->count(), 0);
    QCOMPARE(f.done->count(), 0);
    QVERIFY(!f.appLogged("Exécution isolée"));
    // From here on, each place is searched where a runner could have left its file: behind the
    // link, in the moved project, in the linked source folder, and the link's missing target.
    QVERIFY(!QFileInfo::exists(outside.filePath("ran")));
    QVERIFY(!QFileInfo::exists(outside.filePath("moved/ran")));
    QVERIFY(!QFileInfo::exists(f.path() + "/src/ran"));
    QVERIFY(!QFileInfo::exists(dangling));
    // The file in the way must be neither replaced nor emptied.
    if (shape == "file")
        QCOMPARE(testenv::readFile(folder), QByteArray("kept"));
}

void TestExecutionController::ends_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("emptyState");

    QTest::newRow("exit 0") << QByteArray("echo REG:X0:3\nexit 0\n") << "[INF] Exécution terminée avec succès."
                            << false;
    // An emulator reads its input: it must see the end at once, not at the watchdog.
    QTest::newRow("reads its input") << QByteArray("cat > /dev/null\necho REG:X0:3\n")
                                     << "[INF] Exécution terminée avec succès." << false;
    // Standard error is never read, nor kept.
    QTest::newRow("writes to standard error")
        << QByteArray("i=0; while [ $i -lt 3000 ]; do echo stderr-text >&2; i=$((i+1)); done\necho REG:X0:3\n")
        << "[INF] Exécution terminée avec succès." << false;
    // A non-zero exit is still a normal end: it is a warning, and the registers reported before it
    // are kept.
    QTest::newRow("exit 3") << QByteArray("echo REG:X0:3\nexit 3\n")
                            << "[WRN] Le programme s'est terminé avec le code : 3" << false;
    // The register line was sent, but after a signal the state is delivered empty all the same.
    QTest::newRow("SIGSEGV") << QByteArray("echo REG:X0:3\nkill -s SEGV $$\n")
                             << "[ERR] Crash du programme : Segmentation Fault (SIGSEGV : Accès mémoire invalide)"
                             << true;
    QTest::newRow("SIGBUS") << QByteArray("kill -s BUS $$\n")
                            << "[ERR] Crash du programme : Bus Error (SIGBUS : Alignement mémoire incorrect)" << true;
    // Signals without a text of their own are named by number; SIGTRAP is 5.
    QTest::newRow("SIGTRAP") << QByteArray("kill -s TRAP $$\n") << "[ERR] Crash du programme : Signal système 5"
                             << true;
    // SIGUSR1 is 10 on Linux, the number SIGBUS has on macOS, so a fixed table of numbers could
    // mix them up.
    QTest::newRow("SIGUSR1 is no bus error")
        << QByteArray("kill -s USR1 $$\n") << QString("[ERR] Crash du programme : Signal système %1").arg(SIGUSR1)
        << true;
}

void TestExecutionController::ends()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, line);
    QFETCH(bool, emptyState);
    RunFixture f;
    f.useRunner(f.runner(body));
    QVERIFY(f.run());
    // Leaves time for a second end signal, which the count would then show.
    QTest::qWait(50);
    QCOMPARE(f.done->count(), 1);
    QVERIFY2(f.appLines().contains(line), qPrintable(f.appLines().join('\n')));
    QVERIFY(!f.terminalLines().join('\n').contains("stderr-text"));
    QVERIFY(!f.application.toPlainText().contains("stderr-text"));
    const CpuState state = f.state();
    if (emptyState) {
        QVERIFY(state.registers.isEmpty());
    } else {
        // The list always has all 34 entries when a state is delivered, although the script
        // reported only X0.
        QCOMPARE(state.registers.size(), 34);
        QCOMPARE(state.registers[0].value, 3u);
        // No verdict line came: no verdict is claimed.
        QCOMPARE(state.abiMask, CpuState::abiUndetermined);
    }
}

// The window judges how a run ended from the lines told before the views are
// filled; the console shows the same lines, in the same order.
void TestExecutionController::endLinesToldBeforeTheViews()
{
    RunFixture f;
    f.useRunner(f.runner("echo REG:X0:3\nexit 3\n"));
    // Both connections hang on this object. It goes before the fixture does, so the log manager,
    // which outlives the case, cannot call a lambda whose local lists are gone.
    QObject context;
    QStringList told;
    QStringList toldAtFinish;
    connect(LogManager::instance(), &LogManager::lineWritten, &context,
            [&](LogChannel channel, LogLevel, const QString &text) {
                if (channel == LogChannel::Application)
                    told << text;
            });
    // Copies the lines at the moment the end is signalled; the comparison below then proves that
    // none came afterwards.
    connect(f.execution.get(), &ExecutionController::executionFinished, &context, [&] { toldAtFinish = told; });
    QVERIFY(f.run());
    QVERIFY(toldAtFinish.contains("Le programme s'est terminé avec le code : 3"));
    QCOMPARE(told, toldAtFinish);
    const QStringList shown = f.appLines();
    QCOMPARE(shown.size(), told.size());
    // The console puts the level before the text, so only the ends of the lines are compared.
    for (int i = 0; i < told.size(); ++i)
        QVERIFY2(shown[i].endsWith(told[i]), qPrintable(shown[i] + " / " + told[i]));
    // The last line shown is the one on the exit code, with its level still in front.
    QVERIFY(shown.last().startsWith("[WRN] "));
}

void TestExecutionController::watchdog_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("killed");
    // Zero and negative limits mean no limit at all, not one that has already passed.
    QTest::newRow("0 disables") << 0 << false;
    QTest::newRow("negative disables") << -20 << false;
    QTest::newRow("200 ms") << 200 << true;
}

void TestExecutionController::watchdog()
{
    QFETCH(int, limit);
    QFETCH(bool, killed);
    ProjectConfig c = runConfig();
    c.watchdogMs = limit;
    // Declared before the fixture, so it outlives the controller that has it as parent.
    MainWindow window;
    RunFixture f(c, &window);
    QSignalSpy tabs(&f.project, &ProjectController::requestSwitchConsoleTab);
    // The script needs a full second, so an end before 900 ms can only be the watchdog's work,
    // while without a limit X0 does arrive.
    f.useRunner(f.runner("sleep 1\necho REG:X0:7\n"));
    QElapsedTimer clock;
    // Starts with the runner, not with execute(), so the time spent on the build is not counted.
    connect(f.execution.get(), &ExecutionController::executionStarted, this, [&] { clock.start(); });
    QVERIFY(f.run());
    QCOMPARE(f.done->count(), 1);
    if (killed) {
        QVERIFY(clock.elapsed() < 900);
        QVERIFY(f.appLogged("Watchdog enabled: 200ms limit."));
        QVERIFY(f.appLogged("Execution limit exceeded: Runner process terminated."));
        QVERIFY(f.state().registers.isEmpty());
        // The user is taken once to the console that holds the reason for the stop.
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(tabs.first().first().value<ProjectController::ConsoleTab>(),
                 ProjectController::ConsoleTab::Application);
    } else {
        QVERIFY(f.appLines().contains("[WRN] Watchdog disabled"));
        QVERIFY(!f.appLogged("Execution limit exceeded"));
        QCOMPARE(f.state().registers.value(0).value, 7u);
        QCOMPARE(tabs.count(), 0);
    }
}

void TestExecutionController::secondRunInsideFirstLimit()
{
    ProjectConfig c = runConfig();
    c.watchdogMs = 800;
    RunFixture f(c);
    f.useRunner(f.runner("sleep 0.4\necho REG:X0:9\n"));
    QVERIFY(f.execution->execute(f.main, false, "main"));
    QTRY_COMPARE_WITH_TIMEOUT(f.started->count(), 1, 20000);
    // Has to disarm the first limit along with the run; left ticking, it would strike during the
    // second one.
    f.execution->stopExecution();
    // Checked with no event loop in between: stopping signals the end before it returns.
    QCOMPARE(f.done->count(), 1);
    // The second run takes longer than what is left of the first limit, and
    // lives within its own.
    QTest::qWait(300);
    QVERIFY(f.execution->execute(f.main, false, "main"));
    QTRY_COMPARE_WITH_TIMEOUT(f.done->count(), 2, 20000);
    // Index 1 is the second run; the stopped one before it is index 0.
    QCOMPARE(f.state(1).registers.value(0).value, 9u);
    QVERIFY(!f.appLogged("Execution limit exceeded"));
}

void TestExecutionController::stopWithoutRun()
{
    RunFixture f;
    f.execution->stopExecution();
    // With nothing started there is no end to signal.
    QCOMPARE(f.done->count(), 0);
}

void TestExecutionController::missingRunner()
{
    RunFixture f;
    const QString missing = f.dir.path() + "/no-such-runner";
    f.useRunner(missing);
    QVERIFY(f.execution->execute(f.main, false, "main"));
    QTRY_VERIFY_WITH_TIMEOUT(f.appLogged("ERREUR : Runner introuvable ! " + missing), 20000);
    // The launch broke off before a start, so neither a start nor an end has been signalled yet.
    QCOMPARE(f.started->count(), 0);
    QCOMPARE(f.done->count(), 0);
    // The idle runner object left by that launch: a stop ends it quietly.
    f.execution->stopExecution();
    QCOMPARE(f.done->count(), 1);
    QVERIFY(f.state().registers.isEmpty());
    // The first stop has cleared the runner away, so a second one changes nothing.
    f.execution->stopExecution();
    QCOMPARE(f.done->count(), 1);
}

// The lines of a launch are written once the runner has started, yet the
// console reads as the launch went, also when it stops half-way.
void TestExecutionController::launchLinesInOrder_data()
{
    // The two words choose a path that does not exist and a script without execute permission.
    QTest::addColumn<QString>("runner"); // "missing", "no exec" or a script body
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QStringList>("lines");
    const QString analysed = "[INF] Analyse du binaire : demo";
    const QString watchdog = "[INF] Watchdog enabled: 4500ms limit.";
    const QString arguments = "[INF] [Runner] Arguments : main";
    // With automatic entry no symbol is given, and the line saying which one was found must stand
    // between the analysis and the launch.
    QTest::newRow("runs, automatic entry")
        << "exit 0\n"
        << true
        << QStringList{analysed, "[INF] Mode Auto : symbole 'main' détecté (Score max).", watchdog, arguments,
                       "[INF] Exécution terminée avec succès."};
    // Here the launch ends before the arguments are settled, so their line is absent, unlike in
    // the next row.
    QTest::newRow("runner missing") << "missing" << false
                                    << QStringList{analysed, watchdog, "[ERR] ERREUR : Runner introuvable ! "};
    QTest::newRow("runner cannot start") << "no exec" << false
                                         << QStringList{analysed, watchdog, arguments,
                                                        "[ERR] Impossible de lancer le runner : "};
}

void TestExecutionController::launchLinesInOrder()
{
    QFETCH(QString, runner);
    QFETCH(bool, automatic);
    QFETCH(QStringList, lines);
    RunFixture f;
    QString path = f.dir.path() + "/no-such-runner";
    if (runner == "no exec") {
        path = f.runner("exit 0\n", "noexec.sh");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } else if (runner != "missing") {
        path = f.runner(runner.toUtf8());
    }
    f.useRunner(path);
    QVERIFY(f.execution->execute(f.main, automatic, automatic ? QString() : "main"));
    // The level is cut off, as the search is for the text alone: "[ERR] ERREUR : Runner" is looked
    // for as "ERREUR : Runner".
    QTRY_VERIFY_WITH_TIMEOUT(f.appLogged(lines.last().section("] ", 1)), 20000);
    const QStringList shown = f.appLines();
    qsizetype at = 0;
    // Moves through the console only forwards. Other lines may stand in between, but a wanted line
    // that came too early is already passed and counts as missing.
    for (const QString &want : lines) {
        // Compares the beginning only, since some expected lines leave out the path that ends
        // them.
        while (at < shown.size() && !shown.at(at).startsWith(want))
            ++at;
        QVERIFY2(at < shown.size(), qPrintable("missing in order: " + want + "\n" + shown.join('\n')));
    }
    // Clears away whatever the launch left behind, before the fixture goes.
    f.execution->stopExecution();
}

void TestExecutionController::runnerCannotStart()
{
    RunFixture f;
    // Two ways for a start to fail: a script that may not be executed, and one whose interpreter
    // does not exist.
    const QString noExec = f.runner("echo hi\n", "noexec.sh");
    QFile::setPermissions(noExec, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString badInterpreter = f.runner("", "bad.sh");
    testenv::writeFile(badInterpreter, "#!/no/such/interpreter\n");
    for (const QString &path : {noExec, badInterpreter}) {
        // The fixture is used twice, so the end of the first attempt must not count for the
        // second.
        f.done->clear();
        f.useRunner(path);
        QVERIFY(f.execution->execute(f.main, false, "main"));
        QTRY_COMPARE_WITH_TIMEOUT(f.done->count(), 1, 20000);
        QVERIFY(f.appLogged("Impossible de lancer le runner : " + path));
        // A failed start still signals an end, with an empty state, so that a listener is not left
        // waiting.
        QVERIFY(f.state().registers.isEmpty());
        // The main window stops before every project change: nothing more comes.
        f.execution->stopExecution();
        QTest::qWait(50);
        QCOMPARE(f.done->count(), 1);
    }
}

void TestExecutionController::unreadableProgram()
{
    RunFixture f;
    f.useRunner(f.runner("echo ran\n"));
    // The program goes away between the analysis and the launch.
    connect(f.execution.get(), &ExecutionController::symbolAnalysisFinished, this, [&] { QFile::remove(f.program()); });
    QVERIFY(f.execution->execute(f.main, false, "main"));
    QTRY_VERIFY_WITH_TIMEOUT(f.appLogged("Programme introuvable ou illisible : " + f.program()), 20000);
    // Time for a launch that should not happen; the two checks after it would see its start or its
    // output.
    QTest::qWait(100);
    QCOMPARE(f.started->count(), 0);
    QVERIFY(f.terminalLines().isEmpty());
}

void TestExecutionController::outputLimit()
{
    RunFixture f;
    QSignalSpy tabs(&f.project, &ProjectController::requestSwitchConsoleTab);
    // Writes without end in lines of 40 digits and a line feed, 41 bytes each, so the limit falls
    // inside a line: 499 lines make 20459 bytes, 500 make 20500.
    f.useRunner(f.runner("while true; do echo 0123456789012345678901234567890123456789; done\n"));
    QVERIFY(f.run());
    // Said once, though output was still waiting when the runner ended.
    QCOMPARE(f.application.toPlainText().count("⚠️ SÉCURITÉ : Spam détecté (>20Ko). Exécution stoppée net."),
             1);
    // The endless script never ends by itself, so it is killed, and that is reported like other
    // deaths by signal.
    QVERIFY(f.appLogged("Crash du programme : Killed (SIGKILL"));
    QVERIFY(f.state().registers.isEmpty());
    QVERIFY(tabs.count() >= 1);
    // The last switch leads to the terminal, where the flood is.
    QCOMPARE(tabs.last().first().value<ProjectController::ConsoleTab>(), ProjectController::ConsoleTab::Terminal);
    int shown = 0;
    // One is added for each line's line feed, which the signal does not carry.
    for (const QString &line : f.terminalLines())
        shown += line.size() + 1;
    // 20480 is 20 times 1024, the 20 Ko of the message.
    QVERIFY(shown <= 20480);
}

void TestExecutionController::crashHighlight()
{
    RunFixture f;
    QSignalSpy highlight(f.execution.get(), &ExecutionController::requestHighlightLine);
    QSignalSpy analysed(f.execution.get(), &ExecutionController::symbolAnalysisFinished);
    // Reports an entry address and a crash at that same address, then really dies of SIGSEGV. The
    // distance between the two is 0.
    f.useRunner(f.runner("echo INF:ENTRY:400000\necho 'ERR:CRASH:SIGSEGV at 0x400000 (fault)'\nkill -s SEGV $$\n"));
    QVERIFY(f.run());
    QCOMPARE(analysed.count(), 1);
    QVERIFY(analysed.first().first().value<BinaryFileDetails>().valid);
    // The crash line is rewritten for the terminal, and the entry line does not appear there.
    QCOMPARE(f.terminalLines(), QStringList{"CRASH DETECTED: SIGSEGV at 0x400000 (fault) [Dylib Addr: 0x0]"});
    QCOMPARE(highlight.count(), 1);
    // The line asked for is 0, matching the crash right at the entry.
    QCOMPARE(highlight.first().first().toInt(), 0);
}

void TestExecutionController::pendingNodeDeleted()
{
    RunFixture f;
    f.useRunner(f.runner("echo ran\n"));
    // The node goes while its build runs; the run reads only its own copy of the name.
    QVERIFY(f.execution->execute(f.main, true, {}));
    // The build is still going here, as control has not returned to the event loop since
    // execute().
    f.model()->removeNode(f.model()->indexFromNode(f.main));
    // The node is gone with its row, so the fixture must not keep pointing at it.
    f.main = nullptr;
    QVERIFY(f.waitFinished());
    QTRY_COMPARE_WITH_TIMEOUT(f.done->count(), 1, 20000);
    QVERIFY2(f.appLogged("Analyse du binaire : demo"), qPrintable(f.appLines().join('\n')));
    QCOMPARE(f.started->count(), 1);
}

void TestExecutionController::refusedBuildDropsTheRun_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<int>("runs");
    // The second column is the number of runs that may start: only a run that was accepted before
    // the refused one still goes ahead.
    QTest::newRow("not a source") << "" << 0;
    QTest::newRow("a build is running") << "build" << 0;
    QTest::newRow("a run's build is running") << "run" << 1;
}

void TestExecutionController::refusedBuildDropsTheRun()
{
    QFETCH(QString, running);
    QFETCH(int, runs);
    RunFixture f;
    f.useRunner(f.runner("echo ran\n"));
    ProjectNode *node = f.main;
    if (running == "build")
        f.build->buildAll();
    else if (running == "run")
        QVERIFY(f.execution->execute(f.main, false, "main"));
    else
        node = f.source("notes.txt", "text\n");
    // In the first row the node is no source; in the others the build object is busy with earlier
    // work.
    QVERIFY(!f.execution->execute(node, true, {}));
    QVERIFY(f.appLogged("Exécution annulée : le build a été refusé."));
    // The build that ends next, the running one or a new one, starts only
    // the run that was asked for with it.
    if (running.isEmpty())
        f.build->buildAll();
    QVERIFY(f.waitFinished());
    // Room for a run too many to start, which the exact count would then reveal.
    QTest::qWait(200);
    QTRY_COMPARE_WITH_TIMEOUT(f.started->count(), runs, 10000);
    // This message would mean that a build's end had been taken for that of a run and its result
    // analysed as a program.
    QVERIFY(!f.appLogged("Format de fichier invalide ou non supporté."));
    QCOMPARE(f.appLogged("Analyse du binaire"), runs > 0);
}

void TestExecutionController::lastLineWithoutLineFeed()
{
    RunFixture f;
    // The shell receives the backslashes and printf turns them into line feeds, so "last words" is
    // the one line without an end. It must be handed on when the runner closes its output.
    f.useRunner(f.runner("printf 'first\\nREG:X0:3\\nlast words'\n"));
    QVERIFY(f.run());
    QTest::qWait(50);
    // The register line in the middle is taken by the report and not shown.
    QCOMPARE(f.terminalLines(), (QStringList{"first", "last words"}));
    QCOMPARE(f.state().registers[0].value, 3u);
    // A report line is read too.
    f.useRunner(f.runner("printf 'REG:X0:3\\nREG:X1:4'\n", "report.sh"));
    // run() would otherwise be satisfied by the end of the first run.
    f.done->clear();
    QVERIFY(f.run());
    QCOMPARE(f.state().registers[1].value, 4u);
}

void TestExecutionController::pendingRunDroppedOnClose()
{
    RunFixture f;
    f.useRunner(f.runner("echo ran\n"));
    QSignalSpy analysed(f.execution.get(), &ExecutionController::symbolAnalysisFinished);
    // Closed while the run's build is going.
    QVERIFY(f.execution->execute(f.main, true, {}));
    const QString folder = f.path();
    // Closing has to forget the waiting run, since its target belongs to the project that goes
    // away.
    QVERIFY(f.project.closeProject());
    QVERIFY(f.project.openProject(folder));
    // The nodes are made anew on opening, so the source is looked up again instead of using the
    // fixture's old pointer.
    ProjectNode *main = f.model()->findChild("main.s", NodeType::File, f.folder("src"), false);
    QVERIFY(main);
    // Forgets builds that ended before, so that the wait below is for the one started next.
    f.finished->clear();
    f.build->assembleFile(main);
    QVERIFY(f.waitFinished());
    QTest::qWait(100);
    // Assembling a file asks for no run, so even the analysis that would lead to one must not take
    // place.
    QCOMPARE(analysed.count(), 0);
    QVERIFY(!f.appLogged("Analyse du binaire"));
    QCOMPARE(f.started->count(), 0);
}

void TestExecutionController::noChildLeftAfterStop()
{
    RunFixture f;
    // The script starts a child in the background and prints its process number, then stays alive
    // itself. Stopping must end both, not just the process the controller started.
    f.useRunner(f.runner("sleep 30 &\necho CHILD:$!\nsleep 30\n"));
    QVERIFY(f.execution->execute(f.main, false, "main"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.terminalLines().isEmpty(), 20000);
    // Skips the 6 characters of "CHILD:" and leaves the number.
    const QString child = f.terminalLines().first().mid(6);
    // The child has to be alive before the stop, or the check at the end would prove nothing.
    QVERIFY(QFile::exists("/proc/" + child));
    f.execution->stopExecution();
    QCOMPARE(f.done->count(), 1);
    // Gone, or a zombie waiting for its new parent.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists("/proc/" + child) ||
                                 testenv::readFile("/proc/" + child + "/stat").split(' ').value(2) == "Z",
                             3000);
}

QUORLIX_TEST_MAIN(TestExecutionController)
#include "tst_executioncontroller.moc"
