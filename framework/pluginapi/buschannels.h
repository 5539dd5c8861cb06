#pragma once

#include <QLatin1String>

// Channels of the message bus, shared by the application and the plug-ins.
// Any other channel is "<moduleId>.<action>", routed to that module.
namespace BusChannel {

inline constexpr QLatin1String criticalUpdate("core.critical.update");
inline constexpr QLatin1String systemVersion("core.system.version");
inline constexpr QLatin1String systemLog("core.system.log");
inline constexpr QLatin1String executePlugin("core.execute.plugin");
inline constexpr QLatin1String jobFinished("core.job.finished");
inline constexpr QLatin1String requestFinished("core.request.finished");
inline constexpr QLatin1String consoleError("core.console.error");
inline constexpr QLatin1String reportProcess("core.report.process");
inline constexpr QLatin1String processEvent("core.process.event");
inline constexpr QLatin1String applyNative("style.applyNative");

} // namespace BusChannel
