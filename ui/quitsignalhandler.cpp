/*
 * Carries a signal from its handler into the event loop through a socket pair. install creates the
 * pair and registers the handler, which writes a byte to one end. The constructor watches the
 * other end, and onSignal closes the windows. A byte written before the object exists waits in the
 * socket.
 */
#include "quitsignalhandler.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void handleSignal(int)
{
    // Only async-signal-safe work here; the event loop does the rest.
    const char byte = 1;
    // The descriptor is non-blocking: if the socket is full the byte is dropped, which is harmless
    // as unread bytes already announce a signal.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

void QuitSignalHandler::install()
{
    // A second call keeps the existing pair.
    if (signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    ::fcntl(signalPipe[0], F_SETFL, O_NONBLOCK);
    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

QuitSignalHandler::QuitSignalHandler(QObject *parent) : QObject(parent)
{
    // Without a pair no handler was installed either, so there is nothing to watch.
    if (signalPipe[1] < 0)
        return;
    notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitSignalHandler::onSignal);
}

void QuitSignalHandler::onSignal()
{
    char buffer[16];
    // Takes up to 16 bytes at once, so signals in quick succession lead to one close.
    [[maybe_unused]] const ssize_t received = ::read(signalPipe[1], buffer, sizeof(buffer));
    QApplication::closeAllWindows();
}
