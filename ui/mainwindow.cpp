/*
 * Builds the main window in two stages. The constructor makes what the first paint shows, and
 * gives the still empty docks their places and widths. FirstPaintGate then runs
 * assembleHiddenParts, which fills pages and docks, creates the controllers and connects them.
 * Apart from the settings and layout controllers, controllers must not be used before that stage.
 * Dock widths are remembered in placedDockWidths, because the layout pass that follows the filling
 * has to put them back.
 */
#include "mainwindow.h"
#include "mainwindowform.h"

#include "agreementdialog.h"
#include "applicationstartup.h"
#include "buildcontroller.h"
#include "consolearea.h"
#include "debugcontroller.h"
#include "editorcontroller.h"
#include "executioncontroller.h"
#include "firstpaintgate.h"
#include "frametelemetry.h"
#include "logmanager.h"
#include "plugindispatcher.h"
#include "projectmodel.h"
#include "registercontroller.h"
#include "resizeabledockwidget.h"
#include "runactions.h"
#include "sessioncontroller.h"
#include "settingscontroller.h"
#include "settingsstores.h"
#include "stylemanager.h"
#include "symbolcontroller.h"
#include "treecontroller.h"
#include "uiconstants.h"
#include "uilayoutcontroller.h"
#include "updateinfo.h"
#include "windowplacement.h"
#include "zuhost.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSharedMemory>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The Explorer and Assembly docks' widths when the window is wide enough.
constexpr int firstDockWidths[] = {280, 680};

// Tab goes from anchor through widgets in their order, then on to what
// followed anchor before.
void chainAfter(QWidget *anchor, const QList<QWidget *> &widgets)
{
    // setTabOrder takes a widget out of its old place and puts it right behind the previous one.
    // With anchor A, the chain A, X, B, C and the list B, C, the result is A, B, C, X.
    QWidget *previous = anchor;
    for (QWidget *w : widgets) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// The widgets Tab reaches from `window`, in the order it reaches them.
QList<QWidget *> focusChain(QWidget *window)
{
    // The chain is a ring, so the walk ends when it is back at the window. Callers reorder the
    // chain, which is why they get a finished list and don't walk the live one.
    QList<QWidget *> chain;
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus)
            chain << w;
    return chain;
}

} // namespace

MainWindow::MainWindow(QWidget *parent, zuhost *host) : QMainWindow(parent), ui(new Ui::MainWindow), host(host)
{
    claimSingleInstance();

    // qFatal ends the program, so the code below uses `host` without checking it.
    if (!host)
        qFatal("CRITICAL: zuhost pointer is null at MainWindow startup!");

    buildForm();
    buildLanguageActions();
    buildLayoutController();
    styleVisibleParts();
    buildStatusDock();
    placeDocks();
    buildViewMenu();

    StyleManager::applyFont(ui->lblStatusText, StyleManager::UiFamily, 10, StyleManager::Regular);
    StyleManager::applyFont(ui->lblStatusArch, StyleManager::UiFamily, 10, StyleManager::Bold);

    // Needed by showFirstPage, which asks it for the saved window geometry.
    settingsController = new SettingsController(this);

    buildSideToolBar();

    ui->lblStatusText->setText(tr("Prêt"));
    ui->lblStatusArch->setText(QString());

    // Has to come before showFirstPage: on a first start that replaces the default dock widths set
    // here with ones that suit the screen.
    arrangeHiddenDocks();
    showFirstPage();
    styleSideToolBar();

    // Created last, since its step relies on all of the above. The gate posts its first check to
    // the event loop, so the step doesn't run inside this constructor.
    assembly = new FirstPaintGate(this, [this] { assembleHiddenParts(); });
}

// Turns true just before assembleHiddenParts starts, because the gate marks itself open and then
// runs the step. Code called during the assembly can't take it as proof that a given controller
// exists.
bool MainWindow::isAssembled() const
{
    return assembly && assembly->isOpen();
}

// What the first paint does not show: the project and help pages, the side
// docks, their controllers and the start-up checks, in the order they depend
// on each other.
void MainWindow::assembleHiddenParts()
{
    prepareHiddenPages();
    // After the pages: the docks' contents are chained behind the last page widget in the Tab
    // order, which must exist by then.
    fillHiddenDocks();
    registerConsoles();
    applyConsoleFonts();
    // The steps from here on use the controllers: the views are attached to them, and the project
    // tree takes its model from projectController.
    createControllers();
    attachControllerViews();

    StyleManager::applyFontRecursive(ui->frameInspection, StyleManager::UiFamily, 12);
    buildDockHeaders();
    buildDockChrome();
    buildLogToolBar();
    buildConsoleFilter();
    setupEditorTabs();
    setupProjectTree();
    wireProject();
    wireBuild();
    wireExecution();
    wireEditor();
    wireFormActions();

    // Keeps the user from dragging a pane down to nothing. It is set by index, so it covers the
    // panes present now.
    for (int i = 0; i < ui->workspaceSplitter->count(); ++i)
        ui->workspaceSplitter->setCollapsible(i, false);
    styleLogToolBar();
    buildSnapshotField();
}

// The one-byte segment is a mark that an instance is running; its content isn't used here. If
// another process made it first, this one attaches to it and goes on, as no result is reported.
// After any other error it stays unattached, which the destructor checks.
void MainWindow::claimSingleInstance()
{
    singleInstance = new QSharedMemory(ApplicationStartup::singleInstanceKey, this);
    if (!singleInstance->create(1, QSharedMemory::ReadWrite) && singleInstance->error() == QSharedMemory::AlreadyExists)
        singleInstance->attach(QSharedMemory::ReadWrite);
}

void MainWindow::buildForm()
{
    // Creates the widgets and actions that the rest of the constructor reaches through `ui`, so it
    // comes first.
    ui->setupShell(this);
#ifndef Q_OS_MACOS
    // Meta is the Super key outside macOS, and desktops keep Super+W.
    ui->actionFileCloseProject->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
#endif
    StyleManager::applyWindowChrome(this, tr("QUORLIX - AArch64 Assembly Development Environment"), QIcon(), true);
    setContextMenuPolicy(Qt::NoContextMenu);
    StyleManager::applyStyleSheet(this, QStringLiteral("dark_mainwindow.qss"));
}

void MainWindow::buildLanguageActions()
{
    const QList<QAction *> languages = {ui->actionFrancais, ui->actionAnglais, ui->actionEspagnol, ui->actionAllemand};
    for (QAction *language : languages) {
        language->setCheckable(true);
        connect(language, &QAction::triggered, this, [this, language] { onLanguageChosen(language); });
    }
    // Ticks the action of the current language at start-up, before the user has chosen anything.
    checkLanguageAction(currentLanguage());
}

void MainWindow::buildLayoutController()
{
    layoutController = new UILayoutController(this, ui->stackedWidget);
    const QList<QDockWidget *> firstDocks = {ui->dockStore, ui->dockRegs, ui->dockSymbole, ui->dockMemory,
                                             ui->dockInspection};
    for (QDockWidget *dock : firstDocks)
        if (dock)
            layoutController->registerDock(dock);
}

void MainWindow::styleVisibleParts()
{
    StyleManager::shareStyleSheetWithApplication(this);
    // The pages and docks nobody sees yet get theirs in assembleHiddenParts.
    for (QWidget *widget : {static_cast<QWidget *>(ui->dockStatusBar), static_cast<QWidget *>(ui->mainWelcome)})
        StyleManager::applyStyleSheet(widget, QStringLiteral("dark_memory.qss"));
}

void MainWindow::buildStatusDock()
{
    // An empty title bar widget takes the place of the normal one; removing the dock's features
    // alone would leave a title showing.
    ui->dockStatusBar->setTitleBarWidget(new QWidget);
    ui->dockStatusBar->setFixedHeight(32);
    ui->dockStatusBar->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // Both bottom corners go to the bottom area, so the status dock runs the full width below the
    // side docks.
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, ui->dockStatusBar);
}

void MainWindow::placeDocks()
{
    // Besides naming the docks, these titles are what ResizeableDockWidget passes on for the frame
    // of a floating dock.
    ui->dockRegs->setWindowTitle(tr("Registers"));
    ui->dockStore->setWindowTitle(tr("Explorer"));
    ui->dockSymbole->setWindowTitle(tr("Navigation"));
    ui->dockInspection->setWindowTitle(tr("Assembly"));
    ui->dockMemory->setWindowTitle(tr("Memory"));

    addDockWidget(Qt::LeftDockWidgetArea, ui->dockStore);
    addDockWidget(Qt::LeftDockWidgetArea, ui->dockRegs);
    addDockWidget(Qt::RightDockWidgetArea, ui->dockSymbole);
    addDockWidget(Qt::RightDockWidgetArea, ui->dockMemory);
    addDockWidget(Qt::RightDockWidgetArea, ui->dockInspection);
    setTabPosition(Qt::LeftDockWidgetArea, QTabWidget::North);
    setTabPosition(Qt::RightDockWidgetArea, QTabWidget::North);
}

void MainWindow::arrangeHiddenDocks()
{
    // Tabified and hidden before the window shows; hidden, no layout pass sizes
    // them before their contents exist (fillHiddenDocks does).
    for (QDockWidget *dock : hiddenDocks()) {
        // Lifts the size limits, so that resizeDocks can give the docks their widths while they
        // have no contents.
        dock->setMinimumSize(0, 0);
        dock->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (dock->widget())
            dock->widget()->setMinimumSize(0, 0);
        dock->hide();
    }
    // Tabifying places the second dock on top of the first; raise() brings the first back to the
    // front. dockSymbole joins neither pair.
    tabifyDockWidget(ui->dockStore, ui->dockRegs);
    ui->dockStore->raise();
    tabifyDockWidget(ui->dockInspection, ui->dockMemory);
    ui->dockInspection->raise();
    placeDockWidths({firstDockWidths[0], firstDockWidths[1]});
}

// `widths` holds one value for each of the two docks, Explorer first and Assembly second. A dock
// tabified with one of them shares its width. The values are kept for layOutFilledDocks, whose
// pass at the form's size disturbs them.
void MainWindow::placeDockWidths(const QList<int> &widths)
{
    placedDockWidths = widths;
    resizeDocks({ui->dockStore, ui->dockInspection}, widths, Qt::Horizontal);
}

// layOutFilledDocks calls this once and works by index, so the policies it saves match the docks
// it restores.
QList<QDockWidget *> MainWindow::hiddenDocks() const
{
    return {ui->dockStore, ui->dockRegs, ui->dockSymbole, ui->dockInspection, ui->dockMemory};
}

void MainWindow::fillHiddenDocks()
{
    ui->setupDockContents();
    placeDocksInFocusChain();
    // Looked up by its widget, so the right tab is hidden wherever it stands in the order.
    ui->consoleAnalysSymbols->setTabVisible(ui->consoleAnalysSymbols->indexOf(ui->tabSearchSymbols), false);

    // A window not shown yet lays them out when it shows, as it did before.
    if (isVisible())
        layOutFilledDocks();
    else
        docksAwaitLayout = true;

    // Each combo box needs a view of its own, since setView hands the ownership over to it.
    for (QComboBox *combo : {ui->cmbSyntax, ui->cmbSegments}) {
        auto *view = new QListView;
        view->setFrameStyle(0);
        view->setWindowFlags(Qt::FramelessWindowHint);
        combo->setView(view);
    }
}

// Uses the geometry of an earlier session if it can be restored, otherwise the first-start
// placement.
void MainWindow::showFirstPage()
{
    if (!settingsController || !settingsController->restoreWindowGeometry(this))
        placeAtFirstStart();
    // first() needs a filled list, so the navigation actions must exist before this method is
    // called.
    navActions.first()->setChecked(true);
    layoutController->switchToPage(UiConstants::WelcomePage);
    refreshRecentProjects();
}

void MainWindow::styleSideToolBar()
{
    if (auto *bar = findChild<QToolBar *>(UiConstants::mainToolBarName)) {
        StyleManager::applyFont(bar, StyleManager::UiFamily, 11, StyleManager::Bold);
        for (QToolButton *button : bar->findChildren<QToolButton *>())
            StyleManager::applyFont(button, StyleManager::UiFamily, 11, StyleManager::Bold);
    }
}

void MainWindow::prepareHiddenPages()
{
    // Creates the widgets that the rest of this method styles, filters and loads, so it has to
    // come first.
    ui->setupHiddenPages();
    placePagesInFocusChain();
    ui->editorTabs->installEventFilter(this);
    // The widgets are of different classes; the casts give the braced list one element type.
    for (QWidget *widget : {static_cast<QWidget *>(ui->consoleTab), static_cast<QWidget *>(ui->editorTabs),
                            static_cast<QWidget *>(ui->mainHelp)})
        StyleManager::applyStyleSheet(widget, QStringLiteral("dark_memory.qss"));
    ui->mainHelp->loadDocumentation();
}

void MainWindow::layOutFilledDocks()
{
    // Cleared first, so a later show event doesn't start the pass again.
    docksAwaitLayout = false;
    // The docks' heights come from their contents, laid out once at the form's
    // size as if shown there, where the window was when the docks were placed.
    // The docks are hidden, so they keep their place in that pass; the widths
    // the window gave them and its own layout are put back before anything
    // paints.
    const QList<QDockWidget *> docks = hiddenDocks();
    QList<QSizePolicy> policies;
    for (QDockWidget *dock : docks) {
        QSizePolicy policy = dock->sizePolicy();
        // The untouched policy is saved before the change to it, ready to be put back after the
        // pass.
        policies << policy;
        policy.setRetainSizeWhenHidden(true);
        dock->setSizePolicy(policy);
    }
    QRect formArea(QPoint(0, 0), ui->formSize);
    if (QWidget *menu = menuWidget()) {
        // heightForWidth gives -1 when the height doesn't depend on the width, and then the size
        // hint counts. setTop leaves the bottom where it is: a form 800 high with a menu of 24
        // leaves 776 for the docks and pages.
        const int height = menu->heightForWidth(formArea.width());
        formArea.setTop(height >= 0 ? height : menu->sizeHint().height());
    }
    layout()->setGeometry(formArea);
    for (int i = 0; i < docks.size(); ++i)
        docks[i]->setSizePolicy(policies[i]);
    // Comes after the policies are restored, so the hidden docks no longer claim space when the
    // widths are set.
    resizeDocks({ui->dockStore, ui->dockInspection}, placedDockWidths, Qt::Horizontal);
    // The layout still holds the result for the form's size. Invalidating and activating it lays
    // the window out again at once for its real size, without waiting for a later event.
    layout()->invalidate();
    layout()->activate();
}

// Catches up when the docks were filled while the window was still hidden; docksAwaitLayout makes
// this happen once, not at each show.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (docksAwaitLayout)
        layOutFilledDocks();
}

void MainWindow::placeDocksInFocusChain()
{
    // Widgets built late join the end of the focus chain; Tab reaches the
    // docks' contents right after the last page, before what the window added
    // itself, in the order of the form.
    const QList<QDockWidget *> docks = hiddenDocks();
    // Overwritten at each match, so after the walk it holds the last page widget in Tab order. If
    // there is none, the chain stays as it is.
    QWidget *pagesEnd = nullptr;
    QList<QWidget *> contents;
    for (QWidget *w : focusChain(this)) {
        if (ui->stackedWidget->isAncestorOf(w))
            pagesEnd = w;
        else if (std::any_of(docks.cbegin(), docks.cend(),
                             [w](QDockWidget *dock) { return dock->widget()->isAncestorOf(w); }))
            contents << w;
    }
    if (pagesEnd)
        chainAfter(pagesEnd, contents);
}

void MainWindow::placePagesInFocusChain()
{
    // Widgets built late join the end of the focus chain; Tab goes through the
    // pages right after the welcome page, in the order of the form.
    QWidget *welcomeEnd = nullptr;
    // Sorts the chain by page and keeps the order inside each one. Widgets outside the three pages
    // are left out.
    QList<QWidget *> projectPage, helpPage;
    for (QWidget *w : focusChain(this)) {
        if (ui->page1->isAncestorOf(w))
            projectPage << w;
        else if (ui->page->isAncestorOf(w))
            helpPage << w;
        else if (ui->page0->isAncestorOf(w))
            welcomeEnd = w;
    }
    if (!welcomeEnd)
        return;
    // The help page first: each page goes right after the welcome page.
    chainAfter(welcomeEnd, helpPage);
    // With W on the welcome page, H on the help page and P on the project page, the first call
    // gives W, H and this one W, P, H.
    chainAfter(welcomeEnd, projectPage);
}

void MainWindow::registerConsoles()
{
    LogManager *logs = LogManager::instance();
    logs->registerConsole(LogChannel::Compile, ui->compileOutput);
    logs->registerConsole(LogChannel::Application, ui->appOutput);
    logs->registerConsole(LogChannel::General, ui->generalOutput);
    logs->registerConsole(LogChannel::Issues, ui->issuesOutput);
    // Only lines of the Application channel reach runEnding, with their level; the other channels
    // are skipped.
    connect(logs, &LogManager::lineWritten, this, [this](LogChannel channel, LogLevel level, const QString &text) {
        if (channel == LogChannel::Application)
            runEnding.note(level, text);
    });
}

void MainWindow::applyConsoleFonts()
{
    for (QPlainTextEdit *pane :
         {ui->compileOutput, ui->appOutput, ui->generalOutput, ui->issuesOutput, ui->terminalOutput})
        StyleManager::applyFont(pane, StyleManager::MonoFamily, 12, StyleManager::Regular);
    // findChildren sees just the tab widgets that exist at this moment, so the pages and docks
    // must be built before.
    for (QTabWidget *tabs : findChildren<QTabWidget *>())
        StyleManager::applyFont(tabs, StyleManager::UiFamily, 12, StyleManager::Regular);
    StyleManager::applyFont(ui->projectTreeView, StyleManager::UiFamily, 12, StyleManager::Regular);
    StyleManager::applyFont(ui->treeWidget, StyleManager::MonoFamily, 12, StyleManager::Light);
    ui->consoleAnalysSymbols->setIconSize(QSize(18, 18));
}

void MainWindow::createControllers()
{
    // Controllers, in the order each needs the ones before it.
    dispatcher = new PluginDispatcher(host, this);
    // Set before the controllers that receive `host` are created, so its dispatcher is in place
    // when they start.
    host->dispatcher = dispatcher;
    updateNotice = new updateInfo(this);
    ui->mainWelcome->setHost(host, updateNotice);
    connect(updateNotice, &updateInfo::restartRequested, this, &MainWindow::restart);
    // From here each object is passed on to later ones: project to build, both to execution, then
    // editor, tree and session. Moving a line up would hand over a pointer that isn't set yet.
    projectController = new ProjectController(settingsController, host, this);
    buildController = new BuildController(projectController, settingsController, this);
    executionController = new ExecutionController(projectController, buildController, settingsController, this);
    editorController = new EditorController(ui->editorTabs, projectController, settingsController, host, this);
    treeController =
        new TreeController(ui->projectTreeView, projectController, editorController, executionController, this);
    registerController = new RegisterController(ui->treeWidget, this);
    // Is given no parent here, unlike its neighbours, so the destructor deletes it by hand.
    sessionController =
        new SessionController(projectController, editorController, treeController, sessionWidgets(), layoutController);
    debugController = new debugcontroller(this, host);
    symbolController = new SymbolController(this);
    telemetry = new frameTelemetry(this, host);
}

// Separate from createControllers, because these calls need both the finished controllers and the
// widgets of the filled docks.
void MainWindow::attachControllerViews()
{
    telemetry->attachTo(ui->tabApp);
    symbolController->attachPager(ui->analysTabSymbols, ui->dockWdtSymbole);
    debugController->setWidgets(ui->tabAsm, ui->tableMemory, ui->cmbSegments, ui->cmbSyntax);
    debugController->setupPager(ui->dockWdtInspection);
}

void MainWindow::setupEditorTabs()
{
    ui->editorTabs->setUsesScrollButtons(true);
    ui->editorTabs->setMovable(true);
    ui->editorTabs->setTabsClosable(true);
    ui->editorTabs->setTabPosition(QTabWidget::North);
    // With this policy a right click emits customContextMenuRequested and opens no menu by itself.
    ui->editorTabs->setContextMenuPolicy(Qt::CustomContextMenu);
}

void MainWindow::setupProjectTree()
{
    QTreeView *tree = ui->projectTreeView;
    // A double click doesn't fold or unfold an item, and with the edit triggers off none of the
    // user's actions starts a rename in place.
    tree->setExpandsOnDoubleClick(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setModel(projectController->getModel());
    tree->setHeaderHidden(true);
    tree->setDragEnabled(true);
    tree->setAcceptDrops(true);
    // InternalMove limits drops to items dragged within this tree, and moves them where other
    // modes could copy.
    tree->setDragDropMode(QAbstractItemView::InternalMove);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setIconSize(QSize(20, 20));
}

// Runs after buildLogToolBar; if no bar is found by its name, nothing happens.
void MainWindow::styleLogToolBar()
{
    if (auto *bar = findChild<QToolBar *>(UiConstants::logToolBarName)) {
        StyleManager::applyFont(bar, StyleManager::UiFamily, 11, StyleManager::Bold);
        for (QToolButton *button : bar->findChildren<QToolButton *>())
            StyleManager::applyFont(button, StyleManager::UiFamily, 11, StyleManager::Bold);
    }
}

void MainWindow::placeAtFirstStart()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without a screen the window keeps the form's size and the default dock widths.
    if (!screen)
        return;
    setGeometry(WindowPlacement::firstStart(size(), screen->availableGeometry()));
    // The side tool bar and the dock splitters are not the central column's.
    const auto *sideBar = findChild<QToolBar *>(UiConstants::mainToolBarName);
    // Space that neither the docks nor the central column may count on: with a side bar 60 wide
    // this is 84, without one 24.
    const int reserved = (sideBar ? sideBar->sizeHint().width() : 0) + 24;
    // width() is the new width, because setGeometry has been called before.
    const QList<int> widths = WindowPlacement::dockWidths(width(), reserved, firstDockWidths[0], firstDockWidths[1]);
    placeDockWidths(widths);
}

MainWindow::~MainWindow()
{
    // The segment is attached whether this instance created it or joined an existing one; after a
    // failed claim there is nothing to detach.
    if (singleInstance && singleInstance->isAttached())
        singleInstance->detach();
    // Both reach the form's widgets, so they go before it.
    delete sessionController;
    sessionController = nullptr;
    // Deleting a child takes it off the window's list of children, so QObject's own clean-up
    // doesn't delete it a second time.
    delete layoutController;
    layoutController = nullptr;
    delete ui;
}

QSplitter *MainWindow::workspaceSplitter()
{
    return ui ? ui->workspaceSplitter : nullptr;
}

QString MainWindow::agreementText() const
{
    const QSettings store(SettingsStores::appOrganisation, SettingsStores::appName);
    // Without a stored choice the system locale decides. A name such as "fr_CA" starts with "fr"
    // and gives the French text; others, "de_DE" for example, give the English one.
    const QString language = store.value(SettingsStores::languageKey, QLocale::system().name()).toString();
    QFile file(language.startsWith(QLatin1String("fr")) ? QStringLiteral(":/licenses/licenses/license_fr.txt")
                                                        : QStringLiteral(":/licenses/licenses/license_en.txt"));
    // The message takes the place of the agreement, so the dialog still opens and shows what went
    // wrong.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("Error: License file not found in resources.");
    return QString::fromUtf8(file.readAll());
}

// Returns true if the agreement was accepted earlier or is accepted now, and false on a refusal. A
// refusal isn't stored, so the next call asks again. The answer belongs to the key's name: under a
// different key everyone would be asked once more.
bool MainWindow::showEndUserAgreement()
{
    QSettings store(SettingsStores::appOrganisation, SettingsStores::appName);
    if (store.value(QStringLiteral("license_v3_accepted"), false).toBool())
        return true;

    AgreementDialog dialog(this, agreementText());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    store.setValue(QStringLiteral("license_v3_accepted"), true);
    // Writes the answer out at once, so it doesn't depend on how the rest of the run ends.
    store.sync();
    return true;
}
