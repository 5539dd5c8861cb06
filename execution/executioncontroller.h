#pragma once

#include "binaryfiledetails.h"

#include <QObject>

class BuildController;
class ProjectController;
class SettingsController;

// Runs built programs in the runner and reports what they did. The
// inspection views follow its analysis results, also for files analysed
// elsewhere (the project tree emits symbolAnalysisFinished on it).
class ExecutionController : public QObject
{
    Q_OBJECT

public:
    ExecutionController(ProjectController *project, BuildController *build, SettingsController *settings,
                        QObject *parent = nullptr);

signals:
    void symbolAnalysisFinished(BinaryFileDetails details);

private:
    ProjectController *projectController;
    BuildController *buildController;
    SettingsController *settingsController;
};
