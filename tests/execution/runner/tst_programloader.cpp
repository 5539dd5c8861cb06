/*
 * Feeds linked ELF and Mach-O files to ProgramLoader::load() and checks the image it fills in:
 * format, architecture, entry, symbols and segment bytes. initTestCase() assembles and links the
 * fixtures once and keeps their bytes in m_files, and the tests then work from memory. A fixture
 * whose toolchain is absent is simply not in the map, and tests that need it skip. The last test
 * damages copies of the fixtures and accepts either a consistent image or a refusal with a
 * message.
 */
#include "programloader.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unicorn/unicorn.h>

#include <cstring>

namespace {

// ptr stores the address of value, which gives the linked file one pointer that depends on where
// the image is placed. The relocation tests compare that word with the symbol.
const char kA64[] = R"(
.text
.globl _start, clean
_start:
    adr x1, ptr
    ldr x1, [x1]
    ldr x0, [x1]
    mov x8, #93
    svc #0
clean:
    ret
.data
.p2align 3
ptr: .quad value
value: .quad 42
)";

// The two words form the vector table: the initial stack pointer, then the reset handler. Because
// of .thumb_func the second word carries the Thumb bit.
const char kM0[] = R"(
.syntax unified
.cpu cortex-m0
.thumb
.section .isr_vector, "a"
.word 0x20002000
.word reset
.text
.globl reset
.thumb_func
reset:
    b reset
)";

const char kMachO[] = R"(
.globl _main
.p2align 2
_main:
    mov x0, #0
    ret
)";

} // namespace

// The loaders on real linked files, and on damaged ones: a malformed file is
// refused, never read out of bounds.
class TestProgramLoader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Holds the fixtures that could be built, keyed by file name; absence is what makes a test
    // skip.
    QHash<QString, QByteArray> m_files;

    // A missing tool gives false just as a failed run does, so calls joined with && stop at the
    // first step that cannot be done. File names in args are relative to m_dir.
    bool exec(const QString &tool, const QStringList &args)
    {
        const QString path = QStandardPaths::findExecutable(tool);
        if (path.isEmpty())
            return false;
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(path, args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    void source(const QString &name, const char *text)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }

    void keep(const QString &name)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            m_files.insert(name, f.readAll());
    }

    QByteArray file(const QString &name) { return m_files.value(name); }

    // A refusal is logged here and not treated as a failure; it is the comparisons in the calling
    // test that then fail.
    static ProgramImage load(const QByteArray &bytes)
    {
        ProgramImage img;
        QString error;
        if (!ProgramLoader::load(bytes, img, error))
            qWarning("%s", qPrintable(error));
        return img;
    }

    // Reads eight bytes at a target address in the host's byte order, which suits the 64-bit
    // little-endian fixtures on a little-endian host. The result is 0 when no segment holds all
    // eight.
    static uint64_t word(const ProgramImage &img, uint64_t address)
    {
        // The bound is the data actually stored, not memSize, as a zero-filled tail has no bytes
        // to copy. With 0x20 bytes at 0x1000, address 0x1018 still fits and 0x1019 does not.
        for (const ProgramImage::Segment &s : img.segments)
            if (address >= s.address && address + 8 <= s.address + uint64_t(s.data.size())) {
                uint64_t v = 0;
                memcpy(&v, s.data.constData() + (address - s.address), 8);
                return v;
            }
        return 0;
    }

// name must be a string literal because it is pasted into the message; a test that gets its
// fixture from a data row has to check m_files itself.
#define REQUIRE(name)                                                                                                  \
    do {                                                                                                               \
        if (!m_files.contains(name))                                                                                   \
            QSKIP("the toolchain for " name " is not installed");                                                      \
    } while (0)

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        source("a64.s", kA64);
        // One object is linked in three ways that differ in placement and in whether an
        // interpreter is named. Each link is kept on its own, so one failure does not cost the
        // others.
        if (exec("aarch64-linux-gnu-as", {"a64.s", "-o", "a64.o"})) {
            if (exec("aarch64-linux-gnu-ld", {"-static", "a64.o", "-o", "a64"}))
                keep("a64");
            if (exec("aarch64-linux-gnu-ld", {"-pie", "--no-dynamic-linker", "a64.o", "-o", "a64pie"}))
                keep("a64pie");
            if (exec("aarch64-linux-gnu-ld",
                     {"-pie", "--dynamic-linker=/lib/ld-linux-aarch64.so.1", "a64.o", "-o", "a64interp"}))
                keep("a64interp");
        }
        source("m0.s", kM0);
        // The vector table has to sit at address 0, where the core looks for it, and the code is
        // moved to 0x100 to stay clear of it.
        if (exec("arm-none-eabi-as", {"m0.s", "-o", "m0.o"}) &&
            exec("arm-none-eabi-ld",
                 {"--section-start=.isr_vector=0", "-Ttext=0x100", "-e", "reset", "m0.o", "-o", "m0"}))
            keep("m0");
        source("macho.s", kMachO);
        // The linker may be installed under either name. The first that succeeds ends the loop, so
        // the fixture is kept once.
        for (const char *ld : {"ld64.lld", "ld64.lld-14"})
            if (exec("clang", {"--target=arm64-apple-macos11", "-c", "macho.s", "-o", "macho.o"}) &&
                exec(ld, {"-arch", "arm64", "-platform_version", "macos", "11.0", "11.0", "-e", "_main", "-o", "macho",
                          "macho.o"})) {
                keep("macho");
                break;
            }
    }

    void loadsStaticElf()
    {
        REQUIRE("a64");
        const ProgramImage img = load(file("a64"));
        QCOMPARE(img.format, QString("ELF"));
        QCOMPARE(img.arch, ProgramImage::Arch::AArch64);
        QCOMPARE(img.os, ProgramImage::Os::Linux);
        QVERIFY(img.symbols.contains("clean"));
        QCOMPARE(img.entry, img.symbols.value("_start"));
        // The stored word matches the symbol only if the data bytes were loaded at the address
        // they were linked for.
        QCOMPARE(word(img, img.symbols.value("ptr")), img.symbols.value("value"));
    }

    // Nothing relocates a static PIE but the runner: the stored pointer must
    // be moved with the image.
    // A PIE is placed clear of address 0. Its relative relocations are what
    // the interpreter it names would apply; without one (--no-dynamic-linker)
    // nothing relocates it but its own start-up code, as under Linux, and
    // the pointer keeps the bytes the linker left.
    void relocatesPieOnlyForItsInterpreter_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("relocated");
        QTest::newRow("names an interpreter") << "a64interp" << true;
        QTest::newRow("no dynamic linker") << "a64pie" << false;
    }

    void relocatesPieOnlyForItsInterpreter()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, relocated);
        if (!m_files.contains(fixture))
            QSKIP("the AArch64 toolchain is not installed");
        const ProgramImage img = load(file(fixture));
        QVERIFY(!img.segments.empty());
        // 0x400000 is the floor that tells a moved image from one left where it was linked, near
        // address 0. The entry and the symbols must both have moved.
        QVERIFY(img.entry >= 0x400000);
        const uint64_t value = img.symbols.value("value");
        QVERIFY(value >= 0x400000);
        const uint64_t stored = word(img, img.symbols.value("ptr"));
        // Without relocation only an upper bound is checked: the linker may leave the link-time
        // address in the word or a zero, and both lie below the floor.
        if (relocated)
            QCOMPARE(stored, value);
        else
            QVERIFY(stored < 0x400000);
    }

    void readsCortexMVectorTable()
    {
        REQUIRE("m0");
        const ProgramImage img = load(file("m0"));
        QCOMPARE(img.arch, ProgramImage::Arch::Arm);
        QVERIFY(img.mProfile);
        QCOMPARE(img.os, ProgramImage::Os::BareMetal);
        QCOMPARE(img.cpuModel, int(UC_CPU_ARM_CORTEX_M0));
        QVERIFY(img.hasInitialSp);
        QCOMPARE(img.initialSp, 0x20002000ull);
        // The symbol's value includes the Thumb bit. A handler at 0x100 has the value 0x101, and
        // clearing bit 0 gives the entry 0x100; the bit itself is reported through entryThumb.
        QCOMPARE(img.entry, img.symbols.value("reset") & ~1ull);
        QVERIFY(img.entryThumb);
    }

    void loadsMachO()
    {
        REQUIRE("macho");
        const ProgramImage img = load(file("macho"));
        QCOMPARE(img.format, QString("Mach-O"));
        QCOMPARE(img.os, ProgramImage::Os::MacOS);
        // _main ends in a plain return, so whoever starts it must supply a return address, unlike
        // an ELF _start that exits by a system call.
        QVERIFY(img.entryIsFunction);
        QCOMPARE(img.entry, img.symbols.value("_main"));
        for (const ProgramImage::Segment &s : img.segments)
            QVERIFY(s.address != 0); // __PAGEZERO stays unmapped
    }

    void damagedFilesAreRefusedOrSane()
    {
        if (m_files.isEmpty())
            QSKIP("no toolchain fixture could be built");
        // A fixed seed yields the same sequence of random numbers in each run.
        QRandomGenerator rng(1234);
        const uint8_t values[] = {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff};
        int loaded = 0, refused = 0;
        for (auto it = m_files.constBegin(); it != m_files.constEnd(); ++it) {
            const QByteArray original = it.value();
            // Truncated at every length of the headers.
            for (qsizetype n = 0; n < std::min<qsizetype>(original.size(), 600); ++n) {
                // Image and message are new for each attempt, so nothing left by an earlier one
                // can satisfy a check.
                ProgramImage img;
                QString error;
                // Either verdict is accepted for a cut file, from length 0 upwards; what counts is
                // that the loader returns.
                ProgramLoader::load(original.left(n), img, error) ? ++loaded : ++refused;
            }
            // Header and table bytes overwritten with boundary values.
            for (int round = 0; round < 3000; ++round) {
                QByteArray bytes = original;
                // One to four bytes are changed, all within the first 1024, where headers and
                // tables are most likely to be hit.
                const int edits = 1 + int(rng.bounded(4));
                for (int e = 0; e < edits; ++e) {
                    const qsizetype at = qsizetype(rng.bounded(quint32(std::min<qsizetype>(bytes.size(), 1024))));
                    bytes[at] = char(values[rng.bounded(quint32(sizeof values))]);
                }
                ProgramImage img;
                QString error;
                if (ProgramLoader::load(bytes, img, error)) {
                    ++loaded;
                    // An accepted image must keep this invariant: data longer than the segment's
                    // memory would run past the mapping when copied in.
                    for (const ProgramImage::Segment &s : img.segments)
                        QVERIFY(uint64_t(s.data.size()) <= s.memSize);
                } else {
                    ++refused;
                    QVERIFY(!error.isEmpty());
                }
            }
        }
        // Both outcomes must have occurred, otherwise the loops above exercised just one of the
        // loader's two paths.
        QVERIFY(loaded > 0 && refused > 0);
    }
};

QUORLIX_TEST_MAIN_APP(TestProgramLoader, QCoreApplication)

#include "tst_programloader.moc"
