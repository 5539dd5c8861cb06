/*
 * Runs an assembled program in a separate runner process and reports how it ended. execute notes
 * the request and starts a build; onBuildFinished analyses the object file, picks the symbol and
 * calls launchRunner. The runner's output is parsed chunk by chunk into a record that belongs to
 * that run, and the end of the process turns it into a CpuState. One runner is current at a time,
 * and the handlers compare their process with it to ignore signals from an earlier one. Once a run
 * has been announced, a crash, a stop, a time-out or a failed start still sends executionFinished,
 * with an empty state.
 */
#include "executioncontroller.h"

#include "binaryanalyzer.h"
#include "buildcontroller.h"
#include "logmanager.h"
#include "plugindeployment.h"
#include "pluginfolders.h"
#include "projectcontroller.h"
#include "projectnode.h"
#include "safefile.h"
#include "zuhost.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <exception>

#include <signal.h>
#include <unistd.h>

namespace {

// The environment variable that carries the program's SHA-256 to the runner.
const QString digestVariable = QStringLiteral("\x60\x61\x68");

// Picked by the platform's own numbers: SIGBUS is 7 on Linux, 10 on macOS.
QString crashText(int signal)
{
    switch (signal) {
    case SIGILL:
        return QStringLiteral("Illegal Instruction (SIGILL : Code CPU incompréhensible)");
    case SIGABRT:
        return QStringLiteral("Aborted (SIGABRT : Arrêt d'urgence)");
    case SIGFPE:
        return QStringLiteral("Floating Point Exception (SIGFPE : Division par zéro)");
    case SIGKILL:
        return QStringLiteral("Killed (SIGKILL : Tué par l'OS - Stack Overflow probable)");
    case SIGBUS:
        return QStringLiteral("Bus Error (SIGBUS : Alignement mémoire incorrect)");
    case SIGSEGV:
        return QStringLiteral("Segmentation Fault (SIGSEGV : Accès mémoire invalide)");
    default:
        return QStringLiteral("Signal système %1").arg(signal);
    }
}

// The runner runs in a process group of its own, so that a custom runner's
// children end with it.
void killGroup(QProcess *process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    const qint64 pid = process->processId();
    // A negative pid addresses the whole group, whose number is the runner's pid because the child
    // calls setpgid before it starts the runner. A pid of 0 must not get through: kill would then
    // signal the application's own group.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    process->kill();
}

} // namespace

ExecutionController::ExecutionController(ProjectController *project, BuildController *build,
                                         SettingsController *settings, QObject *parent)
    : QObject(parent), projectController(project), buildController(build), settingsController(settings)
{
    qRegisterMetaType<BinaryFileDetails>("BinaryFileDetails");
    registerCpuStateMetaType();
    // Without a main window as parent, a time-out does not switch the console tab.
    if (parent && parent->inherits("MainWindow"))
        mainWindow = parent;
    // A build that ends after its project was closed must not start a program.
    if (projectController)
        connect(projectController, &ProjectController::projectClosed, this, &ExecutionController::dropPendingRun);
}

ExecutionController::~ExecutionController()
{
    if (!runner)
        return;
    // Signals are cut before the kill, so that the end of the process, seen during the short wait,
    // does not call back into an object being destroyed.
    runner->disconnect(this);
    disconnect(runner, nullptr, nullptr, nullptr);
    if (runner->state() != QProcess::NotRunning) {
        killGroup(runner);
        runner->waitForFinished(100);
    }
}

// True means that the build was accepted, not that the program ran. The request is stored before
// assembleFile is called, so a build that ends inside that call already finds it; the former
// values are kept to be put back after a refusal.
bool ExecutionController::execute(ProjectNode *node, bool automatic, const QString &symbol)
{
    if (!node || node->type != NodeType::File || !projectController || !buildController)
        return false;
    const bool wasPending = runPending;
    const QString previousName = pendingName;
    const quint8 previousMode = autoMode;
    const QString previousSymbol = requestedSymbol;
    runPending = true;
    pendingName = node->name;
    autoMode = automatic ? 1 : 0;
    requestedSymbol = symbol;
    // Disconnecting first keeps a single connection however often execute is called, so one
    // finished build starts one run. It also puts this slot behind those already connected, since
    // slots run in the order of connection.
    disconnect(buildController, &BuildController::buildFinished, this, &ExecutionController::onBuildFinished);
    connect(buildController, &BuildController::buildFinished, this, &ExecutionController::onBuildFinished,
            Qt::UniqueConnection);
    // A refused build sends no buildFinished: left pending, this run would
    // start at the end of the next, unrelated build. The run of a build
    // still going stays as it was asked.
    if (!buildController->assembleFile(node)) {
        runPending = wasPending;
        pendingName = previousName;
        autoMode = previousMode;
        requestedSymbol = previousSymbol;
        log(LogLevel::ERR, tr("Exécution annulée : le build a été refusé."));
        return false;
    }
    return true;
}

void ExecutionController::log(LogLevel level, const QString &text)
{
    // Lines held back earlier go out first, so the console keeps the order in which things
    // happened.
    held.write();
    LogManager::instance()->log(LogChannel::Application, level, text);
}

// Leaves autoMode and requestedSymbol alone: onBuildFinished still reads them after calling this.
void ExecutionController::dropPendingRun()
{
    runPending = false;
    pendingName.clear();
}

const SectionInfo *ExecutionController::findSectionAt(quint64 address) const
{
    return RunnerReport::findSectionAt(details, address);
}

QString ExecutionController::defaultRunnerPath() const
{
    zuhost *host = projectController ? projectController->getHost() : nullptr;
    const QString root = host ? host->pluginRoot()
                              : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') +
                                    PluginFolder::root + QLatin1Char('/');
    // The root must end with a slash, as the fallback above does, because the core folder is
    // appended to it directly.
    return root + PluginFolder::core + QLatin1Char('/') + PluginDeployment::runnerFileName;
}

void ExecutionController::onBuildFinished(bool success)
{
    // Builds that were not started for a run end here too and must launch nothing.
    if (!runPending)
        return;
    // Copied first, as dropPendingRun clears the name. The flag is down before any further work,
    // so a later build does not repeat the run.
    const QString nodeName = pendingName;
    dropPendingRun();
    if (!success) {
        // Address look-ups must not answer from the sections of an earlier build.
        details = BinaryFileDetails();
        log(LogLevel::ERR, tr("Execution annulee : echec de l'assemblage."));
        return;
    }
    try {
        const ProjectConfig config = projectController->getConfig();
        const QString folder = buildController->buildDirectory();
        const QString program = folder + QLatin1Char('/') + config.name + buildController->outputExtension();
        // The object is named after the source file and the program after the project:
        // "main.test.s" gives "main.test.o", since completeBaseName drops the last suffix only.
        const QString object = folder + QLatin1Char('/') + QFileInfo(nodeName).completeBaseName() + ".o";
        details = BinaryAnalyzer::analyze(object);
        if (!details.valid) {
            log(LogLevel::ERR, tr("Format de fichier invalide ou non supporté."));
            return;
        }
        emit symbolAnalysisFinished(details);
        held.add(LogLevel::INF, tr("Analyse du binaire : %1").arg(QFileInfo(program).fileName()));
        QString symbol;
        if (autoMode == 1) {
            symbol = details.entrySymbol;
            if (symbol.isEmpty()) {
                log(LogLevel::ERR, tr("Aucun symbole valide pour l'exécution."));
                return;
            }
            held.add(LogLevel::INF, tr("Mode Auto : symbole '%1' détecté (Score max).").arg(symbol));
        } else {
            symbol = requestedSymbol;
            // Drops one leading underscore: "_main" becomes "main" and "__init" becomes "_init".
            // The symbol found in automatic mode is passed on unchanged.
            if (symbol.startsWith(QLatin1Char('_')))
                symbol.remove(0, 1);
        }
        launchRunner(program, symbol);
    } catch (const std::exception &e) {
        log(LogLevel::ERR, QStringLiteral("Erreur : ") + QString::fromLocal8Bit(e.what()));
    }
    held.write();
}

void ExecutionController::discardWatchdog()
{
    if (watchdog) {
        watchdog->stop();
        // deleteLater, because a time-out reaches this through stopExecution while the timer's own
        // signal is still being delivered.
        watchdog->deleteLater();
    }
    watchdog = nullptr;
}

void ExecutionController::releaseRunner()
{
    if (!runner)
        return;
    // Cutting the signals before the kill keeps the replaced run from being reported as a crash.
    // No executionFinished is sent on this path.
    disconnect(runner, nullptr, nullptr, nullptr);
    killGroup(runner);
    runner->deleteLater();
    runner = nullptr;
}

void ExecutionController::switchConsole(int tab)
{
    // The window connects this signal to its console tabs.
    if (projectController)
        emit projectController->requestSwitchConsoleTab(ProjectController::ConsoleTab(tab));
}

// Ends any earlier run, then prepares the new process step by step. A check that fails logs its
// reason, discards the watchdog and returns before executionStarted, so listeners hear nothing of
// a refused launch.
void ExecutionController::launchRunner(const QString &programPath, const QString &symbol)
{
    releaseRunner();
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Never read: unbounded if buffered.
    process->setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child between fork and exec, where only async-signal-safe calls are allowed. The
    // new group takes the child's pid as its number, which killGroup relies on.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    runner = process;

    discardWatchdog();
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    watchdog = timer;
    // The process is captured so that onWatchdogTimeout can tell whether the time-out belongs to
    // the current run.
    connect(timer, &QTimer::timeout, this, [this, process] { onWatchdogTimeout(process); });

    const ProjectConfig config = projectController->getConfig();
    // A limit of 0 or less leaves the timer in place but never started.
    if (config.watchdogMs < 1) {
        held.add(LogLevel::WRN, tr("Watchdog disabled"));
    } else {
        // Time counts from here, so the checks and the hashing below use up part of the limit.
        timer->start(config.watchdogMs);
        held.add(LogLevel::INF, tr("Watchdog enabled: %1ms limit.").arg(config.watchdogMs));
    }
    connect(process, &QProcess::finished, timer, &QObject::deleteLater);

    // The runner confines the program to its working folder: a Work folder
    // that a received project links elsewhere would let it act out there.
    const QString projectFolder = projectController->getProjectPath();
    QString workFolder = projectFolder;
    if (config.useSandbox) {
        workFolder += QLatin1Char('/') + ProjectController::workFolderName();
        if (SafeFile::isOwnFolder(projectFolder, workFolder))
            QDir().mkpath(workFolder);
    }
    // Checked again once the folder may have been created, and it must now exist as a directory.
    // Without the sandbox, the project folder itself goes through this check.
    if (!SafeFile::isOwnFolder(projectFolder, workFolder, true) || !QFileInfo(workFolder).isDir()) {
        log(LogLevel::ERR, tr("Dossier d'exécution refusé : %1").arg(QDir::toNativeSeparators(workFolder)));
        discardWatchdog();
        return;
    }
    if (config.useSandbox)
        held.add(LogLevel::INF, tr("Exécution isolée (Sandbox active)."));
    process->setWorkingDirectory(workFolder);

    // A custom runner needs both mode 1 and a path; mode 1 with an empty path falls back to the
    // default runner.
    QString runnerPath =
        config.runnerMode == 1 && !config.customRunnerPath.isEmpty() ? config.customRunnerPath : defaultRunnerPath();
    runnerPath = QDir::toNativeSeparators(runnerPath);
    if (!QFileInfo(runnerPath).isFile()) {
        log(LogLevel::ERR, tr("ERREUR : Runner introuvable ! %1").arg(runnerPath));
        discardWatchdog();
        return;
    }

    // The program and the symbol come first, then the switches, then the project's own arguments.
    QStringList arguments{programPath, symbol};
    if (config.trampoline)
        arguments.append(QStringLiteral("--introspection"));
    if (config.strictABI)
        arguments.append(QStringLiteral("--verify-abi"));
    // Split at spaces alone, with repeated spaces skipped: "-a  -b" gives two arguments. Quotes
    // have no special meaning.
    if (!config.customRunnerArgs.isEmpty())
        arguments.append(config.customRunnerArgs.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    held.add(LogLevel::INF, tr("[Runner] Arguments : %1").arg(arguments.mid(1).join(QLatin1Char(' '))));

    if (!QFileInfo(runnerPath).isFile()) {
        log(LogLevel::ERR, tr("ERREUR : Runner introuvable ! Assurez-vous qu'il est dans : %1").arg(runnerPath));
        discardWatchdog();
        return;
    }

    // Each run has its own dump and parser state, shared by the lambdas below. They live as long
    // as those connections, so output of one run cannot end up in the report of another.
    auto run = std::make_shared<Run>();
    run->symbol = symbol;
    // The process is the context object of these connections, so they go when it is deleted;
    // disconnecting all of its signals removes them sooner.
    connect(process, &QProcess::readyReadStandardOutput, process,
            [this, process, run] { parseRunnerOutput(process, run); });
    connect(process, &QProcess::finished, process, [this, process, run](int code, QProcess::ExitStatus status) {
        onRunnerFinished(process, code, status, run);
    });
    connect(process, &QProcess::errorOccurred, process,
            [this, process, runnerPath](QProcess::ProcessError error) { onRunnerError(process, error, runnerPath); });

    QFile program(programPath);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (!program.open(QIODevice::ReadOnly) || !digest.addData(&program)) {
        log(LogLevel::ERR, tr("Programme introuvable ou illisible : %1").arg(programPath));
        discardWatchdog();
        return;
    }
    // Setting an environment replaces the inherited one, so it starts as a copy of the
    // application's and gains one variable.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(digestVariable, QString::fromLatin1(digest.result().toHex()));
    process->setProcessEnvironment(environment);

    // Sent before the start, so that a start that fails still gives listeners a beginning followed
    // by an end.
    emit executionStarted();
    process->start(runnerPath, arguments, QIODevice::ReadWrite);
    // A runner that reads its input (an emulator) must see its end at once.
    if (runner == process)
        process->closeWriteChannel();
    // Its report is read on the next turn of the event loop, after these.
    held.write();
}

void ExecutionController::onRunnerError(QProcess *process, QProcess::ProcessError error, const QString &path)
{
    // A process that fails to start sends no finished signal, so the cleaning up is done here.
    // After a crash finished does come, and onRunnerFinished deals with it.
    if (error != QProcess::FailedToStart || process != runner)
        return;
    log(LogLevel::ERR, tr("Impossible de lancer le runner : %1")
                           .arg(path + QStringLiteral(" (") + process->errorString() + QLatin1Char(')')));
    discardWatchdog();
    disconnect(process, nullptr, nullptr, nullptr);
    process->deleteLater();
    runner = nullptr;
    emit executionFinished(CpuState());
}

void ExecutionController::onWatchdogTimeout(QProcess *watched)
{
    if (!runner || runner != watched || runner->state() == QProcess::NotRunning)
        return;
    if (mainWindow)
        switchConsole(int(ProjectController::ConsoleTab::Application));
    log(LogLevel::ERR, tr("Execution limit exceeded: Runner process terminated."));
    stopExecution();
}

// Blocks for up to two seconds while the killed process ends. Its signals are cut first, so the
// kill is not also reported as a crash by onRunnerFinished.
void ExecutionController::stopExecution()
{
    if (!runner)
        return;
    QProcess *process = runner;
    disconnect(process, nullptr, nullptr, nullptr);
    discardWatchdog();
    if (process->state() != QProcess::NotRunning) {
        killGroup(process);
        if (!process->waitForFinished(2000))
            log(LogLevel::ERR, tr("⚠️ Force Kill : Le processus met du temps à libérer les ressources."));
    }
    process->close();
    process->deleteLater();
    // Cleared before the signal, so that a slot which starts a new run does not find the old
    // process as the current one.
    runner = nullptr;
    emit executionFinished(CpuState());
}

// A chunk can end anywhere in the output, so the parser state in `run` carries over from one call
// to the next.
void ExecutionController::parseRunnerOutput(QProcess *process, const std::shared_ptr<Run> &run)
{
    const QByteArray chunk = process->readAllStandardOutput();
    const ReportChunkResult result = RunnerReport::parseChunk(run->dump, run->parser, chunk, details, run->symbol);
    // Copies of the parser's state; the parsing itself goes on from run->parser.
    process->setProperty("totalBytes", run->parser.totalBytes);
    process->setProperty("buffer", run->parser.buffer);
    process->setProperty("entryAddr", run->parser.entryAddr);
    if (result.overLimit) {
        killGroup(process);
        // Stops the reading but leaves finished connected, so the killed runner still goes through
        // onRunnerFinished. The lines of the chunk that broke the limit are not shown.
        disconnect(process, &QProcess::readyReadStandardOutput, nullptr, nullptr);
        log(LogLevel::ERR, tr("⚠️ SÉCURITÉ : Spam détecté (>20Ko). Exécution stoppée net."));
        switchConsole(int(ProjectController::ConsoleTab::Terminal));
        return;
    }
    for (const QString &line : result.terminalLines)
        emit terminalOutputReady(line);
    if (result.highlight)
        emit requestHighlightLine(*result.highlight);
}

void ExecutionController::onRunnerFinished(QProcess *process, int exitCode, QProcess::ExitStatus status,
                                           const std::shared_ptr<Run> &run)
{
    if (process != runner)
        return;
    // Past the output limit the rest is never read.
    if (process->bytesAvailable() > 0 && run->parser.totalBytes <= RunnerReport::maxOutputBytes)
        parseRunnerOutput(process, run);
    // A runner's last line may lack its line feed.
    const ReportChunkResult rest = RunnerReport::finish(run->dump, run->parser, details, run->symbol);
    for (const QString &line : rest.terminalLines)
        emit terminalOutputReady(line);
    if (rest.highlight)
        emit requestHighlightLine(*rest.highlight);
    if (process != runner) // stopped from a slot of those signals
        return;
    // From here the run is over: the watchdog and the runner are let go before executionFinished
    // is sent, so its slots can launch again.
    disconnect(process, nullptr, nullptr, nullptr);
    discardWatchdog();
    process->deleteLater();
    runner = nullptr;
    // What a crashed run had reported so far is dropped in favour of an empty state. A normal end
    // with a non-zero code keeps its registers and only gets a warning as its ending line.
    if (status == QProcess::CrashExit) {
        log(LogLevel::ERR, QStringLiteral("Crash du programme : ") + crashText(exitCode));
        emit executionFinished(CpuState());
        return;
    }
    if (exitCode != 0)
        buildCpuState(run->dump, {LogLevel::WRN, tr("Le programme s'est terminé avec le code : %1").arg(exitCode)});
    else
        buildCpuState(run->dump, {LogLevel::INF, tr("Exécution terminée avec succès.")});
}

void ExecutionController::buildCpuState(const RegisterDumpV2 &dump, const LogManager::Line &ending)
{
    const CpuState state = RunnerReport::toCpuState(dump);
    const ProjectConfig config = projectController->getConfig();
    // The ending comes first and the verdicts follow: stack, then ABI.
    QList<LogManager::Line> lines{ending};
    for (const VerdictLine &line : runVerdicts(state, dump.stackReported(), config.trampoline, config.strictABI))
        lines.append({line.level, line.text});
    // Told before the views show the state (the window reads from them how
    // the run ended), laid out in the console after the register tree is filled.
    held.write();
    LogManager *logs = LogManager::instance();
    // announce and append get the same lines, one before and one after the state is shown, so a
    // change to the list has to be made above both calls.
    logs->announce(LogChannel::Application, lines);
    emit executionFinished(state);
    logs->append(LogChannel::Application, lines);
}
