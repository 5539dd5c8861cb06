#pragma once

#include <QJsonArray>
#include <QLineEdit>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

#include "filechoosers.h"
#include "projectnode.h"

class EditorController;
class ExecutionController;
class ProjectController;
class ProjectModel;
class QTreeView;
class TreeWorkspace;

// Behaviour of the project tree view: activation, the context menu and the
// actions behind it (create, rename, copy, paste, delete, import, export,
// ordering, plug-in entries) and the expanded folders of the session.
class TreeController : public QObject
{
    Q_OBJECT

public:
    // The actions use the file choosers and the file browser.
    using FileDialogs = FileChoosers;

    // Works on the main window's controllers; defined in ui/, which owns that binding.
    TreeController(QTreeView *view, ProjectController *project, EditorController *editor,
                   ExecutionController *execution, QObject *parent = nullptr);
    // Works on another workspace (not owned), e.g. one without a main window.
    TreeController(QTreeView *view, TreeWorkspace *workspace, QObject *parent = nullptr);
    ~TreeController() override;

    void setFileDialogs(const FileDialogs &dialogs);

    void onItemActivated(const QModelIndex &index);
    void onContextMenu(const QPoint &pos);
    void assemblerElement(const QModelIndex &index);
    bool isSystemFolder(ProjectNode *node) const;
    QJsonArray getExpandedFolderIds() const;
    void restoreExpandedFolders(const QJsonArray &ids);

    void nouveauFichier();
    void nouveauTemplate();
    void nouveauDossier();
    void renommerElement(const QModelIndex &index);

    void copierSelection();
    void collerElements();
    void supprimerSelection(const QModelIndexList &items);

    void exporterSelection(const QModelIndexList &items);
    void reorganiserDossiers(ProjectNode *node);

    static bool showNewFileDialog(QWidget *parent, const QStringList &templateNames, QString *name, int *templateIndex);
    static QString sanitizeFileName(const QString &name);
    static QString makeValidFileName(const QString &name, const QString &defaultExtension);

signals:
    void requestAssembly(QList<ProjectNode *> nodes, NodeType type);

public slots:
    void importerFichiers();
    void importerDossier();
    void exporterProjet();
    void importerProjet();

private:
    Q_INVOKABLE void onPluginBack(QVariant payload, QVariant context);

    ProjectModel *model() const;
    QModelIndexList selectedItems() const;
    // Receiving folder of new files and folders; null when nothing may be created there.
    ProjectNode *creationTarget(QModelIndex *targetIndex) const;
    QModelIndex importTarget() const;
    bool pasteNode(ProjectNode *source, const QModelIndex &parentIndex);
    // atTop: the node becomes an entry of the chosen folder itself.
    int exportNode(ProjectNode *node, const QString &destinationFolder, bool atTop);
    void sendPluginRequest(const QString &tag, const QString &nodeId, const QString &nodeName);
    void expand(const QModelIndex &index);
    void save();

    QStringList copiedIds;
    QTreeView *treeView = nullptr;
    ProjectController *projectController = nullptr;
    EditorController *editorController = nullptr;
    ExecutionController *executionController = nullptr;

    std::unique_ptr<TreeWorkspace> ownWorkspace;
    TreeWorkspace *workspace = nullptr;
    FileDialogs fileDialogs;
};
