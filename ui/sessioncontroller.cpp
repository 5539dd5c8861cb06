/*
 * Saves and restores the state of the open project's window: editor tabs, expanded folders,
 * console height and dock layout. saveSession collects the parts into one JSON object and the
 * project controller stores it; restoreSession reads it back, validates each part and applies it
 * in a fixed order. Both do nothing without an open project. The widgets are either handed in or
 * looked up in the main window each time they are needed.
 */
#include "sessioncontroller.h"

#include "editorcontroller.h"
#include "jsonbounds.h"
#include "logmanager.h"
#include "mainwindow.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "treecontroller.h"
#include "uiconstants.h"
#include "uilayoutcontroller.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// A console pane taller than any screen is a damaged file, not a layout.
constexpr int maxConsoleHeight = 100000;

// Handles a page that is itself a text pane, tree or table, and otherwise a page that contains
// them. In a container, the first widget of each kind is emptied.
void emptyPage(QWidget *page)
{
    if (auto *pane = qobject_cast<QPlainTextEdit *>(page)) {
        pane->clear();
        return;
    }
    if (auto *tree = qobject_cast<QTreeWidget *>(page)) {
        tree->clear();
        return;
    }
    if (auto *table = qobject_cast<QTableWidget *>(page)) {
        // Removes the rows but keeps the columns and their headers.
        table->setRowCount(0);
        return;
    }
    if (auto *pane = page->findChild<QPlainTextEdit *>())
        pane->clear();
    if (auto *tree = page->findChild<QTreeWidget *>())
        tree->clear();
    if (auto *table = page->findChild<QTableWidget *>())
        table->setRowCount(0);
}

} // namespace

SessionController::SessionController(ProjectController *project, EditorController *editor, TreeController *tree,
                                     const Widgets &widgets, UILayoutController *layout, QObject *parent)
    : QObject(parent), projectController(project), editorController(editor), treeController(tree), given(widgets),
      layoutController(layout)
{
}

// Leaves the given widgets empty and remembers the window, which widgets() then searches on each
// call.
SessionController::SessionController(ProjectController *project, EditorController *editor, TreeController *tree,
                                     MainWindow *window, UILayoutController *layout, QObject *parent)
    : SessionController(project, editor, tree, Widgets(), layout, parent)
{
    lookedUpIn = window;
}

// Widgets are found by object name, so renaming one in the interface gives a null pointer here;
// the callers check for that.
SessionController::Widgets SessionController::widgetsOf(MainWindow *window)
{
    Widgets widgets;
    if (!window)
        return widgets;
    widgets.window = window;
    widgets.titleLabel = window->findChild<QLabel *>(UiConstants::windowTitleLabelName);
    widgets.splitter = window->workspaceSplitter();
    widgets.editorTabs = window->findChild<QTabWidget *>(UiConstants::editorTabsName);
    widgets.projectTree = window->findChild<QTreeView *>(UiConstants::projectTreeViewName);
    widgets.consoles = window->findChild<QTabWidget *>(UiConstants::consoleTabName);
    widgets.consoleFilter = window->findChild<QLineEdit *>(UiConstants::filterEditName);
    return widgets;
}

SessionController::Widgets SessionController::widgets() const
{
    return lookedUpIn ? widgetsOf(lookedUpIn) : given;
}

// Changes the handed-in set; when a window is searched, the filter comes from there.
void SessionController::setConsoleFilter(QLineEdit *filter)
{
    given.consoleFilter = filter;
}

void SessionController::saveSession()
{
    if (!projectController || !projectController->isProjectOpen())
        return;
    QJsonObject session;
    if (editorController)
        session.insert(editorsKey, editorController->saveTabsState());
    if (treeController && projectController->getModel()) {
        ProjectModel *model = projectController->getModel();
        QJsonArray folders;
        // Keeps the ids the model still knows, so folders deleted meanwhile are not written to the
        // session.
        for (const QJsonValue &id : treeController->getExpandedFolderIds())
            if (id.isString() && !id.toString().isEmpty() && model->getNode(id.toString()))
                folders.append(id);
        session.insert(expandedFoldersKey, folders);
    }
    if (const Widgets w = widgets(); w.splitter) {
        const QList<int> sizes = w.splitter->sizes();
        // The last of at least three panes is the console. With fewer panes no height is stored,
        // and a later restore uses the default sizes.
        if (sizes.size() > 2)
            session.insert(consoleHeightKey, sizes.last());
    }
    if (layoutController) {
        // The layout must be captured before getSavedState reads it. The bytes are stored as
        // Base64 because JSON holds text.
        layoutController->saveStateForSession();
        session.insert(screenKey, QString::fromLatin1(layoutController->getSavedState().toBase64()));
    }
    projectController->saveSession(session);
}

// Missing or wrongly typed entries are skipped one by one, so a partly damaged session still
// restores the rest.
void SessionController::restoreSession()
{
    if (!projectController || !projectController->isProjectOpen())
        return;
    const QString projectPath = projectController->getProjectPath();
    const QJsonObject session = projectController->loadSession();

    const Widgets w = widgets();
    QSplitter *splitter = w.splitter;
    // This return must stay above the setUpdatesEnabled calls; leaving after them would keep the
    // tabs and the tree frozen.
    if (!splitter || splitter->count() < 3)
        return;
    QTabWidget *tabs = w.editorTabs;
    QTreeView *tree = w.projectTree;
    // Painting is suspended while tabs and folders are rebuilt and resumed further down.
    if (tabs)
        tabs->setUpdatesEnabled(false);
    if (tree)
        tree->setUpdatesEnabled(false);

    // The stored height is bounded to 0 through maxConsoleHeight, so 250000 becomes 100000.
    // Without an entry the panes start from 800, 32 and 200.
    if (session.contains(QLatin1String(consoleHeightKey)))
        splitter->setSizes(
            {2000, 32, JsonBounds::clampedInt(session.value(QLatin1String(consoleHeightKey)), 0, maxConsoleHeight)});
    else
        splitter->setSizes({800, 32, 200});
    // Gives the first pane the extra space when the window grows, while the other two keep their
    // size.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setStretchFactor(2, 0);

    const QJsonValue editors = session.value(QLatin1String(editorsKey));
    if (editorController && editors.isArray())
        editorController->restoreTabsState(editors.toArray());

    // Has to come before the log messages below, which the clearing could otherwise remove.
    resetConsoles();

    const QJsonValue folders = session.value(QLatin1String(expandedFoldersKey));
    if (treeController && folders.isArray()) {
        // The session is outside data, so ids are filtered again here by type and emptiness.
        QJsonArray ids;
        for (const QJsonValue &id : folders.toArray())
            if (id.isString() && !id.toString().isEmpty())
                ids.append(id);
        treeController->restoreExpandedFolders(ids);
    }

    // cleanPath drops a trailing slash: "/work/demo/" gives "demo", whereas fileName on the raw
    // path would be empty.
    const QString title = QStringLiteral("QUORLIX - ") + QFileInfo(QDir::cleanPath(projectPath)).fileName();
    if (w.titleLabel)
        w.titleLabel->setText(title);
    if (w.window)
        w.window->setWindowTitle(title);

    LogManager::instance()->log(LogChannel::Issues, LogLevel::OK, tr("QUORLIX : Prêt."));
    LogManager::instance()->log(LogChannel::Issues, LogLevel::INF, tr("Projet ouvert : %1").arg(projectPath));

    if (tabs) {
        tabs->setUpdatesEnabled(true);
        tabs->repaint();
    }
    if (tree) {
        tree->setUpdatesEnabled(true);
        tree->repaint();
    }

    // The dock layout is applied last, once the tabs and tree can paint again.
    const QJsonValue screen = session.value(QLatin1String(screenKey));
    if (layoutController && screen.isString()) {
        // Text that is not Base64 leaves the docks as they are.
        const auto decoded =
            QByteArray::fromBase64Encoding(screen.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            layoutController->restoreLayout(*decoded);
    }
}

// Prepares the consoles for a newly opened project. Without a console tab widget the filter is
// left alone too.
void SessionController::resetConsoles()
{
    const Widgets w = widgets();
    QTabWidget *consoles = w.consoles;
    if (!consoles)
        return;
    for (int i = 0; i < consoles->count(); ++i) {
        QWidget *page = consoles->widget(i);
        if (!page)
            continue;
        // Cuts a suffix in brackets from the title: "Issues [3]" becomes "Issues", and a title
        // without a bracket is merely trimmed.
        consoles->setTabText(i, consoles->tabText(i).section(QLatin1Char('['), 0, 0).trimmed());
        emptyPage(page);
    }
    if (w.consoleFilter)
        w.consoleFilter->clear();
    consoles->setCurrentIndex(0);
}
