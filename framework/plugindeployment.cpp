/*
 * Fills a plug-in root from a bundle on first run, and takes apart update file names and embedded
 * metadata. deploy works in a fixed order: marker check, folders, plug-ins, runner, resource
 * folders, then core.json, whose presence makes later runs return at once. The copies go through
 * replaceFile; a failed one is logged and remembered while the others carry on.
 * deployMissingRunner handles the runner alone and does not look at core.json.
 */
#include "plugindeployment.h"

#include "pluginfolders.h"
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include "safefile.h"

const QString PluginDeployment::runnerFileName = QStringLiteral("runner_v2");

namespace {

const QFileDevice::Permissions ownerExecute = QFileDevice::ExeOwner | QFileDevice::ExeUser;

// The int range decides: 20240101 is a number, but 3000000000 overflows and counts as text.
bool isInt32(const QString &part)
{
    bool ok = false;
    part.toInt(&ok, 10);
    return ok;
}

} // namespace

PluginDeployment::UpdateName PluginDeployment::splitUpdateFileName(const QString &fileName)
{
    UpdateName name;
    const QStringList parts = fileName.split('.');
    // With no dot there is nothing to split, so id and suffix stay empty and only the default
    // version is set.
    if (parts.size() < 2) {
        name.version = QStringLiteral("0.0.0");
        return name;
    }
    name.suffix = parts.last();
    QStringList id;
    QStringList version;
    for (int i = 0; i < parts.size() - 1; ++i) {
        // The first numeric part starts the version, and what follows stays in it, numeric or not:
        // "a.b.2.1.beta.so" gives id "a.b", version "2.1.beta" and suffix "so". An id with a
        // numeric part is therefore cut there.
        if (version.isEmpty() && !isInt32(parts.at(i)))
            id << parts.at(i);
        else
            version << parts.at(i);
    }
    name.id = id.join('.');
    name.version = version.isEmpty() ? QStringLiteral("0.0.0") : version.join('.');
    return name;
}

QJsonObject PluginDeployment::extractMetadata(const QByteArray &bytes)
{
    const int start = bytes.indexOf("@METADATA:{");
    if (start < 0)
        return {};
    const int open = start + int(qstrlen("@METADATA:"));
    const int end = bytes.indexOf("}@", open);
    if (end < 0)
        return {};
    // open is the index of "{" and end that of "}", so the + 1 keeps the closing brace. A "}@"
    // inside a JSON string would end the slice early; the parse then fails and the result is
    // empty.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.mid(open, end - open + 1));
    return doc.isObject() ? doc.object() : QJsonObject();
}

bool PluginDeployment::replaceFile(const QString &source, const QString &target,
                                   QFileDevice::Permissions addedPermissions)
{
    return SafeFile::copy(source, target, addedPermissions);
}

bool PluginDeployment::copyFolderFiles(const QString &from, const QStringList &patterns, const QString &to,
                                       const QStringList &exclude)
{
    bool ok = true;
    const QDir source(from);
    // A folder the bundle does not have counts as success, so it does not hold back core.json.
    if (!source.exists())
        return true;
    // An empty pattern list matches every name. Subfolders are not entered.
    const QStringList names = source.entryList(patterns, QDir::Files, QDir::Unsorted);
    for (const QString &name : names) {
        if (exclude.contains(name))
            continue;
        if (!replaceFile(source.filePath(name), to + QLatin1Char('/') + name)) {
            qWarning().noquote() << QStringLiteral("[HOST] Copie impossible :") << source.filePath(name);
            ok = false;
        }
    }
    return ok;
}

bool PluginDeployment::deploy(const QString &bundlePlugins, const QString &bundleResources, const QString &pluginRoot)
{
    const QString coreRegistry = pluginRoot + QStringLiteral("/core.json");
    if (QFileInfo::exists(coreRegistry))
        return true;

    const QString core = pluginRoot + QLatin1Char('/') + PluginFolder::core;
    // mkpath creates missing parents, so the first entry also makes the root and the core folder
    // that the plug-ins are copied into.
    QDir root;
    for (const QString &folder :
         {core + QStringLiteral("/com.quorlix.tools.highlight"), pluginRoot + QLatin1Char('/') + PluginFolder::extra,
          pluginRoot + QLatin1Char('/') + PluginFolder::update, pluginRoot + QLatin1Char('/') + PluginFolder::custom,
          pluginRoot + QStringLiteral("/licenses")})
        root.mkpath(folder);

    bool ok = true;
    const QDir plugins(bundlePlugins);
    // The runner's name matches none of these patterns, which is why it has a copy step of its own
    // below.
    const QStringList delivered =
        plugins.entryList({QStringLiteral("com.quorlix.*.dylib"), QStringLiteral("com.quorlix.*.dll"),
                           QStringLiteral("com.quorlix.*.so")},
                          QDir::Files, QDir::Unsorted);
    for (const QString &name : delivered) {
        if (!replaceFile(plugins.filePath(name), core + QLatin1Char('/') + name, ownerExecute)) {
            qWarning().noquote() << QStringLiteral("[HOST] Copie impossible :") << plugins.filePath(name);
            ok = false;
        }
    }
    const QString runner = plugins.filePath(runnerFileName);
    if (QFileInfo(runner).isFile() && !replaceFile(runner, core + QLatin1Char('/') + runnerFileName, ownerExecute)) {
        qWarning().noquote() << QStringLiteral("[HOST] Copie impossible :") << runner;
        ok = false;
    }

    const QString resources = bundleResources + QLatin1Char('/');
    // The right side of &= runs even when ok is already false, so one failure does not skip the
    // remaining folders.
    ok &= copyFolderFiles(resources + QStringLiteral("com.quorlix.tools.highlight"), {},
                          core + QStringLiteral("/com.quorlix.tools.highlight"));
    ok &= copyFolderFiles(resources + QStringLiteral("licenses"), {QStringLiteral("*.txt")},
                          pluginRoot + QStringLiteral("/licenses"));
    ok &= copyFolderFiles(resources + PluginFolder::custom, {}, pluginRoot + QLatin1Char('/') + PluginFolder::custom);
    // core.json is excluded here because copying it now would mark the deployment as done before
    // its outcome is known.
    ok &= copyFolderFiles(resources + QStringLiteral("config"), {QStringLiteral("*.json")}, pluginRoot,
                          {QStringLiteral("core.json")});

    // "core.json" marks the installation as deployed.
    const QString bundleCore = resources + QStringLiteral("config/core.json");
    // A bundle without core.json leaves no marker, so the next start deploys again.
    if (QFileInfo(bundleCore).isFile()) {
        if (!ok) {
            qWarning().noquote() << QStringLiteral("[HOST] Déploiement incomplet, nouvel essai au prochain démarrage.");
        } else if (!replaceFile(bundleCore, coreRegistry)) {
            qWarning().noquote() << QStringLiteral("[HOST] Copie impossible :") << bundleCore;
            ok = false;
        }
    }
    return ok;
}

bool PluginDeployment::deployMissingRunner(const QString &bundlePlugins, const QString &pluginRoot)
{
    const QString runner = bundlePlugins + QLatin1Char('/') + runnerFileName;
    const QString core = pluginRoot + QLatin1Char('/') + PluginFolder::core;
    const QString target = core + QLatin1Char('/') + runnerFileName;
    // A runner already in place is kept, whatever its age. Having nothing to do counts as success.
    if (!QFileInfo(runner).isFile() || QFileInfo::exists(target))
        return true;
    QDir().mkpath(core);
    if (replaceFile(runner, target, ownerExecute))
        return true;
    qWarning().noquote() << QStringLiteral("[HOST] Copie impossible :") << runner;
    return false;
}
