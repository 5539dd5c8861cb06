#pragma once

#include <QString>
#include <QStringList>

// The words of the assembly dialects the editor knows, shared by the
// highlighting and completion plug-ins.
namespace AsmVocabulary {

enum class Family
{
    AArch64,
    Arm32,
    X86_64,
    RiscV,
    Generic
};

// The dialect of a project's architecture text, as archFamilyOf reads it
// ("ARM64 / ARMv8-A (Standard)", "ARMv7-M (32 bits)", ...).
Family familyOf(const QString &arch);

QStringList mnemonics(Family family);
QStringList registers(Family family);
QStringList directives(Family family);

// Comment markers that start a comment to the end of the line.
QStringList lineCommentMarkers(Family family);

// Completion words: mnemonics, registers and directives, without duplicates.
QStringList completionWords(Family family);

} // namespace AsmVocabulary
