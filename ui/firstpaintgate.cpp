/*
 * Holds back one callback until the window has painted, with input, a timer or a direct openNow()
 * able to run it sooner. A filter on the whole application sees the events and keeps those whose
 * target lies below the window. `queued` notes that a paint has already posted the call, and
 * `open` that the step has been started.
 */
#include "firstpaintgate.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// A shown window that never paints (minimised, no screen) still completes.
constexpr int paintWaitMs = 200;

bool isUserAction(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::InputMethod:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

FirstPaintGate::FirstPaintGate(QWidget *window, std::function<void()> step)
    : QObject(window), window(window), step(std::move(step))
{
    qApp->installEventFilter(this);
    // Queued, so the caller still has time to show the window before the check.
    QMetaObject::invokeMethod(this, &FirstPaintGate::checkFirstTurn, Qt::QueuedConnection);
}

FirstPaintGate::~FirstPaintGate()
{
    // The application object may be gone first.
    if (qApp)
        qApp->removeEventFilter(this);
}

void FirstPaintGate::openNow()
{
    if (open)
        return;
    // Set before the step runs: a step that spins the event loop or calls openNow() again must not
    // start twice.
    open = true;
    qApp->removeEventFilter(this);
    if (fallback)
        fallback->stop();
    if (step)
        step();
}

// Dialogs count as well, since their parent chain leads to the window.
bool FirstPaintGate::belongsToWindow(const QObject *object) const
{
    for (const QObject *o = object; o; o = o->parent())
        if (o == window)
            return true;
    return false;
}

bool FirstPaintGate::anythingShown() const
{
    if (!window)
        return false;
    if (window->isVisible())
        return true;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (const QWidget *top : tops)
        if (top->isVisible() && belongsToWindow(top))
            return true;
    return false;
}

void FirstPaintGate::checkFirstTurn()
{
    // Input or a paint may have come before this turn.
    if (open || queued)
        return;
    if (!anythingShown()) {
        openNow();
        return;
    }
    fallback = new QTimer(this);
    fallback->setSingleShot(true);
    connect(fallback, &QTimer::timeout, this, &FirstPaintGate::openNow);
    fallback->start(paintWaitMs);
}

// Returns false in each case, so the event still reaches its target, after the step if it was
// input.
bool FirstPaintGate::eventFilter(QObject *watched, QEvent *event)
{
    if (open || !belongsToWindow(watched))
        return false;
    if (isUserAction(event->type())) {
        openNow();
    } else if (event->type() == QEvent::Paint && !queued) {
        // After this paint has reached the screen.
        queued = true;
        QMetaObject::invokeMethod(this, &FirstPaintGate::openNow, Qt::QueuedConnection);
    }
    return false;
}
