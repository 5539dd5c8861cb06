/*
 * Keeps the catalogue of plug-in files and the JSON registries that describe them, and loads
 * native modules on request. loadRegistries fills the registry, scanPlugins makes one bare entry
 * per file, and reconcileCatalogue copies tags, names, types and menu settings from registry
 * records into those entries, so they have to run in that order. getModule then turns an id into a
 * live module: it returns the one already in modules, or reads the file, checks it, and loads a
 * private copy of the same bytes. Changes to the registry set registryDirty, and syncRegistries
 * writes them back to the files. The destructor and sleepAll stop the modules again.
 */
#include "zuhost.h"

#include "architecture.h"
#include "binaryanalyzer.h"
#include "pluginfile.h"
#include "pluginfolders.h"
#include "pluginsignature.h"
#include "safefile.h"
#include "zubridgeimpl.h"
#include "zumodule.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLayout>
#include <QLibrary>
#include <QPluginLoader>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QVersionNumber>
#include <QWidget>

#include <cstdio>
#include <exception>

#include <unistd.h>

QByteArray pluginSigningRequirement()
{
    return PluginSignature::trustAnchor();
}

// A file that cannot be opened counts as unsigned. The whole file is read into memory, since the
// signature is a trailer behind the content it covers.
bool verifyCodeSignature(const QString &path)
{
    QFile file(QFileInfo(path).absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return verifySignedBytes(file.readAll());
}

bool verifySignedBytes(const QByteArray &fileBytes)
{
    return PluginSignature::isTrusted(fileBytes);
}

zuhost::zuhost(QObject *parent) : QObject(parent)
{
    // Registering the type by name lets a PluginEntry travel as an argument of queued signals.
    qRegisterMetaType<PluginEntry>("PluginEntry");
    // The bridge has to exist before the first load, because loadNativeBytes hands it to each
    // module's wakeup.
    bridge = new zubridgeimpl(this, this);
}

zuhost::~zuhost()
{
    // A job of a plug-in loaded here may still run on the thread pool and call
    // into the bus, which goes with the host: stop and join it first. A window
    // that closed normally has already put every plug-in to sleep.
    for (zumodule *module : std::as_const(modules))
        if (loadedHere.contains(module))
            module->sleep();
}

// Returns the path of a new file holding exactly these bytes, or an empty string on failure, which
// loadNativeBytes treats as a refused load. The folder is created on first use, shared by later
// loads, and removed by QTemporaryDir when the host is destroyed. It lies next to the family
// folders, so scanPlugins does not list the copies.
QString zuhost::privateCopy(const QString &fileName, const QByteArray &bytes)
{
    // Beside the plug-in folders, so on a file system that allows running code.
    if (!loadCopies || !loadCopies->isValid()) {
        QDir().mkpath(pluginRoot());
        loadCopies = std::make_unique<QTemporaryDir>(pluginRoot() + QStringLiteral(".load-XXXXXX"));
        if (!loadCopies->isValid())
            return QString();
    }
    // The UUID gives each load its own file name, even for the same plug-in loaded twice. The
    // original name stays at the end so that the library suffix is kept.
    const QString path = loadCopies->filePath(QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('-') + fileName);
    QFile copy(path);
    // NewOnly makes the open fail if the path already exists, so an existing file is never
    // overwritten or reused. A short write, for example on a full disk, removes the partial copy
    // instead of passing it to the loader.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copy.write(bytes) != bytes.size()) {
        copy.close();
        QFile::remove(path);
        return QString();
    }
    copy.close();
    // Read and execute for the owner only: no one else gets access, and the copy is no longer
    // writable through its permissions.
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return path;
}

QString zuhost::appDataPath() const
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QDir(path).exists())
        QDir().mkpath(path);
    return path;
}

// An unknown id gives a default-constructed entry, so callers recognise a miss by its empty id.
PluginEntry zuhost::pluginInfo(const QString &id) const
{
    return entries.value(id);
}

// Finds the entry for a tag or for one of its sub-tags. An active custom plug-in wins at once, and
// an inactive custom one is passed over. Otherwise the last matching non-custom entry in id order
// is returned, whatever its isActive says. With a.x and b.x both non-custom and z.x custom, the
// result is z.x while it is active and b.x when it is not.
PluginEntry zuhost::resolveService(const QString &tag) const
{
    // The dot keeps the match on whole tag parts: "motor" matches "motor.arm" but not "motors".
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
        qCritical().noquote() << "!! ALERTE : Service non résolu pour le tag :" << tag;
        return {};
    }
    return candidate;
}

zumodule *zuhost::loadedModule(const QString &id) const
{
    return modules.value(id, nullptr);
}

// Scripts cannot be loaded by themselves, so for a non-native entry the module returned is its
// loader. A ".py" file, for instance, yields the module com.quorlix.core.loader.python, and every
// Python plug-in shares that one instance. The caller still has to tell the loader which script it
// wants.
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
    qDebug().noquote() << "[HOST] ID inconnu dans le catalogue :" << id;
    return nullptr;
}

QString zuhost::pluginRoot() const
{
    return appDataPath() + QLatin1Char('/') + PluginFolder::root + QLatin1Char('/');
}

// Rebuilds the registry from nothing, so changes not yet written by syncRegistries are lost. The
// order matters: a family found in several files is taken whole from the last one read, so
// "custom.json" wins over "extra.json", which wins over "core.json". When "core.json" cannot be
// opened, the other two are not read and the registry stays empty.
void zuhost::loadRegistries()
{
    registry = QJsonObject();
    familyFiles.clear();
    const QString root = pluginRoot();
    if (!mergeRegistryFile(root + QStringLiteral("core.json"))) {
        if (bridge)
            bridge->log(QStringLiteral("Erreur fatale : Registre Core introuvable. Système instable."), 2);
        return;
    }
    mergeRegistryFile(root + QStringLiteral("extra.json"));
    mergeRegistryFile(root + QStringLiteral("custom.json"));
    registryDirty = false;
}

// Returns false only when the file cannot be opened. A file that opens but holds no JSON object
// returns true and merges nothing.
bool zuhost::mergeRegistryFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "[Info] Registre optionnel non chargé :" << path;
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (document.isEmpty() || !document.isObject())
        return true;
    const QJsonObject object = document.object();
    const QJsonObject fileFamilies = object.value(QStringLiteral("families")).toObject();
    QJsonObject families = registry.value(QStringLiteral("families")).toObject();
    const QString fileName = QFileInfo(path).fileName();
    for (auto it = fileFamilies.begin(); it != fileFamilies.end(); ++it) {
        // The family object is replaced, not merged field by field, and familyFiles follows it, so
        // syncRegistries writes the family to the file whose version won.
        families.insert(it.key(), it.value());
        familyFiles.insert(it.key(), fileName);
    }
    registry.insert(QStringLiteral("families"), families);
    if (object.contains(QStringLiteral("last_scan")))
        registry.insert(QStringLiteral("last_scan"), object.value(QStringLiteral("last_scan")));
    return true;
}

// Adds or replaces one entry per file in the family folders, without clearing the catalogue first.
// The id is the file name without its last suffix, so "com.quorlix.motor.capstone.so" becomes
// "com.quorlix.motor.capstone". If two families hold the same id, the folder scanned later wins. A
// replaced entry loses its registry data, so reconcileCatalogue has to follow each scan.
void zuhost::scanPlugins()
{
    const QString root = pluginRoot();
    for (const QString &family : PluginFolder::families()) {
        QDir folder(root + family);
        if (!folder.exists())
            continue;
        const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo &info : files) {
            if (!info.fileName().contains(QLatin1String(".quorlix.")))
                continue;
            PluginEntry entry;
            entry.id = info.completeBaseName();
            entry.path = info.absoluteFilePath();
            entry.name = entry.id;
            // Placeholders until a registry record is found. Version 0.0.0 is low enough for any
            // ordinary record version to replace it in reconcileCatalogue.
            entry.tag = QStringLiteral("Unknown");
            entry.version = QStringLiteral("0.0.0");
            entry.family = family;
            if (QLibrary::isLibrary(entry.path)) {
                entry.type = QStringLiteral("native");
            } else {
                const QString suffix = info.suffix().toLower();
                if (suffix == QLatin1String("py"))
                    entry.type = QStringLiteral("python");
                else if (suffix == QLatin1String("lua"))
                    entry.type = QStringLiteral("lua");
                // A file that is neither a library nor a known script keeps an empty type and
                // loaderId; it is still listed, but getModule finds no loader for it and returns
                // null.
                if (!entry.type.isEmpty()) {
                    entry.loaderId = QStringLiteral("com.quorlix.core.loader.%1").arg(entry.type);
                    entry.fileName = info.fileName();
                }
            }
            entries.insert(entry.id, entry);
        }
    }
}

// Matches registry records with scanned entries by id and family. Records without a file and files
// without a record are left as they are. Everything but the version flows from the record to the
// entry; the higher version wins in either direction.
void zuhost::reconcileCatalogue()
{
    if (!registry.contains(QStringLiteral("families")))
        return;
    QJsonObject families = registry.value(QStringLiteral("families")).toObject();
    bool changed = false;
    const QStringList names = families.keys();
    for (const QString &familyName : names) {
        QJsonObject family = families.value(familyName).toObject();
        QJsonArray plugins = family.value(QStringLiteral("plugins")).toArray();
        bool familyChanged = false;
        for (qsizetype i = 0; i < plugins.size(); ++i) {
            QJsonObject record = plugins.at(i).toObject();
            const QString id = record.value(QStringLiteral("id")).toString();
            const auto found = entries.find(id);
            // A family's records describe the files of its own folder only: a
            // record elsewhere (an update manifest's, a copy) never retags them.
            if (found == entries.end() || found->family != familyName)
                continue;
            PluginEntry &entry = found.value();
            const QString recordVersion = record.value(QStringLiteral("version")).toString();
            // Versions compare by number, so 1.10 is above 1.9. An entry at 0.0.0 takes the
            // record's 1.2.0, while an entry already at 1.3.0 keeps its version, raises the record
            // to 1.3.0 and marks the registry for writing.
            if (QVersionNumber::fromString(entry.version) <= QVersionNumber::fromString(recordVersion)) {
                entry.version = recordVersion;
            } else {
                registryDirty = true;
                record.insert(QStringLiteral("version"), entry.version);
                plugins.replace(i, record);
                familyChanged = true;
                changed = true;
            }
            entry.tag = record.value(QStringLiteral("tag")).toString();
            entry.name = record.value(QStringLiteral("name")).toString();
            entry.type = record.value(QStringLiteral("type")).toString();
            // Only a JSON true counts here. A missing value, the number 1 or the string "true" all
            // give false.
            entry.isActive = record.value(QStringLiteral("isActive")) == QJsonValue(true);
            entry.is_custom = record.value(QStringLiteral("is_custom")) == QJsonValue(true);
            const QJsonValue context = record.value(QStringLiteral("context"));
            if (context.isObject()) {
                const QJsonObject c = context.toObject();
                // The context flags are read more loosely than isActive: through QVariant, the
                // number 1 and the string "true" also count as true, while "false", "0" and an
                // empty string do not.
                entry.tree_menu = c.value(QStringLiteral("tree_menu")).toVariant().toBool();
                entry.main_menu = c.value(QStringLiteral("main_menu")).toVariant().toBool();
                entry.toolbar = c.value(QStringLiteral("toolbar")).toVariant().toBool();
                entry.build_toolbar = c.value(QStringLiteral("build_toolbar")).toVariant().toBool();
                entry.dock_target = c.value(QStringLiteral("dock_target")).toString();
                entry.icon = c.value(QStringLiteral("icon")).toString();
            } else {
                // Without a context object the menu settings are reset, so values from an earlier
                // reconciliation do not linger.
                entry.tree_menu = entry.main_menu = entry.toolbar = entry.build_toolbar = false;
                entry.dock_target.clear();
                entry.icon.clear();
            }
        }
        if (familyChanged) {
            family.insert(QStringLiteral("plugins"), plugins);
            // The JSON containers are copies, so a changed record has to be put back level by
            // level: record, plugins, family, families and finally the registry.
            families.insert(familyName, family);
        }
    }
    if (changed)
        registry.insert(QStringLiteral("families"), families);
}

bool zuhost::writeRegistryFile(const QString &target, const QJsonObject &object)
{
    // A crash or a full disk leaves the previous registry whole.
    QString error;
    const bool ok = SafeFile::write(target, QJsonDocument(object).toJson(QJsonDocument::Indented),
                                    SafeFile::Durability::Synced, &error);
    if (!ok) {
        qWarning().noquote() << "[HOST]" << error;
        qWarning() << "[HOST] Échec de l'écriture du registre, ancien fichier conservé :" << target;
    }
    return ok;
}

// Splits the merged registry back into its files and writes each one that holds at least one
// family. Does nothing unless registryDirty is set, so code that edits the registry has to set
// that flag.
void zuhost::syncRegistries()
{
    if (!registryDirty)
        return;
    const QJsonObject families = registry.value(QStringLiteral("families")).toObject();
    // Each family goes back to the file it came from; a family no file held
    // goes to the file of its name, or to "core.json".
    QMap<QString, QJsonObject> files;
    for (auto it = families.begin(); it != families.end(); ++it) {
        QString fileName = familyFiles.value(it.key());
        if (fileName.isEmpty())
            fileName = PluginFolder::families().contains(it.key()) ? it.key() + QStringLiteral(".json")
                                                                   : QStringLiteral("core.json");
        files[fileName].insert(it.key(), it.value());
    }
    // Fixed write order for the three known files; others follow in name order.
    QStringList order{QStringLiteral("core.json"), QStringLiteral("custom.json"), QStringLiteral("extra.json")};
    for (const QString &fileName : files.keys())
        if (!order.contains(fileName))
            order.append(fileName);

    bool failed = false;
    for (const QString &fileName : order) {
        if (!files.contains(fileName))
            continue;
        QJsonObject object;
        object.insert(QStringLiteral("families"), files.value(fileName));
        if (registry.contains(QStringLiteral("last_scan")))
            object.insert(QStringLiteral("last_scan"), registry.value(QStringLiteral("last_scan")));
        if (!writeRegistryFile(pluginRoot() + fileName, object)) {
            failed = true;
            // One failed file does not stop the others. Because the flag covers the whole
            // registry, the next sync writes all the files again, not just the failed one.
            continue;
        }
        for (const QString &family : files.value(fileName).keys())
            familyFiles.insert(family, fileName);
        if (bridge)
            bridge->log(QStringLiteral("Registre %1 (%2) synchronisé.")
                            .arg(files.value(fileName).keys().join(QStringLiteral(", ")), fileName),
                        1);
    }
    // A failed write keeps the registry dirty so that the next sync retries.
    registryDirty = failed;
}

// Stores the choice and writes it to disk at once. The id is not checked against the catalogue,
// and a family the registry does not know yet is created with only this value.
void zuhost::setSelectedDefault(const QString &family, const QString &id)
{
    QJsonObject families = registry.value(QStringLiteral("families")).toObject();
    QJsonObject object = families.value(family).toObject();
    object.insert(QStringLiteral("selected_default"), id);
    families.insert(family, object);
    registry.insert(QStringLiteral("families"), families);
    registry.insert(QStringLiteral("last_scan"), QDateTime::currentDateTime().toString(Qt::ISODate));
    registryDirty = true;
    syncRegistries();
}

// A missing level in the registry reads as an empty object, so an unset default ends as an empty
// id.
zumodule *zuhost::defaultModule(const QString &family)
{
    QString id;
    if (!registry.isEmpty())
        id = registry.value(QStringLiteral("families"))
                 .toObject()
                 .value(family)
                 .toObject()
                 .value(QStringLiteral("selected_default"))
                 .toString();
    // Only the Motor family has a built-in default, and only when nothing is stored. A stored id
    // that cannot be loaded gives null; it does not fall back to this one.
    if (id.isEmpty() && family == QLatin1String("Motor"))
        id = QStringLiteral("com.quorlix.motor.capstone");
    return getModule(id);
}

// Checks the file, then loads the very bytes that were checked. The check comes before the lookup
// in modules, so a direct call for a module already loaded returns null if its file no longer
// passes; getModule looks in modules first and skips that.
zumodule *zuhost::loadModule(const QString &id, QWidget *container)
{
    const auto found = entries.constFind(id);
    if (found == entries.cend())
        return nullptr;
    const PluginFile file(found->path);
    if (!checkPluginFile(found->path, file, QStringLiteral("wakeup")))
        return nullptr;
    if (afterFileChecked)
        afterFileChecked(found->path);
    if (zumodule *module = modules.value(id, nullptr))
        return module;
    return loadNativeBytes(id, file.bytes(), container);
}

zumodule *zuhost::loadNative(const QString &id, QWidget *container)
{
    // A module already loaded is returned as it is: its view is not moved into the container.
    if (zumodule *module = modules.value(id, nullptr))
        return module;
    const auto found = entries.constFind(id);
    if (found == entries.cend()) {
        qDebug().noquote() << "ID inconnu dans le catalogue :" << id;
        return nullptr;
    }
    const PluginFile file(found->path);
    return loadNativeBytes(id, file.bytes(), container);
}

// Expects an id present in the catalogue, since the entry is used without a test. On success the
// loader stays alive as a child of the host; on failure the library is unloaded and nothing is
// registered.
zumodule *zuhost::loadNativeBytes(const QString &id, const QByteArray &bytes, QWidget *container)
{
    const auto found = entries.find(id);
    // The loader gets a private copy of the bytes that were read (and checked):
    // the plug-in file itself may change once it has been read.
    const QString copy = bytes.isEmpty() ? QString() : privateCopy(QFileInfo(found->path).fileName(), bytes);
    if (copy.isEmpty()) {
        qDebug().noquote() << "[HOST] Chargement refusé, fichier illisible :" << found->path;
        return nullptr;
    }
    auto *loader = new QPluginLoader(copy, this);
    QObject *instance = loader->instance();
    // A loaded library stays mapped; its copy is not needed any more.
    QFile::remove(copy);
    zumodule *module = instance ? qobject_cast<zumodule *>(instance) : nullptr;
    // wakeup runs only on an instance of the right type, and its result decides whether the module
    // is kept. During that call the module is not yet in modules, so loadedModule still returns
    // null for its id.
    if (module && module->wakeup(bridge)) {
        modules.insert(id, module);
        loadedHere.insert(module);
        found->isActive = true;
        if (container) {
            if (QWidget *view = module->widget()) {
                view->setParent(container);
                if (container->layout()) {
                    container->layout()->addWidget(view);
                } else {
                    // With no layout to place it, the view has to be sized by hand, and shown
                    // because setParent hides a widget.
                    view->setGeometry(container->contentsRect());
                    view->show();
                }
            }
        }
        return module;
    }
    qDebug().noquote() << "[HOST] Chargement refusé :" << found->path << loader->errorString();
    // Deleting a QPluginLoader does not unload its library, so this has to be done first.
    loader->unload();
    delete loader;
    return nullptr;
}

// The answer holds for the bytes read during this call. loadModule reads and checks the file again
// by itself.
bool zuhost::validatePluginBinary(const QString &path, const QString &symbol)
{
    const PluginFile file(path);
    return checkPluginFile(path, file, symbol);
}

// The tests run from the file's form to its folder, then the signature, the machine and the entry
// symbol; the first one that fails logs its reason and ends the check. The path serves for the
// name and the log, while content and folder come from the PluginFile.
bool zuhost::checkPluginFile(const QString &path, const PluginFile &file, const QString &symbol)
{
    const auto refuse = [&path](const char *reason) {
        qWarning() << "[Security] Plugin refusé :" << reason << path;
        return false;
    };
    const BinaryFileDetails details =
        BinaryAnalyzer::analyzeData(file.bytes(), QFileInfo(path).completeBaseName().toLower());
    if (!details.valid)
        return refuse("fichier non reconnu");

    // Judged on the real folder of the file that was opened and read.
    const QString folder = file.realFolder();
    const QString root = QDir(pluginRoot()).canonicalPath();
    // canonicalPath is empty for a folder that does not exist. Without the two emptiness tests, an
    // unresolved folder could equal a missing one and pass. The comparison is exact, so subfolders
    // do not match.
    const auto is = [&](const QString &sub) {
        const QString real = QDir(root + QLatin1Char('/') + sub).canonicalPath();
        return !root.isEmpty() && !real.isEmpty() && folder == real;
    };
    const auto underUpdate = [](QLatin1String family) {
        return QString(PluginFolder::update) + QLatin1Char('/') + family;
    };
    if (is(PluginFolder::core) || is(PluginFolder::extra) || is(underUpdate(PluginFolder::core)) ||
        is(underUpdate(PluginFolder::extra))) {
        if (!verifySignedBytes(file.bytes()))
            return refuse("signature absente ou invalide");
    } else if (!is(PluginFolder::custom)) {
        return refuse("dossier non autorisé");
    }

    if (details.format != BinaryFileDetails::ELF || details.arch != FileArch::host())
        return refuse("format ou architecture incompatible");
    const QByteArray wanted = symbol.toUtf8();
    const quint64 fileSize = quint64(details.rawData.size());
    for (const SymbolDetails &s : details.symbols) {
        const QByteArray section = s.section.toLower();
        // The name only has to contain the symbol, which lets C++ mangled names match:
        // "_ZN3Foo6wakeupEv" contains "wakeup". The address must be non-zero, which leaves out
        // undefined symbols, and below the file size: in a file of 40000 bytes, address 36864
        // passes and 40960 does not.
        if (s.name.contains(wanted) && !s.hidden && s.address != 0 && s.address < fileSize &&
            (section.contains(".text") || section == "__text"))
            return true;
    }
    return refuse("symbole d'entrée absent");
}

// Works in two passes, so that no module is deleted while another is still going to sleep and may
// need it. Modules registered directly in modules are deleted too, so the host owns whatever is
// placed there, and a module may be listed under one id only or it would be deleted twice.
void zuhost::sleepAll()
{
    for (auto it = modules.cbegin(); it != modules.cend(); ++it) {
        qDebug().noquote().nospace() << "Sleep: " << it.value()->id();
        it.value()->sleep();
    }
    const QList<zumodule *> loaded = modules.values();
    // The maps are emptied before the deletion, so a lookup made from a module's destructor cannot
    // return a pointer to a deleted module.
    modules.clear();
    loadedHere.clear();
    qDeleteAll(loaded);
    qDebug() << "[HOST] Tous les plugins actifs ont été mis en sommeil et libérés.";
}
