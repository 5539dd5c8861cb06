#pragma once

#include <QString>

// Tells whether this machine can start a program, without running it to the
// end: a file found on the PATH may be built for another machine (a 32-bit
// program on a kernel without 32-bit support) or be a script whose
// interpreter is not installed.
class ProgramStartCheck
{
public:
    // Empty when the program can be started here, otherwise why it cannot.
    // Programs of the host's own kind are taken as runnable; any other one is
    // started once, with standard input closed, and killed at once; the answer
    // is kept for the rest of the process.
    static QString whyCannotStart(const QString &path);
};
