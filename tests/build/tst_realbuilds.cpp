/*
 * Builds small assembly programs with the assemblers and linkers installed on the machine, then
 * checks the build log, the output file and, where a row asks for it, the result of running the
 * program. initTestCase must come first, because it fills the tool list and runner path that the
 * tests share. Each data function supplies rows; its test skips a row whose tools are missing,
 * sets up a BuildFixture, starts the build and waits for it to end. Programs that are run carry
 * the value 3, which tells a correct run from a crash or an early exit with 0. Some cases expect
 * the build to fail and check the message instead.
 */
#include "binaryanalyzer.h"
#include "buildfixture.h"
#include "plugindeployment.h"
#include "plugindispatcher.h"
#include "projectconfigdialog.h"
#include "testenv.h"
#include "toolchainscanner.h"
#include "zuhost.h"

#include <QApplication>
#include <QComboBox>
#include <QProcess>

namespace TV = TargetVocabulary;

namespace {

// How build() judges the finished program. None stops after the file checks, ExitCode expects the
// runner to exit with 3, Returned expects the runner to exit with 0 and report 3 in X0, and Direct
// starts the output itself without the runner.
enum class Run
{
    None,
    ExitCode,
    Returned,
    Direct
};
// What a row needs beyond one source and its include file, or how it departs from a full build.
// LibSystem, ExportedDll and Archive add set-up or checks, while DefsOnly replaces the whole build
// with an assembly that must fail.
enum class Extra
{
    None,
    LibSystem,
    ExportedDll,
    Archive,
    DefsOnly
};

const char *const aarch64 = "ARM64 / ARMv8-A (Standard)";
const char *const x64 = "x86_64 (PC / Desktop)";

// The sources below use EXIT_CODE without defining it, so a program can end with 3 only if the
// assembler found defs.inc through the include path the build gave it.
const QByteArray defsGas = ".equ EXIT_CODE, 3\n";

const QByteArray a64Source = ".include \"defs.inc\"\n.text\n.globl main\nmain:\n"
                             "  mov x0, #EXIT_CODE\n  mov x8, #93\n  svc #0\n";
const QByteArray x64Gas = ".include \"defs.inc\"\n.text\n.globl main\nmain:\n"
                          "  mov $EXIT_CODE, %edi\n  mov $60, %eax\n  syscall\n";
// NASM and FASM each need their own spelling of the include line and of the constant, hence a
// separate source and defs text for each. The instructions match the GAS version: exit code in
// edi, system call 60 in eax.
const QByteArray x64Nasm = "%include \"defs.inc\"\nsection .text\nglobal main\nmain:\n"
                           "  mov edi, EXIT_CODE\n  mov eax, 60\n  syscall\n";
const QByteArray defsNasm = "EXIT_CODE equ 3\n";
// FASM expands %headers% in an include path from an environment variable of that name, so this
// source also depends on the environment the build gives the assembler, not just on its options.
const QByteArray x64Fasm = "format ELF64\ninclude '%headers%/defs.inc'\nsection '.text' executable\npublic main\n"
                           "main:\n  mov edi, EXIT_CODE\n  mov eax, 60\n  syscall\n";
const QByteArray defsFasm = "EXIT_CODE = 3\n";
const QByteArray rvSource = ".include \"defs.inc\"\n.text\n.globl main\nmain:\n"
                            "  li a0, EXIT_CODE\n  li a7, 93\n  ecall\n";
// Mach-O C symbols carry a leading underscore, so the label is _main here and build() passes the
// same spelling to the runner as the entry name.
const QByteArray macArm64 = ".include \"defs.inc\"\n.text\n.globl _main\n_main:\n"
                            "  mov x0, #EXIT_CODE\n  mov x16, #1\n  svc #0x80\n";
// Darwin on x86_64 puts the system call class in the top byte of the number: 0x2000000 for the
// Unix class plus 1 for exit gives 0x2000001.
const QByteArray macX64 = ".include \"defs.inc\"\n.text\n.globl _main\n_main:\n"
                          "  mov $EXIT_CODE, %edi\n  mov $0x2000001, %eax\n  syscall\n";
// Two global functions, so that the DLL rows can check that both start and compute turn up in the
// symbols of the output. The PE rows are not run, so the value in eax is not checked.
const QByteArray peSource = ".include \"defs.inc\"\n.text\n.globl start\nstart:\n  mov $EXIT_CODE, %eax\n  ret\n"
                            ".globl compute\ncompute:\n  xor %eax, %eax\n  ret\n";

// Programs that bring their own _start and exit with code 3 through the
// target's Linux system call, as a user writes them for a new project.
const QByteArray thumbStart = ".syntax unified\n.text\n.globl _start\n.type _start, %function\n_start:\n"
                              "  movs r0, #3\n  movs r7, #1\n  svc #0\n";
// The _start programs write 3 as a literal instead of including defs.inc, because
// newLinuxProject() puts no header into its project.
const QByteArray a64Start = ".text\n.globl _start\n_start:\n  mov x0, #3\n  mov x8, #93\n  svc #0\n";
const QByteArray x64Start = ".text\n.globl _start\n_start:\n  mov $3, %edi\n  mov $60, %eax\n  syscall\n";
const QByteArray rvStart = ".text\n.globl _start\n_start:\n  li a0, 3\n  li a7, 93\n  ecall\n";

// Cortex-M sources name their CPU as well: clang reads no CPU option for
// every row.
QByteArray cortexM(const char *cpu, bool returns)
{
    // The .cpu line comes before .thumb and the code, so the instructions are checked against the
    // CPU named here. The caller must pass the assembler's spelling, such as cortex-m0, and not
    // the dialog's Cortex-M0.
    QByteArray s = ".syntax unified\n.cpu " + QByteArray(cpu) +
                   "\n.thumb\n.include \"defs.inc\"\n.text\n"
                   ".globl main\n.type main, %function\n.thumb_func\nmain:\n";
    // The returning form leaves 3 in r0 and goes back to its caller, which suits Run::Returned.
    // The other form ends the program itself: r0 holds the operation 0x20 and r1 the address of a
    // two-word block with the reason and the exit code. The .align 2 puts that block on a 4-byte
    // boundary, which adr needs in Thumb code, and the branch to itself keeps the CPU from running
    // into the data.
    if (returns)
        return s + "  movs r0, #EXIT_CODE\n  bx lr\n";
    // Semihosting SYS_EXIT_EXTENDED with ADP_Stopped_ApplicationExit.
    return s + "  movs r0, #0x20\n  adr r1, block\n  bkpt 0xab\n  b .\n.align 2\nblock:\n"
               "  .word 0x20026\n  .word EXIT_CODE\n";
}

// The default ABI is the ARM64 one, so rows for other architectures have to pass theirs, and to do
// so must spell out the project type as well.
ProjectConfig config(const QString &arch, const QString &cpu, const char *format, const QString &assembler,
                     const QString &linker, const char *type = TV::PROJ_EXE, const char *abi = TV::ABI_AAPCS_ARM64)
{
    ProjectConfig c;
    c.arch = arch;
    c.cpu = cpu;
    c.format = format;
    c.abi = abi;
    c.type = type;
    // Set for every row, whatever its architecture. Rows that need AT&T syntax overwrite it on the
    // returned object before they stream it into the table.
    c.syntax = TV::SYN_UAL;
    c.assembler = assembler;
    c.linkerEngine = linker;
    return c;
}

// Works on its own copy and returns it, so it can wrap config() inside a row expression.
ProjectConfig withFlags(ProjectConfig c, const QString &linkFlags)
{
    c.linkFlags = linkFlags;
    return c;
}

// The report's X0 of a run whose entry function returned.
qint64 returnedValue(const QByteArray &report)
{
    // The prefix is 7 characters long, so mid(7) leaves the digits, which are read as hexadecimal:
    // "REG:X0:2a" gives 42. The first matching line decides. A report without one gives -1, which
    // cannot be mistaken for the expected 3.
    for (const QByteArray &line : report.split('\n'))
        if (line.startsWith("REG:X0:"))
            return line.mid(7).trimmed().toLongLong(nullptr, 16);
    return -1;
}

} // namespace

// Lets the enums travel through the QVariant-based test table. The macro has to stand at global
// scope, outside the unnamed namespace that holds the enums.
Q_DECLARE_METATYPE(Run)
Q_DECLARE_METATYPE(Extra)

class TestRealBuilds : public QObject
{
    Q_OBJECT

    QList<toolInfo> tools;
    // Path of the program that loads and runs a built file. It is set in initTestCase() together
    // with the tool list, and both stay unchanged afterwards.
    QString runner;

    // Why this machine cannot build the project; empty when it can.
    QString missingTool(const ProjectConfig &cfg, bool link = true) const
    {
        // The assembler is needed in any case. With link set, a static library needs the archiver
        // instead of a linker.
        QStringList needed{BuildCommandLines::assemblerToolName(cfg)};
        if (link)
            needed << (cfg.type == TV::PROJ_STATIC ? QString("GNU AR") : BuildCommandLines::linkerToolName(cfg));
        // Every needed tool must be available, but one available candidate is enough for each. The
        // first tool without one ends the search, and its reason becomes the skip message.
        for (const QString &name : needed) {
            bool available = false;
            // Used when no matching entry explains itself. If several candidates carry a text, the
            // last one read wins.
            QString reason = name + ": not installed";
            for (const QString &candidate : BuildCommandLines::toolCandidates(name, cfg)) {
                for (const toolInfo &t : tools) {
                    if (t.name.compare(candidate, Qt::CaseInsensitive) != 0)
                        continue;
                    // Accumulates over the candidates, so a later unavailable entry cannot undo an
                    // earlier available one.
                    available = available || t.available;
                    if (!t.reservedText3.isEmpty())
                        reason = t.name + ": " + t.reservedText3;
                }
            }
            if (!available)
                return reason;
        }
        return QString();
    }

    // A new project as the configuration dialog makes it when only the
    // architecture row and the object format are chosen.
    static ProjectConfig dialogDefaults(int archRow, const char *format)
    {
        // The combo boxes are found by object name, so renaming them in the dialog means changing
        // these strings too.
        ProjectConfigDialog dialog;
        auto *arch = dialog.findChild<QComboBox *>("cmbTargetArch");
        auto *formats = dialog.findChild<QComboBox *>("cmbObjectFormat");
        arch->setCurrentIndex(archRow);
        // The format is looked up by its item data, not its visible text, and after the
        // architecture has been set, so the search sees the list as it stands for that row. An
        // unlisted format gives index -1 and leaves nothing selected, which is why
        // newLinuxProject() compares cfg.format afterwards.
        formats->setCurrentIndex(formats->findData(QString::fromLatin1(format)));
        ProjectConfig c = dialog.getConfig();
        // The tests expect the linked file under this name in the build directory.
        c.name = "demo";
        return c;
    }

private slots:
    // The toolchain list comes from the real plug-in, loaded as the
    // application loads it.
    void initTestCase()
    {
        // Qt derives default settings and data locations from these two names, so they are set
        // before the host and the settings object are created.
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
        // With the variable unset, the path below becomes /PlugIns/runner_v2 and the check for an
        // executable fails. A failure in initTestCase() keeps Qt Test from running the test
        // functions at all.
        const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
        runner = bundle + "/PlugIns/runner_v2";
        QVERIFY(QFileInfo(runner).isExecutable());
        zuhost host;
        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host.pluginRoot()));
        host.loadRegistries();
        host.scanPlugins();
        host.reconcileCatalogue();
        PluginDispatcher dispatcher(&host);
        host.dispatcher = &dispatcher;
        SettingsController settings;
        ProjectController pc(&settings, &host);
        // Runs the event loop for up to 10 seconds until the GNU AS entry has a name. It waits for
        // the entry to be filled in, not for the tool to be available; availability is judged row
        // by row in missingTool().
        QTRY_VERIFY_WITH_TIMEOUT(!pc.getToolInfo("GNU AS").name.isEmpty(), 10000);
        // The entries are copied into the member list, because the host and the controller are
        // locals that end with this function.
        for (const ToolchainScanner::Candidate &candidate : ToolchainScanner::knownTools())
            tools << pc.getToolInfo(candidate.name);
        host.sleepAll();
    }

    // Column names and types must match the QFETCH lines in build(), and each row must stream its
    // seven values in this order.
    void build_data()
    {
        QTest::addColumn<ProjectConfig>("cfg");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("defs");
        QTest::addColumn<Extra>("extra");
        QTest::addColumn<quint32>("format");
        QTest::addColumn<quint32>("arch");
        QTest::addColumn<Run>("run");

        // The columns are declared as quint32 and Qt Test checks the type of each streamed value,
        // so the enumerators are converted first. Values used without a local constant are wrapped
        // in quint32() for the same reason.
        const quint32 elf = BinaryFileDetails::ELF;
        const quint32 macho = BinaryFileDetails::MachO;
        const quint32 pe = BinaryFileDetails::PECOFF;
        const quint32 arm64 = BinaryFileDetails::ARM64;
        const quint32 arm32 = BinaryFileDetails::ARM32;

        const QString a72 = "Cortex-A72 (RPi 4)";
        QTest::newRow("arm64 clang + lld") << config(aarch64, a72, TV::ELF_LINUX, "CLANG", "LLVM lld") << a64Source
                                           << defsGas << Extra::None << elf << arm64 << Run::ExitCode;
        QTest::newRow("arm64 gas + gnu ld") << config(aarch64, a72, TV::ELF_LINUX, "GNU AS (gas)", "GNU ld")
                                            << a64Source << defsGas << Extra::None << elf << arm64 << Run::ExitCode;
        // Here clang is the link driver, and -nostdlib keeps it from adding the C start-up files
        // and libraries. The source makes its own system call and needs neither.
        QTest::newRow("arm64 clang + clang")
            << withFlags(config(aarch64, a72, TV::ELF_LINUX, "CLANG", "CLANG"), "-nostdlib -static") << a64Source
            << defsGas << Extra::None << elf << arm64 << Run::ExitCode;

        const QString gx = "Generic x86_64";
        QTest::newRow("x86_64 nasm + gnu ld")
            << config(x64, gx, TV::ELF_LINUX, "NASM", "GNU ld", TV::PROJ_EXE, TV::ABI_SYSV_X86) << x64Nasm << defsNasm
            << Extra::None << elf << quint32(BinaryFileDetails::X86_64) << Run::ExitCode;
        QTest::newRow("x86_64 gas + lld")
            << config(x64, gx, TV::ELF_LINUX, "GNU AS (gas)", "LLVM lld", TV::PROJ_EXE, TV::ABI_SYSV_X86) << x64Gas
            << defsGas << Extra::None << elf << quint32(BinaryFileDetails::X86_64) << Run::ExitCode;
        // The source uses AT&T operands such as $60 and %eax, so the syntax set by config() is
        // replaced. This is the one row with Run::Direct: the machine running the test has to
        // start the linked file by itself.
        ProjectConfig x64Clang = config(x64, gx, TV::ELF_LINUX, "CLANG", "CLANG", TV::PROJ_EXE, TV::ABI_SYSV_X86);
        x64Clang.syntax = TV::SYN_ATT;
        QTest::newRow("x86_64 clang + clang, static")
            << x64Clang << x64Gas << defsGas << Extra::None << elf << quint32(BinaryFileDetails::X86_64) << Run::Direct;
        ProjectConfig fasm = config(x64, gx, TV::ELF_LINUX, "FASM", "GNU ld", TV::PROJ_EXE, TV::ABI_SYSV_X86);
        QTest::newRow("x86_64 fasm + gnu ld")
            << fasm << x64Fasm << defsFasm << Extra::None << elf << quint32(BinaryFileDetails::X86_64) << Run::ExitCode;

        // The untouched defaults of a new project.
        QTest::newRow("new project defaults: M0, gas + clang")
            << BuildFixture::defaultConfig() << cortexM("cortex-m0", true) << defsGas << Extra::None << elf << arm32
            << Run::Returned;
        const char *const arm7 = "ARMv7-M (32-bit)";
        // These rows use the semihosting form, so the program ends itself and its 3 arrives as the
        // exit code. The defaults row above returns from main instead and is judged by the
        // register report.
        for (const char *linker : {"LLVM lld", "GNU ld"}) {
            QTest::addRow("M0 gas + %s", linker)
                << config(arm7, "Cortex-M0", TV::ELF, "GNU AS (gas)", linker, TV::PROJ_EXE, TV::ABI_AAPCS_ARM)
                << cortexM("cortex-m0", false) << defsGas << Extra::None << elf << arm32 << Run::ExitCode;
        }
        QTest::newRow("M4 bare, clang + lld")
            << config(arm7, "Cortex-M4 (FPU)", TV::ELF, "CLANG", "LLVM lld", TV::PROJ_BARE, TV::ABI_AAPCS_ARM)
            << cortexM("cortex-m4", false) << defsGas << Extra::None << elf << arm32 << Run::ExitCode;
        // A bare project linked by clang. Because its type is not PROJ_EXE, build() requires that
        // the message about a missing C library does not appear, unlike for the M33 executables
        // linked by clang.
        QTest::newRow("M4 bare, gas + clang")
            << config(arm7, "Cortex-M4 (FPU)", TV::ELF, "GNU AS (gas)", "CLANG", TV::PROJ_BARE, TV::ABI_AAPCS_ARM)
            << cortexM("cortex-m4", false) << defsGas << Extra::None << elf << arm32 << Run::ExitCode;
        const char *const v8m = "ARMv8-M (32-bit Secure Embedded)";
        // Two assemblers times three linkers give six rows, so an object from either assembler is
        // tried with each linker.
        for (const char *assembler : {"CLANG", "GNU AS (gas)"}) {
            for (const char *linker : {"LLVM lld", "GNU ld", "CLANG"}) {
                QTest::addRow("M33 %s + %s", assembler, linker)
                    << config(v8m, "Cortex-M33 (Mainline)", TV::ELF, assembler, linker, TV::PROJ_EXE, TV::ABI_AAPCS_ARM)
                    << cortexM("cortex-m33", false) << defsGas << Extra::None << elf << arm32 << Run::ExitCode;
            }
        }

        const char *const riscv = "RISC-V (Open ISA)";
        // The 64-bit and 32-bit rows share one source, since li and ecall exist in both and the
        // constants fit either register width.
        QTest::newRow("rv64gc clang + lld")
            << config(riscv, "RV64GC (Linux-ready)", TV::ELF, "CLANG", "LLVM lld", TV::PROJ_EXE, TV::ABI_EABI)
            << rvSource << defsGas << Extra::None << elf << quint32(BinaryFileDetails::RISCV) << Run::ExitCode;
        QTest::newRow("rv32imac clang + lld")
            << config(riscv, "RV32IMAC (Embedded)", TV::ELF, "CLANG", "LLVM lld", TV::PROJ_EXE, TV::ABI_EABI)
            << rvSource << defsGas << Extra::None << elf << quint32(BinaryFileDetails::RISCV) << Run::ExitCode;

        const char *const apple = "ARMv8 / ARM64 / Apple Silicon";
        QTest::newRow("apple m1 clang + clang")
            << withFlags(config(apple, "Apple M1 (Tonga)", TV::MACHO, "CLANG", "CLANG"), "-fuse-ld=lld -nostdlib")
            << macArm64 << defsGas << Extra::None << macho << arm64 << Run::ExitCode;
        // Calling lld directly needs the libSystem stub that build() writes for Extra::LibSystem.
        // The clang row above passes -nostdlib and does without it.
        QTest::newRow("apple m1 clang + lld")
            << config(apple, "Apple M1 (Tonga)", TV::MACHO, "CLANG", "LLVM lld") << macArm64 << defsGas
            << Extra::LibSystem << macho << arm64 << Run::ExitCode;
        ProjectConfig macX = config(x64, gx, TV::MACHO, "CLANG", "LLVM lld", TV::PROJ_EXE, TV::ABI_SYSV_X86);
        macX.syntax = TV::SYN_ATT;
        QTest::newRow("x86_64 mach-o clang + lld") << macX << macX64 << defsGas << Extra::LibSystem << macho
                                                   << quint32(BinaryFileDetails::X86_64) << Run::ExitCode;

        // Each linker gets an executable row and a DLL row. The DLL configuration is a copy of the
        // executable's, so it has to be made after the syntax is set.
        for (const char *linker : {"CLANG", "LLVM lld", "GNU ld"}) {
            ProjectConfig exe = config(x64, gx, TV::PE, "CLANG", linker, TV::PROJ_EXE, TV::ABI_X64_MSVC);
            exe.syntax = TV::SYN_ATT;
            QTest::addRow("pe exe clang + %s", linker)
                << exe << peSource << defsGas << Extra::None << pe << quint32(BinaryFileDetails::X86_64) << Run::None;
            ProjectConfig dll = exe;
            dll.type = TV::PROJ_DLL;
            dll.exportGlobal = true;
            QTest::addRow("pe dll clang + %s", linker) << dll << peSource << defsGas << Extra::ExportedDll << pe
                                                       << quint32(BinaryFileDetails::X86_64) << Run::None;
        }

        // Format and architecture are 0 in this row and the next because build() returns before it
        // compares them.
        QTest::newRow("static, gnu ar") << config(aarch64, a72, TV::ELF_LINUX, "GNU AS (gas)", "CLANG", TV::PROJ_STATIC)
                                        << a64Source << defsGas << Extra::Archive << quint32(0) << quint32(0)
                                        << Run::None;
        QTest::newRow("defs.inc alone, clang") << config(aarch64, a72, TV::ELF_LINUX, "CLANG", "LLVM lld") << a64Source
                                               << defsGas << Extra::DefsOnly << quint32(0) << quint32(0) << Run::None;
    }

    void build()
    {
        QFETCH(ProjectConfig, cfg);
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, defs);
        QFETCH(Extra, extra);
        QFETCH(quint32, format);
        QFETCH(quint32, arch);
        QFETCH(Run, run);

        // Only a tool this machine cannot start skips a row.
        const QString missing = missingTool(cfg, extra != Extra::DefsOnly);
        // Checked before the fixture exists, so a skipped row creates no project. The defs.inc row
        // asks for the assembler alone, as nothing gets linked there.
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));

        BuildFixture f(cfg);
        f.setTools(tools);
        f.file(f.folder("headers"), "defs.inc", defs);
        ProjectNode *main = f.source("main.s", source);
        // The extension is taken from the build because the rows produce executables, DLLs and an
        // archive.
        const QString out = f.build->buildDirectory() + "/demo" + f.build->outputExtension();

        // A .tbd file is a text description of a library, enough for the linker to resolve
        // -lSystem by its install name. The targets list names both arm64 and x86_64, so one stub
        // serves both Mach-O rows that need it.
        if (extra == Extra::LibSystem) {
            // No macOS SDK here: a stub that lets "-lSystem" resolve.
            testenv::writeFile(f.path() + "/sdk/libSystem.tbd",
                               "--- !tapi-tbd\ntbd-version: 4\ntargets: [ arm64-macos, x86_64-macos ]\n"
                               "install-name: /usr/lib/libSystem.B.dylib\n...\n");
            f.configure([&](ProjectConfig &c) { c.linkFlags = "-L " + f.path() + "/sdk"; });
        }
        // A second source shows that the archive takes in every object of the project, not just
        // main.o.
        if (extra == Extra::Archive)
            f.source("second.s", ".text\n.globl second\nsecond:\n  ret\n");

        // defs.inc holds a constant and no code. The row expects the build to be reported as
        // failed, with a message naming the defs.o that was not produced. The text must match the
        // application's French message exactly.
        if (extra == Extra::DefsOnly) {
            ProjectNode *defsNode = f.model()->findChild("defs.inc", NodeType::File, f.folder("headers"));
            f.build->assembleFile(defsNode);
            QVERIFY(!f.waitFinished());
            QVERIFY2(f.logged("L'outil s'est terminé sans produire " + f.build->buildDirectory() + "/defs.o."),
                     qPrintable(f.console.toPlainText()));
            return;
        }
        // Started from the single source file, the build exports that file's global symbols; the
        // full build further down must not. The output file is expected in both cases.
        if (extra == Extra::ExportedDll)
            f.build->assembleFile(main);
        else
            f.build->buildAll();
        QVERIFY2(f.waitFinished(60000), qPrintable(f.console.toPlainText()));
        QVERIFY(QFileInfo(out).isFile());
        // Hosted targets and firmware link as the command lines say.
        const QString triple = BuildCommandLines::clangLinkTriple(cfg);
        // A C runtime matters only when clang links a PROJ_EXE for a bare-metal or Linux target.
        // Other rows must not log that the C library is missing. Rows that do qualify may log it,
        // depending on what the machine has installed, but then the link must have fallen back to
        // -nostdlib -e main.
        const bool cRuntimeWanted =
            cfg.type == TV::PROJ_EXE && BuildCommandLines::linkerToolName(cfg) == "CLANG LINK" &&
            (BuildCommandLines::isBareMetalTriple(triple) || BuildCommandLines::isLinuxTriple(triple));
        if (!cRuntimeWanted)
            QVERIFY(!f.logged("Pas de bibliothèque C"));
        else if (f.logged("Pas de bibliothèque C"))
            QVERIFY(f.logged("-nostdlib -e main"));

        // "ar t" lists the members one per line. The comparison fixes their order as well as their
        // names. The row ends here because an archive is neither analysed nor run.
        if (extra == Extra::Archive) {
            QProcess ar;
            ar.start("ar", {"t", out});
            QVERIFY(ar.waitForFinished(10000));
            QCOMPARE(QString::fromUtf8(ar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                     (QStringList{"main.o", "second.o"}));
            return;
        }

        // valid is checked first, so an unreadable file fails there and not as a puzzling format
        // mismatch.
        const BinaryFileDetails details = BinaryAnalyzer::analyze(out);
        QVERIFY(details.valid);
        QCOMPARE(details.format, format);
        QCOMPARE(details.arch, arch);
        if (extra == Extra::ExportedDll) {
            // GNU ld is asked to keep the name; the others export it.
            const bool gnu = BuildCommandLines::linkerToolName(cfg) == "GNU LD";
            QVERIFY2(f.logged(gnu ? "-u compute" : "/EXPORT:compute"), qPrintable(f.console.toPlainText()));
            QStringList names;
            for (const SymbolDetails &s : details.symbols)
                names << QString::fromUtf8(s.name);
            QVERIFY2(names.contains("compute") && names.contains("start"), qPrintable(names.join(' ')));
            // A full build forgets the single-file object: nothing is exported.
            f.console.clear();
            // Drops what the first build recorded, so that the wait below is for the second one.
            // The console is cleared too, or the export options logged earlier would fail the last
            // check.
            f.finished->clear();
            f.build->buildAll();
            QVERIFY2(f.waitFinished(60000), qPrintable(f.console.toPlainText()));
            QVERIFY(!f.logged("/EXPORT:") && !f.logged("-u compute"));
        }

        QProcess program;
        if (run == Run::Direct) {
            program.start(out, {});
        } else if (run != Run::None) {
            // The runner takes the file and the entry symbol. Run::Returned adds --introspection
            // to get the register lines that returnedValue() reads.
            const QString entry = cfg.format == TV::MACHO ? "_main" : "main";
            program.start(runner, QStringList{out, entry} +
                                      (run == Run::Returned ? QStringList{"--introspection"} : QStringList()));
        } else {
            return;
        }
        // Closes standard input, so a program that reads it sees the end of the data instead of
        // blocking until the timeout. The wait below also fails if the program could not be
        // started.
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(20000));
        const QByteArray report = program.readAllStandardOutput();
        if (run == Run::Returned) {
            // The runner ends a bare-metal entry that returns with 0 and
            // reports the returned value in R0.
            QCOMPARE(program.exitCode(), 0);
            QCOMPARE(returnedValue(report), qint64(3));
        } else {
            // On failure the last 600 bytes of the output become the message, which keeps the test
            // log short.
            QVERIFY2(program.exitCode() == 3, report.right(600).constData());
        }
    }

    // A new project made with the dialog's defaults for each Linux target,
    // with a program that defines only _start: it links statically, with
    // and without the target's C runtime, is entered at _start and runs as
    // the run controller starts it.
    void newLinuxProject_data()
    {
        QTest::addColumn<int>("archRow");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<quint32>("arch");
        // The position in this list is used as the row of the dialog's architecture box, so the
        // two must keep the same order. A name that is no longer listed gives -1, which the test
        // rejects before it opens the dialog.
        const QStringList archs = TV::architectures();
        QTest::newRow("ARMv7-M") << int(archs.indexOf("ARMv7-M (32-bit)")) << thumbStart
                                 << quint32(BinaryFileDetails::ARM32);
        QTest::newRow("ARMv8-M") << int(archs.indexOf("ARMv8-M (32-bit Secure Embedded)")) << thumbStart
                                 << quint32(BinaryFileDetails::ARM32);
        QTest::newRow("AArch64") << int(archs.indexOf(aarch64)) << a64Start << quint32(BinaryFileDetails::ARM64);
        QTest::newRow("x86_64") << int(archs.indexOf(x64)) << x64Start << quint32(BinaryFileDetails::X86_64);
        QTest::newRow("RISC-V") << int(archs.indexOf("RISC-V (Open ISA)")) << rvStart
                                << quint32(BinaryFileDetails::RISCV);
    }
    void newLinuxProject()
    {
        QFETCH(int, archRow);
        QFETCH(QByteArray, source);
        QFETCH(quint32, arch);
        QVERIFY(archRow >= 0);
        const ProjectConfig cfg = dialogDefaults(archRow, TV::ELF_LINUX);
        QCOMPARE(cfg.format, QString(TV::ELF_LINUX));
        const QString missing = missingTool(cfg);
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));

        BuildFixture f(cfg);
        f.setTools(tools);
        // The source defines _start and no main, while the build looks for main first. The warning
        // checked below shows that it noticed and switched the entry, and the linker must have no
        // complaint of its own about a missing entry symbol.
        f.source("main.s", source);
        f.build->buildAll();
        QVERIFY2(f.waitFinished(60000), qPrintable(f.console.toPlainText()));
        QVERIFY2(f.logged("[WRN] Le point d'entrée main n'est défini par aucun objet : liaison avec _start."),
                 qPrintable(f.console.toPlainText()));
        QVERIFY(!f.logged("cannot find entry symbol"));
        const QString triple = BuildCommandLines::clangLinkTriple(cfg);
        if (BuildCommandLines::isLinuxTriple(triple))
            QVERIFY(f.logged(" -static "));
        // The message is allowed once, for a machine without the target's C library, but must not
        // be repeated.
        QVERIFY(f.console.toPlainText().count("Pas de bibliothèque C") <= 1);

        const QString out = f.build->buildDirectory() + "/demo";
        const BinaryFileDetails details = BinaryAnalyzer::analyze(out);
        QVERIFY(details.valid);
        QCOMPARE(details.arch, arch);
        const auto start = std::find_if(details.symbols.begin(), details.symbols.end(),
                                        [](const SymbolDetails &s) { return s.name == "_start"; });
        // The iterator has to be checked before it is used. Bit 0 is then cleared on both sides,
        // because an ARM entry address may carry it to mark Thumb code: an entry of 0x10055
        // matches a symbol at 0x10054.
        QVERIFY(start != details.symbols.end());
        // The Thumb bit aside, the program is entered at _start.
        QCOMPARE(details.entryPoint & ~quint64(1), start->address & ~quint64(1));

        // As the run controller starts it with the dialog's defaults.
        QVERIFY(cfg.trampoline && cfg.strictABI);
        QProcess program;
        // The exit code of the program, 3, must come through unchanged with both options switched
        // on.
        program.start(runner, {out, "_start", "--introspection", "--verify-abi"});
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(20000));
        QVERIFY2(program.exitCode() == 3, program.readAllStandardOutput().right(600).constData());
    }

    // ARM-state code on a Thumb-only CPU: the assembler is told the CPU and
    // refuses it, instead of building a program the CPU cannot run.
    void armStateOnThumbOnlyCpu_data()
    {
        QTest::addColumn<QString>("assembler");
        QTest::addColumn<QByteArray>("source");
        // The first source switches to ARM state openly. The second has no such directive but
        // needs ARM encodings: a 16-bit Thumb move takes an immediate from 0 to 255, so 0x1000
        // does not fit, and moveq stands outside an IT block.
        const QByteArray armDirective = ".arm\n.text\n.globl main\nmain:\n  mov r0, #42\n  bx lr\n";
        const QByteArray armOnly = ".text\n.globl main\nmain:\n  mov r0, #0x1000\n  moveq r0, #1\n  bx lr\n";
        for (const char *assembler : {"GNU AS (gas)", "CLANG"}) {
            QTest::addRow("%s, .arm", assembler) << assembler << armDirective;
            QTest::addRow("%s, ARM-only encodings", assembler) << assembler << armOnly;
        }
    }
    void armStateOnThumbOnlyCpu()
    {
        QFETCH(QString, assembler);
        QFETCH(QByteArray, source);
        // The default new project: ARMv7-M, Cortex-M0.
        ProjectConfig cfg = dialogDefaults(0, TV::ELF);
        // Row 0 is assumed to be ARMv7-M with this CPU. If the list or its default changes, the
        // test stops here instead of trying the sources on a CPU that might accept them.
        QCOMPARE(cfg.cpu, QString("Cortex-M0"));
        cfg.assembler = assembler;
        // No linker is asked for, since the build is expected to stop at the assembler.
        const QString missing = missingTool(cfg, false);
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        BuildFixture f(cfg);
        f.setTools(tools);
        ProjectNode *main = f.source("main.s", source);
        // assembleFile() must report that it started, and the wait must then report failure. The
        // log check that follows ties this failure to a build step that was refused.
        QVERIFY(f.build->assembleFile(main));
        QVERIFY(!f.waitFinished(60000));
        QVERIFY2(f.logged("[ERR] Echec de l'etape actuelle. Build interrompu."), qPrintable(f.console.toPlainText()));
        // Neither source names a CPU, so this text in the log comes from the build passing it on.
        QVERIFY(f.logged("cortex-m0"));
        QVERIFY(!QFileInfo::exists(f.build->buildDirectory() + "/demo"));
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
QUORLIX_TEST_MAIN(TestRealBuilds)
#include "tst_realbuilds.moc"
