// Stands in for the relaunched program: writes what it was given and what it
// finds at its start to $QUORLIX_PROBE_REPORT, as JSON.
#include "applicationstartup.h"
#include "settingsstores.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QJsonObject report;
    // A detached start leaves the probe to another parent.
    report["parent"] = qint64(getppid());
    report["arguments"] = QJsonArray::fromStringList(QCoreApplication::arguments().mid(1));

    const QSettings settings(SettingsStores::envOrganisation, SettingsStores::envName);
    report["geometry"] = settings.contains("window/geometry");
    report["splitter"] = settings.contains("splitter/workspace");

    // The language the new process would load.
    const QSettings appStore(SettingsStores::appOrganisation, SettingsStores::appName);
    report["language"] = appStore.value("preferredLanguage").toString();

    QFile tree(qEnvironmentVariable("QUORLIX_PROBE_TREE"));
    report["tree"] = tree.open(QIODevice::ReadOnly) ? QString::fromUtf8(tree.readAll()) : QString();

    report["segmentFree"] = !ApplicationStartup::anotherInstanceRunning(ApplicationStartup::singleInstanceKey);

    QSaveFile out(qEnvironmentVariable("QUORLIX_PROBE_REPORT"));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(QJsonDocument(report).toJson());
    return out.commit() ? 0 : 1;
}
