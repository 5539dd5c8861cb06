#pragma once

#include "quorlixplugin.h"

#include <QUrl>

class NetworkController;

// The network plug-in: one HTTP(S) request per "network.http" request,
// answered with the body, a success flag, an error text and the platform.
class engine : public PluginEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZUMODULE_IID)
    Q_INTERFACES(zumodule)

public:
    engine();

    Q_DECL_EXPORT bool wakeup(zubridge *bus) override;
    void sleep() override;
    QVariant execute(const QString &action, const QVariant &data) override;

    // Job of {"request": "network"}: hands the request to the controller.
    Q_INVOKABLE QVariant network(const QVariant &data);

signals:
    void requestNetwork(const QString &uuid, const QUrl &url, const QVariantMap &params);

private:
    void onNetworkFinished(const QString &uuid, const QByteArray &data, bool success, const QString &os,
                           const QVariantMap &metrics, const QString &error);

    NetworkController *worker = nullptr;
};
