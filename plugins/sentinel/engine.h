#pragma once

#include "quorlixplugin.h"

// The runner check plug-in: keeps the runner program of the data folder
// sound, restoring it from the application bundle.
class engine : public PluginEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZUMODULE_IID)
    Q_INTERFACES(zumodule)

public:
    engine();

    Q_DECL_EXPORT bool wakeup(zubridge *bus) override;

    // Job of {"request": "request", "target": "core", "file": "runner_v<n>"}:
    // {"success", "type": "runner", "repaired"} at once.
    Q_INVOKABLE QVariant request(const QVariant &data);

private:
    // Set on the GUI thread before any job runs.
    QString bundlePlugins;
};
