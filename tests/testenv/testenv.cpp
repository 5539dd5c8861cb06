/*
 * Gives a test program its own home folder and offers small helpers for files and modal dialogs.
 * isolate() sets environment variables, which child processes inherit, and keeps the folder in one
 * shared pointer that root() reads and the exit handler clears.
 */
#include "testenv.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QTimer>
#include <cstdlib>

namespace testenv {

static QTemporaryDir *g_root = nullptr;

void isolate()
{
    if (g_root)
        return;
    g_root = new QTemporaryDir(QDir::tempPath() + "/quorlix-test-XXXXXX");
    // Each run deploys the plug-ins and the runner there: the folder goes
    // when the program ends, not into the shared temporary folder for good.
    std::atexit([] {
        delete g_root;
        g_root = nullptr;
    });
    const QString base = g_root->path();
    const char *dirs[][2] = {{"HOME", "home"},
                             {"XDG_CONFIG_HOME", "home/.config"},
                             {"XDG_DATA_HOME", "home/.local/share"},
                             {"XDG_CACHE_HOME", "home/.cache"},
                             {"XDG_STATE_HOME", "home/.local/state"}};
    for (const auto &d : dirs) {
        const QString path = base + "/" + d[1];
        QDir().mkpath(path);
        qputenv(d[0], path.toLocal8Bit());
    }
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    qputenv("GIT_CONFIG_GLOBAL", (base + "/home/.gitconfig").toLocal8Bit());
    // Keeps git, started in a test folder, from picking up a repository at or above the temporary
    // folder.
    qputenv("GIT_CEILING_DIRECTORIES", QDir::tempPath().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString root()
{
    return g_root ? g_root->path() : QString();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // QVERIFY2 returns from this function only; the caller goes on, with the test marked as
    // failed.
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes);
}

void onNextDialog(std::function<void(QDialog *)> action)
{
    // Polls from the event loop until a QDialog is the active modal widget. Call it before exec(),
    // whose nested loop then fires the timer; the action runs once, inside that loop.
    QTimer::singleShot(0, [action] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            action(dialog);
            return;
        }
        onNextDialog(action);
    });
}

} // namespace testenv
