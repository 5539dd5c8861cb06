#include "engine.h"

#include "networkcontroller.h"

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
    PluginEngine::sleep();
    // Running replies are aborted first, so none reaches a record or the bus.
    delete worker;
    worker = nullptr;
}

QVariant engine::network(const QVariant &data)
{
    const QVariantMap m = data.toMap();
    const QVariantMap request = m.value(QStringLiteral("data")).toMap();
    emit requestNetwork(m.value(QStringLiteral("uuid")).toString(),
                        QUrl(request.value(QStringLiteral("url")).toString(), QUrl::TolerantMode), request);
    return {};
}

void engine::onNetworkFinished(const QString &uuid, const QByteArray &data, bool success, const QString &os,
                               const QVariantMap &metrics, const QString &error)
{
    if (!bridge)
        return;
    bridge->request(QStringLiteral("core.report.process"), metrics);
    QVariantMap message{{QStringLiteral("uuid"), uuid},
                        {QStringLiteral("payload"), data},
                        {QStringLiteral("os"), os},
                        {QStringLiteral("success"), success}};
    if (!success)
        message.insert(QStringLiteral("error"), error);
    bridge->request(QStringLiteral("core.job.finished"), message);
}
