#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class QAction;
class QDockWidget;
class QMainWindow;
class QStackedWidget;

// Switches the main window's pages and keeps the side docks' arrangement:
// the docks belong to the project page, which gets back the arrangement it
// had when it was left.
class UILayoutController : public QObject
{
    Q_OBJECT

public:
    UILayoutController(QMainWindow *window, QStackedWidget *stack, QObject *parent = nullptr);

    void registerDock(QDockWidget *dock);
    void switchToPage(int page);
    // Non-empty bytes are only remembered; empty bytes apply what is remembered.
    void restoreLayout(const QByteArray &state);
    void saveStateForSession();
    void clearLayout();
    void saveLayout();
    void hideDocks();
    void showDocks();

    QByteArray getSavedState() const { return savedState; }
    int getCurrentPage() const { return currentPage; }
    void setViewMenuAction(QAction *action) { viewMenuAction = action; }
    void setNavActions(const QList<QAction *> &actions) { navActions = actions; }

private:
    QMainWindow *mainWindow;
    QStackedWidget *stack;
    QList<QDockWidget *> docks;
    QByteArray savedState;
    int currentPage = 0;
    QAction *viewMenuAction = nullptr;
    QList<QAction *> navActions;
};
