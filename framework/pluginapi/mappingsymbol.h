#pragma once

#include <QByteArray>

// Arm and AArch64 mapping symbols "$x", "$d", "$a", "$t" (optionally
// followed by ".<anything>"), and RISC-V's "$x" followed by its ISA string
// ("$xrv64i2p0..."). They mark where code of an instruction set or data
// starts; they never name anything.
inline bool isMappingSymbol(const QByteArray &name)
{
    if (name.size() < 2 || name.at(0) != '$')
        return false;
    if (name.startsWith("$xrv"))
        return true;
    const char c = name.at(1);
    if (c != 'x' && c != 'd' && c != 'a' && c != 't')
        return false;
    return name.size() == 2 || name.at(2) == '.';
}
