#pragma once

#include <QString>
#include <QtGlobal>

// The two forms in which an architecture crosses the layers: the project's
// text, as the configuration dialog stores it, and the code an analysed file
// carries.

// What a project's architecture text stands for. The text is the dialog's row
// as shown in the interface language it was saved under, so it is recognised
// by substrings ("ARMv7-M (32 bits)" under French is still ArmV7).
enum class ArchFamily
{
    ArmV7,   // "ARMv7-M (32-bit)"
    ArmV8M,  // "ARMv8-M (32-bit Secure Embedded)"
    Apple,   // "ARMv8 / ARM64 / Apple Silicon"
    AArch64, // "ARM64 / ARMv8-A (Standard)"
    X86_64,  // "x86_64 (PC / Desktop)"
    RiscV,   // "RISC-V (Open ISA)"
    Unknown  // a text outside the dialog's rows
};

ArchFamily archFamilyOf(const QString &projectArchText);

// The 32-bit Arm rows: M-profile, Thumb code.
constexpr bool isArm32Family(ArchFamily family)
{
    return family == ArchFamily::ArmV7 || family == ArchFamily::ArmV8M;
}

// The 64-bit Arm rows.
constexpr bool isArm64Family(ArchFamily family)
{
    return family == ArchFamily::Apple || family == ArchFamily::AArch64;
}

// The architecture code of an analysed file (BinaryFileDetails::arch), sent
// as "arch" with the disassembly requests.
namespace FileArch {

enum Code : quint32
{
    Unknown = 0,
    ARM64 = 1,
    X86_64 = 2,
    X86 = 3,
    ARM32 = 4,
    RISCV = 5
};

// The code of the machine the application runs on.
constexpr Code host()
{
#if defined(__aarch64__)
    return ARM64;
#elif defined(__x86_64__)
    return X86_64;
#elif defined(__i386__)
    return X86;
#elif defined(__arm__)
    return ARM32;
#elif defined(__riscv)
    return RISCV;
#else
    return Unknown;
#endif
}

// "ARM64", "x86_64", "x86", "ARM32", "RISC-V"; `unknown` for any other code.
QString name(quint32 code, const QString &unknown);

// The spelling of platform tags: "ARM64", "X86_64", "X86", "ARM32", "RISC-V",
// "Unknown" for any other code.
QString tagName(quint32 code);

} // namespace FileArch
