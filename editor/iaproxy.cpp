#include "iaproxy.h"

#include "buschannels.h"
#include "settingsstores.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QDebug>
#include <QSettings>
#include <QUuid>

iaproxy::iaproxy(zuhost *pluginHost) : QObject(nullptr), host(pluginHost)
{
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
                           {QStringLiteral("request"), QStringLiteral("analyze")}};
    const QVariantMap message{{QStringLiteral("tag"), QStringLiteral("ia_handler")},
                              {QStringLiteral("origin"), QUuid::createUuid().toString(QUuid::WithBraces)},
                              {QStringLiteral("data"), data}};
    const QVariant result = host->bridge->request(QString(BusChannel::executePlugin), message);
    if (result.metaType() == QMetaType::fromType<QString>()) {
        qDebug() << "enregistrement";
        pending.append(result.toString());
    }
}

void iaproxy::onDataPosted(const QString &channel, const QVariant &data)
{
    if (channel != BusChannel::requestFinished)
        return;
    const QVariantMap reply = data.toMap();
    const QString id = reply.value(QStringLiteral("uuid")).toString();
    if (!pending.contains(id))
        return;
    if (reply.value(QStringLiteral("success"), true).toBool()) {
        if (reply.contains(QStringLiteral("payload")))
            qDebug() << "[IA Proxy] Séquence d'actions IA terminée avec succès";
    } else {
        qWarning().noquote() << "[IA Proxy] Échec de la requête :" << reply.value(QStringLiteral("error")).toString();
    }
    pending.removeAll(id);
}
