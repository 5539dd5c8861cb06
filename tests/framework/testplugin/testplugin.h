#pragma once

#include "quorlixplugin.h"

// Test plug-in: echoes its request's data from a pool thread. Variants are
// built from this one source with compile definitions.
class engine : public PluginEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZUMODULE_IID)
    Q_INTERFACES(zumodule)

public:
    engine();

    Q_DECL_EXPORT bool wakeup(zubridge *bus) override;
    bool isReady() override;
    void sleep() override;

    Q_INVOKABLE QVariant echo(const QVariant &data);
};
