/*
 * Declares an item model over a tree of ProjectNode objects that hangs from one root pointer.
 * Callers cross between the view's side and the tree's side with nodeFromIndex and indexFromNode,
 * and remember an item over time by its id, which findNodeById turns back into a pointer. Adding,
 * moving, renaming and removing go through the model rather than straight into a node's children,
 * because attached views have to hear of each change. The same tree can be turned into JSON and
 * rebuilt from it.
 */
#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QMimeData>
#include <QPair>
#include <QStringList>

#include "projectnode.h"

// The project tree as a one-column item model. Files carry a store
// identifier; their contents live in the content store.
class ProjectModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ProjectModel(QObject *parent = nullptr);
    ~ProjectModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Drag and drop inside the tree moves nodes; the data is their ids.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // Qt passes row and column as -1 when the drop lands on the parent item itself instead of
    // between two of its children.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;

    static const QString nodeIdMimeType;
    static QByteArray encodeNodeIds(const QStringList &ids);
    static QStringList decodeNodeIds(const QByteArray &data);

    // TreeController compares nodes with this pointer, or their id with ProjectLayout::rootId, to
    // keep the root out of opening, assembling, renaming and deleting.
    ProjectNode *getRoot() const;
    // The pointer stays the tree's property and goes stale once the node is removed. Code that
    // waits on a dialog keeps the id and calls this again afterwards.
    ProjectNode *findNodeById(const QString &id, ProjectNode *from = nullptr) const;
    ProjectNode *getNode(const QString &id) const;
    ProjectNode *findNodeByStoreId(const QString &storeId, ProjectNode *from = nullptr) const;
    ProjectNode *findChild(const QString &name, NodeType type, ProjectNode *parent = nullptr,
                           bool recursive = false) const;
    ProjectNode *findFolderChild(ProjectNode *parent, const QString &name) const;
    bool isChildOf(const QString &nodeId, const QString &folderId) const;
    bool isDescendant(ProjectNode *node, ProjectNode *ancestor) const;
    bool nameExists(ProjectNode *folder, const QString &name, ProjectNode *excluded = nullptr) const;
    ProjectNode *getTargetFolder(const QModelIndex &index) const;
    QStringList getBreadcrumbs(const QString &id) const;
    QPair<int, int> countItems(ProjectNode *start = nullptr) const;
    ProjectNode *nodeFromIndex(const QModelIndex &index) const;
    // Ask for a fresh index after a change to the tree; a plain QModelIndex taken earlier may no
    // longer match its row.
    QModelIndex indexFromNode(ProjectNode *node) const;
    QList<ProjectNode *> collectFiles(ProjectNode *folder, const QStringList &suffixes) const;
    QList<ProjectNode *> getAsmSourceFiles() const;

    QModelIndex addFolder(const QModelIndex &parent, const QString &name);
    QModelIndex addFile(const QModelIndex &parent, const QString &name);
    // The id of a virtual node is more than a key: TreeController uses it as the path of the file
    // on disk when it opens or exports the node.
    ProjectNode *addVirtualNode(ProjectNode *parent, const QString &name, const QString &id);
    void clearVirtualNodes(ProjectNode *folder);
    // Clear the store contents and the memo before this call, while the node can still be read;
    // TreeController does so through prepareNodeDeletion.
    void removeNode(const QModelIndex &index);
    void moveNode(ProjectNode *node, int newRow);
    void renameNode(const QModelIndex &index, const QString &newName);
    QString generateUniqueName(ProjectNode *folder, const QString &name, bool isFolder,
                               ProjectNode *excluded = nullptr) const;

    QJsonObject toJson() const;
    QJsonObject nodeToJson(ProjectNode *node) const;
    void fromJson(const QJsonObject &json);
    ProjectNode *nodeFromJson(const QJsonObject &json, ProjectNode *parent);

    // What the last fromJson found wrong in the tree file (empty when the
    // file was sound). The controller keeps such a file aside before saving.
    QStringList loadProblems() const;

    static QVariant getIconForFile(const QString &name);
    // Resource path behind getIconForFile.
    static QString iconPathForFile(const QString &name);
    // Resource path of a folder's icon.
    static QString iconPathForFolder(const ProjectNode *folder);

signals:
    void itemsDropped();
    void fileRenamed(QString storeId, QString name);

private:
    bool moveDroppedNode(ProjectNode *node, ProjectNode *target, int row);
    QModelIndex insertNode(ProjectNode *folder, ProjectNode *node);
    static ProjectNode *newRoot();
    void note(const QString &problem);
    // Being const, it can be called from data(), and it may still fill the cache because icons is
    // mutable.
    QIcon icon(const QString &path) const;

    // Deleting this one node frees the whole tree, since each node deletes its children.
    ProjectNode *root = nullptr;
    QStringList problems;
    // The view asks for icons on every layout and paint; each SVG is read once.
    mutable QHash<QString, QIcon> icons;
};
