/*
 * Builds the request maps for the start-up checks and interprets the replies, without sending
 * anything or keeping state. The requests share one marker entry and differ in the keys that tell
 * the receiver what to check. The reply readers rely on QVariant and JSON conversions that yield
 * empty values on a mismatch, so a malformed reply reads as "nothing new" instead of failing.
 */
#include "startupchecks.h"

#include "applicationversion.h"
#include "plugindeployment.h"
#include "pluginfolders.h"
#include "trustedweburl.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVersionNumber>

namespace StartupChecks {

namespace {
const QString requestKey = MessageKey::request;
const QString payloadKey = MessageKey::payload;
} // namespace

QVariantMap applicationRequest()
{
    return {{requestKey, requestKey},
            {QStringLiteral("update"), QStringLiteral("app")},
            {QStringLiteral("slot"), QString()}};
}

// The slot is sent in lower case whatever the caller wrote, while the target is passed on
// unchanged.
QVariantMap pluginRequest(const QString &slot, const QString &target, const QVariantMap &registry)
{
    return {{requestKey, requestKey},
            {QStringLiteral("update"), QStringLiteral("plugin")},
            {QStringLiteral("slot"), slot.toLower()},
            {QStringLiteral("target"), target},
            {QStringLiteral("registry"), registry}};
}

QVariantMap runnerRequest()
{
    return {{requestKey, requestKey},
            {QStringLiteral("target"), PluginFolder::core},
            {QStringLiteral("file"), PluginDeployment::runnerFileName}};
}

// Each record is typed "core" whatever the entry is; an empty catalogue gives an empty map.
QVariantMap registrySnapshot(const QMap<QString, PluginEntry> &catalogue)
{
    QVariantMap snapshot;
    for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it)
        snapshot.insert(it.key(), QVariantMap{{QStringLiteral("id"), it.value().id},
                                              {QStringLiteral("version"), it.value().version},
                                              {QStringLiteral("type"), QStringLiteral("core")}});
    return snapshot;
}

// The payload here is JSON text in bytes, unlike the plug-in replies, whose payload is a map. A
// parse error gives a null document, whose object is empty, so both fields come out empty.
ApplicationRelease readApplicationReply(const QVariant &reply)
{
    const QByteArray bytes = reply.toMap().value(payloadKey).toByteArray();
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    return {object.value(QStringLiteral("version")).toString(),
            QUrl(object.value(QStringLiteral("url")).toString(), QUrl::TolerantMode)};
}

// Segments compare as numbers, so 3.10 is above 3.9, which a text comparison would get wrong.
// Parsing stops at the first part that is not numeric: "3.6-beta" counts as 3.6.
bool isNewerApplication(const QString &version)
{
    if (version.isEmpty())
        return false;
    // Trailing zeros name the same version: 3.5.2.0 is not above 3.5.2.
    return QVersionNumber::fromString(version).normalized() >
           QVersionNumber::fromString(QString(applicationVersion)).normalized();
}

bool isAcceptedDownloadUrl(const QUrl &url)
{
    return isTrustedWebUrl(url);
}

// Both conditions are needed: a success of another type does not count. A reply that is not a map
// turns into an empty one and gives false.
bool reportsDownloadedPlugins(const QVariant &reply)
{
    const QVariantMap payload = reply.toMap().value(payloadKey).toMap();
    return payload.value(MessageKey::success).toBool() &&
           payload.value(QStringLiteral("type")).toString() == QLatin1String("plugins");
}

} // namespace StartupChecks
