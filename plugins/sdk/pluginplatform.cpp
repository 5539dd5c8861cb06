/*
 * Picks the platform name and plug-in suffix at compile time, except that the non-macOS name is
 * built once at run time and kept.
 */
#include "pluginplatform.h"

#include <QSysInfo>

QString pluginPlatformName()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("mac");
#else
    static const QString name = QSysInfo::kernelType() + QLatin1Char('-') + QSysInfo::buildCpuArchitecture();
    return name;
#endif
}

QString pluginFileSuffix()
{
#ifdef Q_OS_MACOS
    return QStringLiteral(".dylib");
#else
    return QStringLiteral(".so");
#endif
}
