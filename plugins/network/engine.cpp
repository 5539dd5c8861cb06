/*
 * Passes HTTP requests from the bus to a NetworkController and posts the outcomes back. execute
 * picks out network requests that have a uuid and calls network, which emits a signal to the
 * controller and returns at once. When the transfer ends, onNetworkFinished posts the metrics and
 * then the reply under the same uuid. sleep deletes the controller, and the null pointer makes
 * execute leave later requests to the base class.
 */
#include "engine.h"

#include "buschannels.h"
#include "networkcontroller.h"
#include "pluginmessage.h"

engine::engine() : PluginEngine(quorlixPluginIdentity())
{
    aboutFields = {QStringLiteral("NetWork HTTP"), QStringLiteral("MIT License"),
                   QStringLiteral("Client HTTP(S) Qt Network, certificats vérifiés")};
    worker = new NetworkController(this);
    connect(this, &engine::requestNetwork, worker, &NetworkController::sendAsyncRequest);
    connect(worker, &NetworkController::finished, this, &engine::onNetworkFinished);
}

bool engine::wakeup(zubridge *bus)
{
    return PluginEngine::wakeup(bus);
}

void engine::sleep()
{
    // With a bridge set, the base class waits for the pool jobs here, so they have ended before
    // the controller is deleted.
    PluginEngine::sleep();
    // Running replies are aborted first, so none reaches a record or the bus.
    delete worker;
    worker = nullptr;
}

QVariant engine::execute(const QString &action, const QVariant &data)
{
    // The job only hands the request to the asynchronous controller: a pool
    // thread would add two thread hops per request and nothing else.
    if (action == QLatin1String("start") && worker) {
        const QVariantMap m = data.toMap();
        if (m.value(MessageKey::data).toMap().value(MessageKey::request).toString() == RequestName::network &&
            !m.value(MessageKey::uuid).toString().isEmpty())
            return network(data);
    }
    return PluginEngine::execute(action, data);
}

QVariant engine::network(const QVariant &data)
{
    const QVariantMap m = data.toMap();
    const QVariantMap request = m.value(MessageKey::data).toMap();
    emit requestNetwork(m.value(MessageKey::uuid).toString(),
                        QUrl(request.value(QStringLiteral("url")).toString(), QUrl::TolerantMode), request);
    // The null value means no result yet; the reply is posted later by onNetworkFinished.
    return {};
}

void engine::onNetworkFinished(const QString &uuid, const QByteArray &data, bool success, const QString &os,
                               const QVariantMap &metrics, const QString &error)
{
    if (!bridge)
        return;
    bridge->request(QString(BusChannel::reportProcess), metrics);
    QVariantMap message{{MessageKey::uuid, uuid},
                        {MessageKey::payload, data},
                        {QStringLiteral("os"), os},
                        {MessageKey::success, success}};
    // The error key exists only in failed replies, so a receiver should test the success flag
    // first.
    if (!success)
        message.insert(MessageKey::error, error);
    bridge->request(QString(BusChannel::jobFinished), message);
}
