#pragma once

#include <QModelIndex>
#include <QString>

struct BinaryFileDetails;
struct ProjectNode;
class ProjectModel;
class ProjectStore;
class zuhost;

// What the tree actions need of the open project, the editor tabs and the
// run controller. The tree controller reaches them only through this, so
// that it can be driven without the main window.
class TreeWorkspace
{
public:
    virtual ~TreeWorkspace() = default;

    virtual ProjectModel *model() const = 0;
    virtual ProjectStore *store() const = 0;
    virtual bool saveStore(const QString &message) = 0;
    virtual QString memoPath(const QString &storeId) const = 0;
    // Both true only when every file was copied.
    virtual bool importDirectory(const QString &source, const QModelIndex &parent, const QString &memoRoot) = 0;
    virtual bool exportProject(const QString &target) = 0;
    virtual QString templatesFolderName() const = 0;
    virtual zuhost *host() const = 0;
    // Brings the general console page forward.
    virtual void showGeneralConsole() = 0;

    virtual void openIndex(const QModelIndex &index) = 0;
    virtual void openFile(const QString &storeId, const QString &name) = 0;
    // Closes the tabs of every file under the node and deletes their
    // store and memo files; called before the node leaves the tree.
    virtual void prepareNodeDeletion(ProjectNode *node) = 0;

    virtual void analysisFinished(const BinaryFileDetails &details) = 0;
};
