// Preloaded into a program: writes the monotonic time of the first paint of
// a visible top-level main window or dialog to stderr, then ends the program.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (done || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if ((!qobject_cast<QMainWindow *>(window) && !qobject_cast<QDialog *>(window)) || !window->isVisible())
            return false;
        done = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "STARTPROBE_FIRST_PAINT %lld\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stderr);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return false;
    }
    bool done = false;
};

void installProbe()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        qApp->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
