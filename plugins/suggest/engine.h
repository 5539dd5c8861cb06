#pragma once

#include "quorlixplugin.h"

// Completion words for the editor, chosen by the project's architecture.
class engine : public PluginEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZUMODULE_IID)
    Q_INTERFACES(zumodule)

public:
    engine();

    Q_DECL_EXPORT bool wakeup(zubridge *bus) override;

    // Job of {"request": "runScript", "arch": ...}: a QStringList.
    Q_INVOKABLE QVariant runScript(const QVariant &data);
};
