/*
 * Judges a name by its text alone, without looking at the disk, so a name that passes may not
 * exist.
 */
#include "pathcomponent.h"

#include <QDir>

bool isSafePathComponent(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    return !QDir::isAbsolutePath(name);
}
