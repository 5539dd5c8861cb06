// ELF reader of BinaryAnalyzer: header, section headers with their names,
// and the static and dynamic symbol tables with entry-point scoring.
#include "formatreaders.h"

#include "bytereader.h"
#include "mappingsymbol.h"

#include <optional>
#include <vector>

namespace {

constexpr quint32 shtSymtab = 2;
constexpr quint32 shtNobits = 8;
constexpr quint32 shtDynsym = 11;

// Maps the ELF machine number to an architecture. An unlisted number returns `current`, so
// whatever the caller had already set in the details survives.
quint32 archFromMachine(quint16 machine, quint32 current)
{
    switch (machine) {
    case 183:
        return BinaryFileDetails::ARM64;
    case 62:
        return BinaryFileDetails::X86_64;
    case 3:
        return BinaryFileDetails::X86;
    case 40:
        return BinaryFileDetails::ARM32;
    case 243:
        return BinaryFileDetails::RISCV;
    default:
        return current;
    }
}

// Decides whether an untyped symbol shows as Function or Label. "text" matches anywhere and in
// either case, so ".text.unlikely" counts, while ".init" and ".fini" must match exactly; the
// placeholders "UNDEF", "ABSOLUTE" and "UNKNOWN" do not match.
bool isCodeSection(const QByteArray &section)
{
    return section.toLower().contains("text") || section == ".init" || section == ".fini";
}

struct SectionHeader
{
    quint32 nameIndex;
    quint32 type;
    quint64 address;
    quint64 offset;
    quint64 size;
    quint32 link;
    quint64 entrySize;
};

// Serves one file: run() goes once from header to sections to symbols, and the three budgets only
// shrink on the way. Section bytes and symbol names it stores point into `data`, which has to
// outlive them.
class ElfReader
{
public:
    ElfReader(BinaryFileDetails &details, const uchar *data, quint64 length)
        : d(details), in(data, length), is64(in.u8(4) == 2),
          // Legitimate files do not overlap their sections, symbol tables or
          // string tables, so these bounds only ever stop a crafted file.
          sectionBytesLeft(length), symbolEntriesLeft(length / (is64 ? 24 : 16)), nameBytesLeft(4 * length + (1 << 20))
    {
    }

    void run();

private:
    std::optional<quint64> headerOffset(quint64 index) const;
    SectionHeader header(quint64 offset) const;
    QByteArray name(quint64 offset);
    QByteArray symbolName(quint64 offset);
    bool readTable(const ElfSymbolTableRef &table);

    BinaryFileDetails &d;
    // Declared before `is64`, and that before the budgets: members initialise in declaration
    // order, and the constructor derives `is64` from `in` and the symbol budget from `is64`.
    const ByteReader in;
    const bool is64;
    quint64 tableOffset = 0;
    quint64 entrySize = 0;
    quint64 count = 0;
    // No value means the header or its name could not be read, which later gives "UNKNOWN"; an
    // empty name is a value of its own.
    std::vector<std::optional<QByteArray>> sectionNames;
    int bestScore = -1;
    quint64 sectionBytesLeft;
    quint64 symbolEntriesLeft;
    quint64 nameBytesLeft;
};

// The header of section `index`, read only where both its standard size and
// the stated entry size lie inside the data.
std::optional<quint64> ElfReader::headerOffset(quint64 index) const
{
    const quint64 rel = index * entrySize; // index and entry size are 16-bit
    // Checking `rel` against the room after the table start first keeps the sum below from
    // wrapping.
    if (!in.fits(tableOffset, rel))
        return std::nullopt;
    const quint64 off = tableOffset + rel;
    // header() reads 64 or 40 bytes whatever the stated entry size, so a smaller stated size must
    // not shrink the check. With a 64-bit table at 1000 and entries of 64, index 3 gives 1192 and
    // needs the data to reach 1256.
    if (!in.fits(off, std::max<quint64>(is64 ? 64 : 40, entrySize)))
        return std::nullopt;
    return off;
}

// `off` must come from headerOffset(): nothing is checked here. From the address on, the offsets
// differ because 64-bit files store flags, address, offset and size in eight bytes each.
SectionHeader ElfReader::header(quint64 off) const
{
    SectionHeader h;
    h.nameIndex = in.u32(off);
    h.type = in.u32(off + 4);
    if (is64) {
        h.address = in.u64(off + 16);
        h.offset = in.u64(off + 24);
        h.size = in.u64(off + 32);
        h.link = in.u32(off + 40);
        h.entrySize = in.u64(off + 56);
    } else {
        h.address = in.u32(off + 12);
        h.offset = in.u32(off + 16);
        h.size = in.u32(off + 20);
        h.link = in.u32(off + 24);
        h.entrySize = in.u32(off + 36);
    }
    return h;
}

// Section names stay with the record: a copy of the table's bytes.
QByteArray ElfReader::name(quint64 off)
{
    const QByteArray view = symbolName(off);
    // Building from pointer and length copies the bytes; returning `view` would still share the
    // file's memory.
    return QByteArray(view.constData(), view.size());
}

// A view of the string table: the analyser replaces it with the display name.
QByteArray ElfReader::symbolName(quint64 off)
{
    QByteArray text = in.cStringView(off, std::min(BinaryAnalyzer::maxNameLength, nameBytesLeft));
    nameBytesLeft -= quint64(text.size());
    return text;
}

void ElfReader::run()
{
    // 52 bytes is the 32-bit header. A 64-bit file needs 64, tested further down, so one cut
    // between the two still reports format, entry point and architecture.
    if (in.size() < 52)
        return;
    d.format = BinaryFileDetails::ELF;
    d.valid = true;
    d.alignment = 4096;
    d.is64 = is64;
    d.entryPoint = is64 ? in.u64(24) : in.u32(24);
    d.arch = archFromMachine(in.u16(18), d.arch);
    if (is64 && !in.fits(0, 64))
        return;

    tableOffset = is64 ? in.u64(40) : in.u32(32);
    entrySize = in.u16(is64 ? 58 : 46);
    count = in.u16(is64 ? 60 : 48);
    const quint64 namesIndex = in.u16(is64 ? 62 : 50);
    // Both factors are 16-bit, so the product cannot overflow. Symbols are found through section
    // headers alone, so without a table the reader is finished.
    if (tableOffset == 0 || !in.fits(tableOffset, entrySize * count))
        return;
    d.elfSymbolTables.clear();

    const std::optional<quint64> namesHeader = headerOffset(namesIndex);
    if (!namesHeader)
        return;
    const quint64 nameBase = header(*namesHeader).offset;
    const bool haveNames = nameBase < in.size();

    sectionNames.assign(count, std::nullopt);
    for (quint64 i = 0; i < count; ++i) {
        const std::optional<quint64> off = headerOffset(i);
        // Offsets do not fall as the index rises, so once one header does not fit, no later one
        // can.
        if (!off)
            break;
        const SectionHeader h = header(*off);
        QByteArray sectionName;
        if (haveNames && h.nameIndex < in.size() - nameBase) {
            sectionName = name(nameBase + h.nameIndex);
            sectionNames[i] = sectionName;
        }
        // NOBITS sections occupy no bytes of the file: nothing to copy.
        if (h.type != shtNobits && h.size != 0 && in.fits(h.offset, h.size) && h.size <= sectionBytesLeft) {
            // In a 1000-byte file a first section of 600 bytes leaves 400, so a second of 600 is
            // left out.
            sectionBytesLeft -= h.size;
            SectionInfo section;
            section.name = QString::fromUtf8(sectionName);
            section.fileOffset = h.offset;
            section.size = h.size;
            section.address = h.address;
            section.bytes =
                QByteArray::fromRawData(reinterpret_cast<const char *>(in.data() + h.offset), qsizetype(h.size));
            d.sections.append(std::move(section));
        }
        if ((h.type == shtSymtab || h.type == shtDynsym) && h.entrySize != 0 && in.fits(h.offset, h.size)) {
            if (h.link >= count)
                continue;
            const std::optional<quint64> linkHeader = headerOffset(h.link);
            if (!linkHeader)
                continue;
            const quint64 strings = header(*linkHeader).offset;
            if (strings >= in.size())
                continue;
            // The division drops a partial last entry: 100 bytes in entries of 24 give 4.
            d.elfSymbolTables.append({h.offset, strings, h.size / h.entrySize, h.entrySize, h.type});
        }
    }

    // One allocation for the symbols: growing the list by doubling would
    // hold the old and the new copy at once.
    quint64 entries = 0;
    for (const ElfSymbolTableRef &table : std::as_const(d.elfSymbolTables))
        entries += table.entryCount;
    d.symbols.reserve(d.symbols.size() + std::min({entries, symbolEntriesLeft, BinaryAnalyzer::maxReservedSymbols}));
    for (const ElfSymbolTableRef &table : std::as_const(d.elfSymbolTables)) {
        if (table.tableOffset == 0 || table.stringTableOffset == 0 || table.entryCount == 0 || table.entrySize == 0)
            continue;
        if (!readTable(table))
            break;
    }
}

// Returns false once a bound is reached: no further table is read.
bool ElfReader::readTable(const ElfSymbolTableRef &table)
{
    const bool dynamic = table.sectionType == shtDynsym;
    const quint64 standard = is64 ? 24 : 16;
    const quint64 strings = table.stringTableOffset;
    for (quint64 j = 0; j < table.entryCount; ++j) {
        // entryCount * entrySize never exceeds the table's size, itself inside the data.
        const quint64 off = table.tableOffset + j * table.entrySize;
        if (!in.fits(off, std::max(standard, table.entrySize)))
            break;
        if (symbolEntriesLeft == 0 || nameBytesLeft == 0)
            return false;
        // Spent before any filter, so skipped entries count too. A 64-bit file of 2400 bytes
        // allows 100 entries over all its tables, even if several headers name the same one.
        --symbolEntriesLeft;

        const quint32 nameIndex = in.u32(off);
        quint8 info;
        quint16 sectionIndex;
        quint64 value;
        // The 64-bit entry moves info and section index ahead of the value, so the two layouts
        // need separate offsets.
        if (is64) {
            info = in.u8(off + 4);
            sectionIndex = in.u16(off + 6);
            value = in.u64(off + 8);
        } else {
            value = in.u32(off + 4);
            info = in.u8(off + 12);
            sectionIndex = in.u16(off + 14);
        }
        if (nameIndex == 0 || strings >= in.size() || nameIndex >= in.size() - strings)
            continue;
        // The type is the low half and the binding the high half: 0x12 is type 2, a function, with
        // binding 1, global.
        const quint8 symbolType = info & 0x0F;
        const quint8 binding = info >> 4;
        if (symbolType > 2)
            continue;

        SymbolDetails symbol;
        symbol.name = symbolName(strings + nameIndex);
        symbol.address = value;
        // Indexes from 0xFF00 up are reserved values, not positions in the section table, so they
        // are sorted out before the lookup.
        if (sectionIndex == 0)
            symbol.section = QByteArrayLiteral("UNDEF");
        else if (sectionIndex >= 0xFF00)
            symbol.section = QByteArrayLiteral("ABSOLUTE");
        else if (sectionIndex < sectionNames.size() && sectionNames[sectionIndex])
            symbol.section = *sectionNames[sectionIndex];
        else
            symbol.section = QByteArrayLiteral("UNKNOWN");

        // Being undefined outranks the binding: a weak import in the dynamic table reads as "DYN
        // Imported".
        if (sectionIndex == 0)
            symbol.binding = dynamic ? QByteArrayLiteral("DYN Imported") : QByteArrayLiteral("SYM Undefined");
        else if (binding == 0)
            symbol.binding = dynamic ? QByteArrayLiteral("DYN Local") : QByteArrayLiteral("SYM Local");
        else if (binding == 2)
            symbol.binding = dynamic ? QByteArrayLiteral("DYN Weak") : QByteArrayLiteral("SYM Weak");
        else
            symbol.binding = dynamic ? QByteArrayLiteral("DYN Global") : QByteArrayLiteral("SYM Global");

        const bool mapping = symbolType == 0 && isMappingSymbol(symbol.name);
        if (symbolType == 1)
            symbol.kind = QByteArrayLiteral("Object");
        else if (symbolType == 2)
            symbol.kind = QByteArrayLiteral("Function");
        else if (mapping)
            symbol.kind = QByteArrayLiteral("Label");
        else
            symbol.kind = isCodeSection(symbol.section) ? QByteArrayLiteral("Function") : QByteArrayLiteral("Label");

        if (sectionIndex != 0) {
            // Only short names can be one of the start names.
            const QByteArray lower = symbol.name.size() <= 6 ? symbol.name.toLower() : QByteArray();
            int score;
            // A mapping symbol sits at every code start, the entry included: it
            // marks an instruction set, it is never the entry symbol.
            if (mapping)
                score = 1;
            else if (value != 0 && value == d.entryPoint)
                score = 1000;
            else if (lower == "_start" || lower == "start")
                score = 200;
            else if (lower == "main")
                score = 150;
            else if (binding == 1 && !symbol.name.startsWith('_'))
                score = 50;
            else if (symbol.kind == "Label")
                score = 1;
            else
                score = 10;
            // A tie keeps the earlier symbol. A global "foo" at 50 gives way to "main" at 150, and
            // both to the symbol at the entry address with 1000.
            if (score > bestScore) {
                bestScore = score;
                d.entrySymbol = QString::fromUtf8(symbol.name);
            }
        }
        d.symbols.push_back(std::move(symbol));
    }
    // Running out of entries, or past the data, ends only this table; the next may still be read.
    return true;
}

} // namespace

// Expects the caller to have recognised the format, since no magic is tested; data below 52 bytes
// leaves `details` untouched.
void BinaryAnalyzer::parseELF(BinaryFileDetails &details, const uchar *data, quint64 length)
{
    if (!data)
        return;
    ElfReader(details, data, length).run();
}
