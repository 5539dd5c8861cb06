#pragma once

#include "pluginentry.h"
#include "pluginmessage.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <QVariant>

// What the welcome page sends at start-up to the update engine and the
// runner check plug-in, and how it reads their replies. No widget here.
namespace StartupChecks {

inline constexpr QLatin1String updateTag = ServiceTag::update;
inline constexpr QLatin1String runnerTag = ServiceTag::runnerCheck;
// The manifest the update server lists the extra family's plug-ins under.
inline constexpr char extraSlot[] = "extra";
inline constexpr char coreCallback[] = "onCoreReceived";
inline constexpr char pluginCallback[] = "onPluginReceived";

QVariantMap applicationRequest();
QVariantMap pluginRequest(const QString &slot, const QString &target, const QVariantMap &registry);
QVariantMap runnerRequest();

// One {"id", "version", "type": "core"} record per catalogue entry, keyed by its id.
QVariantMap registrySnapshot(const QMap<QString, PluginEntry> &catalogue);

// The "version" and "url" of an application check reply; both empty when
// its payload is not a JSON object.
struct ApplicationRelease
{
    QString version;
    QUrl url;
};
ApplicationRelease readApplicationReply(const QVariant &reply);

// Numerically above the running application's version; a text that does
// not start with a number never is.
bool isNewerApplication(const QString &version);

// Where the update button may send the user: https with a host, or http to
// a literal loopback address, as for the update server itself.
bool isAcceptedDownloadUrl(const QUrl &url);

// A plug-in or runner check reply saying that plug-in files were downloaded.
bool reportsDownloadedPlugins(const QVariant &reply);

} // namespace StartupChecks
