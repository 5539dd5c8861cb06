#pragma once

#include "plugindispatcher.h"
#include "zubridge.h"
#include "zubridgeimpl.h"
#include "zuhost.h"
#include "zumodule.h"

// In-process plug-in serving one tag: records every request and, when a
// reply is set, finishes the job at once with it as "payload".
class ProxyModule : public zumodule
{
    Q_OBJECT

public:
    ProxyModule(const QString &id, zubridge *bus) : moduleId(id), bus(bus) {}

    QString id() override { return moduleId; }
    QString name() override { return moduleId; }
    QIcon icon() override { return {}; }
    bool isReady() override { return true; }
    bool wakeup(zubridge *b) override
    {
        bus = b;
        return true;
    }
    void sleep() override {}
    QWidget *widget() override { return nullptr; }

    Q_INVOKABLE QVariant start(const QVariant &data)
    {
        const QVariantMap job = data.toMap();
        requests.append(job.value("data").toMap());
        lastUuid = job.value("uuid").toString();
        if (answer) {
            QVariantMap finished{{"uuid", lastUuid}};
            if (reply.isValid())
                finished.insert("payload", reply);
            bus->request("core.job.finished", finished);
        }
        return {};
    }

    QString moduleId;
    zubridge *bus;
    bool answer = true;
    QVariant reply;
    QList<QVariantMap> requests;
    QString lastUuid;
};

// A host with its bus and dispatcher and one in-process module for a tag.
struct ProxyHost
{
    explicit ProxyHost(const QString &tag)
    {
        host.dispatcher = new PluginDispatcher(&host, &host);
        module = new ProxyModule("com.quorlix.test." + tag, host.bridge);
        host.modules.insert(module->id(), module);
        PluginEntry entry;
        entry.id = module->id();
        entry.tag = tag;
        entry.type = "native";
        host.catalogue().insert(entry.id, entry);
    }
    ~ProxyHost() { delete module; }

    zuhost host;
    ProxyModule *module;
};
