#pragma once

#include <QJsonObject>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include "projectconfig.h"
#include "toolinfo.h"

class ProjectModel;
class ProjectNode;
class ProjectStore;
class SettingsController;
class gitController;
class zuhost;

// Owns the open project: its folder, identifiers, settings record, tree
// model and content store, the snapshot controller, and the toolchain list
// the toolchain plug-in answers with. At most one project is open.
class ProjectController : public QObject
{
    Q_OBJECT

public:
    // Console page shown on requestSwitchConsoleTab.
    enum class ConsoleTab
    {
        Issues = 0,
        Application = 1,
        Terminal = 2,
        CompileLog = 3,
        General = 4
    };
    Q_ENUM(ConsoleTab)

    ProjectController(SettingsController *settings, zuhost *host, QObject *parent = nullptr);
    ~ProjectController() override;

    bool isProjectOpen() const;
    bool isValidProjectFolder(const QString &folder) const;
    QString getProjectPath() const;
    ProjectModel *getModel() const;
    ProjectStore *getStore() const;
    ProjectConfig getConfig() const;
    zuhost *getHost() const;
    gitController *getGitController() const;
    // The open project's snapshot folder, P/".quorlix_git".
    QString getGitPath() const;

    static QString storeFileName();
    static QString projectFileName();
    static QString memoFolderName();
    static QString gitFolderName();
    static QString chronosDiskFolderName();
    static QString workFolderName();
    QString templatesFolderName() const;
    QString buildFolderName() const;

    bool createProject(const ProjectConfig &cfg);
    bool openProject(const QString &folder);
    bool closeProject();
    bool saveStore(const QString &message = QString());
    bool loadStore();
    bool validateProjectIntegrity();

    bool saveProjectConfig(const ProjectConfig &cfg);
    bool loadProjectConfig();
    bool updateProjectConfig(const ProjectConfig &cfg);

    // Memos: P/".memo"/<storeId>".txt".
    QString getMemoPath(const QString &storeId) const;
    void deleteMemo(const QString &storeId);
    bool importMemo(const QString &storeId, const QString &sourcePath);

    // P/".store"/"session.quorlix_session"; empty when no project is open.
    QString getSessionPath() const;
    bool saveSession(const QJsonObject &session);
    QJsonObject loadSession() const;

    static bool isValidName(const QString &name);

    // Writes the tree as ordinary folders and files, with the memos under
    // ".memo". True only when every file was written.
    bool exportProject(const QString &targetFolder);
    // Adds a folder's content under parent; true only when every file was
    // copied into the store.
    bool importDirectory(const QString &sourceFolder, const QModelIndex &parent, const QString &rootFolder = QString());

    // Adds a file node under parent together with its store file: a copy of
    // sourcePath, or content when sourcePath is empty. A node never stands
    // without its store file: when the file cannot be written the node is
    // removed again and the index returned is invalid.
    static QModelIndex addStoredFile(ProjectModel *model, ProjectStore *store, const QModelIndex &parent,
                                     const QString &name, const QString &sourcePath,
                                     const QString &content = QString());

    toolInfo getToolInfo(const QString &name) const;
    QString toolExecutablePath(const toolInfo &info) const;
    Q_INVOKABLE void onInstructionsReceived(QVariant payload, QVariant context);

signals:
    void projectOpened(QString path);
    void projectClosed(QString lastPath);
    void configChanged(ProjectConfig cfg);
    void requestSwitchConsoleTab(ProjectController::ConsoleTab tab);
    void vfsStatsChanged(int files, int folders);

private:
    void discardHalfOpenProject();
    void releaseProject();
    bool exportNode(ProjectNode *node, const QString &parentPath, const QString &targetFolder);
    bool importFolder(const QString &sourceFolder, const QModelIndex &parent, const QString &rootFolder,
                      QStringList &ancestors);
    QString buildDirName() const;

    QString gitPath;
    QString storeId;
    QString projectId;
    QString projectPath;
    ProjectConfig config;
    ProjectModel *model = nullptr;
    ProjectStore *store = nullptr;
    SettingsController *settings = nullptr;
    gitController *git = nullptr;
    QList<toolInfo> tools;
    zuhost *host = nullptr;
    // Set when the tree file read had problems: the user's file is kept
    // aside before the first save writes the repaired tree over it.
    bool keepDamagedTree = false;
};
