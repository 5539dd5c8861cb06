#pragma once

#include "buildcommandlines.h"
#include "heldlog.h"
#include "logtypes.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

class ProjectController;
class SettingsController;
struct ProjectNode;

// Builds the open project with the external tools: one assembler run per
// source, then one link or archive run, each step started by the end of
// the previous one on the controller's single process. Commands, tool
// output and the outcome go to the compile console; every build that
// starts ends with exactly one buildFinished.
class BuildController : public QObject
{
    Q_OBJECT

public:
    BuildController(ProjectController *project, SettingsController *settings, QObject *parent = nullptr);

    void buildAll();
    void startBuild(const QList<ProjectNode *> &nodes);
    // False when refused: no build started and no buildFinished will come.
    bool assembleFile(ProjectNode *node);

    QString buildDirectory() const;
    QString outputExtension() const;

public slots:
    // Empties the build folder and removes the build outputs from the tree.
    // False, after failing the build, when the folder is not one of the
    // project's own.
    bool cleanBuildDirectory();

signals:
    // A build has started; its buildFinished will come.
    void buildStarted();
    void buildFinished(bool success);

private slots:
    void onProcessReadyRead();
    void onProcessFinished(int exitCode, QProcess::ExitStatus status = QProcess::NormalExit);
    void onProcessErrorOccurred(QProcess::ProcessError error);
    void onProjectClosed();

private:
    void assembleNext();
    void linkProject();
    QStringList assemblerArguments(ProjectNode *node, const QString &includeDir);
    QString prepareIncludeDirectory();
    void mirrorHeaders(ProjectNode *node, const QString &destination);
    QString headersName() const;

    // Writes what is held first, so the console keeps the order of events.
    void log(LogLevel level, const QString &text) const;
    // A line of the step being prepared, written once its tool has started.
    void hold(LogLevel level, const QString &text);
    // Ends the build in progress with false: the error line, the compile
    // console brought forward when asked, then buildFinished(false).
    void failBuild(const QString &error, bool showConsole);
    void finishBuild(bool success);
    void dropStaleInclude();
    // The path of the first available toolchain entry that answers the
    // registry name for this target; empty when none does.
    QString toolProgram(const QString &toolName, const ProjectConfig &config) const;
    static bool toolFound(const QString &program);
    void startStep(const QString &program, const QStringList &arguments, const QString &output);
    ProjectNode *buildTreeFolder() const;
    QString buildFolderRefusal() const;
    // Whether clang finds a C runtime file for the triple; asked once.
    bool clangFindsFile(const QString &program, const QString &triple, const QString &file);

    QString lastObjectPath;
    ProjectController *project = nullptr;
    SettingsController *settings = nullptr;
    QProcess *process = nullptr;
    QList<ProjectNode *> pendingFiles;
    QStringList objectFiles;
    QElapsedTimer buildTimer;
    bool linkDone = false;

    // A build was started and has not emitted buildFinished yet.
    bool buildActive = false;
    // The previous include folder, deleted once the next step has started.
    QString staleInclude;
    // The file the running step must produce.
    QString stepOutput;
    // What the running step wrote on its standard error, bounded.
    QString stepErrors;
    QStringDecoder outputDecoder{QStringDecoder::Utf8};
    QStringDecoder errorDecoder{QStringDecoder::Utf8};
    // clang program + triple + file -> whether clang finds that file.
    QHash<QString, bool> cRuntimeKnown;
    mutable HeldLog held{LogChannel::Compile};
};
