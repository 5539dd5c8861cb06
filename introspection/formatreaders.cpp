/*
 * Recognises assembler-local labels by spelling: "ltmp0", ".Lfoo" and "L12" match, "Label" and an
 * empty name do not.
 */
#include "formatreaders.h"

bool BinaryAnalyzer::isLocalLabel(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    if (name.contains("ltmp") || name.at(0) == '.')
        return true;
    return name.size() > 1 && name.at(0) == 'L' && name.at(1) >= '0' && name.at(1) <= '9';
}
