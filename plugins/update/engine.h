#pragma once

#include "quorlixplugin.h"

class update;

// The update plug-in: application and plug-in checks against the update
// server, through the network plug-in.
class engine : public PluginEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZUMODULE_IID)
    Q_INTERFACES(zumodule)

public:
    engine();
    ~engine() override;

    Q_DECL_EXPORT bool wakeup(zubridge *bus) override;
    void sleep() override;

    // Job of {"request": "request"}: starts one check.
    Q_INVOKABLE QVariant request(const QVariant &data);

private:
    void onWorkerFinished(const QString &uuid, const QVariant &data);
    void answerAtOnce(const QString &uuid, bool applicationCheck, const QString &error = QString());

    update *worker = nullptr;
};
