#pragma once

#include "cpustate.h"
#include "logmanager.h"

#include <QString>

// How a run ended, as the window shows it. A run gives no verdict when it
// ended without registers (a crash, a stop, the watchdog) or with neither
// a stack nor an ABI verdict (the runner's time limit, a refused program,
// an exit through a system call): both lights then go neutral. When such a
// run also said something wrong, or left no registers at all, the status
// line tells how it ended, in the error colour.
class RunEnding
{
public:
    static bool hasVerdict(const CpuState &state);

    // A run began: what earlier runs said is forgotten.
    void start();
    // One line of the Application console.
    void note(LogLevel level, const QString &text);
    // The run's last error line, else its last warning; empty when it said nothing wrong.
    QString text() const;
    // Whether the status line turns to the error colour for this end.
    bool endsInError(const CpuState &state) const;

private:
    QString lastError;
    QString lastWarning;
};
