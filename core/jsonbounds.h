#pragma once

#include <QJsonValue>

// Numbers read from files that may come from elsewhere: a value that is not
// a number counts as low, any other is clamped into [low, high].
namespace JsonBounds {

int clampedInt(const QJsonValue &value, int low, int high);

} // namespace JsonBounds
