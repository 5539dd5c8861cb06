/*
 * Moves a stacked widget between pages and carries one remembered dock arrangement across the
 * moves. Leaving the project page records the arrangement before the docks are hidden; entering it
 * applies the record, or shows the registered docks when there is none. Docks and actions have to
 * be handed over before the first switch that should affect them.
 */
#include "uilayoutcontroller.h"

#include "uiconstants.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QStackedWidget>

UILayoutController::UILayoutController(QMainWindow *window, QStackedWidget *stack, QObject *parent)
    : QObject(parent), mainWindow(window), stack(stack)
{
    if (stack)
        stack->setCurrentIndex(UiConstants::WelcomePage);
}

void UILayoutController::registerDock(QDockWidget *dock)
{
    if (dock && !docks.contains(dock))
        docks.append(dock);
}

void UILayoutController::switchToPage(int page)
{
    if (!stack || page == currentPage)
        return;
    // Has to come before hideDocks(), or the docks would be recorded as hidden and come back that
    // way.
    if (currentPage == UiConstants::ProjectPage && mainWindow)
        savedState = mainWindow->saveState(0);
    if (mainWindow)
        mainWindow->setUpdatesEnabled(false);

    for (QAction *action : std::as_const(navActions)) {
        if (!action)
            continue;
        const QVariant pageType = action->property(UiConstants::pageTypeProperty);
        // An action with a page type follows the page: on a switch to 2, the one holding 2 is
        // checked and the others are unchecked. An action without one is enabled on the project
        // page, or everywhere if marked so.
        if (pageType.isValid()) {
            action->setChecked(pageType.toInt() == page);
            action->setEnabled(true);
        } else {
            action->setEnabled(page == UiConstants::ProjectPage ||
                               action->property(UiConstants::alwaysEnabledProperty).toBool());
        }
    }

    if (page == UiConstants::ProjectPage) {
        if (viewMenuAction)
            viewMenuAction->setVisible(true);
        restoreLayout(QByteArray());
    } else {
        if (viewMenuAction)
            viewMenuAction->setVisible(false);
        hideDocks();
    }

    stack->setCurrentIndex(page);
    if (mainWindow) {
        mainWindow->setUpdatesEnabled(true);
        mainWindow->repaint();
    }
    currentPage = page;
}

void UILayoutController::restoreLayout(const QByteArray &state)
{
    if (!mainWindow)
        return;
    if (!state.isEmpty()) {
        savedState = state;
        return;
    }
    if (savedState.isEmpty()) {
        showDocks();
        savedState = mainWindow->saveState(0);
    } else {
        // A state the window refuses leaves the docks as they are.
        mainWindow->restoreState(savedState, 0);
    }
}

void UILayoutController::saveStateForSession()
{
    // On the other pages the docks are hidden, so the arrangement recorded on leaving the project
    // page is kept.
    if (currentPage == UiConstants::ProjectPage && mainWindow)
        savedState = mainWindow->saveState(0);
}

void UILayoutController::clearLayout()
{
    // With nothing remembered, the next entry to the project page shows the registered docks and
    // records the result.
    savedState.clear();
}

void UILayoutController::saveLayout()
{
    if (mainWindow)
        savedState = mainWindow->saveState(0);
}

void UILayoutController::hideDocks()
{
    // isHidden() also catches a dock that is not on screen merely because its window is not shown
    // yet.
    for (QDockWidget *dock : std::as_const(docks))
        if (!dock->isHidden())
            dock->hide();
}

void UILayoutController::showDocks()
{
    for (QDockWidget *dock : std::as_const(docks)) {
        // A dock placed in no area yet (first use) goes to the left.
        if (mainWindow && mainWindow->dockWidgetArea(dock) == Qt::NoDockWidgetArea)
            mainWindow->addDockWidget(Qt::LeftDockWidgetArea, dock);
        dock->show();
    }
}
