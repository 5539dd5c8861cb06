#include "networkrules.h"

#include <cmath>
#include <optional>

namespace NetworkRules {

namespace {
bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The request's "timeout" in ms; nothing when absent, negative or not a number.
std::optional<int> requestedMs(const QVariant &timeout)
{
    if (!timeout.isValid() || timeout.isNull())
        return std::nullopt;
    bool ok = false;
    // Text only when it spells a number.
    const double seconds = isNumber(timeout) ? timeout.toDouble(&ok) : timeout.toString().trimmed().toDouble(&ok);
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
    if (!isNumber(maxBytes))
        return maxBodyBytes;
    // Also a number read from JSON, as long as it is whole.
    const double value = maxBytes.toDouble();
    if (!std::isfinite(value) || value < 1 || value >= double(maxBodyBytes) || std::floor(value) != value)
        return maxBodyBytes;
    return qint64(value);
}

bool isAllowedScheme(const QString &scheme)
{
    return scheme.isEmpty() || scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace NetworkRules
