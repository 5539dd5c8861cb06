/*
 * Serves the tree's requests by passing them on to the project, editor and execution controllers.
 * Any of the three may be null, in which case a call returns a null, false, empty or default
 * answer, or does nothing. For opening and for preparing a deletion, a requires test chooses at
 * compile time between the editor's own method and the smaller behaviour defined here.
 */
#include "projecttreeworkspace.h"

#include "editorcontroller.h"
#include "executioncontroller.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectstore.h"

namespace {

// The editor tabs' opening and deletion operations arrive with their own
// change; until they do, a folder still toggles and a deleted node's
// contents still leave the store.
template <typename Editor>
void openIndexIn(Editor *editor, const QModelIndex &index, ProjectModel *model)
{
    // The test has to stand in a template: only there does a missing member make the condition
    // false instead of stopping the build.
    if constexpr (requires { editor->ouvrirIndex(index); }) {
        editor->ouvrirIndex(index);
    } else {
        ProjectNode *node = model ? model->nodeFromIndex(index) : nullptr;
        if (node && node->type == NodeType::Folder)
            emit editor->requestToggleFolder(index);
    }
}

template <typename Editor>
void openFileIn(Editor *editor, const QString &storeId, const QString &name)
{
    if constexpr (requires { editor->ouvrirFichier(storeId, name); })
        editor->ouvrirFichier(storeId, name);
}

// Walks the subtree and clears the contents of file nodes only. The nodes themselves stay in place
// for the model to remove, and the file that a virtual node's id points to is not touched.
void removeContents(ProjectController *project, ProjectNode *node)
{
    if (node->type == NodeType::File) {
        if (ProjectStore *store = project->getStore())
            store->removeFile(node->storeId);
        // The memo goes by the same store identifier as the file, and is deleted even when there
        // is no store.
        project->deleteMemo(node->storeId);
    }
    for (ProjectNode *child : node->children)
        removeContents(project, child);
}

template <typename Editor>
void prepareDeletionIn(Editor *editor, ProjectController *project, ProjectNode *node)
{
    if constexpr (requires { editor->preparerSuppressionNoeud(node); })
        editor->preparerSuppressionNoeud(node);
    else if (project)
        removeContents(project, node);
}

} // namespace

ProjectTreeWorkspace::ProjectTreeWorkspace(ProjectController *project, EditorController *editor,
                                           ExecutionController *execution)
    : project(project), editor(editor), execution(execution)
{
}

ProjectModel *ProjectTreeWorkspace::model() const
{
    return project ? project->getModel() : nullptr;
}

ProjectStore *ProjectTreeWorkspace::store() const
{
    return project ? project->getStore() : nullptr;
}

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

QString ProjectTreeWorkspace::templatesFolderName() const
{
    return project ? project->templatesFolderName() : QStringLiteral("templates");
}

zuhost *ProjectTreeWorkspace::host() const
{
    return project ? project->getHost() : nullptr;
}

void ProjectTreeWorkspace::showGeneralConsole()
{
    // Signals are public functions in Qt, so one belonging to another object can be emitted from
    // here.
    if (project)
        emit project->requestSwitchConsoleTab(ProjectController::ConsoleTab::General);
}

void ProjectTreeWorkspace::openIndex(const QModelIndex &index)
{
    if (editor)
        openIndexIn(editor, index, model());
}

void ProjectTreeWorkspace::openFile(const QString &storeId, const QString &name)
{
    if (editor)
        openFileIn(editor, storeId, name);
}

// Has to run before the model removes the node, because it may read the node's type, store
// identifier and children. Without an editor the contents still leave the store, as long as there
// is a project.
void ProjectTreeWorkspace::prepareNodeDeletion(ProjectNode *node)
{
    if (!node)
        return;
    if (editor)
        prepareDeletionIn(editor, project, node);
    else if (project)
        removeContents(project, node);
}

void ProjectTreeWorkspace::analysisFinished(const BinaryFileDetails &details)
{
    if (execution)
        emit execution->symbolAnalysisFinished(details);
}
