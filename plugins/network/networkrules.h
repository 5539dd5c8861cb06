#pragma once

#include <QString>
#include <QVariant>

namespace NetworkRules {

// Largest body a request may bring back: past it the transfer is aborted.
inline constexpr qint64 maxBodyBytes = qint64(256) * 1024 * 1024;

// The body limit of a request's "maxBytes": a whole number from 1 up to
// maxBodyBytes; anything else is maxBodyBytes. A request may lower the cap,
// never raise it.
qint64 bodyLimit(const QVariant &maxBytes);
inline constexpr int defaultTimeoutMs = 20000;
// A day: a larger value is taken as a day.
inline constexpr qint64 maxTimeoutSeconds = 24 * 3600;

// The transfer time-out for a request's "timeout" value, in ms: seconds × 1000;
// 0 means none; absent, negative or not a number counts as absent (20 s).
int transferTimeoutMs(const QVariant &timeout);

// Total time a transfer may take, in ms, whatever arrives meanwhile: the
// request's "timeout" in seconds when above 0, otherwise 30 s. A body that
// trickles in is cut there, as a silent one is by transferTimeoutMs.
inline constexpr int defaultDeadlineMs = 30000;
int transferDeadlineMs(const QVariant &timeout);

// Only the network is fetched: file:, qrc: or data: would read local files.
// An empty scheme is left to the network layer, which fails it.
bool isAllowedScheme(const QString &scheme);

} // namespace NetworkRules
