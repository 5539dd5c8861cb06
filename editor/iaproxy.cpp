/*
 * Sends instructions as analyze requests through the host's bridge and keeps each string that
 * comes back as a pending transaction. Finished-request events arrive separately through the
 * bridge's signal and are matched against that pending list. The outcome goes to the log only.
 */
#include "iaproxy.h"

#include "buschannels.h"
#include "pluginmessage.h"
#include "settingsstores.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QDebug>
#include <QSettings>
#include <QUuid>

iaproxy::iaproxy(zuhost *pluginHost) : QObject(nullptr), host(pluginHost)
{
    // The key is read once, at construction, so a later change in the settings does not reach this
    // object.
    accessKey = QSettings(SettingsStores::envOrganisation, SettingsStores::envName)
                    .value(QLatin1String(accessKeySetting))
                    .toString();
    if (host && host->bridge)
        connect(host->bridge, &zubridgeimpl::dataPosted, this, &iaproxy::onDataPosted);
}

void iaproxy::sendInstructions(const QString &instructions)
{
    if (!host || !host->bridge || instructions.isEmpty())
        return;
    const QVariantMap data{{QStringLiteral("instructions"), instructions},
                           {QStringLiteral("apiKey"), accessKey},
                           {MessageKey::request, RequestName::analyze}};
    const QVariantMap message{{MessageKey::tag, ServiceTag::assistant},
                              {MessageKey::origin, QUuid::createUuid().toString(QUuid::WithBraces)},
                              {MessageKey::data, data}};
    const QVariant result = host->bridge->request(QString(BusChannel::executePlugin), message);
    // Only a string result is kept as a transaction id; with any other type nothing is added to
    // wait for.
    if (result.metaType() == QMetaType::fromType<QString>()) {
        qDebug() << "enregistrement";
        pending.add(result.toString());
    }
}

void iaproxy::onDataPosted(const QString &channel, const QVariant &data)
{
    if (channel != BusChannel::requestFinished)
        return;
    const PendingReplies::Reply reply = pending.take(data);
    // An empty id means the event settles none of this object's requests, so it is dropped.
    if (reply.id.isEmpty())
        return;
    if (reply.success) {
        if (data.toMap().contains(MessageKey::payload))
            qDebug() << "[IA Proxy] Séquence d'actions IA terminée avec succès";
    } else {
        qWarning().noquote() << "[IA Proxy] Échec de la requête :" << reply.error;
    }
}
