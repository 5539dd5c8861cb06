/*
 * Turns a JSON value into a bounded int, dropping any fraction: 3.9 within [0, 10] gives 3.
 */
#include "jsonbounds.h"

#include <cmath>

int JsonBounds::clampedInt(const QJsonValue &value, int low, int high)
{
    if (!value.isDouble())
        return low;
    const double d = value.toDouble();
    // Bounds are tested on the double because casting one outside int's range is undefined.
    if (std::isnan(d) || d <= low)
        return low;
    if (d >= high)
        return high;
    return int(d);
}
