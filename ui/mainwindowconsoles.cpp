// The console area the window hands its form to, the memo menu of an editor tab and
// the moments the placeholder tab is looked at.
#include "mainwindow.h"
#include "mainwindowform.h"

#include "consolearea.h"
#include "editorcontroller.h"
#include "editorplaceholder.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "sessioncontroller.h"
#include "stylemanager.h"
#include "uiconstants.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// Serves the form's console, search and memo widgets through one ConsoleArea built on first use,
// and collects the widgets the session controller works on. The placeholder tab is handled in two
// steps: eventFilter notices during a paint that an update is due and queues it, then
// updatePlaceholderTab changes the tabs from the event loop. The flag placeholderUpdateQueued
// links the two steps.
void MainWindow::displaySearchResults(const QString &symbolName, const QMap<QString, QList<int>> &results)
{
    consoleArea().showSearchResults(symbolName, results, projectController ? projectController->getModel() : nullptr);
}

void MainWindow::onTabContextMenu(const QPoint &pos)
{
    QTabWidget *tabs = ui->editorTabs;
    auto *splitter = tabs->count() > 0 ? qobject_cast<QSplitter *>(tabs->currentWidget()) : nullptr;
    // A tab has a memo only when its page is a splitter with a second pane, at index 1. With no
    // tabs the pointer is null and the first test stops the chain before any later one
    // dereferences it.
    if (!splitter || splitter->count() < 2 || !splitter->widget(1) || !editorController)
        return;
    const bool visible = splitter->widget(1)->isVisible();

    QMenu menu(this);
    QAction *toggle = menu.addAction(visible ? tr("Cacher le mémo") : tr("Afficher le mémo"));
    menu.addSeparator();
    QAction *erase = menu.addAction(QIcon(QStringLiteral(":/icons/ic_trash.svg")), tr("Effacer le mémo"));
    erase->setIconVisibleInMenu(true);
    // exec() blocks until the menu closes and returns null when it is dismissed, which matches
    // neither action.
    QAction *chosen = menu.exec(tabs->mapToGlobal(pos));
    if (chosen == toggle)
        editorController->setMemoVisible(!visible);
    else if (chosen == erase)
        editorController->supprimerMemo();
}

ConsoleArea &MainWindow::consoleArea() const
{
    // The member is mutable so that this const getter can fill it. The form's pointers are read
    // once, so the widgets must exist before the first call.
    if (consoleAreaRole)
        return *consoleAreaRole;
    ConsoleArea::Widgets widgets;
    widgets.consoleTabs = ui->consoleTab;
    widgets.clearedPanes = {ui->compileOutput, ui->appOutput, ui->terminalOutput, ui->generalOutput};
    widgets.terminal = ui->terminalOutput;
    widgets.analysisTabs = ui->consoleAnalysSymbols;
    widgets.searchPage = ui->tabSearchSymbols;
    widgets.searchTree = ui->analysTabSearch;
    widgets.searchLabel = ui->lblSymbolsSearch;
    widgets.tables = {ui->tabAsm, ui->tableMemory, ui->analysTabSymbols};
    consoleAreaRole = std::make_unique<ConsoleArea>(widgets);
    return *consoleAreaRole;
}

SessionController::Widgets MainWindow::sessionWidgets()
{
    SessionController::Widgets widgets;
    widgets.window = this;
    // This label and the filter field below are looked up by object name, so each is null if no
    // such child exists yet.
    widgets.titleLabel = findChild<QLabel *>(UiConstants::windowTitleLabelName);
    widgets.splitter = ui->workspaceSplitter;
    widgets.editorTabs = ui->editorTabs;
    widgets.projectTree = ui->projectTreeView;
    widgets.consoles = ui->consoleTab;
    widgets.consoleFilter = findChild<QLineEdit *>(UiConstants::filterEditName);
    return widgets;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Tabs change outside the paint: a paint only notices that one is due.
    if (event->type() == QEvent::Paint && watched == ui->editorTabs && !placeholderUpdateQueued &&
        EditorPlaceholder::isDue(ui->editorTabs)) {
        // Set before queueing, so several paints in a row lead to one update.
        placeholderUpdateQueued = true;
        QMetaObject::invokeMethod(this, &MainWindow::updatePlaceholderTab, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::updatePlaceholderTab()
{
    // Cleared first, so that a paint caused by the update can queue another one.
    placeholderUpdateQueued = false;
    EditorPlaceholder::update(ui->editorTabs);
}
