/*
 * Passes the tree's requests on to the project, editor and run controllers. Any of the three may
 * be null: queries then give null, false or an empty string, and actions do nothing, so callers
 * need no check of their own. The adapter keeps no state beyond the three pointers. The
 * TreeController constructor at the end builds and owns such an adapter.
 */
#include "projecttreeworkspace.h"

#include "editorcontroller.h"
#include "executioncontroller.h"
#include "projectcontroller.h"
#include "projectlayout.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "treecontroller.h"

ProjectTreeWorkspace::ProjectTreeWorkspace(ProjectController *project, EditorController *editor,
                                           ExecutionController *execution)
    : project(project), editor(editor), execution(execution)
{
}

// Asked from the controller on each call and not cached, so the result follows the project
// controller's current model.
ProjectModel *ProjectTreeWorkspace::model() const
{
    return project ? project->getModel() : nullptr;
}

ProjectStore *ProjectTreeWorkspace::store() const
{
    return project ? project->getStore() : nullptr;
}

// False means either that there is no project controller or that the save did not succeed; the
// caller cannot tell which.
bool ProjectTreeWorkspace::saveStore(const QString &message)
{
    return project && project->saveStore(message);
}

QString ProjectTreeWorkspace::memoPath(const QString &storeId) const
{
    return project ? project->getMemoPath(storeId) : QString();
}

bool ProjectTreeWorkspace::importDirectory(const QString &source, const QModelIndex &parent, const QString &memoRoot)
{
    return project && project->importDirectory(source, parent, memoRoot);
}

bool ProjectTreeWorkspace::exportProject(const QString &target)
{
    return project && project->exportProject(target);
}

// The one query with a real fallback: without a project controller it returns the layout's
// standard folder name.
QString ProjectTreeWorkspace::templatesFolderName() const
{
    return project ? project->templatesFolderName() : QString(ProjectLayout::templatesFolder);
}

zuhost *ProjectTreeWorkspace::host() const
{
    return project ? project->getHost() : nullptr;
}

// Emits the project controller's own signal on its behalf, so whoever is connected to that
// controller reacts.
void ProjectTreeWorkspace::showGeneralConsole()
{
    if (project)
        emit project->requestSwitchConsoleTab(ProjectController::ConsoleTab::General);
}

void ProjectTreeWorkspace::openIndex(const QModelIndex &index)
{
    if (editor)
        editor->ouvrirIndex(index);
}

void ProjectTreeWorkspace::openFile(const QString &storeId, const QString &name)
{
    if (editor)
        editor->ouvrirFichier(storeId, name);
}

void ProjectTreeWorkspace::prepareNodeDeletion(ProjectNode *node)
{
    if (editor)
        editor->preparerSuppressionNoeud(node);
}

void ProjectTreeWorkspace::analysisFinished(const BinaryFileDetails &details)
{
    if (execution)
        emit execution->symbolAnalysisFinished(details);
}

// Delegates with a null workspace because the adapter does not exist until the body runs; the cast
// selects the overload taking a TreeWorkspace.
TreeController::TreeController(QTreeView *view, ProjectController *project, EditorController *editor,
                               ExecutionController *execution, QObject *parent)
    : TreeController(view, static_cast<TreeWorkspace *>(nullptr), parent)
{
    projectController = project;
    editorController = editor;
    executionController = execution;
    // ownWorkspace holds the adapter's lifetime and workspace is a plain pointer to it, so
    // replacing the first means updating the second.
    ownWorkspace = std::make_unique<ProjectTreeWorkspace>(project, editor, execution);
    workspace = ownWorkspace.get();
}
