#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// What the update plug-in decides on its own, apart from any transfer.
namespace UpdateRules {

// Bounds against hostile servers. A manifest lists a family's plug-ins:
// a few kilobytes. Past these it is refused whole before it is parsed.
inline constexpr qint64 maxManifestBytes = qint64(4) * 1024 * 1024;
inline constexpr qsizetype maxManifestEntries = 10000;
// The application check's reply is one small object.
inline constexpr qint64 maxApplicationReplyBytes = 64 * 1024;
// Files one check downloads at most, one after the other.
inline constexpr qsizetype maxQueuedDownloads = 64;
// Total time each transfer of a check may take, in seconds: below the bus's
// 30 s, so that a slow step still answers and the check with it.
inline constexpr int maxTransferSeconds = 25;

// The "timeout" this check passes to each of its transfers: the request's
// own when it is a number of seconds from 1 to maxTransferSeconds, else
// maxTransferSeconds.
int transferSeconds(const QVariant &requested);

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

// What a manifest asks of one plug-in check, decided off the GUI thread.
struct ManifestReading
{
    QString error;      // not empty: the manifest is refused whole
    QVariantList queue; // entries to download, in manifest order
    int refused = 0;    // malformed entries and repeated ids
    QString firstRefused;
    int notInstalled = 0; // ids the client's registry does not hold
    int otherFamily = 0;  // ids another family's registry file holds
    int beyondQueue = 0;  // past maxQueuedDownloads
};

// Reads the manifest body for `family` on `os`: an entry is queued when it
// is well formed, names a plug-in the client's `registry` holds (id ->
// {"version"}), at a newer version, and no id of `otherFamilies`; each id once.
ManifestReading readManifest(const QByteArray &body, const QString &os, const QString &family,
                             const QVariantMap &registry, const QSet<QString> &otherFamilies);

// Ids of every record of every family in a registry document.
QSet<QString> registryIds(const QJsonObject &registryFile);

// The family registry after a check: `existing` keeps its other families
// and each of its records as it is; each id of `installed` (files that were
// verified and written) it has no record of is added as {"id", "version":
// "0.0.0"} and nothing more, since a manifest is not registry data; "last_scan"
// is set. `added` says whether a record was added.
QJsonObject mergeRegistry(const QJsonObject &existing, const QString &family, const QStringList &installed,
                          const QString &lastScan, bool *added = nullptr);

} // namespace UpdateRules
