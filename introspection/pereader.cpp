// PE/COFF reader of BinaryAnalyzer: file and optional headers, sections, the
// COFF symbol table, and for images the export and import directories.
#include "formatreaders.h"

#include "asciitext.h"
#include "bytereader.h"

#include <algorithm>
#include <queue>
#include <vector>

namespace {

constexpr quint32 noIndex = 0xFFFFFFFFu;

struct SectionHeader
{
    QByteArray name;
    quint32 virtualSize;
    quint32 virtualAddress;
    quint32 rawSize;
    quint32 rawOffset;
    quint32 characteristics;
};

// Both callers check first that the 40 bytes at `h` lie in the file. Bytes 24 to 35, the
// relocation and line-number fields, are skipped.
SectionHeader readHeader(const ByteReader &in, quint64 h)
{
    return {in.cString(h, 8), in.u32(h + 8), in.u32(h + 12), in.u32(h + 16), in.u32(h + 20), in.u32(h + 36)};
}

// Where the section table of the file header at `header` starts, when the
// file header and its optional-header size lie inside the data.
bool sectionTableOf(const ByteReader &in, quint64 header, quint64 &table)
{
    // The signature is optional, so `header` may point at it or straight at the file header. With
    // a signature at 0x80 and an optional header of 240 bytes the table starts at 0x84 + 20 + 240
    // = 0x188.
    const bool signature = in.fits(header, 4) && in.u32(header) == 0x00004550;
    const quint64 fileHeader = header + (signature ? 4 : 0);
    if (!in.fits(fileHeader, 20))
        return false;
    table = fileHeader + 20 + in.u16(fileHeader + 16);
    return true;
}

// "The first section in table order whose range holds the address", for
// many addresses: the ranges are swept once into disjoint pieces, each
// owned by the lowest-numbered range covering it. Crafted files with
// thousands of overlapping sections then cost n log n, not n per lookup.
class FirstRangeIndex
{
public:
    // Ranges are half-open, and piece k runs from m_bounds[k] to m_bounds[k + 1]. The ranges [10,
    // 30) and [0, 20), numbered 0 and 1, give the bounds 0, 10, 20, 30 with the owners 1, 0, 0,
    // none. Bounds are appended, so call this once per index.
    void build(const std::vector<std::pair<quint64, quint64>> &ranges)
    {
        std::vector<quint32> order;
        for (quint32 i = 0; i < ranges.size(); ++i) {
            if (ranges[i].first < ranges[i].second) {
                order.push_back(i);
                m_bounds.push_back(ranges[i].first);
                m_bounds.push_back(ranges[i].second);
            }
        }
        std::sort(m_bounds.begin(), m_bounds.end());
        m_bounds.erase(std::unique(m_bounds.begin(), m_bounds.end()), m_bounds.end());
        std::stable_sort(order.begin(), order.end(),
                         [&](quint32 a, quint32 b) { return ranges[a].first < ranges[b].first; });
        std::priority_queue<quint32, std::vector<quint32>, std::greater<quint32>> active;
        m_owner.assign(m_bounds.size(), noIndex);
        size_t next = 0;
        for (size_t k = 0; k < m_bounds.size(); ++k) {
            while (next < order.size() && ranges[order[next]].first == m_bounds[k])
                active.push(order[next++]);
            // An ended range deeper in the heap does no harm, since only the top is read; it is
            // dropped when it surfaces.
            while (!active.empty() && ranges[active.top()].second <= m_bounds[k])
                active.pop();
            m_owner[k] = active.empty() ? noIndex : active.top();
        }
    }

    // An address belongs to the piece of the last bound not above it: 29 in the bounds 0, 10, 20,
    // 30 falls in the piece at 20. From the last bound on the owner is noIndex, as every range has
    // ended there.
    quint32 find(quint64 address) const
    {
        const auto it = std::upper_bound(m_bounds.begin(), m_bounds.end(), address);
        return it == m_bounds.begin() ? noIndex : m_owner[size_t(it - m_bounds.begin()) - 1];
    }

private:
    std::vector<quint64> m_bounds;
    std::vector<quint32> m_owner;
};

// The byte offset of the address in section `h`, as rvaToFileOffset gives it.
quint32 offsetInSection(const SectionHeader &h, quint32 rva, quint64 length)
{
    // Callers pass an address inside the section's span, so this does not go below zero. Address
    // 0x1234 in a section at 0x1000 with its raw data at 0x400 gives 0x234 and then the file
    // offset 0x634.
    const quint64 rel = quint64(rva) - h.virtualAddress;
    const quint64 offset = quint64(h.rawOffset) + rel;
    if (offset >= length || (h.rawSize != 0 && rel >= h.rawSize))
        return 0;
    return quint32(offset);
}

// Object files usually leave the virtual size at 0; without the raw size in its place the section
// would hold no address.
quint64 rvaSpan(const SectionHeader &h)
{
    return h.virtualSize != 0 ? h.virtualSize : h.rawSize;
}

// Serves one file and one call of run. The name budget is shared by symbols, exports and imports.
class PeReader
{
public:
    // Many headers or symbols can point at the same bytes, so budgets bound the output: the file's
    // length for all section views together, four times that plus 1 MiB for names. A file of 1 MiB
    // gets 5 MiB of names.
    PeReader(BinaryFileDetails &details, const uchar *data, quint64 length)
        : d(details), in(data, length), sectionBytesLeft(length), nameBytesLeft(4 * length + (1 << 20))
    {
    }

    void run();

private:
    QByteArray name(quint64 off);
    quint32 fileOffset(quint32 rva) const;
    bool directory(int index, quint32 &address, quint32 &size) const;
    void readSections();
    quint32 exportDirectory(quint32 &address, quint32 &size) const;
    void reserveSymbols();
    void readCoffSymbols();
    void readExports();
    void readImports();

    BinaryFileDetails &d;
    const ByteReader in;
    bool image = false;
    quint64 fileHeader = 0;
    quint64 optionalHeader = 0;
    quint16 optionalSize = 0;
    // In table order and with the sections whose bytes were refused, so that a symbol's section
    // number minus 1 is the index here and in `kinds`.
    std::vector<SectionHeader> headers;
    std::vector<QByteArray> kinds; // COFF symbol kind of each section, by its name
    FirstRangeIndex rvaIndex;      // spans as rvaToFileOffset reads them
    FirstRangeIndex exportIndex;   // spans as the export kinds read them
    int bestScore = -1;
    quint64 sectionBytesLeft;
    quint64 nameBytesLeft;
};

// A view of the file: every name read here becomes a symbol's name, which
// the analyser replaces with the display name, or is copied at once.
QByteArray PeReader::name(quint64 off)
{
    QByteArray text = in.cStringView(off, std::min(BinaryAnalyzer::maxNameLength, nameBytesLeft));
    nameBytesLeft -= quint64(text.size());
    return text;
}

quint32 PeReader::fileOffset(quint32 rva) const
{
    if (rva == 0)
        return 0;
    const quint32 k = rvaIndex.find(rva);
    if (k != noIndex)
        return offsetInSection(headers[k], rva, in.size());
    // The headers of an image are mapped where they lie in the file, so an address outside every
    // section is taken as an offset: 0x200 stays 0x200.
    return rva < in.size() ? rva : 0;
}

// A data directory is read only inside the optional header and below its
// stated number of directories: past them lie the section headers.
bool PeReader::directory(int index, quint32 &address, quint32 &size) const
{
    // The 64-bit optional header has wider fields ahead of the count. There the import directory,
    // index 1, lies at 108 + 4 + 8 = 120 and needs an optional header of at least 128 bytes.
    const quint64 countField = d.is64 ? 108 : 92;
    const quint64 entry = countField + 4 + 8 * quint64(index);
    if (optionalSize < entry + 8 || !in.fits(optionalHeader + countField, 4) || !in.fits(optionalHeader + entry, 8) ||
        in.u32(optionalHeader + countField) <= quint32(index))
        return false;
    address = in.u32(optionalHeader + entry);
    size = in.u32(optionalHeader + entry + 4);
    return true;
}

void PeReader::run()
{
    if (in.size() < 20)
        return;
    d.format = BinaryFileDetails::PECOFF;
    d.valid = true;
    d.alignment = 4096;
    const quint16 first = in.u16(0);
    if (first == 0x014C || first == 0x8664) {
        fileHeader = 0;
    } else {
        const quint32 signature = in.u32(60);
        // An image starts with "MZ" and names at 60 the place of its "PE" signature; 24 bytes
        // cover that signature and the file header.
        if (first != 0x5A4D || in.size() < 64 || !in.fits(signature, 24) || in.u32(signature) != 0x00004550) {
            d.valid = false;
            return;
        }
        image = true;
        fileHeader = quint64(signature) + 4;
    }
    switch (in.u16(fileHeader)) {
    case 0xAA64:
        d.arch = BinaryFileDetails::ARM64;
        d.is64 = true;
        break;
    case 0x8664:
        d.arch = BinaryFileDetails::X86_64;
        d.is64 = true;
        break;
    case 0x014C:
        d.arch = BinaryFileDetails::X86;
        break;
    case 0x01C0:
    case 0x01C4:
        d.arch = BinaryFileDetails::ARM32;
        break;
    default:
        break;
    }
    optionalHeader = fileHeader + 20;
    optionalSize = in.u16(fileHeader + 16);
    if (image) {
        if (optionalSize > 35 && in.fits(optionalHeader + 32, 4) && in.u32(optionalHeader + 32) >= 512)
            d.alignment = in.u32(optionalHeader + 32);
        d.entryPoint = optionalSize > 19 && in.fits(optionalHeader + 16, 4) ? in.u32(optionalHeader + 16) : 0;
    }
    // The sections come first, since finding the export directory needs their index. COFF symbols
    // precede exports, which name an entry symbol only when none is set yet.
    readSections();
    reserveSymbols();
    readCoffSymbols();
    if (image) {
        readExports();
        readImports();
    }
}

void PeReader::readSections()
{
    const quint16 count = in.u16(fileHeader + 2);
    const quint64 table = optionalHeader + optionalSize;
    std::vector<std::pair<quint64, quint64>> rvaSpans, exportSpans;
    for (quint64 i = 0; i < count; ++i) {
        const quint64 h = table + 40 * i;
        if (!in.fits(h, 40))
            break;
        SectionHeader s = readHeader(in, h);
        d.peVirtualSizes[s.virtualAddress] = s.virtualSize;
        // Overlapping sections are charged in full: in a file of 1000 bytes with two sections over
        // the same 600, the first leaves 400 and the second gets no entry in d.sections. It still
        // goes into `headers`, so the numbering holds.
        if (s.rawSize != 0 && in.fits(s.rawOffset, s.rawSize) && s.rawSize <= sectionBytesLeft) {
            sectionBytesLeft -= s.rawSize;
            SectionInfo section;
            section.name = QString::fromUtf8(s.name);
            section.fileOffset = s.rawOffset;
            section.size = s.rawSize;
            section.address = s.virtualAddress;
            section.bytes =
                QByteArray::fromRawData(reinterpret_cast<const char *>(in.data() + s.rawOffset), qsizetype(s.rawSize));
            d.sections.append(std::move(section));
        }
        // "text" is tested first, so a name with both words is a Function; ".rdata" becomes an
        // Object and ".bss" a Label.
        if (AsciiText::containsNoCase(s.name, "text"))
            kinds.push_back(QByteArrayLiteral("Function"));
        else if (AsciiText::containsNoCase(s.name, "data"))
            kinds.push_back(QByteArrayLiteral("Object"));
        else
            kinds.push_back(QByteArrayLiteral("Label"));
        rvaSpans.emplace_back(s.virtualAddress, quint64(s.virtualAddress) + rvaSpan(s));
        // The larger size lets an export in the padding behind the virtual size still find its
        // section.
        exportSpans.emplace_back(s.virtualAddress, quint64(s.virtualAddress) + std::max(s.virtualSize, s.rawSize));
        headers.push_back(std::move(s));
    }
    rvaIndex.build(rvaSpans);
    exportIndex.build(exportSpans);
}

void PeReader::readCoffSymbols()
{
    const quint32 table = in.u32(fileHeader + 8);
    const quint32 count = in.u32(fileHeader + 12);
    const quint64 strings = quint64(table) + 18 * quint64(count);
    if (count < 1 || count > 499999 || table == 0 || strings >= in.size())
        return;
    for (quint64 i = 0; i < count;) {
        const quint64 e = table + 18 * i;
        if (!in.fits(e, 18) || nameBytesLeft == 0)
            return;
        const qint16 sectionNumber = qint16(in.u16(e + 12));
        const quint8 storageClass = in.u8(e + 16);
        // Done before any `continue`, or the loop would not advance. Byte 17 counts the auxiliary
        // records behind a symbol: with two of them, record 4 is followed by record 7.
        i += 1 + quint64(in.u8(e + 17));
        if (storageClass != 2 && storageClass != 3)
            continue;
        QByteArray symbolName;
        // Four zero bytes mark a name too long for the 8-byte field; the next four are its offset
        // in the string table, which follows the last record. Short names are read in place and
        // cost no budget.
        if (in.u32(e) == 0) {
            const quint64 at = strings + in.u32(e + 4);
            symbolName = at < in.size() ? name(at) : QByteArrayLiteral("Invalid_Offset");
        } else {
            symbolName = in.cStringView(e, 8);
        }
        if (BinaryAnalyzer::isLocalLabel(symbolName))
            continue;

        SymbolDetails symbol;
        symbol.address = in.u32(e + 8);
        const bool known = sectionNumber > 0 && quint64(sectionNumber) <= headers.size();
        // In an image the value counts from the section's start; with the section's address added
        // it can be compared with the entry point.
        if (image && known)
            symbol.address += headers[size_t(sectionNumber) - 1].virtualAddress;
        symbol.binding = storageClass == 2 ? QByteArrayLiteral("External") : QByteArrayLiteral("Static");
        if (sectionNumber == -1) {
            symbol.section = QByteArrayLiteral("ABSOLUTE");
            symbol.kind = QByteArrayLiteral("Label");
        } else if (sectionNumber == 0) {
            symbol.section = QByteArrayLiteral("UNDEF");
            symbol.kind = QByteArrayLiteral("Label");
        } else if (known) {
            symbol.section = headers[size_t(sectionNumber) - 1].name;
            symbol.kind = kinds[size_t(sectionNumber) - 1];
        } else {
            symbol.section = QByteArrayLiteral("UNKNOWN");
            symbol.kind = QByteArrayLiteral("Label");
        }

        if (sectionNumber > 0) {
            const QByteArrayView n =
                symbolName.startsWith('_') ? QByteArrayView(symbolName).sliced(1) : QByteArrayView(symbolName);
            const bool startup = AsciiText::containsNoCase(n, "crtstartup");
            // A symbol at the entry point ranks highest with 500, then come the names `main` and
            // `start`, other external symbols and static ones. Startup code at the entry point
            // gets only 5, so with mainCRTStartup there and a `main` elsewhere, `main` wins with
            // 150. Equal scores keep the earlier symbol.
            int score;
            if (d.entryPoint != 0 && symbol.address == d.entryPoint)
                score = startup ? 5 : 500;
            else if (AsciiText::equalsNoCase(n, "main"))
                score = 150;
            else if (AsciiText::equalsNoCase(n, "start"))
                score = 140;
            else if (storageClass == 2)
                score = startup ? 5 : 50;
            else
                score = 10;
            if (score > bestScore) {
                bestScore = score;
                d.entrySymbol = QString::fromUtf8(n);
                if (!image && d.entryPoint == 0)
                    d.entryPoint = symbol.address;
            }
        }
        // `n` is a view of symbolName, so the name can move only after the scoring.
        symbol.name = std::move(symbolName);
        d.symbols.push_back(std::move(symbol));
    }
}

// The file offset of the export directory, 0 for none.
quint32 PeReader::exportDirectory(quint32 &address, quint32 &size) const
{
    if (!directory(0, address, size) || address == 0 || size == 0)
        return 0;
    const quint32 dir = fileOffset(address);
    return dir != 0 && in.fits(dir, 40) ? dir : 0;
}

// Room for every symbol the tables can yield, taken at once: growing the
// list by doubling would hold the old and the new copy together.
void PeReader::reserveSymbols()
{
    const quint32 table = in.u32(fileHeader + 8);
    const quint32 count = in.u32(fileHeader + 12);
    // The stated count is held to what the file can contain: 499999 symbols in 1800 bytes reserve
    // room for 100.
    quint64 room = table != 0 && count <= 499999 ? std::min<quint64>(count, in.size() / 18) : 0;
    quint32 address = 0, size = 0;
    if (image) {
        if (const quint32 dir = exportDirectory(address, size))
            room += std::min<quint64>(in.u32(dir + 20), in.size() / 16);
    }
    d.symbols.reserve(d.symbols.size() + std::min(room, BinaryAnalyzer::maxReservedSymbols));
}

void PeReader::readExports()
{
    quint32 address = 0, size = 0;
    const quint32 dir = exportDirectory(address, size);
    if (dir == 0)
        return;
    const quint32 base = in.u32(dir + 16);
    const quint32 functions = in.u32(dir + 20);
    const quint32 names = in.u32(dir + 24);
    const quint32 addressTable = fileOffset(in.u32(dir + 28));
    // Once the whole table fits, the loops need no check per entry, and the file's size bounds
    // `firstName` too.
    if (addressTable == 0 || !in.fits(addressTable, 4 * quint64(functions)))
        return;
    const quint32 nameTable = fileOffset(in.u32(dir + 32));
    const quint32 ordinalTable = fileOffset(in.u32(dir + 36));
    const bool named = names != 0 && nameTable != 0 && ordinalTable != 0 && in.fits(nameTable, 4 * quint64(names)) &&
                       in.fits(ordinalTable, 2 * quint64(names));
    // The first name position of each ordinal, in one pass over the names.
    std::vector<quint32> firstName;
    if (named) {
        firstName.assign(functions, noIndex);
        for (quint32 j = 0; j < names; ++j) {
            const quint16 k = in.u16(ordinalTable + 2 * quint64(j));
            if (k < functions && firstName[k] == noIndex)
                firstName[k] = j;
        }
    }
    const quint64 dirEnd = quint64(address) + size;
    for (quint32 k = 0; k < functions; ++k) {
        if (nameBytesLeft == 0)
            return;
        const quint32 rva = in.u32(addressTable + 4 * quint64(k));
        if (rva == 0)
            continue;
        SymbolDetails symbol;
        // The default name is the ordinal: with base 5 the entry k = 2 becomes "#7".
        symbol.name = '#' + QByteArray::number(quint64(base) + k);
        if (named && firstName[k] != noIndex) {
            const quint32 at = fileOffset(in.u32(nameTable + 4 * quint64(firstName[k])));
            if (at != 0 && at < in.size())
                symbol.name = name(at);
        }
        symbol.binding = QByteArrayLiteral("Export");
        symbol.address = rva;
        symbol.section = QByteArrayLiteral("EXPORT");
        // An address inside the export directory is no code but the text of a forwarder, such as
        // "OTHER.Function", which names the export of another library.
        if (rva < address || rva >= dirEnd) {
            symbol.kind = QByteArrayLiteral("Label");
            const quint32 s = exportIndex.find(rva);
            if (s != noIndex) {
                const SectionHeader &h = headers[s];
                symbol.section = h.name;
                // 0x20 marks code; 0xC0 covers initialised and uninitialised data.
                if (h.characteristics & 0x20)
                    symbol.kind = QByteArrayLiteral("Function");
                else if (h.characteristics & 0xC0)
                    symbol.kind = QByteArrayLiteral("Object");
            }
        } else {
            symbol.kind = QByteArrayLiteral("Forwarder");
            const quint32 at = fileOffset(rva);
            if (at != 0 && at < in.size()) {
                const QByteArray target = name(at);
                if (!target.isEmpty())
                    symbol.kind = "Forwarder -> " + target;
            }
        }
        // A fallback for files whose COFF symbols gave no entry: the first exported function keeps
        // the place.
        if (d.entrySymbol.isEmpty() && symbol.kind == "Function")
            d.entrySymbol = QString::fromUtf8(symbol.name);
        d.symbols.push_back(std::move(symbol));
    }
}

void PeReader::readImports()
{
    quint32 address = 0, size = 0;
    if (!directory(1, address, size) || address == 0)
        return;
    const quint32 first = fileOffset(address);
    if (first == 0 || !in.fits(first, 20))
        return;
    // A descriptor without a name address ends the list, and so does the end of the data or of the
    // name budget; the directory's stated size is not used.
    for (quint64 e = first; in.fits(e, 20) && nameBytesLeft != 0; e += 20) {
        const quint32 nameAddress = in.u32(e + 12);
        if (nameAddress == 0)
            return;
        const quint32 at = fileOffset(nameAddress);
        if (at == 0 || at >= in.size())
            continue;
        SymbolDetails symbol;
        symbol.name = name(at);
        symbol.kind = QByteArrayLiteral("Library");
        symbol.section = QByteArrayLiteral("UNDEF");
        d.symbols.push_back(std::move(symbol));
    }
}

} // namespace

// Scans the table for a single lookup, while PeReader asks its index. Both must agree on spans, on
// the first matching section and on the fallback outside all sections.
quint32 BinaryAnalyzer::rvaToFileOffset(quint32 rva, quint32 header, quint16 sectionCount, quint64 length,
                                        const uchar *data)
{
    const ByteReader in(data, length);
    quint64 table = 0;
    if (rva == 0 || !sectionTableOf(in, header, table))
        return 0;
    for (quint64 i = 0; i < sectionCount; ++i) {
        const quint64 h = table + 40 * i;
        if (!in.fits(h, 40))
            break;
        const SectionHeader s = readHeader(in, h);
        if (s.virtualAddress <= rva && rva < quint64(s.virtualAddress) + rvaSpan(s))
            return offsetInSection(s, rva, in.size());
    }
    return rva < in.size() ? rva : 0;
}

void BinaryAnalyzer::parsePE(BinaryFileDetails &details, const uchar *data, quint64 length)
{
    if (!data)
        return;
    // The reader is gone after this call, but the section views it made still point into `data`,
    // which has to stay alive with them.
    PeReader(details, data, length).run();
}
