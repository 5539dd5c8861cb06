/*
 * Turns the network plug-in's answers into the results of an application or plug-in check. An
 * application reply is parsed and answered in a single step. A plug-in check is a chain: the
 * manifest is read on the thread pool, onManifestRead builds the download state, then downloadNext
 * and onBinaryDownloaded call each other through the bus, one file at a time, until the queue is
 * empty. Queue, target and verified ids travel in each request's context, so a step must pass on
 * what the next one needs. The registry file is updated once, just before the final answer.
 */
#include "update.h"

#include "pluginfolders.h"
#include "pluginmessage.h"
#include "pluginsignature.h"
#include "safefile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

namespace {
// A file that cannot be opened, is not JSON or holds no object gives an empty object, so callers
// see it as a registry without records.
QJsonObject readRegistryFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

update::update(const UpdateRules::ServerAddress &server) : address(server)
{
    qDebug() << "[Update Module] Initialisé avec succès.";
}

update::~update()
{
    // The pool job runs on copies and never touches this object, but it is still running code; the
    // destructor blocks until each job has returned. The follow-up that calls onManifestRead is
    // bound to this object as its context, so it does not run once the object is gone.
    for (QFuture<UpdateRules::ManifestReading> &reading : readings)
        reading.waitForFinished();
}

// Ends an application check with exactly one signal: failed when the transfer or the parsing went
// wrong, finished otherwise. The context is not used, since this check has no further step.
void update::onCoreUpdateResponse(const QVariant &payload, const QVariant &)
{
    qDebug() << "[Update] Traitement de la réponse Core Update...";
    const QVariantMap m = payload.toMap();
    const QString origin = m.value(MessageKey::origin).toString();
    const QString os = m.value(QStringLiteral("os")).toString();
    // A missing success flag counts as success here, and the body is then judged by its size and
    // by whether it parses. onBinaryDownloaded takes the opposite default.
    if (!m.value(MessageKey::success, true).toBool()) {
        emit failed(
            origin,
            QStringLiteral("Serveur de mise à jour injoignable : %1").arg(m.value(MessageKey::error).toString()));
        return;
    }
    const QByteArray body = m.value(MessageKey::payload).toByteArray();
    // Checked before parsing, so the parser's work is bounded: 65536 bytes still pass, 65537 are
    // refused.
    if (body.size() > UpdateRules::maxApplicationReplyBytes) {
        emit failed(origin, QStringLiteral("Réponse trop volumineuse : %1 octets (limite %2)")
                                .arg(body.size())
                                .arg(UpdateRules::maxApplicationReplyBytes));
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isNull()) {
        qWarning() << "[Update] Erreur: JSON invalide reçu du serveur.";
        emit failed(origin, QStringLiteral("Réponse invalide du serveur de mise à jour"));
        return;
    }
    // Each missing level turns into an empty object, so valid JSON without an entry for this os
    // does not fail: the check finishes with an empty version and url.
    const QJsonObject app = document.object().value(os).toObject().value(QStringLiteral("app")).toObject();
    const QString version = app.value(QStringLiteral("version")).toString();
    const QString url = app.value(QStringLiteral("url")).toString();
    qDebug() << "[Update] OS détecté:" << os << "| Version distante:" << version;
    const QJsonObject reply{{QStringLiteral("os"), os},
                            {QStringLiteral("type"), QStringLiteral("core")},
                            {QStringLiteral("url"), url},
                            {QStringLiteral("version"), version}};
    // The requester gets indented JSON as bytes here, whereas a plug-in check answers with a map.
    emit finished(origin, QJsonDocument(reply).toJson(QJsonDocument::Indented));
}

// Ends a plug-in check. A failure also leaves through finished, with success false and the reason
// in the map; the failed signal belongs to the application check.
void update::answerPlugins(const QString &origin, bool success, const QString &error)
{
    QVariantMap reply{{MessageKey::success, success}, {QStringLiteral("type"), QStringLiteral("plugins")}};
    if (!error.isEmpty()) {
        qWarning().noquote() << "[Update]" << error;
        reply.insert(MessageKey::error, error);
    }
    emit finished(origin, reply);
}

// Second step of a plug-in check: takes the manifest's bytes and hands them to the pool. The
// context brings back the requester's content (family, registry, target, timeout) and targetJson,
// the prefix of the registry files' paths.
void update::onPluginUpdateResponse(const QVariant &payload, const QVariant &context)
{
    const QVariantMap m = payload.toMap();
    const QString origin = m.value(MessageKey::origin).toString();
    const QString os = m.value(QStringLiteral("os")).toString();
    const QVariantMap contextMap = context.toMap();
    const QVariantMap content = contextMap.value(QStringLiteral("content")).toMap();
    const QString family = content.value(QStringLiteral("family")).toString();
    const QString targetJson = contextMap.value(QStringLiteral("targetJson")).toString();
    if (!m.value(MessageKey::success, true).toBool()) {
        answerPlugins(origin, false,
                      QStringLiteral("Manifeste indisponible : %1").arg(m.value(MessageKey::error).toString()));
        return;
    }

    // A manifest may be large and hostile: it is read on the pool, never here.
    const QByteArray body = m.value(MessageKey::payload).toByteArray();
    const QVariantMap registry = content.value(QStringLiteral("registry")).toMap();
    // Drops the jobs that are done, so the list holds about as many futures as there are readings
    // in progress, however many checks the worker serves.
    readings.removeIf([](const QFuture<UpdateRules::ManifestReading> &reading) { return reading.isFinished(); });
    // Captures are copies because the job outlives this call and runs on another thread; capturing
    // this would share the worker's members between threads. Reading the other families' registry
    // files also happens there, so disk access does not hold up the caller.
    QFuture<UpdateRules::ManifestReading> reading = QtConcurrent::run([body, os, family, registry, targetJson] {
        QSet<QString> otherFamilies;
        if (!targetJson.isEmpty())
            for (const QString &name : PluginFolder::families())
                if (name != family)
                    otherFamilies.unite(
                        UpdateRules::registryIds(readRegistryFile(targetJson + name + QStringLiteral(".json"))));
        return UpdateRules::readManifest(body, os, family, registry, otherFamilies);
    });
    // Kept so that the destructor can wait for the job. The follow-up below runs in the worker's
    // own thread, so onManifestRead may use members and emit signals without a lock.
    readings.append(reading);
    reading.then(this, [this, origin, content, targetJson, os](const UpdateRules::ManifestReading &result) {
        onManifestRead(origin, content, targetJson, os, result);
    });
}

// Third step: logs what the reading left out, then either answers or starts the downloads. Entries
// left out do not fail the check; only an error for the whole manifest does.
void update::onManifestRead(const QString &origin, const QVariantMap &content, const QString &targetJson,
                            const QString &os, const UpdateRules::ManifestReading &reading)
{
    if (!reading.error.isEmpty()) {
        answerPlugins(origin, false, reading.error);
        return;
    }
    // One line per kind, whatever the count: a manifest cannot flood the log.
    if (reading.refused > 0)
        qWarning().noquote() << QStringLiteral("[Security] Entrées de manifeste refusées : %1 (première : %2)")
                                    .arg(reading.refused)
                                    .arg(reading.firstRefused);
    if (reading.notInstalled > 0)
        qWarning().noquote()
            << QStringLiteral("[Update] Entrées ignorées, plug-ins non installés : %1").arg(reading.notInstalled);
    if (reading.otherFamily > 0)
        qWarning().noquote() << QStringLiteral("[Security] Entrées ignorées, plug-ins d'une autre famille : %1")
                                    .arg(reading.otherFamily);
    if (reading.beyondQueue > 0)
        qWarning().noquote() << QStringLiteral("[Update] File de téléchargement limitée à %1 fichiers : %2 entrées "
                                               "ignorées")
                                    .arg(UpdateRules::maxQueuedDownloads)
                                    .arg(reading.beyondQueue);

    const QVariantMap registry = content.value(QStringLiteral("registry")).toMap();
    for (const QVariant &queued : reading.queue) {
        const QVariantMap p = queued.toMap();
        const QString id = p.value(QStringLiteral("id")).toString();
        qDebug() << "[Update] MAJ détectée pour" << id << ":"
                 << registry.value(id).toMap().value(QStringLiteral("version")).toString() << "->"
                 << p.value(QStringLiteral("version")).toString();
    }
    // Nothing to download is a success without an error: the installed plug-ins are up to date, or
    // the remaining entries were left out above.
    if (reading.queue.isEmpty()) {
        answerPlugins(origin, false);
        return;
    }
    // The state is wrapped in an outer "content" key because downloadNext also receives the
    // context that onBinaryDownloaded got back, which has that shape. The inner "content" is the
    // queue, and "verified" starts empty and gains an id for each file written.
    downloadNext(origin, {{QStringLiteral("content"),
                           QVariantMap{{QStringLiteral("content"), reading.queue},
                                       {QStringLiteral("target"), content.value(QStringLiteral("target"))},
                                       {QStringLiteral("os"), os},
                                       {QStringLiteral("family"), content.value(QStringLiteral("family"))},
                                       {QStringLiteral("targetJson"), targetJson},
                                       {QStringLiteral("timeout"), content.value(QStringLiteral("timeout"))},
                                       {QStringLiteral("verified"), QStringList()}}}});
}

// Adds the ids of the written files to the family's registry file. It runs once, when the queue is
// empty, so a check with several files writes the registry at most once.
void update::recordInstalled(const QVariantMap &content)
{
    const QStringList verified = content.value(QStringLiteral("verified")).toStringList();
    const QString targetJson = content.value(QStringLiteral("targetJson")).toString();
    const QString family = content.value(QStringLiteral("family")).toString();
    // The family becomes part of a file name, so it must be a plain lower-case segment; otherwise
    // nothing is written.
    if (verified.isEmpty() || targetJson.isEmpty() || !UpdateRules::isPlainSegment(family, false))
        return;
    // The parts are joined without a separator, so targetJson must already end with one.
    const QString path = targetJson + family + QStringLiteral(".json");
    bool added = false;
    const QJsonObject merged = UpdateRules::mergeRegistry(readRegistryFile(path), family, verified,
                                                          QDateTime::currentDateTime().toString(Qt::ISODate), &added);
    // When each id already has a record the file is left alone, which also leaves its "last_scan"
    // as it was.
    if (!added)
        return;
    QString error;
    // A failed write is only logged. The files themselves are in place, and the answer in
    // downloadNext depends on the verified list alone.
    if (!SafeFile::write(path, QJsonDocument(merged).toJson(QJsonDocument::Indented), SafeFile::Durability::Synced,
                         &error))
        qWarning().noquote() << QStringLiteral("[Update] Registre non écrit : %1 (%2)").arg(path, error);
}

// Requests the first file of the queue, or closes the check when none is left. The item is only
// looked at here; onBinaryDownloaded removes it when the reply comes. With A and B queued, the
// calls see [A, B], then [B], then an empty queue.
void update::downloadNext(const QString &origin, const QVariantMap &state)
{
    const QVariantMap content = state.value(QStringLiteral("content")).toMap();
    const QVariantList queue = content.value(QStringLiteral("content")).toList();
    if (queue.isEmpty()) {
        recordInstalled(content);
        // Success only when a file arrived whole, matched its hash and is signed.
        const bool verified = !content.value(QStringLiteral("verified")).toStringList().isEmpty();
        answerPlugins(origin, verified, verified ? QString() : QStringLiteral("Aucun fichier vérifié"));
        return;
    }
    const QVariantMap item = queue.first().toMap();
    const QString os = content.value(QStringLiteral("os")).toString();
    // An entry without an origin uses "core", the same default checkEntry validated. With a base
    // path of "/up" the path is "/up/api/download/core/", then the os and the file name.
    const QUrl url =
        UpdateRules::endpoint(address.url, {QStringLiteral("api"), QStringLiteral("download"),
                                            item.value(MessageKey::origin, QStringLiteral("core")).toString(), os,
                                            item.value(QStringLiteral("file")).toString()});
    // The callback is found by its name as text, so renaming onBinaryDownloaded means changing
    // this string too. The whole content goes into the context because the worker keeps no copy of
    // it.
    const QVariantMap request{
        {MessageKey::tag, ServiceTag::network},
        {MessageKey::origin, origin},
        {MessageKey::data, QVariantMap{{QStringLiteral("method"), QStringLiteral("GET")},
                                       {MessageKey::request, RequestName::network},
                                       {QStringLiteral("strictJSON"), false},
                                       {QStringLiteral("timeout"),
                                        UpdateRules::transferSeconds(content.value(QStringLiteral("timeout")))},
                                       {QStringLiteral("url"), url.toString()}}},
        {MessageKey::context, QVariantMap{{MessageKey::callbackReceiver, QVariant::fromValue<QObject *>(this)},
                                          {MessageKey::callbackSlot, QStringLiteral("onBinaryDownloaded")},
                                          {QStringLiteral("content"), content}}}};
    emit internalRequest(request);
}

// Handles one finished transfer, then moves on. Whatever happens to this file, the chain
// continues, so one bad download does not cost the others; the check succeeds if at least one file
// was verified and written.
void update::onBinaryDownloaded(const QVariant &payload, const QVariant &context)
{
    const QVariantMap m = payload.toMap();
    const QString origin = m.value(MessageKey::origin).toString();
    QVariantMap contextMap = context.toMap();
    QVariantMap content = contextMap.value(QStringLiteral("content")).toMap();
    QVariantList queue = content.value(QStringLiteral("content")).toList();
    if (queue.isEmpty())
        return;
    // Must take the same end of the queue that downloadNext requested from, or the bytes would be
    // checked against another entry's hash.
    const QVariantMap item = queue.takeFirst().toMap();
    const QString file = item.value(QStringLiteral("file")).toString();
    const QString hash = item.value(QStringLiteral("hash")).toString();
    const QString path = content.value(QStringLiteral("target")).toString() + file;
    const QByteArray bytes = m.value(MessageKey::payload).toByteArray();

    if (!m.value(MessageKey::success, false).toBool()) {
        qWarning() << "[Update] Échec de la transaction pour :" << file;
    } else if (!bytes.isEmpty() && UpdateRules::isPlainSegment(file)) {
        // Hashed and checked in memory: only bytes that pass ever get the final name.
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        if (digest != hash) {
            qCritical() << "[Security] HASH MISMATCH pour" << file;
            // The refused bytes were never written; this removes a file that already had this
            // name.
            QFile::remove(path);
        } else if (!PluginSignature::isTrusted(bytes)) {
            // The host would refuse it at the next start: it is no update.
            qCritical() << "[Security] Signature absente ou invalide pour" << file;
            QFile::remove(path);
        } else {
            QString error;
            if (SafeFile::write(path, bytes, SafeFile::Durability::Synced, &error)) {
                qDebug() << "[Update] Fichier validé :" << file;
                QStringList verified = content.value(QStringLiteral("verified")).toStringList();
                // Added only after the write succeeded, because this list decides both the final
                // answer and what recordInstalled adds.
                verified << item.value(QStringLiteral("id")).toString();
                content.insert(QStringLiteral("verified"), verified);
            } else {
                qWarning().noquote() << QStringLiteral("[Update] Fichier non écrit : %1 (%2)").arg(path, error);
            }
        }
    }
    // The shortened queue is stored back on success and on failure alike; without this,
    // downloadNext would request the same file again without end.
    content.insert(QStringLiteral("content"), queue);
    contextMap.insert(QStringLiteral("content"), content);
    downloadNext(origin, contextMap);
}

// Hex SHA-256 of a file, in lower case. A file that cannot be opened gives an empty string, which
// differs from the 64 digits an empty file gives.
QString update::fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!file.atEnd()) {
        // Reads 64 KiB at a time, so memory use does not grow with the file. An empty chunk before
        // the end means the read failed, and leaving the loop then keeps it from spinning.
        const QByteArray chunk = file.read(65536);
        if (chunk.isEmpty())
            break;
        hash.addData(chunk);
    }
    return QString::fromLatin1(hash.result().toHex());
}
