#pragma once

#include "quorlixplugin.h"

// Writes a disassembly listing to a text file: serves "export.disassembly".
class engine : public PluginEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZUMODULE_IID)
    Q_INTERFACES(zumodule)

public:
    engine();

    Q_DECL_EXPORT bool wakeup(zubridge *bus) override;

    // Job of {"request": "request", "fileName", "arch", "section", "symbols",
    // "lines"}: {"success", "payload": {"path", "lines"}} or {"success": false, "error"}.
    Q_INVOKABLE QVariant request(const QVariant &data);
};
