#pragma once

#include <algorithm>
#include <cstddef>

// The value at `at` (0 to 1) of the way through the sorted values, at the
// nearest rank. Sorts a copy; the values must not be empty.
template <typename Values> auto quantile(Values values, double at)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(at * double(values.size() - 1) + 0.5)];
}

// The middle value, the upper of the two middle ones for an even count.
template <typename Values> auto median(const Values &values)
{
    return quantile(values, 0.5);
}
