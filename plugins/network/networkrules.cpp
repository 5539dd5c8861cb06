#include "networkrules.h"

#include <cmath>
#include <optional>

namespace NetworkRules {

namespace {
// The request's "timeout" in ms; nothing when absent, negative or not a number.
std::optional<int> requestedMs(const QVariant &timeout)
{
    if (!timeout.isValid() || timeout.isNull())
        return std::nullopt;
    bool ok = false;
    double seconds = 0;
    switch (timeout.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        seconds = timeout.toDouble(&ok);
        break;
    default:
        // Text only when it spells a number.
        seconds = timeout.toString().trimmed().toDouble(&ok);
        break;
    }
    if (!ok || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    const qint64 whole = qint64(std::min(seconds, double(maxTimeoutSeconds)));
    return int(whole * 1000);
}
} // namespace

int transferTimeoutMs(const QVariant &timeout)
{
    return requestedMs(timeout).value_or(defaultTimeoutMs);
}

int transferDeadlineMs(const QVariant &timeout)
{
    const int ms = requestedMs(timeout).value_or(0);
    return ms > 0 ? ms : defaultDeadlineMs;
}

qint64 bodyLimit(const QVariant &maxBytes)
{
    bool ok = false;
    qint64 limit = 0;
    switch (maxBytes.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        limit = maxBytes.toLongLong(&ok);
        break;
    case QMetaType::Double: {
        // A number read from JSON: only a whole one within range.
        const double value = maxBytes.toDouble();
        ok = std::isfinite(value) && value >= 1 && value < double(maxBodyBytes) && std::floor(value) == value;
        limit = ok ? qint64(value) : 0;
        break;
    }
    default:
        break;
    }
    return ok && limit > 0 && limit < maxBodyBytes ? limit : maxBodyBytes;
}

bool isAllowedScheme(const QString &scheme)
{
    return scheme.isEmpty() || scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace NetworkRules
