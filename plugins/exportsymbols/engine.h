#pragma once

#include "quorlixplugin.h"

// Writes the symbol table the main window sends as a text listing.
class engine : public PluginEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZUMODULE_IID)
    Q_INTERFACES(zumodule)

public:
    engine();

    Q_DECL_EXPORT bool wakeup(zubridge *bus) override;

    // Job of {"request": "request", "filePath", "baseName", "symbols"}:
    // {"path", "count"} once the listing is written; a failure is replied
    // and posted on the application console by the job itself.
    Q_INVOKABLE QVariant request(const QVariant &data);

private:
    void fail(const QString &uuid, const QString &error);
};
