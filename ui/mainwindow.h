#pragma once

#include "dockheaderaction.h"

#include <QColor>
#include <QList>
#include <QMainWindow>

class QCloseEvent;
class QDockWidget;
class QSharedMemory;
class QSplitter;
class QTabWidget;
class QToolBar;
class SettingsController;
class zuhost;

namespace Ui {
class MainWindow;
}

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

    // Dock chrome; these use nothing of the window's state.
    static void setupDockHeader(QDockWidget *dock, const QColor &tint, const QList<DockHeaderAction> &actions);
    static QWidget *createAbiStatusWidget(QWidget *parent);
    static void setDockAbiStatus(QWidget *widget, bool ok, bool neutral);
    static void setDockStackStatus(QWidget *widget, bool ok, bool neutral);
    static void setupDockStatusBar(QDockWidget *dock, bool visible, QWidget *leadingWidget);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setupLogToolBar();
    QString agreementText() const;

    Ui::MainWindow *ui = nullptr;
    bool restarting = false;
    SettingsController *settingsController = nullptr;
    zuhost *host = nullptr;
    QSharedMemory *singleInstance = nullptr;

    QToolBar *logToolBar = nullptr;
};
