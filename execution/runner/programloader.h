#pragma once

#include "programimage.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

// Recognises the program file's format and hands it to the matching loader.
class ProgramLoader
{
public:
    // Loading stops with an error once the deadline has passed.
    static bool load(const QByteArray &file, ProgramImage &image, QString &error,
                     const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever));
};
