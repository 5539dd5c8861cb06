#pragma once

#include <QObject>
#include <QWidget>

class QDockWidget;

// Eight handles along the edges and corners of a floating dock that hand
// the resize to the window system.
class ResizeableDockWidget : public QObject
{
    Q_OBJECT

public:
    class ResizeHandle : public QWidget
    {
    public:
        ResizeHandle(QDockWidget *dock, Qt::Edges edges, QWidget *parent);

    protected:
        void mousePressEvent(QMouseEvent *event) override;

    private:
        QDockWidget *dock;
        Qt::Edges edges;
    };

    explicit ResizeableDockWidget(QDockWidget *dock);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeHandles(bool floating);
    void decorateFloating();
    void switchHeader(bool floating);

    QDockWidget *dock;
    ResizeHandle *left;
    ResizeHandle *right;
    ResizeHandle *top;
    ResizeHandle *bottom;
    ResizeHandle *topLeft;
    ResizeHandle *topRight;
    ResizeHandle *bottomLeft;
    ResizeHandle *bottomRight;
};
