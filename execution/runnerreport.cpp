/*
 * Turns the runner's text output into the numbered slots of a register dump, lines for the
 * terminal and a crash address to select. parseChunk joins each chunk to the unfinished line kept
 * in the parser state and passes complete lines to handleLine; finish does the same for the
 * remainder, so it must follow the last chunk. The caller holds the dump and the state, and both
 * must start fresh for each run. The entry line has to come before a crash line, which is mapped
 * relative to it. toCpuState finally unpacks the flat slots for display.
 */
#include "runnerreport.h"

#include <QCoreApplication>
#include <QList>

namespace {

// Gives the free functions below a tr() whose texts are looked up in the ExecutionController
// translation context.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(ExecutionController)
};

using Dump = RegisterDumpV2;

// Positions 0-14 land in the X0-X14 slots.
const QStringList &x86Names()
{
    // The order is the slot order, so inserting or moving a name shifts the slots after it: RBP at
    // position 6 goes to slot 16, R15 at position 14 to slot 24.
    static const QStringList names = {"RAX", "RBX", "RCX", "RDX", "RSI", "RDI", "RBP", "R8",
                                      "R9",  "R10", "R11", "R12", "R13", "R14", "R15"};
    return names;
}

// A decimal index; anything that is not a 32-bit number counts as 0, and a
// negative one is out of every range once compared unsigned.
quint32 readIndex(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? quint32(value) : 0u;
}

// Empty text, a stray character or more than 64 bits gives no value, which lets a caller tell a
// bad field from a real 0.
std::optional<quint64> readHex(const QString &text)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    return value;
}

// The slot a REG: name selects, or -1 to drop the line.
int registerSlot(const QString &name)
{
    if (name.startsWith(QLatin1Char('X'))) {
        const quint32 index = readIndex(name.mid(1));
        // X30 reaches slot 40, the last one before SP in slot 41; a higher index is dropped.
        return index <= 30 ? Dump::gprSlot + int(index) : -1;
    }
    if (name.startsWith(QLatin1Char('R'))) {
        const int position = x86Names().indexOf(name);
        if (position >= 0)
            return Dump::gprSlot + position;
        if (name == QLatin1String("RFLAGS"))
            return Dump::flagsSlot;
        if (name == QLatin1String("RIP"))
            return Dump::pcSlot;
        return -1;
    }
    if (name == QLatin1String("SP"))
        return Dump::spSlot;
    if (name == QLatin1String("PC"))
        return Dump::pcSlot;
    if (name == QLatin1String("NZCV"))
        return Dump::flagsSlot;
    return -1;
}

// A line "PREFIX:index:value" into slot base + index, index below count.
void storeIndexed(Dump &dump, const QStringList &parts, int base, quint32 count)
{
    const quint32 index = readIndex(parts[1]);
    // This check alone keeps the write inside its block. For the stack words (base 44, count 8)
    // index 7 ends at slot 51, while index 8 would overwrite the ABI mask in slot 52.
    if (index >= count)
        return;
    if (const auto value = readHex(parts[2]))
        dump.values[base + int(index)] = *value;
}

// Takes exactly 32 hex digits, high half first, and stores the low half in the even slot: V1 fills
// slot 56 with its low and slot 57 with its high 64 bits. A wrong length drops the line, but a
// half that cannot be read is stored as 0.
void storeSimd(Dump &dump, const QStringList &parts)
{
    const quint32 index = readIndex(parts[1]);
    QString digits = parts[2].trimmed();
    if (digits.startsWith(QLatin1String("0x")))
        digits.remove(0, 2);
    if (digits.size() != 32 || index > 31)
        return;
    dump.values[Dump::simdSlot + 2 * int(index) + 1] = readHex(digits.left(16)).value_or(0);
    dump.values[Dump::simdSlot + 2 * int(index)] = readHex(digits.mid(16)).value_or(0);
}

// The symbol of `details` the run was started with: the same name, or the
// name with one leading underscore added or removed (Mach-O spelling).
const SymbolDetails *runSymbol(const BinaryFileDetails &details, const QString &symbol)
{
    if (symbol.isEmpty())
        return nullptr;
    QList<QByteArray> names = {symbol.toUtf8()};
    if (symbol.startsWith(QLatin1Char('_')))
        names.append(symbol.mid(1).toUtf8());
    else
        names.append("_" + symbol.toUtf8());
    // The spelling is the outer loop, so an exact match anywhere in the table wins over an
    // underscore variant that stands earlier.
    for (const QByteArray &name : names) {
        for (const SymbolDetails &s : details.symbols) {
            if (s.name == name && !s.hidden && s.section != "UNDEF" && s.section != "ABSOLUTE")
                return &s;
        }
    }
    return nullptr;
}

// The result points into details and lives only as long as its section list. No match gives null,
// which inside() accepts.
const SectionInfo *sectionNamed(const BinaryFileDetails &details, const QByteArray &name)
{
    for (const SectionInfo &section : details.sections)
        if (section.name.toUtf8() == name)
            return &section;
    return nullptr;
}

bool inside(const SectionInfo *section, quint64 address)
{
    // The order matters: the first comparison keeps the subtraction from going below zero, and
    // subtracting instead of adding the size avoids overflow for a section near the top of the
    // address space.
    return section && address >= section->address && address - section->address < section->size;
}

// Reads the digits between the first "0x" and the next space, so "at 0x1040 (read)" gives 0x1040.
// Text without a readable address gives 0.
quint64 crashAddress(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1String("0x"));
    if (at < 0)
        return 0;
    QString digits = text.mid(at + 2);
    const qsizetype space = digits.indexOf(QLatin1Char(' '));
    if (space >= 0)
        digits.truncate(space);
    return readHex(digits).value_or(0);
}

// Converts a run-time crash address to one in the binary by keeping its distance from the entry.
// With the entry loaded at 0x5000 and found at 0x400 in the binary, a crash at 0x5010 maps to
// 0x410.
void mapCrash(ReportChunkResult &result, const ReportParserState &state, const QString &text,
              const BinaryFileDetails &details, const QString &symbol)
{
    // Zero means that no usable entry line came, so there is nothing to measure the distance from.
    if (state.entryAddr == 0)
        return;
    const quint64 crash = crashAddress(text);
    quint64 base = 0;
    const SectionInfo *section = nullptr;
    // The entry point of an object file says nothing (ELF: 0, which may lie
    // in any section at address 0); the symbol the run started at does.
    if (const SymbolDetails *entry = runSymbol(details, symbol)) {
        base = entry->address;
        section = sectionNamed(details, entry->section);
    } else {
        section = RunnerReport::findSectionAt(details, details.entryPoint);
        if (!section)
            return;
        base = details.entryPoint;
    }
    // Unsigned wrap-around makes this work for a crash below the entry too: 0x4FF0 with the entry
    // at 0x5000 and base 0x400 gives 0x3F0.
    const quint64 address = base + (crash - state.entryAddr);
    result.terminalLines.append(
        Tr::tr("CRASH DETECTED: %1 [Dylib Addr: 0x%2]").arg(text, QString::number(address, 16).toUpper()));
    // The terminal line appears in either case; an address is selected only if it falls in the
    // same section as the entry.
    if (inside(section, address))
        result.highlight = int(quint32(address));
}

// Handles one complete line; false when the rest of the chunk is not read.
bool handleLine(Dump &dump, ReportParserState &state, ReportChunkResult &result, const QString &line,
                const BinaryFileDetails &details, const QString &symbol)
{
    using namespace ReportProtocol;
    if (line.startsWith(QLatin1String(kEntry))) {
        // sizeof also counts the closing zero of the prefix, hence the minus one. An unreadable
        // address becomes 0, which mapCrash treats as unknown.
        state.entryAddr = readHex(line.mid(int(sizeof(kEntry)) - 1)).value_or(0);
        return true;
    }
    if (line.startsWith(QLatin1String(kSwallowed)))
        return true;
    // Crash, ABI and stack balance lines all come in under kError and are told apart further down.
    const char *const fielded[] = {kRegister, kSpecial, kPrivate, kSimd, kStack, kError};
    const char *prefix = nullptr;
    for (const char *candidate : fielded) {
        if (line.startsWith(QLatin1String(candidate))) {
            prefix = candidate;
            break;
        }
    }
    if (!prefix) {
        result.terminalLines.append(line);
        return true;
    }
    // A value or crash text never holds ':'; any other shape is dropped.
    const QStringList parts = line.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return true;
    // These tests compare pointers, not text. That works because prefix was copied from the table
    // of the same constants.
    if (prefix == kRegister) {
        const int slot = registerSlot(parts[1]);
        const auto value = readHex(parts[2]);
        if (slot >= 0 && value)
            dump.values[slot] = *value;
    } else if (prefix == kSpecial) {
        storeIndexed(dump, parts, Dump::speSlot, 30);
    } else if (prefix == kPrivate) {
        storeIndexed(dump, parts, Dump::prvSlot, 30);
    } else if (prefix == kSimd) {
        storeSimd(dump, parts);
    } else if (prefix == kStack) {
        storeIndexed(dump, parts, Dump::stackSlot, 8);
    } else if (line.startsWith(QLatin1String(kCrash))) {
        mapCrash(result, state, parts[2], details, symbol);
        return false;
    } else if (line.startsWith(QLatin1String(kAbi))) {
        if (const auto value = readHex(parts[2])) {
            dump.values[Dump::abiSlot] = *value;
            // The bit separates a reported mask of 0 from no report at all; without it toCpuState
            // ignores the slot.
            dump.values[Dump::receivedSlot] |= Dump::abiReceived;
        }
    } else if (line.startsWith(QLatin1String(kStackBalance))) {
        if (const auto value = readHex(parts[2])) {
            dump.values[Dump::stackImbalanceSlot] = *value != 0 ? 1 : 0;
            dump.values[Dump::receivedSlot] |= Dump::stackReceived;
        }
    }
    return true;
}

} // namespace

namespace RunnerReport {

ReportChunkResult parseChunk(RegisterDumpV2 &dump, ReportParserState &state, const QByteArray &chunk,
                             const BinaryFileDetails &details, const QString &symbol)
{
    ReportChunkResult result;
    // The total is raised before the test, so the chunk that crosses the limit is dropped whole
    // and later ones are refused as well.
    state.totalBytes += chunk.size();
    if (state.totalBytes > maxOutputBytes) {
        result.overLimit = true;
        return result;
    }
    QByteArray data = state.buffer + chunk;
    const qsizetype lastFeed = data.lastIndexOf('\n');
    if (lastFeed < 0) {
        state.buffer = data;
        return result;
    }
    // The tail is saved before any line is handled, so a crash line that ends the loop early does
    // not lose it. Cutting at line feeds before decoding also keeps a UTF-8 character split
    // between two chunks intact.
    state.buffer = data.mid(lastFeed + 1);
    data.truncate(lastFeed);
    const QList<QByteArray> lines = data.split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        if (!handleLine(dump, state, result, line, details, symbol))
            break;
    }
    return result;
}

ReportChunkResult finish(RegisterDumpV2 &dump, ReportParserState &state, const BinaryFileDetails &details,
                         const QString &symbol)
{
    ReportChunkResult result;
    // Past the limit the buffered text is left unread too, as in parseChunk.
    if (state.totalBytes > maxOutputBytes)
        return result;
    const QString line = QString::fromUtf8(state.buffer).trimmed();
    // Emptied so that a second call finds nothing to handle.
    state.buffer.clear();
    if (!line.isEmpty())
        handleLine(dump, state, result, line, details, symbol);
    return result;
}

// Where sections overlap, list order decides. A section of size 0 never matches.
const SectionInfo *findSectionAt(const BinaryFileDetails &details, quint64 address)
{
    for (const SectionInfo &section : details.sections)
        if (inside(&section, address))
            return &section;
    return nullptr;
}

// The names are the ARM64 ones whatever filled the slots: a value sent as RAX is in slot 10 and
// comes out as X0.
CpuState toCpuState(const RegisterDumpV2 &dump)
{
    const auto &d = dump.values;
    CpuState state;
    state.arch = QStringLiteral("ARM64");
    state.abiMask = dump.abiReported() ? d[Dump::abiSlot] : CpuState::abiUndetermined;
    state.stackImbalanced = d[Dump::stackImbalanceSlot] != 0;
    state.stackReported = dump.stackReported();
    state.sp = d[Dump::spSlot];
    state.flags = d[Dump::flagsSlot];
    // X0 to X30 must stay first and in order, because the register view uses the list position as
    // the register number when it tests the ABI mask.
    for (int i = 0; i <= 30; ++i)
        state.registers.append({QStringLiteral("X%1").arg(i), d[Dump::gprSlot + i], 64, QStringLiteral("Général")});
    state.registers.append({QStringLiteral("SP"), d[Dump::spSlot], 64, QStringLiteral("Spécial")});
    state.registers.append({QStringLiteral("PC"), d[Dump::pcSlot], 64, QStringLiteral("Spécial")});
    state.registers.append({QStringLiteral("NZCV"), d[Dump::flagsSlot], 64, QStringLiteral("Flags Bruts")});
    for (int i = 0; i < 30; ++i) {
        state.spe.append(d[Dump::speSlot + i]);
        state.prv.append(d[Dump::prvSlot + i]);
    }
    for (int i = 0; i < 8; ++i)
        state.stack.append(d[Dump::stackSlot + i]);
    for (int i = 0; i < 32; ++i)
        state.simd.append({d[Dump::simdSlot + 2 * i], d[Dump::simdSlot + 2 * i + 1]});
    return state;
}

} // namespace RunnerReport
