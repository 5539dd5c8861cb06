#include "plugindispatcher.h"

#include "buschannels.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QDebug>
#include <QUuid>

PluginDispatcher::PluginDispatcher(zuhost *host, QObject *parent) : QObject(parent), host(host)
{
    if (host && host->bridge)
        connect(host->bridge, &zubridgeimpl::dataPosted, this, &PluginDispatcher::onDataPosted);
}

void PluginDispatcher::send(const QString &tag, const QVariantMap &data, QObject *receiver, const QString &callbackSlot,
                            const QVariantMap &context)
{
    if (!host || !host->bridge)
        return;
    QVariantMap fullContext = context;
    fullContext.insert(QStringLiteral("callbackReceiver"), QVariant::fromValue(receiver));
    fullContext.insert(QStringLiteral("callbackSlot"), callbackSlot);

    QVariantMap message;
    message.insert(QStringLiteral("tag"), tag);
    message.insert(QStringLiteral("origin"), QUuid::createUuid().toString(QUuid::WithBraces));
    message.insert(QStringLiteral("data"), data);
    message.insert(QStringLiteral("context"), fullContext);

    const QString channel =
        tag == QLatin1String("core.update") ? QString(BusChannel::criticalUpdate) : QString(BusChannel::executePlugin);
    const QVariant result = host->bridge->request(channel, message);
    if (result.metaType() != QMetaType::fromType<QString>())
        return;
    openTransactions.insert(result.toString(), {receiver, callbackSlot, fullContext});
}

void PluginDispatcher::onDataPosted(const QString &channel, const QVariant &data)
{
    if (channel != BusChannel::requestFinished)
        return;
    const QVariantMap reply = data.toMap();
    const QString id = reply.value(QStringLiteral("uuid")).toString();
    const auto it = openTransactions.find(id);
    if (it == openTransactions.end())
        return;
    const OpenTransaction open = it.value();
    openTransactions.erase(it);

    if (!reply.value(QStringLiteral("success"), true).toBool()) {
        qCritical().noquote() << "[Dispatcher] Échec transaction UUID:" << id << "|"
                              << reply.value(QStringLiteral("error")).toString();
        return;
    }
    if (open.callbackSlot.isEmpty())
        return;
    if (!open.receiver) {
        qWarning().noquote() << "[Dispatcher] Cible perdue (receiver null) pour :" << open.callbackSlot;
        return;
    }
    QMetaObject::invokeMethod(open.receiver.data(), open.callbackSlot.toLatin1().constData(), Qt::AutoConnection,
                              Q_ARG(QVariant, QVariant(reply)), Q_ARG(QVariant, QVariant(open.context)));
}
