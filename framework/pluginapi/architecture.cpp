#include "architecture.h"

#include <QLatin1String>

// The first test that holds decides, so the order matters: the Apple and
// ARMv8-M rows also hold "ARMv8". Project files keep these texts, so the
// tests and their case rules never change.
ArchFamily archFamilyOf(const QString &projectArchText)
{
    const QString &text = projectArchText;
    if (text.contains(QLatin1String("ARMv7")))
        return ArchFamily::ArmV7;
    if (text.contains(QLatin1String("Apple"), Qt::CaseInsensitive))
        return ArchFamily::Apple;
    if (text.contains(QLatin1String("v8-M"), Qt::CaseInsensitive))
        return ArchFamily::ArmV8M;
    if (text.contains(QLatin1String("ARM64")) || text.contains(QLatin1String("ARMv8")))
        return ArchFamily::AArch64;
    if (text.contains(QLatin1String("x86")))
        return ArchFamily::X86_64;
    if (text.contains(QLatin1String("RISC")))
        return ArchFamily::RiscV;
    return ArchFamily::Unknown;
}

namespace FileArch {

namespace {

struct Names
{
    const char *name;
    const char *tag;
};

// Indexed by the code.
constexpr Names names[] = {
    {nullptr, "Unknown"}, {"ARM64", "ARM64"}, {"x86_64", "X86_64"},
    {"x86", "X86"},       {"ARM32", "ARM32"}, {"RISC-V", "RISC-V"},
};

constexpr quint32 codeCount = sizeof(names) / sizeof(names[0]);

} // namespace

QString name(quint32 code, const QString &unknown)
{
    if (code == Unknown || code >= codeCount)
        return unknown;
    return QString::fromLatin1(names[code].name);
}

QString tagName(quint32 code)
{
    return QString::fromLatin1(names[code < codeCount ? code : Unknown].tag);
}

} // namespace FileArch
