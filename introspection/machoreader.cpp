// Mach-O reader of BinaryAnalyzer: header, segments with their sections, the
// symbol table with the dynamic symbol table's ranges, and the main entry.
#include "formatreaders.h"

#include "asciitext.h"
#include "bytereader.h"

#include <vector>

namespace {

constexpr quint32 lcSegment = 0x1;
constexpr quint32 lcSymtab = 0x2;
constexpr quint32 lcDysymtab = 0xB;
constexpr quint32 lcSegment64 = 0x19;
constexpr quint32 lcMain = 0x80000028;
// The main command states its entry as an offset into the image; this is the usual load address of
// a 64-bit executable. An offset of 0x3F50 becomes 0x100003F50.
constexpr quint64 executableBase = 0x100000000ull;

// Zero-fill section types: they have no bytes in the file (offset 0).
bool isZeroFill(quint32 flags)
{
    // Only the low byte is the type; the rest are attributes, so 0x80000400 has type 0 and is not
    // zero-fill.
    const quint32 type = flags & 0xFF;
    return type == 0x1 || type == 0xC || type == 0x12;
}

// Serves one file: run() reads the segments first, since readSymbols() resolves section numbers
// through the names, count and text section they leave behind. Section bytes and symbol names
// point into `data`, which has to outlive them.
class MachOReader
{
public:
    MachOReader(BinaryFileDetails &details, const uchar *data, quint64 length, const QByteArray &baseName)
        : d(details), in(data, length, isSwappedMagic(data, length)), baseName(baseName), sectionBytesLeft(length),
          nameBytesLeft(4 * length + (1 << 20))
    {
    }

    void run();

private:
    // Static because it runs before `in` exists, which needs the answer. The magic is read as
    // little-endian, so a reversed value means the file is big-endian; data under 4 bytes counts
    // as not reversed.
    static bool isSwappedMagic(const uchar *data, quint64 length)
    {
        const quint32 magic = length >= 4 ? qFromLittleEndian<quint32>(data) : 0;
        return magic == 0xCFFAEDFE || magic == 0xCEFAEDFE;
    }

    template <typename Visit> void walkCommands(Visit visit) const;
    void readSegment(quint64 off, quint32 size, bool is64Segment);
    void readSymbols();

    BinaryFileDetails &d;
    const ByteReader in;
    const QByteArray baseName;
    quint64 headerSize = 28;
    quint32 commandCount = 0;
    // Symbols name their section by one byte: numbers above 255 are counted only.
    std::vector<QByteArray> sectionNames{QByteArray()};
    quint64 sectionCount = 0;
    quint64 textSection = 0;
    quint32 symbolOffset = 0, symbolCount = 0, stringOffset = 0, stringSize = 0;
    quint32 firstLocal = 0, localCount = 0, firstExternal = 0, externalCount = 0;
    int bestScore = -1;
    quint64 sectionBytesLeft;
    quint64 nameBytesLeft;
};

// Visits the commands in file order and stops at the first that is shorter than its own 8-byte
// header or runs past the data. A visitor may rely on `size` bytes being there, but has to compare
// `size` with the fields it reads.
template <typename Visit> void MachOReader::walkCommands(Visit visit) const
{
    quint64 off = headerSize;
    for (quint32 i = 0; i < commandCount; ++i) {
        if (!in.fits(off, 8))
            return;
        const quint32 command = in.u32(off);
        const quint32 size = in.u32(off + 4);
        if (size < 8 || !in.fits(off, size))
            return;
        visit(off, command, size);
        off += size;
    }
}

void MachOReader::readSegment(quint64 off, quint32 size, bool is64Segment)
{
    const quint64 countField = is64Segment ? 64 : 48;
    const quint64 first = is64Segment ? 72 : 56;
    const quint64 headerLength = is64Segment ? 80 : 68;
    if (size < countField + 4)
        return;
    // A section count larger than the command would read the next commands as sections.
    const quint64 room = size >= first ? (size - first) / headerLength : 0;
    // A 64-bit command of 232 bytes has room for (232 - 72) / 80 = 2 sections, so a stated count
    // of 1000 reads 2.
    const quint64 count = std::min<quint64>(in.u32(off + countField), room);
    for (quint64 k = 0; k < count; ++k) {
        const quint64 h = off + first + k * headerLength;
        if (!in.fits(h, headerLength))
            return;
        const QByteArray name = in.cString(h, 16);
        // Counted before the skip below: a zero-fill section gets no record but keeps its number,
        // or later symbols would resolve to the wrong section.
        ++sectionCount;
        if (sectionCount < 256)
            sectionNames.push_back(name);
        if (name == "__text")
            textSection = sectionCount;
        const quint64 address = is64Segment ? in.u64(h + 32) : in.u32(h + 32);
        const quint64 bytes = is64Segment ? in.u64(h + 40) : in.u32(h + 36);
        const quint64 fileOffset = in.u32(h + (is64Segment ? 48 : 40));
        const quint32 flags = in.u32(h + (is64Segment ? 64 : 56));
        if (bytes == 0 || isZeroFill(flags) || !in.fits(fileOffset, bytes) || bytes > sectionBytesLeft)
            continue;
        sectionBytesLeft -= bytes;
        SectionInfo section;
        section.name = QString::fromUtf8(name);
        section.fileOffset = fileOffset;
        section.size = bytes;
        section.address = address;
        section.bytes =
            QByteArray::fromRawData(reinterpret_cast<const char *>(in.data() + fileOffset), qsizetype(bytes));
        d.sections.append(std::move(section));
    }
}

void MachOReader::run()
{
    if (in.size() < 32)
        return;
    d.format = BinaryFileDetails::MachO;
    d.valid = true;
    // Read as little-endian whatever the file's order, so both spellings of the 64-bit magic are
    // compared.
    const quint32 magic = qFromLittleEndian<quint32>(in.data());
    d.is64 = magic == 0xFEEDFACF || magic == 0xCFFAEDFE;
    headerSize = d.is64 ? 32 : 28;
    // The header's CPU type, as the other readers map their machine field.
    switch (in.u32(4)) {
    case 7:
        d.arch = BinaryFileDetails::X86;
        break;
    case 0x01000007:
        d.arch = BinaryFileDetails::X86_64;
        break;
    case 12:
        d.arch = BinaryFileDetails::ARM32;
        break;
    case 0x0100000C:
        d.arch = BinaryFileDetails::ARM64;
        break;
    default:
        d.arch = BinaryFileDetails::UnknownArch;
    }
    d.alignment = 4096;
    commandCount = in.u32(16);
    // A count this large is taken to be in the other byte order: 0x15000000 becomes 21.
    if (commandCount > 4096)
        commandCount = qbswap(commandCount);
    if (commandCount < 1 || commandCount > 500) {
        d.valid = false;
        return;
    }

    walkCommands([&](quint64 off, quint32 command, quint32 size) {
        if (command == lcSegment64 && d.arch == BinaryFileDetails::ARM64)
            d.alignment = 16384;
        if (command == lcSegment64 || command == lcSegment)
            readSegment(off, size, command == lcSegment64);
    });
    walkCommands([&](quint64 off, quint32 command, quint32 size) {
        // The symbol table and main commands are 24 bytes long, and the reads below end at byte
        // 24.
        if (size < 24)
            return;
        if (command == lcSymtab) {
            symbolOffset = in.u32(off + 8);
            symbolCount = in.u32(off + 12);
            stringOffset = in.u32(off + 16);
            stringSize = in.u32(off + 20);
        } else if (command == lcDysymtab) {
            firstLocal = in.u32(off + 8);
            localCount = in.u32(off + 12);
            firstExternal = in.u32(off + 16);
            externalCount = in.u32(off + 20);
        } else if (command == lcMain) {
            // Stands only if readSymbols() scores no symbol, since the first one scored replaces
            // it.
            d.entryPoint = in.u64(off + 8) + executableBase;
        }
    });
    readSymbols();
}

void MachOReader::readSymbols()
{
    if (symbolCount < 1 || symbolCount > 999999 || stringOffset == 0 || !in.fits(stringOffset, stringSize))
        return;
    const quint64 entrySize = d.is64 ? 16 : 12;
    const quint64 localEnd = quint64(firstLocal) + localCount;
    const quint64 externalEnd = quint64(firstExternal) + externalCount;
    // Reserves no more than the file can hold: a stated 900000 symbols at offset 8400 of a
    // 10000-byte 64-bit file gives 1600 / 16 = 100. The inner minimum keeps the subtraction from
    // going below zero.
    d.symbols.reserve(
        std::min<quint64>(symbolCount, (in.size() - std::min<quint64>(symbolOffset, in.size())) / entrySize));
    for (quint64 i = 0; i < symbolCount; ++i) {
        const quint64 e = symbolOffset + i * entrySize;
        if (!in.fits(e, entrySize) || nameBytesLeft == 0)
            return;
        const quint32 stringIndex = in.u32(e);
        const quint8 type = in.u8(e + 4);
        const quint8 sectionNumber = in.u8(e + 5);
        // Bits above 0x1F mark debugging entries, which are not listed.
        if (stringIndex == 0 || stringIndex >= stringSize || type > 0x1F)
            continue;
        const quint64 maxName =
            std::min<quint64>({stringSize - stringIndex, BinaryAnalyzer::maxNameLength, nameBytesLeft});
        // A view of the string table: the analyser replaces it with the display name.
        QByteArray name = in.cStringView(quint64(stringOffset) + stringIndex, maxName);
        nameBytesLeft -= quint64(name.size());
        if (BinaryAnalyzer::isLocalLabel(name))
            continue;

        SymbolDetails symbol;
        symbol.address = d.is64 ? in.u64(e + 8) : in.u32(e + 8);
        symbol.type = type;
        // The ranges exclude their end: first 0 and count 10 make index 9 local and index 10 not.
        if (firstLocal <= i && i < localEnd)
            symbol.binding = QByteArrayLiteral("Local");
        else if (firstExternal <= i && i < externalEnd)
            symbol.binding = QByteArrayLiteral("Global/External");
        else
            symbol.binding = QByteArrayLiteral("Imported");
        // 0x01 alone, external without a kind, is undefined; 0x0F is external and defined in a
        // section.
        const bool undefined = (type & 0x0E) == 0;
        if (undefined) {
            symbol.section = QByteArrayLiteral("External");
            symbol.kind = QByteArrayLiteral("Import (U)");
            symbol.hidden = true;
        } else if (sectionNumber != 0 && sectionNumber <= sectionCount) {
            // The index is in range: a one-byte number is at most 255, and a name was kept for
            // each section up to that.
            symbol.section = sectionNames[sectionNumber];
            symbol.kind = sectionNumber == textSection ? QByteArrayLiteral("Function") : QByteArrayLiteral("Data");
        } else {
            symbol.section = QByteArrayLiteral("Absolute");
            symbol.kind = QByteArrayLiteral("Label");
        }

        if (!undefined) {
            // C names carry a leading underscore, so "_main" is scored and reported as "main",
            // while the symbol keeps its full name.
            const QByteArrayView n = name.startsWith('_') ? QByteArrayView(name).sliced(1) : QByteArrayView(name);
            // A name containing one of these is barred from being the entry; the C runtime defines
            // such variables in programs.
            if (!AsciiText::containsNoCase(n, "nxargc") && !AsciiText::containsNoCase(n, "nxargv") &&
                !AsciiText::containsNoCase(n, "environ")) {
                int score;
                if (AsciiText::equalsNoCase(n, "start"))
                    score = 200;
                else if (AsciiText::equalsNoCase(n, "main"))
                    score = 150;
                else if (n.size() == baseName.size() && AsciiText::equalsNoCase(n, baseName))
                    score = 100;
                else if (type & 0x01)
                    score = 50;
                else
                    score = 10;
                // A tie keeps the earlier symbol. With a base name of "tool", "_tool" scores 100
                // and beats other externals at 50, but not "_main" at 150.
                if (score > bestScore) {
                    bestScore = score;
                    d.entrySymbol = QString::fromUtf8(n);
                    d.entryPoint = symbol.address;
                }
            }
        }
        // Moved only now, because `n` above is a view of `name`.
        symbol.name = std::move(name);
        d.symbols.push_back(std::move(symbol));
    }
}

} // namespace

// The base name is compared with the bytes of symbol names, hence UTF-8. Data below 32 bytes
// leaves `details` untouched.
void BinaryAnalyzer::parseMachO(BinaryFileDetails &details, const uchar *data, quint64 length,
                                const QString &baseNameLower)
{
    if (!data)
        return;
    MachOReader(details, data, length, baseNameLower.toUtf8()).run();
}
