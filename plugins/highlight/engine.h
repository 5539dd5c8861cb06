#pragma once

#include "quorlixplugin.h"

// Highlighting rules for the editor, chosen by the project's architecture.
class engine : public PluginEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZUMODULE_IID)
    Q_INTERFACES(zumodule)

public:
    engine();

    Q_DECL_EXPORT bool wakeup(zubridge *bus) override;

    // Job of {"request": "getPatterns", "arch": ...}: a QList<HighlightRule>.
    Q_INVOKABLE QVariant getPatterns(const QVariant &data);
};
