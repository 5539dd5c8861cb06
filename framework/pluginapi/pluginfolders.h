#pragma once

#include <QLatin1String>
#include <QStringList>

// The plug-in root under the application's data folder and its folders,
// shared by the host and the plug-ins that write there.
namespace PluginFolder {

inline constexpr QLatin1String root("Plugins");
// The families' folders; each family's registry is "<family>.json" in root.
inline constexpr QLatin1String core("core");
inline constexpr QLatin1String extra("extra");
inline constexpr QLatin1String custom("custom");
// update/<family>/: downloaded files waiting to be installed at the next start.
inline constexpr QLatin1String update("update");

// The families in the order they are scanned.
inline QStringList families()
{
    return {core, extra, custom};
}

} // namespace PluginFolder
