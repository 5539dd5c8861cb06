#pragma once

#include "binaryfiledetails.h"
#include "cpustate.h"
#include "dockheaderaction.h"
#include "filechoosers.h"
#include "projectcontroller.h"
#include "projectnode.h"
#include "runending.h"
#include "sessioncontroller.h"

#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class BuildController;
class ConsoleArea;
class EditorController;
class FirstPaintGate;
class ExecutionController;
class PluginDispatcher;
class QAction;
class QCloseEvent;
class QDockWidget;
class QLineEdit;
class QMenu;
class QSharedMemory;
class QSplitter;
class QToolBar;
class RegisterController;
class RunActions;
class SettingsController;
class SymbolController;
class TreeController;
class UILayoutController;
class debugcontroller;
class frameTelemetry;
class updateInfo;
class zuhost;

namespace Ui {
class MainWindow;
}

// The application's one window: the form, every controller, the docks
// with their chrome, the tool bars, the View menu, the console filter and
// the snapshot field, and the connections between them.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The commands use the folder and save-file choosers; the project
    // dialog the window opens gets the choosers set here too.
    using FileDialogs = FileChoosers;

    MainWindow(QWidget *parent, zuhost *host);
    ~MainWindow() override;

    // True once the parts the first paint does not show are built: the
    // window is then complete. User input waits for that point.
    bool isAssembled() const;

    // Unset members keep the dialogs in place.
    void setFileDialogs(const FileDialogs &dialogs);

    // True when the agreement is accepted now or was accepted before.
    bool showEndUserAgreement();

    QSplitter *workspaceSplitter();

    // Starts the program again, detached: true when it started, else the reason in `error`.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments, QString &error)>;
    // Tests replace the default (QProcess::startDetached); an empty launcher keeps it.
    void setLauncher(const Launcher &launcher);

    void showAboutDialog();

    // Dock chrome; these use nothing of the window's state.
    static void setupDockHeader(QDockWidget *dock, const QColor &tint, const QList<DockHeaderAction> &actions);
    static QWidget *createAbiStatusWidget(QWidget *parent);
    static void setDockAbiStatus(QWidget *widget, bool ok, bool neutral);
    static void setDockStackStatus(QWidget *widget, bool ok, bool neutral);
    static void setupDockStatusBar(QDockWidget *dock, bool visible, QWidget *leadingWidget);

public slots:
    void restart();
    void showProjectProperties();
    void nouveauProjet();
    void ouvrirProjet();
    void fermerProjet();
    void executerV1();
    void populateDebugTree(const CpuState &state);
    void refreshRecentProjects();
    bool openRecentProject(const QString &path);
    void switchToConsoleTab(ProjectController::ConsoleTab tab);
    void updateTabBadge(ProjectController::ConsoleTab tab, int count);
    void displaySearchResults(const QString &symbolName, const QMap<QString, QList<int>> &results);
    void onTabContextMenu(const QPoint &pos);
    void applyLanguageChange(const QString &langCode);
    void onExportSymbolsClicked();

public:
    void clearConsoles();
    void resetUiState();
    void prepareAnalysisViews(const BinaryFileDetails &details);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // Reactions to the controllers, actions and widgets.
    void onLanguageChosen(QAction *chosen);
    void onLayoutReset();
    void onVfsStatsChanged(int files, int folders);
    void onSelectionBuild(const QList<ProjectNode *> &nodes);
    void onAbiStatusChanged(int status);
    void onStackStatusChanged(bool ok);
    void onTerminalOutput(const QString &text);
    void onRunStarted();
    void onRunFinished();
    void onStop();
    void onFullBuild();
    void onRunCurrentFile();
    void onBuildFinished(bool success);
    void onHighlightLine(quint64 index);
    void onAnalysisFinished(const BinaryFileDetails &details);
    void onConsoleFilter();
    void onSymbolDoubleClicked(int row);
    void onSearchResultOpened(const QVariant &kind, const QString &storeId, int line);
    void onProjectOpened(const QString &path);
    void onProjectClosed(const QString &lastPath);
    void onConfigChanged(const ProjectConfig &cfg);
    void onFolderToggle(const QModelIndex &index);
    void onProjectPage();
    void onToolchainSettings();
    void onSnapshot(QLineEdit *field);
    void showProjectPageDeferred();
    void updatePlaceholderTab();

private:
    QString agreementText() const;
    // The stored interface language, else the system's two-letter code.
    static QString currentLanguage();
    void checkLanguageAction(const QString &code);
    void relaunch();
    // What leaving the current work does with a running program: opening a
    // recent project and the relaunch let it run on.
    enum class RunningProgram
    {
        Stop,
        KeepRunning
    };
    // Stops the running program (unless kept), then asks to save the changed
    // files when `askToSave`: false when the user chose to stay.
    bool leaveCurrentWork(bool askToSave = true, RunningProgram running = RunningProgram::Stop);
    // No saved geometry: a share of the screen, centred, the docks fitted to it.
    void placeAtFirstStart();
    void applyCustomModeMarking(const ProjectConfig &cfg);
    void applyRememberedLayout();
    void repolishStatusBar();
    // Fills the symbol, section and disassembly views with the analysis that waits for them.
    void showPendingAnalysis();
    void showRunEnding();
    void setLightsUndetermined();
    void fitTreeColumn();
    // The build and run commands over the form's widgets and the controllers,
    // made once with the controllers.
    RunActions &runActions();
    // The console tabs and search results of the form, made once with it.
    ConsoleArea &consoleArea() const;
    // What the session controller saves and restores.
    SessionController::Widgets sessionWidgets();
    void removeEditorTabs();
    static FileDialogs defaultFileDialogs();
    // Builders of what the form does not hold.
    void buildViewMenu();
    void buildLogToolBar();
    void buildConsoleFilter();
    void buildSideToolBar();
    void buildSnapshotField();
    void buildDockHeaders();
    void buildDockChrome();
    void assembleHiddenParts();
    // The constructor's steps.
    void claimSingleInstance();
    void buildForm();
    void buildLanguageActions();
    void buildLayoutController();
    void styleVisibleParts();
    void buildStatusDock();
    void placeDocks();
    void arrangeHiddenDocks();
    QList<QDockWidget *> hiddenDocks() const;
    void fillHiddenDocks();
    void layOutFilledDocks();
    void placeDocksInFocusChain();
    void placeDockWidths(const QList<int> &widths);
    void showFirstPage();
    void styleSideToolBar();
    // The steps of assembleHiddenParts().
    void prepareHiddenPages();
    void placePagesInFocusChain();
    void registerConsoles();
    void applyConsoleFonts();
    void createControllers();
    void attachControllerViews();
    void setupEditorTabs();
    void setupProjectTree();
    void styleLogToolBar();
    // The connections, by source.
    void wireProject();
    void wireBuild();
    void wireExecution();
    void wireEditor();
    void wireFormActions();

    QMenu *viewMenu = nullptr;
    QList<QAction *> navActions;
    // The Explorer and Assembly docks' widths as last set, put back after their contents are laid out.
    QList<int> placedDockWidths;
    bool docksAwaitLayout = false;
    Ui::MainWindow *ui = nullptr;
    bool restarting = false;
    bool languageChanged = false;
    bool relaunched = false;
    bool placeholderUpdateQueued = false;
    std::optional<BinaryFileDetails> pendingAnalysis;
    RunEnding runEnding;
    std::unique_ptr<RunActions> runActionsRole;
    mutable std::unique_ptr<ConsoleArea> consoleAreaRole;
    Launcher launcher;
    ProjectController *projectController = nullptr;
    BuildController *buildController = nullptr;
    ExecutionController *executionController = nullptr;
    SettingsController *settingsController = nullptr;
    EditorController *editorController = nullptr;
    TreeController *treeController = nullptr;
    RegisterController *registerController = nullptr;
    SessionController *sessionController = nullptr;
    debugcontroller *debugController = nullptr;
    UILayoutController *layoutController = nullptr;
    SymbolController *symbolController = nullptr;
    frameTelemetry *telemetry = nullptr;
    updateInfo *updateNotice = nullptr;
    PluginDispatcher *dispatcher = nullptr;
    zuhost *host = nullptr;
    QSharedMemory *singleInstance = nullptr;
    FirstPaintGate *assembly = nullptr;
    FileDialogs fileDialogs = defaultFileDialogs();
    // Only what setFileDialogs replaced: the dialogs keep their own defaults.
    FileChoosers replacedChoosers;
};
