/*
 * Builds the lists behind the project settings: id rows with their labels, plain texts, and the
 * CPU models that go with an architecture text. The functions share no state and build a new list
 * on every call, so a caller may change what it receives. Labels leave here untranslated, because
 * QT_TRANSLATE_NOOP marks a literal for extraction and yields it unchanged; the lookup in the
 * "ProjectConfigDialog" context is left to the caller. cpuModelsFor() alone takes input, and it
 * leaves the classification to archFamilyOf().
 */
#include "targetvocabulary.h"

#include "architecture.h"

#include <QtGlobal>

namespace TargetVocabulary {

// Rows hold bare pointers, which stay valid for the whole run because the ids and the literals
// have static storage.
QList<IdRow> projectTypes()
{
    return {
        {PROJ_EXE, QT_TRANSLATE_NOOP("ProjectConfigDialog", "Executable Application")},
        {PROJ_DLL, QT_TRANSLATE_NOOP("ProjectConfigDialog", "Dynamic Library")},
        {PROJ_STATIC, QT_TRANSLATE_NOOP("ProjectConfigDialog", "Static Library")},
        {PROJ_BARE, QT_TRANSLATE_NOOP("ProjectConfigDialog", "Bare Metal Firmware")},
        {PROJ_PLUGIN, QT_TRANSLATE_NOOP("ProjectConfigDialog", "Shared Object (Plugin)")},
        {PROJ_ISO, QT_TRANSLATE_NOOP("ProjectConfigDialog", "Isolated Function")},
    };
}

QList<IdRow> assemblerSyntaxes()
{
    return {
        {SYN_UAL, QT_TRANSLATE_NOOP("ProjectConfigDialog", "ARM Unified Syntax (UAL)")},
        {SYN_INTEL, QT_TRANSLATE_NOOP("ProjectConfigDialog", "Intel")},
        {SYN_ATT, QT_TRANSLATE_NOOP("ProjectConfigDialog", "AT&T")},
    };
}

// ELF is a prefix of ELF_LINUX, so a prefix test for the first id would also accept the second.
QList<IdRow> objectFormats()
{
    return {
        {ELF, QT_TRANSLATE_NOOP("ProjectConfigDialog", "ELF (Bare Metal)")},
        {ELF_LINUX, QT_TRANSLATE_NOOP("ProjectConfigDialog", "ELF (Linux)")},
        {PE, QT_TRANSLATE_NOOP("ProjectConfigDialog", "PE (Windows)")},
        {MACHO, QT_TRANSLATE_NOOP("ProjectConfigDialog", "Mach-O (macOS)")},
        {BIN, QT_TRANSLATE_NOOP("ProjectConfigDialog", "Raw Binary (.bin)")},
    };
}

// ABI_AAPCS_ARM and ABI_AAPCS_ARM64 overlap in the same way as the two ELF ids.
QList<IdRow> abis()
{
    return {
        {ABI_AAPCS_ARM, QT_TRANSLATE_NOOP("ProjectConfigDialog", "AAPCS32 (ARM)")},
        {ABI_AAPCS_ARM64, QT_TRANSLATE_NOOP("ProjectConfigDialog", "AAPCS64 (AArch64)")},
        {ABI_SYSV_X86, QT_TRANSLATE_NOOP("ProjectConfigDialog", "System V (Linux/Unix x86)")},
        {ABI_X64_MSVC, QT_TRANSLATE_NOOP("ProjectConfigDialog", "Microsoft x64")},
        {ABI_X64_MINGW, QT_TRANSLATE_NOOP("ProjectConfigDialog", "Microsoft x64 MinGW")},
        {ABI_EABI, QT_TRANSLATE_NOOP("ProjectConfigDialog", "EABI (Embedded)")},
    };
}

// "ARMv8" occurs in rows 1, 2 and 3, and "ARM64" in rows 2 and 3, so neither substring is enough
// by itself to tell these rows apart.
QStringList architectures()
{
    return {
        QStringLiteral("ARMv7-M (32-bit)"),
        QStringLiteral("ARMv8-M (32-bit Secure Embedded)"),
        QStringLiteral("ARMv8 / ARM64 / Apple Silicon"),
        QStringLiteral("ARM64 / ARMv8-A (Standard)"),
        QStringLiteral("x86_64 (PC / Desktop)"),
        QStringLiteral("RISC-V (Open ISA)"),
    };
}

// Patches a copy of architectures() by position: row 0 turns from "ARMv7-M (32-bit)" into "ARMv7-M
// (32 bits)", while rows 2 to 5 pass through unchanged. Reordering architectures() means moving
// these two indices as well.
QStringList frenchArchitectures()
{
    QStringList texts = architectures();
    texts[0] = QStringLiteral("ARMv7-M (32 bits)");
    texts[1] = QStringLiteral("ARMv8-M (32 bits Secure Embedded)");
    return texts;
}

QStringList assemblers()
{
    return {QString::fromLatin1(ASM_GNU_AS), QString::fromLatin1(ASM_CLANG), QString::fromLatin1(ASM_NASM),
            QString::fromLatin1(ASM_FASM), QString::fromLatin1(CUSTOM)};
}

// "CLANG" and "Custom" also appear among the assemblers, so a stored text has a meaning only
// together with the setting it belongs to.
QStringList linkerEngines()
{
    return {QString::fromLatin1(LINKER_CLANG), QString::fromLatin1(LINKER_GNU_LD), QString::fromLatin1(LINKER_LLVM_LLD),
            QString::fromLatin1(CUSTOM)};
}

// Positions must match RunnerMode, automatic at 0 and custom at 1, since projects store the index
// and not the text.
QStringList runnerModes()
{
    return {QStringLiteral("Auto (Natif)"), QString::fromLatin1(CUSTOM)};
}

QStringList cpuModelsFor(const QString &architecture)
{
    // There is no default label, so compilers that check enum switches can report a family added
    // without a list.
    switch (archFamilyOf(architecture)) {
    case ArchFamily::ArmV7:
        return {QStringLiteral("Cortex-M0"),          QStringLiteral("Cortex-M0+"),
                QStringLiteral("Cortex-M3"),          QStringLiteral("Cortex-M4 (FPU)"),
                QStringLiteral("Cortex-M7 (DP-FPU)"), QStringLiteral("Cortex-A7 (RPi 2)"),
                QStringLiteral("Cortex-A15")};
    case ArchFamily::Apple:
        return {QStringLiteral("Apple M1 (Tonga)"), QStringLiteral("Apple M2 (Staten)"),
                QStringLiteral("Apple M3 (Ibiza)"), QStringLiteral("Apple M4 (Donan)"),
                QStringLiteral("Apple M5 (Hidra)"), QStringLiteral("Apple M6")};
    case ArchFamily::ArmV8M:
        return {QStringLiteral("Cortex-M23 (Baseline)"), QStringLiteral("Cortex-M33 (Mainline)"),
                QStringLiteral("Cortex-M55 (Helium)"), QStringLiteral("Cortex-M85 (PAC/BTI)")};
    case ArchFamily::AArch64:
        return {QStringLiteral("Cortex-A53 (RPi 3)"),  QStringLiteral("Cortex-A72 (RPi 4)"),
                QStringLiteral("Cortex-A76 (RPi 5)"),  QStringLiteral("Cortex-X1"),
                QStringLiteral("Neoverse-N1 (Cloud)"), QStringLiteral("Generic AArch64")};
    case ArchFamily::X86_64:
        return {QStringLiteral("Generic x86_64"),
                QStringLiteral("Haswell (Intel 4th Gen)"),
                QStringLiteral("Skylake (Intel 6th Gen)"),
                QStringLiteral("Tiger Lake (Intel 11th Gen)"),
                QStringLiteral("Alder Lake (Intel 12th+ Hybrid)"),
                QStringLiteral("Sapphire Rapids (Xeon)"),
                QStringLiteral("Zen 2 (Ryzen 3000)"),
                QStringLiteral("Zen 3 (Ryzen 5000)"),
                QStringLiteral("Zen 4 (Ryzen 7000)")};
    // This family mixes 32-bit and 64-bit models; the width shows in the chosen CPU text, not in
    // the family.
    case ArchFamily::RiscV:
        return {QStringLiteral("RV32I (Base)"), QStringLiteral("RV32IMAC (Embedded)"),
                QStringLiteral("RV64I"),        QStringLiteral("RV64GC (Linux-ready)"),
                QStringLiteral("SiFive-U54"),   QStringLiteral("SiFive-E31"),
                QStringLiteral("T-Head C906"),  QStringLiteral("SpacemiT-X100")};
    case ArchFamily::Unknown:
        break;
    }
    // Reached for Unknown, so the result has at least one item whatever the text, even an empty
    // one.
    return {QStringLiteral("Generic")};
}

} // namespace TargetVocabulary
