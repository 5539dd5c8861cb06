/*
 * Turns a tagged request into a bus message and later hands the reply to the requester's slot.
 * send posts the message and files the transaction id it gets back in openTransactions.
 * onDataPosted listens to the bus's broadcasts and takes the matching record out again when a
 * request has finished.
 */
#include "plugindispatcher.h"

#include "buschannels.h"
#include "pluginmessage.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QUuid>

PluginDispatcher::PluginDispatcher(zuhost *host, QObject *parent) : QObject(parent), host(host)
{
    // This is the one place the connection is made, so the host's bridge must exist before the
    // dispatcher does.
    if (host && host->bridge)
        connect(host->bridge, &zubridgeimpl::dataPosted, this, &PluginDispatcher::onDataPosted);
}

void PluginDispatcher::send(const QString &tag, const QVariantMap &data, QObject *receiver, const QString &callbackSlot,
                            const QVariantMap &context)
{
    if (!host || !host->bridge)
        return;
    QVariantMap fullContext = context;
    fullContext.insert(MessageKey::callbackReceiver, QVariant::fromValue(receiver));
    fullContext.insert(MessageKey::callbackSlot, callbackSlot);

    QVariantMap message;
    message.insert(MessageKey::tag, tag);
    message.insert(MessageKey::origin, QUuid::createUuid().toString(QUuid::WithBraces));
    message.insert(MessageKey::data, data);
    message.insert(MessageKey::context, fullContext);

    const QString channel =
        tag == ServiceTag::update ? QString(BusChannel::criticalUpdate) : QString(BusChannel::executePlugin);
    const QVariant result = host->bridge->request(channel, message);
    if (result.metaType() != QMetaType::fromType<QString>())
        return;
    // Storing after request() has returned is early enough: the bus rewrites replies to the
    // transaction id from its event queue.
    openTransactions.add(result.toString(), {receiver, callbackSlot, fullContext});
}

void PluginDispatcher::onDataPosted(const QString &channel, const QVariant &data)
{
    if (channel != BusChannel::requestFinished)
        return;
    const PendingReplies::Reply reply = openTransactions.take(data);
    // The broadcast reaches every subscriber, so replies without a record here are normal and are
    // skipped.
    if (reply.id.isEmpty())
        return;
    // A time-out reply carries no context; the stored one still names the
    // callback, which hears of the failure instead of waiting for good.
    if (!reply.success)
        PendingReplies::logFailure(reply);
    PendingReplies::callBack(reply.callback, data.toMap());
}
