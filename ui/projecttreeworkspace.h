/*
 * Declares the adapter that lets the tree actions reach the controllers through the TreeWorkspace
 * interface. Code written against that interface does not depend on the three controllers, which
 * are known here by forward declaration alone. Calls go straight through to the matching
 * controller.
 */
#pragma once

#include "treeworkspace.h"

class EditorController;
class ExecutionController;
class ProjectController;

// The tree actions' view of the running application: the open project of
// the project controller, the editor tabs and the run controller.
class ProjectTreeWorkspace : public TreeWorkspace
{
public:
    // Stores the pointers without checking them; null is accepted for each.
    ProjectTreeWorkspace(ProjectController *project, EditorController *editor, ExecutionController *execution);

    ProjectModel *model() const override;
    ProjectStore *store() const override;
    bool saveStore(const QString &message) override;
    QString memoPath(const QString &storeId) const override;
    bool importDirectory(const QString &source, const QModelIndex &parent, const QString &memoRoot) override;
    bool exportProject(const QString &target) override;
    QString templatesFolderName() const override;
    zuhost *host() const override;
    void showGeneralConsole() override;
    void openIndex(const QModelIndex &index) override;
    void openFile(const QString &storeId, const QString &name) override;
    void prepareNodeDeletion(ProjectNode *node) override;
    void analysisFinished(const BinaryFileDetails &details) override;

private:
    // None of the controllers is owned or watched, so they must outlive this object.
    ProjectController *project;
    EditorController *editor;
    ExecutionController *execution;
};
