#pragma once

#include <QMainWindow>

class QCloseEvent;
class QSharedMemory;
class QSplitter;
class QTabWidget;
class QToolBar;
class SettingsController;
class zuhost;

// The application's one window. For now it holds the workspace splitter
// (editor tabs, log tool bar, consoles), the single-instance segment and the
// end-user agreement; menus, docks and controllers are added around it.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(QWidget *parent, zuhost *host);
    ~MainWindow() override;

    // True when the agreement is accepted now or was accepted before.
    bool showEndUserAgreement();

    QSplitter *workspaceSplitter();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setupWorkspace();
    QString agreementText() const;

    bool restarting = false;
    SettingsController *settingsController = nullptr;
    zuhost *host = nullptr;
    QSharedMemory *singleInstance = nullptr;

    QSplitter *splitter = nullptr;
    QTabWidget *editorTabs = nullptr;
    QToolBar *logToolBar = nullptr;
    QTabWidget *consoleTab = nullptr;
};
