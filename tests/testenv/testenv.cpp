#include "testenv.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace testenv {

// Removed when the test program ends, so runs leave no homes behind.
static std::unique_ptr<QTemporaryDir> g_root;

void isolate()
{
    if (g_root)
        return;
    g_root = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/quorlix-test-XXXXXX");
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
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes);
}

void onNextDialog(std::function<void(QDialog *)> action)
{
    QTimer::singleShot(0, [action] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            action(dialog);
            return;
        }
        onNextDialog(action);
    });
}

} // namespace testenv
