/*
 * Lays eight handles over a dock's border, visible while the dock is a window of its own, and
 * switches the dock's header between its docked and floating look. An event filter places the
 * handles whenever the dock shows or changes size, and a press on one asks the window system to
 * run the resize. The topLevelChanged signal drives the header, visibilityChanged the window
 * frame. The object and its handles are children of the dock and die with it.
 */
#include "resizeabledockwidget.h"

#include "stylemanager.h"
#include "uiconstants.h"

#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

ResizeableDockWidget::ResizeHandle::ResizeHandle(QDockWidget *dock, Qt::Edges edges, QWidget *parent)
    : QWidget(parent), dock(dock), edges(edges)
{
    setAttribute(Qt::WA_MouseTracking);
    const Qt::Edges topLeftEdges = Qt::TopEdge | Qt::LeftEdge;
    const Qt::Edges bottomRightEdges = Qt::BottomEdge | Qt::RightEdge;
    const Qt::Edges topRightEdges = Qt::TopEdge | Qt::RightEdge;
    const Qt::Edges bottomLeftEdges = Qt::BottomEdge | Qt::LeftEdge;
    // A corner handle carries two edges and gets a diagonal cursor; the last branch is left for
    // the top and bottom edges.
    if (edges == topLeftEdges || edges == bottomRightEdges)
        setCursor(Qt::SizeFDiagCursor);
    else if (edges == topRightEdges || edges == bottomLeftEdges)
        setCursor(Qt::SizeBDiagCursor);
    else if (edges == Qt::LeftEdge || edges == Qt::RightEdge)
        setCursor(Qt::SizeHorCursor);
    else
        setCursor(Qt::SizeVerCursor);
    // Only provisional: placeHandles sets the real visibility at the end of the owner's
    // constructor.
    show();
    raise();
}

void ResizeableDockWidget::ResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && dock && dock->isFloating()) {
        // There is no window handle before the native window exists. If that is so, or the
        // platform declines the resize, the press gets the default handling.
        if (QWindow *window = dock->windowHandle()) {
            if (window->startSystemResize(edges)) {
                event->accept();
                return;
            }
        }
    }
    QWidget::mousePressEvent(event);
}

ResizeableDockWidget::ResizeableDockWidget(QDockWidget *dock) : QObject(dock), dock(dock)
{
    left = new ResizeHandle(dock, Qt::LeftEdge, dock);
    right = new ResizeHandle(dock, Qt::RightEdge, dock);
    top = new ResizeHandle(dock, Qt::TopEdge, dock);
    bottom = new ResizeHandle(dock, Qt::BottomEdge, dock);
    topLeft = new ResizeHandle(dock, Qt::TopEdge | Qt::LeftEdge, dock);
    topRight = new ResizeHandle(dock, Qt::TopEdge | Qt::RightEdge, dock);
    bottomLeft = new ResizeHandle(dock, Qt::LeftEdge | Qt::BottomEdge, dock);
    bottomRight = new ResizeHandle(dock, Qt::RightEdge | Qt::BottomEdge, dock);
    dock->installEventFilter(this);
    // A dock that appears while already floating gets its frame here, since topLevelChanged
    // reports only a change of state.
    connect(dock, &QDockWidget::visibilityChanged, dock, [this](bool visible) {
        if (visible && this->dock->isWindow())
            decorateFloating();
    });
    connect(dock, &QDockWidget::topLevelChanged, dock, [this](bool floating) { switchHeader(floating); });
    placeHandles(dock->isWindow());
}

bool ResizeableDockWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dock && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        placeHandles(dock->isWindow());
    return QObject::eventFilter(watched, event);
}

// Sides are 6 thick and start 12 from each end, so they don't overlap the 12 by 12 corners. In a
// 300 by 200 dock the right side is at (294, 12) with height 176, and the bottom right corner at
// (288, 188).
void ResizeableDockWidget::placeHandles(bool floating)
{
    const int w = dock->width();
    const int h = dock->height();
    left->setGeometry(0, 12, 6, h - 24);
    right->setGeometry(w - 6, 12, 6, h - 24);
    top->setGeometry(12, 0, w - 24, 6);
    bottom->setGeometry(12, h - 6, w - 24, 6);
    topLeft->setGeometry(0, 0, 12, 12);
    topRight->setGeometry(w - 12, 0, 12, 12);
    bottomLeft->setGeometry(0, h - 12, 12, 12);
    bottomRight->setGeometry(w - 12, h - 12, 12, 12);
    for (ResizeHandle *handle : {left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight}) {
        handle->setVisible(floating);
        // Content or a header added after the handles would otherwise cover them.
        if (floating)
            handle->raise();
    }
}

void ResizeableDockWidget::decorateFloating()
{
    if (!dock->isWindow())
        return;
    if (dock->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // Changing a window flag hides the dock, hence the show() below. That may bring
        // visibilityChanged and a second call, which finds the flag cleared and takes the other
        // branch, so it doesn't loop.
        dock->setWindowFlag(Qt::FramelessWindowHint, false);
        StyleManager::applyWindowChrome(dock, dock->windowTitle(), QIcon(), false);
        dock->show();
    } else {
        StyleManager::applyWindowChrome(dock, dock->windowTitle(), QIcon(), false);
    }
}

// A dock without a title bar widget is left alone. The title and the redock button are each
// optional.
void ResizeableDockWidget::switchHeader(bool floating)
{
    QWidget *header = dock->titleBarWidget();
    if (!header)
        return;
    auto *title = header->findChild<QLabel *>(UiConstants::dockTitleName);
    auto *redock = header->findChild<QToolButton *>(UiConstants::dockRedockButtonName);
    if (floating) {
        decorateFloating();
        if (title)
            title->show();
        if (redock)
            redock->show();
        StyleManager::setStyleProperty(header, UiConstants::floatingProperty, true);
    } else {
        if (title)
            title->hide();
        if (redock)
            redock->hide();
        StyleManager::setStyleProperty(header, UiConstants::floatingProperty, false);
    }
}
