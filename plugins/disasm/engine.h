#pragma once

#include "quorlixplugin.h"

// The default disassembler of the family "Motor": serves "engine.disassembler".
class engine : public PluginEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZUMODULE_IID)
    Q_INTERFACES(zumodule)

public:
    engine();

    Q_DECL_EXPORT bool wakeup(zubridge *bus) override;

    // Job of {"request": "disasm", "data", "address", "arch", ...}: a
    // QList<DisasmLine>. Posts a process report after each job.
    Q_INVOKABLE QVariant disasm(const QVariant &data);
};
