/*
 * Turns update requests into network posts and their outcome into finished jobs. wakeup() settles
 * which server address the worker holds; request() checks the names, then either answers at once
 * or emits a message whose context names the worker and one of its slots as the callback. The
 * worker later signals finished or failed, and both end in a jobFinished message. request() itself
 * returns an empty QVariant on every path, since the answer travels on that channel. After sleep()
 * there is no worker, so no request goes out to the network.
 */
#include "engine.h"

#include "buschannels.h"
#include "pluginfolders.h"
#include "pluginmessage.h"
#include "pluginplatform.h"
#include "update.h"
#include "updaterules.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#ifndef QUORLIX_UPDATE_SERVER_URL
#define QUORLIX_UPDATE_SERVER_URL ""
#endif

engine::engine() : PluginEngine(quorlixPluginIdentity())
{
    aboutFields = {QStringLiteral("Update Engine"), QStringLiteral("Tier 1"),
                   QStringLiteral("Fichiers vérifiés par SHA-256 et signature Ed25519")};
    // Has no parent, so this class deletes it, in sleep() or in the destructor.
    worker = new update;
    connect(worker, &update::internalRequest, this, &PluginEngine::internalRequest);
    connect(worker, &update::finished, this, &engine::onWorkerFinished);
    // The signal does not say which kind of check failed; false will do, because answerAtOnce()
    // looks at a non-empty error first.
    connect(worker, &update::failed, this, [this](const QString &uuid, const QString &error) {
        qWarning().noquote() << "[Update]" << error;
        answerAtOnce(uuid, false, error);
    });
}

engine::~engine()
{
    delete worker;
}

bool engine::wakeup(zubridge *bus)
{
    // The base class goes first: the refusal below is posted through bridge.
    if (!PluginEngine::wakeup(bus))
        return false;
    const QSettings settings(QStringLiteral("quorlix"), QStringLiteral("quorlix-App"));
    const QString text =
        settings.value(QStringLiteral("updateServerUrl"), QStringLiteral(QUORLIX_UPDATE_SERVER_URL)).toString();
    const UpdateRules::ServerAddress server = UpdateRules::checkServerAddress(text);
    if (server.status == UpdateRules::ServerAddress::Unset) {
        qDebug().noquote() << "[Update] Aucun serveur de mise à jour configuré.";
    } else if (server.status == UpdateRules::ServerAddress::Refused) {
        const QString line =
            QCoreApplication::translate("UpdateEngine", "Adresse du serveur de mise à jour refusée (https exigé ; "
                                                        "http seulement vers 127.0.0.1 ou ::1) : %1")
                .arg(text);
        qWarning().noquote() << "[Update]" << line;
        if (bridge)
            bridge->request(QString(BusChannel::consoleError),
                            QVariantMap{{MessageKey::uuid, id()}, {MessageKey::consoleText, line}});
    }
    // Handed over whatever its status, because request() reads the status back from the worker and
    // answers without a server unless it is Accepted.
    if (worker)
        worker->setServer(server);
    return true;
}

void engine::sleep()
{
    PluginEngine::sleep();
    delete worker;
    // request() tests this pointer and the destructor deletes it again, so it must not keep the
    // old address.
    worker = nullptr;
}

void engine::answerAtOnce(const QString &uuid, bool applicationCheck, const QString &error)
{
    if (!bridge)
        return;
    // The message takes one of three shapes. An error puts success, error and a null payload in
    // the message itself; an application check without error gets JSON text with empty url and
    // version; a plug-in check without error gets a map holding success false.
    QVariantMap message{{MessageKey::uuid, uuid}};
    if (!error.isEmpty()) {
        message.insert(MessageKey::success, false);
        message.insert(MessageKey::error, error);
        message.insert(MessageKey::payload, QVariant());
    } else if (applicationCheck) {
        const QJsonObject reply{{QStringLiteral("os"), pluginPlatformName()},
                                {QStringLiteral("type"), QStringLiteral("core")},
                                {QStringLiteral("url"), QString()},
                                {QStringLiteral("version"), QString()}};
        message.insert(MessageKey::payload, QJsonDocument(reply).toJson(QJsonDocument::Indented));
    } else {
        message.insert(MessageKey::payload,
                       QVariantMap{{MessageKey::success, false}, {QStringLiteral("type"), QStringLiteral("plugins")}});
    }
    bridge->request(QString(BusChannel::jobFinished), message);
}

QVariant engine::request(const QVariant &data)
{
    const QVariantMap m = data.toMap();
    const QVariantMap d = m.value(MessageKey::data).toMap();
    const QString uuid = m.value(MessageKey::uuid).toString();
    const bool applicationCheck = d.value(QStringLiteral("update")).toString() == QLatin1String("app");
    // Each default feeds the next: with neither key given, slot, target and manifestName are all
    // "core"; with only slot given, target takes its spelling while manifestName is lower-cased.
    const QString slot = d.value(QStringLiteral("slot"), QStringLiteral("core")).toString();
    const QString target = d.value(QStringLiteral("target"), slot).toString();
    const QString appPath = m.value(QStringLiteral("appPath")).toString();
    const QString manifestName = slot.toLower();
    const int timeout = UpdateRules::transferSeconds(d.value(QStringLiteral("timeout")));

    // Both reach paths: the download folder and the manifest's address.
    const bool targetValid = target == PluginFolder::core || target == PluginFolder::extra;
    // An application check posts to a fixed address, so it skips both tests.
    if (!applicationCheck) {
        if (!targetValid) {
            answerAtOnce(uuid, false, QStringLiteral("Dossier de mise à jour refusé : %1").arg(target));
            return {};
        }
        if (!UpdateRules::isPlainSegment(manifestName, false)) {
            answerAtOnce(uuid, false, QStringLiteral("Famille de mise à jour refusée : %1").arg(slot));
            return {};
        }
    }
    // Nothing is put between appPath and the root name, so one of them has to bring the separator.
    const QString folder = appPath + PluginFolder::root + QLatin1Char('/') + PluginFolder::update + QLatin1Char('/') +
                           target + QLatin1Char('/');
    // Only an application check can arrive here with an unlisted target; its folder is then
    // created just when the target is empty, which yields the update folder itself.
    if (targetValid || target.isEmpty())
        QDir().mkpath(folder);

    update *receiver = worker;
    // Without an accepted server the asker still gets a reply, in the form that carries no error.
    if (!receiver || receiver->server().status != UpdateRules::ServerAddress::Accepted) {
        answerAtOnce(uuid, applicationCheck);
        return {};
    }

    QJsonObject body{{QStringLiteral("os"), pluginPlatformName()}};
    if (!applicationCheck)
        body.insert(QStringLiteral("slot"), manifestName);
    // A plug-in check for the core slot posts to api/manifest/core, an application check to
    // api/update/check.
    const QUrl url =
        applicationCheck
            ? UpdateRules::endpoint(receiver->server().url,
                                    {QStringLiteral("api"), QStringLiteral("update"), QStringLiteral("check")})
            : UpdateRules::endpoint(receiver->server().url,
                                    {QStringLiteral("api"), QStringLiteral("manifest"), manifestName});
    // The uuid goes along as origin. The context names the receiving object and its slot as text,
    // so renaming a slot in update means changing the string here too; the compiler will not
    // notice. The timeout appears twice: once for this transfer and once in content, for the
    // callback.
    const QVariantMap message{
        {MessageKey::tag, ServiceTag::network},
        {MessageKey::origin, uuid},
        {MessageKey::data, QVariantMap{{MessageKey::request, RequestName::network},
                                       {QStringLiteral("method"), QStringLiteral("POST")},
                                       {QStringLiteral("strictJSON"), true},
                                       {QStringLiteral("timeout"), timeout},
                                       // Read no further than what the check would accept.
                                       {MessageKey::maxBytes, applicationCheck ? UpdateRules::maxApplicationReplyBytes
                                                                               : UpdateRules::maxManifestBytes},
                                       {QStringLiteral("url"), url.toString()},
                                       {QStringLiteral("headers"), QVariantMap{{QStringLiteral("Content-Type"),
                                                                                QStringLiteral("application/json")}}},
                                       {QStringLiteral("body"), QJsonDocument(body).toJson(QJsonDocument::Indented)}}},
        {MessageKey::context,
         QVariantMap{
             {MessageKey::callbackReceiver, QVariant::fromValue<QObject *>(receiver)},
             {MessageKey::callbackSlot,
              applicationCheck ? QStringLiteral("onCoreUpdateResponse") : QStringLiteral("onPluginUpdateResponse")},
             {QStringLiteral("targetJson"), appPath + PluginFolder::root + QLatin1Char('/')},
             {QStringLiteral("content"), QVariantMap{{QStringLiteral("registry"), d.value(QStringLiteral("registry"))},
                                                     {QStringLiteral("target"), folder},
                                                     {QStringLiteral("family"), target},
                                                     {QStringLiteral("timeout"), timeout}}}}}};
    emit internalRequest(message);
    return {};
}

void engine::onWorkerFinished(const QString &uuid, const QVariant &data)
{
    // The uuid ties this answer to its job; the payload is passed on unchanged.
    if (bridge)
        bridge->request(QString(BusChannel::jobFinished),
                        QVariantMap{{MessageKey::uuid, uuid}, {MessageKey::payload, data}});
}
