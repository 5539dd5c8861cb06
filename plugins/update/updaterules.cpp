/*
 * Decides which server address, manifest entries and versions an update check accepts, and how a
 * family's registry changes afterwards. The functions work on values passed in and do no transfer
 * or file access, so readManifest can run on a pool thread. It puts each entry through checkEntry,
 * then the registry and family filters, then isNewer, and queues what remains. The rules lean on
 * one another: endpoint relies on the trimmed path from checkServerAddress and on segments checked
 * beforehand.
 */
#include "updaterules.h"

#include "pluginplatform.h"
#include "trustedweburl.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

namespace UpdateRules {

ServerAddress checkServerAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blank text returns the default Unset status, so a caller can tell a missing address from a
    // refused one.
    if (trimmed.isEmpty())
        return {};
    ServerAddress refused{ServerAddress::Refused, {}};
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!isTrustedServerUrl(url))
        return refused;
    QUrl base = url;
    QString path = base.path();
    // endpoint adds its own slash, so trailing ones are cut: "/up//" becomes "/up", and "/"
    // becomes an empty path.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    base.setPath(path);
    return {ServerAddress::Accepted, base};
}

// Segments are joined as they are, so a slash inside one would add a path level; callers check
// them first.
QUrl endpoint(const QUrl &base, const QStringList &segments)
{
    QUrl url = base;
    url.setPath(base.path() + QLatin1Char('/') + segments.join(QLatin1Char('/')));
    return url;
}

bool isPlainSegment(const QString &text, bool allowUpperCase)
{
    static const QRegularExpression any(QStringLiteral("^[A-Za-z0-9._-]+$"));
    static const QRegularExpression lower(QStringLiteral("^[a-z0-9._-]+$"));
    // The dot is an allowed character, so these two names would pass the patterns although they
    // mean a folder. A name such as "a..b" is still accepted, and empty text fails because the
    // patterns need at least one character.
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return false;
    return (allowUpperCase ? any : lower).match(text).hasMatch();
}

// Stops at the first field that fails, and that field's name becomes the reason.
bool checkEntry(const QVariantMap &entry, QString *reason)
{
    auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    static const QRegularExpression dotted(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    const QString id = entry.value(QStringLiteral("id")).toString();
    const QString version = entry.value(QStringLiteral("version")).toString();
    const QString file = entry.value(QStringLiteral("file")).toString();
    const QString hash = entry.value(QStringLiteral("hash")).toString();
    const QString origin = entry.value(QStringLiteral("origin"), QStringLiteral("core")).toString();
    if (!isPlainSegment(id) || !id.contains(QLatin1String(".quorlix.")))
        return refuse(QStringLiteral("id"));
    if (!dotted.match(version).hasMatch())
        return refuse(QStringLiteral("version"));
    // The file name is not free: id "a.quorlix.b" with version "1.2" must give "a.quorlix.b.1.2"
    // plus the platform's suffix. An entry thus cannot name a file that belongs to another id.
    if (file != id + QLatin1Char('.') + version + pluginFileSuffix())
        return refuse(QStringLiteral("file"));
    if (!hex.match(hash).hasMatch())
        return refuse(QStringLiteral("hash"));
    if (!isPlainSegment(origin))
        return refuse(QStringLiteral("origin"));
    return true;
}

namespace {
// "1.2.x.4" gives 1 and 2. A part too large for 64 bits also ends the list, and empty text gives
// an empty list.
QList<qint64> versionParts(const QString &text)
{
    QList<qint64> parts;
    for (const QString &part : text.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 value = part.toLongLong(&ok);
        if (!ok)
            break;
        parts << value;
    }
    return parts;
}
} // namespace

// Compares numbers, not text: "1.10" is newer than "1.9" because 10 > 9, while "1.2.0" against
// "1.2" is equal and so not newer.
bool isNewer(const QString &remote, const QString &local)
{
    const QList<qint64> a = versionParts(remote);
    const QList<qint64> b = versionParts(local);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? a.at(i) : 0;
        const qint64 y = i < b.size() ? b.at(i) : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

int transferSeconds(const QVariant &requested)
{
    bool ok = false;
    const double seconds = requested.toDouble(&ok);
    // Written as a negation so that NaN, which fails every comparison, also falls back to the
    // maximum. 0.5 and 30 both give 25, and 12.7 gives 12 by truncation below.
    if (!ok || !(seconds >= 1) || seconds > maxTransferSeconds)
        return maxTransferSeconds;
    return int(seconds);
}

// Works in two stages: a problem with the whole manifest sets error and returns with an empty
// queue, while a problem with one entry only raises a counter. An entry ends in the queue or in
// one counter, or in neither when it is not newer.
ManifestReading readManifest(const QByteArray &body, const QString &os, const QString &family,
                             const QVariantMap &registry, const QSet<QString> &otherFamilies)
{
    ManifestReading reading;
    if (body.size() > maxManifestBytes) {
        reading.error =
            QStringLiteral("Manifeste trop volumineux : %1 octets (limite %2)").arg(body.size()).arg(maxManifestBytes);
        return reading;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (!document.isObject()) {
        reading.error = QStringLiteral("Manifeste illisible : %1")
                            .arg(body.isEmpty() ? QStringLiteral("réponse vide") : parseError.errorString());
        return reading;
    }
    const QJsonObject families = document.object()
                                     .value(QStringLiteral("platforms"))
                                     .toObject()
                                     .value(os)
                                     .toObject()
                                     .value(QStringLiteral("families"))
                                     .toObject();
    // Only the family this check is for: another one would reach another registry.
    if (!families.contains(family)) {
        reading.error = QStringLiteral("Famille absente du manifeste : %1").arg(family);
        return reading;
    }
    const QJsonArray entries = families.value(family).toObject().value(QStringLiteral("plugins")).toArray();
    if (entries.size() > maxManifestEntries) {
        reading.error =
            QStringLiteral("Manifeste trop grand : %1 entrées (limite %2)").arg(entries.size()).arg(maxManifestEntries);
        return reading;
    }
    // Holds ids of well-formed entries only, so a malformed entry does not use up its id and a
    // later correct one can still be queued.
    QSet<QString> seen;
    for (const QJsonValue &value : entries) {
        const QVariantMap p = value.toObject().toVariantMap();
        const QString id = p.value(QStringLiteral("id")).toString();
        QString reason;
        bool usable = checkEntry(p, &reason);
        if (usable && seen.contains(id)) {
            usable = false;
            reason = QStringLiteral("id en double");
        }
        if (!usable) {
            // Only the first refusal is kept as text; the rest are just counted. The file name
            // stands in when the entry has no id.
            if (reading.refused++ == 0)
                reading.firstRefused = QStringLiteral("%1 (%2)").arg(
                    id.isEmpty() ? p.value(QStringLiteral("file")).toString() : id, reason);
            continue;
        }
        // Done before the filters below, so a repeated id counts as refused even if its first
        // entry was not installed or not newer.
        seen.insert(id);
        if (!registry.contains(id)) {
            ++reading.notInstalled;
            continue;
        }
        if (otherFamilies.contains(id)) {
            ++reading.otherFamily;
            continue;
        }
        // A record without a version gives empty text, which isNewer treats as 0.
        const QString local = registry.value(id).toMap().value(QStringLiteral("version")).toString();
        if (!isNewer(p.value(QStringLiteral("version")).toString(), local))
            continue;
        // Tested last, so only real updates count as beyond the limit: 70 newer entries give 64
        // queued and 6 beyond.
        if (reading.queue.size() >= maxQueuedDownloads) {
            ++reading.beyondQueue;
            continue;
        }
        reading.queue << p;
    }
    return reading;
}

QSet<QString> registryIds(const QJsonObject &registryFile)
{
    // A record without an id adds an empty string, which matches no entry that passed checkEntry.
    QSet<QString> ids;
    const QJsonObject families = registryFile.value(QStringLiteral("families")).toObject();
    for (auto family = families.begin(); family != families.end(); ++family)
        for (const QJsonValue &record : family.value().toObject().value(QStringLiteral("plugins")).toArray())
            ids.insert(record.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

QJsonObject mergeRegistry(const QJsonObject &existing, const QString &family, const QStringList &installed,
                          const QString &lastScan, bool *added)
{
    QJsonObject root = existing;
    // These are copies taken out of the document, so changes reach root only through the inserts
    // at the end, made from the inside out. Missing levels start empty, so an empty document
    // becomes a valid registry.
    QJsonObject families = root.value(QStringLiteral("families")).toObject();
    QJsonObject familyObject = families.value(family).toObject();
    QJsonArray plugins = familyObject.value(QStringLiteral("plugins")).toArray();
    QSet<QString> known;
    for (const QJsonValue &record : std::as_const(plugins))
        known.insert(record.toObject().value(QStringLiteral("id")).toString());
    bool any = false;
    for (const QString &id : installed) {
        if (id.isEmpty() || known.contains(id))
            continue;
        // The host records the real version when it installs the file.
        plugins.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("version"), QStringLiteral("0.0.0")}});
        // Keeps an id listed twice in installed from getting two records.
        known.insert(id);
        any = true;
    }
    if (added)
        *added = any;
    familyObject.insert(QStringLiteral("plugins"), plugins);
    families.insert(family, familyObject);
    root.insert(QStringLiteral("families"), families);
    root.insert(QStringLiteral("last_scan"), lastScan);
    return root;
}

} // namespace UpdateRules
