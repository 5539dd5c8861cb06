#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class QWidget;

// Runs a step once, as soon as the window (or a dialog it owns) has painted
// for the first time, before the event loop next waits. Input for the window
// that arrives earlier (a key, a click, a close) runs the step first, so it
// finds the window complete. A window nobody shows gets the step at the
// first turn of the event loop.
class FirstPaintGate : public QObject
{
    Q_OBJECT

public:
    FirstPaintGate(QWidget *window, std::function<void()> step);
    ~FirstPaintGate() override;

    bool isOpen() const { return open; }
    // Runs the step now unless it has run.
    void openNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsToWindow(const QObject *object) const;
    bool anythingShown() const;
    void checkFirstTurn();

    QPointer<QWidget> window;
    std::function<void()> step;
    QTimer *fallback = nullptr;
    bool open = false;
    bool queued = false;
};
