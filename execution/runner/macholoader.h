#pragma once

#include "programimage.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

// Loads a thin arm64 or x86_64 Mach-O executable, or the matching slice of a
// universal file, into a ProgramImage. A program that imports symbols from a
// library is refused: there is no dynamic loader to bind them.
class MachOLoader
{
public:
    static bool isMachO(const QByteArray &file);
    static bool load(const QByteArray &file, ProgramImage &image, const QDeadlineTimer &deadline, QString &error);

private:
    static bool loadThin(const QByteArray &file, ProgramImage &image, const QDeadlineTimer &deadline, QString &error);
};
