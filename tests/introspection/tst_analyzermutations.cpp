// Built with AddressSanitizer and UBSan: every mutated file is handed to the
// readers in a heap block of exactly its size, so one byte read past the end
// aborts the test.
#include "binaryanalyzer.h"
#include "testenv.h"
#include "toolfixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>

#include <memory>

namespace {

// One little-endian integer inside a file. The collectors below use it in two ways: with an
// absolute offset in the lists they return, and with an offset relative to a record in the small
// layout tables that shifted() rebases.
struct Field
{
    qsizetype offset;
    int width;
};

// Picked once from the undamaged fixture. A mutation that destroys the magic therefore still goes
// to the reader under test instead of being turned away earlier.
enum class Format
{
    ELF,
    MachO,
    PE
};

// Anything that is neither ELF nor PE counts as Mach-O, including multi-architecture files. The
// two-byte patterns are the little-endian machine numbers 0x8664 and 0x014C, which begin a bare
// COFF object that has no MZ stub.
Format formatOf(const QByteArray &bytes)
{
    // The literal is split because a hex escape takes every hex digit that follows it: "\x7FELF"
    // would swallow the E and the F into the escape.
    if (bytes.startsWith("\x7F"
                         "ELF"))
        return Format::ELF;
    if (bytes.startsWith("MZ") || bytes.startsWith("\x64\x86") || bytes.startsWith("\x4C\x01"))
        return Format::PE;
    return Format::MachO;
}

// Runs the reader of the original's format and the display names on an
// exact-size copy and checks that what came out is bounded by what went in.
QString check(const QByteArray &bytes, Format format)
{
    const quint64 len = quint64(bytes.size());
    std::unique_ptr<uchar[]> exact(new uchar[len ? len : 1]);
    std::memcpy(exact.get(), bytes.constData(), len);
    QElapsedTimer timer;
    timer.start();
    BinaryFileDetails d;
    // Upper bound on the symbol count, from the smallest record each format can store a symbol in.
    // A count field that lies must not make the reader produce more entries than the bytes could
    // hold.
    quint64 maxSymbols = 0;
    switch (format) {
    case Format::ELF:
        BinaryAnalyzer::parseELF(d, exact.get(), len);
        // 16 bytes is the size of a 32-bit ELF symbol, the smaller of the two layouts, so a
        // 1600-byte file may give at most 101 symbols.
        maxSymbols = len / 16 + 1;
        break;
    case Format::MachO: {
        // Inputs shorter than four bytes get magic 0 and go to the reader whole, so this test
        // itself never reads past a short cut. 0xBEBAFECA is the big-endian 0xCAFEBABE as seen by
        // a little-endian read.
        const quint32 magic = len >= 4 ? qFromLittleEndian<quint32>(exact.get()) : 0;
        BinaryAnalyzer::Slice slice{0, len};
        if (magic == 0xBEBAFECA || magic == 0xCAFEBABE)
            slice = BinaryAnalyzer::chooseSlice(d, exact.get(), len);
        BinaryAnalyzer::parseMachO(d, exact.get() + slice.offset, slice.length, QStringLiteral("hello"));
        // 12 bytes is a 32-bit symbol entry. The bound uses the length of the whole file even when
        // only one slice is parsed, which keeps it valid for both cases.
        maxSymbols = len / 12 + 1;
        break;
    }
    case Format::PE:
        BinaryAnalyzer::parsePE(d, exact.get(), len);
        // Three record sizes are added up because PE symbols can come from several tables: 4-byte
        // table entries, 18-byte COFF symbols and 20-byte import descriptors. For 3600 bytes that
        // is 900 + 200 + 180 + 1 = 1281.
        maxSymbols = len / 4 + len / 18 + len / 20 + 1;
        break;
    }
    quint64 names = 0;
    for (SymbolDetails &s : d.symbols) {
        // The raw length is added before the name is replaced, since displayName() may return
        // something shorter or longer. Calling it here also runs the name clean-up and demangling
        // on damaged names.
        names += quint64(s.name.size());
        s.name = BinaryAnalyzer::displayName(s.name, s.address);
    }
    // The limit covers both parsing and naming, so a damaged count that makes either loop run far
    // too long shows up as a fault.
    if (timer.elapsed() > 2000)
        return QStringLiteral("took %1 ms").arg(timer.elapsed());
    quint64 copied = 0;
    // The sizes are summed over all sections, so sections that fit one by one but together exceed
    // the file are still reported.
    for (const SectionInfo &s : d.sections)
        copied += s.size;
    if (copied > len)
        return QStringLiteral("copied %1 section bytes from %2").arg(copied).arg(len);
    if (d.symbols.size() > maxSymbols)
        return QStringLiteral("%1 symbols from %2 bytes").arg(d.symbols.size()).arg(len);
    // Many symbols may point at the same string, so the total may exceed the file size. The limit
    // allows four times the file plus 1 MiB: 1,052,576 bytes for a 1000-byte file.
    if (names > 4 * len + (1 << 20))
        return QStringLiteral("%1 name bytes from %2").arg(names).arg(len);
    // An empty string means that every limit held; callers test for isEmpty().
    return {};
}

QList<quint64> patchValues(quint64 original, int width, quint64 len)
{
    // Shifting a 64-bit value by 64 is undefined, so width 8 gets its own branch. Width 2 gives (1
    // << 16) - 1 = 0xFFFF.
    const quint64 max = width == 8 ? ~quint64(0) : (quint64(1) << (8 * width)) - 1;
    // Boundary values for the field's own width (for two bytes 0x7FFF, 0x8000, 0xFFFE, 0xFFFF),
    // values around the file length to hit off-by-one range checks, and near neighbours of the
    // original that stay plausible enough to get past early checks.
    QList<quint64> values{
        0,       1,   2,       0x7F,    0x80,         max,          max / 2,         max / 2 + 1,    max - 1,
        len - 1, len, len + 1, len / 2, original + 1, original - 1, original ^ 0x80, original ^ 0xFF};
    // Cuts every value to the field's width: a length of 0x12345 becomes 0x2345 in a two-byte
    // field, and original - 1 wraps to the maximum when the original is 0. Duplicates that result
    // are kept and merely run twice.
    for (quint64 &v : values)
        v &= max;
    return values;
}

// Writes the low byte first, one byte at a time, so the field needs no alignment: 0x1234 in two
// bytes is stored as 34 12. The field must lie inside the array. The non-const data() detaches a
// shared QByteArray, which is why patching a copy leaves the original fixture alone.
void put(QByteArray &bytes, const Field &f, quint64 value)
{
    uchar *at = reinterpret_cast<uchar *>(bytes.data()) + f.offset;
    for (int i = 0; i < f.width; ++i)
        at[i] = uchar(value >> (8 * i));
}

// Reads the bytes in the same order as put(). The cast through uchar matters: a char of 0x80 or
// more may be negative, and widening it directly would set all the higher bits.
quint64 get(const QByteArray &bytes, const Field &f)
{
    quint64 v = 0;
    for (int i = 0; i < f.width; ++i)
        v |= quint64(uchar(bytes.at(f.offset + i))) << (8 * i);
    return v;
}

// Every header field of the file, each section header's fields and the
// first and last entries of each symbol table.
QList<Field> elfFieldsOf(const QByteArray &bytes)
{
    // Byte 4 is the ELF class, where 2 means 64-bit. It selects the header, section and symbol
    // layouts used below.
    const bool is64 = bytes.at(4) == 2;
    QList<Field> fields;
    // Both lists keep the same order, because the code reads them by index: 7 is the section table
    // offset, 12 the size of a section header and 13 their number. mutations() also relies on
    // index 7, so new fields belong at the end.
    if (is64)
        fields = {{4, 1},  {5, 1},  {16, 2}, {18, 2}, {20, 4}, {24, 8}, {32, 8}, {40, 8},
                  {48, 4}, {52, 2}, {54, 2}, {56, 2}, {58, 2}, {60, 2}, {62, 2}};
    else
        fields = {{4, 1},  {5, 1},  {16, 2}, {18, 2}, {20, 4}, {24, 4}, {28, 4}, {32, 4},
                  {36, 4}, {40, 2}, {42, 2}, {44, 2}, {46, 2}, {48, 2}, {50, 2}};
    const quint64 shoff = get(bytes, fields[7]);
    const quint64 entsize = get(bytes, fields[12]);
    const quint64 count = get(bytes, fields[13]);
    const QList<Field> section64 = {{0, 4},  {4, 4},  {8, 8},  {16, 8}, {24, 8},
                                    {32, 8}, {40, 4}, {44, 4}, {48, 8}, {56, 8}};
    const QList<Field> section32 = {{0, 4},  {4, 4},  {8, 4},  {12, 4}, {16, 4},
                                    {20, 4}, {24, 4}, {28, 4}, {32, 4}, {36, 4}};
    for (quint64 i = 0; i < count; ++i) {
        // With a table at 0x1000 and 64-byte headers, section 2 starts at 0x1080 and its {24, 8}
        // field lands at 0x1098. Fields that do not fit entirely in the file are dropped.
        const quint64 base = shoff + i * entsize;
        for (const Field &f : is64 ? section64 : section32)
            if (base + f.offset + f.width <= quint64(bytes.size()))
                fields.append({qsizetype(base) + f.offset, f.width});
    }
    // The analyzer itself locates the symbol tables, on the undamaged bytes, so this list depends
    // on the ELF reader filling elfSymbolTables.
    const BinaryFileDetails d = BinaryAnalyzer::analyzeData(bytes);
    const QList<Field> symbol64 = {{0, 4}, {4, 1}, {6, 2}, {8, 8}, {16, 8}};
    const QList<Field> symbol32 = {{0, 4}, {4, 4}, {8, 4}, {12, 1}, {14, 2}};
    for (const ElfSymbolTableRef &t : d.elfSymbolTables) {
        QList<quint64> entries;
        // Takes up to six leading entries and then the last one, which keeps the number of
        // mutations small for large tables. A table of three entries yields 0, 1, 2 and 2 again.
        for (quint64 j = 0; j < std::min<quint64>(t.entryCount, 6); ++j)
            entries << j;
        entries << t.entryCount - 1;
        for (quint64 j : entries)
            for (const Field &f : is64 ? symbol64 : symbol32)
                fields.append({qsizetype(t.tableOffset + j * t.entrySize) + f.offset, f.width});
    }
    return fields;
}

// Rebases a layout table onto a record and keeps only the fields that fit completely, so
// collectors can pass bases computed from file contents. With base 0x2F0 and size 0x300, {12, 4}
// ends exactly at 0x300 and stays, while {16, 4} is dropped.
void shifted(QList<Field> &fields, qsizetype base, const QList<Field> &relative, qsizetype size)
{
    for (const Field &f : relative)
        if (base >= 0 && base + f.offset + f.width <= size)
            fields.append({base + f.offset, f.width});
}

// The header, each command's id and size, segment and section fields, the
// symbol table commands and the first and last symbols.
QList<Field> machoFieldsOf(const QByteArray &bytes, qsizetype at = 0)
{
    const qsizetype size = bytes.size();
    QList<Field> fields;
    const quint32 magic = qFromLittleEndian<quint32>(bytes.constData() + at);
    // A multi-architecture file: its header fields are big-endian and its entries are 20 bytes
    // long, starting at offset 8. For each entry the CPU type, the slice offset and the slice size
    // are collected.
    if (magic == 0xBEBAFECA) {
        const quint32 count = qFromBigEndian<quint32>(bytes.constData() + 4);
        fields = {{4, 4}};
        for (quint32 i = 0; i < count; ++i)
            shifted(fields, 8 + 20 * i, {{0, 4}, {8, 4}, {12, 4}}, size);
        BinaryFileDetails d;
        const BinaryAnalyzer::Slice s =
            BinaryAnalyzer::chooseSlice(d, reinterpret_cast<const uchar *>(bytes.constData()), quint64(size));
        // Only the slice that chooseSlice() picks is walked further, because that is the one
        // check() gives to the reader. The recursive call receives its start as the base for all
        // later offsets.
        return fields + machoFieldsOf(bytes, qsizetype(s.offset));
    }
    const bool is64 = magic == 0xFEEDFACF;
    shifted(fields, at, {{4, 4}, {8, 4}, {12, 4}, {16, 4}, {20, 4}, {24, 4}}, size);
    const auto get32 = [&](qsizetype off) { return qFromLittleEndian<quint32>(bytes.constData() + off); };
    // Load commands follow the header, which is 32 bytes long in 64-bit files and 28 in 32-bit
    // ones.
    qsizetype off = at + (is64 ? 32 : 28);
    quint32 symoff = 0, nsyms = 0;
    // The command count is read from the file, so the walk also ends when the eight bytes of id
    // and size no longer fit; get32 has no range check of its own.
    for (quint32 i = 0; i < get32(at + 16) && off + 8 <= size; ++i) {
        const quint32 command = get32(off), cmdsize = get32(off + 4);
        shifted(fields, off, {{0, 4}, {4, 4}}, size);
        // 0x19 and 0x1 are the 64-bit and 32-bit segment commands. Their section records follow
        // directly: the second 64-bit one starts 72 + 80 = 152 bytes into the command, which puts
        // its {48, 4} file offset field at 200.
        if (command == 0x19 || command == 0x1) {
            const bool wide = command == 0x19;
            const qsizetype first = wide ? 72 : 56, length = wide ? 80 : 68;
            shifted(fields, off, {{wide ? 64 : 48, 4}}, size);
            for (quint32 k = 0; k < get32(off + (wide ? 64 : 48)); ++k)
                shifted(fields, off + first + length * k,
                        wide ? QList<Field>{{32, 8}, {40, 8}, {48, 4}, {64, 4}}
                             : QList<Field>{{32, 4}, {36, 4}, {40, 4}, {56, 4}},
                        size);
        } else if (command == 0x2 || command == 0xB) {
            shifted(fields, off, {{8, 4}, {12, 4}, {16, 4}, {20, 4}}, size);
            // 0x2 is the symbol table command. Its table offset and entry count are remembered for
            // the symbols added after the loop; 0xB, the dynamic symbol table command, only
            // contributes fields.
            if (command == 0x2) {
                symoff = get32(off + 8);
                nsyms = get32(off + 12);
            }
        } else if (command == 0x80000028) {
            shifted(fields, off, {{8, 8}}, size);
        }
        // A size below 8 cannot even cover the id and size, and a size of 0 would keep the walk on
        // the same command.
        if (cmdsize < 8)
            break;
        off += cmdsize;
    }
    const qsizetype entry = is64 ? 16 : 12;
    // The ternary keeps nsyms - 1 from wrapping when there are no symbols. Ten 64-bit symbols give
    // entries 0 and 9, the latter 144 bytes into the table. The table offset counts from the start
    // of the slice, hence the added base.
    for (quint32 i : {0u, nsyms ? nsyms - 1 : 0u})
        shifted(fields, at + symoff + entry * i, {{0, 4}, {4, 1}, {5, 1}, {8, is64 ? 8 : 4}}, size);
    return fields;
}

// e_lfanew, the file and optional headers, the directories, the section
// headers, the export directory, the first and last imports and COFF symbols.
QList<Field> peFieldsOf(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    // Both readers return 0 outside the file, so the offsets taken from headers below can be
    // followed without a check at each step.
    const auto get32 = [&](qsizetype off) { return off + 4 <= size ? qFromLittleEndian<quint32>(data + off) : 0u; };
    const auto get16 = [&](qsizetype off) { return off + 2 <= size ? qFromLittleEndian<quint16>(data + off) : 0u; };
    QList<Field> fields;
    // header stays 0 for a bare COFF object, whose file header is at the very start. The tests for
    // header != 0 below therefore mean "this is an image", with an optional header and
    // directories.
    qsizetype header = 0, fileHeader = 0;
    if (bytes.startsWith("MZ")) {
        fields.append({60, 4});
        header = get32(60);
        // Skips the four-byte PE signature in front of the file header.
        fileHeader = header + 4;
    }
    shifted(fields, fileHeader, {{0, 2}, {2, 2}, {8, 4}, {12, 4}, {16, 2}}, size);
    const qsizetype optional = fileHeader + 20;
    const bool is64 = get16(fileHeader) == 0x8664 || get16(fileHeader) == 0xAA64;
    // The directories start 112 bytes into a 64-bit optional header and 96 into a 32-bit one.
    // Their first two pairs are the address and size of the exports and of the imports.
    const qsizetype dirs = optional + (is64 ? 112 : 96);
    const quint16 sections = get16(fileHeader + 2);
    if (header != 0) {
        shifted(fields, optional, {{16, 4}, {32, 4}, {is64 ? 108 : 92, 4}}, size);
        shifted(fields, dirs, {{0, 4}, {4, 4}, {8, 4}, {12, 4}}, size);
    }
    // The section table begins where the optional header ends, and that length is itself a field
    // of the file header. Section headers are 40 bytes each.
    const qsizetype table = optional + get16(fileHeader + 16);
    for (quint16 i = 0; i < sections; ++i)
        shifted(fields, table + 40 * i, {{8, 4}, {12, 4}, {16, 4}, {20, 4}, {36, 4}}, size);
    // Directory entries hold addresses in the loaded image, which have to be mapped through the
    // section table to file offsets. A result of 0 is treated as "no such table".
    const auto offset = [&](quint32 rva) {
        return qsizetype(BinaryAnalyzer::rvaToFileOffset(rva, quint32(header), sections, quint64(size), data));
    };
    if (header != 0) {
        const qsizetype exports = offset(get32(dirs));
        if (exports != 0)
            shifted(fields, exports, {{16, 4}, {20, 4}, {24, 4}, {28, 4}, {32, 4}, {36, 4}}, size);
        const qsizetype imports = offset(get32(dirs + 8));
        if (imports != 0) {
            qsizetype last = imports;
            // Looks one 20-byte descriptor ahead and stops when its name address is 0, the end
            // marker, so last rests on a real import. With three imports at 0x400 it moves to
            // 0x414 and 0x428, then sees the marker at 0x43C.
            while (last + 40 <= size && get32(last + 20 + 12) != 0)
                last += 20;
            shifted(fields, imports, {{12, 4}}, size);
            shifted(fields, last, {{12, 4}}, size);
        }
    }
    const quint32 symoff = get32(fileHeader + 8), nsyms = get32(fileHeader + 12);
    // The check for zero symbols also keeps nsyms - 1 from wrapping. COFF symbol records are 18
    // bytes, and the last byte of each tells how many auxiliary records follow it.
    if (symoff != 0 && nsyms != 0)
        for (quint32 i : {0u, nsyms - 1})
            shifted(fields, qsizetype(symoff) + 18 * qsizetype(i), {{0, 4}, {4, 4}, {8, 4}, {12, 2}, {16, 1}, {17, 1}},
                    size);
    return fields;
}

QList<Field> fieldsOf(const QByteArray &bytes, Format format)
{
    switch (format) {
    case Format::ELF:
        return elfFieldsOf(bytes);
    case Format::MachO:
        return machoFieldsOf(bytes);
    case Format::PE:
        return peFieldsOf(bytes);
    }
    return {};
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. Fixtures are built first, and
// the memory check has to stay last so that it sees the peak of everything before it.
class TestAnalyzerMutations : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Filled once in initTestCase(), which runs before the data functions that turn the entries
    // into rows.
    FixtureSet set;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QList<QPair<QString, FixtureSet>> parts = {
            {QStringLiteral("ELF "), ElfFixtureSet::build(dir.path())},
            {QStringLiteral("Mach-O "), MachOFixtureSet::build(dir.path())},
            {QStringLiteral("PE "), PeFixtureSet::build(dir.path())}};
        for (const auto &[prefix, part] : parts) {
            // The format prefix keeps row names apart when two builders use the same fixture name.
            for (const FixtureSet::Entry &e : part.entries)
                set.entries.append({prefix + e.name, e.path});
            set.skipped += part.skipped;
        }
        for (const QString &why : set.skipped)
            qWarning("fixture left out: %s", qPrintable(why));
        // Some missing fixtures only cause warnings; with none at all, skipping here skips the
        // whole test class.
        if (set.entries.isEmpty())
            QSKIP("no toolchain to build fixtures");
    }

    void mutations_data()
    {
        QTest::addColumn<QString>("path");
        for (const auto &e : set.entries)
            QTest::newRow(qPrintable(e.name)) << e.path;
    }
    // Runs every mutation of one fixture inside a single row: patched fields, then truncations,
    // then random flips. Faults are gathered and reported together at the end, whereas a sanitizer
    // error ends the process at once.
    void mutations()
    {
        QFETCH(QString, path);
        const QByteArray original = ToolFixtures::read(path);
        // The ELF field collector reads fixed header positions up to byte 63 without a range
        // check.
        QVERIFY(original.size() >= 64);
        const Format format = formatOf(original);
        // The undamaged file must satisfy all limits first; otherwise a later fault could not be
        // blamed on the mutation.
        QVERIFY(check(original, format).isEmpty());
        int runs = 0;
        QStringList faults;
        const auto run = [&](const QByteArray &bytes, const QString &what) {
            ++runs;
            const QString fault = check(bytes, format);
            // Keeps the first ten faults only, so that one broken check does not flood the report
            // with thousands of lines.
            if (!fault.isEmpty() && faults.size() < 10)
                faults << what + QStringLiteral(": ") + fault;
        };

        // Large values and flips at every field.
        const QList<Field> fields = fieldsOf(original, format);
        QVERIFY(fields.size() > 8);
        for (const Field &f : fields) {
            for (quint64 value : patchValues(get(original, f), f.width, quint64(original.size()))) {
                // Each run starts from a fresh copy, so exactly one field is damaged at a time and
                // the message names the cause.
                QByteArray bytes = original;
                put(bytes, f, value);
                run(bytes, QStringLiteral("field at %1 = %2").arg(f.offset).arg(value));
            }
        }

        // Truncations at every header boundary and around each field.
        QList<qsizetype> cuts{0, 1, 4, 5, 16, 51, 52, 53, 63, 64, 65, original.size() / 2, original.size() - 1};
        for (const Field &f : fields)
            cuts << f.offset << f.offset + 1 << f.offset + f.width - 1;
        for (qsizetype cut : cuts)
            if (cut >= 0 && cut < original.size())
                run(original.left(cut), QStringLiteral("cut at %1").arg(cut));

        // Deterministic random flips over the whole file.
        quint64 state = 0x9E3779B97F4A7C15ull ^ quint64(original.size());
        const auto next = [&] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        for (int i = 0; i < 400; ++i) {
            QByteArray bytes = original;
            // Four single-bit flips per run, each at a random byte. Two of them may hit the same
            // bit and cancel out.
            for (int k = 0; k < 4; ++k)
                bytes[qsizetype(next() % quint64(bytes.size()))] ^= char(1 << (next() % 8));
            run(bytes, QStringLiteral("random flips #%1").arg(i));
        }
        qInfo("%d mutations", runs);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // The whole path once, from a file, on a damaged copy.
        if (format != Format::ELF)
            return;
        QByteArray damaged = original;
        // Index 7 is the section table offset, which now points at the last byte of the file. The
        // record must still be valid: an unusable section table does not make the ELF header
        // invalid.
        put(damaged, fields[7], quint64(original.size()) - 1);
        QVERIFY(BinaryAnalyzer::analyzeData(damaged).valid);
    }

    // Builds a file of 0x300 bytes with an arm64 slice at 0x100 and an x86_64 slice at 0x200, then
    // tries each length from 0 to the full size with five offsets for the second slice: 769 * 5 =
    // 3845 calls.
    void sliceChoiceMutations()
    {
        QByteArray fat(0x300, '\0');
        qToBigEndian<quint32>(0xCAFEBABE, fat.data());
        qToBigEndian<quint32>(2, fat.data() + 4);
        qToBigEndian<quint32>(0x0100000C, fat.data() + 8);
        qToBigEndian<quint32>(0x100, fat.data() + 16);
        qToBigEndian<quint32>(0x01000007, fat.data() + 28);
        qToBigEndian<quint32>(0x200, fat.data() + 36);
        // A 64-bit Mach-O header with three commands at the start of the x86_64 slice, so that the
        // search for a header inside a slice has something to find.
        qToLittleEndian<quint32>(0xFEEDFACF, fat.data() + 0x200);
        qToLittleEndian<quint32>(3, fat.data() + 0x210);
        for (qsizetype cut = 0; cut <= fat.size(); ++cut) {
            for (quint32 offset : {0u, 1u, 0x2FFu, 0x300u, 0xFFFFFFFFu}) {
                QByteArray bytes = fat.left(cut);
                // The patched offset occupies bytes 36 to 39, so shorter cuts have no room for it
                // and are used as they are.
                if (bytes.size() >= 40)
                    qToBigEndian<quint32>(offset, bytes.data() + 36);
                std::unique_ptr<uchar[]> exact(new uchar[bytes.size() + 1]);
                std::memcpy(exact.get(), bytes.constData(), size_t(bytes.size()));
                BinaryFileDetails d;
                const BinaryAnalyzer::Slice s = BinaryAnalyzer::chooseSlice(d, exact.get(), quint64(bytes.size()));
                // The offset is compared first because the subtraction after it would wrap
                // otherwise. Written as offset + length, the check itself could overflow and pass.
                QVERIFY(s.offset <= quint64(bytes.size()) && s.length <= quint64(bytes.size()) - s.offset);
            }
        }
    }

    // Symbol names are read as views of the file and stored packed and
    // shared: what a caller keeps must stay intact once the record, its
    // mapping and the caller's bytes are gone, and changing one name must
    // leave every other as it was.
    void namesOutliveTheRecordAndTheFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("fromMemory");
        for (const auto &e : set.entries) {
            // Each fixture gives two rows, as analyze() takes a path and analyzeData() takes
            // bytes, and the names must survive on both routes.
            QTest::newRow(qPrintable(e.name + QStringLiteral(", file"))) << e.path << false;
            QTest::newRow(qPrintable(e.name + QStringLiteral(", bytes"))) << e.path << true;
        }
    }
    void namesOutliveTheRecordAndTheFile()
    {
        QFETCH(QString, path);
        QFETCH(bool, fromMemory);
        const QString copy = dir.filePath(QStringLiteral("outlived.bin"));
        QVERIFY(ToolFixtures::write(copy, ToolFixtures::read(path)));
        std::vector<SymbolDetails> kept;
        QByteArrayList expected;
        {
            // The inner block ends the life of both the bytes and the record before anything is
            // compared; only kept and expected leave it.
            QByteArray bytes = ToolFixtures::read(copy);
            const BinaryFileDetails d = fromMemory ? BinaryAnalyzer::analyzeData(bytes, QStringLiteral("hello"))
                                                   : BinaryAnalyzer::analyze(copy);
            QVERIFY(d.valid);
            bytes.fill('\xEE'); // the caller's bytes change under the record
            kept = d.symbols;
            // The constructor taking a pointer and a size makes a deep copy. Copying s.name itself
            // could share its storage, and the comparison would then prove nothing.
            for (const SymbolDetails &s : d.symbols)
                expected.append(QByteArray(s.name.constData(), s.name.size()));
        }
        QVERIFY(QFile::remove(copy));
        QCOMPARE(kept.size(), size_t(expected.size()));
        for (size_t i = 0; i < kept.size(); ++i) {
            QCOMPARE(kept[i].name, expected[qsizetype(i)]);
            // Names must also be terminated by a NUL just past their size, so that they can be
            // used as C strings.
            QCOMPARE(kept[i].name.constData()[kept[i].name.size()], '\0');
        }
        // All names are changed before any is compared, so an append that wrote into storage
        // shared with a neighbour shows up in the second loop.
        for (SymbolDetails &s : kept)
            s.name.append("!?");
        for (size_t i = 0; i < kept.size(); ++i)
            QCOMPARE(kept[i].name, expected[qsizetype(i)] + "!?");
    }

    // ru_maxrss is the peak of the whole process, not its current use, so this covers all the
    // slots above. 1024 * 1024 KiB is 1 GiB.
    void memoryStayedBounded()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        QVERIFY2(usage.ru_maxrss < 1024 * 1024, qPrintable(QString::number(usage.ru_maxrss))); // KiB
    }
};

QUORLIX_TEST_MAIN(TestAnalyzerMutations)
#include "tst_analyzermutations.moc"
