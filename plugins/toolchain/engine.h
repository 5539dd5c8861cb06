#pragma once

#include "quorlixplugin.h"

// The toolchain plug-in: tells the project which assemblers, linkers,
// archivers and library trees this machine has.
class engine : public PluginEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZUMODULE_IID)
    Q_INTERFACES(zumodule)

public:
    engine();

    Q_DECL_EXPORT bool wakeup(zubridge *bus) override;

    // Job of {"request": "autoConfig"}: a QList<toolInfo> of every tool the
    // build knows by name, found on the PATH or marked unavailable.
    Q_INVOKABLE QVariant autoConfig(const QVariant &data);
    // Job of {"request": "guiConfig"} (the window's Settings button): the
    // same list from a fresh scan, which also closes the window's request.
    Q_INVOKABLE QVariant guiConfig(const QVariant &data);
};
