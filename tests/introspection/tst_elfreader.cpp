/*
 * Checks what BinaryAnalyzer reports for ELF input: header fields, sections, symbols and the
 * choice of entry symbol. Before the tests run, a set of fixtures is built with the installed
 * toolchains and their paths are kept by name; a test whose fixture could not be built skips
 * itself instead of failing. Some tests assemble or link small sources of their own into the same
 * temporary directory. The damage tests read the x86_64 object into memory, overwrite single
 * header fields through a small patching helper and analyse the bytes without writing a file.
 * Results are mostly looked up by display name, so demangling and suffix removal affect what a
 * lookup finds.
 */
#include "binaryanalyzer.h"
#include "testenv.h"
#include "toolfixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Just enough of a 64-bit ELF layout to find what a test patches.
struct Elf64Patch
{
    QByteArray bytes;

    // The accessors take absolute byte offsets, assume little-endian data and check no bounds, so
    // the offset plus the width of the value must lie inside bytes.
    quint64 u64(qsizetype at) const { return qFromLittleEndian<quint64>(bytes.constData() + at); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(bytes.constData() + at); }
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(bytes.constData() + at); }
    // Writing goes through the non-const data(), which detaches a shared buffer first, so other
    // copies of the same QByteArray keep their contents.
    void put64(qsizetype at, quint64 v) { qToLittleEndian<quint64>(v, bytes.data() + at); }
    void put32(qsizetype at, quint32 v) { qToLittleEndian<quint32>(v, bytes.data() + at); }
    void put16(qsizetype at, quint16 v) { qToLittleEndian<quint16>(v, bytes.data() + at); }

    // The ELF header holds the section table's offset at 40 and the size of one entry at 58. With
    // a table at 1000 and 64-byte entries, index 3 gives 1000 + 3 * 64 = 1192. Once a test has
    // patched either field, this follows the patched value.
    qsizetype header(int index) const { return qsizetype(u64(40) + quint64(index) * u16(58)); }
    QByteArray sectionName(int index) const
    {
        // The field at 62 is the index of the section that holds the section names, and 24 bytes
        // into its header is its file offset. The first 4 bytes of a section header are the name's
        // index into that block; the copy ends at the first NUL.
        const quint64 names = u64(header(u16(62)) + 24);
        return QByteArray(bytes.constData() + names + u32(header(index)));
    }
    // Returns the first match in header order, or -1 when there is none. header() does not accept
    // -1, so the tests ask only for sections that the fixture has.
    int section(const char *name) const
    {
        for (int i = 0; i < u16(60); ++i)
            if (sectionName(i) == name)
                return i;
        return -1;
    }
    // File offset of the .symtab entry named `name`.
    qsizetype symbol(const char *name) const
    {
        // Needs a .symtab, so it suits the unstripped object but not the stripped library. The
        // field at 40 of the table's header links to its string table, whose file offset is then
        // read at 24.
        const qsizetype table = header(section(".symtab"));
        const quint64 strings = u64(header(int(u32(table + 40))) + 24);
        // Walks the table in steps of 24 bytes, the size of a 64-bit symbol record, between the
        // section's offset (24) and offset plus size (32). The result is the offset of the record
        // itself, so a caller adds a field's position to it, such as 6 for the section index.
        for (quint64 off = u64(table + 24); off < u64(table + 24) + u64(table + 32); off += 24)
            if (QByteArray(bytes.constData() + strings + u32(qsizetype(off))) == name)
                return qsizetype(off);
        return -1;
    }
};

// Compares with the name as the analyser shows it, so C++ symbols are found as "ns::use" and not
// in their mangled form. The first of several equal names wins. The pointer refers into d: with a
// temporary record it may be used only within the same full expression.
const SymbolDetails *find(const BinaryFileDetails &d, const QByteArray &name)
{
    for (const SymbolDetails &s : d.symbols)
        if (s.name == name)
            return &s;
    return nullptr;
}

BinaryFileDetails analyzeBytes(const QByteArray &bytes)
{
    return BinaryAnalyzer::analyzeData(bytes, QStringLiteral("fixture"));
}

} // namespace

// Qt Test runs initTestCase first, then each slot once for every row of its matching _data
// function. The tests share only the directory and the fixture paths, so a test that creates files
// there needs names that no other test uses.
class TestElfReader : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QMap<QString, QString> built;

    // Gives an empty path for a fixture that was not built, and equally for a misspelt name. A
    // typing error therefore shows up as a skipped test and not as a failure.
    QString fixture(const QString &name)
    {
        const QString path = built.value(name);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // A missing cross toolchain is only reported as a warning here, so the tests for the other
        // architectures still run.
        const ElfFixtureSet set = ElfFixtureSet::build(dir.path());
        for (const auto &e : set.entries)
            built.insert(e.name, e.path);
        for (const QString &why : set.skipped)
            qWarning("fixture left out: %s", qPrintable(why));
    }

    void eachFixture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("arch");
        QTest::addColumn<bool>("is64");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QList<quint32>>("tables");
        // These are the ELF section types of a full symbol table (2) and a dynamic one (11).
        // Stripping removes the first, so the shared library row expects only the second.
        const QList<quint32> symtab{2}, dynsym{11};
        QTest::newRow("x86_64 object") << "x86_64.o" << 2u << true << "Linux_X86_64"
                                       << "_start" << symtab;
        QTest::newRow("x86_64 exe") << "x86_64 exe" << 2u << true << "Linux_X86_64"
                                    << "_start" << symtab;
        QTest::newRow("aarch64 object") << "aarch64.o" << 1u << true << "Linux_ARM64"
                                        << "_start" << symtab;
        QTest::newRow("aarch64 exe") << "aarch64 exe" << 1u << true << "Linux_ARM64"
                                     << "_start" << symtab;
        QTest::newRow("arm32 object") << "arm32.o" << 4u << false << "Linux_ARM32"
                                      << "_start" << symtab;
        QTest::newRow("arm32 exe") << "arm32 exe" << 4u << false << "Linux_ARM32"
                                   << "_start" << symtab;
        QTest::newRow("riscv64 object") << "riscv64.o" << 5u << true << "BareMetal_RISC-V"
                                        << "_start" << symtab;
        QTest::newRow("riscv64 exe") << "riscv64 exe" << 5u << true << "BareMetal_RISC-V"
                                     << "_start" << symtab;
        QTest::newRow("stripped shared") << "stripped .so" << 2u << true << "Linux_X86_64"
                                         << "api_entry" << dynsym;
    }
    void eachFixture()
    {
        QFETCH(QString, name);
        QFETCH(uint, arch);
        QFETCH(bool, is64);
        QFETCH(QString, tag);
        QFETCH(QString, entry);
        QFETCH(QList<quint32>, tables);
        const QString path = fixture(name);
        if (path.isEmpty())
            QSKIP("toolchain missing for this fixture");
        const BinaryFileDetails d = BinaryAnalyzer::analyze(path);
        QVERIFY(d.valid);
        QCOMPARE(d.format, 2u);
        QCOMPARE(d.arch, arch);
        QCOMPARE(d.is64, is64);
        QCOMPARE(d.alignment, 4096u);
        QCOMPARE(BinaryAnalyzer::platformTag(d), tag);
        QCOMPARE(d.entrySymbol, entry);
        // The whole list is compared, so an additional table, a missing one or a different order
        // fails the row.
        QList<quint32> types;
        for (const ElfSymbolTableRef &t : d.elfSymbolTables)
            types << t.sectionType;
        QCOMPARE(types, tables);

        const SymbolDetails *chosen = find(d, entry.toUtf8());
        QVERIFY(chosen);
        QVERIFY(chosen->isEntry);
        // The shared library counts as executable here too, because "stripped .so" does not end in
        // ".o". Its entry symbol must then lie at the entry address. A relocatable object has
        // entry address 0, so there the symbol can only have been chosen by other means.
        const bool executable = !name.endsWith(".o");
        if (executable)
            QCOMPARE(chosen->address, d.entryPoint);
        else
            QCOMPARE(d.entryPoint, quint64(0));

        // Sections: kept in header order, bytes copied from where they lie.
        QVERIFY(!d.sections.isEmpty());
        // Sections without bytes in the file must be absent, hence the check for a size above 0.
        // Comparing with rawData at fileOffset shows that the offset, the size and the bytes agree
        // with each other.
        for (const SectionInfo &s : d.sections) {
            QVERIFY(s.size > 0);
            QCOMPARE(quint64(s.bytes.size()), s.size);
            QCOMPARE(s.bytes, d.rawData.mid(qsizetype(s.fileOffset), qsizetype(s.size)));
        }
        for (const SymbolDetails &s : d.symbols) {
            QVERIFY(!s.name.isEmpty());
            QCOMPARE(s.type, quint8(0));
            QVERIFY(!s.hidden);
        }
    }

    // The sections are views of the file's bytes: they stay valid in a copy
    // of the record once the first is gone, and bytes handed to analyzeData
    // stay as they were when the caller changes its own.
    void sectionBytesBelongToTheRecord()
    {
        const QString path = fixture("x86_64 exe");
        if (path.isEmpty())
            QSKIP("the x86_64 executable could not be built");
        const QByteArray file = ToolFixtures::read(path);
        // The inner scope destroys the first record before the copy is examined. Section bytes
        // that relied on the first record alone would be dangling by then.
        BinaryFileDetails kept;
        {
            const BinaryFileDetails first = BinaryAnalyzer::analyze(path);
            QVERIFY(first.valid && !first.sections.isEmpty());
            kept = first;
        }
        QCOMPARE(kept.rawData, file);
        for (const SectionInfo &s : kept.sections)
            QCOMPARE(s.bytes, file.mid(qsizetype(s.fileOffset), qsizetype(s.size)));

        // mine shares its buffer with file until fill() detaches it, so file still holds the
        // original bytes to compare against after mine has been zeroed.
        QByteArray mine = file;
        const BinaryFileDetails fromData = BinaryAnalyzer::analyzeData(mine);
        mine.fill('\0');
        QVERIFY(!fromData.sections.isEmpty());
        for (const SectionInfo &s : fromData.sections)
            QCOMPARE(s.bytes, file.mid(qsizetype(s.fileOffset), qsizetype(s.size)));
    }

    void objectSymbols_data()
    {
        QTest::addColumn<QByteArray>("symbol");
        QTest::addColumn<QByteArray>("binding");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("section");
        QTest::newRow("global function") << QByteArray("f") << QByteArray("SYM Global") << QByteArray("Function")
                                         << QByteArray(".text");
        // For a symbol without a type the section decides the kind: code sections such as .text
        // and .init make it a Function, while .rodata makes it a Label.
        QTest::newRow("untyped in .text")
            << QByteArray("untyped_code") << QByteArray("SYM Local") << QByteArray("Function") << QByteArray(".text");
        QTest::newRow("untyped in .init")
            << QByteArray("init_label") << QByteArray("SYM Local") << QByteArray("Function") << QByteArray(".init");
        QTest::newRow("untyped in .rodata")
            << QByteArray("ro_label") << QByteArray("SYM Local") << QByteArray("Label") << QByteArray(".rodata");
        QTest::newRow("object") << QByteArray("counter") << QByteArray("SYM Global") << QByteArray("Object")
                                << QByteArray(".data");
        // Being undefined takes precedence over the weak binding, so the binding column says
        // Undefined and the section column says UNDEF.
        QTest::newRow("weak undefined") << QByteArray("weak_ref") << QByteArray("SYM Undefined") << QByteArray("Label")
                                        << QByteArray("UNDEF");
        // The section name must be resolved even though .bss has no bytes and is left out of the
        // record's sections.
        QTest::newRow("in .bss") << QByteArray("buffer") << QByteArray("SYM Local") << QByteArray("Label")
                                 << QByteArray(".bss");
        QTest::newRow("absolute") << QByteArray("abs_sym") << QByteArray("SYM Global") << QByteArray("Label")
                                  << QByteArray("ABSOLUTE");
    }
    void objectSymbols()
    {
        QFETCH(QByteArray, symbol);
        QFETCH(QByteArray, binding);
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, section);
        if (fixture("x86_64.o").isEmpty())
            QSKIP("as missing");
        const BinaryFileDetails d = BinaryAnalyzer::analyze(fixture("x86_64.o"));
        const SymbolDetails *s = find(d, symbol);
        QVERIFY(s);
        QCOMPARE(s->binding, binding);
        QCOMPARE(s->kind, kind);
        QCOMPARE(s->section, section);
    }

    void objectDropsSectionSymbolsAndBss()
    {
        if (fixture("x86_64.o").isEmpty())
            QSKIP("as missing");
        const BinaryFileDetails d = BinaryAnalyzer::analyze(fixture("x86_64.o"));
        QStringList names;
        for (const SectionInfo &s : d.sections)
            names << s.name;
        QVERIFY(names.contains(".text") && names.contains(".init") && names.contains(".rodata"));
        QVERIFY(!names.contains(".bss")); // no bytes in the file
        for (const SymbolDetails &s : d.symbols)
            QVERIFY2(!s.name.startsWith("SUB_") && s.name != ".text", s.name.constData()); // section symbols go
    }

    void strippedLibraryHasDynamicSymbolsOnly()
    {
        if (fixture("stripped .so").isEmpty())
            QSKIP("as or ld missing");
        const BinaryFileDetails d = BinaryAnalyzer::analyze(fixture("stripped .so"));
        const SymbolDetails *entry = find(d, "api_entry");
        const SymbolDetails *other = find(d, "api_other");
        const SymbolDetails *data = find(d, "api_data");
        // An undefined symbol is reported as "DYN Imported" when it comes from the dynamic table,
        // whereas the full table of an object gives "SYM Undefined".
        const SymbolDetails *import = find(d, "external_fn");
        QVERIFY(entry && other && data && import);
        QCOMPARE(entry->binding, QByteArray("DYN Global"));
        QCOMPARE(entry->kind, QByteArray("Function"));
        QCOMPARE(entry->section, QByteArray(".text"));
        QCOMPARE(entry->address, d.entryPoint); // scored 1000
        QVERIFY(entry->isEntry && !other->isEntry);
        QCOMPARE(data->kind, QByteArray("Object"));
        QCOMPARE(import->binding, QByteArray("DYN Imported"));
        QCOMPARE(import->section, QByteArray("UNDEF"));
        for (const SectionInfo &s : d.sections)
            QVERIFY(s.name != ".symtab" && s.name != ".strtab");
    }

    void entryAddressBeatsStartName()
    {
        ToolFixtures tools(dir.path());
        if (fixture("x86_64.o").isEmpty())
            QSKIP("as missing");
        // The object defines both f and _start. Linking with -e f puts the address of f into the
        // ELF header, so the two rules for finding the entry disagree and the address has to win.
        const QString exe = tools.link("ld", {"-e", "f"}, "entry_f", {fixture("x86_64.o")});
        if (exe.isEmpty())
            QSKIP(qPrintable(tools.why()));
        const BinaryFileDetails d = BinaryAnalyzer::analyze(exe);
        QCOMPARE(d.entrySymbol, QString("f"));
        QCOMPARE(find(d, "f")->address, d.entryPoint);
        QVERIFY(!find(d, "_start")->isEntry);
    }

    void entryScoring_data()
    {
        QTest::addColumn<QString>("assembler");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("entry");
        // The number in a row's name is the score of the symbol it describes, and the highest
        // score becomes the entry symbol. Each source sets a stronger candidate against a weaker
        // one, usually with the weaker one first, so that taking simply the first symbol would
        // fail.
        QTest::newRow("label scores 1") << "as"
                                        << ".section .rodata\nro: .byte 0\n"
                                        << "ro";
        QTest::newRow("_f (10) beats a label") << "as"
                                               << ".section .rodata\nro: .byte 0\n.text\n.globl _f\n_f: ret\n"
                                               << "_f";
        QTest::newRow("global f (50) beats _f") << "as"
                                                << ".text\n.globl _f\n_f: ret\n.globl f\nf: ret\n"
                                                << "f";
        QTest::newRow("weak is not global") << "as"
                                            << ".text\n.weak w\nw: ret\n.globl _g\n_g: ret\n"
                                            << "w";
        // main is a local label here and still beats a global function, so the bonus for the name
        // does not depend on the binding.
        QTest::newRow("main (150) beats global") << "as"
                                                 << ".text\n.globl f\nf: ret\nmain: ret\n"
                                                 << "main";
        // The upper-case spelling shows that the name is matched without regard to case.
        QTest::newRow("start (200) beats main") << "as"
                                                << ".text\nmain: ret\nSTART: ret\n"
                                                << "START";
        QTest::newRow("first of equal scores") << "as"
                                               << ".text\n.globl a\na: ret\n.globl b\nb: ret\n"
                                               << "a";
        // The call leaves an undefined _start in the symbol table. Despite its name it must lose
        // to a plain local label, because it has no code in this file.
        QTest::newRow("undefined never scores") << "as"
                                                << ".text\ncall _start\nlocal: ret\n"
                                                << "local";
        // The AArch64 assembler marks the start of code with $x and of data with $d. This source
        // has no other labels, so a mapping symbol is all that is left to choose.
        QTest::newRow("mapping symbol $x") << "aarch64-linux-gnu-as"
                                           << ".text\nnop\n.word 1\n"
                                           << "$x";
    }
    void entryScoring()
    {
        QFETCH(QString, assembler);
        QFETCH(QString, source);
        QFETCH(QString, entry);
        ToolFixtures tools(dir.path());
        // The slot runs once per row in the same directory, so the counter gives each object its
        // own name: score1, score2 and so on.
        static int made = 0;
        const QString object = tools.assemble(assembler, {}, QStringLiteral("score%1").arg(++made), source);
        if (object.isEmpty())
            QSKIP(qPrintable(tools.why()));
        const BinaryFileDetails d = BinaryAnalyzer::analyze(object);
        QCOMPARE(d.entrySymbol, entry);
    }

    void mappingSymbolsAreLabels()
    {
        if (fixture("aarch64.o").isEmpty())
            QSKIP("aarch64 binutils missing");
        const BinaryFileDetails d = BinaryAnalyzer::analyze(fixture("aarch64.o"));
        // Counting the matches keeps the test from passing when the loop finds no mapping symbols.
        // They lie in .text, where another untyped symbol would be taken for a Function, so they
        // need an exception by name.
        int mapping = 0;
        for (const SymbolDetails &s : d.symbols) {
            if (s.name == "$x" || s.name == "$d" || s.name.startsWith("$x.") || s.name.startsWith("$d.")) {
                ++mapping;
                QCOMPARE(s.kind, QByteArray("Label"));
                QCOMPARE(s.section, QByteArray(".text"));
            }
        }
        QVERIFY(mapping >= 2);
        QCOMPARE(find(d, "_f")->kind, QByteArray("Function"));
    }

    // entrySymbol can name only one symbol, but the isEntry flag may be set on several. An object
    // has no entry address, so the names decide here.
    void mainAndUnderscoreMainAreBothMarked()
    {
        ToolFixtures tools(dir.path());
        const QString object =
            tools.assemble("as", {"--64"}, "mains", ".text\n.globl main\nmain: ret\n.globl _main\n_main: ret\n");
        if (object.isEmpty())
            QSKIP(qPrintable(tools.why()));
        const BinaryFileDetails d = BinaryAnalyzer::analyze(object);
        QCOMPARE(d.entrySymbol, QString("main"));
        QVERIFY(find(d, "main")->isEntry);
        QVERIFY(find(d, "_main")->isEntry);
    }

    void cppNamesAreShownPlain()
    {
        ToolFixtures tools(dir.path());
        const QString source = R"(
#include <string>
#include <utility>
namespace ns {
template <class T> struct Box { T v; void put(T x) { v = x; } };
void use() { Box<std::pair<int, int>> b; b.put({1, 2}); }
unsigned long len(const std::string &s) { return s.size(); }
}
)";
        // Without optimisation or inlining the small member functions stay separate symbols.
        // Otherwise put and size could vanish into their callers and the lookups below would find
        // nothing.
        const QString object = tools.assemble("clang++", {"-c", "-O0", "-fno-inline"}, "names", source, "cpp");
        if (object.isEmpty())
            QSKIP(qPrintable(tools.why()));
        const BinaryFileDetails d = BinaryAnalyzer::analyze(object);
        QVERIFY(find(d, "ns::use"));
        QVERIFY(find(d, "ns::len"));
        // Template arguments and parameter lists are dropped: ns::Box<std::pair<int,
        // int>>::put(std::pair<int, int>) is shown as ns::Box::put.
        QVERIFY(find(d, "ns::Box::put"));
        QVERIFY(find(d, "std::basic_string::size"));
    }

    // In the C++ ABI's mangling the single letters i and x stand for the types int and long long,
    // and the runtime demangler accepts such bare type codes. Ordinary C symbols with these names
    // must not be turned into type names.
    void typeCodesAreNotDemangled()
    {
        ToolFixtures tools(dir.path());
        const QString object = tools.assemble("as", {"--64"}, "letters", ".text\n.globl i\ni: ret\n.globl x\nx: ret\n");
        if (object.isEmpty())
            QSKIP(qPrintable(tools.why()));
        const BinaryFileDetails d = BinaryAnalyzer::analyze(object);
        QVERIFY(find(d, "i") && find(d, "x"));
        QVERIFY(!find(d, "int") && !find(d, "long long"));
    }

    void versionedNamesLoseTheirSuffix()
    {
        ToolFixtures tools(dir.path());
        // A call into the C library makes the linker record puts with a symbol version, written
        // after an @ in the stored name. The display name must end before that @.
        const QString object =
            tools.assemble("gcc", {"-c"}, "hello", "#include <stdio.h>\nint main(void){puts(\"hi\");return 0;}\n", "c");
        const QString exe = object.isEmpty() ? QString() : tools.link("gcc", {}, "hello", {object});
        if (exe.isEmpty())
            QSKIP(qPrintable(tools.why()));
        const BinaryFileDetails d = BinaryAnalyzer::analyze(exe);
        QVERIFY(find(d, "puts"));
        QVERIFY(find(d, "main") && find(d, "main")->isEntry == false); // _start holds the entry address
        for (const SymbolDetails &s : d.symbols)
            QVERIFY2(!s.name.contains('@'), s.name.constData());
    }

    // Corruptions of the x86_64 object, each with what must still be read.
    void corruptions_data()
    {
        QTest::addColumn<QString>("patch");
        QTest::newRow("table offset past the end") << "shoff-far";
        QTest::newRow("table offset 0") << "shoff-zero";
        QTest::newRow("name section out of range") << "shstrndx";
        QTest::newRow("truncated inside the table") << "truncate-table";
        QTest::newRow("unknown machine") << "machine";
    }
    void corruptions()
    {
        QFETCH(QString, patch);
        if (fixture("x86_64.o").isEmpty())
            QSKIP("as missing");
        // The object is read afresh for each row, so one patch cannot carry over into the next.
        Elf64Patch e{ToolFixtures::read(fixture("x86_64.o"))};
        bool keepsSections = false;
        // In the ELF header, 40 is the section table's offset, 62 the index of the name section
        // and 18 the machine. The truncation ends 10 bytes into the fourth header, and the first
        // three must then not be used either.
        if (patch == "shoff-far")
            e.put64(40, quint64(1) << 62);
        else if (patch == "shoff-zero")
            e.put64(40, 0);
        else if (patch == "shstrndx")
            e.put16(62, 0xFFFF);
        else if (patch == "truncate-table")
            e.bytes.truncate(e.header(3) + 10);
        else if (patch == "machine")
            e.put16(18, 0x1234), keepsSections = true;
        const BinaryFileDetails d = analyzeBytes(e.bytes);
        QVERIFY(d.valid);
        QCOMPARE(d.format, 2u);
        // The machine field lies in the file header, so the architecture is still known when the
        // section table is unusable. An unknown machine is the reverse case: architecture 0, but
        // sections and symbols are still read.
        QCOMPARE(d.arch, keepsSections ? 0u : 2u);
        QCOMPARE(d.sections.isEmpty(), !keepsSections);
        QCOMPARE(d.symbols.empty(), !keepsSections);
    }

    void sectionsOutsideTheFileAreNamedButNotKept_data()
    {
        QTest::addColumn<quint64>("size");
        QTest::newRow("size 0") << quint64(0);
        QTest::newRow("runs past the end") << quint64(0xFFFFFFFF);
        // Offset plus size overflows here: with an offset of 64 the sum is 63, which looks as if
        // it were inside the file. A check on the sum alone would let the section through.
        QTest::newRow("wraps around") << quint64(-1);
    }
    void sectionsOutsideTheFileAreNamedButNotKept()
    {
        QFETCH(quint64, size);
        if (fixture("x86_64.o").isEmpty())
            QSKIP("as missing");
        Elf64Patch e{ToolFixtures::read(fixture("x86_64.o"))};
        // The field at 32 of a section header is the size; offset and name stay intact. That is
        // why ro_label can still be assigned to .rodata although the section itself is dropped.
        e.put64(e.header(e.section(".rodata")) + 32, size);
        const BinaryFileDetails d = analyzeBytes(e.bytes);
        for (const SectionInfo &s : d.sections)
            QVERIFY(s.name != ".rodata");
        QCOMPARE(find(d, "ro_label")->section, QByteArray(".rodata"));
    }

    void symbolSectionIndex_data()
    {
        QTest::addColumn<quint16>("index");
        QTest::addColumn<QByteArray>("section");
        // ELF reserves section indexes from 0xFF00 upwards, and both samples from that range are
        // shown as ABSOLUTE. 0x7000 is an ordinary index, but the object has no such header, so it
        // must give UNKNOWN without a read outside the table.
        QTest::newRow("absolute 0xFFF1") << quint16(0xFFF1) << QByteArray("ABSOLUTE");
        QTest::newRow("0xFF00") << quint16(0xFF00) << QByteArray("ABSOLUTE");
        QTest::newRow("no such header") << quint16(0x7000) << QByteArray("UNKNOWN");
    }
    void symbolSectionIndex()
    {
        QFETCH(quint16, index);
        QFETCH(QByteArray, section);
        if (fixture("x86_64.o").isEmpty())
            QSKIP("as missing");
        Elf64Patch e{ToolFixtures::read(fixture("x86_64.o"))};
        // The section index is the 16-bit field at 6 of a symbol record.
        e.put16(e.symbol("f") + 6, index);
        QCOMPARE(find(analyzeBytes(e.bytes), "f")->section, section);
    }

    void nameRunningToTheEndOfTheData()
    {
        if (fixture("x86_64.o").isEmpty())
            QSKIP("as missing");
        Elf64Patch e{ToolFixtures::read(fixture("x86_64.o"))};
        const qsizetype table = e.header(e.section(".symtab"));
        const quint64 strings = e.u64(e.header(int(e.u32(table + 40))) + 24);
        e.bytes.append("tail"); // no NUL after it
        // A name index counts from the start of the string table. With strings at 600 and 1004
        // bytes in all, 1004 - 4 - 600 = 400 points at the appended text. That lies beyond the
        // string section itself, so the name is found only if the reader goes by the end of the
        // data.
        e.put32(e.symbol("f"), quint32(quint64(e.bytes.size()) - 4 - strings));
        QVERIFY(find(analyzeBytes(e.bytes), "tail"));
        // An index at or past the end skips the symbol.
        e.put32(e.symbol("counter"), quint32(quint64(e.bytes.size()) - strings));
        const BinaryFileDetails d = analyzeBytes(e.bytes);
        QVERIFY(!find(d, "counter"));
        QVERIFY(find(d, "_start"));
    }

    void symbolTableWithBadLinkIsIgnored()
    {
        if (fixture("x86_64.o").isEmpty())
            QSKIP("as missing");
        Elf64Patch e{ToolFixtures::read(fixture("x86_64.o"))};
        // The field at 40 links the symbol table to its strings. 0xFFFF is beyond the object's
        // headers, so the table must vanish from elfSymbolTables as well as yield no symbols,
        // while the sections remain.
        e.put32(e.header(e.section(".symtab")) + 40, 0xFFFF);
        const BinaryFileDetails d = analyzeBytes(e.bytes);
        QVERIFY(d.valid);
        QVERIFY(d.elfSymbolTables.isEmpty());
        QVERIFY(d.symbols.empty());
        QVERIFY(!d.sections.isEmpty());
    }

    // 65535 headers all describing the same 1 MiB symbol table with 1-byte
    // entries: read naively this asks for 64 GiB of section copies and
    // billions of symbols.
    void overlappingTablesCannotAmplify()
    {
        constexpr qsizetype size = 1 << 20;
        QByteArray bytes(size, '\0');
        for (qsizetype i = 256; i + 8 <= size; i += 8)
            qToLittleEndian<quint64>(0x0001000012000001ull, bytes.data() + i); // name 1, global function
        Elf64Patch e{bytes};
        // Builds the smallest header the reader accepts: the magic bytes 0x7F "ELF", the 64-bit
        // class in byte 4 and x86-64 as machine 62.
        e.put32(0, 0x464C457F);
        e.bytes[4] = 2;
        e.put16(18, 62);
        e.put64(40, 64); // section headers at 64...
        // With an entry size of 0 the header for index i lies at 64 + i * 0, so all 65535 indexes
        // lead to the same 64 bytes.
        e.put16(58, 0);  // ...all at the same place
        e.put16(60, 0xFFFF);
        e.put16(62, 0);
        e.put32(64 + 4, 2); // a symbol table
        e.put64(64 + 24, 128);
        e.put64(64 + 32, size - 128);
        e.put32(64 + 40, 0); // its strings: itself
        // The entry size claims one record per byte, which would give about a million overlapping
        // symbols for each header.
        e.put64(64 + 56, 1);
        QElapsedTimer t;
        t.start();
        const BinaryFileDetails d = analyzeBytes(e.bytes);
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(d.valid);
        quint64 copied = 0;
        for (const SectionInfo &s : d.sections)
            copied += s.size;
        // Together the sections may not hold more bytes than the input has, however many headers
        // describe the same range.
        QVERIFY(copied <= quint64(size));
        // A real symbol record takes 24 bytes, so 1048576 bytes have room for 43690 of them.
        // Neither the claimed entry size nor the repeated headers may raise the count above that.
        QVERIFY(d.symbols.size() <= size_t(size / 24));
        quint64 names = 0;
        for (const SymbolDetails &s : d.symbols)
            names += s.name.size();
        // Many symbols can point at the same long string, so limiting their number does not limit
        // the text. The total allowed is 4 MiB plus 1 MiB, or 5242880 bytes.
        QVERIFY(names <= 4ull * size + (1 << 20));
    }
};

QUORLIX_TEST_MAIN(TestElfReader)
#include "tst_elfreader.moc"
