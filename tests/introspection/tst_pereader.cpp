/*
 * Checks what BinaryAnalyzer reports for COFF objects and PE images: format, CPU, sections,
 * symbols, imports, exports and entry point. Real files come from fixtures built once in
 * initTestCase or from tools run inside a test, and their tests skip when a tool is missing.
 * Damaged or unusual headers are composed in memory with Image and the put helpers, so those tests
 * need no tools. In both cases the resulting symbols are looked up with find or flattened by names
 * into one comparable string.
 */
#include "binaryanalyzer.h"
#include "testenv.h"
#include "toolfixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Returns the first match or null. Symbols may share a name, and later ones are then out of reach.
// The pointer lives only as long as d and its unchanged symbol list.
const SymbolDetails *find(const BinaryFileDetails &d, const QByteArray &name)
{
    for (const SymbolDetails &s : d.symbols)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Writes little-endian whatever the host, as the PE format needs. The position is not checked: at
// + 2 must lie within the array.
void put16(QByteArray &b, qsizetype at, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + at);
}

void put32(QByteArray &b, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

// A small image: signature at 0x40, one section ".rdata" at RVA 0x1000
// whose raw bytes lie at 0x200, `rawSize` of them.
struct Image
{
    static constexpr qsizetype signature = 0x40;
    static constexpr qsizetype optional = signature + 24;
    QByteArray bytes;
    bool is64;

    // The headers must fit below 0x200, where the section bytes start. With 16 directories in the
    // 64-bit form the section header begins at 0x58 + 240 = 0x148 and ends at 0x170. The array
    // starts zeroed, so a field that is not set here reads as 0.
    Image(quint16 machine, bool wide, quint32 directories, quint32 rawSize = 0x200)
        : bytes(0x200 + rawSize, '\0'), is64(wide)
    {
        bytes[0] = 'M';
        bytes[1] = 'Z';
        put32(bytes, 60, signature);
        put32(bytes, signature, 0x00004550);
        put16(bytes, signature + 4, machine);
        put16(bytes, signature + 6, 1);
        // The fixed part of the optional header has 112 bytes in the 64-bit form and 96 in the
        // 32-bit form, and each directory adds 8. The size has to be exact, because the section
        // table is found by adding it to the start of the optional header.
        const quint16 optionalSize = quint16((is64 ? 112 : 96) + 8 * directories);
        put16(bytes, signature + 20, optionalSize);
        put16(bytes, optional, is64 ? 0x20B : 0x10B);
        put32(bytes, optional + 32, 0x1000);
        put32(bytes, optional + (is64 ? 108 : 92), directories);
        const qsizetype section = optional + optionalSize;
        std::memcpy(bytes.data() + section, ".rdata", 6);
        put32(bytes, section + 8, rawSize);
        put32(bytes, section + 12, 0x1000);
        put32(bytes, section + 16, rawSize);
        put32(bytes, section + 20, 0x200);
        put32(bytes, section + 36, 0x40000040);
    }
    // Sets one address and size pair; index 0 is the export directory and 1 the import directory.
    // The index must be below the count given to the constructor, or the write lands in the
    // section header.
    void directory(int index, quint32 rva, quint32 size)
    {
        const qsizetype at = optional + (is64 ? 112 : 96) + 8 * index;
        put32(bytes, at, rva);
        put32(bytes, at + 4, size);
    }
    // Maps an address in the section to its byte: 0x1100 gives 0x200 + 0x100 = 0x300. It holds
    // only from 0x1000 up to 0x1000 + rawSize, and text relies on the zeroed array for the NUL it
    // does not copy.
    char *at(quint32 rva) { return bytes.data() + 0x200 + (rva - 0x1000); }
    void text(quint32 rva, const char *s) { std::memcpy(at(rva), s, std::strlen(s)); }
};

// Joins the symbols as name/kind in list order, so one comparison covers names, kinds, order and
// count. It also serves as the message when a lookup fails.
QByteArray names(const BinaryFileDetails &d)
{
    QByteArrayList list;
    for (const SymbolDetails &s : d.symbols)
        list << s.name + '/' + s.kind;
    return list.join(' ');
}

} // namespace

class TestPeReader : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    PeFixtureSet set;

    // A missing fixture gives a default result, whose format 0 tells the caller to skip. A file
    // that was read but rejected still has format 3, as the crafted images show, so it cannot pass
    // for a missing one.
    BinaryFileDetails fixture(const QString &name)
    {
        const QString path = set.path(name);
        if (path.isEmpty()) {
            qWarning("%s", qPrintable(set.skipped.join(QLatin1Char('\n'))));
            return {};
        }
        return BinaryAnalyzer::analyze(path);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        set = PeFixtureSet::build(dir.path());
        for (const QString &why : set.skipped)
            qWarning("fixture left out: %s", qPrintable(why));
    }

    void coffObjects_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<uint>("arch");
        QTest::addColumn<bool>("is64");
        QTest::newRow("x86_64 MSVC") << "msvc.o" << 2u << true;
        QTest::newRow("x86_64 MinGW") << "mingw.o" << 2u << true;
        QTest::newRow("i686") << "i686.o" << 3u << false;
    }
    void coffObjects()
    {
        QFETCH(QString, fixture);
        QFETCH(uint, arch);
        QFETCH(bool, is64);
        // The fetched variable hides the method of the same name, hence this->.
        const BinaryFileDetails d = this->fixture(fixture);
        if (!d.valid && d.format == 0)
            QSKIP("clang cannot build COFF objects here");
        QVERIFY(d.valid);
        QCOMPARE(d.format, 3u);
        QCOMPARE(d.arch, arch);
        QCOMPARE(d.is64, is64);
        QCOMPARE(d.alignment, 4096u);
        struct Expected
        {
            const char *name, *binding, *section, *kind;
        };
        const Expected expected[] = {
            {"main", "External", ".text", "Function"},    {"helper_static", "Static", ".text", "Function"},
            {"ext_fn", "External", "UNDEF", "Label"},     {"counter", "External", ".data", "Object"},
            {"abs_sym", "External", "ABSOLUTE", "Label"},
        };
        QCOMPARE(d.symbols.size(), std::size(expected)); // section symbols such as .text go
        for (const Expected &e : expected) {
            const SymbolDetails *s = find(d, e.name);
            QVERIFY2(s, e.name);
            QCOMPARE(s->binding, QByteArray(e.binding));
            QCOMPARE(s->section, QByteArray(e.section));
            QCOMPARE(s->kind, QByteArray(e.kind));
            QCOMPARE(s->type, quint8(0));
        }
        QCOMPARE(d.entrySymbol, QStringLiteral("main"));
        QCOMPARE(d.entryPoint, quint64(0));
        QVERIFY(find(d, "main")->isEntry);
    }

    void earlierStaticSetsTheObjectEntryPoint()
    {
        ToolFixtures tools(dir.path());
        // early lies 4 bytes into .data, behind one .long, while main is at offset 0 of .text. An
        // entry point of 4 can therefore not come from main.
        const QString path = tools.assemble(
            QStringLiteral("clang"),
            {QStringLiteral("-c"), QStringLiteral("-target"), QStringLiteral("x86_64-pc-windows-msvc")},
            QStringLiteral("early"),
            QStringLiteral(
                "    .data\n    .long 0\nearly:\n    .long 1\n    .text\n    .globl main\nmain:\n    ret\n"));
        if (path.isEmpty())
            QSKIP(qPrintable(tools.why()));
        const BinaryFileDetails d = BinaryAnalyzer::analyze(path);
        QCOMPARE(d.entrySymbol, QStringLiteral("main"));
        QCOMPARE(d.entryPoint, quint64(4)); // set by "early", kept when main wins
    }

    void dllExports()
    {
        const BinaryFileDetails d = fixture(QStringLiteral("wf.dll"));
        if (d.format == 0)
            QSKIP("lld-link cannot link here");
        QVERIFY(d.valid);
        QCOMPARE(d.arch, 2u);
        QCOMPARE(d.entryPoint, quint64(0));
        for (const SymbolDetails &s : d.symbols)
            QCOMPARE(s.binding, QByteArray("Export"));
        const SymbolDetails *fwd = find(d, "fwd");
        QVERIFY2(fwd, names(d).constData());
        QCOMPARE(fwd->kind, QByteArray("Forwarder -> kernel32.ExitProcess"));
        QCOMPARE(fwd->section, QByteArray("EXPORT"));
        const SymbolDetails *nameless = find(d, "#7");
        QVERIFY2(nameless, names(d).constData());
        QCOMPARE(nameless->kind, QByteArray("Function"));
        QCOMPARE(nameless->section, QByteArray(".text"));
        QCOMPARE(find(d, "compute")->kind, QByteArray("Function"));
        QCOMPARE(d.symbols.size(), size_t(4));
        // Ordinal 7 comes first in the address table: the first exported code symbol.
        QCOMPARE(d.symbols.front().name, QByteArray("#7"));
        QCOMPARE(d.entrySymbol, QStringLiteral("#7"));
    }

    void strippedDllEntryIsItsFirstCodeExport()
    {
        const QString object = dir.filePath(QStringLiteral("wf.o"));
        // wf.o is an input left in the directory by the fixture build. Since wf.dll exists,
        // lld-link is known to work here, so a failing link below counts as an error and not as a
        // reason to skip.
        if (set.path(QStringLiteral("wf.dll")).isEmpty() || !QFile::exists(object))
            QSKIP("lld-link cannot link here");
        ToolFixtures tools(dir.path());
        const QString path =
            tools.make(QStringLiteral("lld-link"),
                       {QStringLiteral("/DLL"), QStringLiteral("/NOENTRY"), QStringLiteral("/nodefaultlib"),
                        QStringLiteral("/EXPORT:DllMain"), QStringLiteral("/EXPORT:compute=_compute"),
                        QStringLiteral("/EXPORT:shared_value,DATA"), QStringLiteral("/out:plain.dll"), object},
                       QStringLiteral("plain.dll"));
        QVERIFY2(!path.isEmpty(), qPrintable(tools.why()));
        const BinaryFileDetails d = BinaryAnalyzer::analyze(path);
        QCOMPARE(d.entrySymbol, QStringLiteral("DllMain"));
        QVERIFY(find(d, "DllMain")->isEntry);
        QCOMPARE(find(d, "shared_value")->kind, QByteArray("Object"));
        QCOMPARE(find(d, "shared_value")->section, QByteArray(".data"));
    }

    void exeImportsAndEntry()
    {
        const BinaryFileDetails d = fixture(QStringLiteral("app.exe"));
        if (d.format == 0)
            QSKIP("lld-link cannot link here");
        QVERIFY(d.valid);
        QCOMPARE(d.alignment, 4096u);
        const SymbolDetails *lib = find(d, "wf.dll");
        QVERIFY2(lib, names(d).constData());
        QCOMPARE(lib->kind, QByteArray("Library"));
        QCOMPARE(lib->section, QByteArray("UNDEF"));
        QCOMPARE(lib->binding, QByteArray());
        QCOMPARE(lib->address, quint64(0));
        // Compares addresses, not contents: lib has to be the very last element of the list.
        QCOMPARE(&d.symbols.back(), lib); // imported libraries come last
        const SymbolDetails *startup = find(d, "mainCRTStartup");
        QVERIFY(startup);
        QCOMPARE(d.entryPoint, startup->address); // a relative address
        // An absolute address would include the image base, whose usual values 0x400000 and
        // 0x140000000 both exceed this limit.
        QVERIFY(d.entryPoint < 0x100000);
        // Name and address come from different symbols: main is named as the entry although
        // entryPoint is the address of mainCRTStartup.
        QCOMPARE(d.entrySymbol, QStringLiteral("main"));
        bool sawText = false;
        for (const SectionInfo &s : d.sections) {
            if (s.name != QLatin1String(".text"))
                continue;
            sawText = true;
            QCOMPARE(s.size, quint64(512));
            QCOMPARE(s.bytes, d.rawData.mid(qsizetype(s.fileOffset), 512));
            QVERIFY(d.peVirtualSizes.contains(s.address));
            // The section's size is its padded length in the file, 512 bytes, while the size in
            // memory is that of the content and smaller. The map is keyed by the section address.
            QVERIFY(d.peVirtualSizes.value(s.address) < s.size);
        }
        QVERIFY(sawText);
    }

    void otherLinkers()
    {
        // Each image is checked if it exists, and the skip comes last, so a missing linker for one
        // does not hide a failure in the other.
        const BinaryFileDetails arm = fixture(QStringLiteral("arm64.exe"));
        if (arm.format != 0) {
            QVERIFY(arm.valid);
            QCOMPARE(arm.arch, 1u);
            QVERIFY(arm.is64);
        }
        const BinaryFileDetails gnu = fixture(QStringLiteral("i386pep.exe"));
        if (gnu.format != 0) {
            QVERIFY(gnu.valid);
            QCOMPARE(gnu.arch, 2u);
            const SymbolDetails *main = find(gnu, "main");
            QVERIFY2(main, names(gnu).constData());
            QCOMPARE(main->section, QByteArray(".text"));
            quint64 textAddress = 0;
            for (const SectionInfo &s : gnu.sections)
                if (s.name == QLatin1String(".text"))
                    textAddress = s.address;
            QVERIFY(textAddress != 0);
            QCOMPARE(main->address, textAddress); // value 0 plus the section's address
            QCOMPARE(gnu.entryPoint, main->address);
            // The first symbol at the entry address wins with 500; GNU ld puts some before main.
            const SymbolDetails *entry = find(gnu, gnu.entrySymbol.toUtf8());
            // The entry name may have lost a leading underscore, so the lookup is repeated with
            // one put back. Whichever symbol is found must lie at the entry point.
            QVERIFY(entry || find(gnu, '_' + gnu.entrySymbol.toUtf8()));
            QCOMPARE((entry ? entry : find(gnu, '_' + gnu.entrySymbol.toUtf8()))->address, gnu.entryPoint);
        }
        if (arm.format == 0 || gnu.format == 0)
            QSKIP("a linker for these images is missing");
    }

    void craftedImages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<uint>("arch");
        QTest::addColumn<QByteArray>("symbols");

        Image arm(0x01C4, false, 16);
        // The 40 bytes are room for two import descriptors of 20 bytes, one used and one zero as
        // the end mark. The name address is at offset 12 of the first, and 0x1100 leads to file
        // offset 0x300.
        arm.directory(1, 0x1000, 40);
        put32(arm.bytes, 0x200 + 12, 0x1100);
        arm.text(0x1100, "lib.dll");
        QTest::newRow("machine 0x01C4") << arm.bytes << true << 4u << QByteArray("lib.dll/Library");

        Image unknown(0x1234, false, 16);
        unknown.directory(1, 0x1000, 40);
        put32(unknown.bytes, 0x200 + 12, 0x1100);
        unknown.text(0x1100, "other.dll");
        QTest::newRow("unknown machine, 32-bit directories")
            << unknown.bytes << true << 0u << QByteArray("other.dll/Library");

        // No directory stated: the bytes at the directory position are a section header.
        Image none(0x8664, true, 0);
        // Read as an import directory, the section header would give address 0x200 and size
        // 0x1000. A descriptor is planted at file offset 0x200 and names x.dll, so a reader that
        // ignores the count of zero would report that library.
        none.text(0x1100, "x.dll");
        put32(none.bytes, 0x20C, 0x1100);
        QTest::newRow("no directories") << none.bytes << true << 2u << QByteArray();

        // A library name that runs to the end of the data.
        Image open(0x8664, true, 16, 0x120);
        open.directory(1, 0x1000, 40);
        // The data is 0x200 + 0x120 = 0x320 bytes long and the name starts at 0x310, so its 16
        // letters fill the rest. The name has to end with the data.
        put32(open.bytes, 0x200 + 12, 0x1110);
        std::memset(open.at(0x1110), 'a', 0x10);
        QTest::newRow("import name without NUL") << open.bytes << true << 2u << QByteArray("aaaaaaaaaaaaaaaa/Library");

        Image badSignature(0x8664, true, 16);
        badSignature.bytes[Image::signature + 1] = 'X';
        QTest::newRow("bad signature") << badSignature.bytes << false << 0u << QByteArray();
        Image farHeader(0x8664, true, 16);
        // The offset leaves 20 bytes before the end, four fewer than the signature and file header
        // take together.
        put32(farHeader.bytes, 60, quint32(farHeader.bytes.size()) - 20);
        QTest::newRow("signature offset past the end") << farHeader.bytes << false << 0u << QByteArray();
    }
    void craftedImages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(uint, arch);
        QFETCH(QByteArray, symbols);
        const BinaryFileDetails d = BinaryAnalyzer::analyzeData(bytes);
        QCOMPARE(d.format, 3u);
        QCOMPARE(d.valid, valid);
        QCOMPARE(d.arch, arch);
        // A 64-bit result is accepted only with arch 2, so the images with another or no known
        // machine must report is64 as false.
        QVERIFY(!d.is64 || arch == 2);
        QCOMPARE(names(d), symbols);
    }

    void crossCheckedSymbolTable_data()
    {
        // Used as a flag: a value other than 0 moves the symbol to the last 18 bytes, whatever the
        // number is.
        QTest::addColumn<int>("symbolOffsetShift");
        QTest::addColumn<quint32>("longNameOffset");
        QTest::addColumn<QByteArray>("symbols");
        QTest::newRow("long name inside") << 0 << 4u << QByteArray("long_name/Label");
        QTest::newRow("long name outside the data") << 0 << 0x10000u << QByteArray("Invalid_Offset/Label");
        QTest::newRow("table ends at the end of the data") << 8 << 4u << QByteArray();
    }
    void crossCheckedSymbolTable()
    {
        QFETCH(int, symbolOffsetShift);
        QFETCH(quint32, longNameOffset);
        QFETCH(QByteArray, symbols);
        // A COFF object with no sections and one external symbol with a long name.
        QByteArray b(20 + 18 + 4 + 10, '\0');
        put16(b, 0, 0x8664);
        put32(b, 8, 20);
        put32(b, 12, 1);
        // The first four bytes of the name field stay zero, which marks the next four as an offset
        // into the string table. Section 0 and class 2 below make it an undefined external symbol.
        put32(b, 20 + 4, longNameOffset);
        put16(b, 20 + 12, 0);
        b[20 + 16] = 2;
        // The string table follows the one symbol at 20 + 18 = 38. Its length of 14 includes the
        // length field itself, so the first string has offset 4 and lies at 42.
        put32(b, 38, 14);
        std::memcpy(b.data() + 42, "long_name", 9);
        b.resize(qMax<qsizetype>(64, b.size()));
        // symoff + 18 x count equal to the length is not read.
        if (symbolOffsetShift) {
            // With 64 bytes the copy starts at 46, and 46 + 18 is exactly the length. It
            // overwrites part of the long name, which does not matter as no symbol is expected.
            std::memcpy(b.data() + b.size() - 18, b.constData() + 20, 18);
            put32(b, 8, quint32(b.size() - 18));
        }
        const BinaryFileDetails d = BinaryAnalyzer::analyzeData(b);
        QVERIFY(d.valid);
        QCOMPARE(names(d), symbols);
    }

    void exportNamesAreLinear()
    {
        // Every function has an address and every name the ordinal 0: a search
        // of the names for each function would take hours.
        const quint32 size = 2 << 20;
        Image img(0x8664, true, 16, size);
        // A function needs 4 bytes in the address table and 2 in the ordinal table, hence 6. That
        // gives 349482 functions, and comparing each with every name would take about 1.2 * 10^11
        // steps.
        const quint32 count = (size - 0x100) / 6;
        const quint32 addresses = 0x1100, ordinals = addresses + 4 * count;
        img.directory(0, 0x1000, 40);
        put32(img.bytes, 0x200 + 20, count);
        put32(img.bytes, 0x200 + 24, count);
        // Functions and names share one table to save room. The ordinal table is left zero, so the
        // names all refer to function 0.
        put32(img.bytes, 0x200 + 28, addresses);
        put32(img.bytes, 0x200 + 32, addresses);
        put32(img.bytes, 0x200 + 36, ordinals);
        // Adding 0x10 keeps the entries nonzero; a zero address marks an unused slot, which would
        // lower the symbol count checked below.
        for (quint32 k = 0; k < count; ++k)
            put32(img.bytes, 0x200 + 0x100 + 4 * k, 0x10 + k);
        QElapsedTimer t;
        t.start();
        const BinaryFileDetails d = BinaryAnalyzer::analyzeData(img.bytes);
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(d.valid);
        QCOMPARE(d.symbols.size(), size_t(count));
        // The ordinal base in the directory is left at 0, so index 1 is also ordinal 1.
        QCOMPARE(d.symbols[1].name, QByteArray("#1")); // only index 0 has a name
    }

    void rvaToFileOffset_data()
    {
        QTest::addColumn<quint32>("rva");
        QTest::addColumn<quint32>("offset");
        QTest::newRow("zero") << 0u << 0u;
        QTest::newRow("section start") << 0x1000u << 0x200u;
        QTest::newRow("inside") << 0x1010u << 0x210u;
        // 0x1300 is 0x300 into the first section: inside its virtual size of 0x800 but past its
        // 0x200 raw bytes, so no file byte belongs to it and the answer is 0.
        QTest::newRow("past the raw bytes, inside the virtual size") << 0x1300u << 0u;
        QTest::newRow("header address") << 0x40u << 0x40u;
        QTest::newRow("past the data") << 0x5000u << 0u;
        QTest::newRow("second section") << 0x3008u << 0x308u;
        QTest::newRow("near 4 GiB, no wrap") << 0xFFFFFFF0u << 0u;
    }
    void rvaToFileOffset()
    {
        QFETCH(quint32, rva);
        QFETCH(quint32, offset);
        Image img(0x8664, true, 16);
        // Offset 2 of the file header is the section count. Two more headers of 40 bytes still
        // fit, as the table then ends at 0x1C0, below the section bytes at 0x200.
        put32(img.bytes, Image::signature + 4 + 2, 3);
        const qsizetype table = Image::optional + 112 + 8 * 16;
        put32(img.bytes, table + 8, 0x800); // virtual size above the raw size
        // A second section whose bytes are the end of the file.
        const qsizetype second = table + 40;
        put32(img.bytes, second + 8, 0x100);
        put32(img.bytes, second + 12, 0x3000);
        put32(img.bytes, second + 16, 0x100);
        put32(img.bytes, second + 20, 0x300);
        // A third one near the top of the address space.
        const qsizetype third = table + 80;
        put32(img.bytes, third + 8, 0x100);
        // Start plus size is exactly 2^32 and would wrap to 0 in 32 bits. Address 0xFFFFFFF0 would
        // map to a file offset far beyond the 0x400 bytes of data, so 0 is expected.
        put32(img.bytes, third + 12, 0xFFFFFF00);
        put32(img.bytes, third + 20, 0xFFFFFF00);
        // Taken after the last write, since writing through the array may move its bytes.
        const auto *data = reinterpret_cast<const uchar *>(img.bytes.constData());
        QCOMPARE(BinaryAnalyzer::rvaToFileOffset(rva, Image::signature, 3, quint64(img.bytes.size()), data), offset);
        // A header count beyond the data and an optional-header size past it stay inside.
        QByteArray cut = img.bytes.left(Image::signature + 20);
        BinaryAnalyzer::rvaToFileOffset(rva, Image::signature, 0xFFFF, quint64(cut.size()),
                                        reinterpret_cast<const uchar *>(cut.constData()));
    }
};

// The moc file has to be included after the class, whose Q_OBJECT code it defines.
QUORLIX_TEST_MAIN(TestPeReader)
#include "tst_pereader.moc"
