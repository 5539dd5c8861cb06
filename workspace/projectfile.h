#pragma once

#include <QJsonObject>
#include <QString>

#include "projectconfig.h"

// The project file ".quorlix_project": the settings record and the
// project's two identifiers, written through ".tmp" with the previous
// version kept as ".backup". Used by ProjectController, which owns the
// identifiers and the record.
class ProjectFile
{
public:
    static constexpr int formatVersion = 4;

    static QJsonObject toJson(const ProjectConfig &cfg, const QString &projectId, const QString &storeId);
    // Fills every saved field of cfg from json; watchdogMs and reservedFlag
    // keep their values.
    static void readConfig(const QJsonObject &json, ProjectConfig &cfg);

    // Creates missing identifiers and the project's working folders, then
    // writes the file of folder P. Logs its failures on the general console.
    static bool save(const QString &projectFolder, const ProjectConfig &cfg, QString &projectId, QString &storeId,
                     const QString &buildDirName);
    // Reads P's file into cfg and the identifiers. Logs its failures; the
    // file itself is never touched.
    static bool load(const QString &projectFolder, ProjectConfig &cfg, QString &projectId, QString &storeId);
};
