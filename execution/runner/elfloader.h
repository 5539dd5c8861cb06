#pragma once

#include "programimage.h"

#include <QByteArray>
#include <QString>

// Loads a static ELF executable (fixed address or static PIE, Linux or bare
// metal) into a ProgramImage. Anything that needs a dynamic loader or that
// this runner cannot emulate is refused with a one-line reason.
class ElfLoader
{
public:
    static bool isElf(const QByteArray &file);
    static bool load(const QByteArray &file, ProgramImage &image, QString &error);
};
