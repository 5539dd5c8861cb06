/*
 * An ignored mouse event goes on to the parent, so the dock receives each press, move, release and
 * double click made on its header; the hand cursor lasts while the pointer is inside.
 */
#include "dockheaderwidget.h"

#include <QMouseEvent>

void DockHeaderWidget::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
}

void DockHeaderWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}

void DockHeaderWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->ignore();
}

void DockHeaderWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
}

void DockHeaderWidget::enterEvent(QEnterEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    QWidget::enterEvent(event);
}

void DockHeaderWidget::leaveEvent(QEvent *event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}
