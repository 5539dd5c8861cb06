/*
 * Converts the settings record and the project's two identifiers to the JSON project file and
 * back, and prepares the folders a project needs on disk. Saving fills in missing identifiers,
 * builds the bytes, creates the folders, keeps a backup and only then replaces the file. Loading
 * runs the checks in turn (readable, a JSON object, not too new, both identifiers present) and
 * fills the record last. The class holds no state: record and identifiers belong to the caller and
 * are passed by reference. The key names used for writing and for reading must stay in step.
 */
#include "projectfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <cmath>

#include "logmanager.h"
#include "projectlayout.h"
#include "safefile.h"

namespace {

// Named so lupdate files these texts under the context they are looked up in.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(ProjectController)
};

void logGeneral(LogLevel level, const QString &text)
{
    LogManager::instance()->log(LogChannel::General, level, text);
}

// A missing key and a value of another type both give false, so the text "true" reads as false.
bool readBool(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key)).toBool(false);
}

// Anything that is not a JSON string, a missing key included, reads as empty text.
QString readText(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key)).toString();
}

// Accepts whole numbers in the 32-bit range and gives 0 for the rest: 2 stays 2, while 2.5,
// 3000000000 and the text "2" become 0. The range is tested before the cast because converting a
// double that does not fit is undefined.
qint32 readInt32(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    if (std::floor(d) != d || d < double(INT32_MIN) || d > double(INT32_MAX))
        return 0;
    return qint32(d);
}

} // namespace

// A key added here needs its counterpart in readConfig, in the same group (top level, "target" or
// "build"). Otherwise the setting is written but comes back empty, false or 0.
QJsonObject ProjectFile::toJson(const ProjectConfig &cfg, const QString &projectId, const QString &storeId)
{
    QJsonObject target{
        {"arch", cfg.arch}, {"cpu", cfg.cpu}, {"format", cfg.format}, {"abi", cfg.abi}, {"type", cfg.type}};
    QJsonObject build{{"assembler", cfg.assembler},
                      {"customPath", cfg.customPath},
                      {"syntax", cfg.syntax},
                      {"entryPoint", cfg.entryPoint},
                      {"autoDetect", cfg.autoDetect},
                      {"trampoline", cfg.trampoline},
                      {"strictABI", cfg.strictABI},
                      {"linkerEngine", cfg.linkerEngine},
                      {"exportGlobal", cfg.exportGlobal},
                      {"linkerPath", cfg.linkerPath},
                      {"asmFlags", cfg.asmFlags},
                      {"linkFlags", cfg.linkFlags},
                      {"libraries", QJsonArray::fromStringList(cfg.libraries)},
                      {"runnerMode", cfg.runnerMode},
                      {"customRunnerPath", cfg.customRunnerPath},
                      {"customRunnerArgs", cfg.customRunnerArgs},
                      {"useSandbox", cfg.useSandbox}};
    return QJsonObject{
        {"version", formatVersion},       {"projectId", projectId}, {"storeId", storeId}, {"name", cfg.name},
        {"description", cfg.description}, {"path", cfg.path},       {"target", target},   {"build", build}};
}

// Assigns each field even when its key is absent, so nothing from an earlier record shines
// through. A missing "target" or "build" group reads as an empty object and gives empty texts and
// false flags.
void ProjectFile::readConfig(const QJsonObject &json, ProjectConfig &cfg)
{
    cfg.name = readText(json, "name");
    cfg.description = readText(json, "description");
    cfg.path = readText(json, "path");

    const QJsonObject target = json.value(QLatin1String("target")).toObject();
    cfg.arch = readText(target, "arch");
    cfg.cpu = readText(target, "cpu");
    cfg.format = readText(target, "format");
    cfg.abi = readText(target, "abi");
    cfg.type = readText(target, "type");

    const QJsonObject build = json.value(QLatin1String("build")).toObject();
    cfg.assembler = readText(build, "assembler");
    cfg.customPath = readText(build, "customPath");
    cfg.syntax = readText(build, "syntax");
    cfg.entryPoint = readText(build, "entryPoint");
    cfg.autoDetect = readBool(build, "autoDetect");
    cfg.trampoline = readBool(build, "trampoline");
    cfg.strictABI = readBool(build, "strictABI");
    cfg.linkerEngine = readText(build, "linkerEngine");
    cfg.exportGlobal = readBool(build, "exportGlobal");
    cfg.linkerPath = readText(build, "linkerPath");
    cfg.asmFlags = readText(build, "asmFlags");
    cfg.linkFlags = readText(build, "linkFlags");
    // The list is appended to below, so without this a second read into the same record would
    // double the libraries.
    cfg.libraries.clear();
    const QJsonArray libraries = build.value(QLatin1String("libraries")).toArray();
    for (const QJsonValue &library : libraries)
        cfg.libraries.append(library.toString());
    cfg.runnerMode = readInt32(build, "runnerMode");
    cfg.customRunnerPath = readText(build, "customRunnerPath");
    cfg.customRunnerArgs = readText(build, "customRunnerArgs");
    cfg.useSandbox = readBool(build, "useSandbox");
}

// New identifiers are stored in the caller's variables before the disk is touched. When a later
// step fails they stay there, and a second attempt writes the same ones.
bool ProjectFile::save(const QString &projectFolder, const ProjectConfig &cfg, QString &projectId, QString &storeId,
                       const QString &buildDirName)
{
    if (projectFolder.isEmpty())
        return false;
    if (projectId.isEmpty())
        projectId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (storeId.isEmpty())
        storeId = QUuid::createUuid().toString(QUuid::WithoutBraces);

    // Must follow the identifier checks above, or the file would be written with empty identifiers
    // that load refuses.
    const QByteArray bytes = QJsonDocument(toJson(cfg, projectId, storeId)).toJson(QJsonDocument::Indented);

    const QDir dir(projectFolder);
    // An absolute buildDirName is used as it stands by filePath, so the build folder may lie
    // outside the project folder.
    const QStringList folders{projectFolder, dir.filePath(buildDirName), dir.filePath(ProjectLayout::workFolder),
                              dir.filePath(ProjectLayout::memoFolder), dir.filePath(ProjectLayout::chronosDiskFolder)};
    for (const QString &folder : folders) {
        // mkpath also succeeds for a folder that already exists, so repeated saves pass. A failure
        // ends the save while the project file is still unchanged.
        if (!QDir().mkpath(folder)) {
            logGeneral(LogLevel::ERR, Tr::tr("Impossible de créer les dossiers du projet sur le disque."));
            return false;
        }
    }

    const QString target = dir.filePath(ProjectLayout::projectFile);
    const QString backup = target + ProjectLayout::backupSuffix;

    // The backup is a second name of the current file, made before the new
    // file replaces it in one rename: the project file is never missing.
    QString error;
    // A failed backup only warns. The save still goes on, because losing the older copy matters
    // less than losing the new settings.
    if (!SafeFile::keepBackup(target, backup, &error))
        logGeneral(LogLevel::WRN,
                   Tr::tr("Avertissement : impossible de créer le backup .old, tentative de remplacement direct."));
    if (!SafeFile::write(target, bytes, SafeFile::Durability::Synced, &error)) {
        logGeneral(LogLevel::ERR, error);
        logGeneral(LogLevel::ERR, Tr::tr("Erreur critique E/S : impossible de finaliser le fichier .quorlix_project."));
        return false;
    }
    return true;
}

bool ProjectFile::load(const QString &projectFolder, ProjectConfig &cfg, QString &projectId, QString &storeId)
{
    QByteArray bytes;
    QString error;
    if (!SafeFile::read(QDir(projectFolder).filePath(ProjectLayout::projectFile), &bytes, &error)) {
        logGeneral(LogLevel::ERR, error);
        logGeneral(LogLevel::ERR, Tr::tr("Impossible de lire .quorlix_project"));
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Malformed text gives a null document, so a syntax error, an empty file and a top-level array
    // are all refused by this one test.
    if (!doc.isObject()) {
        logGeneral(LogLevel::ERR, Tr::tr("Erreur : Format de fichier projet (.quorlix_project) invalide."));
        return false;
    }
    const QJsonObject json = doc.object();

    // A file from a newer release may hold settings this one would drop at
    // the next save; it is refused rather than rewritten.
    const QJsonValue version = json.value(QLatin1String("version"));
    // With formatVersion 4, a file marked 5 is refused, while 4, 3 and a file without a numeric
    // version go on to the next check.
    if (version.isDouble() && version.toDouble() > formatVersion) {
        logGeneral(LogLevel::ERR, Tr::tr("Erreur : le fichier projet (.quorlix_project) est au format %1, plus récent "
                                         "que celui que cette version sait lire (%2).")
                                      .arg(version.toDouble())
                                      .arg(formatVersion));
        return false;
    }

    // The caller's identifiers are overwritten before they are checked. After this failure they
    // may be empty while cfg still has its old content, so they must not be used when load returns
    // false.
    projectId = json.value(QLatin1String("projectId")).toString();
    storeId = json.value(QLatin1String("storeId")).toString();
    if (projectId.isEmpty() || storeId.isEmpty()) {
        logGeneral(LogLevel::ERR, Tr::tr("Projet corrompu (IDs techniques projectId ou storeId manquants)."));
        return false;
    }
    // Comes last, so cfg is unchanged on each failing path above.
    readConfig(json, cfg);
    return true;
}
