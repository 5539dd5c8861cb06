#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into an ordinary close of every window, so a
// session ends through the same path as the window's close button (geometry
// saved, plug-ins put to sleep). A modal dialog that is open is closed too,
// which counts as its refusal.
class QuitSignalHandler : public QObject
{
    Q_OBJECT

public:
    // Installs the signal handlers. Call first thing in main: a signal that
    // arrives before the event loop runs is kept and acted on later.
    static void install();

    // Starts watching once the application object exists.
    explicit QuitSignalHandler(QObject *parent = nullptr);

private:
    void onSignal();

    QSocketNotifier *notifier = nullptr;
};
