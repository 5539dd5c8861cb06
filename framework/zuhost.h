#pragma once

#include "pluginentry.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

class PluginDispatcher;
class QWidget;
class zubridgeimpl;
class zumodule;

// The plug-in host: the one object that knows every plug-in file of the
// installation, owns the message bus and loads modules on demand.
// Not thread-safe: every caller is on the GUI thread.
class zuhost : public QObject
{
    Q_OBJECT

public:
    explicit zuhost(QObject *parent = nullptr);
    ~zuhost() override;

    // Writable application data folder (created when missing), no trailing separator.
    QString appDataPath() const;

    // Catalogue: one entry per plug-in file, keyed by id.
    QMap<QString, PluginEntry> &catalogue() { return entries; }
    PluginEntry pluginInfo(const QString &id) const;
    // The catalogue entry serving a tag; an empty entry when none does.
    PluginEntry resolveService(const QString &tag) const;

    // Already loaded module, never loads; null when not loaded.
    zumodule *loadedModule(const QString &id) const;
    // Loaded module, loading (and validating) it on demand; null on failure.
    zumodule *getModule(const QString &id);
    zumodule *loadModule(const QString &id, QWidget *container);
    zumodule *loadNative(const QString &id, QWidget *container);

    // First-run deployment, update installation and metadata marker reader
    // (defined in zuhostdeployment.cpp).
    static void deployDeliveredPlugins();
    void applyUpdates();
    QJsonObject readPluginMetadata(const QString &path);

    zubridgeimpl *bridge = nullptr;
    // Loaded modules by id. A module is here exactly when it was woken
    // successfully; in-process modules may be registered here directly.
    QMap<QString, zumodule *> modules;
    QJsonObject registry;
    PluginDispatcher *dispatcher = nullptr;
    bool registryDirty = false;

private:
    QMap<QString, PluginEntry> entries;
};
