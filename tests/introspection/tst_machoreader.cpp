/*
 * Feeds Mach-O files to BinaryAnalyzer and compares the reported format, CPU, sections, symbols
 * and entry point with fixed expectations. The input comes from three sources: fixtures built once
 * in initTestCase, assembly compiled inside a test, and byte arrays patched or composed in memory.
 * The helpers at the top read and write fields at fixed byte offsets, so a patched copy differs
 * from a good file in one known way and its result can be held against that of the untouched file.
 * A missing tool leads to a skip, not to a failure.
 */
#include "binaryanalyzer.h"
#include "testenv.h"
#include "toolfixtures.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Returns the first symbol with exactly this name, leading underscore included, or null. The
// pointer refers into d.symbols, so d must outlive it and its symbols must not change meanwhile.
const SymbolDetails *find(const BinaryFileDetails &d, const QByteArray &name)
{
    for (const SymbolDetails &s : d.symbols)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Reads four bytes as little-endian whatever the byte order of the host. The range is not checked:
// at + 4 must not exceed the size of the array.
quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

void put32(QByteArray &b, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

// Offset of the first load command with this value in a 64-bit file, or -1.
qsizetype commandAt(const QByteArray &b, quint32 command)
{
    // The 64-bit header takes 32 bytes and keeps the command count at offset 16. Each command
    // starts with its number and its own size in bytes, so adding the size leads to the next one.
    // Neither is checked, so call this on little-endian bytes before the count is patched.
    qsizetype off = 32;
    for (quint32 i = 0; i < u32(b, 16); ++i) {
        if (u32(b, off) == command)
            return off;
        off += u32(b, off + 4);
    }
    return -1;
}

// Reverses four bytes in place: 19 00 00 00 becomes 00 00 00 19. A second call on the same field
// would undo the first, so each field must be visited once.
void swap32(QByteArray &b, qsizetype at)
{
    put32(b, at, qbswap(u32(b, at)));
}

void swap64(QByteArray &b, qsizetype at)
{
    qToLittleEndian<quint64>(qbswap(qFromLittleEndian<quint64>(b.constData() + at)), b.data() + at);
}

// The same 64-bit file written big-endian: header, load commands (segments
// and their sections field by field, other commands word by word) and the
// symbol entries. Relocations and code bytes are left as they are.
QByteArray byteSwapped(const QByteArray &original)
{
    // Counts, sizes and offsets are read from original while b changes. A swapped field cannot
    // steer the walk any more: a command size of 152 would come back from b as 0x98000000.
    QByteArray b = original;
    const quint32 commands = u32(original, 16);
    qsizetype symoff = 0, nsyms = 0;
    qsizetype off = 32;
    for (quint32 i = 0; i < commands; ++i) {
        const quint32 command = u32(original, off);
        const quint32 size = u32(original, off + 4);
        // Command 0x19 is a 64-bit segment. Its 16-byte name at offset 8 is text and keeps its
        // order. Four 64-bit fields follow from offset 24 and four 32-bit ones from offset 56, the
        // third of which, at 64, is the section count.
        if (command == 0x19) {
            swap32(b, off);
            swap32(b, off + 4);
            for (int k = 0; k < 4; ++k)
                swap64(b, off + 24 + 8 * k);
            for (int k = 0; k < 4; ++k)
                swap32(b, off + 56 + 4 * k);
            for (quint32 s = 0; s < u32(original, off + 64); ++s) {
                // Section headers follow the 72 bytes of the segment, 80 bytes each. The first 32
                // bytes are two names and stay; address and size are 64-bit, and eight words from
                // offset 48 fill the rest (48 + 8 * 4 = 80).
                const qsizetype h = off + 72 + 80 * s;
                swap64(b, h + 32);
                swap64(b, h + 40);
                for (int k = 0; k < 8; ++k)
                    swap32(b, h + 48 + 4 * k);
            }
        } else {
            // The place and length of the symbol table are kept for later, because its entries lie
            // outside the commands. Swapping word by word suits commands made of 32-bit fields; a
            // 64-bit field would end up with its halves in the wrong order.
            if (command == 0x2) {
                symoff = u32(original, off + 8);
                nsyms = u32(original, off + 12);
            }
            for (quint32 k = 0; k < size / 4; ++k)
                swap32(b, off + 4 * k);
        }
        off += size;
    }
    for (int k = 0; k < 8; ++k)
        swap32(b, 4 * k);
    for (qsizetype i = 0; i < nsyms; ++i) {
        // A symbol entry has 16 bytes: the name offset, one byte each for type and section number,
        // which need no swap, a 16-bit field at 6 and the 64-bit value at 8.
        const qsizetype e = symoff + 16 * i;
        swap32(b, e);
        qToLittleEndian<quint16>(qbswap(qFromLittleEndian<quint16>(b.constData() + e + 6)), b.data() + e + 6);
        swap64(b, e + 8);
    }
    return b;
}

// Two 64-bit segments of one section each ("__text", then "__data"), a
// symbol in each and the symbol table command after them.
QByteArray twoSegments(quint32 firstCount)
{
    // Layout: header up to 0x20, two segment commands of 152 bytes (72 plus one section header of
    // 80), symbol table command at 0x150, two symbol entries at 0x170, section bytes at 0x1A0 and
    // 0x1A4, strings at 0x1C0. Moving a part means changing the offsets that point to it.
    QByteArray b(0x200, '\0');
    put32(b, 0, 0xFEEDFACF);
    put32(b, 4, 0x0100000C);
    put32(b, 16, 3);
    const char *names[] = {"__text", "__data"};
    for (int k = 0; k < 2; ++k) {
        const qsizetype c = 32 + 152 * k;
        put32(b, c, 0x19);
        put32(b, c + 4, 152);
        // The command size stays 152 whatever firstCount says, so a count above 1 contradicts the
        // room the command has.
        put32(b, c + 64, k == 0 ? firstCount : 1);
        std::memcpy(b.data() + c + 72, names[k], std::strlen(names[k]));
        qToLittleEndian<quint64>(0x1000 * (k + 1), b.data() + c + 72 + 32);
        qToLittleEndian<quint64>(4, b.data() + c + 72 + 40);
        put32(b, c + 72 + 48, 0x1A0 + 4 * k);
    }
    const qsizetype symtab = 32 + 2 * 152;
    put32(b, symtab, 0x2);
    put32(b, symtab + 4, 24);
    put32(b, symtab + 8, 0x170);
    put32(b, symtab + 12, 2);
    put32(b, symtab + 16, 0x1C0);
    put32(b, symtab + 20, 8);
    for (int k = 0; k < 2; ++k) {
        const qsizetype e = 0x170 + 16 * k;
        // The name offsets are 1 and 4: byte 0 of the string table stays NUL, "_a" and its NUL
        // take 1 to 3, and "_b" starts at 4. Byte 5 of the entry is the section number, counted
        // from 1 through both segments.
        put32(b, e, 1 + 3 * k);
        b[e + 4] = 0x0F;
        b[e + 5] = char(k + 1);
        qToLittleEndian<quint64>(0x1000 * (k + 1), b.data() + e + 8);
    }
    std::memcpy(b.data() + 0x1C1, "_a\0_b", 5);
    return b;
}

} // namespace

class TestMachOReader : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Filled once by initTestCase from files built under dir, which removes them when it is
    // destroyed.
    MachOFixtureSet set;

    // Gives the path of a fixture, or an empty string after printing why fixtures were left out.
    // The skip is left to the caller, because QSKIP has to end the test function itself.
    QString need(const QString &name)
    {
        const QString path = set.path(name);
        if (path.isEmpty())
            qWarning("%s", qPrintable(set.skipped.join(QLatin1Char('\n'))));
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        set = MachOFixtureSet::build(dir.path());
        for (const QString &why : set.skipped)
            qWarning("fixture left out: %s", qPrintable(why));
    }

    void helloObject()
    {
        const QString path = need(QStringLiteral("hello.o"));
        if (path.isEmpty())
            QSKIP("clang cannot build arm64 Mach-O objects here");
        const BinaryFileDetails d = BinaryAnalyzer::analyze(path);
        QVERIFY(d.valid);
        QCOMPARE(d.format, 1u);
        QCOMPARE(d.arch, 1u);
        QVERIFY(d.is64);
        QCOMPARE(d.alignment, 16384u);
        // Labels with ltmp in their name are added by the assembler for its own use and must not
        // reach the symbol list.
        for (const SymbolDetails &s : d.symbols)
            QVERIFY2(!s.name.contains("ltmp"), s.name.constData());

        const SymbolDetails *ext = find(d, "_ext");
        QVERIFY(ext);
        QCOMPARE(ext->section, QByteArray("External"));
        QCOMPARE(ext->kind, QByteArray("Import (U)"));
        QVERIFY(ext->hidden);
        QCOMPARE(ext->binding, QByteArray("Imported")); // undefined symbols lie past both ranges

        const SymbolDetails *hello = find(d, "_hello");
        QVERIFY(hello);
        QCOMPARE(hello->binding, QByteArray("Global/External"));
        QCOMPARE(hello->kind, QByteArray("Function"));
        QCOMPARE(hello->section, QByteArray("__text"));
        QVERIFY(hello->isEntry);
        QVERIFY(!hello->hidden);

        // The zero-fill section is named for its symbols but has no bytes to keep.
        const SymbolDetails *buf = find(d, "_buf");
        QVERIFY(buf);
        QCOMPARE(buf->binding, QByteArray("Local"));
        QCOMPARE(buf->section, QByteArray("__bss"));
        QCOMPARE(buf->kind, QByteArray("Data"));
        QStringList kept;
        for (const SectionInfo &s : d.sections) {
            kept << s.name;
            QCOMPARE(s.bytes.size(), qsizetype(s.size));
            QCOMPARE(s.bytes, d.rawData.mid(qsizetype(s.fileOffset), qsizetype(s.size)));
        }
        QCOMPARE(kept, QStringList{QStringLiteral("__text")});

        // The entry name is reported without the leading underscore that the symbol list keeps, so
        // "hello" here stands for _hello.
        QCOMPARE(d.entrySymbol, QStringLiteral("hello"));
        QCOMPARE(d.entryPoint, hello->address);
    }

    void entryScoring_data()
    {
        // The first row adds nothing, so _hello wins by matching the file name. The other rows
        // append stronger candidates to the same source. In the last one _main has no .globl while
        // start has one.
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("symbol");
        QTest::newRow("base name over external") << QString() << "hello" << QByteArray("_hello");
        QTest::newRow("main") << "    .globl _main\n_main:\n    ret\n"
                              << "main" << QByteArray("_main");
        QTest::newRow("start over main") << "_main:\n    ret\n    .globl start\nstart:\n    ret\n"
                                         << "start" << QByteArray("start");
    }
    void entryScoring()
    {
        QFETCH(QString, extra);
        QFETCH(QString, entry);
        QFETCH(QByteArray, symbol);
        ToolFixtures tools(dir.path());
        const QString source = QLatin1String(MachOFixtureSet::helloSource) + QStringLiteral("    .text\n") + extra;
        const QString path =
            tools.assemble(QStringLiteral("clang"),
                           {QStringLiteral("-c"), QStringLiteral("-target"), QStringLiteral("arm64-apple-macos")},
                           QStringLiteral("hello"), source);
        if (path.isEmpty())
            QSKIP(qPrintable(tools.why()));
        const BinaryFileDetails d = BinaryAnalyzer::analyze(path);
        QCOMPARE(d.entrySymbol, entry);
        const SymbolDetails *s = find(d, symbol);
        QVERIFY(s);
        QCOMPARE(d.entryPoint, s->address);
        QVERIFY(s->isEntry);
    }

    void nxargcIsNeverTheEntry()
    {
        ToolFixtures tools(dir.path());
        // The file name "solo" matches none of the three labels, so a name match cannot hide a
        // wrong choice. The one label left to win is _local, which is not even global.
        const QString path = tools.assemble(
            QStringLiteral("clang"),
            {QStringLiteral("-c"), QStringLiteral("-target"), QStringLiteral("arm64-apple-macos")},
            QStringLiteral("solo"),
            QStringLiteral("    .text\n    .globl _NXArgc\n_NXArgc:\n    ret\n    .globl _environ\n_environ:\n    ret\n"
                           "_local:\n    ret\n"));
        if (path.isEmpty())
            QSKIP(qPrintable(tools.why()));
        const BinaryFileDetails d = BinaryAnalyzer::analyze(path);
        QCOMPARE(d.entrySymbol, QStringLiteral("local")); // 10, while the two externals are not scored
    }

    void architectures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<uint>("arch");
        QTest::addColumn<bool>("is64");
        QTest::addColumn<uint>("alignment");
        QTest::newRow("x86_64 object") << "x86_64.o" << 2u << true << 4096u;
        QTest::newRow("i386 object") << "i386.o" << 3u << false << 4096u;
        QTest::newRow("armv7 object") << "armv7.o" << 4u << false << 4096u;
        QTest::newRow("arm64 executable") << "exe" << 1u << true << 16384u;
        QTest::newRow("universal, x86_64 first") << "fat x86_64 first" << 2u << true << 4096u;
        // Both universal rows expect arch 2: the x86_64 slice is chosen whether it comes first or
        // second.
        QTest::newRow("universal, arm64 first") << "fat arm64 first" << 2u << true << 4096u;
    }
    void architectures()
    {
        QFETCH(QString, fixture);
        QFETCH(uint, arch);
        QFETCH(bool, is64);
        QFETCH(uint, alignment);
        const QString path = need(fixture);
        if (path.isEmpty())
            QSKIP("fixture could not be built with this machine's tools");
        const BinaryFileDetails d = BinaryAnalyzer::analyze(path);
        QVERIFY(d.valid);
        QCOMPARE(d.arch, arch);
        QCOMPARE(d.is64, is64);
        QCOMPARE(d.alignment, alignment);
        const SymbolDetails *main = find(d, "_main");
        QVERIFY(main);
        QCOMPARE(main->section, QByteArray("__text"));
        QCOMPARE(main->kind, QByteArray("Function"));
        QCOMPARE(d.entrySymbol, QStringLiteral("main"));
        if (fixture.startsWith(QLatin1String("fat"))) // the x86_64 slice's own symbol
            QVERIFY(find(d, "_other"));
    }

    void executableEntry_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("executable") << "exe";
        QTest::newRow("dylib") << "dylib";
    }
    void executableEntry()
    {
        QFETCH(QString, fixture);
        const QString path = need(fixture);
        if (path.isEmpty())
            QSKIP("ld64.lld could not link here");
        const BinaryFileDetails d = BinaryAnalyzer::analyze(path);
        QVERIFY(d.valid);
        const SymbolDetails *main = find(d, "_main");
        QVERIFY(main);
        QCOMPARE(main->binding, QByteArray("Global/External"));
        QCOMPARE(d.entrySymbol, QStringLiteral("main"));
        QCOMPARE(d.entryPoint, main->address);
        const qsizetype lcMain = commandAt(d.rawData, 0x80000028);
        QCOMPARE(lcMain >= 0, fixture == QLatin1String("exe"));
        // Only the executable has the main entry command, 0x80000028. For the dylib the test ends
        // here, with name and address already checked.
        if (lcMain < 0)
            return;
        // Offset 8 of the command holds a file offset, not an address. Adding the base 0x100000000
        // makes them comparable: an offset of 0x4000 would mean address 0x100004000.
        const quint64 fromCommand = 0x100000000ull + qFromLittleEndian<quint64>(d.rawData.constData() + lcMain + 8);
        QCOMPARE(main->address, fromCommand);
        // Without scored symbols the main entry command's value stays.
        QByteArray bare = d.rawData;
        // Offset 12 of the symbol table command is the symbol count. Setting it to zero hides the
        // symbols without moving a byte, and writing to bare leaves d.rawData as it was.
        put32(bare, commandAt(bare, 0x2) + 12, 0);
        const BinaryFileDetails b = BinaryAnalyzer::analyzeData(bare, QStringLiteral("exe"));
        QVERIFY(b.symbols.empty());
        QCOMPARE(b.entryPoint, fromCommand);
    }

    // A section count larger than its command must not read the next command
    // as sections: the numbers of the later sections would shift.
    void sectionCountStaysInsideItsCommand_data()
    {
        QTest::addColumn<quint32>("firstCount");
        QTest::newRow("count as stated") << 1u;
        QTest::newRow("count 0xFFFFFFFF") << 0xFFFFFFFFu;
        QTest::newRow("count 2") << 2u;
    }
    void sectionCountStaysInsideItsCommand()
    {
        QFETCH(quint32, firstCount);
        // If count 2 were believed, the second segment command would be read as section 2 and
        // __data would become section 3. _b refers to section 2 and would get a wrong name, while
        // _a, in section 1, would not show the shift.
        const BinaryFileDetails d = BinaryAnalyzer::analyzeData(twoSegments(firstCount));
        QVERIFY(d.valid);
        QStringList kept;
        for (const SectionInfo &s : d.sections)
            kept << s.name;
        QCOMPARE(kept, (QStringList{QStringLiteral("__text"), QStringLiteral("__data")}));
        QCOMPARE(find(d, "_a")->section, QByteArray("__text"));
        QCOMPARE(find(d, "_a")->kind, QByteArray("Function"));
        QCOMPARE(find(d, "_b")->section, QByteArray("__data"));
        QCOMPARE(find(d, "_b")->kind, QByteArray("Data"));
    }

    void patchedCopies_data()
    {
        QTest::addColumn<QString>("patch");
        QTest::newRow("501 commands") << "commands 501";
        QTest::newRow("0x01000000 commands") << "commands swapped";
        QTest::newRow("no dynamic symbol table") << "dysymtab renamed";
        QTest::newRow("section count 0xFFFFFFFF") << "nsects";
        QTest::newRow("section size 2^64 - 16") << "size";
        QTest::newRow("byte-swapped file") << "swapped";
        QTest::newRow("PowerPC CPU type") << "cputype";
    }
    void patchedCopies()
    {
        QFETCH(QString, patch);
        const QString path = need(QStringLiteral("hello.o"));
        if (path.isEmpty())
            QSKIP("clang cannot build arm64 Mach-O objects here");
        const QByteArray original = ToolFixtures::read(path);
        // Original and copies are analyzed under the same name, because the name takes part in the
        // choice of the entry symbol. Another name could change entrySymbol for a reason unrelated
        // to the patch.
        const BinaryFileDetails o = BinaryAnalyzer::analyzeData(original, QStringLiteral("hello"));
        QVERIFY(o.valid);
        QByteArray b = original;
        const qsizetype segment = commandAt(b, 0x19);
        QVERIFY(segment > 0);
        const BinaryFileDetails *compareWith = &o;

        if (patch == QLatin1String("commands 501")) {
            put32(b, 16, 501);
            const BinaryFileDetails d = BinaryAnalyzer::analyzeData(b, QStringLiteral("hello"));
            QVERIFY(!d.valid);
            QCOMPARE(d.format, 1u);
            QVERIFY(d.sections.isEmpty() && d.symbols.empty());
            return;
        }
        if (patch == QLatin1String("commands swapped")) {
            QCOMPARE(segment, qsizetype(32)); // the segment comes first, the symbol table later
            // 0x01000000 is 1 with its bytes reversed, and the expected result is that of a single
            // command: the segment yields its sections, while the symbol table command after it is
            // not reached.
            put32(b, 16, 0x01000000);
            const BinaryFileDetails d = BinaryAnalyzer::analyzeData(b, QStringLiteral("hello"));
            QVERIFY(d.valid);
            QCOMPARE(d.sections.size(), o.sections.size());
            QVERIFY(d.symbols.empty());
            return;
        }
        if (patch == QLatin1String("cputype")) {
            // A CPU no reader knows: the file is still read, its code is not taken for ARM.
            put32(b, 4, 18);
            const BinaryFileDetails d = BinaryAnalyzer::analyzeData(b, QStringLiteral("hello"));
            QVERIFY(d.valid);
            QCOMPARE(d.arch, uint(BinaryFileDetails::UnknownArch));
            QCOMPARE(d.sections.size(), o.sections.size());
            QCOMPARE(d.symbols.size(), o.symbols.size());
            return;
        }
        if (patch == QLatin1String("dysymtab renamed")) {
            // Command 0xB states the index ranges of local and external symbols. With its number
            // changed no range is known, so the symbols all count as lying past them.
            put32(b, commandAt(b, 0xB), 0x7F);
            const BinaryFileDetails d = BinaryAnalyzer::analyzeData(b, QStringLiteral("hello"));
            QCOMPARE(d.symbols.size(), o.symbols.size());
            for (const SymbolDetails &s : d.symbols)
                QCOMPARE(s.binding, QByteArray("Imported"));
            return;
        }
        BinaryFileDetails d;
        if (patch == QLatin1String("nsects")) {
            put32(b, segment + 64, 0xFFFFFFFF);
            d = BinaryAnalyzer::analyzeData(b, QStringLiteral("hello"));
        } else if (patch == QLatin1String("size")) {
            // ~15 is 2^64 - 16. Added to an offset of 0x200 in 64 bits it wraps to 0x1F0, which
            // would look like an end inside the file. The section must not be kept, yet it still
            // counts in the numbering, so _hello finds its name.
            qToLittleEndian<quint64>(~quint64(15), b.data() + segment + 72 + 40); // first section: __text
            d = BinaryAnalyzer::analyzeData(b, QStringLiteral("hello"));
            QVERIFY(d.sections.isEmpty());
            QCOMPARE(find(d, "_hello")->section, QByteArray("__text"));
            return;
        } else {
            // Only the byte-swapped row gets here. It and the section count row must then agree
            // with the untouched file in each field compared below.
            b = byteSwapped(original);
            QCOMPARE(u32(b, 0), 0xCFFAEDFEu);
            d = BinaryAnalyzer::analyzeData(b, QStringLiteral("hello"));
        }
        QVERIFY(d.valid);
        QCOMPARE(d.arch, compareWith->arch);
        QCOMPARE(d.alignment, compareWith->alignment);
        QCOMPARE(d.sections.size(), compareWith->sections.size());
        for (qsizetype i = 0; i < d.sections.size(); ++i) {
            QCOMPARE(d.sections[i].name, compareWith->sections[i].name);
            QCOMPARE(d.sections[i].address, compareWith->sections[i].address);
            QCOMPARE(d.sections[i].size, compareWith->sections[i].size);
            QCOMPARE(d.sections[i].bytes, compareWith->sections[i].bytes);
        }
        QCOMPARE(d.symbols.size(), compareWith->symbols.size());
        for (size_t i = 0; i < d.symbols.size(); ++i) {
            const SymbolDetails &s = d.symbols[i], &t = compareWith->symbols[i];
            QCOMPARE(s.name, t.name);
            QCOMPARE(s.address, t.address);
            QCOMPARE(s.type, t.type);
            QCOMPARE(s.binding, t.binding);
            QCOMPARE(s.kind, t.kind);
            QCOMPARE(s.section, t.section);
        }
        QCOMPARE(d.entrySymbol, compareWith->entrySymbol);
        QCOMPARE(d.entryPoint, compareWith->entryPoint);
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this source file and
// its meta-object code needs that definition.
QUORLIX_TEST_MAIN(TestMachOReader)
#include "tst_machoreader.moc"
