/*
 * Checks BinaryAnalyzer against small hand-made headers, so every expected value can be worked out
 * from the bytes a row writes and no toolchain is needed. Bytes reach it by three routes: written
 * to a temporary folder for analyze(), passed to analyzeData(), or handed straight to single steps
 * such as chooseSlice() and displayName(). Format codes are 1 for Mach-O, 2 for ELF and 3 for
 * PE/COFF; architecture codes are 1 for ARM64, 2 for x86_64, 3 for x86, 4 for ARM32 and 5 for
 * RISC-V. The warning sink is installed before the first test and removed after the last, and the
 * tests read the warnings it collects.
 */
#include "binaryanalyzer.h"
#include "testenv.h"

#include <QApplication>
#include <QSequentialIterable>
#include <QTemporaryDir>
#include <QtEndian>

#include <unistd.h>

namespace {

// A zeroed file that starts with the magic in little-endian order, so 0x464C457F becomes 7F 'E'
// 'L' 'F'. The default of 64 bytes is the shortest length the analyzer accepts, as the 63-byte row
// below shows. The size must be at least 4.
QByteArray header(quint32 magic, int size = 64)
{
    QByteArray bytes(size, '\0');
    qToLittleEndian<quint32>(magic, bytes.data());
    return bytes;
}

// The multi-architecture header is big-endian whatever the byte order of its slices. The four
// bytes must lie inside the array.
void putBE(QByteArray &bytes, int at, quint32 value)
{
    qToBigEndian<quint32>(value, bytes.data() + at);
}

// A multi-architecture header with the given (cpu type, slice offset) entries.
QByteArray fatHeader(const QList<QPair<quint32, quint32>> &entries, int size, quint32 count = 0xFFFFFFFF)
{
    // The size has to cover 8 + 20 bytes per entry, as putBE() does not check it.
    QByteArray bytes(size, '\0');
    putBE(bytes, 0, 0xCAFEBABE);
    // The default count means "as many as there are entries". Any other value is written as given,
    // which lets a row claim more or fewer entries than it holds.
    putBE(bytes, 4, count == 0xFFFFFFFF ? quint32(entries.size()) : count);
    for (int i = 0; i < entries.size(); ++i) {
        // The second entry has its CPU type at 28 and its slice offset at 36. The other words of
        // an entry, the slice size among them, stay 0; the lengths expected in the tests run to
        // the end of the file instead.
        putBE(bytes, 8 + 20 * i, entries[i].first);
        putBE(bytes, 8 + 20 * i + 8, entries[i].second);
    }
    return bytes;
}

} // namespace

class TestBinaryAnalyzer : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Grows over the whole run and is not cleared between tests, so a test looks at the last entry
    // or compares the count before and after.
    QStringList warnings;

    // Truncates an existing file, so rows may reuse a name. The QFile is closed when the function
    // returns, which puts the bytes on disk before the caller analyses the path.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    QString lastWarning() const { return warnings.isEmpty() ? QString() : warnings.last(); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The sink captures this object, so cleanupTestCase() has to replace it before the object
        // goes away.
        BinaryAnalyzer::setWarningSink([this](const QString &text) { warnings.append(text); });
    }

    void cleanupTestCase() { BinaryAnalyzer::setWarningSink({}); }

    void metaTypesAreRegistered()
    {
        // The types must be found by name, not just through their C++ type, since code that only
        // has a string looks them up this way.
        for (const char *name : {"BinaryFileDetails", "SymbolDetails", "SectionInfo", "std::vector<SymbolDetails>"})
            QVERIFY2(QMetaType::fromName(name).isValid(), name);
        QCOMPARE(QMetaType::fromName("BinaryFileDetails"), QMetaType::fromType<BinaryFileDetails>());

        // A plug-in receiving the list inside a map walks it as a sequence.
        std::vector<SymbolDetails> list(2);
        list[1].name = "second";
        const QVariantMap map{{"symbols", QVariant::fromValue(list)}};
        const QVariant v = map.value("symbols");
        // Qt can walk a registered container stored in a QVariant without the receiver knowing its
        // type. Two elements with only the second one named show that both size and order survive.
        QVERIFY(v.canConvert<QSequentialIterable>());
        const QSequentialIterable seq = v.value<QSequentialIterable>();
        QCOMPARE(seq.size(), 2);
        QCOMPARE(seq.at(1).value<SymbolDetails>().name, QByteArray("second"));
    }

    // Failed reads return this record, so its values are what callers see on an error. The
    // alignment starts at 4096 rather than 0.
    void defaultRecord()
    {
        const BinaryFileDetails d;
        QCOMPARE(d.format, 0u);
        QCOMPARE(d.arch, 0u);
        QVERIFY(!d.valid);
        QCOMPARE(d.alignment, 4096u);
        QVERIFY(d.wholeSection);
        QVERIFY(d.symbols.empty() && d.sections.isEmpty() && d.rawData.isEmpty());
    }

    void unreadableAndShortFilesGiveTheDefaultRecord_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        // A null array means that no file is created, while QByteArray("") is empty but not null
        // and creates an empty file. The test tells the two apart with isNull().
        QTest::newRow("missing") << "missing.bin" << QByteArray();
        QTest::newRow("a folder") << "." << QByteArray();
        QTest::newRow("empty") << "empty.bin" << QByteArray("");
        // One byte short of the minimum, so even a correct ELF magic is not enough.
        QTest::newRow("63-byte ELF") << "short.elf" << header(0x464C457F, 63);
    }
    void unreadableAndShortFilesGiveTheDefaultRecord()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        const QString full = bytes.isNull() ? dir.filePath(path) : file(path, bytes);
        const BinaryFileDetails d = BinaryAnalyzer::analyze(full);
        QCOMPARE(d.format, 0u);
        QVERIFY(!d.valid);
        QVERIFY(d.rawData.isEmpty());
    }

    void sixtyFourByteElfHeaderIsRead()
    {
        QByteArray bytes = header(0x464C457F);
        // Class 2 marks a 64-bit file, and 183 at offset 18 is the AArch64 machine number, hence
        // architecture 1. Everything else is 0, so the file is valid without a single section.
        bytes[4] = 2;
        qToLittleEndian<quint16>(183, bytes.data() + 18);
        const BinaryFileDetails d = BinaryAnalyzer::analyze(file("tiny.elf", bytes));
        QCOMPARE(d.format, 2u);
        QVERIFY(d.valid);
        QCOMPARE(d.arch, 1u);
        QCOMPARE(d.rawData, bytes);
        QVERIFY(d.sections.isEmpty());
    }

    void unknownMagicWarnsAndKeepsBytes()
    {
        // The file starts 01 02 03 04, and the warning prints the magic as a little-endian number
        // with eight digits. The record stays invalid but still carries the raw bytes.
        const QByteArray bytes = header(0x04030201, 80);
        const BinaryFileDetails d = BinaryAnalyzer::analyze(file("unknown.bin", bytes));
        QVERIFY(!d.valid);
        QCOMPARE(d.format, 0u);
        QCOMPARE(d.rawData, bytes);
        QCOMPARE(lastWarning(), QStringLiteral("Fichier non reconnu. Magic detecte: 0x04030201"));
    }

    void magicsReachTheirReaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("format");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<uint>("arch");
        QTest::addColumn<bool>("is64");
        // One load command of 8 bytes: the Mach-O header is valid.
        QByteArray macho64 = header(0xFEEDFACF);
        qToLittleEndian<quint32>(0x0100000C, macho64.data() + 4);
        // Byte 16 is the low byte of the command count. The first command starts at 32, after the
        // 64-bit header, so byte 36 is the low byte of its size.
        macho64[16] = 1;
        macho64[36] = 8;
        QByteArray machoX86 = macho64;
        qToLittleEndian<quint32>(0x01000007, machoX86.data() + 4);
        // Stored little-endian, this magic gives the bytes FE ED FA CF, the start of a big-endian
        // file. All the other fields must then be big-endian too.
        QByteArray swapped = header(0xCFFAEDFE);
        qToBigEndian<quint32>(0x01000007, swapped.data() + 4);
        qToBigEndian<quint32>(1, swapped.data() + 16);
        qToBigEndian<quint32>(8, swapped.data() + 36);
        QTest::newRow("Mach-O 64") << macho64 << 1u << true << 1u << true;
        QTest::newRow("Mach-O 64 x86_64") << machoX86 << 1u << true << 2u << true;
        QTest::newRow("Mach-O 64 swapped") << swapped << 1u << true << 2u << true;
        // CPU type 0 is no CPU: unknown, for 32-bit files as for 64-bit ones.
        QByteArray cpuZero = header(0xFEEDFACF);
        cpuZero[16] = 1;
        cpuZero[36] = 8;
        QTest::newRow("Mach-O 64, CPU type 0") << cpuZero << 1u << true << 0u << true;
        // With no load command the format is still recognised, but the record is not valid.
        QTest::newRow("Mach-O 32, no command") << header(0xFEEDFACE) << 1u << false << 0u << false;
        QTest::newRow("Mach-O 32 swapped, no command") << header(0xCEFAEDFE) << 1u << false << 0u << false;
        QTest::newRow("multi-architecture, no entry") << header(0xBEBAFECA) << 1u << false << 0u << false;
        // Starts with "MZ", but the pointer at offset 60 is 0 and no PE signature follows, so the
        // format is set and the record stays invalid.
        QTest::newRow("PE without signature") << header(0x00905A4D) << 3u << false << 0u << false;
        // A COFF object starts with its machine number, followed by the section count: 0x00028664
        // is machine 0x8664 with two sections, and the next row is machine 0x014C with three.
        QTest::newRow("COFF x86_64") << header(0x00028664) << 3u << true << 2u << true;
        QTest::newRow("COFF x86") << header(0x0003014C) << 3u << true << 3u << false;
    }
    void magicsReachTheirReaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, format);
        QFETCH(bool, valid);
        QFETCH(uint, arch);
        QFETCH(bool, is64);
        // Counted before the call, because earlier tests may already have left warnings in the
        // list.
        const qsizetype before = warnings.size();
        const BinaryFileDetails d = BinaryAnalyzer::analyzeData(bytes);
        QCOMPARE(d.format, format);
        QCOMPARE(d.valid, valid);
        QCOMPARE(d.arch, arch);
        QCOMPARE(d.is64, is64);
        QCOMPARE(d.rawData, bytes);
        QCOMPARE(warnings.size(), before); // a reader reports nothing
    }

    // Small files the readers accept, analysed from disk, as the project
    // tree and the status line show them.
    void summaryAndTagOfReadFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text");
        QByteArray macho = header(0xFEEDFACF, 96);
        qToLittleEndian<quint32>(0x0100000C, macho.data() + 4);
        qToLittleEndian<quint32>(1, macho.data() + 16);
        // The commands take 24 bytes in all: the file's single command, from 32 to 55.
        qToLittleEndian<quint32>(24, macho.data() + 20);
        qToLittleEndian<quint32>(0x80000028, macho.data() + 32); // main entry
        qToLittleEndian<quint32>(24, macho.data() + 36);
        // Only the offset 0x3F40 is stored. The file has no segment command to give a load
        // address, so the expected entry point is 0x100000000 + 0x3F40.
        qToLittleEndian<quint64>(0x3F40, macho.data() + 40);
        QTest::newRow("Mach-O arm64") << macho << "MacOS_ARM64"
                                      << "64-bit Mach-O | Arch: ARM64 | Align: 4K | EP: 0X100003F40";
        QByteArray pe = header(0x00905A4D, 512);
        // Offset 60 points to the signature at 64. The file header follows at 68 and the optional
        // header at 68 + 20 = 88, which is what the sums below start from.
        qToLittleEndian<quint32>(64, pe.data() + 60);
        qToLittleEndian<quint32>(0x00004550, pe.data() + 64);
        qToLittleEndian<quint16>(0x8664, pe.data() + 68);
        qToLittleEndian<quint16>(0xF0, pe.data() + 84);        // optional header size
        qToLittleEndian<quint32>(0x1234, pe.data() + 88 + 16); // entry address
        // 0x2000 is 8192 bytes, shown as 8K.
        qToLittleEndian<quint32>(0x2000, pe.data() + 88 + 32); // section alignment
        QTest::newRow("PE x86_64") << pe << "Windows_X86_64"
                                   << "64-bit PE/COFF | Arch: x86_64 | Align: 8K | EP: 0X1234";
        // Only the machine number and the alignment differ from the 64-bit file. The entry address
        // and the section alignment sit at the same offsets in both kinds of optional header.
        QByteArray pe32 = pe;
        qToLittleEndian<quint16>(0x014C, pe32.data() + 68);
        qToLittleEndian<quint32>(256, pe32.data() + 88 + 32); // below 512: stays 4K
        QTest::newRow("PE x86") << pe32 << "Windows_X86"
                                << "32-bit PE/COFF | Arch: x86 | Align: 4K | EP: 0X1234";
    }
    void summaryAndTagOfReadFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, tag);
        QFETCH(QString, text);
        const BinaryFileDetails d = BinaryAnalyzer::analyze(file(QStringLiteral("small.bin"), bytes));
        QVERIFY(d.valid);
        QCOMPARE(BinaryAnalyzer::platformTag(d), tag);
        QCOMPARE(BinaryAnalyzer::summary(d), text);
    }

    void oversizedFileIsRefusedWithoutReading()
    {
        const QString path = dir.filePath("huge.bin");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A correct ELF header, so the refusal can only come from the size and not from an unknown
        // magic.
        f.write(header(0x464C457F));
        f.close();
        // Sparse: no disk space is used and nothing may be read.
        QVERIFY(::truncate(QFile::encodeName(path).constData(), BinaryAnalyzer::maxFileSize + 1) == 0);
        // Reading the whole file would take time and memory; the short limit and the empty rawData
        // together show that it was turned down beforehand.
        QElapsedTimer t;
        t.start();
        const BinaryFileDetails d = BinaryAnalyzer::analyze(path);
        QVERIFY(t.elapsed() < 2000);
        QVERIFY(!d.valid);
        QCOMPARE(d.format, 0u);
        QVERIFY(d.rawData.isEmpty());
        QVERIFY2(lastWarning().contains("huge.bin") && lastWarning().contains("volumineux"), qPrintable(lastWarning()));
        QFile::remove(path);
    }

    void sliceChoice_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("arch");
        QTest::addColumn<quint64>("offset");
        constexpr quint32 arm64 = 0x0100000C, x86_64 = 0x01000007, ppc = 0x12;
        // This row and the next hold the same slices in opposite order. x86_64 wins both times, so
        // the choice does not depend on the position in the header.
        QTest::newRow("arm64 then x86_64")
            << fatHeader({{arm64, 0x100}, {x86_64, 0x200}}, 0x300) << 2u << quint64(0x200);
        QTest::newRow("x86_64 then arm64")
            << fatHeader({{x86_64, 0x200}, {arm64, 0x100}}, 0x300) << 2u << quint64(0x200);
        // An arm64 entry with offset 0 is passed over, and among the remaining ones the first
        // wins, not the last.
        QTest::newRow("first non-zero arm64")
            << fatHeader({{arm64, 0}, {arm64, 0x100}, {arm64, 0x180}}, 0x300) << 1u << quint64(0x100);
        QTest::newRow("other cpu only: whole") << fatHeader({{ppc, 0x100}}, 0x300) << 0u << quint64(0);
        // Offset 0 with the full length stands for the whole file. With a count of 0 the entry
        // that is present is not used, yet the architecture is expected to be 1.
        QTest::newRow("count 0: whole") << fatHeader({{arm64, 0x100}}, 0x300, 0) << 1u << quint64(0);
        // The architecture of the matching entry is kept even though its offset of 0x400 lies
        // beyond the 0x300 bytes and the whole file is used.
        QTest::newRow("offset past end: whole") << fatHeader({{x86_64, 0x400}}, 0x300) << 2u << quint64(0);
        // Claims a million entries: the walk stops at the end of the file.
        QTest::newRow("count past end") << fatHeader({{arm64, 0x100}}, 0x300, 1000000) << 1u << quint64(0x100);
        // Java class files share the magic and take this path.
        QByteArray java = header(0xBEBAFECA, 80);
        // This word is read as an entry count of 52, but the 80 bytes have room for only three
        // whole entries, all of them zero, so no CPU type matches.
        putBE(java, 4, 0x00000034);
        QTest::newRow("java class") << java << 0u << quint64(0);
    }
    void sliceChoice()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, arch);
        QFETCH(quint64, offset);
        BinaryFileDetails d;
        const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
        const BinaryAnalyzer::Slice s = BinaryAnalyzer::chooseSlice(d, data, bytes.size());
        // Checked before parseMachO() runs on the same record, because that call overwrites the
        // architecture.
        QCOMPARE(d.arch, arch);
        QCOMPARE(s.offset, offset);
        QCOMPARE(s.length, quint64(bytes.size()) - offset);
        // analyze() then hands the chosen slice to the Mach-O reader, which sets its own arch.
        BinaryAnalyzer::parseMachO(d, data + s.offset, s.length, QString());
        // The public entry point must give the same result as the two steps called by hand.
        const BinaryFileDetails analysed = BinaryAnalyzer::analyzeData(bytes);
        QCOMPARE(analysed.format, 1u);
        QCOMPARE(analysed.arch, d.arch);
        QCOMPARE(analysed.valid, d.valid);
    }

    void sliceHeaderScan()
    {
        constexpr quint32 x86_64 = 0x01000007;
        QByteArray bytes = fatHeader({{x86_64, 0x100}}, 0x200);
        // A 64-bit header 12 bytes into the slice, with 5 commands.
        qToLittleEndian<quint32>(0xFEEDFACF, bytes.data() + 0x10C);
        qToLittleEndian<quint32>(5, bytes.data() + 0x10C + 16);
        BinaryFileDetails d;
        auto *data = reinterpret_cast<const uchar *>(bytes.constData());
        BinaryAnalyzer::Slice s = BinaryAnalyzer::chooseSlice(d, data, bytes.size());
        QCOMPARE(s.offset, quint64(0x10C));
        QCOMPARE(s.length, quint64(0x200 - 0x10C));

        // A command count of 1000 is not a header.
        qToLittleEndian<quint32>(1000, bytes.data() + 0x10C + 16);
        // The pointer is taken again after the write, since the non-const data() is allowed to
        // move the buffer.
        data = reinterpret_cast<const uchar *>(bytes.constData());
        QCOMPARE(BinaryAnalyzer::chooseSlice(d, data, bytes.size()).offset, quint64(0x100));

        // A slice of 20 bytes is not scanned at all.
        QByteArray small = fatHeader({{x86_64, 0x100}}, 0x114);
        qToLittleEndian<quint32>(0xFEEDFACF, small.data() + 0x100);
        qToLittleEndian<quint32>(1, small.data() + 0x110);
        s = BinaryAnalyzer::chooseSlice(d, reinterpret_cast<const uchar *>(small.constData()), small.size());
        QCOMPARE(s.offset, quint64(0x100));
        QCOMPARE(s.length, quint64(20));
    }

    void displayName_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<quint64>("address");
        QTest::addColumn<QByteArray>("shown");
        // Everything from the first '@' on is dropped. The single leading underscore of "_start"
        // stays.
        QTest::newRow("version suffix") << QByteArray("_start@@GLIBC_2.2") << quint64(0) << QByteArray("_start");
        QTest::newRow("two @") << QByteArray("puts@GLIBC@x") << quint64(0) << QByteArray("puts");
        // A name that starts with two or more underscores loses exactly one of them.
        QTest::newRow("one underscore goes") << QByteArray("__stub") << quint64(0) << QByteArray("_stub");
        QTest::newRow("three underscores") << QByteArray("___x") << quint64(0) << QByteArray("__x");
        // A name with nothing visible in it is replaced by SUB_ and the address in upper-case hex
        // without padding.
        QTest::newRow("blank") << QByteArray(" ") << quint64(0x40) << QByteArray("SUB_40");
        QTest::newRow("empty") << QByteArray() << quint64(0x1f40) << QByteArray("SUB_1F40");
        // The suffix is cut first, and since nothing is left the address name takes over.
        QTest::newRow("only a suffix") << QByteArray("@V1") << quint64(0xab) << QByteArray("SUB_AB");
        // The demangler also accepts bare type codes and would turn "i" into "int", so short
        // symbols like these must not be passed to it.
        QTest::newRow("type code i stays") << QByteArray("i") << quint64(0) << QByteArray("i");
        QTest::newRow("type code x stays") << QByteArray("x") << quint64(0) << QByteArray("x");
        QTest::newRow("plain function") << QByteArray("_Z1fv") << quint64(0) << QByteArray("f");
        QTest::newRow("mangled with suffix") << QByteArray("_Z3foov@GLIBCXX_3.4") << quint64(0) << QByteArray("foo");
        // Parameters and template arguments are both removed, nested ones included, leaving only
        // the qualified name.
        QTest::newRow("nested templates")
            << QByteArray("_ZN2ns3BoxISt4pairIiiEE3putES2_") << quint64(0) << QByteArray("ns::Box::put");
        // The inline namespace __1 of libc++ is taken out of the shown name, as is __cxx11 of
        // libstdc++ in the next row.
        QTest::newRow("libc++ inline namespace") << QByteArray("_ZNSt3__16vectorIiNS_9allocatorIiEEE9push_backEOi")
                                                 << quint64(0) << QByteArray("std::vector::push_back");
        QTest::newRow("cxx11 namespace") << QByteArray("_ZNKSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE4sizeEv")
                                         << quint64(0) << QByteArray("std::basic_string::size");
        // The last '<' has no '>' after it: nothing is removed.
        QTest::newRow("operator< stops") << QByteArray("_ZN1AIiEltERKS0_") << quint64(0)
                                         << QByteArray("A<int>::operator<");
        // Here the last '<' belongs to A<int> and has its '>' after it, so the arguments go. The
        // '>' of the operator is left alone.
        QTest::newRow("operator>") << QByteArray("_ZN1AIiEgtERKS0_") << quint64(0) << QByteArray("A::operator>");
        QTest::newRow("not demangled") << QByteArray("_Zbogus") << quint64(0) << QByteArray("_Zbogus");
        // One underscore is removed as for any other name, but the result is not demangled
        // afterwards even though it now looks mangled.
        QTest::newRow("__Z is not mangled") << QByteArray("__Z3foov") << quint64(0) << QByteArray("_Z3foov");
        // 3 + 4 * 2100 + 2 = 8405 characters of valid mangling. A name this long is returned
        // unchanged instead of being demangled.
        const QByteArray longName = "_ZN" + QByteArray("3abc").repeated(2100) + "Ev";
        QTest::newRow("too long to demangle") << longName << quint64(0) << longName;
    }
    void displayName()
    {
        QFETCH(QByteArray, raw);
        QFETCH(quint64, address);
        QFETCH(QByteArray, shown);
        QCOMPARE(BinaryAnalyzer::displayName(raw, address), shown);
    }

    void isTextFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("text");
        // An empty file counts as text, unlike one that cannot be opened, which
        // isTextFileUnreadable() covers.
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("ascii") << QByteArray("mov x0, #1\n") << true;
        QByteArray late(700, 'a');
        // Only the first 512 bytes are searched for a NUL. Index 600 lies beyond them, while index
        // 511 in the next row is the last one that counts.
        late[600] = '\0';
        QTest::newRow("NUL after 512") << late << true;
        QByteArray early(700, 'a');
        early[511] = '\0';
        QTest::newRow("NUL at 511") << early << false;
    }
    void isTextFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, text);
        QCOMPARE(BinaryAnalyzer::isTextFile(file("t.txt", bytes)), text);
    }

    void isTextFileUnreadable()
    {
        QVERIFY(!BinaryAnalyzer::isTextFile(dir.filePath("nothing-here")));
        QVERIFY(!BinaryAnalyzer::isTextFile(dir.path()));
    }

    void isLocalLabel_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("local");
        QTest::newRow("ltmp0") << QByteArray("ltmp0") << true;
        // "ltmp" marks a local label anywhere in the name, not just at its start.
        QTest::newRow("ltmp inside") << QByteArray("x_ltmp3") << true;
        QTest::newRow("L0") << QByteArray("L0") << true;
        QTest::newRow(".Lxyz") << QByteArray(".Lxyz") << true;
        // A leading "L" has to be followed by a digit, so this name and a lone "L" are not local,
        // whereas ".L" in the row above is enough by itself.
        QTest::newRow("Lfunc_begin0") << QByteArray("Lfunc_begin0") << false;
        QTest::newRow("_L1") << QByteArray("_L1") << false;
        QTest::newRow("L alone") << QByteArray("L") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void isLocalLabel()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, local);
        QCOMPARE(BinaryAnalyzer::isLocalLabel(name), local);
    }

    void platformTag_data()
    {
        QTest::addColumn<uint>("format");
        QTest::addColumn<uint>("arch");
        QTest::addColumn<QString>("tag");
        QTest::newRow("ELF arm64") << 2u << 1u << "Linux_ARM64";
        // The system part of the tag does not follow from the format alone: an ELF file for RISC-V
        // is labelled BareMetal, not Linux.
        QTest::newRow("ELF riscv") << 2u << 5u << "BareMetal_RISC-V";
        QTest::newRow("ELF arm32") << 2u << 4u << "Linux_ARM32";
        QTest::newRow("Mach-O x86_64") << 1u << 2u << "MacOS_X86_64";
        QTest::newRow("PE x86") << 3u << 3u << "Windows_X86";
        QTest::newRow("none") << 0u << 0u << "Unknown_Unknown";
        // Codes outside the known range must give the same text as 0 rather than index past a
        // table of names.
        QTest::newRow("out of range") << 9u << 9u << "Unknown_Unknown";
    }
    void platformTag()
    {
        QFETCH(uint, format);
        QFETCH(uint, arch);
        QFETCH(QString, tag);
        BinaryFileDetails d;
        d.format = format;
        d.arch = arch;
        QCOMPARE(BinaryAnalyzer::platformTag(d), tag);
    }

    void summary_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("is64");
        QTest::addColumn<uint>("format");
        QTest::addColumn<uint>("arch");
        QTest::addColumn<uint>("alignment");
        QTest::addColumn<quint64>("entry");
        QTest::addColumn<QString>("text");
        // An invalid record gives this fixed text, whatever its other fields hold.
        QTest::newRow("invalid") << false << true << 2u << 1u << 4096u << quint64(0) << "Analyse ABI : Format inconnu";
        QTest::newRow("ELF") << true << true << 2u << 1u << 4096u << quint64(0x401f40)
                             << "64-bit ELF | Arch: ARM64 | Align: 4K | EP: 0X401F40";
        // 512 bytes would come out as 0K in whole KiB, so 4K is shown. An entry point of 0 is
        // printed as N/A.
        QTest::newRow("small alignment") << true << false << 3u << 3u << 512u << quint64(0)
                                         << "32-bit PE/COFF | Arch: x86 | Align: 4K | EP: N/A";
        // 16384 / 1024 = 16. The entry point is upper-cased together with its prefix, hence 0X.
        QTest::newRow("16K Mach-O") << true << true << 1u << 2u << 16384u << quint64(0xabc)
                                    << "64-bit Mach-O | Arch: x86_64 | Align: 16K | EP: 0XABC";
        // 1536 / 1024 is rounded down to 1K. Unknown codes get their own wording here, because the
        // record is marked valid.
        QTest::newRow("raw, unknown arch") << true << false << 0u << 7u << 1536u << quint64(1)
                                           << "32-bit Binaire Brut | Arch: Inconnue | Align: 1K | EP: 0X1";
    }
    void summary()
    {
        QFETCH(bool, valid);
        QFETCH(bool, is64);
        QFETCH(uint, format);
        QFETCH(uint, arch);
        QFETCH(uint, alignment);
        QFETCH(quint64, entry);
        QFETCH(QString, text);
        // The record is filled in by hand, so the wording is tested apart from the readers,
        // including combinations that no file in these tests produces.
        BinaryFileDetails d;
        d.valid = valid;
        d.is64 = is64;
        d.format = format;
        d.arch = arch;
        d.alignment = alignment;
        d.entryPoint = entry;
        QCOMPARE(BinaryAnalyzer::summary(d), text);
    }
};

QUORLIX_TEST_MAIN(TestBinaryAnalyzer)
#include "tst_binaryanalyzer.moc"
