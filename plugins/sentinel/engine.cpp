/*
 * Answers a runner check job: the names and the data folder come from the job map, RunnerCheck
 * inspects and perhaps restores the file, and its result becomes the reply. A runner that stays
 * unsound is also reported on the console.
 */
#include "engine.h"

#include "buschannels.h"
#include "pluginmessage.h"
#include "runnercheck.h"

#include <QCoreApplication>

engine::engine() : PluginEngine(quorlixPluginIdentity())
{
    aboutFields = {QStringLiteral("Sentinel"), QStringLiteral("Runner"),
                   QStringLiteral("Vérifie et rétablit le programme d'exécution")};
}

bool engine::wakeup(zubridge *bus)
{
    // Set before the base class takes the bus, so a job started after that reads a finished path.
    bundlePlugins = QCoreApplication::applicationDirPath() + QStringLiteral("/../PlugIns");
    return PluginEngine::wakeup(bus);
}

QVariant engine::request(const QVariant &data)
{
    const QVariantMap job = data.toMap();
    const QVariantMap fields = job.value(QStringLiteral("data")).toMap();
    const RunnerCheck check(job.value(QStringLiteral("appPath")).toString(), bundlePlugins,
                            [this] { return isStopping(); });
    const RunnerCheck::Result result =
        check.check(fields.value(QStringLiteral("target")).toString(), fields.value(QStringLiteral("file")).toString());
    // The application is quitting: nobody waits for the answer.
    if (result.cancelled)
        return {};
    // Refused names go to the log in check(), and a repaired runner counts as sound, so neither
    // reaches the console.
    if (result.accepted && !result.sound && bridge) {
        bridge->request(QString(BusChannel::consoleError),
                        QVariantMap{{MessageKey::uuid, job.value(MessageKey::uuid)},
                                    {MessageKey::consoleText, RunnerCheck::consoleLine(result)}});
    }
    return RunnerCheck::reply(result);
}
