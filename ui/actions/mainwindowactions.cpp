// What the main window adds to its form: the View menu, the two tool bars,
// the console filter, the snapshot field and the dock chrome.
#include "mainwindow.h"
#include "mainwindowform.h"

#include "consolearea.h"
#include "debugcontroller.h"
#include "editorcontroller.h"
#include "resizeabledockwidget.h"
#include "sessioncontroller.h"
#include "stylemanager.h"
#include "tintedsvgicon.h"
#include "treecontroller.h"
#include "uiconstants.h"
#include "uilayoutcontroller.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

// Needs the form and layoutController to exist already, as both are used without a check.
void MainWindow::buildViewMenu()
{
    viewMenu = new QMenu(tr("View"), this);
    for (QDockWidget *dock : {ui->dockStore, ui->dockRegs, ui->dockSymbole, ui->dockMemory, ui->dockInspection}) {
        if (!dock)
            continue;
        // This is the dock's own action, so its tick follows the dock's visibility, and triggering
        // it shows or hides the dock with no extra connection.
        QAction *toggle = dock->toggleViewAction();
        toggle->setText(dock->windowTitle());
        viewMenu->addAction(toggle);
    }
    viewMenu->addSeparator();
    auto *reset = new QAction(tr("Réinitialiser la disposition"), this);
    reset->setCheckable(false);
    reset->setIconVisibleInMenu(true);
    connect(reset, &QAction::triggered, this, &MainWindow::onLayoutReset);
    viewMenu->addAction(reset);
    // QMenuBar::insertMenu places the new menu before the given action, so View lands just ahead
    // of menuAide.
    ui->menubar->insertMenu(ui->menuAide->menuAction(), viewMenu);
    layoutController->setViewMenuAction(viewMenu->menuAction());
    // The entry starts hidden. The layout controller was handed this same action above, so it can
    // be shown again from there.
    viewMenu->menuAction()->setVisible(false);
}

// Each button is an icon, a label and a callback. The callbacks capture only this and read the
// controllers when clicked, so those need not exist yet while the headers are being built.
void MainWindow::buildDockHeaders()
{
    const QColor tint(220, 220, 220, 180);
    setupDockHeader(ui->dockInspection, tint, {{QStringLiteral(":/icons/ic_export.svg"), tr("Exporter"), [this] {
                                                    debugController->exportDisassembly();
                                                }}});
    // An empty list gives this dock a header without extra buttons.
    setupDockHeader(ui->dockMemory, tint, {});
    setupDockHeader(ui->dockSymbole, tint,
                    {{QStringLiteral(":/icons/ic_export.svg"), tr("Exporter"), [this] { onExportSymbolsClicked(); }}});
    setupDockHeader(ui->dockRegs, tint, {{QStringLiteral(":/icons/ic_collapse.svg"), tr("Tout replier"), [this] {
                                              ui->treeWidget->collapseAll();
                                          }}});
    setupDockHeader(ui->dockStore, tint,
                    {{QStringLiteral(":/icons/ic_new_file.svg"), tr("Nouveau Fichier"),
                      [this] { treeController->nouveauFichier(); }},
                     {QStringLiteral(":/icons/ic_new_folder.svg"), tr("Nouveau Dossier"),
                      [this] { treeController->nouveauDossier(); }},
                     {QStringLiteral(":/icons/ic_collapse.svg"), tr("Tout replier"),
                      [this] { ui->projectTreeView->collapseAll(); }}});
}

void MainWindow::buildDockChrome()
{
    for (QDockWidget *dock : {ui->dockStore, ui->dockRegs, ui->dockSymbole, ui->dockMemory, ui->dockInspection}) {
        if (!dock)
            continue;
        StyleManager::applyStyleSheet(dock, QStringLiteral("dark_memory.qss"));
        new ResizeableDockWidget(dock);
        // Only dockStore and dockRegs ask for a visible status bar, and only dockRegs gets the ABI
        // widget; the other docks pass a null pointer and no such widget is created for them.
        const bool visible = dock == ui->dockStore || dock == ui->dockRegs;
        setupDockStatusBar(dock, visible, dock == ui->dockRegs ? createAbiStatusWidget(nullptr) : nullptr);
    }
}

void MainWindow::buildLogToolBar()
{
    const QSize iconSize(18, 18);
    const auto icon = [iconSize](const char *path) {
        return withDimmedDisabledMode(QIcon(QString::fromLatin1(path)), iconSize);
    };
    ui->actionBuild->setIcon(icon(":/icons/ic_build.svg"));
    ui->actionRun->setIcon(icon(":/icons/ic_start.svg"));
    ui->actionStop->setIcon(icon(":/icons/ic_stop.svg"));
    ui->actionClean->setIcon(icon(":/icons/ic_eraser.svg"));
    // Stop is disabled from the start, unlike Build, Run and Clean, whose state is left alone
    // here.
    ui->actionStop->setEnabled(false);
    auto *projectSettings = new QAction(icon(":/icons/ic_settings.svg"), tr("Settings"), this);

    ConsoleArea::buildLogToolBar(this, {ui->actionClean, ui->actionBuild, ui->actionRun, ui->actionStop},
                                 projectSettings, ui->workspaceSplitter, ui->editorTabs);

    // Each of the four ends with exactly one reaction.
    for (QAction *action : {ui->actionClean, ui->actionBuild, ui->actionRun, ui->actionStop})
        disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(projectSettings, &QAction::triggered, this, &MainWindow::showProjectProperties);
    // These four must come after the loop above, which drops every receiver of their triggered
    // signal, whoever connected it. Connected earlier, the buttons would do nothing; connected
    // twice, one click would act twice.
    connect(ui->actionClean, &QAction::triggered, this, &MainWindow::clearConsoles);
    connect(ui->actionBuild, &QAction::triggered, this, &MainWindow::onFullBuild);
    connect(ui->actionRun, &QAction::triggered, this, &MainWindow::onRunCurrentFile);
    connect(ui->actionStop, &QAction::triggered, this, &MainWindow::onStop);
}

// One field filters whichever console tab is current. The filter is applied again on three
// occasions: the text changes, another tab is selected, or a pane receives output.
void MainWindow::buildConsoleFilter()
{
    const ConsoleArea::Filter built = ConsoleArea::buildFilter(this, ui->consoleTab, ui->analysTabSearch);
    QLineEdit *filter = built.edit;
    QAction *close = built.clear;
    // Clearing the field emits textChanged if it held text, so this one connection also refreshes
    // the filter and hides the button through the connections below.
    connect(close, &QAction::triggered, filter, &QLineEdit::clear);
    // The session controller is optional here, whereas the editor controller used at the end must
    // exist.
    if (sessionController)
        sessionController->setConsoleFilter(filter);

    // A missing item, or one that belongs to no table, is passed on as row -1, so the slot has to
    // accept that value.
    connect(ui->analysTabSymbols, &QTableWidget::itemDoubleClicked, this,
            [this](QTableWidgetItem *item) { onSymbolDoubleClicked(item && item->tableWidget() ? item->row() : -1); });
    connect(filter, &QLineEdit::textChanged, this, &MainWindow::onConsoleFilter);
    connect(filter, &QLineEdit::textChanged, this,
            [close](const QString &text) { close->setVisible(!text.isEmpty()); });
    connect(ui->consoleTab, &QTabWidget::currentChanged, this, &MainWindow::onConsoleFilter);
    // Output arriving while a filter is set has to be filtered too. As the slot runs on every text
    // change, changing a pane's text inside it without a guard would make it call itself.
    for (QPlainTextEdit *pane :
         {ui->issuesOutput, ui->appOutput, ui->terminalOutput, ui->compileOutput, ui->generalOutput})
        if (pane)
            connect(pane, &QPlainTextEdit::textChanged, this, &MainWindow::onConsoleFilter);
    connect(editorController, &EditorController::requestShowSearchResults, this, &MainWindow::displaySearchResults);
}

// Two dynamic properties on the actions drive the setup: one names the page an action opens, the
// other keeps it enabled when no project is open. The loop further down reads them, so they must
// be set before it runs.
void MainWindow::buildSideToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(UiConstants::mainToolBarName);
    StyleManager::applyStyleSheet(bar, QStringLiteral("dark_memory.qss"));
    bar->setMovable(false);
    bar->setOrientation(Qt::Vertical);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->layout()->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setSpacing(0);
    bar->setFloatable(false);
    // Unlike NoContextMenu, this policy does not hand the right click on to the parent, so the
    // main window's own menu for hiding bars and docks does not open here.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::LeftToolBarArea, bar);

    const QSize size(24, 24);
    const auto white = [size](const char *path) {
        return withDimmedDisabledMode(tintedSvgIcon(QString::fromLatin1(path), Qt::white, size), size);
    };
    QAction *home = bar->addAction(white(":/icons/ic_home_tb.svg"), tr("Home"));
    home->setProperty(UiConstants::pageTypeProperty, int(UiConstants::WelcomePage));
    home->setProperty(UiConstants::alwaysEnabledProperty, true);
    QAction *project = bar->addAction(white(":/icons/ic_folder_code_tb.svg"), tr("Project"));
    project->setProperty(UiConstants::pageTypeProperty, int(UiConstants::ProjectPage));
    // The expanding blank widget takes up the free height and pushes Help and Settings to the
    // bottom of the bar.
    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bar->addWidget(spacer);
    QAction *help = bar->addAction(white(":/icons/ic_help_tb.svg"), tr("Help"));
    help->setProperty(UiConstants::pageTypeProperty, int(UiConstants::HelpPage));
    help->setProperty(UiConstants::alwaysEnabledProperty, true);
    QAction *toolchain = bar->addAction(QIcon(QStringLiteral(":/icons/ic_toolchain.svg")), tr("Settings"));
    toolchain->setProperty(UiConstants::alwaysEnabledProperty, true);
    // An exception to the bar's text-under-icon style: this button shows its icon alone, though
    // the action keeps its text.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(toolchain)))
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);

    navActions = {home, project, help, toolchain};
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    for (QAction *action : std::as_const(navActions)) {
        // Tests whether the property is set, not its value, so a page numbered 0 still counts as a
        // page.
        const bool hasPage = action->property(UiConstants::pageTypeProperty).isValid();
        action->setCheckable(hasPage);
        // With no project open, home, help and toolchain are enabled by their property. The
        // project action has none, which reads as false, so it stays disabled until a project is
        // open.
        action->setEnabled(action->property(UiConstants::alwaysEnabledProperty).toBool() ||
                           (projectController && projectController->isProjectOpen()));
        // Only actions with a page join the exclusive group. The toolchain action stays out, so
        // clicking it leaves the current page's button checked.
        if (hasPage)
            group->addAction(action);
    }
    layoutController->setNavActions(navActions);

    connect(home, &QAction::triggered, this, [this] { layoutController->switchToPage(UiConstants::WelcomePage); });
    // Project goes through a slot of the window, while Home and Help switch the page directly.
    connect(project, &QAction::triggered, this, &MainWindow::onProjectPage);
    connect(help, &QAction::triggered, this, [this] { layoutController->switchToPage(UiConstants::HelpPage); });
    connect(toolchain, &QAction::triggered, this, &MainWindow::onToolchainSettings);
}

void MainWindow::buildSnapshotField()
{
    // The log tool bar must already exist under this name within the window, because the result is
    // used at once without a null check. Call this after buildLogToolBar().
    auto *bar = findChild<QToolBar *>(UiConstants::logToolBarName);
    auto *spacer = new QWidget;
    // Takes the remaining width, so the field sits at the far end of the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    auto *field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("snapshotEdit"));
    field->setPlaceholderText(tr("Snapshot : décris ton changement..."));
    field->setClearButtonEnabled(true);
    field->setFixedWidth(250);
    field->addAction(QIcon(QStringLiteral(":/icons/ic_floppy.svg")), QLineEdit::LeadingPosition);
    bar->addWidget(field);
    // The field is passed to the slot itself, so no member has to hold it; the connection ends
    // when either the window or the field is destroyed.
    connect(field, &QLineEdit::returnPressed, this, [this, field] { onSnapshot(field); });
}
