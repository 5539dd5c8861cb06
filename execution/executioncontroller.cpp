#include "executioncontroller.h"

ExecutionController::ExecutionController(ProjectController *project, BuildController *build,
                                         SettingsController *settings, QObject *parent)
    : QObject(parent), projectController(project), buildController(build), settingsController(settings)
{
    qRegisterMetaType<BinaryFileDetails>("BinaryFileDetails");
}
