#pragma once

// The line protocol between runner_v2 and the run controller's report
// reader: one home for the prefixes both sides compare. Plain constants
// only, so that the reader can include this without the runner.
namespace ReportProtocol {

// "REG:name:value" — a general register, SP, PC/RIP or the flags.
inline constexpr char kRegister[] = "REG:";
// "SPE:index:value" — special values (FPSR, FPCR, ...).
inline constexpr char kSpecial[] = "SPE:";
// "PRV:index:value" — further values.
inline constexpr char kPrivate[] = "PRV:";
// "SIMD:index:32 hex digits" — a vector register, high half first.
inline constexpr char kSimd[] = "SIMD:";
// "STK:index:value" — a 64-bit word at the stack pointer.
inline constexpr char kStack[] = "STK:";
// "INF:ENTRY:value" — run-time address of the entry symbol.
inline constexpr char kEntry[] = "INF:ENTRY:";
// "ERR:kind:value" and its three kinds.
inline constexpr char kError[] = "ERR:";
inline constexpr char kAbi[] = "ERR:ABI:";
inline constexpr char kStackBalance[] = "ERR:STK:";
inline constexpr char kCrash[] = "ERR:CRASH:";
// Lines starting with this are swallowed by the reader; the end line is one.
inline constexpr char kSwallowed[] = "---";
inline constexpr char kEndLine[] = "---QUORLIX_RESULT_END---";

// The ABI mask of a run that made no verdict.
inline constexpr char kNoVerdictMask[] = "FFFFFFFFFFFFFFFF";

// The most bytes of standard output the reader accepts from one run.
inline constexpr long long kMaxOutputBytes = 20480;

// Every prefix the reader acts on, in the order it compares them; a program
// line starting with one of these must not reach the reader as it is.
inline constexpr const char *kPrefixes[] = {kRegister, kSpecial, kPrivate, kSimd, kStack, kEntry, kError, kSwallowed};

} // namespace ReportProtocol
