// The window's dock chrome members, kept for their callers.
#include "mainwindow.h"

#include "dockchrome.h"

// Passes the window's static dock calls to DockChrome with their arguments unchanged, so their
// behaviour is changed there.
void MainWindow::setupDockHeader(QDockWidget *dock, const QColor &tint, const QList<DockHeaderAction> &actions)
{
    DockChrome::setupDockHeader(dock, tint, actions);
}

QWidget *MainWindow::createAbiStatusWidget(QWidget *parent)
{
    return DockChrome::createAbiStatusWidget(parent);
}

void MainWindow::setDockAbiStatus(QWidget *widget, bool ok, bool neutral)
{
    // The two flags are neighbouring bools: swapping them would still compile, so keep the order
    // of the declaration.
    DockChrome::setDockAbiStatus(widget, ok, neutral);
}

void MainWindow::setDockStackStatus(QWidget *widget, bool ok, bool neutral)
{
    DockChrome::setDockStackStatus(widget, ok, neutral);
}

void MainWindow::setupDockStatusBar(QDockWidget *dock, bool visible, QWidget *leadingWidget)
{
    DockChrome::setupDockStatusBar(dock, visible, leadingWidget);
}
