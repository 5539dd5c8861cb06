#pragma once

#include <QFileDevice>
#include <QJsonObject>
#include <QString>

// File work behind the host's first-run deployment and update installation,
// on explicit folders so it can run against any bundle and data folder.
class PluginDeployment
{
public:
    // Parts of an update file name "<id>.<version>.<suffix>".
    struct UpdateName
    {
        QString id;
        QString version;
        QString suffix;
    };
    static UpdateName splitUpdateFileName(const QString &fileName);

    // The object between "@METADATA:" and the first "}@" that follows it;
    // empty when there is none or it is not a JSON object.
    static QJsonObject extractMetadata(const QByteArray &bytes);

    // Copies source over target without ever leaving the target missing or
    // half written: the copy goes to a temporary file beside the target,
    // which then replaces it in one rename. On failure the old target stays.
    static bool replaceFile(const QString &source, const QString &target,
                            QFileDevice::Permissions addedPermissions = {});

    // Runner program delivered beside the plug-ins.
    static const QString runnerFileName;

    // First-run deployment from the bundle's "PlugIns" and "Resources"
    // folders into the plug-in root. Skipped when "core.json" is there
    // already. "core.json" is installed last and only when every other
    // copy succeeded, so an incomplete deployment is retried at the next
    // start. Returns false when something could not be copied.
    static bool deploy(const QString &bundlePlugins, const QString &bundleResources, const QString &pluginRoot);

    // Puts the runner into "core" when the bundle has one and the data
    // folder lacks it (an installation deployed before the runner existed).
    static bool deployMissingRunner(const QString &bundlePlugins, const QString &pluginRoot);

private:
    static bool copyFolderFiles(const QString &from, const QStringList &patterns, const QString &to,
                                const QStringList &exclude = {});
};
