/*
 * Keeps the open transactions in a map from id to stored callback. add() enters one, take()
 * removes it and unpacks the reply, and the caller can then pass the result to the static
 * callBack() or logFailure(). newestId follows the last id added.
 */
#include "pendingreplies.h"

#include "pluginmessage.h"

#include <QDebug>

void PendingReplies::add(const QString &id, const Callback &callback)
{
    if (id.isEmpty())
        return;
    // Adding an id that is still open replaces its callback.
    open.insert(id, callback);
    newestId = id;
}

PendingReplies::Reply PendingReplies::take(const QVariant &reply)
{
    const QVariantMap m = reply.toMap();
    const QString id = m.value(MessageKey::uuid).toString();
    const auto it = open.find(id);
    if (id.isEmpty() || it == open.end())
        return {};
    Reply taken;
    taken.id = id;
    taken.callback = it.value();
    open.erase(it);
    // With A then B added, only B's reply counts as newest; closing B does not promote A.
    if (id == newestId) {
        taken.newest = true;
        newestId.clear();
    }
    taken.success = m.value(MessageKey::success, true).toBool();
    taken.error = m.value(MessageKey::error).toString();
    taken.payload = m.value(MessageKey::payload);
    return taken;
}

void PendingReplies::callBack(const Callback &callback, const QVariantMap &reply)
{
    if (callback.slot.isEmpty())
        return;
    if (!callback.receiver) {
        qWarning().noquote() << "[Dispatcher] Cible perdue (receiver null) pour :" << callback.slot;
        return;
    }
    // The slot is looked up by name and must accept two QVariant arguments.
    QMetaObject::invokeMethod(callback.receiver.data(), callback.slot.toLatin1().constData(), Qt::AutoConnection,
                              Q_ARG(QVariant, QVariant(reply)), Q_ARG(QVariant, QVariant(callback.context)));
}

void PendingReplies::logFailure(const Reply &reply)
{
    qCritical().noquote() << "[Dispatcher] Échec transaction UUID:" << reply.id << "|" << reply.error;
}
