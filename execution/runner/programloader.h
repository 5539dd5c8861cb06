#pragma once

#include "programimage.h"

#include <QByteArray>
#include <QString>

// Recognises the program file's format and hands it to the matching loader.
class ProgramLoader
{
public:
    static bool load(const QByteArray &file, ProgramImage &image, QString &error);
};
