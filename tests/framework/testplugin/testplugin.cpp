#include "testplugin.h"

engine::engine()
    : PluginEngine(quorlixPluginIdentity())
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
