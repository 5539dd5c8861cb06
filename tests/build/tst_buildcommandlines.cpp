/*
 * Checks, table by table, the argument lists, tool names, file extensions and log texts that
 * BuildCommandLines derives from a project configuration. Small helpers build a configuration step
 * by step, each _data slot turns such configurations into rows, and the slot of the same name runs
 * once per row and compares the result. The command-line rows work on made-up paths and on flags
 * that say whether folders exist, so nothing is launched for them. Only the library and export
 * tests touch the disk, and the export test also needs a working clang. Lists are compared element
 * by element, so the order of arguments is part of what is checked.
 */
#include "binaryanalyzer.h"
#include "buildcommandlines.h"
#include "targetvocabulary.h"
#include "testenv.h"
#include "toolfixtures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace TV = TargetVocabulary;
using Inputs = BuildCommandLines::LinkInputs;

namespace {

// These paths need not exist: they are only carried into the argument lists as text.
const QString SRC = "/p/.store/main.s";
const QString OBJ = "/p/.quorlix_build/main.o";
const QString INC = "/p/.quorlix_build/headers";
const QString O1 = "/p/.quorlix_build/a.o";
const QString O2 = "/p/.quorlix_build/b.o";

// The defaults give an executable without an ABI, so a row names an ABI or a type only where it
// affects the expected result.
ProjectConfig target(const QString &arch, const QString &cpu, const char *format, const char *abi = "",
                     const char *type = TV::PROJ_EXE)
{
    ProjectConfig c;
    c.name = "demo";
    c.arch = arch;
    c.cpu = cpu;
    c.format = QString::fromLatin1(format);
    c.abi = QString::fromLatin1(abi);
    c.type = QString::fromLatin1(type);
    return c;
}

// Takes the configuration by value, so calls can be nested around target() without altering a
// configuration that several rows share.
ProjectConfig assembler(ProjectConfig c, const QString &assembler, const char *syntax = "",
                        const QString &flags = QString())
{
    c.assembler = assembler;
    c.syntax = QString::fromLatin1(syntax);
    c.asmFlags = flags;
    return c;
}

// Only the configured engine is set here; the tool key that linkArguments receives is a separate
// input, given through the inputs lambda below.
ProjectConfig linker(ProjectConfig c, const QString &engine, const QString &flags = QString())
{
    c.linkerEngine = engine;
    c.linkFlags = flags;
    return c;
}

// These labels are the values a configuration stores for its architecture, and the expected
// arguments depend on them, so their spelling must stay exact.
const QString arm7 = "ARMv7-M (32-bit)";
const QString arm8m = "ARMv8-M (32-bit Secure Embedded)";
const QString apple = "ARMv8 / ARM64 / Apple Silicon";
const QString a64 = "ARM64 / ARMv8-A (Standard)";
const QString x64 = "x86_64 (PC / Desktop)";
const QString riscv = "RISC-V (Open ISA)";

} // namespace

// Lets LinkInputs be stored in a test column and fetched again; the macro has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Inputs)

class TestBuildCommandLines : public QObject
{
    Q_OBJECT

private slots:
    void assemblerArguments_data()
    {
        QTest::addColumn<ProjectConfig>("config");
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("obj");
        QTest::addColumn<QString>("inc");
        QTest::addColumn<bool>("incHasFiles");
        QTest::addColumn<QStringList>("expected");

        // The CPU label loses its bracketed part: "Cortex-M4 (FPU)" becomes -mcpu=cortex-m4. The
        // ABI adds -mabi and the UAL syntax adds -mimplicit-it. Clang gets -I whenever an include
        // folder is given, whether or not it holds files, as the rows passing false show.
        QTest::newRow("clang cortex-m4") << assembler(target(arm7, "Cortex-M4 (FPU)", TV::ELF, TV::ABI_AAPCS_ARM),
                                                      "CLANG", TV::SYN_UAL)
                                         << SRC << OBJ << INC << true << QStringList{"-c",
                                                                                     "-target",
                                                                                     "arm-none-eabi",
                                                                                     "-mcpu=cortex-m4",
                                                                                     "-mthumb",
                                                                                     "-mabi=aapcs",
                                                                                     "-mimplicit-it=always",
                                                                                     "-I",
                                                                                     INC,
                                                                                     SRC,
                                                                                     "-o",
                                                                                     OBJ};
        // An Apple CPU is translated to an architecture with extensions instead of an -mcpu name,
        // and the ARM64 ABI adds no argument.
        QTest::newRow("clang apple m4")
            << assembler(target(apple, "Apple M4 (Donan)", TV::MACHO, TV::ABI_AAPCS_ARM64), "CLANG") << SRC << OBJ
            << INC << false
            << QStringList{"-c", "-target", "arm64-apple-macos", "-march=armv9-a+sme+sme2", "-I", INC, SRC, "-o", OBJ};
        // With the standard ARM64 architecture, Mach-O adds no -target when assembling; the ELF
        // row below does get one.
        QTest::newRow("clang arm64 macho")
            << assembler(target(a64, "Generic AArch64", TV::MACHO, TV::ABI_AAPCS_ARM64), "CLANG") << SRC << OBJ << INC
            << false << QStringList{"-c", "-march=armv8-a", "-I", INC, SRC, "-o", OBJ};
        QTest::newRow("clang arm64 elf")
            << assembler(target(a64, "Generic AArch64", TV::ELF, TV::ABI_AAPCS_ARM64), "CLANG") << SRC << OBJ << INC
            << false << QStringList{"-c", "-target", "aarch64-none-elf", "-march=armv8-a", "-I", INC, SRC, "-o", OBJ};
        // Here -mthumb comes before -mcpu, the reverse of the Cortex-M4 row, and the comparison
        // notices the difference.
        QTest::newRow("clang cortex-m33")
            << assembler(target(arm8m, "Cortex-M33 (Mainline)", TV::ELF, TV::ABI_AAPCS_ARM), "CLANG", TV::SYN_UAL)
            << SRC << OBJ << INC << false << QStringList{"-c",
                                                         "-target",
                                                         "arm-none-eabi",
                                                         "-mthumb",
                                                         "-mcpu=cortex-m33",
                                                         "-mabi=aapcs",
                                                         "-mimplicit-it=always",
                                                         "-I",
                                                         INC,
                                                         SRC,
                                                         "-o",
                                                         OBJ};
        // The syntax choice takes two arguments, because -mllvm passes the one after it on to
        // LLVM; splitting or reordering the pair would change its meaning.
        QTest::newRow("clang x86 msvc intel")
            << assembler(target(x64, "Generic x86_64", TV::PE, TV::ABI_X64_MSVC), "CLANG", TV::SYN_INTEL) << SRC << OBJ
            << INC << false << QStringList{"-c",
                                           "-target",
                                           "x86_64-pc-windows-msvc",
                                           "-m64",
                                           "-march=x86-64",
                                           "-mllvm",
                                           "--x86-asm-syntax=intel",
                                           "-I",
                                           INC,
                                           SRC,
                                           "-o",
                                           OBJ};
        // RV32 in the CPU label selects the 32-bit triple, and the embedded ABI becomes ilp32. The
        // UAL syntax adds nothing outside ARM.
        QTest::newRow("clang rv32 eabi")
            << assembler(target(riscv, "RV32IMAC (Embedded)", TV::ELF, TV::ABI_EABI), "CLANG", TV::SYN_UAL) << SRC
            << OBJ << INC << false
            << QStringList{"-c", "-target", "riscv32-unknown-elf", "-march=rv32imac", "-mabi=ilp32", "-I", INC, SRC,
                           "-o", OBJ};
        // The label has no RV32 in it and the 64-bit triple, rv64gc and lp64 are expected. The
        // empty include folder leaves out -I altogether.
        QTest::newRow("clang SiFive-E31 is 64-bit")
            << assembler(target(riscv, "SiFive-E31", TV::ELF), "CLANG") << SRC << OBJ << QString() << false
            << QStringList{"-c", "-target", "riscv64-unknown-elf", "-march=rv64gc", "-mabi=lp64", SRC, "-o", OBJ};
        // The Apple CPU outweighs the configured format: ELF is set, yet macho64 is expected.
        QTest::newRow("nasm apple cpu") << assembler(target(x64, "Apple M1 (Tonga)", TV::ELF), "NASM") << SRC << OBJ
                                        << INC << false
                                        << QStringList{"-f", "macho64", "-i", INC + "/", SRC, "-o", OBJ};
        // With the System V ABI, the BIN format still asks NASM for an elf64 object rather than a
        // flat binary.
        QTest::newRow("nasm bin sysv") << assembler(target(x64, "Generic x86_64", TV::BIN, TV::ABI_SYSV_X86), "NASM")
                                       << SRC << OBJ << INC << false
                                       << QStringList{"-f", "elf64", "-i", INC + "/", SRC, "-o", OBJ};
        // The include folder is passed with exactly one closing slash. One that already ends in a
        // slash must not get a second, and one without it gets it added, as in the rows above.
        QTest::newRow("nasm include ends in /")
            << assembler(target(x64, "Generic x86_64", TV::PE), "NASM") << SRC << OBJ << INC + "/" << false
            << QStringList{"-f", "win64", "-i", INC + "/", SRC, "-o", OBJ};
        // FASM takes source and output by position, so there is no -o, and the include folder is
        // not passed even though it holds files. The format travels as a definition, and the
        // user's flags come last, split at the blank.
        QTest::newRow("fasm") << assembler(target(x64, "Generic x86_64", TV::ELF_LINUX), "FASM", "", "-m 4096") << SRC
                              << OBJ << INC << true << QStringList{"-d", "FORMAT_ELF64=1", SRC, OBJ, "-m", "4096"};
        // A custom assembler's flags are a template: $SRCPATH and $OUTPATH are replaced, and
        // nothing more is added while the include folder has no files.
        QTest::newRow("custom flags, empty headers")
            << assembler(target(a64, "Generic AArch64", TV::ELF), "Custom", "", "-f bin $SRCPATH -o $OUTPATH") << SRC
            << OBJ << INC << false << QStringList{"-f", "bin", SRC, "-o", OBJ};
        // The same template with a header present: since it does not mention the include folder,
        // -I and the folder are appended.
        QTest::newRow("custom flags, a header")
            << assembler(target(a64, "Generic AArch64", TV::ELF), "Custom", "", "-f bin $SRCPATH -o $OUTPATH") << SRC
            << OBJ << INC << true << QStringList{"-f", "bin", SRC, "-o", OBJ, "-I", INC};
        // Without a template, the source and the output are passed in a default form, so a custom
        // tool still gets both.
        QTest::newRow("custom, no flags, headers hold a folder only")
            << assembler(target(a64, "Generic AArch64", TV::ELF), "Custom") << SRC << OBJ << INC << false
            << QStringList{SRC, "-o", OBJ};
        // Placeholders are also replaced in the flags of GNU as, but the source is added
        // regardless, so naming it in the flags passes it twice.
        QTest::newRow("gnu $SRCPATH twice")
            << assembler(target(a64, "Generic AArch64", TV::ELF), "GNU AS (gas)", "", "$SRCPATH") << SRC << OBJ << INC
            << true << QStringList{"-I", INC, "-o", OBJ, SRC, SRC};
        // The 64-bit choice is stated explicitly with --64, and the empty include folder again
        // leaves out -I.
        QTest::newRow("gnu x86") << assembler(target(x64, "Generic x86_64", TV::ELF_LINUX), "GNU AS (gas)") << SRC
                                 << OBJ << QString() << false << QStringList{"--64", "-o", OBJ, SRC};
        // M-profile CPUs: GNU as is told the CPU and Thumb state; an A-profile CPU of the same row is not.
        const struct
        {
            // The options are only the part that differs per CPU. Two labels do not map directly:
            // "Cortex-M0+" becomes cortex-m0plus, and the Cortex-M85 is given as an architecture,
            // armv8.1-m.main, instead of a CPU name.
            QString arch, cpu;
            QStringList options;
        } gnuCpus[] = {{arm7, "Cortex-M0", {"-mcpu=cortex-m0", "-mthumb"}},
                       {arm7, "Cortex-M0+", {"-mcpu=cortex-m0plus", "-mthumb"}},
                       {arm7, "Cortex-M3", {"-mcpu=cortex-m3", "-mthumb"}},
                       {arm7, "Cortex-M7 (DP-FPU)", {"-mcpu=cortex-m7", "-mthumb"}},
                       {arm7, "Cortex-A7 (RPi 2)", {}},
                       {arm8m, "Cortex-M23 (Baseline)", {"-mcpu=cortex-m23", "-mthumb"}},
                       {arm8m, "Cortex-M33 (Mainline)", {"-mcpu=cortex-m33", "-mthumb"}},
                       {arm8m, "Cortex-M85 (PAC/BTI)", {"-march=armv8.1-m.main", "-mthumb"}}};
        // The CPU options stand before the arguments common to all these rows. For the Cortex-A7
        // they are empty, so only the common part remains.
        for (const auto &row : gnuCpus)
            QTest::addRow("gnu %s", qPrintable(row.cpu))
                << assembler(target(row.arch, row.cpu, TV::ELF, TV::ABI_AAPCS_ARM), "GNU AS (gas)", TV::SYN_UAL) << SRC
                << OBJ << INC << true << row.options + QStringList{"-I", INC, "-o", OBJ, SRC};
        // An assembler that is not recognised gets the user's flags and nothing else, not even
        // source or output. The double blank in "-x  y" yields two arguments, without an empty one
        // between them.
        QTest::newRow("no family, flags only")
            << assembler(target(a64, "Generic AArch64", TV::ELF), "YASM", "", "-x  y") << SRC << OBJ << INC << true
            << QStringList{"-x", "y"};
        // With no flags either, the list is empty.
        QTest::newRow("no family, no flags")
            << assembler(target(a64, "Generic AArch64", TV::ELF), "YASM") << SRC << OBJ << INC << true << QStringList{};

        // Paths with a blank and a double quote stay one argument each.
        const QString oddSrc = "/p a/.store/q\"x.s";
        const QString oddObj = "/p a/b \"x\"/main.o";
        const QString oddInc = "/p a/b \"x\"/headers";
        // The template is split into arguments before the paths are put in; the other way round,
        // the blanks in the paths would break them up. $INCDIR is replaced inside "-I$INCDIR", and
        // because the template already names the folder, no second -I is appended although it
        // holds files.
        QTest::newRow("custom, odd paths")
            << assembler(target(a64, "Generic AArch64", TV::ELF), "Custom", "", "-f bin $SRCPATH -o $OUTPATH -I$INCDIR")
            << oddSrc << oddObj << oddInc << true << QStringList{"-f", "bin", oddSrc, "-o", oddObj, "-I" + oddInc};
        // Quotes in the flags group text and are then removed, so -DNAME="a b" arrives as the
        // single argument -DNAME=a b. For clang the user's flags come after the include folder and
        // before the source.
        QTest::newRow("clang, odd paths, quoted flag")
            << assembler(target(a64, "Generic AArch64", TV::ELF_LINUX), "CLANG", "", "-DNAME=\"a b\"") << oddSrc
            << oddObj << oddInc << false
            << QStringList{"-c", "-target", "aarch64-linux-gnu", "-march=armv8-a", "-I", oddInc, "-DNAME=a b", oddSrc,
                           "-o", oddObj};
    }
    void assemblerArguments()
    {
        QFETCH(ProjectConfig, config);
        BuildCommandLines::AssemblerInputs in;
        in.config = config;
        QFETCH(QString, src);
        QFETCH(QString, obj);
        QFETCH(QString, inc);
        QFETCH(bool, incHasFiles);
        in.source = src;
        in.object = obj;
        in.includeDir = inc;
        in.includeHasFiles = incHasFiles;
        QFETCH(QStringList, expected);
        // Compares whole lists, so a missing, extra or moved argument fails the row.
        QCOMPARE(BuildCommandLines::assemblerArguments(in), expected);
    }

    void linkArguments_data()
    {
        QTest::addColumn<Inputs>("in");
        // Selects the function under test: true calls archiveArguments, false calls linkArguments.
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QStringList>("expected");

        const QString out = "/p/.quorlix_build/demo";
        // Fills the inputs common to the rows. The library folders are set for each row, but the
        // flags saying that they exist are left at their defaults, so a row has to set a flag
        // before it can expect those paths. The engine passed here is the tool key, such as "CLANG
        // LINK", not the configured name "CLANG".
        auto inputs = [&](const ProjectConfig &c, const QString &engine, const QString &ext = QString()) {
            Inputs in;
            in.config = c;
            in.objects = {O1, O2};
            in.output = out + ext;
            in.engine = engine;
            in.winLibs = "/app/toolchain/win_libs";
            in.mingwLibs = "/app/toolchain/lib";
            return in;
        };
        const ProjectConfig m1 = target(apple, "Apple M1 (Tonga)", TV::MACHO, TV::ABI_AAPCS_ARM64);
        // Arguments a linker needs when it is called directly for macOS. The version appears twice
        // because -platform_version takes the platform, the minimum system version and the SDK
        // version.
        const QStringList macos{"-arch", "arm64", "-platform_version", "macos", "15.0.0", "15.0.0", "-lSystem"};

        // Clang works out the platform from -target, so the macOS arguments are absent here and
        // present in the lld row below. The entry is _main because C symbols carry a leading
        // underscore in Mach-O.
        QTest::newRow("macho clang") << inputs(linker(m1, "CLANG"), "CLANG LINK") << false
                                     << QStringList{"-target", "arm64-apple-macos", "-e", "_main", O1, O2, "-o", out};
        QTest::newRow("macho lld") << inputs(linker(m1, "LLVM lld"), "LLVM LLD") << false
                                   << QStringList{"-e", "_main"} + macos + QStringList{O1, O2, "-o", out};

        const ProjectConfig msvc = target(x64, "Generic x86_64", TV::PE, TV::ABI_X64_MSVC);
        // Clang acts as a driver here, so each option meant for the linker needs its own -Xlinker
        // before it; otherwise clang would try to read it itself.
        const QStringList msvcEntry{"-target",     "x86_64-pc-windows-msvc", "-m64",     "-fuse-ld=lld",  "-nostdlib",
                                    "-Xlinker",    "/subsystem:console",     "-Xlinker", "/nodefaultlib", "-Xlinker",
                                    "/entry:start"};
        QTest::newRow("pe msvc clang, no W") << inputs(linker(msvc, "CLANG"), "CLANG LINK", ".exe") << false
                                             << msvcEntry + QStringList{O1, O2, "-o", out + ".exe"};
        Inputs withW = inputs(linker(msvc, "CLANG"), "CLANG LINK", ".exe");
        // Adds the four Windows library folders to the expected line, the specific ones before
        // their common parent. The flag has to be set before the row is added, because the row
        // stores a copy.
        withW.winLibsExist = true;
        QTest::newRow("pe msvc clang, W")
            << withW << false << msvcEntry + QStringList{"-Xlinker", "/libpath:/app/toolchain/win_libs/shared/x64",
                                                         "-Xlinker", "/libpath:/app/toolchain/win_libs/um/x64",
                                                         "-Xlinker", "/libpath:/app/toolchain/win_libs/ucrt/x64",
                                                         "-Xlinker", "/libpath:/app/toolchain/win_libs",
                                                         O1,         O2,
                                                         "-o",       out + ".exe"};
        // The same link with lld called directly: the slash options stand alone without -Xlinker,
        // and the emulation i386pep replaces the target triple.
        Inputs lldW = inputs(linker(msvc, "LLVM lld"), "LLVM LLD", ".exe");
        lldW.winLibsExist = true;
        QTest::newRow("pe msvc lld, W") << lldW << false
                                        << QStringList{"-m",
                                                       "i386pep",
                                                       "/subsystem:console",
                                                       "/nodefaultlib",
                                                       "/entry:start",
                                                       "/libpath:/app/toolchain/win_libs/shared/x64",
                                                       "/libpath:/app/toolchain/win_libs/um/x64",
                                                       "/libpath:/app/toolchain/win_libs/ucrt/x64",
                                                       "/libpath:/app/toolchain/win_libs",
                                                       O1,
                                                       O2,
                                                       "-o",
                                                       out + ".exe"};
        // GNU ld gets only the emulation, objects and output: the slash options of the rows above
        // are left out.
        QTest::newRow("pe msvc gnu ld") << inputs(linker(msvc, "GNU ld"), "GNU LD", ".exe") << false
                                        << QStringList{"-m", "i386pep", O1, O2, "-o", out + ".exe"};
        // A shared library gets -shared and no entry point.
        QTest::newRow("dll elf linux gnu ld")
            << inputs(linker(target(a64, "Generic AArch64", TV::ELF_LINUX, "", TV::PROJ_DLL), "GNU ld"), "GNU LD",
                      ".so")
            << false << QStringList{"-m", "aarch64linux", "-shared", O1, O2, "-o", out + ".so"};
        // Both M-profile architectures are expected to give the same arguments. GNU ld and lld get
        // no -m emulation, and clang differs only by its target triple. The architecture is part
        // of the row name to keep the names distinct.
        for (const QString &arch : {arm8m, arm7}) {
            for (const char *engine : {"GNU ld", "LLVM lld"}) {
                // Translates the configured engine name into the tool key: "GNU ld" gives "GNU
                // LD", and the other one gives "LLVM LLD".
                const QString key = QString(engine).contains("GNU") ? "GNU LD" : "LLVM LLD";
                QTest::newRow(qPrintable(arch + " " + engine))
                    << inputs(linker(target(arch, "Cortex-M0", TV::ELF), engine), key) << false
                    << QStringList{"-e", "main", O1, O2, "-o", out};
            }
            QTest::newRow(qPrintable(arch + " CLANG"))
                << inputs(linker(target(arch, "Cortex-M0", TV::ELF), "CLANG"), "CLANG LINK") << false
                << QStringList{"-target", "arm-none-eabi", "-e", "main", O1, O2, "-o", out};
        }
        ProjectConfig bare = linker(target(riscv, "RV32I (Base)", TV::ELF, "", TV::PROJ_BARE), "CLANG");
        bare.autoDetect = false;
        // The surrounding blanks are deliberate: the expected entry is "_start", so a manually
        // typed entry must be trimmed.
        bare.entryPoint = " _start ";
        QTest::newRow("bare riscv32 manual entry")
            << inputs(bare, "CLANG LINK") << false
            << QStringList{"-target", "riscv32-unknown-elf", "-nostdlib", "-e", "_start", O1, O2, "-o", out};
        Inputs bareNoRuntime = inputs(bare, "CLANG LINK");
        // The bare project type already brings -nostdlib, and this flag asks for it as well; the
        // option must still appear only once.
        bareNoRuntime.withoutCRuntime = true;
        QTest::newRow("bare, no C runtime: one -nostdlib")
            << bareNoRuntime << false
            << QStringList{"-target", "riscv32-unknown-elf", "-nostdlib", "-e", "_start", O1, O2, "-o", out};
        Inputs exeNoRuntime = inputs(linker(target(arm7, "Cortex-M0", TV::ELF), "CLANG"), "CLANG LINK");
        // For an ordinary executable this flag alone adds -nostdlib; the entry point main stays.
        exeNoRuntime.withoutCRuntime = true;
        QTest::newRow("exe, no C runtime")
            << exeNoRuntime << false
            << QStringList{"-target", "arm-none-eabi", "-nostdlib", "-e", "main", O1, O2, "-o", out};
        // A manual entry is also adapted to Mach-O: "start" is passed as _start. Unlike when
        // assembling, the standard ARM64 architecture gets an Apple target triple here.
        ProjectConfig manual = linker(target(a64, "Generic AArch64", TV::MACHO), "CLANG");
        manual.autoDetect = false;
        manual.entryPoint = "start";
        QTest::newRow("macho manual start")
            << inputs(manual, "CLANG LINK") << false
            << QStringList{"-target", "arm64-apple-macos", "-e", "_start", O1, O2, "-o", out};
        // An empty manual entry leaves out -e completely instead of falling back to _main. The row
        // above keeps its own copy, so changing the variable here does not affect it.
        manual.entryPoint = "";
        QTest::newRow("macho empty manual entry")
            << inputs(manual, "CLANG LINK") << false << QStringList{"-target", "arm64-apple-macos", O1, O2, "-o", out};
        // With lld called directly, the same configuration comes down to objects and output,
        // without the platform arguments of the Apple Silicon row.
        manual.linkerEngine = "LLVM lld";
        QTest::newRow("macho empty manual entry, lld")
            << inputs(manual, "LLVM LLD") << false << QStringList{O1, O2, "-o", out};

        const ProjectConfig iso = target(x64, "Generic x86_64", TV::PE, TV::ABI_X64_MINGW, TV::PROJ_ISO);
        Inputs isoClang = inputs(linker(iso, "CLANG"), "CLANG LINK", ".dll");
        // The list holds exports in the Windows linker's spelling. For clang with MinGW the name
        // is taken out and passed as -u _compute, and the existing MinGW folder follows the
        // objects as -L.
        isoClang.exports = {"/EXPORT:_compute"};
        isoClang.mingwLibsExist = true;
        QTest::newRow("iso mingw clang") << isoClang << false << QStringList{"-target", "x86_64-w64-windows-gnu",
                                                                             "-m64",    "-shared",
                                                                             "-u",      "_compute",
                                                                             O1,        O2,
                                                                             "-L",      "/app/toolchain/lib",
                                                                             "-o",      out + ".dll"};
        Inputs isoLld = inputs(linker(iso, "LLVM lld"), "LLVM LLD", ".dll");
        // lld takes the export entry unchanged. The MinGW folder is missing from the expected line
        // because its flag was not set on this copy.
        isoLld.exports = {"/EXPORT:_compute"};
        QTest::newRow("iso mingw lld") << isoLld << false
                                       << QStringList{"-m",          "i386pep",          "-shared", "/NOENTRY",
                                                      "/DEBUG:NONE", "/EXPORT:_compute", O1,        O2,
                                                      "-o",          out + ".dll"};
        Inputs dllMsvc = inputs(linker(target(x64, "Generic x86_64", TV::PE, TV::ABI_X64_MSVC, TV::PROJ_DLL), "CLANG"),
                                "CLANG LINK", ".dll");
        // With the MSVC ABI the exports keep their spelling, and each one gets its own -Xlinker.
        dllMsvc.exports = {"/EXPORT:compute", "/EXPORT:other"};
        QTest::newRow("dll msvc clang exports")
            << dllMsvc << false
            << QStringList{
                   "-target",  "x86_64-pc-windows-msvc", "-m64",     "-shared",  "-fuse-ld=lld", "-nostdlib",
                   "-Xlinker", "/nodefaultlib",          "-Xlinker", "/NOENTRY", "-Xlinker",     "/EXPORT:compute",
                   "-Xlinker", "/EXPORT:other",          O1,         O2,         "-o",           out + ".dll"};

        Inputs staticPe =
            inputs(linker(target(x64, "Generic x86_64", TV::PE, "", TV::PROJ_STATIC), "CLANG"), "CLANG LINK", ".lib");
        // A static library is not linked against anything, so this entry must not show up in the
        // archiver's arguments. The slot calls archiveArguments for this row, which puts the
        // archive before its members.
        staticPe.libraries = {"/lib/libx.a"};
        QTest::newRow("static pe") << staticPe << true << QStringList{"rcs", out + ".lib", O1, O2};
        const ProjectConfig staticElf = target(a64, "Generic AArch64", TV::ELF, "", TV::PROJ_STATIC);
        // In a custom archiver's flags, $OUT becomes the archive and $OBJS becomes one argument
        // per object.
        QTest::newRow("custom archiver $OUT $OBJS") << inputs(linker(staticElf, "Custom", "-q $OUT $OBJS"), "", ".a")
                                                    << true << QStringList{"-q", out + ".a", O1, O2};
        // Without placeholders the archive and the objects are appended, which leads to the same
        // line as the row above.
        QTest::newRow("custom archiver -q")
            << inputs(linker(staticElf, "Custom", "-q"), "", ".a") << true << QStringList{"-q", out + ".a", O1, O2};

        const ProjectConfig elfExe = target(a64, "Generic AArch64", TV::ELF);
        // The entry point is put in front of a custom linker's template, while objects, output and
        // libraries appear where the template places them.
        Inputs custom = inputs(linker(elfExe, "Custom", "$OBJS -o $OUT $LIBS"), "");
        custom.libraries = {"/lib/l1.a", "/lib/l1.a"};
        QTest::newRow("custom linker $OBJS $OUT $LIBS")
            << custom << false << QStringList{"-e", "main", O1, O2, "-o", out, "/lib/l1.a", "/lib/l1.a"};
        // Placeholders are replaced after the split, so paths with blanks stay whole, and $OUT is
        // also replaced inside a longer argument: -Wl,-Map=$OUT.map ends in demo.map.
        Inputs blanks = inputs(linker(elfExe, "Custom", "$OBJS -o $OUT -Wl,-Map=$OUT.map $LIBS"), "");
        blanks.objects = {"/p q/b/a.o", "/p q/b/b.o"};
        blanks.output = "/p q/b/demo";
        blanks.libraries = {"/p q/lib one.a"};
        QTest::newRow("custom linker, paths with blanks") << blanks << false << QStringList{"-e",
                                                                                            "main",
                                                                                            "/p q/b/a.o",
                                                                                            "/p q/b/b.o",
                                                                                            "-o",
                                                                                            "/p q/b/demo",
                                                                                            "-Wl,-Map=/p q/b/demo.map",
                                                                                            "/p q/lib one.a"};
        // Repeated libraries are kept, because a linker that reads archives in order may need one
        // again to resolve symbols requested later. For the same ELF target clang gets
        // aarch64-linux-gnu when linking, but aarch64-none-elf when assembling.
        Inputs libsTwice = inputs(linker(elfExe, "CLANG"), "CLANG LINK");
        libsTwice.libraries = {"/lib/l1.a", "/lib/l1.a"};
        QTest::newRow("library twice") << libsTwice << false
                                       << QStringList{"-target", "aarch64-linux-gnu", "-e",        "main", O1,
                                                      O2,        "/lib/l1.a",         "/lib/l1.a", "-o",   out};
        // Placeholders belong to custom tools only: GNU ld receives $OUT.map literally. Its flags
        // are still split at blanks and stand between the objects and -o.
        QTest::newRow("flags unchanged for a real linker")
            << inputs(linker(elfExe, "GNU ld", "-Map=$OUT.map  --gc-sections"), "GNU LD") << false
            << QStringList{"-m", "aarch64linux", "-e", "main", O1, O2, "-Map=$OUT.map", "--gc-sections", "-o", out};
        // The tool key is compared with its case. "Clang Link" is not taken as "CLANG LINK", so
        // the arguments are those for a linker called directly, platform arguments included.
        QTest::newRow("entry stored as Clang Link")
            << inputs(linker(m1, "CLANG"), "Clang Link") << false
            << QStringList{"-e", "_main"} + macos + QStringList{O1, O2, "-o", out};
    }
    void linkArguments()
    {
        QFETCH(Inputs, in);
        QFETCH(bool, archive);
        QFETCH(QStringList, expected);
        QCOMPARE(archive ? BuildCommandLines::archiveArguments(in) : BuildCommandLines::linkArguments(in), expected);
    }

    void toolNames_data()
    {
        QTest::addColumn<ProjectConfig>("config");
        QTest::addColumn<QString>("tool");
        // Candidates are in order of preference: the tool for the specific target first, then the
        // general one as a fallback.
        QTest::addColumn<QStringList>("candidates");
        QTest::newRow("as cortex-m") << target(arm7, "Cortex-M0", TV::ELF) << "GNU AS"
                                     << QStringList{"GNU AS arm-none-eabi", "GNU AS"};
        // The same architecture label as the row above leads to another prefix, as a Cortex-A CPU
        // with the Linux format gives arm-linux-gnueabihf.
        QTest::newRow("ld armv7 linux") << target(arm7, "Cortex-A7 (RPi 2)", TV::ELF_LINUX) << "GNU LD"
                                        << QStringList{"GNU LD arm-linux-gnueabihf", "GNU LD"};
        QTest::newRow("as v8-M") << target(arm8m, "Cortex-M33 (Mainline)", TV::ELF) << "GNU AS"
                                 << QStringList{"GNU AS arm-none-eabi", "GNU AS"};
        QTest::newRow("as arm64") << target(a64, "Cortex-A72 (RPi 4)", TV::ELF_LINUX) << "GNU AS"
                                  << QStringList{"GNU AS aarch64-linux-gnu", "GNU AS"};
        QTest::newRow("ld x86") << target(x64, "Generic x86_64", TV::ELF_LINUX) << "GNU LD"
                                << QStringList{"GNU LD x86_64-linux-gnu", "GNU LD"};
        // RISC-V expects the Linux-prefixed tool even for the plain ELF format.
        QTest::newRow("as riscv") << target(riscv, "RV64GC (Linux-ready)", TV::ELF) << "GNU AS"
                                  << QStringList{"GNU AS riscv64-linux-gnu", "GNU AS"};
        // For lld the choice depends on the format rather than the CPU: Mach-O has a variant of
        // its own, while ELF below has the general name alone.
        QTest::newRow("lld macho") << target(apple, "Apple M1 (Tonga)", TV::MACHO) << "LLVM LLD"
                                   << QStringList{"LLVM LLD MACHO", "LLVM LLD"};
        QTest::newRow("lld elf") << target(a64, "Generic AArch64", TV::ELF) << "LLVM LLD" << QStringList{"LLVM LLD"};
        QTest::newRow("ar") << target(x64, "Generic x86_64", TV::ELF) << "GNU AR" << QStringList{"GNU AR"};
    }
    void toolNames()
    {
        QFETCH(ProjectConfig, config);
        QFETCH(QString, tool);
        QFETCH(QStringList, candidates);
        QCOMPARE(BuildCommandLines::toolCandidates(tool, config), candidates);
    }

    // Relative entries are looked for where the linker runs: the project
    // folder, not this program's working folder.
    void existingLibraries()
    {
        QTemporaryDir project;
        QTemporaryDir elsewhere;
        testenv::writeFile(project.filePath("libs/a.a"), "!<arch>\n");
        testenv::writeFile(elsewhere.filePath("only-here.a"), "!<arch>\n");
        const QString cwd = QDir::currentPath();
        // The program's working folder now holds only-here.a, so a lookup made relative to it
        // instead of the project folder would wrongly find that file.
        QDir::setCurrent(elsewhere.path());
        QStringList missing;
        const QStringList found = BuildCommandLines::existingLibraries(
            {"libs/a.a", "only-here.a", project.filePath("libs/a.a"), "/no/such/lib.a", "libs/a.a"}, project.path(),
            &missing);
        // Restored before the comparisons, since a failing QCOMPARE leaves the slot at once and
        // later tests would run in a removed folder.
        QDir::setCurrent(cwd);
        // Entries come back as written, relative ones still relative, in their order and with
        // duplicates. The extra parentheses keep the commas of the list from being read as macro
        // arguments.
        QCOMPARE(found, (QStringList{"libs/a.a", project.filePath("libs/a.a"), "libs/a.a"}));
        QCOMPARE(missing, (QStringList{"only-here.a", "/no/such/lib.a"}));
    }

    // Objects made here by the real assembler.
    void exportsOfRealObjects_data()
    {
        QTest::addColumn<QStringList>("clangArgs");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("expected");
        // Two global symbols and one local one: local must never appear among the exports. The
        // only instruction is ret, which both x86 and ARM64 assemblers accept.
        const QString compute = ".text\n.globl _compute\n_compute:\n ret\n.globl other\nother:\n ret\nlocal:\n ret\n";
        // 64-bit Windows does not decorate C names, so the underscore in _compute belongs to the
        // name and is kept.
        QTest::newRow("x86_64 coff") << QStringList{"-c", "-target", "x86_64-pc-windows-msvc"} << compute
                                     << QStringList{"/EXPORT:_compute", "/EXPORT:other"};
        // 32-bit Windows puts an underscore before C names, so _compute is exported as compute;
        // other has none and stays as it is.
        QTest::newRow("i686 coff") << QStringList{"-c", "-target", "i686-pc-windows-msvc"} << compute
                                   << QStringList{"/EXPORT:compute", "/EXPORT:other"};
        // Export options exist for COFF objects only, so ELF and Mach-O give an empty list in
        // spite of their global symbols.
        QTest::newRow("elf") << QStringList{"-c", "-target", "x86_64-unknown-linux-gnu"} << compute << QStringList{};
        QTest::newRow("mach-o") << QStringList{"-c", "-target", "arm64-apple-macos"}
                                << QString(".text\n.globl _compute\n_compute:\n ret\n") << QStringList{};
    }
    void exportsOfRealObjects()
    {
        QFETCH(QStringList, clangArgs);
        QFETCH(QString, source);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        ToolFixtures tools(dir.path());
        const QString object = tools.assemble("clang", clangArgs, "exports", source);
        // An empty path means the object could not be made, for instance without a usable clang;
        // the row is then skipped with the reason instead of failing.
        if (object.isEmpty())
            QSKIP(qPrintable(tools.why()));
        const BinaryFileDetails details = BinaryAnalyzer::analyze(object);
        // The export list is only meaningful for an object that was read successfully, so this is
        // checked first.
        QVERIFY(details.valid);
        QCOMPARE(BuildCommandLines::exportList(details), expected);
    }

    void outputExtension_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("extension");
        QTest::newRow("static pe") << TV::PROJ_STATIC << TV::PE << ".lib";
        QTest::newRow("static elf") << TV::PROJ_STATIC << TV::ELF << ".a";
        QTest::newRow("static macho") << TV::PROJ_STATIC << TV::MACHO << ".a";
        // The three library-like types share their extensions. Linux ELF gives .so but plain ELF
        // gives .elf, and BIN falls back to .so.
        for (const char *type : {TV::PROJ_DLL, TV::PROJ_PLUGIN, TV::PROJ_ISO}) {
            QTest::addRow("%s elf linux", type) << type << TV::ELF_LINUX << ".so";
            QTest::addRow("%s elf", type) << type << TV::ELF << ".elf";
            QTest::addRow("%s pe", type) << type << TV::PE << ".dll";
            QTest::addRow("%s macho", type) << type << TV::MACHO << ".dylib";
            QTest::addRow("%s bin", type) << type << TV::BIN << ".so";
        }
        // Executables and bare projects have an extension only for PE; elsewhere the bare name is
        // used.
        for (const char *type : {TV::PROJ_EXE, TV::PROJ_BARE}) {
            QTest::addRow("%s pe", type) << type << TV::PE << ".exe";
            QTest::addRow("%s elf", type) << type << TV::ELF << "";
            QTest::addRow("%s macho", type) << type << TV::MACHO << "";
        }
        QTest::newRow("unknown type") << "PROJ_OTHER" << TV::PE << "";
        // The lower-case id is not recognised as PROJ_STATIC and ends like an unknown type, with
        // no extension.
        QTest::newRow("ids compared whole") << "proj_static" << TV::PE << "";
    }
    void outputExtension()
    {
        QFETCH(QString, type);
        QFETCH(QString, format);
        QFETCH(QString, extension);
        QCOMPARE(BuildCommandLines::outputExtension(type, format), extension);
    }

    void elapsedText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        // The column is a qint64, and QTest needs the exact type of the column, hence the casts.
        // 3042 ms is 3 s and 42 ms, padded to 00:03.042.
        QTest::newRow("3042 ms") << qint64(3042) << "00:03.042";
        QTest::newRow("zero") << qint64(0) << "00:00.000";
        // Hours are not shown and minutes start again at 60: 3660000 ms is 61 minutes and gives
        // 01:00.000. The row below is the last value before that happens.
        QTest::newRow("one hour one minute") << qint64(3660000) << "01:00.000";
        QTest::newRow("59:59.999") << qint64(3599999) << "59:59.999";
    }
    void elapsedText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(BuildCommandLines::elapsedText(ms), text);
    }

    void standardErrorLevel_data()
    {
        QTest::addColumn<QString>("chunk");
        QTest::addColumn<int>("level");
        // Levels are compared as plain ints, so the enum needs no registration as a test column
        // type.
        const int err = int(LogLevel::ERR);
        const int wrn = int(LogLevel::WRN);
        QTest::newRow("linker warning") << "ld: warning: cannot find entry symbol main" << wrn;
        QTest::newRow("GNU as Error:") << "main.s:3: Error: unknown mnemonic" << err;
        // The whole chunk is searched, not just its first line, and the case of the word does not
        // matter.
        QTest::newRow("ERROR: on a later line") << "first line\nclang: ERROR: no input" << err;
        QTest::newRow("error: lower") << "a.s:1:1: error: invalid instruction" << err;
        QTest::newRow("fatal error:") << "fatal error: file not found" << err;
        // There is no "error:" in this text; the lnk code alone makes it an error, in either case.
        QTest::newRow("lnk any case") << "LINK : fatal lnk1181: cannot open" << err;
        // The colon must follow the word directly: "error here" and "errors:" do not match, so the
        // chunk stays at the default, a warning.
        QTest::newRow("error without colon") << "note: no error here, errors: 0" << wrn;
    }
    void standardErrorLevel()
    {
        QFETCH(QString, chunk);
        QFETCH(int, level);
        QCOMPARE(int(BuildCommandLines::standardErrorLevel(chunk)), level);
    }
};

// The test class is defined in a .cpp file, so its moc output has to be included here, after the
// complete class.
QUORLIX_TEST_MAIN_APP(TestBuildCommandLines, QCoreApplication)
#include "tst_buildcommandlines.moc"
