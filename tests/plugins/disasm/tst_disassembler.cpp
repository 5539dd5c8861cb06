/*
 * Assembles small programs for several processors and checks what the decoding library makes of
 * their .text sections. initTestCase() builds the fixtures; the tests look one up by name, let
 * BinaryAnalyzer read the object and pass the section on as a Request. One test compares the line
 * addresses with those printed by llvm-objdump, another the text and colour of chosen lines, and
 * both skip a fixture that could not be built. The remaining tests need no outside tool: they
 * write their requests by hand from a few bytes, from maps with unsuitable values or from random
 * data.
 */
#include "binaryanalyzer.h"
#include "disassembler.h"
#include "testenv.h"
#include "toolfixtures.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct Fixture
{
    // Empty when the object could not be made; the tests then skip and show the reason kept in
    // "why".
    QString path;
    // Extra options for llvm-objdump, so that it decodes the same extensions the assembler was
    // told to accept.
    QStringList objdumpArgs;
    QString why;
};

Disassembler::Request textRequest(const BinaryFileDetails &details, int syntax = Disassembler::Intel)
{
    Disassembler::Request request;
    // In an object without a .text section, data and address keep the defaults of the request.
    for (const SectionInfo &section : details.sections)
        if (section.name == QLatin1String(".text")) {
            request.data = section.bytes;
            request.address = section.address;
        }
    // The analyser's architecture number is passed on unchanged, so its enumeration and the
    // disassembler's have to agree.
    request.arch = int(details.arch);
    request.is64 = details.is64;
    request.syntax = syntax;
    request.section = QStringLiteral(".text");
    // The symbols take part in decoding: in ARM objects, mapping symbols such as $t and $d tell
    // Thumb code from data.
    request.symbols = details.symbols;
    return request;
}

// Finds a line by its start address; an address inside an instruction gives null. The result
// points into the caller's list, which has to stay alive and unchanged while it is used.
const DisasmLine *lineAt(const QList<DisasmLine> &lines, quint64 address)
{
    for (const DisasmLine &line : lines)
        if (line.address == address)
            return &line;
    return nullptr;
}

int byteCount(const DisasmLine &line)
{
    // The bytes are hex pairs with a blank between them, so n bytes take 3n - 1 characters: "b8 10
    // 00" has 8, and (8 + 1) / 3 = 3.
    return line.bytes.isEmpty() ? 0 : int(line.bytes.size() + 1) / 3;
}

} // namespace

// The decoding library on objects the real assemblers make at test time.
class TestDisassembler : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Filled by initTestCase() and only read after that. The paths in it point into dir, which
    // deletes the objects when the test object goes.
    QMap<QString, Fixture> fixtures;

    // A failed build is not an error here: the empty path is stored together with its reason, and
    // the tests that need the fixture skip. Machines without one of the assemblers can thus still
    // run the others.
    void make(const QString &name, const QString &program, const QStringList &args, const QString &source,
              const QStringList &objdumpArgs, const QString &suffix = QStringLiteral("s"))
    {
        ToolFixtures tools(dir.path());
        Fixture f;
        f.path = tools.assemble(program, args, name, source, suffix);
        f.why = tools.why();
        f.objdumpArgs = objdumpArgs;
        fixtures.insert(name, f);
    }

    BinaryFileDetails fixture(const QString &name)
    {
        const Fixture f = fixtures.value(name);
        // An unknown name also ends here, because value() then returns a Fixture with an empty
        // path.
        if (f.path.isEmpty())
            return {};
        return BinaryAnalyzer::analyze(f.path);
    }

private slots:
    void initTestCase()
    {
        // The sources and objects are written below this folder. A failure in initTestCase() keeps
        // the test functions from running.
        QVERIFY(dir.isValid());
        // The .inst word is no valid instruction. It stands in the middle, at 0xc, so that the
        // rows can check that decoding goes on with the add at 0x10.
        make("a64", "clang", {"--target=aarch64-linux-gnu", "-march=armv9-a+sme+lse", "-c"},
             ".text\n.globl main\nmain:\n ldadd x0, x1, [x2]\n cas x0, x1, [x2]\n smstart\n .inst 0xffffffff\n"
             " add x0, x0, #16\n bl main\n ret\n",
             {"--mattr=+v9a,+sme,+lse"});
        // The three instructions take two bytes each and end at 6. The literal pool is aligned to
        // four bytes, so the constant lies at 8.
        make("m0", "clang", {"--target=thumbv6m-none-eabi", "-mcpu=cortex-m0", "-c"},
             ".syntax unified\n.thumb\n.text\n.globl main\n.thumb_func\nmain:\n ldr r0, =0x12345678\n"
             " movs r1, #1\n bx lr\n .ltorg\n",
             {});
        make("m33", "clang", {"--target=thumbv8m.main-none-eabi", "-mcpu=cortex-m33", "-c"},
             ".syntax unified\n.thumb\n.text\n.globl main\n.thumb_func\nmain:\n sg\n tt r0, r1\n"
             " push {r4, lr}\n pop {r4, pc}\n",
             {});
        make("arm", "arm-linux-gnueabihf-as", {},
             ".text\n.globl main\nmain:\n add r0, r0, r1\n bl main\n bx lr\n .word 0x12345678\n", {});
        // Mixes instruction lengths: li takes two bytes, the addi at 2 takes four, and fld follows
        // at 6. The call expands to two four-byte instructions from 0xc on, which puts ret at
        // 0x14.
        make("rv64", "clang", {"--target=riscv64-unknown-elf", "-march=rv64gc", "-c"},
             ".text\n.globl main\nmain:\n li a0, 1\n addi a0, a0, 1000\n fld fa0, 8(sp)\n"
             " amoadd.w a0, a1, (a2)\n call main\n ret\n",
             {"--mattr=+m,+a,+f,+d,+c"});
        make("rv32", "clang", {"--target=riscv32-unknown-elf", "-march=rv32imac", "-c"},
             ".text\n.globl main\nmain:\n li a0, 1\n mul a0, a0, a1\n beqz a0, main\n ret\n", {"--mattr=+m,+a,+c"});
        // These instructions encode to the same bytes in 32-bit and 64-bit mode, so one source
        // serves both. Their lengths of 5, 5, 2 and 1 put ret at 0xc.
        const QString x86 = "section .text\nglobal main\nmain:\n mov eax, 0x10\n call main\n ud2\n ret\n";
        make("x64", "nasm", {"-f", "elf64"}, "BITS 64\n" + x86, {}, "asm");
        make("x86", "nasm", {"-f", "elf32"}, "BITS 32\n" + x86, {}, "asm");
    }

    void boundariesMatchObjdump_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : {"a64", "m0", "m33", "arm", "rv64", "rv32", "x64", "x86"})
            QTest::newRow(qPrintable(name)) << name;
    }
    void boundariesMatchObjdump()
    {
        QFETCH(QString, name);
        const Fixture f = fixtures.value(name);
        if (f.path.isEmpty())
            QSKIP(qPrintable(f.why));
        const QString objdump = QStandardPaths::findExecutable("llvm-objdump");
        if (objdump.isEmpty())
            QSKIP("llvm-objdump is not installed");
        QProcess p;
        // Without -z, llvm-objdump leaves out runs of zero bytes, and their addresses would be
        // missing from the expected list.
        p.start(objdump, QStringList{"-d", "-z", "--section=.text"} + f.objdumpArgs + QStringList{f.path});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QList<quint64> expected;
        // Takes the address in front of an instruction, as in "  14: ". A label line such as
        // "00000000 <main>:" does not match, because a blank and not a colon follows its digits.
        static const QRegularExpression row("^\\s*([0-9a-f]+):\\s");
        for (const QString &text : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n')) {
            const QRegularExpressionMatch m = row.match(text);
            if (m.hasMatch())
                expected.append(m.captured(1).toULongLong(nullptr, 16));
        }
        // Two empty lists would compare as equal, so the expected one must hold something.
        QVERIFY(!expected.isEmpty());
        QList<quint64> actual;
        // Only start addresses are compared. They show whether both tools cut the bytes at the
        // same places, and differences in spelling do not matter.
        for (const DisasmLine &line : Disassembler::disassemble(textRequest(fixture(name))))
            actual.append(line.address);
        QCOMPARE(actual, expected);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("name");
        // Chooses the x86 notation, 0 for Intel and 1 for AT&T; the rows for other processors pass
        // 0.
        QTest::addColumn<int>("syntax");
        QTest::addColumn<quint64>("address");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("mnemonic");
        QTest::addColumn<QString>("operands");
        // Ordinary instructions expect 0, while branches, returns and data expect one of the three
        // colours below.
        QTest::addColumn<quint32>("rgba");
        const quint32 branch = Disassembler::branchColour, ret = Disassembler::returnColour,
                      data = Disassembler::dataColour;
        QTest::newRow("a64 ldadd") << "a64" << 0 << 0x0ull << "41 00 20 f8"
                                   << "ldadd"
                                   << "x0, x1, [x2]" << 0u;
        QTest::newRow("a64 cas") << "a64" << 0 << 0x4ull << "41 7c a0 c8"
                                 << "cas"
                                 << "x0, x1, [x2]" << 0u;
        QTest::newRow("a64 smstart") << "a64" << 0 << 0x8ull << "7f 47 03 d5"
                                     << "smstart"
                                     << "" << 0u;
        QTest::newRow("a64 unknown word") << "a64" << 0 << 0xcull << "ff ff ff ff"
                                          << ".inst"
                                          << "0xffffffff" << data;
        QTest::newRow("a64 after unknown") << "a64" << 0 << 0x10ull << "00 40 00 91"
                                           << "add"
                                           << "x0, x0, #0x10" << 0u;
        // The object is not linked, so the offset in the instruction is still zero and the target
        // shown is the address of the bl itself.
        QTest::newRow("a64 bl") << "a64" << 0 << 0x14ull << "00 00 00 94"
                                << "bl"
                                << "#0x14" << branch;
        QTest::newRow("a64 ret") << "a64" << 0 << 0x18ull << "c0 03 5f d6"
                                 << "ret"
                                 << "" << ret;
        // In Thumb code pc reads as the instruction's address plus 4. Here that is 4, and adding
        // the offset 4 gives 8, where the literal pool row finds its constant.
        QTest::newRow("m0 ldr") << "m0" << 0 << 0x0ull << "01 48"
                                << "ldr"
                                << "r0, [pc, #0x4]" << 0u;
        // bx with lr counts as a return, as does the pop that loads pc further down, although
        // neither mnemonic alone says so.
        QTest::newRow("m0 bx lr") << "m0" << 0 << 0x4ull << "70 47"
                                  << "bx"
                                  << "lr" << ret;
        QTest::newRow("m0 literal pool") << "m0" << 0 << 0x8ull << "78 56 34 12"
                                         << ".word"
                                         << "0x12345678" << data;
        QTest::newRow("m33 sg") << "m33" << 0 << 0x0ull << "7f e9 7f e9"
                                << "sg"
                                << "" << 0u;
        QTest::newRow("m33 tt") << "m33" << 0 << 0x4ull << "41 e8 00 f0"
                                << "tt"
                                << "r0, r1" << 0u;
        QTest::newRow("m33 pop pc") << "m33" << 0 << 0xaull << "10 bd"
                                    << "pop"
                                    << "{r4, pc}" << ret;
        QTest::newRow("arm add") << "arm" << 0 << 0x0ull << "01 00 80 e0"
                                 << "add"
                                 << "r0, r0, r1" << 0u;
        // The offset field holds -2 words, shown as the byte offset -8 and not as a target
        // address. In ARM state pc reads as the address plus 8, so 4 + 8 - 8 leads back to the bl
        // itself.
        QTest::newRow("arm bl") << "arm" << 0 << 0x4ull << "fe ff ff eb"
                                << "bl"
                                << "#-0x8" << branch;
        QTest::newRow("arm data") << "arm" << 0 << 0xcull << "78 56 34 12"
                                  << ".word"
                                  << "0x12345678" << data;
        QTest::newRow("rv64 compressed") << "rv64" << 0 << 0x0ull << "05 45"
                                         << "li"
                                         << "a0, 0x1" << 0u;
        QTest::newRow("rv64 fld") << "rv64" << 0 << 0x6ull << "22 25"
                                  << "fld"
                                  << "fa0, 0x8(sp)" << 0u;
        QTest::newRow("rv64 amoadd") << "rv64" << 0 << 0x8ull << "2f 25 b6 00"
                                     << "amoadd.w"
                                     << "a0, a1, (a2)" << 0u;
        QTest::newRow("rv64 ret") << "rv64" << 0 << 0x14ull << "82 80"
                                  << "ret"
                                  << "" << ret;
        QTest::newRow("rv32 mul") << "rv32" << 0 << 0x2ull << "33 05 b5 02"
                                  << "mul"
                                  << "a0, a0, a1" << 0u;
        QTest::newRow("rv32 beqz") << "rv32" << 0 << 0x6ull << "63 00 05 00"
                                   << "beqz"
                                   << "a0, 0x0" << branch;
        QTest::newRow("x64 intel") << "x64" << 0 << 0x0ull << "b8 10 00 00 00"
                                   << "mov"
                                   << "eax, 0x10" << 0u;
        QTest::newRow("x64 at&t") << "x64" << 1 << 0x0ull << "b8 10 00 00 00"
                                  << "movl"
                                  << "$0x10, %eax" << 0u;
        // The displacement counts from the next instruction: f6 ff ff ff is -10, and 5 + 5 - 10 =
        // 0, the start of main.
        QTest::newRow("x64 call") << "x64" << 0 << 0x5ull << "e8 f6 ff ff ff"
                                  << "call"
                                  << "0" << branch;
        QTest::newRow("x64 at&t call") << "x64" << 1 << 0x5ull << "e8 f6 ff ff ff"
                                       << "callq"
                                       << "0" << branch;
        QTest::newRow("x64 ret") << "x64" << 0 << 0xcull << "c3"
                                 << "ret"
                                 << "" << ret;
        QTest::newRow("x86 intel") << "x86" << 0 << 0x0ull << "b8 10 00 00 00"
                                   << "mov"
                                   << "eax, 0x10" << 0u;
        QTest::newRow("x86 at&t") << "x86" << 1 << 0x0ull << "b8 10 00 00 00"
                                  << "movl"
                                  << "$0x10, %eax" << 0u;
        QTest::newRow("x86 ret") << "x86" << 1 << 0xcull << "c3"
                                 << "retl"
                                 << "" << ret;
    }
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(int, syntax);
        QFETCH(quint64, address);
        if (fixtures.value(name).path.isEmpty())
            QSKIP(qPrintable(fixtures.value(name).why));
        const QList<DisasmLine> lines = Disassembler::disassemble(textRequest(fixture(name), syntax));
        const DisasmLine *line = lineAt(lines, address);
        QVERIFY2(line, qPrintable(QString("no line at 0x%1").arg(address, 0, 16)));
        QTEST(line->bytes, "bytes");
        QTEST(line->mnemonic, "mnemonic");
        QTEST(line->operands, "operands");
        QTEST(line->rgba, "rgba");
    }

    // Without mapping symbols, ARM32 code is Thumb only when a function of
    // the section has an odd address.
    void armStateWithoutMappingSymbols_data()
    {
        QTest::addColumn<quint64>("functionAddress");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("firstMnemonic");
        QTest::addColumn<int>("lineCount");
        // The same four bytes are two 16-bit instructions in Thumb state but the single word
        // 0x47702001 in ARM state, which decodes as ldrbmi. The line count therefore shows the
        // state as well as the mnemonic does.
        QTest::newRow("odd function: Thumb") << 0x1001ull << ".text"
                                             << "movs" << 2;
        QTest::newRow("even function: ARM") << 0x1000ull << ".text"
                                            << "ldrbmi" << 1;
        QTest::newRow("odd function of another section") << 0x1001ull << ".data"
                                                         << "ldrbmi" << 1;
    }
    void armStateWithoutMappingSymbols()
    {
        QFETCH(quint64, functionAddress);
        QFETCH(QString, section);
        Disassembler::Request request;
        request.data = QByteArray::fromHex("01207047"); // movs r0, #1; bx lr
        request.address = 0x1000;
        request.arch = Disassembler::ARM32;
        request.section = ".text";
        SymbolDetails function;
        function.name = "f";
        // In a Thumb function's address the lowest bit marks the state and is not part of the
        // location, so 0x1001 still means code at 0x1000.
        function.address = functionAddress;
        function.kind = "Function";
        function.section = section.toUtf8();
        request.symbols = {function};
        const QList<DisasmLine> lines = Disassembler::disassemble(request);
        QTEST(int(lines.size()), "lineCount");
        QTEST(lines.first().mnemonic, "firstMnemonic");
    }

    void malformedRequests()
    {
        // A map without bytes, whether empty or naming an architecture, has to give no lines.
        QVERIFY(Disassembler::disassemble(Disassembler::requestFromMap({})).isEmpty());
        QVERIFY(
            Disassembler::disassemble(Disassembler::requestFromMap({{"arch", 2}, {"request", "disasm"}})).isEmpty());

        const QByteArray bytes = QByteArray::fromHex("b810000000c3aabbccddee");
        // Architecture 42 does not exist, so the bytes come out as data in the largest units that
        // fit: 11 = 4 + 4 + 2 + 1, at 0x400, 0x404, 0x408 and 0x40a.
        const QList<DisasmLine> data = Disassembler::disassemble(
            Disassembler::requestFromMap({{"data", bytes}, {"arch", 42}, {"address", 0x400}}));
        QCOMPARE(data.size(), 4); // two words, a short, a byte
        QCOMPARE(data.at(0).mnemonic, ".word");
        QCOMPARE(data.at(0).operands, "0x000010b8"); // little-endian
        QCOMPARE(data.at(2).mnemonic, ".short");
        QCOMPARE(data.at(2).address, 0x408ull);
        QCOMPARE(data.at(3).mnemonic, ".byte");
        for (const DisasmLine &line : data)
            QCOMPARE(line.rgba, Disassembler::dataColour);

        const QVariantMap x64{{"data", bytes}, {"arch", 2}, {"is64", true}};
        QVariantMap outOfRange = x64;
        // A number out of range and a text that is no number both have to end up as Intel. The
        // mnemonic tells: AT&T would spell this instruction movl.
        outOfRange.insert("syntax", 7);
        QCOMPARE(Disassembler::requestFromMap(outOfRange).syntax, int(Disassembler::Intel));
        QCOMPARE(Disassembler::disassemble(Disassembler::requestFromMap(outOfRange)).first().mnemonic, "mov");
        outOfRange.insert("syntax", "nonsense");
        QCOMPARE(Disassembler::disassemble(Disassembler::requestFromMap(outOfRange)).first().mnemonic, "mov");
        const qsizetype plain = Disassembler::disassemble(Disassembler::requestFromMap(outOfRange)).size();
        // Symbols and a section of the wrong type must not disturb the decoding, so the number of
        // lines has to stay as it was before they were added.
        outOfRange.insert("symbols", QStringList{"not", "symbols"});
        outOfRange.insert("section", 12);
        QCOMPARE(Disassembler::disassemble(Disassembler::requestFromMap(outOfRange)).size(), plain);
    }

    void randomBytes_data()
    {
        QTest::addColumn<int>("arch");
        QTest::addColumn<bool>("is64");
        QTest::addColumn<int>("syntax");
        QTest::addColumn<bool>("thumb");
        QTest::newRow("arm64") << 1 << true << 0 << false;
        QTest::newRow("x86_64 intel") << 2 << true << 0 << false;
        QTest::newRow("x86_64 at&t") << 2 << true << 1 << false;
        QTest::newRow("x86 intel") << 3 << false << 0 << false;
        QTest::newRow("x86 at&t") << 3 << false << 1 << false;
        QTest::newRow("arm state") << 4 << false << 0 << false;
        // Has the same architecture number as the row above; what differs is the mapping symbols
        // that the test adds for this flag.
        QTest::newRow("thumb") << 4 << false << 0 << true;
        QTest::newRow("riscv64") << 5 << true << 0 << false;
        QTest::newRow("riscv32") << 5 << false << 0 << false;
        QTest::newRow("unknown") << 0 << false << 0 << false;
    }
    void randomBytes()
    {
        QFETCH(int, arch);
        QFETCH(bool, is64);
        QFETCH(int, syntax);
        QFETCH(bool, thumb);
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        QRandomGenerator random(0x51u);
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        // This leaves 1048573 bytes, one more than a multiple of four, so units of two or four
        // bytes cannot fill the section to its end.
        bytes.chop(3); // an odd tail
        Disassembler::Request request;
        request.data = bytes;
        request.address = 0x10000;
        request.arch = arch;
        request.is64 = is64;
        request.syntax = syntax;
        request.section = ".text";
        if (thumb) {
            SymbolDetails mark;
            // Thumb code starts with the section, data begins 0x80001 bytes in, and a second $t
            // switches back to Thumb 0x100 bytes later.
            mark.name = "$t";
            mark.address = 0x10000;
            mark.section = ".text";
            SymbolDetails data = mark;
            data.name = "$d.1";
            data.address = 0x10000 + 0x80001; // odd: data starts inside a unit
            SymbolDetails back = mark;
            back.address = 0x10000 + 0x80101;
            request.symbols = {mark, data, back};
        }
        const QList<DisasmLine> lines = Disassembler::disassemble(request);
        QVERIFY(!lines.isEmpty());
        // Each line has to start where the one before it ended, so that no byte is dropped or
        // shown twice. The length is taken from the hex column, which ties the shown bytes to the
        // addresses.
        quint64 next = request.address;
        for (const DisasmLine &line : lines) {
            QCOMPARE(line.address, next);
            const int count = byteCount(line);
            QVERIFY(count > 0);
            next += quint64(count);
        }
        // The loop alone would miss lines that stop too early; this makes them reach the last
        // byte, the odd tail included.
        QCOMPARE(next - request.address, quint64(bytes.size()));
    }
};

QUORLIX_TEST_MAIN_APP(TestDisassembler, QCoreApplication)
#include "tst_disassembler.moc"
