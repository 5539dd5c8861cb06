#include "testplugin.h"

#ifdef TESTPLUGIN_CANARY
#include <cstdio>
#include <cstdlib>

// Leaves a mark the moment the library is loaded, before the host asks it anything.
__attribute__((constructor)) static void leaveCanaryMark()
{
    if (const char *path = std::getenv("QUORLIX_TEST_CANARY")) {
        if (FILE *mark = std::fopen(path, "w"))
            std::fclose(mark);
    }
}
#endif

engine::engine() : PluginEngine(quorlixPluginIdentity())
{
    aboutFields = {QStringLiteral("Test Echo"), QStringLiteral("Tests"), QStringLiteral("fixture")};
}

bool engine::wakeup(zubridge *bus)
{
#ifdef TESTPLUGIN_WAKEUP_FAILS
    Q_UNUSED(bus);
    return false;
#else
    return PluginEngine::wakeup(bus);
#endif
}

bool engine::isReady()
{
#ifdef TESTPLUGIN_NOT_READY
    return false;
#else
    return PluginEngine::isReady();
#endif
}

void engine::sleep()
{
    PluginEngine::sleep();
    // Visible to the test through the bus's log line.
    if (bridge)
        bridge->log(QStringLiteral("asleep ") + id(), 0);
}

QVariant engine::echo(const QVariant &data)
{
    return data.toMap().value(QStringLiteral("data"));
}
