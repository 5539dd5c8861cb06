#include "testenv.h"

#include <QDir>
#include <QTemporaryDir>

namespace testenv {

static QTemporaryDir *g_root = nullptr;

void isolate()
{
    if (g_root)
        return;
    g_root = new QTemporaryDir(QDir::tempPath() + "/quorlix-test-XXXXXX");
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

} // namespace testenv
