#pragma once

#include "binaryfiledetails.h"
#include "cpustate.h"
#include "runner/reportprotocol.h"

#include <QByteArray>
#include <QStringList>

#include <array>
#include <optional>

// The raw report of one run: 198 slots, all zero at launch.
//   10-40 X0-X30, 41 SP, 42 PC, 43 flags, 44-51 stack words, 52 ABI mask,
//   53 stack imbalance, 54-117 V0-V31 (low, high), 118-147 SPE, 148-177 PRV.
// No report line writes slots 0-9; slot 0 records which verdict lines came.
struct RegisterDumpV2
{
    static constexpr int slotCount = 198;
    static constexpr int gprSlot = 10;
    static constexpr int spSlot = 41;
    static constexpr int pcSlot = 42;
    static constexpr int flagsSlot = 43;
    static constexpr int stackSlot = 44;
    static constexpr int abiSlot = 52;
    static constexpr int stackImbalanceSlot = 53;
    static constexpr int simdSlot = 54;
    static constexpr int speSlot = 118;
    static constexpr int prvSlot = 148;
    static constexpr int receivedSlot = 0;
    static constexpr quint64 abiReceived = 1;
    static constexpr quint64 stackReceived = 2;

    std::array<quint64, slotCount> values{};

    bool abiReported() const { return values[receivedSlot] & abiReceived; }
    bool stackReported() const { return values[receivedSlot] & stackReceived; }
};

// What the reader keeps between two chunks of one run.
struct ReportParserState
{
    qint64 totalBytes = 0;
    QByteArray buffer;     // the unfinished last line
    quint64 entryAddr = 0; // run-time entry from the last INF:ENTRY: line
};

// What one chunk gives the controller.
struct ReportChunkResult
{
    QStringList terminalLines;    // for the terminal pane, in order
    std::optional<int> highlight; // static crash address to select
    bool overLimit = false;       // the run passed the output limit; nothing was read
};

namespace RunnerReport {

// The most bytes of standard output one run may send.
inline constexpr qint64 maxOutputBytes = ReportProtocol::kMaxOutputBytes;

// Reads one chunk of runner output into `dump`. `symbol` is the entry
// symbol the run was started with; the crash mapping looks it up in
// `details`.
ReportChunkResult parseChunk(RegisterDumpV2 &dump, ReportParserState &state, const QByteArray &chunk,
                             const BinaryFileDetails &details, const QString &symbol);

// Reads the unfinished last line once the runner has ended: output without
// a final line feed is still a line.
ReportChunkResult finish(RegisterDumpV2 &dump, ReportParserState &state, const BinaryFileDetails &details,
                         const QString &symbol);

// The first section of `details` whose range holds `address`.
const SectionInfo *findSectionAt(const BinaryFileDetails &details, quint64 address);

// The state of a normal end. Without an ABI verdict line the mask is "not
// determined".
CpuState toCpuState(const RegisterDumpV2 &dump);

} // namespace RunnerReport
