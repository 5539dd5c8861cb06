// The main window's reactions to its controllers, actions and widgets, and
// the console and view members they use.
#include "mainwindow.h"
#include "mainwindowform.h"
#include "windowdecisions.h"

#include "buildcontroller.h"
#include "consolearea.h"
#include "consolefilter.h"
#include "debugcontroller.h"
#include "editorcontroller.h"
#include "executioncontroller.h"
#include "frametelemetry.h"
#include "gitcontroller.h"
#include "logmanager.h"
#include "plugindispatcher.h"
#include "pluginmessage.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "registercontroller.h"
#include "runactions.h"
#include "sessioncontroller.h"
#include "settingscontroller.h"
#include "stylemanager.h"
#include "symbolcontroller.h"
#include "targetvocabulary.h"
#include "treecontroller.h"
#include "uiconstants.h"
#include "uilayoutcontroller.h"
#include "zuhost.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableWidget>
#include <QTextCursor>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

// ------------------------------------------------------- language and layout

void MainWindow::onLanguageChosen(QAction *chosen)
{
    // The position in this list is the number languageCode() receives: actionEspagnol is passed as
    // 2. Reordering the list would change the code chosen. An action that is not in it gives -1
    // and leaves the four entries unchecked.
    const QList<QAction *> languages = {ui->actionFrancais, ui->actionAnglais, ui->actionEspagnol, ui->actionAllemand};
    for (QAction *language : languages)
        language->setChecked(language == chosen);
    const QString code = WindowDecisions::languageCode(int(languages.indexOf(chosen)));
    if (!code.isEmpty())
        applyLanguageChange(code);
}

// The session comes back before the layout, the same order as in onProjectOpened(). Without a
// session controller the layout alone is applied.
void MainWindow::onLayoutReset()
{
    if (sessionController)
        sessionController->restoreSession();
    applyRememberedLayout();
}

void MainWindow::applyRememberedLayout()
{
    // Read before anything is restored or saved: the saveLayout() below fills the saved state, so
    // a later test would no longer tell a first use.
    const bool firstUse = layoutController->getSavedState().isEmpty();
    // Called for its side effect: Qt creates the native window if there is none yet, so the layout
    // is restored on a window that exists.
    winId();
    layoutController->restoreLayout(QByteArray());
    // Showing the hidden docks one by one leaves the last shown of each tab
    // group in front: the explorer and the disassembly take the front back,
    // and that is the arrangement remembered.
    if (firstUse) {
        ui->dockStore->raise();
        ui->dockInspection->raise();
        layoutController->saveLayout();
    }
}

// ------------------------------------------------------------ the project

void MainWindow::onVfsStatsChanged(int files, int folders)
{
    // The label is looked up by name inside the dock; while it does not exist the counts are
    // dropped.
    if (auto *label = ui->dockStore->findChild<QLabel *>(UiConstants::dockStatusLabelName))
        label->setText(tr("%1 Fichiers | %2 Dossiers").arg(files).arg(folders));
}

// Answers ProjectController::projectOpened. The path enters the recent list before that list is
// redrawn, so the project just opened is part of it, and the session is restored before the layout
// is applied.
void MainWindow::onProjectOpened(const QString &path)
{
    ui->projectTreeView->setModel(projectController->getModel());
    settingsController->addRecentProject(path);
    refreshRecentProjects();
    sessionController->restoreSession();
    applyRememberedLayout();
    // Queued, so the switch runs after the code that opened the project has finished. In
    // nouveauProjet() the welcome page is selected right after createProject(), and the project
    // page still comes last; a direct call here would be undone by that switch.
    QMetaObject::invokeMethod(this, &MainWindow::showProjectPageDeferred, Qt::QueuedConnection);
    const ProjectConfig cfg = projectController->getConfig();
    if (registerController)
        registerController->resetTree();
    setLightsUndetermined();
    // A project without an architecture shows the ARCH_WHEN_UNSET text instead of an empty label.
    ui->lblStatusArch->setText(cfg.arch.isEmpty() ? QString::fromLatin1(TargetVocabulary::ARCH_WHEN_UNSET) : cfg.arch);
    applyCustomModeMarking(cfg);
}

void MainWindow::showProjectPageDeferred()
{
    layoutController->switchToPage(UiConstants::ProjectPage);
}

void MainWindow::removeEditorTabs()
{
    while (ui->editorTabs->count() > 0) {
        // The editor pages go with their editors and proxies.
        QWidget *page = ui->editorTabs->widget(0);
        // QTabWidget::removeTab() takes the page out without deleting it, hence the delete that
        // follows. The remaining pages move down by one, which is why the loop keeps reading index
        // 0 instead of counting up.
        ui->editorTabs->removeTab(0);
        delete page;
    }
}

void MainWindow::onProjectClosed(const QString &lastPath)
{
    removeEditorTabs();
    static const char placeholderName[] = "emptyProjectModel";
    // One empty model serves all closes: it is created the first time, found again by its object
    // name afterwards, and belongs to the window because a view does not take ownership of the
    // model set on it.
    auto *empty = findChild<ProjectModel *>(placeholderName, Qt::FindDirectChildrenOnly);
    if (!empty) {
        empty = new ProjectModel(this);
        empty->setObjectName(placeholderName);
    }
    ui->projectTreeView->setModel(empty);
    setWindowTitle(QStringLiteral("QUORLIX"));
    if (auto *label = findChild<QLabel *>(UiConstants::windowTitleLabelName))
        label->setText(QStringLiteral("QUORLIX"));
    LogManager::instance()->log(LogChannel::Issues, LogLevel::INF, tr("Projet fermé : ") + lastPath);
    refreshRecentProjects();
    resetUiState();
}

void MainWindow::onConfigChanged(const ProjectConfig &cfg)
{
    ui->lblStatusArch->setText(cfg.arch);
    setWindowTitle(QStringLiteral("QUORLIX - %1").arg(cfg.name));
    applyCustomModeMarking(cfg);
}

void MainWindow::applyCustomModeMarking(const ProjectConfig &cfg)
{
    // Both outcomes are written, tool tip and property alike, so switching from the custom
    // assembler to another one removes the marking as well.
    const bool custom = cfg.assembler == QLatin1String(TargetVocabulary::CUSTOM);
    ui->lblStatusArch->setToolTip(custom ? tr("Mode Custom : L'architecture sélectionnée est purement indicative")
                                         : QString());
    StyleManager::setStyleProperty(ui->lblStatusArch, UiConstants::customModeProperty, custom);
}

// ---------------------------------------------------------- project tree

void MainWindow::onSelectionBuild(const QList<ProjectNode *> &nodes)
{
    // The consoles are emptied and the compile log brought forward before the build starts, so
    // that its output does not follow that of an earlier build and is in view from its first line.
    clearConsoles();
    ui->consoleTab->setCurrentIndex(int(ProjectController::ConsoleTab::CompileLog));
    buildController->startBuild(nodes);
}

void MainWindow::onFolderToggle(const QModelIndex &index)
{
    // Flips the folder's state, then fits the column at once. Expanding also emits expanded(), for
    // which wireProject() queues a further fit after the view's layout is done.
    ui->projectTreeView->setExpanded(index, !ui->projectTreeView->isExpanded(index));
    fitTreeColumn();
}

void MainWindow::fitTreeColumn()
{
    ui->projectTreeView->resizeColumnToContents(0);
}

// ------------------------------------------------------- register lights

void MainWindow::onAbiStatusChanged(int status)
{
    runActions().abiStatusChanged(status);
}

void MainWindow::onStackStatusChanged(bool ok)
{
    runActions().stackStatusChanged(ok);
}

void MainWindow::setLightsUndetermined()
{
    runActions().setLightsUndetermined();
}

// ------------------------------------------------------------------- runs

RunActions &MainWindow::runActions()
{
    // Built on the first call and kept from then on. The widget and controller pointers are copied
    // at that moment, so a controller created or replaced later would not reach the existing
    // object.
    if (runActionsRole)
        return *runActionsRole;
    // Reached once the controllers exist: every caller is wired after them.
    Q_ASSERT(projectController && executionController);
    RunActions::Widgets widgets;
    widgets.run = ui->actionRun;
    widgets.build = ui->actionBuild;
    widgets.clean = ui->actionClean;
    widgets.stop = ui->actionStop;
    widgets.consoleTabs = ui->consoleTab;
    widgets.compileOutput = ui->compileOutput;
    widgets.statusBar = ui->customStatusBar;
    widgets.statusText = ui->lblStatusText;
    widgets.disassembly = ui->tabAsm;
    widgets.registerTree = ui->treeWidget;
    widgets.registerDock = ui->dockRegs;
    RunActions::Controllers controllers;
    controllers.project = projectController;
    controllers.build = buildController;
    controllers.execution = executionController;
    controllers.editor = editorController;
    controllers.registers = registerController;
    RunActions::Window window;
    // RunActions reaches back into the window through these callbacks. They capture the window
    // itself, so consoleArea() and the pending analysis are looked up at the time of the call, not
    // when the object is built.
    window.clearConsoles = [this] { clearConsoles(); };
    window.setBadge = [this](int tab, int count) { consoleArea().setBadge(tab, count); };
    window.showPendingAnalysis = [this] { showPendingAnalysis(); };
    runActionsRole = std::make_unique<RunActions>(widgets, controllers, window, runEnding);
    return *runActionsRole;
}

void MainWindow::onTerminalOutput(const QString &text)
{
    consoleArea().appendTerminal(text);
}

void MainWindow::onRunStarted()
{
    runActions().runStarted();
}

void MainWindow::onRunFinished()
{
    runActions().runFinished();
}

void MainWindow::onStop()
{
    runActions().stop();
}

void MainWindow::onFullBuild()
{
    runActions().fullBuild();
}

void MainWindow::populateDebugTree(const CpuState &state)
{
    runActions().populateRegisterTree(state);
}

void MainWindow::showRunEnding()
{
    runActions().showRunEnding();
}

void MainWindow::onRunCurrentFile()
{
    runActions().runCurrentFile();
}

void MainWindow::onBuildFinished(bool success)
{
    runActions().buildFinished(success);
}

void MainWindow::repolishStatusBar()
{
    RunActions::repolishStatusBar(ui->customStatusBar);
}

void MainWindow::onHighlightLine(quint64 index)
{
    runActions().highlightLine(index);
}

// A failed analysis is answered at once: the views are emptied and the General console is shown. A
// valid one is only stored here, and showPendingAnalysis() fills the views later.
void MainWindow::onAnalysisFinished(const BinaryFileDetails &details)
{
    if (!details.valid) {
        // Drops an earlier analysis still waiting to be shown. Its queued call may still arrive,
        // finds nothing and returns.
        pendingAnalysis.reset();
        prepareAnalysisViews(details);
        ui->dockSymbole->raise();
        ui->consoleTab->setCurrentIndex(int(ProjectController::ConsoleTab::General));
        return;
    }
    LogManager::instance()->log(LogChannel::Application, LogLevel::DBG,
                                tr("Debugger prêt : %1 segment(s) chargé(s) | %2 bits | page : %3 ")
                                    .arg(details.sections.size())
                                    .arg(details.is64 ? QStringLiteral("64") : QStringLiteral("32"))
                                    .arg(details.alignment));
    // The runner starts once this slot returns: the views are filled on the
    // next turn of the event loop, before anything of the run is shown.
    const bool queued = pendingAnalysis.has_value();
    // Newer details replace those still waiting, and the call already queued will show them. Two
    // valid analyses in one turn of the event loop thus fill the views once, with the second.
    pendingAnalysis = details;
    if (!queued)
        QMetaObject::invokeMethod(this, &MainWindow::showPendingAnalysis, Qt::QueuedConnection);
}

void MainWindow::showPendingAnalysis()
{
    // Nothing may be left to show: a failed analysis or resetUiState() can have dropped the
    // details, or RunActions can have shown them earlier through its callback.
    if (!pendingAnalysis)
        return;
    const BinaryFileDetails details = std::move(*pendingAnalysis);
    // Moving the value out leaves the optional engaged, so it has to be reset by hand. Otherwise
    // onAnalysisFinished() would still find a value, take a call for queued, and the next analysis
    // would never be shown. Resetting before the views are filled also lets details that arrive
    // meanwhile count as new.
    pendingAnalysis.reset();
    prepareAnalysisViews(details);
    ui->dockSymbole->raise();
    debugController->loadSymbols(details);
    debugController->setSections(details.sections);
    debugController->loadBinary(details);
}

// ------------------------------------------- consoles, symbols, search results

void MainWindow::onConsoleFilter()
{
    // Looked up in the consoles' corner, not the whole window: this runs on every console line.
    if (auto *filter = ui->consoleTab->findChild<QLineEdit *>(UiConstants::filterEditName))
        consoleArea().applyFilter(filter->text());
}

void MainWindow::onSymbolDoubleClicked(int row)
{
    // The name sits in column 0. A negative row, or a cell that holds no item, ends the slot
    // without a message.
    QTableWidgetItem *item = row >= 0 ? ui->analysTabSymbols->item(row, 0) : nullptr;
    if (!item)
        return;
    const QString name = item->text();
    if (!editorController->rechercherSymbolePartout(name)) {
        LogManager::instance()->log(LogChannel::General, LogLevel::INF,
                                    tr("Source introuvable pour '") + name +
                                        tr("'. Le symbole est peut-être externe."));
        ui->consoleTab->setCurrentIndex(int(ProjectController::ConsoleTab::General));
    }
}

// The arguments are what wireEditor() reads from the double-clicked result. Kinds other than
// "LINE" have no source position to go to and are ignored.
void MainWindow::onSearchResultOpened(const QVariant &kind, const QString &storeId, int line)
{
    if (kind.toString() != QLatin1String("LINE"))
        return;
    ProjectModel *model = projectController->getModel();
    // The id is looked up in the current model, so a result whose file is no longer in the project
    // does nothing.
    ProjectNode *node = model ? model->findNodeByStoreId(storeId) : nullptr;
    if (!node)
        return;
    // The file is opened before the jump, so that the line is sought in an editor that is already
    // there.
    editorController->ouvrirFichier(node->storeId, node->name);
    editorController->allerALaLigne(node->storeId, line);
}

void MainWindow::switchToConsoleTab(ProjectController::ConsoleTab tab)
{
    consoleArea().switchTo(int(tab), int(ProjectController::ConsoleTab::General));
}

void MainWindow::updateTabBadge(ProjectController::ConsoleTab tab, int count)
{
    consoleArea().setBadge(int(tab), count);
}

void MainWindow::clearConsoles()
{
    consoleArea().clear(telemetry);
}

// Gets the views ready for a new analysis or empties them after a failed one. Search results go in
// both cases, since they belong to what was shown before.
void MainWindow::prepareAnalysisViews(const BinaryFileDetails &details)
{
    consoleArea().clearSearchResults();
    // A valid analysis without symbols takes the same branch as an invalid one, so no symbols of
    // an earlier binary stay listed.
    if (details.valid && !details.symbols.empty()) {
        ui->consoleAnalysSymbols->setCurrentIndex(0);
        symbolController->setSymbols(details.symbols);
    } else {
        ui->cmbSegments->clear();
        ui->cmbSyntax->clear();
        symbolController->clear();
    }
}

// Empties the views after a project close. They are found by type, so a table or tree added to the
// window later is emptied too, unless it carries the persistent property, as a page with content
// independent of the project should.
void MainWindow::resetUiState()
{
    const auto persistent = [](QWidget *widget) { return widget->property(UiConstants::persistentProperty).toBool(); };
    // setRowCount(0) removes the rows but keeps the columns and their headers.
    for (QTableWidget *table : findChildren<QTableWidget *>())
        if (!persistent(table))
            table->setRowCount(0);
    for (QTreeView *view : findChildren<QTreeView *>()) {
        // A QTreeWidget is a QTreeView as well, so this search returns it too. It owns its model
        // and takes no other, so it is skipped here and emptied in the loop below.
        if (persistent(view) || qobject_cast<QTreeWidget *>(view) || !view->model())
            continue;
        // A standard item model is emptied and stays installed. Another model is merely detached:
        // the view does not own it, and its owner may still use it.
        if (auto *standard = qobject_cast<QStandardItemModel *>(view->model()))
            standard->clear();
        else
            view->setModel(nullptr);
    }
    for (QTreeWidget *tree : findChildren<QTreeWidget *>())
        if (!persistent(tree))
            tree->clear();
    // A style sheet rule that depends on a property is not applied again when the property
    // changes, so repolishStatusBar() has to come after this line.
    ui->customStatusBar->setProperty(UiConstants::statusProperty, QStringLiteral("normal"));
    ui->lblStatusText->setText(tr("Prêt"));
    ui->lblStatusArch->setText(QString());
    ui->lblSymbolsSearch->setText(QString());
    setLightsUndetermined();
    repolishStatusBar();
    // A call to showPendingAnalysis() may still be queued; without this it would fill the emptied
    // views with the closed project's binary.
    pendingAnalysis.reset();
    debugController->resetPager();
    symbolController->clear();
    ui->cmbSegments->clear();
    ui->cmbSyntax->clear();
}

// Filters what is displayed, not what is stored: the settings keep a missing folder, so a project
// on a drive that was unplugged is listed again once the drive is back.
void MainWindow::refreshRecentProjects()
{
    if (!ui->mainWelcome || !settingsController)
        return;
    QStringList existing;
    for (const QString &path : settingsController->recentProjects())
        if (QDir(path).exists())
            existing << path;
    ui->mainWelcome->updateRecentProjects(existing);
}

// ---------------------------------------------------------------- pages

void MainWindow::onProjectPage()
{
    if (projectController && projectController->isProjectOpen()) {
        layoutController->switchToPage(UiConstants::ProjectPage);
    } else {
        // The click can have marked the project entry, so the mark is put on the first entry along
        // with the switch to the welcome page. first() requires navActions to be filled by then.
        navActions.first()->setChecked(true);
        layoutController->switchToPage(UiConstants::WelcomePage);
    }
}

// ------------------------------------------------- plug-in and git requests

void MainWindow::onToolchainSettings()
{
    if (!host || !host->dispatcher)
        return;
    // Sends the window's and the dock's style sheets with the request. The method on
    // projectController is given by name, which the compiler does not check: renaming it there
    // means changing this string too.
    host->dispatcher->send(ServiceTag::toolchain,
                           {{MessageKey::request, RequestName::guiConfig},
                            {QStringLiteral("globalQSS"), styleSheet()},
                            {QStringLiteral("pluginQSS"), ui->dockStore->styleSheet()},
                            {MessageKey::isPersistent, true}},
                           projectController, QStringLiteral("onInstructionsReceived"), QVariantMap());
}

void MainWindow::onSnapshot(QLineEdit *field)
{
    const QString message = field->text().trimmed();
    // The text is trimmed first, so a message of blanks counts as empty and ends here without a
    // log line.
    if (message.isEmpty())
        return;
    if (!projectController || !projectController->isProjectOpen()) {
        LogManager::instance()->log(LogChannel::General, LogLevel::ERR, tr("Aucun projet ouvert pour le commit."));
        return;
    }
    // The field keeps the message when git could not take the snapshot.
    if (!projectController->getGitController()->createSnapshot(message))
        return;
    field->clear();
    LogManager::instance()->log(LogChannel::General, LogLevel::OK, tr("Snapshot Git créé : %1").arg(message));
    field->clearFocus();
}
