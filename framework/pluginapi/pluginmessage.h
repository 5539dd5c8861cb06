#pragma once

#include <QLatin1String>

// The words of a plug-in message, shared by the application and the
// plug-ins: a request posted on the bus is {tag, origin, data, context}, the
// data names its job in "request", and a reply is {uuid, success, error,
// payload, origin, context}.
namespace MessageKey {

inline constexpr QLatin1String tag("tag");
inline constexpr QLatin1String origin("origin");
inline constexpr QLatin1String data("data");
inline constexpr QLatin1String request("request");
inline constexpr QLatin1String uuid("uuid");
inline constexpr QLatin1String success("success");
inline constexpr QLatin1String error("error");
inline constexpr QLatin1String payload("payload");
inline constexpr QLatin1String context("context");
// In the context: the callback the sender names for the reply.
inline constexpr QLatin1String callbackReceiver("callbackReceiver");
inline constexpr QLatin1String callbackSlot("callbackSlot");
// In the data: the bus never times the transaction out.
inline constexpr QLatin1String isPersistent("isPersistent");
// Of a "network.http" request: the largest body it takes, in bytes.
inline constexpr QLatin1String maxBytes("maxBytes");
// Of "core.console.error": the line's text.
inline constexpr QLatin1String consoleText("err");

} // namespace MessageKey

// Services addressed by tag.
namespace ServiceTag {

inline constexpr QLatin1String update("core.update");
inline constexpr QLatin1String network("network.http");
inline constexpr QLatin1String toolchain("toolchain");
inline constexpr QLatin1String highlight("highlight");
inline constexpr QLatin1String suggest("suggest");
inline constexpr QLatin1String runnerCheck("sentinel");
inline constexpr QLatin1String assistant("ia_handler");
inline constexpr QLatin1String disassembler("engine.disassembler");
inline constexpr QLatin1String exportDisassembly("export.disassembly");
inline constexpr QLatin1String exportSymbols("export.symbols");

} // namespace ServiceTag

// Job names a request's data gives in "request".
namespace RequestName {

inline constexpr QLatin1String request("request");
inline constexpr QLatin1String network("network");
inline constexpr QLatin1String disasm("disasm");
inline constexpr QLatin1String analyze("analyze");
inline constexpr QLatin1String runScript("runScript");
inline constexpr QLatin1String getPatterns("getPatterns");
inline constexpr QLatin1String autoConfig("autoConfig");
inline constexpr QLatin1String guiConfig("guiConfig");

} // namespace RequestName
