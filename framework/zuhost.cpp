#include "zuhost.h"

#include "zubridgeimpl.h"
#include "zumodule.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

zuhost::zuhost(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<PluginEntry>("PluginEntry");
    bridge = new zubridgeimpl(this, this);
}

zuhost::~zuhost() = default;

QString zuhost::appDataPath() const
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QDir(path).exists())
        QDir().mkpath(path);
    return path;
}

PluginEntry zuhost::pluginInfo(const QString &id) const
{
    return entries.value(id);
}

PluginEntry zuhost::resolveService(const QString &tag) const
{
    const QString prefix = tag + QLatin1Char('.');
    PluginEntry candidate;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const PluginEntry &entry = it.value();
        if (entry.tag != tag && !entry.tag.startsWith(prefix))
            continue;
        if (entry.is_custom) {
            if (entry.isActive)
                return entry;
            continue;
        }
        candidate = entry;
    }
    if (candidate.id.isEmpty()) {
        qCritical() << "!! ALERTE : Service non résolu pour le tag :" << tag;
        return {};
    }
    return candidate;
}

zumodule *zuhost::loadedModule(const QString &id) const
{
    return modules.value(id, nullptr);
}

zumodule *zuhost::getModule(const QString &id)
{
    if (zumodule *module = modules.value(id, nullptr))
        return module;
    if (entries.contains(id)) {
        const PluginEntry &entry = entries[id];
        if (entry.type == QLatin1String("native"))
            return loadModule(id, nullptr);
        return loadModule(entry.loaderId, nullptr);
    }
    qDebug() << "[HOST] ID inconnu dans le catalogue :" << id;
    return nullptr;
}

zumodule *zuhost::loadModule(const QString &id, QWidget *container)
{
    // Loading from files comes with the plug-in loader.
    Q_UNUSED(id);
    Q_UNUSED(container);
    return nullptr;
}

zumodule *zuhost::loadNative(const QString &id, QWidget *container)
{
    Q_UNUSED(container);
    return modules.value(id, nullptr);
}
