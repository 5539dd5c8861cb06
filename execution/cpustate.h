#pragma once

#include "logtypes.h"

#include <QList>
#include <QMetaType>
#include <QString>

// One row of the register list of a run.
struct RegisterEntry
{
    QString name;
    quint64 value = 0;
    quint32 bitWidth = 64;
    QString group;
};

// One 128-bit vector register.
struct SimdValue
{
    quint64 lo = 0;
    quint64 hi = 0;
};

// The result of one run, passed by value. A default record is the empty
// state emitted after a crash, a stop or a watchdog time-out.
struct CpuState
{
    // An ABI mask with every bit set: the runner made no ABI verdict.
    static constexpr quint64 abiUndetermined = ~quint64(0);
    static constexpr int stackAlignmentBit = 60;

    QString arch;
    QList<RegisterEntry> registers;
    quint64 sp = 0;
    QList<quint64> stack;
    quint64 flags = 0;
    quint64 abiMask = 0;
    bool stackImbalanced = false;
    // The runner sent a stack verdict; without it stackImbalanced says nothing.
    bool stackReported = false;
    QList<quint64> spe;
    QList<quint64> prv;
    QList<SimdValue> simd;
};

Q_DECLARE_METATYPE(CpuState)

// The ABI verdict of a state: 0 respected, 1 violated (general or vector
// registers), 2 not determined. Bit 60 alone counts as respected here.
enum class AbiStatus : int
{
    Respected = 0,
    Violated = 1,
    Undetermined = 2
};

bool hasGeneralViolation(const CpuState &state);
bool hasVectorViolation(const CpuState &state);
AbiStatus abiStatus(const CpuState &state);

// One console line of the run verdicts.
struct VerdictLine
{
    LogLevel level = LogLevel::INF;
    QString text;

    bool operator==(const VerdictLine &other) const { return level == other.level && text == other.text; }
};

// The stack verdict then the ABI verdict of a normal end, as console lines.
// `stackReported` says whether the runner sent a stack verdict at all: a
// runner that said nothing about the stack gets no stack line.
QList<VerdictLine> runVerdicts(const CpuState &state, bool stackReported, bool trampoline, bool strictAbi);

void registerCpuStateMetaType();
