/*
 * Holds at most one open project: its settings in config, its tree in model and its file contents
 * in store. createProject and openProject close the previous project, set projectPath and then
 * build model and store; releaseProject undoes this. saveStore and loadStore carry the tree
 * between model and disk, and the storeId of the project file must equal that of the tree file
 * before a tree is loaded. Import and export walk folders recursively and take each file's memo
 * along. Results come back as booleans or empty values, with the details sent to the log.
 */
#include "projectcontroller.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include "gitcontroller.h"
#include "logmanager.h"
#include "memofile.h"
#include "nodeexport.h"
#include "pathcomponent.h"
#include "plugindispatcher.h"
#include "pluginmessage.h"
#include "projectfile.h"
#include "projectlayout.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "projectstore.h"
#include "safefile.h"
#include "settingscontroller.h"
#include "zuhost.h"

namespace {

void logGeneral(LogLevel level, const QString &text)
{
    LogManager::instance()->log(LogChannel::General, level, text);
}

} // namespace

// Registering the types lets them travel in queued signals. The reply slot for the tool list is
// given as text, so renaming onInstructionsReceived means changing that string too; until the slot
// has run with a usable list, tools is empty and getToolInfo finds nothing.
ProjectController::ProjectController(SettingsController *settings, zuhost *host, QObject *parent)
    : QObject(parent), settings(settings), host(host)
{
    qRegisterMetaType<ProjectConfig>("ProjectConfig");
    qRegisterMetaType<ProjectController::ConsoleTab>("ProjectController::ConsoleTab");
    qRegisterMetaType<toolInfo>("toolInfo");
    qRegisterMetaType<QList<toolInfo>>("QList<toolInfo>");
    // Passed twice: first as the project that git works for, then as the QObject parent that
    // deletes it.
    git = new gitController(this, this);
    // Asked once; the list stays for the whole run, whatever projects open.
    // A host without a catalogue yet (the window that only shows the
    // agreement) has no plug-in that could answer.
    if (host && host->dispatcher && !host->catalogue().isEmpty())
        host->dispatcher->send(ServiceTag::toolchain, {{MessageKey::request, RequestName::autoConfig}}, this,
                               QStringLiteral("onInstructionsReceived"));
}

ProjectController::~ProjectController()
{
    // store is created without a parent, so it is freed by hand. saveStore is not called here;
    // closeProject is the path that saves the tree.
    delete store;
    store = nullptr;
}

bool ProjectController::isProjectOpen() const
{
    // All three are tested because openProject sets projectPath well before model and store exist,
    // and in between the project does not count as open.
    return !projectPath.isEmpty() && model && store;
}

bool ProjectController::isValidProjectFolder(const QString &folder) const
{
    const QDir dir(folder);
    // Tests presence only. The contents are judged later, by loadProjectConfig and
    // validateProjectIntegrity, once the previous project has been closed.
    return QFileInfo::exists(dir.filePath(storeFileName())) && QFileInfo::exists(dir.filePath(projectFileName()));
}

QString ProjectController::getProjectPath() const
{
    return projectPath;
}

ProjectModel *ProjectController::getModel() const
{
    return model;
}

ProjectStore *ProjectController::getStore() const
{
    return store;
}

ProjectConfig ProjectController::getConfig() const
{
    return config;
}

zuhost *ProjectController::getHost() const
{
    return host;
}

gitController *ProjectController::getGitController() const
{
    return git;
}

QString ProjectController::getGitPath() const
{
    return gitPath;
}

QString ProjectController::storeFileName()
{
    return ProjectLayout::storeFile;
}

QString ProjectController::projectFileName()
{
    return ProjectLayout::projectFile;
}

QString ProjectController::memoFolderName()
{
    return ProjectLayout::memoFolder;
}

QString ProjectController::gitFolderName()
{
    return ProjectLayout::gitFolder;
}

QString ProjectController::chronosDiskFolderName()
{
    return ProjectLayout::chronosDiskFolder;
}

QString ProjectController::workFolderName()
{
    return ProjectLayout::workFolder;
}

QString ProjectController::templatesFolderName() const
{
    // With no settings object the names from ProjectLayout are used, so a project can still be
    // opened; createProject, in contrast, refuses to run without settings.
    return settings ? settings->templatesFolderName() : QString(ProjectLayout::templatesFolder);
}

QString ProjectController::buildFolderName() const
{
    return settings ? settings->buildFolderName() : QString(ProjectLayout::buildFolder);
}

QString ProjectController::buildDirName() const
{
    return settings ? settings->buildDir() : QString(ProjectLayout::defaultBuildDir);
}

// ---- Project file -------------------------------------------------------

bool ProjectController::saveProjectConfig(const ProjectConfig &cfg)
{
    if (projectPath.isEmpty())
        return false;
    // Writes the record it is given and leaves config alone; callers assign config themselves
    // before saving.
    return ProjectFile::save(projectPath, cfg, projectId, storeId, buildDirName());
}

bool ProjectController::loadProjectConfig()
{
    return ProjectFile::load(projectPath, config, projectId, storeId);
}

bool ProjectController::updateProjectConfig(const ProjectConfig &cfg)
{
    if (!isProjectOpen())
        return false;
    // These four values belong to the open project and survive whatever cfg brings. Name and path
    // locate the project, and the other two are not stored in the project file. With watchdogMs at
    // 4500 here and 9000 in cfg, 4500 remains.
    const QString keptName = config.name;
    const QString keptPath = config.path;
    const int keptWatchdog = config.watchdogMs;
    const bool keptReserved = config.reservedFlag;
    config = cfg;
    config.name = keptName;
    config.path = keptPath;
    config.watchdogMs = keptWatchdog;
    config.reservedFlag = keptReserved;
    if (!saveProjectConfig(config)) {
        logGeneral(LogLevel::ERR, tr("Échec de la mise à jour du fichier .quorlix_project."));
        return false;
    }
    logGeneral(LogLevel::INF, tr("Paramètres du projet mis à jour."));
    emit configChanged(config);
    return true;
}

// ---- Lifecycle -----------------------------------------------------------

bool ProjectController::createProject(const ProjectConfig &cfg)
{
    if (!settings) {
        logGeneral(LogLevel::ERR, tr("Erreur système : SettingsController non initialisé."));
        return false;
    }
    // cfg.path is the parent and cfg.name the folder made inside it: "/home/u" and "demo" give
    // "/home/u/demo".
    const QString folder = QDir(cfg.path).filePath(cfg.name);
    if (QFileInfo::exists(QDir(folder).filePath(projectFileName())) ||
        QFileInfo::exists(QDir(folder).filePath(storeFileName()))) {
        logGeneral(LogLevel::WRN, tr("Un projet QUORLIX semble déjà exister dans ce dossier."));
        return false;
    }
    if (QFileInfo::exists(folder) && !QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) {
        logGeneral(LogLevel::WRN, tr("Le dossier de destination existe déjà et n'est pas vide."));
        return false;
    }

    // Comes after the refusals above, so a rejected request leaves the current project open. From
    // here on, a failure ends with no project open.
    closeProject();

    const QDir dir(folder);
    for (const QString &path : {folder, dir.filePath(buildDirName()), dir.filePath(memoFolderName()),
                                dir.filePath(chronosDiskFolderName())}) {
        if (!QDir().mkpath(path)) {
            logGeneral(LogLevel::ERR, tr("Impossible de créer les dossiers du projet sur le disque."));
            return false;
        }
    }

    projectPath = folder;
    config = cfg;
    model = new ProjectModel(this);
    store = new ProjectStore(projectPath);
    keepDamagedTree = false;

    // The project file is written first; when that fails, no tree file is written either.
    bool ok = saveProjectConfig(config);
    if (ok) {
        for (const QString &name :
             {settings->srcFolderName(), settings->headersFolderName(), settings->templatesFolderName(),
              settings->buildFolderName(), settings->chronosFolderName()})
            model->addFolder(QModelIndex(), name);
        ok = saveStore(QString());
    }
    if (!ok) {
        // No projectClosed signal is sent, since projectOpened has not been emitted for this
        // folder.
        releaseProject();
        return false;
    }

    // initRepository takes no path, so gitPath and its folder are prepared before the call. Its
    // result is not used: a project can be created and opened even when git is unavailable.
    gitPath = dir.filePath(gitFolderName());
    QDir().mkpath(gitPath);
    git->initRepository();
    logGeneral(LogLevel::OK, tr("Nouveau projet créé : %1").arg(cfg.name));
    emit projectOpened(projectPath);
    return true;
}

bool ProjectController::openProject(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return false;
    if (!isValidProjectFolder(folder)) {
        logGeneral(LogLevel::ERR, tr("Le dossier sélectionné n'est pas un projet QUORLIX valide."));
        return false;
    }

    // Runs after the folder check, so choosing a wrong folder keeps the current project. It also
    // saves the current tree, so reopening the project that is already open reads back the state
    // just saved.
    closeProject();

    projectPath = folder;
    const QDir dir(projectPath);
    gitPath = dir.filePath(gitFolderName());
    if (!QFileInfo::exists(dir.filePath(workFolderName())))
        dir.mkdir(workFolderName());
    if (!QFileInfo::exists(dir.filePath(chronosDiskFolderName())))
        dir.mkdir(chronosDiskFolderName());

    // model and store do not exist yet, so there is nothing to release and no projectClosed is
    // emitted. Identifiers already read stay behind until the next closeProject clears them.
    if (!loadProjectConfig()) {
        projectPath.clear();
        return false;
    }

    model = new ProjectModel(this);
    store = new ProjectStore(projectPath);
    keepDamagedTree = false;

    // Must precede loadStore: it makes sure that the tree file belongs to this project before
    // anything from it enters the model.
    if (!validateProjectIntegrity()) {
        discardHalfOpenProject();
        return false;
    }
    if (!loadStore()) {
        discardHalfOpenProject();
        logGeneral(LogLevel::ERR, tr("Corruption du fichier .quorlix_store."));
        return false;
    }

    // The node is renamed in place and saved at once, so the next opening finds the new name. If
    // loadStore met problems, this save is also the one that first sets the damaged file aside.
    if (ProjectNode *include = model->findChild(ProjectLayout::legacyIncludeFolder, NodeType::Folder, nullptr, false)) {
        include->name = settings ? settings->headersFolderName() : QString(ProjectLayout::headersFolder);
        logGeneral(LogLevel::INF, tr("Migration : Le dossier 'include' a été converti en '%1'.").arg(include->name));
        saveStore(QString());
    }

    // Only these folders are restored when missing from the tree; the source and headers folders
    // are not in the list, so a user who removed them does not get them back here. The additions
    // stay in memory until the next saveStore, at the latest when the project is closed.
    const QStringList systemFolders =
        settings
            ? QStringList{settings->chronosFolderName(), settings->templatesFolderName(), settings->buildFolderName()}
            : QStringList{ProjectLayout::chronosFolder, ProjectLayout::templatesFolder, ProjectLayout::buildFolder};
    for (const QString &name : systemFolders)
        if (!model->findChild(name, NodeType::Folder, nullptr, false))
            model->addFolder(QModelIndex(), name);

    logGeneral(LogLevel::OK, tr("Projet chargé : %1").arg(config.name));

    if (!QFileInfo::exists(gitPath))
        QDir().mkpath(gitPath);
    git->initRepository();

    // loadStore does not announce the counts, so they are sent here, ahead of projectOpened.
    const QPair<int, int> counts = model->countItems();
    emit vfsStatsChanged(counts.first, counts.second);
    emit projectOpened(projectPath);
    return true;
}

// Drops the project without saving or signalling. A caller that needs the folder afterwards, as
// for projectClosed, must copy projectPath first. config and gitPath keep their last values, so
// they describe a project only while isProjectOpen is true.
void ProjectController::releaseProject()
{
    delete store;
    store = nullptr;
    delete model;
    model = nullptr;
    projectPath.clear();
    projectId.clear();
    storeId.clear();
    keepDamagedTree = false;
}

// Used when opening fails after model and store were built. It must not save as closeProject does:
// the model has not been filled from the tree file at this point, and saveStore would replace the
// user's tree with that state.
void ProjectController::discardHalfOpenProject()
{
    const QString folder = projectPath;
    releaseProject();
    logGeneral(LogLevel::INF, tr("Projet fermé."));
    emit projectClosed(folder);
}

// Returns true on both paths, also with nothing open, so create and open can call it
// unconditionally.
bool ProjectController::closeProject()
{
    if (!isProjectOpen()) {
        // A failed loadProjectConfig may have left identifiers behind; clearing them keeps them
        // out of the next project created.
        projectPath.clear();
        projectId.clear();
        storeId.clear();
        return true;
    }
    // Copied now because releaseProject clears projectPath and the signal still has to carry the
    // folder.
    const QString folder = projectPath;
    saveStore(QString());
    releaseProject();
    logGeneral(LogLevel::INF, tr("Projet fermé."));
    emit projectClosed(folder);
    return true;
}

bool ProjectController::validateProjectIntegrity()
{
    if (projectPath.isEmpty()) {
        logGeneral(LogLevel::ERR, tr("Projet invalide (root vide)."));
        return false;
    }
    // An empty storeId has to be refused before the comparison below: a tree file without that key
    // reads as empty text too, and the two would match.
    if (storeId.isEmpty()) {
        logGeneral(LogLevel::ERR, tr("Projet corrompu (storeId manquant dans .quorlix_project)."));
        return false;
    }
    QByteArray bytes;
    QString error;
    if (!SafeFile::read(QDir(projectPath).filePath(storeFileName()), &bytes, &error)) {
        logGeneral(LogLevel::ERR, error);
        logGeneral(LogLevel::ERR, tr("Impossible de lire .quorlix_store pour vérification."));
        return false;
    }
    // Malformed JSON yields a null document, which the isObject test turns into the same refusal
    // as an array.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject()) {
        logGeneral(LogLevel::ERR, tr("Fichier .quorlix_store invalide (pas un objet)."));
        return false;
    }
    if (doc.object().value(QStringLiteral("storeId")).toString() == storeId)
        return true;
    logGeneral(LogLevel::ERR, tr("Incohérence: storeId différent entre .quorlix_project et .quorlix_store."));
    return false;
}

// Saves in a fixed order: keep a damaged original if there is one, build the JSON, refresh the
// backup, then replace the tree file. A failure at any step returns before the later ones, so the
// file on disk is not replaced unless the steps before it succeeded. An empty message selects the
// standard log line.
bool ProjectController::saveStore(const QString &message)
{
    if (projectPath.isEmpty() || !model || !store)
        return false;
    const QString target = QDir(projectPath).filePath(storeFileName());
    const QString backup = target + ProjectLayout::backupSuffix;

    // The tree read had problems: keep the user's own file before the
    // repaired tree replaces it (the backup alone rotates away).
    if (keepDamagedTree && QFileInfo::exists(target)) {
        const QString kept = target + ProjectLayout::damagedSuffix;
        // Returning on failure leaves keepDamagedTree set, so the next save tries to keep the
        // original again.
        if (!SafeFile::copy(target, kept)) {
            logGeneral(LogLevel::ERR, tr("Échec sauvegarde : impossible de conserver le fichier .quorlix_store "
                                         "d'origine, il n'est pas remplacé."));
            return false;
        }
        logGeneral(LogLevel::WRN,
                   tr("Le fichier .quorlix_store d'origine est conservé sous %1.").arg(QFileInfo(kept).fileName()));
    }
    // From now on the file at target will be the repaired tree. Were the flag left set, the next
    // save would copy that tree over the kept original.
    keepDamagedTree = false;

    QJsonObject json = model->toJson();
    // validateProjectIntegrity compares this value at the next opening, so the saved tree must
    // carry the identifier of the project file.
    json.insert(QStringLiteral("storeId"), storeId);
    const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Indented);

    // The backup is a second name of the current file, made before the new
    // file replaces it in one rename: the tree file is never missing.
    QString error;
    // Without a backup the save stops here and the current tree file stays as it is.
    if (!SafeFile::keepBackup(target, backup, &error)) {
        logGeneral(LogLevel::WRN, error);
        logGeneral(LogLevel::WRN, tr("Avertissement : impossible de créer le backup du store."));
        return false;
    }
    if (!SafeFile::write(target, bytes, SafeFile::Durability::Synced, &error)) {
        logGeneral(LogLevel::ERR, error);
        logGeneral(LogLevel::ERR, tr("Échec sauvegarde : erreur d'écriture JSON."));
        return false;
    }
    logGeneral(LogLevel::INF, message.isEmpty() ? tr("Structure du projet sauvegardée.") : message);
    // Counted after a successful write, so listeners get new figures with each completed save.
    const QPair<int, int> counts = model->countItems();
    emit vfsStatsChanged(counts.first, counts.second);
    return true;
}

bool ProjectController::loadStore()
{
    if (projectPath.isEmpty() || !model)
        return false;
    QByteArray bytes;
    QString error;
    if (!SafeFile::read(QDir(projectPath).filePath(storeFileName()), &bytes, &error)) {
        logGeneral(LogLevel::ERR, error);
        logGeneral(LogLevel::ERR, tr("Impossible de lire .quorlix_store"));
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // The document is not tested for being an object, because openProject runs
    // validateProjectIntegrity first; object() on anything else would give an empty object.
    model->fromJson(doc.object());
    // Problems in the tree do not stop the project from opening. They only make the next saveStore
    // keep the original file before replacing it.
    keepDamagedTree = !model->loadProblems().isEmpty();
    return true;
}

// ---- Services -------------------------------------------------------------

QString ProjectController::getMemoPath(const QString &storeId) const
{
    // An empty result is the refusal throughout this method, and callers test for it. A path that
    // is returned says nothing about whether the memo exists.
    if (!isProjectOpen() || storeId.isEmpty())
        return QString();
    // The identifier comes from the tree file and becomes a file name.
    if (!ProjectStore::isValidStoreId(storeId)) {
        qWarning().noquote() << QStringLiteral("[Project] Identifiant de mémo refusé : \"%1\"").arg(storeId);
        return QString();
    }
    const QString folder = QDir(projectPath).filePath(memoFolderName());
    const QString path = folder + QLatin1Char('/') + storeId + QStringLiteral(".txt");
    // As in the store: a link would send the user's notes outside the project.
    if (QFileInfo(folder).isSymLink() || QFileInfo(path).isSymLink()) {
        qWarning().noquote() << QStringLiteral("[Project] Lien symbolique refusé pour le mémo : \"%1\"").arg(path);
        return QString();
    }
    return path;
}

void ProjectController::deleteMemo(const QString &storeId)
{
    const QString path = getMemoPath(storeId);
    // An absent memo is passed over silently; the log line is written only once the removal has
    // succeeded.
    if (!path.isEmpty() && QFileInfo(path).isFile() && QFile::remove(path))
        logGeneral(LogLevel::INF, tr("Mémo associé supprimé (%1)").arg(storeId));
}

bool ProjectController::importMemo(const QString &storeId, const QString &sourcePath)
{
    const QString path = getMemoPath(storeId);
    // MemoFile::copy returns true for a missing source, so existence is tested here to make that
    // case a failure for the caller.
    return !path.isEmpty() && QFileInfo::exists(sourcePath) && MemoFile::copy(sourcePath, path);
}

QString ProjectController::getSessionPath() const
{
    return store ? store->getSessionPath() : QString();
}

bool ProjectController::saveSession(const QJsonObject &session)
{
    if (!store)
        return false;
    const QString path = store->getSessionPath();
    // Both places are tested, as a link at either one would make the session land somewhere else.
    if (QFileInfo(path).isSymLink() || QFileInfo(store->getStorePath()).isSymLink())
        return false;
    // Replaced whole, so a full disk or a crash keeps the previous session.
    QString error;
    if (!SafeFile::write(path, QJsonDocument(session).toJson(QJsonDocument::Indented), SafeFile::Durability::Synced,
                         &error)) {
        logGeneral(LogLevel::ERR, error);
        logGeneral(LogLevel::ERR, tr("Échec de l'enregistrement de la session."));
        return false;
    }
    return true;
}

QJsonObject ProjectController::loadSession() const
{
    if (!store)
        return QJsonObject();
    const QString path = store->getSessionPath();
    // A project without a session file is normal and gives an empty object with no log line. An
    // unreadable file is logged and malformed JSON is not, but both also give an empty object, so
    // callers cannot tell these cases apart.
    if (!QFileInfo::exists(path))
        return QJsonObject();
    QByteArray bytes;
    QString error;
    if (!SafeFile::read(path, &bytes, &error)) {
        logGeneral(LogLevel::WRN, error);
        return QJsonObject();
    }
    return QJsonDocument::fromJson(bytes).object();
}

bool ProjectController::isValidName(const QString &name)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1F]"));
    // The checks apply to the trimmed text: " a.txt " passes as "a.txt". Only a boolean comes
    // back, so the caller has to trim the name itself before using it.
    const QString trimmed = name.trimmed();
    if (!isSafePathComponent(trimmed))
        return false;
    // Stricter than a path component: the name must also suit other systems.
    if (forbidden.match(trimmed).hasMatch())
        return false;
    // Windows drops a final dot, so "notes." would land on "notes".
    return !trimmed.endsWith(QLatin1Char('.'));
}

bool ProjectController::exportProject(const QString &targetFolder)
{
    if (!isProjectOpen())
        return false;
    // The root starts with an empty parent path, which marks its children as entries of the target
    // folder itself.
    return exportNode(model->getRoot(), QString(), targetFolder);
}

// Exports one node and, for a folder, everything below it. parentPath is relative to targetFolder,
// and an empty one puts the node at the top whatever its depth in the tree. False means that at
// least one element was left out or failed, not that nothing was written.
bool ProjectController::exportNode(ProjectNode *node, const QString &parentPath, const QString &targetFolder)
{
    // Returns true because leaving out these desktop system files is intended and must not make
    // the export count as incomplete.
    if (node->name == QLatin1String(".DS_Store") || node->name == QLatin1String("Thumbs.db"))
        return true;
    const bool isRoot = node->id == ProjectLayout::rootId;
    const QDir target(targetFolder);

    // Tree names become path components: one that could climb out of the
    // target, or overwrite a repository at its top, is left out.
    if (!isRoot) {
        if (!NodeExport::acceptsName(node->name, parentPath.isEmpty())) {
            logGeneral(LogLevel::WRN, tr("Export : l'élément « %1 » a un nom inutilisable comme chemin, il est "
                                         "ignoré.")
                                          .arg(node->name));
            return false;
        }
    }

    // Parent "src" and name "main.asm" give "src/main.asm". The root adds no name of its own, so
    // its path stays empty and no folder is made for it.
    QString path;
    if (isRoot)
        path = parentPath;
    else if (parentPath.isEmpty())
        path = node->name;
    else
        path = parentPath + QLatin1Char('/') + node->name;

    if (node->type == NodeType::Folder) {
        if (!path.isEmpty()) {
            if (!NodeExport::makeFolder(target.filePath(path))) {
                logGeneral(LogLevel::WRN, tr("Export : impossible de créer le dossier « %1 ».").arg(path));
                return false;
            }
        }
        // In the loop the recursive call stands left of &&, so the remaining children are still
        // exported after one has failed.
        bool ok = true;
        for (ProjectNode *child : node->children)
            ok = exportNode(child, path, targetFolder) && ok;
        return ok;
    }

    // Needed when the export starts at a file or at the top of the target, where no folder step
    // has created the destination yet.
    const QString folder = parentPath.isEmpty() ? target.path() : target.filePath(parentPath);
    if (!NodeExport::makeFolder(folder)) {
        logGeneral(LogLevel::WRN, tr("Export : impossible de créer le dossier « %1 ».").arg(parentPath));
        return false;
    }
    bool ok = true;
    if (node->type == NodeType::File) {
        const QString source = store->getPhysicalPath(node->storeId);
        if (source.isEmpty()) {
            logGeneral(LogLevel::WRN, tr("Export : « %1 » n'a pas d'identifiant de stockage valide.").arg(path));
            return false;
        }
        const QString destination = QDir(folder).filePath(node->name);
        if (QFileInfo(source).isFile()) {
            if (!NodeExport::copyFile(source, destination)) {
                logGeneral(LogLevel::WRN, tr("Export : la copie de « %1 » a échoué.").arg(path));
                ok = false;
            }
        }
    }
    // Reached after a failed copy as well, so the notes are exported even when the file itself
    // could not be.
    const QString memo = getMemoPath(node->storeId);
    if (!memo.isEmpty() && QFileInfo::exists(memo)) {
        // Memos mirror the tree under one folder at the top: the memo of "src/main.asm" goes to
        // ".memo/src/main.asm.txt". importFolder looks for the same layout, so a change here must
        // be made there too.
        const QString memoFolder =
            target.filePath(parentPath.isEmpty() ? memoFolderName() : memoFolderName() + '/' + parentPath);
        const QString memoTarget = QDir(memoFolder).filePath(node->name + QStringLiteral(".txt"));
        if (!NodeExport::makeFolder(memoFolder) || !MemoFile::copy(memo, memoTarget)) {
            ok = false;
            logGeneral(LogLevel::WRN, tr("Export : la copie du mémo de « %1 » a échoué.").arg(path));
        }
    }
    return ok;
}

// Adds the node first, because its storeId names the file in the store, then fills that file from
// sourcePath or, when sourcePath is empty, from content. The model and store parameters hide the
// fields of the same names. An invalid index means that nothing was added.
QModelIndex ProjectController::addStoredFile(ProjectModel *model, ProjectStore *store, const QModelIndex &parent,
                                             const QString &name, const QString &sourcePath, const QString &content)
{
    if (!model || !store)
        return QModelIndex();
    const QModelIndex index = model->addFile(parent, name);
    ProjectNode *node = model->nodeFromIndex(index);
    if (!node)
        return QModelIndex();
    bool stored = false;
    if (!sourcePath.isEmpty()) {
        // Only a regular file has content to copy: reading a pipe or a device would block or never end.
        stored = SafeFile::isRegularFile(sourcePath) && store->importFile(node->storeId, sourcePath);
    } else {
        // The last extension is carried over to the store file: "main.asm" adds ".asm", "a.tar.gz"
        // adds ".gz", and "Makefile" adds nothing.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString path = store->createFile(node->storeId + (dot >= 0 ? name.mid(dot) : QString()), content);
        stored = !path.isEmpty() && QFileInfo(path).isFile();
    }
    // No node may stay without its store file.
    if (!stored) {
        // Takes back the node added above, so a failed copy leaves no entry in the tree.
        model->removeNode(index);
        return QModelIndex();
    }
    return index;
}

bool ProjectController::importDirectory(const QString &sourceFolder, const QModelIndex &parent,
                                        const QString &rootFolder)
{
    if (!isProjectOpen())
        return false;
    QStringList ancestors;
    // rootFolder is where the memo folder is looked for and defaults to the folder being imported.
    // The new nodes are not saved here; they reach the tree file at the next saveStore.
    return importFolder(sourceFolder, parent, rootFolder.isEmpty() ? sourceFolder : rootFolder, ancestors);
}

bool ProjectController::importFolder(const QString &sourceFolder, const QModelIndex &parent, const QString &rootFolder,
                                     QStringList &ancestors)
{
    // A link back to a folder being imported would recurse without end.
    const QString canonical = QFileInfo(sourceFolder).canonicalFilePath();
    // The canonical path is empty when the folder does not exist. Otherwise a match means a loop:
    // if "a/b" links to "a", the canonical path of "a" is already in the list when "b" is reached.
    if (canonical.isEmpty() || ancestors.contains(canonical)) {
        logGeneral(LogLevel::WRN, tr("Import : le dossier « %1 » est ignoré (lien vers un dossier parent).")
                                      .arg(QDir::toNativeSeparators(sourceFolder)));
        return false;
    }
    // Holds only the chain from the starting folder down to this one, not all folders visited, so
    // two links side by side to the same folder are both imported.
    ancestors.append(canonical);

    bool ok = true;
    const QDir source(sourceFolder);
    // Hidden entries are listed because projects may contain dot files. System also brings in
    // pipes and devices, which addStoredFile turns down and which are then reported as failed
    // copies.
    const QFileInfoList entries =
        source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // Memo files do not become nodes of their own; they are attached below to the files they
        // belong to.
        if (name == QLatin1String(".git") || name == ProjectLayout::memoFolder || name == QLatin1String(".DS_Store"))
            continue;
        if (entry.isDir()) {
            const QModelIndex folder = model->addFolder(parent, name);
            ok = importFolder(entry.absoluteFilePath(), folder, rootFolder, ancestors) && ok;
            continue;
        }
        const QModelIndex index = addStoredFile(model, store, parent, name, entry.absoluteFilePath());
        ProjectNode *node = index.isValid() ? model->nodeFromIndex(index) : nullptr;
        if (!node) {
            logGeneral(
                LogLevel::WRN,
                tr("Import : la copie de « %1 » a échoué.").arg(QDir::toNativeSeparators(entry.absoluteFilePath())));
            ok = false;
            continue;
        }
        // For root "/p", the file "/p/src/main.asm" gives "src". A file directly in "/p" gives
        // ".", which is cleared so that its memo is sought at "/p/.memo/main.asm.txt".
        QString relative = QDir(rootFolder).relativeFilePath(entry.absolutePath());
        if (relative == QLatin1String("."))
            relative.clear();
        const QString memo =
            QDir(rootFolder)
                .filePath(memoFolderName() + QLatin1Char('/') + (relative.isEmpty() ? QString() : relative + '/') +
                          name + QStringLiteral(".txt"));
        // A file without a memo is normal. When a memo exists but cannot be copied, the imported
        // file stays and only the result turns false.
        if (QFileInfo::exists(memo) && !importMemo(node->storeId, memo)) {
            logGeneral(LogLevel::WRN, tr("Import : la copie du mémo de « %1 » a échoué.").arg(name));
            ok = false;
        }
    }
    // Pairs with the append above. The loop has no early return, which keeps the list correct for
    // the calling level; a return added there would have to remove the entry too.
    ancestors.removeLast();
    return ok;
}

// ---- Toolchain list -------------------------------------------------------

void ProjectController::onInstructionsReceived(QVariant payload, QVariant context)
{
    Q_UNUSED(context)
    const QVariant value = payload.toMap().value(MessageKey::payload);
    const QMetaType listType = QMetaType::fromType<QList<toolInfo>>();
    // A payload of exactly the expected type is taken as it is; anything else has to convert to
    // the list.
    if (value.metaType() == listType) {
        tools = value.value<QList<toolInfo>>();
    } else {
        // convert changes a variant in place, hence the copy. If the conversion is not possible,
        // the method returns and the earlier list stays in use.
        QVariant converted = value;
        if (!converted.isValid() || !converted.canConvert(listType) || !converted.convert(listType))
            return;
        tools = converted.value<QList<toolInfo>>();
    }
    qDebug().noquote() << "[Project] Toolchain injectée avec succès via flux asynchrone.";
}

toolInfo ProjectController::getToolInfo(const QString &name) const
{
    // Case and outer spaces are ignored on both sides, so " nasm " finds "NASM". With duplicates
    // the first entry wins, and an unknown name gives a default-built toolInfo.
    const QString key = name.trimmed().toUpper();
    for (const toolInfo &tool : tools)
        if (tool.name.trimmed().toUpper() == key)
            return tool;
    return toolInfo();
}

QString ProjectController::toolExecutablePath(const toolInfo &info) const
{
    // Relies on the available flag and does not look at the disk; an empty text means that the
    // tool cannot be started.
    if (!info.available || info.directory.isEmpty() || info.executable.isEmpty())
        return QString();
    // The executable is joined to its directory, but one that is already an absolute path is
    // returned unchanged.
    return QDir(info.directory).absoluteFilePath(info.executable);
}
