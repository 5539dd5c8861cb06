#pragma once

#include <QWidget>

// A dock's title bar. The mouse goes through to the dock, which drags,
// floats and docks as with its own title bar.
class DockHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
