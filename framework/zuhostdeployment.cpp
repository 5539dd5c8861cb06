/*
 * Puts delivered plug-ins in place and installs updates dropped into the update folders.
 * applyUpdates groups the files waiting for each family by plug-in id, tries them from the highest
 * version down, and replaces the installed file with the first one that passes the checks on
 * content, signature and metadata. Refused files are deleted; a file whose installation failed is
 * kept. It needs the registry filled by loadRegistries and only changes it in memory, so
 * syncRegistries has to run afterwards to save the new versions.
 */
#include "zuhost.h"

#include "binaryanalyzer.h"
#include "plugindeployment.h"
#include "pluginfile.h"
#include "pluginfolders.h"
#include "zubridgeimpl.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>
#include <QVersionNumber>

#include <algorithm>

namespace {

// Static, so without the host's appDataPath(): the same folder.
QString pluginRootFolder()
{
    // Unlike zuhost::pluginRoot, the result has no trailing separator.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data + QLatin1Char('/') + PluginFolder::root;
}

QString bundleFolder(const char *name)
{
    // Resolved from the folder of the executable, not the working directory: for a program in
    // /opt/app/bin, "PlugIns" means /opt/app/PlugIns.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../") + QLatin1String(name);
}

// Returns the index of the first record with this id, or -1. Callers need the index rather than
// the record, because a changed copy has to be put back into the array.
int findRecord(const QJsonArray &plugins, const QString &id)
{
    for (int i = 0; i < plugins.size(); ++i) {
        if (plugins.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            return i;
    }
    return -1;
}

// One waiting file. The version is kept as text in name, for the exact comparison with the
// metadata, and as numbers in version, for ordering.
struct Update
{
    QString path;
    QString fileName;
    PluginDeployment::UpdateName name;
    QVersionNumber version;
};

// Logs the reason and deletes the file, so a refused update is not tried again at the next start.
// Callers pass only files that isUpdateFileName accepted.
void refuse(const Update &update, const QString &reason)
{
    qWarning().noquote() << reason << update.fileName;
    QFile::remove(update.path);
}

bool isScriptSuffix(const QString &suffix)
{
    return suffix == QLatin1String("lua") || suffix == QLatin1String("py");
}

// What the metadata marker calls the kind of a plug-in with this suffix.
QString kindOfSuffix(const QString &suffix)
{
    if (suffix == QLatin1String("py"))
        return QStringLiteral("python");
    if (suffix == QLatin1String("lua"))
        return QStringLiteral("lua");
    return QStringLiteral("native");
}

// The updater only ever deletes files it would install: plug-in files.
bool isUpdateFileName(const QString &fileName)
{
    static const QStringList suffixes{QStringLiteral("so"), QStringLiteral("dylib"), QStringLiteral("dll"),
                                      QStringLiteral("lua"), QStringLiteral("py")};
    // The dot test excludes a file named just "so", for which section would return the whole name.
    // The comparison is case-sensitive, so a name ending in ".SO" is treated as unknown and left
    // in place.
    return fileName.contains(QLatin1Char('.')) && suffixes.contains(fileName.section(QLatin1Char('.'), -1));
}

// Id and version come from the file name, which no signature covers: the
// metadata marker inside the (signed) content must name the same.
QString metadataMismatch(const Update &update, const QByteArray &bytes, bool signedContent)
{
    // An empty result means the update may go on; otherwise the text is the reason to log. Missing
    // metadata is refused only for signed families, but metadata that is present has to match in
    // every family.
    const QJsonObject metadata = PluginDeployment::extractMetadata(bytes);
    if (metadata.isEmpty())
        return signedContent ? QStringLiteral("[Security] Update rejetée : métadonnées signées absentes :") : QString();
    const QJsonValue type = metadata.value(QStringLiteral("type"));
    // The version is compared as text, so 1.2 in the metadata does not match 1.2.0 in the file
    // name. The type may be absent, but if given it has to fit the suffix, such as "python" for
    // "py".
    if (metadata.value(QStringLiteral("id")).toString() != update.name.id ||
        metadata.value(QStringLiteral("version")).toString() != update.name.version ||
        (!type.isUndefined() && type.toString() != kindOfSuffix(update.name.suffix)))
        return QStringLiteral("[Security] Update rejetée : métadonnées différentes du nom du fichier :");
    return QString();
}

} // namespace

// Static, so it can run before a host exists. It touches neither the registry nor the catalogue; a
// host sees the deployed files only when it loads and scans after this call.
void zuhost::deployDeliveredPlugins()
{
    const QString root = pluginRootFolder();
    PluginDeployment::deploy(bundleFolder("PlugIns"), bundleFolder("Resources"), root);
    PluginDeployment::deployMissingRunner(bundleFolder("PlugIns"), root);
}

void zuhost::applyUpdates()
{
    const QString root = appDataPath() + QLatin1Char('/') + PluginFolder::root;
    QJsonObject families = registry.value(QStringLiteral("families")).toObject();

    for (const QString &family : PluginFolder::families()) {
        const QString updates = root + QLatin1Char('/') + PluginFolder::update;
        const QString path = updates + QLatin1Char('/') + family;
        const QDir folder(path);
        if (!folder.exists())
            continue;
        // A link would make the clean-up below delete files of another folder.
        if (QFileInfo(updates).isSymLink() || QFileInfo(path).isSymLink()) {
            qWarning().noquote() << QStringLiteral("[Security] Dossier de mises à jour refusé (lien symbolique) :")
                                 << path;
            continue;
        }
        // Sorted by name so that the order of files with equal versions is predictable. Files of a
        // family the registry does not know are left alone.
        const QFileInfoList listed = folder.entryInfoList(QDir::Files, QDir::Name);
        if (listed.isEmpty() || !families.contains(family))
            continue;

        QJsonObject familyObject = families.value(family).toObject();
        QJsonArray plugins = familyObject.value(QStringLiteral("plugins")).toArray();
        // Scripts and metadata of the custom family are accepted without a signature; the other
        // families need one.
        const bool signedFamily = family != PluginFolder::custom;

        QMap<QString, QList<Update>> byId;
        for (const QFileInfo &entry : listed) {
            const QString fileName = entry.fileName();
            if (entry.isSymLink() || !isUpdateFileName(fileName)) {
                qWarning().noquote() << QStringLiteral("[Update] Fichier inconnu laissé en place :")
                                     << folder.filePath(fileName);
                continue;
            }
            Update update{folder.filePath(fileName), fileName, PluginDeployment::splitUpdateFileName(fileName), {}};
            // A version that does not parse becomes a null version, which is never above the
            // installed one, so the file is refused further down.
            update.version = QVersionNumber::fromString(update.name.version);
            // Updates only replace plug-ins the family already lists; they cannot add new ones.
            // This also guarantees that the second findRecord call below finds its record.
            if (findRecord(plugins, update.name.id) < 0) {
                qWarning().noquote() << QStringLiteral("[Security] Update rejetée : ID non présent dans la famille")
                                     << family + QLatin1Char(':') + update.name.id;
                QFile::remove(update.path);
                continue;
            }
            byId[update.name.id] << update;
        }

        for (auto it = byId.begin(); it != byId.end(); ++it) {
            const QString &id = it.key();
            QList<Update> &updates = it.value();
            // Only the highest version of an id is installed, and only over a lower one.
            std::stable_sort(updates.begin(), updates.end(),
                             [](const Update &a, const Update &b) { return a.version > b.version; });
            const int index = findRecord(plugins, id);
            QJsonObject record = plugins.at(index).toObject();
            const QVersionNumber installed =
                QVersionNumber::fromString(record.value(QStringLiteral("version")).toString());

            // Set once an installation has been attempted, successful or not. With 1.2.0 installed
            // and 1.3.0 and 1.4.0 waiting, 1.4.0 goes first. If it fails a check, 1.3.0 gets its
            // turn; if it is installed, 1.3.0 is deleted as outdated.
            bool settled = false;
            for (const Update &update : std::as_const(updates)) {
                if (settled) {
                    refuse(update, QStringLiteral("[Update] Version dépassée ignorée :"));
                    continue;
                }
                // An equal version is refused too, so the same release is not installed twice.
                if (update.version <= installed) {
                    refuse(update, QStringLiteral("[Update] Version non supérieure à la version installée ignorée :"));
                    continue;
                }
                // Read once: what is checked below is what gets installed.
                const PluginFile file(update.path);
                const bool script = isScriptSuffix(update.name.suffix);
                if (!script && !checkPluginFile(update.path, file, QStringLiteral("wakeup"))) {
                    refuse(update, QStringLiteral("[Update] Binaire corrompu (wakeup manquant) ignoré :"));
                    continue;
                }
                // A script has to be something the analyser does not recognise; a binary renamed
                // to ".py" or ".lua" stops here.
                if (script && BinaryAnalyzer::analyzeData(file.bytes()).valid) {
                    refuse(update, QStringLiteral("[Update] Contenu d'un autre type que le nom du fichier, ignoré :"));
                    continue;
                }
                // A script of a signed family is downloaded code as much as a library.
                if (script && signedFamily && !verifySignedBytes(file.bytes())) {
                    refuse(update, QStringLiteral("[Update] Signature invalide, script ignoré :"));
                    continue;
                }
                // Runs after the signature check, so for a signed family the metadata compared
                // here is covered by the signature.
                const QString mismatch = metadataMismatch(update, file.bytes(), signedFamily);
                if (!mismatch.isEmpty()) {
                    refuse(update, mismatch);
                    continue;
                }
                if (afterFileChecked)
                    afterFileChecked(update.path);

                // The installed name carries no version, so each update lands on the same file and
                // scanPlugins derives the same id from it: com.quorlix.motor.capstone with suffix
                // "so" becomes "com.quorlix.motor.capstone.so".
                const QString target =
                    root + QLatin1Char('/') + family + QLatin1Char('/') + id + QLatin1Char('.') + update.name.suffix;
                QDir().mkpath(root + QLatin1Char('/') + family);
                if (!file.isValid() || !PluginDeployment::replaceFile(file.openFileName(), target)) {
                    // The installed file is untouched and the update kept for the next start.
                    qCritical().noquote() << QStringLiteral("[Update] Échec critique du remplacement pour :") << id;
                    // Lower versions still waiting are then deleted rather than installed in place
                    // of the one that was kept.
                    settled = true;
                    continue;
                }
                QFile::remove(update.path);
                // The record changes only after the file has been replaced, so a failed
                // replacement leaves the old version in the registry.
                record.insert(QStringLiteral("version"), update.name.version);
                plugins.replace(index, record);
                registryDirty = true;
                bridge->log(QStringLiteral("Patch ") + family + QStringLiteral(" appliqué avec succès : ") + id +
                                QStringLiteral(" (") + update.name.version + QStringLiteral(")"),
                            1);
                settled = true;
            }
        }

        familyObject.insert(QStringLiteral("plugins"), plugins);
        families.insert(family, familyObject);
    }

    // families is a local copy and has to be put back for syncRegistries to see the new versions.
    // If the flag was already set before this call, the same families go back with a new time
    // stamp.
    if (registryDirty) {
        registry.insert(QStringLiteral("families"), families);
        registry.insert(QStringLiteral("last_scan"), QDateTime::currentDateTime().toString(Qt::ISODate));
    }
}

// Gives an empty object when the file is not recognised or has no content, so callers cannot tell
// that apart from a file without metadata. It checks no signature.
QJsonObject zuhost::readPluginMetadata(const QString &path)
{
    const BinaryFileDetails details = BinaryAnalyzer::analyze(path);
    if (!details.valid || details.rawData.isEmpty())
        return {};
    return PluginDeployment::extractMetadata(details.rawData);
}
