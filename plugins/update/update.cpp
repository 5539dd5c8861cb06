#include "update.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

update::update(const UpdateRules::ServerAddress &server) : address(server)
{
    qDebug() << "[Update Module] Initialisé avec succès.";
}

void update::onCoreUpdateResponse(const QVariant &payload, const QVariant &)
{
    qDebug() << "[Update] Traitement de la réponse Core Update...";
    const QVariantMap m = payload.toMap();
    const QString origin = m.value(QStringLiteral("origin")).toString();
    const QString os = m.value(QStringLiteral("os")).toString();
    const QJsonDocument document = QJsonDocument::fromJson(m.value(QStringLiteral("payload")).toByteArray());
    if (document.isNull()) {
        qWarning() << "[Update] Erreur: JSON invalide reçu du serveur.";
        return;
    }
    const QJsonObject app = document.object().value(os).toObject().value(QStringLiteral("app")).toObject();
    const QString version = app.value(QStringLiteral("version")).toString();
    const QString url = app.value(QStringLiteral("url")).toString();
    qDebug() << "[Update] OS détecté:" << os << "| Version distante:" << version;
    const QJsonObject reply{{QStringLiteral("os"), os},
                            {QStringLiteral("type"), QStringLiteral("core")},
                            {QStringLiteral("url"), url},
                            {QStringLiteral("version"), version}};
    emit finished(origin, QJsonDocument(reply).toJson(QJsonDocument::Indented));
}

void update::onPluginUpdateResponse(const QVariant &payload, const QVariant &context)
{
    const QVariantMap m = payload.toMap();
    const QJsonObject root = QJsonDocument::fromJson(m.value(QStringLiteral("payload")).toByteArray()).object();
    const QString os = m.value(QStringLiteral("os")).toString();
    const QVariantMap contextMap = context.toMap();
    const QVariantMap content = contextMap.value(QStringLiteral("content")).toMap();
    const QVariantMap registry = content.value(QStringLiteral("registry")).toMap();
    const QString target = content.value(QStringLiteral("target")).toString();
    const QString family = content.value(QStringLiteral("family")).toString();

    const QJsonObject families = root.value(QStringLiteral("platforms"))
                                     .toObject()
                                     .value(os)
                                     .toObject()
                                     .value(QStringLiteral("families"))
                                     .toObject();
    if (families.isEmpty())
        return;
    // Only the family this check is for: another one would overwrite its registry.
    if (!families.contains(family)) {
        qWarning().noquote() << QStringLiteral("[Update] Famille absente du manifeste : %1").arg(family);
        return;
    }

    QVariantList queue;
    QJsonArray accepted;
    const QJsonArray entries = families.value(family).toObject().value(QStringLiteral("plugins")).toArray();
    for (const QJsonValue &value : entries) {
        const QVariantMap p = value.toObject().toVariantMap();
        const QString id = p.value(QStringLiteral("id")).toString();
        QString reason;
        if (!UpdateRules::checkEntry(p, &reason)) {
            qWarning().noquote() << QStringLiteral("[Security] Entrée de manifeste refusée : %1 (%2)")
                                        .arg(id.isEmpty() ? p.value(QStringLiteral("file")).toString() : id, reason);
            continue;
        }
        accepted.append(value);
        const QString remote = p.value(QStringLiteral("version")).toString();
        if (!registry.contains(id)) {
            qDebug() << "[Critical] Plugin système manquant dans le registre client :" << id;
            queue << p;
            continue;
        }
        const QString local = registry.value(id).toMap().value(QStringLiteral("version")).toString();
        if (UpdateRules::isNewer(remote, local)) {
            qDebug() << "[Update] MAJ détectée pour" << id << ":" << local << "->" << remote;
            queue << p;
        }
    }

    const QString targetJson = contextMap.value(QStringLiteral("targetJson")).toString();
    if (!targetJson.isEmpty()) {
        const QString path = targetJson + family + QStringLiteral(".json");
        QFile existingFile(path);
        QJsonObject existing;
        if (existingFile.open(QIODevice::ReadOnly))
            existing = QJsonDocument::fromJson(existingFile.readAll()).object();
        const QJsonObject merged =
            UpdateRules::mergeRegistry(existing, family, accepted, QDateTime::currentDateTime().toString(Qt::ISODate));
        QString error;
        if (!UpdateRules::writeFileAtomically(path, QJsonDocument(merged).toJson(QJsonDocument::Indented), &error))
            qWarning().noquote() << QStringLiteral("[Update] Registre non écrit : %1 (%2)").arg(path, error);
    }

    const QString origin = m.value(QStringLiteral("origin")).toString();
    if (queue.isEmpty()) {
        emit finished(origin, QVariantMap{{QStringLiteral("success"), false},
                                          {QStringLiteral("type"), QStringLiteral("plugins")}});
        return;
    }
    downloadNext(origin, {{QStringLiteral("content"), QVariantMap{{QStringLiteral("content"), queue},
                                                                  {QStringLiteral("target"), target},
                                                                  {QStringLiteral("os"), os},
                                                                  {QStringLiteral("verified"), false}}}});
}

void update::downloadNext(const QString &origin, const QVariantMap &state)
{
    const QVariantMap content = state.value(QStringLiteral("content")).toMap();
    const QVariantList queue = content.value(QStringLiteral("content")).toList();
    if (queue.isEmpty()) {
        // Success only when a file arrived whole and matched its hash.
        emit finished(origin,
                      QVariantMap{{QStringLiteral("success"), content.value(QStringLiteral("verified")).toBool()},
                                  {QStringLiteral("type"), QStringLiteral("plugins")}});
        return;
    }
    const QVariantMap item = queue.first().toMap();
    const QString os = content.value(QStringLiteral("os")).toString();
    const QUrl url =
        UpdateRules::endpoint(address.url, {QStringLiteral("api"), QStringLiteral("download"),
                                            item.value(QStringLiteral("origin"), QStringLiteral("core")).toString(), os,
                                            item.value(QStringLiteral("file")).toString()});
    const QVariantMap request{
        {QStringLiteral("tag"), QStringLiteral("network.http")},
        {QStringLiteral("origin"), origin},
        {QStringLiteral("data"), QVariantMap{{QStringLiteral("method"), QStringLiteral("GET")},
                                             {QStringLiteral("request"), QStringLiteral("network")},
                                             {QStringLiteral("strictJSON"), false},
                                             {QStringLiteral("url"), url.toString()}}},
        {QStringLiteral("context"),
         QVariantMap{{QStringLiteral("callbackReceiver"), QVariant::fromValue<QObject *>(this)},
                     {QStringLiteral("callbackSlot"), QStringLiteral("onBinaryDownloaded")},
                     {QStringLiteral("content"), content}}}};
    emit internalRequest(request);
}

void update::onBinaryDownloaded(const QVariant &payload, const QVariant &context)
{
    const QVariantMap m = payload.toMap();
    const QString origin = m.value(QStringLiteral("origin")).toString();
    QVariantMap contextMap = context.toMap();
    QVariantMap content = contextMap.value(QStringLiteral("content")).toMap();
    QVariantList queue = content.value(QStringLiteral("content")).toList();
    if (queue.isEmpty())
        return;
    const QVariantMap item = queue.takeFirst().toMap();
    const QString file = item.value(QStringLiteral("file")).toString();
    const QString hash = item.value(QStringLiteral("hash")).toString();
    const QString path = content.value(QStringLiteral("target")).toString() + file;
    const QByteArray bytes = m.value(QStringLiteral("payload")).toByteArray();

    if (!m.value(QStringLiteral("success"), false).toBool()) {
        qWarning() << "[Update] Échec de la transaction pour :" << file;
    } else if (!bytes.isEmpty() && UpdateRules::isPlainSegment(file)) {
        // Hashed in memory: only bytes that match ever get the final name.
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        if (digest == hash) {
            QString error;
            if (UpdateRules::writeFileAtomically(path, bytes, &error)) {
                qDebug() << "[Update] Fichier validé :" << file;
                content.insert(QStringLiteral("verified"), true);
            } else {
                qWarning().noquote() << QStringLiteral("[Update] Fichier non écrit : %1 (%2)").arg(path, error);
            }
        } else {
            qCritical() << "[Security] HASH MISMATCH pour" << file;
            QFile::remove(path);
        }
    }
    content.insert(QStringLiteral("content"), queue);
    contextMap.insert(QStringLiteral("content"), content);
    downloadNext(origin, contextMap);
}

QString update::fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(65536);
        if (chunk.isEmpty())
            break;
        hash.addData(chunk);
    }
    return QString::fromLatin1(hash.result().toHex());
}
