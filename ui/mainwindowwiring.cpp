// The main window's connections, one function per source. Connections to
// one signal run in the order they are made here: keep that order.
#include "mainwindow.h"
#include "mainwindowform.h"

#include "buildcontroller.h"
#include "editorcontroller.h"
#include "executioncontroller.h"
#include "registercontroller.h"
#include "settingscontroller.h"
#include "treecontroller.h"
#include "uiconstants.h"
#include "uilayoutcontroller.h"

#include <QScrollBar>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>

void MainWindow::wireProject()
{
    QTreeView *tree = ui->projectTreeView;
    connect(projectController, &ProjectController::vfsStatsChanged, this, &MainWindow::onVfsStatsChanged);
    // The lambda drops the node type, which onSelectionBuild() does not need. buildController is
    // the context object, so the connection ends when that controller is destroyed.
    connect(treeController, &TreeController::requestAssembly, buildController,
            [this](QList<ProjectNode *> nodes, NodeType) { onSelectionBuild(nodes); });
    // The welcome page and the File menu, wired in wireFormActions(), lead to the same slots, so
    // new and open pass the same leaveCurrentWork() check from either place.
    connect(ui->mainWelcome, &WelcomeWidget::requestNewProject, this, &MainWindow::nouveauProjet);
    connect(ui->mainWelcome, &WelcomeWidget::requestOpenProject, this, &MainWindow::ouvrirProjet);
    connect(ui->mainWelcome, &WelcomeWidget::requestOpenRecent, this,
            [this](const QString &path) { openRecentProject(path); });
    connect(ui->mainWelcome, &WelcomeWidget::requestHistoryDeletion, settingsController,
            &SettingsController::clearRecentProjects);
    // For one opening, onProjectOpened() runs inside the emission, apart from the page switch that
    // it queues itself.
    connect(projectController, &ProjectController::projectOpened, this, &MainWindow::onProjectOpened);
    connect(projectController, &ProjectController::projectClosed, this, &MainWindow::onProjectClosed);
    connect(tree, &QTreeView::doubleClicked, treeController, &TreeController::onItemActivated);
    connect(tree, &QWidget::customContextMenuRequested, treeController, &TreeController::onContextMenu);
    // Queued: expandAll() and expandRecursively() emit expanded() in the middle of their layout, and sizing the
    // column there leaves those folders drawn (and clicked) as closed.
    connect(
        tree, &QTreeView::expanded, tree, [this] { fitTreeColumn(); }, Qt::QueuedConnection);
    // Collapsing is answered at once, so the column has its new width before the emission returns.
    // The tree is the context object here as for expanded(), so both connections end with it.
    connect(
        tree, &QTreeView::collapsed, tree, [this] { fitTreeColumn(); }, Qt::DirectConnection);
    connect(projectController, &ProjectController::requestSwitchConsoleTab, this, &MainWindow::switchToConsoleTab);
    connect(projectController, &ProjectController::configChanged, this, &MainWindow::onConfigChanged);
}

void MainWindow::wireBuild()
{
    connect(buildController, &BuildController::buildFinished, this, &MainWindow::onBuildFinished);
    // A Run pressed now would be refused by the busy build driver.
    connect(buildController, &BuildController::buildStarted, this, [this] { ui->actionRun->setEnabled(false); });
}

// Connects the run, its registers and its analysis to the window. In the highlight connection the
// address 0x80001234 arrives as the int -2147478988; through quint32 it is 0x80001234 again,
// whereas a direct cast to quint64 would give 0xFFFFFFFF80001234.
void MainWindow::wireExecution()
{
    connect(registerController, &RegisterController::abiStatusChanged, this, &MainWindow::onAbiStatusChanged);
    connect(registerController, &RegisterController::stackStatusChanged, this, &MainWindow::onStackStatusChanged);
    connect(executionController, &ExecutionController::terminalOutputReady, this, &MainWindow::onTerminalOutput);
    connect(executionController, &ExecutionController::executionStarted, this, &MainWindow::onRunStarted);
    // The actions come back before the registers are shown.
    connect(executionController, &ExecutionController::executionFinished, this, &MainWindow::onRunFinished);
    // This slot takes the CpuState that the signal carries. onRunFinished() takes no argument,
    // which Qt allows: a slot may accept fewer than its signal sends.
    connect(executionController, &ExecutionController::executionFinished, this, &MainWindow::populateDebugTree);
    connect(executionController, &ExecutionController::symbolAnalysisFinished, this, &MainWindow::onAnalysisFinished);
    // The index is a 32-bit address: widened without its sign, so 0x80001234 stays itself.
    connect(executionController, &ExecutionController::requestHighlightLine, this,
            [this](int index) { onHighlightLine(quint64(quint32(index))); });
}

void MainWindow::wireEditor()
{
    connect(ui->editorTabs, &QWidget::customContextMenuRequested, this, &MainWindow::onTabContextMenu);
    connect(editorController, &EditorController::demandeSauvegardeSession, sessionController,
            &SessionController::saveSession);
    connect(editorController, &EditorController::requestToggleFolder, this, &MainWindow::onFolderToggle);
    // Also emitted while removeEditorTabs() empties the widget; once the last tab is gone the
    // index passed to cleanTabText() is -1.
    connect(ui->editorTabs, &QTabWidget::currentChanged, editorController, &EditorController::cleanTabText);
    connect(ui->editorTabs, &QTabWidget::tabCloseRequested, editorController, &EditorController::fermerOnglet);
    // Column 0 of a result holds its kind in Qt::UserRole, the store id in the next role and the
    // line in the one after. Code that fills this tree has to keep that layout. A row without such
    // data gives an invalid kind, which onSearchResultOpened() ignores.
    connect(ui->analysTabSearch, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        if (item)
            onSearchResultOpened(item->data(0, Qt::UserRole), item->data(0, Qt::UserRole + 1).toString(),
                                 item->data(0, Qt::UserRole + 2).toInt());
    });
}

void MainWindow::wireFormActions()
{
    // The two bars drive each other without looping, because setValue() emits nothing when the
    // value stays the same. If the disassembly moves to 40, the memory bar is set to 40 and sends
    // 40 back, and the exchange ends there since the first bar is already at 40.
    connect(ui->tabAsm->verticalScrollBar(), &QScrollBar::valueChanged, ui->tableMemory->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(ui->tableMemory->verticalScrollBar(), &QScrollBar::valueChanged, ui->tabAsm->verticalScrollBar(),
            &QScrollBar::setValue);
    // close() goes through the window's close event, so quitting from the menu takes the same path
    // as closing the window by its frame.
    connect(ui->actionFileQuit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionFileNewProject, &QAction::triggered, this, &MainWindow::nouveauProjet);
    connect(ui->actionFileOpenProject, &QAction::triggered, this, &MainWindow::ouvrirProjet);
    connect(ui->actionFileCloseProject, &QAction::triggered, this, &MainWindow::fermerProjet);
    connect(ui->actionFileSave, &QAction::triggered, editorController, &EditorController::sauvegarderFichierCourant);
    connect(ui->actionFileSaveAll, &QAction::triggered, editorController, &EditorController::sauvegarderTout);
    // Cleaning goes straight to the build controller, while the full build passes through the
    // window, which hands it to RunActions together with the consoles and widgets it works on.
    connect(ui->actionBuildClean, &QAction::triggered, buildController, &BuildController::cleanBuildDirectory);
    connect(ui->actionBuildAssembleProject, &QAction::triggered, this, &MainWindow::onFullBuild);
    connect(ui->actionHelpAbout, &QAction::triggered, this, &MainWindow::showAboutDialog);
    connect(ui->actionHelp, &QAction::triggered, this,
            [this] { layoutController->switchToPage(UiConstants::HelpPage); });
}
