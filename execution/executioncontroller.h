#pragma once

#include "binaryfiledetails.h"
#include "cpustate.h"
#include "heldlog.h"
#include "logmanager.h"
#include "runnerreport.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>

#include <memory>

class BuildController;
class ProjectController;
class QTimer;
class SettingsController;
struct ProjectNode;

// Runs the current source file: has the build driver assemble and link it,
// analyses the object file, starts the runner on the linked program under a
// watchdog, reads its report and emits the resulting CPU state. One run at
// a time. The inspection views follow its analysis results, also for files
// analysed elsewhere (the project tree emits symbolAnalysisFinished on it).
class ExecutionController : public QObject
{
    Q_OBJECT

public:
    ExecutionController(ProjectController *project, BuildController *build, SettingsController *settings,
                        QObject *parent = nullptr);
    ~ExecutionController() override;

    // Builds `node` and then runs it; false when refused.
    bool execute(ProjectNode *node, bool autoMode, const QString &symbol);

    const SectionInfo *findSectionAt(quint64 address) const;

    // The runner the controller starts when the project names none.
    QString defaultRunnerPath() const;

public slots:
    void stopExecution();

signals:
    void executionFinished(CpuState state);
    void symbolAnalysisFinished(BinaryFileDetails details);
    void terminalOutputReady(QString text);
    void executionStarted();
    void requestHighlightLine(int index);

private slots:
    void onBuildFinished(bool success);

private:
    // What the handlers of one run share.
    struct Run
    {
        RegisterDumpV2 dump;
        ReportParserState parser;
        QString symbol;
    };

    void launchRunner(const QString &programPath, const QString &symbol);
    void onWatchdogTimeout(QProcess *watched);
    void parseRunnerOutput(QProcess *process, const std::shared_ptr<Run> &run);
    void onRunnerFinished(QProcess *process, int exitCode, QProcess::ExitStatus status,
                          const std::shared_ptr<Run> &run);
    void onRunnerError(QProcess *process, QProcess::ProcessError error, const QString &path);
    void buildCpuState(const RegisterDumpV2 &dump, const LogManager::Line &ending);
    void dropPendingRun();
    void discardWatchdog();
    void releaseRunner();
    void switchConsole(int tab);
    // An Application console line; what is held is written before it.
    void log(LogLevel level, const QString &text);

    ProjectController *projectController;
    BuildController *buildController;
    SettingsController *settingsController;
    QProcess *runner = nullptr;
    // The pending run keeps a copy of the node's name: the node itself may
    // be deleted, or its project closed, before the build ends.
    bool runPending = false;
    QString pendingName;
    quint8 autoMode = 1;
    QString requestedSymbol;
    BinaryFileDetails details;
    QObject *mainWindow = nullptr;
    QPointer<QTimer> watchdog;
    // The lines of a launch, written once the runner has started.
    HeldLog held{LogChannel::Application};
};
