#include "gitcontroller.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include "logmanager.h"
#include "projectcontroller.h"
#include "projectlayout.h"
#include "safefile.h"
#include "settingsstores.h"

namespace {

void logGeneral(LogLevel level, const QString &text)
{
    LogManager::instance()->log(LogChannel::General, level, text);
}

// Options put before add, status and commit: git must never look into a
// nested repository, whose own configuration could run programs.
const QStringList noSubmodules{QStringLiteral("-c"), QStringLiteral("diff.ignoreSubmodules=all"),
                               QStringLiteral("-c"), QStringLiteral("submodule.recurse=false"),
                               QStringLiteral("-c"), QStringLiteral("status.submoduleSummary=false")};

// What in a repository folder would make git read or write another
// repository's files: a shared common folder, borrowed objects, or any
// entry that is a link. Empty when there is none.
QString outsideReference(const QString &repository)
{
    for (const char *name : {"commondir", "gitdir", "objects/info/alternates"}) {
        const QFileInfo info(QDir(repository).filePath(QLatin1String(name)));
        if (info.exists() || info.isSymLink())
            return QLatin1String(name);
    }
    QDirIterator it(repository, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isSymLink())
            return QDir(repository).relativeFilePath(path);
    }
    return QString();
}

// A ".git" entry anywhere below the snapshot folder but its own one.
QString nestedRepository(const QString &folder)
{
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        const QFileInfoList entries =
            QDir(current).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            const bool own = current == folder && entry.fileName() == QLatin1String(".git");
            if (own)
                continue;
            if (entry.fileName() == QLatin1String(".git"))
                return QDir(folder).relativeFilePath(entry.filePath());
            if (entry.isDir() && !entry.isSymLink())
                pending.append(entry.filePath());
        }
    }
    return QString();
}

} // namespace

gitController::gitController(ProjectController *project, QObject *parent) : QObject(parent), project(project) {}

QString gitController::getGitPath() const
{
    return project ? project->getGitPath() : QString();
}

QString gitController::userEmail()
{
    return QSettings(SettingsStores::envOrganisation, SettingsStores::envName)
        .value(QStringLiteral("git/email"), QStringLiteral("snapshots@quorlix.invalid"))
        .toString();
}

bool gitController::isGitAvailable() const
{
    QProcess process;
    process.start(QStringLiteral("git"), {QStringLiteral("--version")}, QIODevice::ReadWrite);
    if (!process.waitForFinished(500))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool gitController::isUsableSnapshotFolder(const QString &folder) const
{
    const QFileInfo info(folder);
    if (info.isSymLink()) {
        logGeneral(
            LogLevel::WRN,
            tr("Instantané refusé : le dossier %1 est un lien symbolique.").arg(ProjectController::gitFolderName()));
        return false;
    }
    const QFileInfo repository(QDir(folder).filePath(QStringLiteral(".git")));
    if ((repository.exists() || repository.isSymLink()) && (repository.isSymLink() || !repository.isDir())) {
        logGeneral(LogLevel::WRN, tr("Instantané refusé : l'entrée .git du dossier %1 n'est pas un dépôt propre au "
                                     "projet (fichier ou lien).")
                                      .arg(ProjectController::gitFolderName()));
        return false;
    }
    if (repository.isDir()) {
        const QString reference = outsideReference(repository.filePath());
        if (!reference.isEmpty()) {
            logGeneral(LogLevel::WRN, tr("Instantané refusé : le dépôt du dossier %1 renvoie hors du projet (.git/%2).")
                                          .arg(ProjectController::gitFolderName(), reference));
            return false;
        }
    }
    return true;
}

// git works on the snapshot folder's own repository only: the work tree and
// repository are named explicitly so it never walks up into an enclosing
// one, and hooks and the file-system monitor, which a repository received
// with a project could name, are switched off.
void gitController::prepare(QProcess &process, const QString &folder) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GIT_DIR"), QDir(folder).absoluteFilePath(QStringLiteral(".git")));
    env.insert(QStringLiteral("GIT_WORK_TREE"), QDir(folder).absolutePath());
    env.insert(QStringLiteral("GIT_CONFIG_COUNT"), QStringLiteral("2"));
    env.insert(QStringLiteral("GIT_CONFIG_KEY_0"), QStringLiteral("core.hooksPath"));
    env.insert(QStringLiteral("GIT_CONFIG_VALUE_0"), QStringLiteral("/dev/null"));
    env.insert(QStringLiteral("GIT_CONFIG_KEY_1"), QStringLiteral("core.fsmonitor"));
    env.insert(QStringLiteral("GIT_CONFIG_VALUE_1"), QStringLiteral("false"));
    env.remove(QStringLiteral("GIT_INDEX_FILE"));
    env.remove(QStringLiteral("GIT_OBJECT_DIRECTORY"));
    env.remove(QStringLiteral("GIT_ALTERNATE_OBJECT_DIRECTORIES"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
}

QString gitController::commandBearingSetting(const QString &folder) const
{
    static const QRegularExpression dangerous(
        QStringLiteral("^(filter\\..*|include\\..*|includeif\\..*|gpg\\..*|commit\\.gpgsign|tag\\.gpgsign|"
                       "credential(\\..*)?|core\\.(fsmonitor|hookspath|sshcommand|editor|pager|askpass|gitproxy|"
                       "worktree|attributesfile)|diff\\..*\\.(textconv|command)|merge\\..*\\.driver)$"));
    // Every file of the repository's own, .git/config and (when per-worktree
    // settings are on) .git/config.worktree; the user's own files are trusted.
    QProcess process;
    prepare(process, folder);
    if (!run(process,
             {QStringLiteral("config"), QStringLiteral("--list"), QStringLiteral("--name-only"),
              QStringLiteral("--show-scope")},
             1000) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("config");
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString scope = line.section(QLatin1Char('\t'), 0, 0);
        const QString name = line.section(QLatin1Char('\t'), 1).trimmed();
        if (scope != QLatin1String("local") && scope != QLatin1String("worktree"))
            continue;
        if (dangerous.match(name.toLower()).hasMatch())
            return name;
    }
    return QString();
}

bool gitController::run(QProcess &process, const QStringList &arguments, int waitMs) const
{
    process.start(QStringLiteral("git"), arguments, QIODevice::ReadWrite);
    return process.waitForFinished(waitMs);
}

bool gitController::initRepository()
{
    const QString folder = getGitPath();
    // The snapshot folder outlives a close; only the open project's is used.
    if (folder.isEmpty() || !project->isProjectOpen())
        return false;
    if (!isGitAvailable())
        return false;
    if (!isUsableSnapshotFolder(folder))
        return false;
    QDir().mkpath(folder);
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral(".git"))))
        return true;

    QProcess process;
    prepare(process, folder);
    run(process, {QStringLiteral("init")}, 2000);
    run(process, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("QUORLIX User")}, 1000);
    run(process, {QStringLiteral("config"), QStringLiteral("user.email"), userEmail()}, 1000);
    return true;
}

void gitController::cleanSnapshotFolders()
{
    const QString folder = getGitPath();
    if (folder.isEmpty() || QFileInfo(folder).isSymLink())
        return;
    for (const QLatin1String name :
         {ProjectLayout::srcFolder, ProjectLayout::headersFolder, ProjectLayout::memoFolder}) {
        const QString path = QDir(folder).filePath(QLatin1String(name));
        const QFileInfo info(path);
        if (info.isSymLink() || info.isDir())
            SafeFile::removeTree(path);
    }
}

bool gitController::createSnapshot(const QString &message)
{
    const QString folder = getGitPath();
    // After a close the folder still names the last project: cleaning and
    // committing there would record its sources as deleted.
    if (folder.isEmpty() || !project->isProjectOpen())
        return false;
    if (!isUsableSnapshotFolder(folder))
        return false;
    // Without a repository of its own (git was missing when the project
    // opened) the folder gets one first.
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral(".git"))).isDir() &&
        (!initRepository() || !QFileInfo(QDir(folder).filePath(QStringLiteral(".git"))).isDir())) {
        logGeneral(LogLevel::ERR, tr("Instantané impossible : le dépôt du projet n'a pas pu être créé."));
        return false;
    }

    // A repository that came with someone else's project could name programs
    // for git to run on add or commit; such a repository is not used.
    const QString setting = commandBearingSetting(folder);
    if (!setting.isEmpty()) {
        logGeneral(LogLevel::WRN, tr("Instantané refusé : le dépôt du dossier %1 définit le réglage git \"%2\", qui "
                                     "exécuterait un programme.")
                                      .arg(ProjectController::gitFolderName(), setting));
        return false;
    }

    cleanSnapshotFolders();
    bool ok = project->exportProject(folder);

    // git would take a nested repository for a submodule and run what its
    // own configuration names.
    const QString nested = nestedRepository(folder);
    if (!nested.isEmpty()) {
        logGeneral(LogLevel::WRN, tr("Instantané refusé : le dossier %1 contient un autre dépôt git (%2).")
                                      .arg(ProjectController::gitFolderName(), nested));
        return false;
    }

    QProcess process;
    prepare(process, folder);
    if (!run(process, noSubmodules + QStringList{QStringLiteral("add"), QStringLiteral("-A")}, 3000) ||
        process.exitCode() != 0) {
        logGeneral(LogLevel::ERR, tr("Instantané impossible : git add a échoué."));
        return false;
    }
    if (!run(process,
             noSubmodules + QStringList{QStringLiteral("status"), QStringLiteral("--porcelain"),
                                        QStringLiteral("--ignore-submodules=all")},
             1000) ||
        process.exitCode() != 0) {
        logGeneral(LogLevel::ERR, tr("Instantané impossible : git status a échoué."));
        return false;
    }
    const QString changes = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (changes.isEmpty())
        return ok;
    if (!run(process, noSubmodules + QStringList{QStringLiteral("commit"), QStringLiteral("-m"), message}, 3000) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        logGeneral(LogLevel::ERR, tr("Instantané impossible : git commit a échoué (%1).")
                                      .arg(QString::fromUtf8(process.readAllStandardError()).trimmed()));
        return false;
    }
    return ok;
}
