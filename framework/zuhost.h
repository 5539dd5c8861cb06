#pragma once

#include "pluginentry.h"
#include "pluginsignature.h"
#include "settingsstores.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class PluginDispatcher;
class PluginFile;
class QTemporaryDir;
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

    // Registries under Plugins/: "core.json" (required), "extra.json", "custom.json".
    void loadRegistries();
    bool mergeRegistryFile(const QString &path);
    void scanPlugins();
    void reconcileCatalogue();
    void syncRegistries();
    void setSelectedDefault(const QString &family, const QString &id);
    zumodule *defaultModule(const QString &family);

    // Already loaded module, never loads; null when not loaded.
    zumodule *loadedModule(const QString &id) const;
    // Loaded module, loading (and validating) it on demand; null on failure.
    zumodule *getModule(const QString &id);
    zumodule *loadModule(const QString &id, QWidget *container);
    zumodule *loadNative(const QString &id, QWidget *container);

    // The gate every native plug-in file passes before it is loaded or
    // installed. The folder decides the trust: the file must lie directly in
    // Plugins/core, Plugins/extra, Plugins/update/core or Plugins/update/extra
    // (signature required) or in Plugins/custom (no signature), judged on the
    // real folder under appDataPath(). It must then be an ELF file for the
    // machine the application runs on that defines a symbol containing
    // `symbol` in an executable (".text") section. Refusals are logged with
    // "[Security]"; a malformed file never throws.
    //
    // Signature: an Ed25519 signature of the file's bytes, appended to the
    // file as a trailer (see pluginsignature.h), verified against the PEM
    // public key in the setting "pluginSigningRequirement" of the store
    // ("quorlix", "quorlix-App"); when unset, the public key of the build's
    // signing key is used. An empty or unreadable key, a missing or bad
    // signature refuse the file. Copying a signed file copies its signature.
    // The file is read once; loading uses a private copy of the bytes that
    // passed, so a file changed after the check is never what runs.
    bool validatePluginBinary(const QString &path, const QString &symbol);

    // Puts every loaded module to sleep, then deletes them all.
    void sleepAll();

    // appDataPath() + "/" + PluginFolder::root + "/".
    QString pluginRoot() const;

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
    // Guarded: the window that owns the dispatcher may go before the host
    // (the agreement's temporary window, tests).
    QPointer<PluginDispatcher> dispatcher;
    bool registryDirty = false;
    // Called with the path of a plug-in or update file that has just passed
    // its checks, before it is loaded or installed (tests change the file there).
    std::function<void(const QString &path)> afterFileChecked;

private:
    bool checkPluginFile(const QString &path, const PluginFile &file, const QString &symbol);
    zumodule *loadNativeBytes(const QString &id, const QByteArray &bytes, QWidget *container);
    // A copy of the bytes in a folder only this host uses; empty on failure.
    QString privateCopy(const QString &fileName, const QByteArray &bytes);

    bool writeRegistryFile(const QString &target, const QJsonObject &object);

    QMap<QString, PluginEntry> entries;
    // Registry file each family was read from, so that it is written back there.
    QMap<QString, QString> familyFiles;
    std::unique_ptr<QTemporaryDir> loadCopies;
    // Modules this host loaded from plug-in files (tests may register their own).
    QSet<zumodule *> loadedHere;
};

// Settings store and key holding the public key plug-in signatures are checked against.
inline constexpr QLatin1String pluginSigningOrganisation = SettingsStores::appOrganisation;
inline constexpr QLatin1String pluginSigningApplication = SettingsStores::appName;
inline constexpr const char *pluginSigningSettingKey = PluginSignature::requirementSettingKey;

// The public key (PEM) that signed plug-ins must satisfy: the setting, or the
// build's own key when the setting is absent (PluginSignature::trustAnchor).
QByteArray pluginSigningRequirement();

// Whether the file carries a valid signature for pluginSigningRequirement().
bool verifyCodeSignature(const QString &path);
// The same check on the bytes of a file already read.
bool verifySignedBytes(const QByteArray &fileBytes);
