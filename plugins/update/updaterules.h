#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// What the update plug-in decides on its own, apart from any transfer.
namespace UpdateRules {

// The update server's base address, checked once when the plug-in wakes.
struct ServerAddress
{
    enum Status
    {
        Unset,
        Accepted,
        Refused
    };
    Status status = Unset;
    QUrl url; // when accepted: scheme, host, port and any path prefix
};

// https with a host, or http to a literal loopback address only; no user
// info, query or fragment. Blank text is unset.
ServerAddress checkServerAddress(const QString &text);

// base + "/" + segments, each segment one path element; any prefix is kept.
QUrl endpoint(const QUrl &base, const QStringList &segments);

// One path element made of `allowed` characters, not "." nor "..".
bool isPlainSegment(const QString &text, bool allowUpperCase = true);

// Whether a manifest entry may be queued; `reason` names what is wrong.
bool checkEntry(const QVariantMap &entry, QString *reason = nullptr);

// Numeric comparison of dotted versions: a missing segment counts as 0 and
// parsing stops at the first part that is not a number.
bool isNewer(const QString &remote, const QString &local);

// The family registry after a check: `existing` keeps its other families
// and each of its records as it is; ids of `manifestEntries` it lacks are
// added with version "0.0.0"; "last_scan" is set.
QJsonObject mergeRegistry(const QJsonObject &existing, const QString &family, const QJsonArray &manifestEntries,
                          const QString &lastScan);

// Writes a file whole through a hidden temporary file in its folder, then
// renames it over the target: the old file stays whole on any failure.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace UpdateRules
