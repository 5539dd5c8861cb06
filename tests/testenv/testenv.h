#pragma once

#include <QByteArray>
#include <QString>
#include <QtTest>

#include <functional>

class QDialog;

namespace testenv {

// Points HOME, the XDG folders and git's global configuration at a fresh
// temporary folder, so that no test can read or write the real user's
// settings, data or git identity. Must run before the application object.
void isolate();

// The temporary root chosen by isolate().
QString root();

// A file's whole content; empty when it cannot be read.
QByteArray readFile(const QString &path);

// Writes a file whole, creating its folders; fails the running test when
// the file cannot be opened.
void writeFile(const QString &path, const QByteArray &bytes);

// Runs `action` on the next modal dialog as soon as it shows.
void onNextDialog(std::function<void(QDialog *)> action);

} // namespace testenv

// QTEST_MAIN with an isolated environment; App is QApplication,
// QGuiApplication or QCoreApplication.
#define QUORLIX_TEST_MAIN_APP(TestObject, App)                                                                         \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        testenv::isolate();                                                                                            \
        App app(argc, argv);                                                                                           \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

#define QUORLIX_TEST_MAIN(TestObject) QUORLIX_TEST_MAIN_APP(TestObject, QApplication)

// The main window builds what its first paint does not show on the event
// loop's first turns; tests look at it once it is complete.
template <typename Window> bool waitUntilAssembled(Window &window, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return window.isAssembled(); }, timeoutMs);
}
