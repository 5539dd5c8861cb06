/*
 * Turns a project's settings into argument lists for the assembler, the archiver and the linker,
 * and answers the questions around them: which tool to look up, which entry symbol and file
 * extension to use, how to read the tools' messages. Small helpers classify the configuration, by
 * substring for CPU and tool texts and by exact match for ids, and return fragments that the
 * public functions join in the order the tools expect. No process is started and no result is kept
 * between calls. For custom tools, variables in the user's flags are replaced, and inputs the
 * flags do not mention are appended.
 */
#include "buildcommandlines.h"

#include "architecture.h"
#include "binaryfiledetails.h"
#include "targetvocabulary.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTime>

namespace TV = TargetVocabulary;

namespace {

// Case-sensitive, unlike hasAnyCase(); the CPU markers below rely on their exact spelling.
bool has(const QString &text, const char *part)
{
    return text.contains(QLatin1String(part));
}

bool hasAnyCase(const QString &text, const char *part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

bool is(const QString &id, const char *value)
{
    return id == QLatin1String(value);
}

ArchFamily archOf(const ProjectConfig &c)
{
    return archFamilyOf(c.arch);
}

// Any one of the three signs is enough, so an Apple CPU counts even when the format is not Mach-O.
bool isApple(const ProjectConfig &c)
{
    return hasAnyCase(c.cpu, "Apple") || archOf(c) == ArchFamily::Apple || is(c.format, TV::MACHO);
}

// Needs format and ABI together: the MSVC ABI with an ELF format is not an MSVC build here.
bool isMsvc(const ProjectConfig &c)
{
    return is(c.format, TV::PE) && is(c.abi, TV::ABI_X64_MSVC);
}

bool isMingw(const ProjectConfig &c)
{
    return is(c.format, TV::PE) && is(c.abi, TV::ABI_X64_MINGW);
}

// Static libraries are not included: they go through the archiver, while these types are linked
// without an entry symbol.
bool isLibraryType(const QString &type)
{
    return is(type, TV::PROJ_DLL) || is(type, TV::PROJ_PLUGIN) || is(type, TV::PROJ_ISO);
}

// The ABI is tested before the format, so a MinGW or MSVC ABI gives a Windows triple whatever the
// format says. Linux is the answer when nothing else holds.
QString x86Triple(const ProjectConfig &c)
{
    if (is(c.abi, TV::ABI_X64_MINGW))
        return QStringLiteral("x86_64-w64-windows-gnu");
    if (is(c.abi, TV::ABI_X64_MSVC))
        return QStringLiteral("x86_64-pc-windows-msvc");
    if (is(c.format, TV::MACHO) || hasAnyCase(c.cpu, "Apple"))
        return QStringLiteral("x86_64-apple-macos");
    return QStringLiteral("x86_64-unknown-linux-gnu");
}

// The first CPU test of a row that holds decides.
struct CpuOption
{
    // Searched for as a substring of the CPU text, so a marker contained in another one must stand
    // in a later row.
    const char *marker;
    QStringList options;
};

// Returns the whole option list of the matching row, or the fallback. An empty fallback lets the
// caller see that no CPU was recognised.
QStringList firstCpuOption(const QString &cpu, const QList<CpuOption> &rows, const QStringList &fallback)
{
    for (const CpuOption &row : rows)
        if (has(cpu, row.marker))
            return row.options;
    return fallback;
}

// Picks the target triple and the CPU options for assembling with clang. The order of the tests
// matters: after ARMv7, the CPU text "Apple" decides before the remaining architectures are looked
// at.
QStringList clangTargetOptions(const ProjectConfig &c)
{
    const ArchFamily arch = archOf(c);
    const QString &cpu = c.cpu;
    if (arch == ArchFamily::ArmV7) {
        // A CPU text holding "A15" gives -target arm-none-eabi -mcpu=cortex-a15. The M rows add
        // -mthumb because those cores run Thumb code only; an unknown CPU falls back to plain
        // ARMv7-A.
        return QStringList{"-target", "arm-none-eabi"} + firstCpuOption(cpu,
                                                                        {{"M0", {"-mcpu=cortex-m0", "-mthumb"}},
                                                                         {"M3", {"-mcpu=cortex-m3", "-mthumb"}},
                                                                         {"M4", {"-mcpu=cortex-m4", "-mthumb"}},
                                                                         {"M7", {"-mcpu=cortex-m7", "-mthumb"}},
                                                                         {"A7", {"-mcpu=cortex-a7"}},
                                                                         {"A15", {"-mcpu=cortex-a15"}}},
                                                                        {"-march=armv7-a"});
    }
    if (has(cpu, "Apple")) {
        const QStringList sme{"-march=armv9-a+sme+sme2"};
        return QStringList{"-target", "arm64-apple-macos"} + firstCpuOption(cpu,
                                                                            {{"M1", {"-mcpu=apple-m1"}},
                                                                             {"M2", {"-mcpu=apple-m2"}},
                                                                             {"M3", {"-mcpu=apple-m3"}},
                                                                             {"M4", sme},
                                                                             {"M5", sme},
                                                                             {"M6", sme}},
                                                                            {"-mcpu=apple-m1"});
    }
    // Thumb is set for the whole family, and an unknown CPU adds nothing to it, so the list is
    // never without its target.
    if (arch == ArchFamily::ArmV8M) {
        return QStringList{"-target", "arm-none-eabi", "-mthumb"} + firstCpuOption(cpu,
                                                                                   {{"M23", {"-mcpu=cortex-m23"}},
                                                                                    {"M33", {"-mcpu=cortex-m33"}},
                                                                                    {"M55", {"-mcpu=cortex-m55"}},
                                                                                    {"M85", {"-mcpu=cortex-m85"}}},
                                                                                   {});
    }
    if (isArm64Family(arch)) {
        // Stays empty for formats other than these two, and clang then assembles for its own
        // default target.
        QStringList target;
        if (is(c.format, TV::ELF_LINUX))
            target = {"-target", "aarch64-linux-gnu"};
        else if (is(c.format, TV::ELF))
            target = {"-target", "aarch64-none-elf"};
        return target + firstCpuOption(cpu,
                                       {{"A53", {"-mcpu=cortex-a53"}},
                                        {"A72", {"-mcpu=cortex-a72"}},
                                        {"A76", {"-mcpu=cortex-a76"}},
                                        {"X1", {"-mcpu=cortex-x1"}},
                                        {"Neoverse", {"-mcpu=neoverse-n1"}}},
                                       {"-march=armv8-a"});
    }
    if (arch == ArchFamily::X86_64) {
        return QStringList{"-target", x86Triple(c), "-m64"} + firstCpuOption(cpu,
                                                                             {{"Haswell", {"-march=haswell"}},
                                                                              {"Skylake", {"-march=skylake"}},
                                                                              {"Tiger", {"-march=tigerlake"}},
                                                                              {"Sapphire", {"-march=sapphirerapids"}},
                                                                              {"Alder", {"-march=alderlake"}},
                                                                              {"Zen 2", {"-march=znver2"}},
                                                                              {"Zen 3", {"-march=znver3"}},
                                                                              {"Zen 4", {"-march=znver4"}}},
                                                                             {"-march=x86-64"});
    }
    if (arch == ArchFamily::RiscV) {
        // The instruction set and the ABI have to agree in width: rv32 goes with ilp32, rv64 with
        // lp64. Any "32" in the CPU text selects the first pair.
        if (has(cpu, "32"))
            return {"-target", "riscv32-unknown-elf", "-march=rv32imac", "-mabi=ilp32"};
        return {"-target", "riscv64-unknown-elf", "-march=rv64gc", "-mabi=lp64"};
    }
    return {};
}

// An M-profile CPU runs Thumb code only: GNU as gets the CPU and Thumb
// state, as the boards' own toolchains pass them, so that ARM-state code
// is refused instead of built. "M0+" is tested before "M0", "M33" before "M3".
QStringList gnuMProfileOptions(const ProjectConfig &c)
{
    // The architecture is tested first because the markers are short: the text "Apple M3" also
    // holds "M3".
    if (!isArm32Family(archOf(c)))
        return {};
    // binutils 2.40 knows neither M55 nor M85 by name.
    const QStringList cpu = firstCpuOption(c.cpu,
                                           {{"M0+", {"-mcpu=cortex-m0plus"}},
                                            {"M0", {"-mcpu=cortex-m0"}},
                                            {"M23", {"-mcpu=cortex-m23"}},
                                            {"M33", {"-mcpu=cortex-m33"}},
                                            {"M3", {"-mcpu=cortex-m3"}},
                                            {"M4", {"-mcpu=cortex-m4"}},
                                            {"M7", {"-mcpu=cortex-m7"}},
                                            {"M55", {"-march=armv8.1-m.main"}},
                                            {"M85", {"-march=armv8.1-m.main"}}},
                                           {});
    // Without a recognised M-profile CPU, -mthumb is left out too, so other 32-bit ARM cores keep
    // the assembler's default state.
    return cpu.isEmpty() ? cpu : cpu + QStringList{"-mthumb"};
}

// The first rule that holds decides. RISC-V leaves at once because clangTargetOptions() has
// already given its -mabi.
QStringList clangAbiOptions(const ProjectConfig &c)
{
    const ArchFamily arch = archOf(c);
    if (arch == ArchFamily::RiscV)
        return {};
    if (is(c.abi, TV::ABI_EABI))
        return {"-mabi=eabi"};
    // 64-bit ARM gets no option for this ABI; only the other architectures are told aapcs.
    if (is(c.abi, TV::ABI_AAPCS_ARM))
        return isArm64Family(arch) ? QStringList() : QStringList{"-mabi=aapcs"};
    if (is(c.abi, TV::ABI_SYSV_X86))
        return {"-mabi=sysv"};
    // On x86-64 the triple from x86Triple() already names the Windows environment, so nothing is
    // added there.
    if ((is(c.abi, TV::ABI_X64_MSVC) || is(c.abi, TV::ABI_X64_MINGW)) && arch != ArchFamily::X86_64)
        return {"-mabi=ms_abi"};
    return {};
}

// -mllvm hands exactly the next argument to LLVM, so the two strings of a pair must stay
// neighbours.
QStringList clangSyntaxOptions(const ProjectConfig &c)
{
    const ArchFamily arch = archOf(c);
    if (arch == ArchFamily::X86_64) {
        if (is(c.syntax, TV::SYN_INTEL))
            return {"-mllvm", "--x86-asm-syntax=intel"};
        if (is(c.syntax, TV::SYN_ATT))
            return {"-mllvm", "--x86-asm-syntax=att"};
        return {};
    }
    // Lets clang accept conditional Thumb instructions that are written without an IT block in
    // front of them.
    if (is(c.syntax, TV::SYN_UAL) && isArm32Family(arch))
        return {"-mimplicit-it=always"};
    return {};
}

// Table T of "CLANG LINK": the first row that holds.
QStringList clangLinkTarget(const ProjectConfig &c)
{
    // Every non-empty result starts with "-target" and then the triple; clangLinkTriple() reads
    // the triple by that position.
    const ArchFamily arch = archOf(c);
    if (has(c.cpu, "Apple") || (isArm64Family(arch) && is(c.format, TV::MACHO)))
        return {"-target", "arm64-apple-macos"};
    if (isArm32Family(arch))
        return {"-target", "arm-none-eabi"};
    // Reached only when the Mach-O row above did not hold, so every other 64-bit ARM format links
    // with the Linux triple.
    if (isArm64Family(arch))
        return {"-target", "aarch64-linux-gnu"};
    if (arch == ArchFamily::X86_64)
        return {"-target", x86Triple(c), "-m64"};
    if (arch == ArchFamily::RiscV)
        return {"-target", has(c.cpu, "32") ? "riscv32-unknown-elf" : "riscv64-unknown-elf"};
    return {};
}

enum class Family
{
    None,
    Nasm,
    Fasm,
    Gnu,
    Clang
};

// The tests run in a fixed order, so a text naming both GNU and Clang counts as GNU. A text with
// none of the names gives None, which adds no options of its own.
Family assemblerFamily(const QString &text)
{
    if (hasAnyCase(text, "NASM"))
        return Family::Nasm;
    if (hasAnyCase(text, "FASM"))
        return Family::Fasm;
    if (hasAnyCase(text, "GNU"))
        return Family::Gnu;
    if (hasAnyCase(text, "Clang") || hasAnyCase(text, "LLVM"))
        return Family::Clang;
    return Family::None;
}

// Windows library subfolders, then W itself.
QStringList libPaths(const QString &winLibs, ArchFamily arch)
{
    // Everything that is not 64-bit ARM uses the x64 folders. With "/w" on x86-64 the list is
    // /libpath:/w/shared/x64, /libpath:/w/um/x64, /libpath:/w/ucrt/x64 and /libpath:/w.
    const QString a = isArm64Family(arch) ? QStringLiteral("arm64") : QStringLiteral("x64");
    const QDir w(winLibs);
    QStringList out;
    for (const QString &sub : {QStringLiteral("shared/"), QStringLiteral("um/"), QStringLiteral("ucrt/")})
        out << QStringLiteral("/libpath:%1").arg(QDir::toNativeSeparators(w.absoluteFilePath(sub + a)));
    out << QStringLiteral("/libpath:%1").arg(winLibs);
    return out;
}

// -Xlinker passes on just one argument, so each item needs its own prefix: "/a" and "/b" become
// -Xlinker /a -Xlinker /b.
QStringList prefixEach(const QString &prefix, const QStringList &items)
{
    QStringList out;
    for (const QString &item : items)
        out << prefix << item;
    return out;
}

// The exported name: the text after the first ':'.
QStringList undefinedExports(const QStringList &exports)
{
    QStringList out;
    for (const QString &entry : exports) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        // "/EXPORT:add" becomes -u add, and an entry without a colon is used whole. With -u the
        // linker treats the name as undefined and so pulls in the archive member that defines it.
        out << QStringLiteral("-u") << (colon < 0 ? entry : entry.mid(colon + 1));
    }
    return out;
}

// -platform_version takes three values: the platform, the minimum system version and the SDK
// version. They must follow it directly and in this order.
QStringList macosOptions(const ProjectConfig &c)
{
    return {"-arch",   isArm64Family(archOf(c)) ? "arm64" : "x86_64", "-platform_version", "macos", "15.0.0", "15.0.0",
            "-lSystem"};
}

// A custom tool's flags: split at blanks first, so that replaced paths
// holding blanks stay one argument; a part that is exactly a list variable
// gives one argument per file.
QStringList substitutedFlags(const QString &flags, const QString &out, const QStringList &objects,
                             const QStringList *libraries)
{
    // With output "/a b/x" and objects 1.o and 2.o, "-o $OUT $OBJS" gives four arguments: -o, "/a
    // b/x", 1.o and 2.o. Quotes have no special meaning in this split.
    QStringList args;
    for (const QString &part : flags.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("$OBJS")) {
            args << objects;
            continue;
        }
        // A null list means the tool takes no libraries, and $LIBS then stays in the text as
        // written.
        if (libraries && part == QLatin1String("$LIBS")) {
            args << *libraries;
            continue;
        }
        QString value = part;
        value.replace(QLatin1String("$OUT"), out);
        // Here the variable is only part of a longer argument, so all files are joined by blanks
        // inside that one argument.
        value.replace(QLatin1String("$OBJS"), objects.join(QLatin1Char(' ')));
        if (libraries)
            value.replace(QLatin1String("$LIBS"), libraries->join(QLatin1Char(' ')));
        args << value;
    }
    return args;
}

} // namespace

// Works in two stages: the switch adds what the assembler family needs, then the tail adds the
// user's flags. NASM, FASM and GNU get source and object in the first stage; clang and custom
// tools get theirs in the tail.
QStringList BuildCommandLines::assemblerArguments(const AssemblerInputs &in)
{
    const ProjectConfig &c = in.config;
    const QString &src = in.source;
    const QString &obj = in.object;
    const QString &inc = in.includeDir;
    const Family family = assemblerFamily(c.assembler);
    QStringList args;

    switch (family) {
    case Family::Nasm:
        args << "-f";
        // Mach-O or an Apple CPU wins over the Windows test, and the MSVC ABI alone is enough for
        // win64.
        if (is(c.format, TV::MACHO) || hasAnyCase(c.cpu, "Apple"))
            args << "macho64";
        else if (is(c.format, TV::PE) || is(c.abi, TV::ABI_X64_MSVC))
            args << "win64";
        else
            args << "elf64";
        if (!inc.isEmpty()) {
            // Older NASM releases join folder and file name as they are, so "inc" is passed as
            // "inc/". A folder already ending in '/' or '\' is left alone.
            const bool ends = inc.endsWith(QLatin1Char('/')) || inc.endsWith(QLatin1Char('\\'));
            args << "-i" << (ends ? inc : inc + QLatin1Char('/'));
        }
        args << src << "-o" << obj;
        break;
    case Family::Fasm:
        // FASM chooses its output format in the source text, not by a switch, so the choice is
        // passed as a definition the source can test. Source and object are positional, in that
        // order.
        args << "-d";
        if (is(c.format, TV::PE))
            args << "FORMAT_WIN64=1";
        else if (is(c.format, TV::MACHO))
            args << "FORMAT_MACHO=1";
        else
            args << "FORMAT_ELF64=1";
        args << src << obj;
        break;
    case Family::Gnu:
        if (archOf(c) == ArchFamily::X86_64)
            args << "--64";
        args << gnuMProfileOptions(c);
        if (!inc.isEmpty())
            args << "-I" << inc;
        args << "-o" << obj << src;
        break;
    case Family::Clang:
        // Source and object are held back here so that the user's flags can come before them.
        args << "-c" << clangTargetOptions(c) << clangAbiOptions(c) << clangSyntaxOptions(c);
        if (!inc.isEmpty())
            args << "-I" << inc;
        break;
    case Family::None:
        break;
    }

    const bool custom = isCustomAssembler(c);
    const bool clangText = hasAnyCase(c.assembler, "Clang") || hasAnyCase(c.assembler, "LLVM");
    const QString flags = c.asmFlags.trimmed();
    // Without user flags the lists for NASM, FASM and GNU are already complete. An assembler text
    // that is neither custom nor known returns an empty list.
    if (flags.isEmpty()) {
        if (custom) {
            args << src << "-o" << obj;
            if (in.includeHasFiles)
                args << "-I" << inc;
        } else if (clangText) {
            args << src << "-o" << obj;
        }
        return args;
    }

    // Looked up before anything is replaced; afterwards the variables are gone, and a path could
    // happen to contain the same text.
    const bool hadSrc = flags.contains(QLatin1String("$SRCPATH"));
    const bool hadOut = flags.contains(QLatin1String("$OUTPATH"));
    const bool hadInc = flags.contains(QLatin1String("$INCDIR"));
    // Split before replacing: a path holding a blank or a '"' stays one argument.
    QStringList split = QProcess::splitCommand(flags);
    for (QString &part : split) {
        part.replace(QLatin1String("$SRCPATH"), src);
        part.replace(QLatin1String("$OUTPATH"), obj);
        part.replace(QLatin1String("$INCDIR"), inc);
    }
    if (custom) {
        // The user's flags replace everything built so far, and only what they leave out is
        // appended. "-q $SRCPATH" becomes -q, the source, -o and the object.
        args = split;
        if (!hadSrc)
            args << src;
        if (!hadOut)
            args << "-o" << obj;
        // The include folder is added unasked only when it holds files, and not a second time when
        // the flags placed it.
        if (in.includeHasFiles && !hadInc)
            args << "-I" << inc;
        return args;
    }
    // For a built-in assembler the flags extend the generated options, after the source and object
    // in the NASM, FASM and GNU cases.
    args << split;
    if (clangText)
        args << src << "-o" << obj;
    return args;
}

QStringList BuildCommandLines::archiveArguments(const LinkInputs &in)
{
    // For ar, r inserts or replaces members, c creates the archive without a notice and s writes
    // the symbol index.
    if (!isCustomLinker(in.config))
        return QStringList{"rcs", in.output} + in.objects;
    const QString flags = in.config.linkFlags.trimmed();
    QStringList args = substitutedFlags(flags, in.output, in.objects, nullptr);
    // With empty flags a custom tool gets the output followed by the objects, the same order ar
    // uses.
    if (!flags.contains(QLatin1String("$OUT")))
        args << in.output;
    if (!flags.contains(QLatin1String("$OBJS")))
        args << in.objects;
    return args;
}

// Builds the line in three parts: target options, options for a library or a program, then the
// tail with objects, flags, libraries and output. Each part depends on which engine is called,
// since a compiler driver and a bare linker take different options.
QStringList BuildCommandLines::linkArguments(const LinkInputs &in)
{
    const ProjectConfig &c = in.config;
    const bool custom = isCustomLinker(c);
    // Emptied for a custom linker, which makes all three engine tests false and skips the engine's
    // own options. A program for a target other than MSVC still gets its -e option below.
    const QString engine = custom ? QString() : in.engine;
    const bool clangLink = engine == QLatin1String("CLANG LINK");
    const bool gnuLd = engine == QLatin1String("GNU LD");
    const bool lld = engine == QLatin1String("LLVM LLD");
    const bool apple = isApple(c);
    const bool msvc = isMsvc(c);
    const bool mingw = isMingw(c);
    // Used in the MSVC branches only; it stays empty when the folder does not exist, so no dead
    // search paths are passed.
    const QStringList libpaths = in.winLibsExist ? libPaths(in.winLibs, archOf(c)) : QStringList();
    QStringList args;

    // Target options.
    if (clangLink) {
        args << clangLinkTarget(c);
        const bool exe = is(c.type, TV::PROJ_EXE);
        if (in.staticLink && exe)
            args << "-static";
        // -nostdlib drops the start files as well as the libraries, so -nostartfiles is considered
        // only when the C runtime is kept.
        if (is(c.type, TV::PROJ_BARE) || (in.withoutCRuntime && exe))
            args << "-nostdlib";
        else if (in.withoutStartFiles && exe)
            args << "-nostartfiles";
    } else if (gnuLd || lld) {
        const ArchFamily arch = archOf(c);
        // The linker is called directly and needs its emulation named. Mach-O gets none, because
        // macosOptions() states the architecture with -arch.
        if (arch == ArchFamily::X86_64) {
            if (is(c.format, TV::PE))
                args << "-m"
                     << "i386pep";
            else if (!is(c.format, TV::MACHO))
                args << "-m"
                     << "elf_x86_64";
        } else if (isArm64Family(arch)) {
            if (is(c.format, TV::PE))
                args << "-m"
                     << "arm64pe";
            else if (!is(c.format, TV::MACHO))
                args << "-m"
                     << "aarch64linux";
        } else if (arch == ArchFamily::RiscV) {
            args << "-m" << (has(c.cpu, "32") ? "elf32lriscv" : "elf64lriscv");
        }
    }

    if (isLibraryType(c.type)) {
        const bool iso = is(c.type, TV::PROJ_ISO);
        if (clangLink) {
            if (is(c.format, TV::PE)) {
                args << "-shared";
                if (msvc) {
                    // Clang is only the driver here, so each option meant for the linker travels
                    // behind its own -Xlinker. /NOENTRY is for a DLL without an entry function.
                    args << "-fuse-ld=lld"
                         << "-nostdlib"
                         << "-Xlinker"
                         << "/nodefaultlib"
                         << "-Xlinker"
                         << "/NOENTRY";
                    args << prefixEach("-Xlinker", in.exports) << prefixEach("-Xlinker", libpaths);
                } else if (mingw) {
                    args << undefinedExports(in.exports);
                }
            } else if (is(c.format, TV::MACHO)) {
                args << "-dynamiclib";
                // Leaves undefined symbols to be resolved when the library is loaded, instead of
                // failing the link.
                if (iso)
                    args << "-undefined"
                         << "dynamic_lookup";
            } else {
                args << "-shared";
            }
        } else if (gnuLd || lld) {
            if (is(c.format, TV::MACHO)) {
                args << "-dylib";
                if (iso)
                    args << "-undefined"
                         << "dynamic_lookup";
                args << macosOptions(c);
            } else if (!is(c.format, TV::PE)) {
                args << "-shared";
            } else if (lld && msvc) {
                args << "/DLL"
                     << "/NOENTRY"
                     << "/nodefaultlib" << in.exports << libpaths;
            } else if (gnuLd && msvc) {
                args << "-shared"
                     << "-nostdlib" << undefinedExports(in.exports);
            } else if (lld) {
                args << "-shared"
                     << "/NOENTRY"
                     << "/DEBUG:NONE" << in.exports;
            } else {
                args << "-shared" << undefinedExports(in.exports);
            }
        }
    } else {
        // An entry given by the caller wins over the one derived from the project. If both are
        // empty, this whole block adds nothing.
        const QString entry = in.entry.isEmpty() ? entrySymbol(c) : in.entry;
        if (!entry.isEmpty()) {
            if (!msvc) {
                args << "-e" << entry;
                // The clang driver works these options out from its target; a linker called
                // directly has to be told.
                if (apple && !clangLink)
                    args << macosOptions(c);
            } else if (clangLink) {
                args << "-fuse-ld=lld"
                     << "-nostdlib"
                     << "-Xlinker"
                     << "/subsystem:console"
                     << "-Xlinker"
                     << "/nodefaultlib"
                     << "-Xlinker" << QStringLiteral("/entry:%1").arg(entry) << prefixEach("-Xlinker", libpaths);
            } else if (lld) {
                args << "/subsystem:console"
                     << "/nodefaultlib" << QStringLiteral("/entry:%1").arg(entry) << libpaths;
            }
        }
    }

    // The tail.
    const QString flags = c.linkFlags.trimmed();
    // Decides what a custom linker's flags already place. With "-o $OUT $OBJS" the objects and the
    // output come from the flags, and only the libraries are appended.
    const bool hadOut = flags.contains(QLatin1String("$OUT"));
    const bool hadObjs = flags.contains(QLatin1String("$OBJS"));
    const bool hadLibs = flags.contains(QLatin1String("$LIBS"));
    // Only custom flags have their variables replaced, so for a built-in engine the objects are
    // added in any case.
    if (!(custom && hadObjs))
        args << in.objects;
    if (!custom && mingw && in.mingwLibsExist)
        args << "-L" << in.mingwLibs;
    if (!flags.isEmpty()) {
        if (custom)
            args << substitutedFlags(flags, in.output, in.objects, &in.libraries);
        else
            args << flags.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // Libraries follow the objects because a traditional linker searches an archive only for
    // symbols that are still undefined when it gets there.
    if (!(custom && hadLibs))
        args << in.libraries;
    if (!(custom && hadOut))
        args << "-o" << in.output;
    return args;
}

// Lists the external symbols of the code section as /EXPORT: entries. undefinedExports() takes the
// prefix off again for linkers that use -u.
QStringList BuildCommandLines::exportList(const BinaryFileDetails &object)
{
    QStringList exports;
    if (!object.valid)
        return exports;
    for (const SymbolDetails &symbol : object.symbols) {
        // ".text" is the code section's name in ELF and COFF, "__text" in Mach-O. Symbols in other
        // sections, such as data, are not exported.
        if ((symbol.section != ".text" && symbol.section != "__text") || symbol.binding != "External")
            continue;
        QString name = QString::fromUtf8(symbol.name);
        // Only 32-bit x86 decorates C names with '_', and its linker adds
        // the decoration back; every other target keeps the name it has.
        if (object.arch == BinaryFileDetails::X86 && name.startsWith(QLatin1Char('_')))
            name.remove(0, 1);
        const QString entry = QStringLiteral("/EXPORT:%1").arg(name);
        // Keeps the first of equal names, so the order of the symbol table is preserved and no
        // export is passed twice.
        if (!exports.contains(entry))
            exports << entry;
    }
    return exports;
}

bool BuildCommandLines::definesGlobal(const BinaryFileDetails &object, const QByteArray &name)
{
    for (const SymbolDetails &symbol : object.symbols) {
        // A symbol without a real section is only a reference to the name, not a definition. The
        // search goes on, since another entry of the same name may define it.
        if (symbol.name != name || symbol.section.isEmpty() || symbol.section == "UNDEF" ||
            symbol.section == "External")
            continue;
        // ELF "SYM Global"/"SYM Weak", Mach-O "Global/External", COFF "External".
        const QByteArray &b = symbol.binding;
        if (b.contains("Global") || b.contains("Weak") || b == "External")
            return true;
    }
    return false;
}

// Gives an empty string for libraries, which have no entry. Otherwise it is the default name of
// the platform or the name from the project.
QString BuildCommandLines::entrySymbol(const ProjectConfig &c)
{
    if (isLibraryType(c.type))
        return QString();
    const bool apple = isApple(c);
    // MSVC is tested first; after it Mach-O style targets get "_main" with their C prefix, and all
    // others "main".
    if (c.autoDetect)
        return isMsvc(c) ? QStringLiteral("start") : (apple ? QStringLiteral("_main") : QStringLiteral("main"));
    QString entry = c.entryPoint.trimmed();
    // On Apple targets " main " is trimmed and becomes "_main", while "_start" stays as it is. An
    // empty name stays empty, so the caller can see that none was set.
    if (apple && !entry.isEmpty() && !entry.startsWith(QLatin1Char('_')))
        entry.prepend(QLatin1Char('_'));
    return entry;
}

// Tells a missing system library or C start file from other link errors. "cannot find -lm"
// matches, "cannot find part.o" does not, because only -l names and crt objects are accepted.
bool BuildCommandLines::namesMissingLibrary(const QString &linkerOutput)
{
    // GNU ld: "cannot find -lc", "cannot find Scrt1.o"; ld.lld: "unable to
    // find library -lc", "cannot open crt1.o".
    static const QRegularExpression missing(
        QStringLiteral(R"((cannot find|cannot open|unable to find library) (-l\S+|\S*crt\w*\.o\b))"));
    return missing.match(linkerOutput).hasMatch();
}

// The static library test comes first. For shared types, ELF gives ".elf", while the Linux ELF
// format reaches the last line and gives ".so". Programs have an extension only in PE format.
QString BuildCommandLines::outputExtension(const QString &type, const QString &format)
{
    if (is(type, TV::PROJ_STATIC))
        return is(format, TV::PE) ? QStringLiteral(".lib") : QStringLiteral(".a");
    if (isLibraryType(type)) {
        if (is(format, TV::ELF))
            return QStringLiteral(".elf");
        if (is(format, TV::PE))
            return QStringLiteral(".dll");
        if (is(format, TV::MACHO))
            return QStringLiteral(".dylib");
        return QStringLiteral(".so");
    }
    if ((is(type, TV::PROJ_EXE) || is(type, TV::PROJ_BARE)) && is(format, TV::PE))
        return QStringLiteral(".exe");
    return QString();
}

QString BuildCommandLines::elapsedText(qint64 milliseconds)
{
    // Counts from midnight and prints no hours: 65432 ms gives "01:05.432", and the minutes start
    // again at 00 after an hour.
    return QTime(0, 0).addMSecs(milliseconds).toString(QStringLiteral("mm:ss.zzz"));
}

// Judges a whole chunk at once, so a chunk with a warning and an error counts as an error. Text
// without either marker is a warning, because it came from standard error.
LogLevel BuildCommandLines::standardErrorLevel(const QString &chunk)
{
    // "fatal error:" holds "error:".
    if (chunk.contains(QLatin1String("error:"), Qt::CaseInsensitive) ||
        chunk.contains(QLatin1String("LNK"), Qt::CaseInsensitive))
        return LogLevel::ERR;
    return LogLevel::WRN;
}

QStringList BuildCommandLines::existingLibraries(const QStringList &libraries, const QString &projectFolder,
                                                 QStringList *missing)
{
    QStringList found;
    const QDir base(projectFolder);
    for (const QString &library : libraries) {
        // The path is only for the test. A library that is found is returned as it was written, so
        // a relative name stays relative in the arguments.
        const QString path = QDir::isAbsolutePath(library) ? library : base.absoluteFilePath(library);
        // An empty name would resolve to the project folder, which exists, so it is ruled out
        // explicitly and reported as missing.
        if (!library.isEmpty() && QFileInfo::exists(path))
            found << library;
        else if (missing)
            missing->append(library);
    }
    return found;
}

bool BuildCommandLines::isCustomAssembler(const ProjectConfig &config)
{
    return config.assembler == QLatin1String(TV::CUSTOM);
}

// Accepts the word anywhere in the text and in any case, while isCustomAssembler() wants the exact
// id.
bool BuildCommandLines::isCustomLinker(const ProjectConfig &config)
{
    return hasAnyCase(config.linkerEngine, TV::CUSTOM);
}

// Maps the assembler text to the name the tool is looked up by; a text without a rule, such as a
// NASM one, is returned unchanged.
QString BuildCommandLines::assemblerToolName(const ProjectConfig &config)
{
    if (isCustomAssembler(config))
        return QStringLiteral("Custom");
    if (hasAnyCase(config.assembler, "GNU"))
        return QStringLiteral("GNU AS");
    if (hasAnyCase(config.assembler, "CLANG"))
        return QStringLiteral("CLANG ASM");
    return config.assembler;
}

// The three names must match the strings linkArguments() compares its engine with. LLD is tested
// before GNU, and any other text means linking through clang.
QString BuildCommandLines::linkerToolName(const ProjectConfig &config)
{
    if (isCustomLinker(config))
        return QString();
    if (hasAnyCase(config.linkerEngine, "LLD"))
        return QStringLiteral("LLVM LLD");
    if (hasAnyCase(config.linkerEngine, "GNU"))
        return QStringLiteral("GNU LD");
    return QStringLiteral("CLANG LINK");
}

// Returns the names to try, the most specific first and the plain name as the fallback. The
// comparison uses an upper-case copy, but the fallback keeps the caller's spelling.
QStringList BuildCommandLines::toolCandidates(const QString &toolName, const ProjectConfig &config)
{
    const QString upper = toolName.trimmed().toUpper();
    // On Linux one GNU binutils serves one target.
    if (upper == QLatin1String("GNU AS") || upper == QLatin1String("GNU LD")) {
        const ArchFamily arch = archOf(config);
        QString triple;
        if (isArm32Family(arch))
            triple = is(config.format, TV::ELF_LINUX) ? QStringLiteral("arm-linux-gnueabihf")
                                                      : QStringLiteral("arm-none-eabi");
        else if (isArm64Family(arch))
            triple = QStringLiteral("aarch64-linux-gnu");
        else if (arch == ArchFamily::X86_64)
            triple = QStringLiteral("x86_64-linux-gnu");
        else if (arch == ArchFamily::RiscV)
            triple = QStringLiteral("riscv64-linux-gnu");
        // "GNU LD" on x86-64 gives "GNU LD x86_64-linux-gnu" and then "GNU LD". An architecture
        // without a triple falls through to the plain name.
        if (!triple.isEmpty())
            return {upper + QLatin1Char(' ') + triple, toolName};
    }
    // ld.lld refuses "-arch": Mach-O links need the ld64 flavour.
    if (upper == QLatin1String("LLVM LLD") && is(config.format, TV::MACHO))
        return {QStringLiteral("LLVM LLD MACHO"), toolName};
    return {toolName};
}

QString BuildCommandLines::clangLinkTriple(const ProjectConfig &config)
{
    // value(1) gives an empty string when the architecture has no link target, where a plain index
    // would be out of range.
    return clangLinkTarget(config).value(1);
}

bool BuildCommandLines::isLinuxTriple(const QString &triple)
{
    // "aarch64-linux-gnu" and "x86_64-unknown-linux-gnu" match; "arm-linux-gnueabihf" does not,
    // because the text has to end here.
    return triple.endsWith(QLatin1String("-linux-gnu"));
}

// These are the bare-metal triples clangLinkTarget() can return; a new one there has to be added
// here as well.
bool BuildCommandLines::isBareMetalTriple(const QString &triple)
{
    return triple == QLatin1String("arm-none-eabi") || triple == QLatin1String("riscv32-unknown-elf") ||
           triple == QLatin1String("riscv64-unknown-elf");
}
