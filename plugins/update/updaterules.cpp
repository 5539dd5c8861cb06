#include "updaterules.h"

#include "pluginplatform.h"
#include "trustedweburl.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>

namespace UpdateRules {

ServerAddress checkServerAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    ServerAddress refused{ServerAddress::Refused, {}};
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!isTrustedWebUrl(url) || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return refused;
    QUrl base = url;
    QString path = base.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    base.setPath(path);
    return {ServerAddress::Accepted, base};
}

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
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return false;
    return (allowUpperCase ? any : lower).match(text).hasMatch();
}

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
    if (file != id + QLatin1Char('.') + version + pluginFileSuffix())
        return refuse(QStringLiteral("file"));
    if (!hex.match(hash).hasMatch())
        return refuse(QStringLiteral("hash"));
    if (!isPlainSegment(origin))
        return refuse(QStringLiteral("origin"));
    return true;
}

namespace {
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

QJsonObject mergeRegistry(const QJsonObject &existing, const QString &family, const QJsonArray &manifestEntries,
                          const QString &lastScan)
{
    QJsonObject root = existing;
    QJsonObject families = root.value(QStringLiteral("families")).toObject();
    QJsonObject familyObject = families.value(family).toObject();
    QJsonArray plugins = familyObject.value(QStringLiteral("plugins")).toArray();
    QSet<QString> known;
    for (const QJsonValue &record : std::as_const(plugins))
        known.insert(record.toObject().value(QStringLiteral("id")).toString());
    for (const QJsonValue &value : manifestEntries) {
        QJsonObject record = value.toObject();
        const QString id = record.value(QStringLiteral("id")).toString();
        if (id.isEmpty() || known.contains(id))
            continue;
        // What the download needs is not registry data.
        record.remove(QStringLiteral("file"));
        record.remove(QStringLiteral("hash"));
        record.remove(QStringLiteral("origin"));
        // The host records the real version when it installs the file.
        record.insert(QStringLiteral("version"), QStringLiteral("0.0.0"));
        plugins.append(record);
        known.insert(id);
    }
    familyObject.insert(QStringLiteral("plugins"), plugins);
    families.insert(family, familyObject);
    root.insert(QStringLiteral("families"), families);
    root.insert(QStringLiteral("last_scan"), lastScan);
    return root;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(path);
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!temporary.open())
        return fail(temporary.errorString());
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return fail(temporary.errorString());
    temporary.close();
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(QStringLiteral("rename"));
    temporary.setAutoRemove(false);
    // Keep the permissions a plain new file would get.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    return true;
}

} // namespace UpdateRules
