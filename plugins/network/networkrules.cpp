#include "networkrules.h"

#include <cmath>

namespace NetworkRules {

int transferTimeoutMs(const QVariant &timeout)
{
    if (!timeout.isValid() || timeout.isNull())
        return defaultTimeoutMs;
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
        return defaultTimeoutMs;
    const qint64 whole = qint64(std::min(seconds, double(maxTimeoutSeconds)));
    return int(whole * 1000);
}

bool isAllowedScheme(const QString &scheme)
{
    return scheme.isEmpty() || scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace NetworkRules
