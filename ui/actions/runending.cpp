/*
 * Keeps the last error and last warning of the current run and weighs them against the final CPU
 * state. start() has to run before a new run's first note(), or an older message would colour its
 * ending.
 */
#include "runending.h"

bool RunEnding::hasVerdict(const CpuState &state)
{
    return !state.registers.isEmpty() && (state.stackReported || state.abiMask != CpuState::abiUndetermined);
}

void RunEnding::start()
{
    lastError.clear();
    lastWarning.clear();
}

void RunEnding::note(LogLevel level, const QString &text)
{
    if (level == LogLevel::ERR)
        lastError = text;
    else if (level == LogLevel::WRN)
        lastWarning = text;
}

QString RunEnding::text() const
{
    return lastError.isEmpty() ? lastWarning : lastError;
}

bool RunEnding::endsInError(const CpuState &state) const
{
    return !hasVerdict(state) && (state.registers.isEmpty() || !text().isEmpty());
}
