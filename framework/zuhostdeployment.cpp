#include "zuhost.h"

#include "binaryanalyzer.h"
#include "plugindeployment.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

// Static, so without the host's appDataPath(): the same folder.
QString pluginRootFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data + QStringLiteral("/Plugins");
}

QString bundleFolder(const char *name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../") + QLatin1String(name);
}

} // namespace

void zuhost::deployDeliveredPlugins()
{
    const QString root = pluginRootFolder();
    PluginDeployment::deploy(bundleFolder("PlugIns"), bundleFolder("Resources"), root);
    PluginDeployment::deployMissingRunner(bundleFolder("PlugIns"), root);
}

QJsonObject zuhost::readPluginMetadata(const QString &path)
{
    const BinaryFileDetails details = BinaryAnalyzer::analyze(path);
    if (!details.valid || details.rawData.isEmpty())
        return {};
    return PluginDeployment::extractMetadata(details.rawData);
}
