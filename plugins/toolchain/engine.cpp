/*
 * Answers both of its job requests with the list from a PATH scan; isStopping() is handed to the
 * scanner so that quitting ends it between two names.
 */
#include "engine.h"

#include "toolchainscanner.h"

engine::engine() : PluginEngine(quorlixPluginIdentity())
{
    aboutFields = {QStringLiteral("Toolchain"), QStringLiteral("PATH"),
                   QStringLiteral("Assembleurs, éditeurs de liens et archiveurs trouvés sur le PATH")};
    // Registered under these names so that queued connections and lookups by name can handle the
    // types held in the reply.
    qRegisterMetaType<toolInfo>("toolInfo");
    qRegisterMetaType<QList<toolInfo>>("QList<toolInfo>");
}

bool engine::wakeup(zubridge *bus)
{
    return PluginEngine::wakeup(bus);
}

QVariant engine::autoConfig(const QVariant &)
{
    const QList<toolInfo> tools =
        ToolchainScanner::scan(ToolchainScanner::systemSearchPath(), [this] { return isStopping(); });
    // Quitting: an incomplete list must not stand for the machine's tools.
    if (isStopping())
        return {};
    return QVariant::fromValue(tools);
}

QVariant engine::guiConfig(const QVariant &data)
{
    return autoConfig(data);
}
