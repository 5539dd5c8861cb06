/*
 * Builds small ELF, Mach-O and PE files by writing embedded assembly or C source into a folder and
 * running external assemblers, compilers and linkers on it. Each build() makes one ToolFixtures
 * for its folder and passes the resulting paths to FixtureSet::add, which records either a named
 * entry or a reason for skipping. An empty path means failure throughout, and the reason lies in
 * the shared m_why, so it has to be read before another failing tool overwrites it. Later steps
 * reuse earlier outputs, so objects come before the executables, libraries and universal files
 * made from them.
 */
#include "toolfixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

// Looks up the program, runs it in m_folder and waits for it. On failure m_why is replaced; on
// success it is left alone, so it may still hold an older failure and means something only right
// after a false result.
bool ToolFixtures::run(const QString &program, const QStringList &args)
{
    // Debian installs some LLVM tools only under their versioned names.
    QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty())
        exe = QStandardPaths::findExecutable(program + QStringLiteral("-14"));
    if (exe.isEmpty()) {
        m_why = program + QStringLiteral(" is not installed");
        return false;
    }
    QProcess p;
    // Lets callers pass bare file names such as wf.lib or fat1, which then resolve inside the
    // fixture folder.
    p.setWorkingDirectory(m_folder);
    // Tools report errors on stderr; merging the channels lets the readAll() below pick up both
    // streams.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, args);
    // waitForFinished gives false both when the process could not start and when 60 seconds run
    // out. The other two checks tell a crash and a nonzero exit code from success.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

// The object is always <name>.o whatever the suffix, so two calls in one folder need different
// names or the second overwrites the first. For name "wf" and suffix "c" the source is wf.c and
// the object wf.o.
QString ToolFixtures::assemble(const QString &program, const QStringList &args, const QString &name,
                               const QString &source, const QString &suffix)
{
    const QString src = m_folder + QLatin1Char('/') + name + QLatin1Char('.') + suffix;
    const QString out = m_folder + QLatin1Char('/') + name + QStringLiteral(".o");
    if (!write(src, source.toUtf8())) {
        m_why = QStringLiteral("cannot write ") + src;
        return {};
    }
    if (!run(program, args + QStringList{QStringLiteral("-o"), out, src}))
        return {};
    return out;
}

// Nothing is appended to the name, so a caller wanting an extension includes it, as in
// "arm64.exe". The inputs follow the caller's options and -o.
QString ToolFixtures::link(const QString &program, const QStringList &args, const QString &name,
                           const QStringList &inputs)
{
    const QString out = m_folder + QLatin1Char('/') + name;
    if (!run(program, args + QStringList{QStringLiteral("-o"), out} + inputs))
        return {};
    return out;
}

// The output name must match the one given inside args, since it is only joined to the folder
// here. Success rests on the exit code; the file itself is not looked for.
QString ToolFixtures::make(const QString &program, const QStringList &args, const QString &output)
{
    if (!run(program, args))
        return {};
    return m_folder + QLatin1Char('/') + output;
}

// The first entry with the name wins; an unknown or skipped name gives an empty string.
QString FixtureSet::path(const QString &name) const
{
    for (const Entry &e : entries)
        if (e.name == name)
            return e.path;
    return {};
}

// Takes the tools object rather than the reason text, because callers run the tool inside the
// argument list: why() is read here, after that run has finished.
void FixtureSet::add(const QString &name, const QString &path, const ToolFixtures &tools)
{
    if (path.isEmpty())
        skipped << name + QStringLiteral(": ") + tools.why();
    else
        entries.append({name, path});
}

// An unreadable file and an empty one both come back as an empty array.
QByteArray ToolFixtures::read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces existing content, and counts a short write as a failure.
bool ToolFixtures::write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

namespace {

// Covers many kinds of symbol: typed functions, a code label without a type, labels in .init and
// .rodata, an object, a local .bss buffer and an absolute value. weak_ref has no definition, but
// being weak it does not stop the executable from linking.
const char *x86Source = R"(
    .text
    .globl _start
    .type _start,@function
_start:
    call f
    mov $60, %eax
    xor %edi, %edi
    syscall
    .globl f
    .type f,@function
f:  ret
    .globl _g
    .type _g,@function
_g: ret
untyped_code:
    nop
    .section .init,"ax",@progbits
init_label:
    nop
    .section .rodata,"a"
ro_label:
    .byte 1
    .data
    .globl counter
    .type counter,@object
counter:
    .quad 1
    .quad weak_ref
    .weak weak_ref
    .bss
buffer:
    .zero 64
    .globl abs_sym
    .set abs_sym, 0x1234
)";

// The trailing .word puts data in .text after four 4-byte instructions, at offset 16, so not
// everything in that section is code.
const char *aarch64Source = R"(
    .text
    .globl _start
    .type _start,%function
_start:
    bl f
    b .
    .globl f
    .type f,%function
f:  ret
    .globl _f
    .type _f,%function
_f: ret
    .word 0x12345678
)";

// Mixes ARM and Thumb code in one section. The two ARM instructions take 8 bytes and bx lr takes
// 2, so .align 2 pads from offset 10 to 12 before the data word.
const char *arm32Source = R"(
    .syntax unified
    .text
    .arm
    .globl _start
    .type _start,%function
_start:
    bl thumb_fn
    b .
    .thumb
    .globl thumb_fn
    .type thumb_fn,%function
    .thumb_func
thumb_fn:
    bx lr
    .align 2
    .word 0x12345678
)";

const char *riscvSource = R"(
    .text
    .globl _start
    .type _start,@function
_start:
    call f
    j _start
    .globl f
    .type f,@function
f:  ret
)";

// external_fn stays undefined, which a -shared link accepts; the call goes through the PLT.
const char *sharedSource = R"(
    .text
    .globl api_entry
    .type api_entry,@function
api_entry:
    call external_fn@PLT
    ret
    .globl api_other
    .type api_other,@function
api_other:
    ret
    .data
    .globl api_data
    .type api_data,@object
    .size api_data, 8
api_data:
    .quad 7
)";

} // namespace

ElfFixtureSet ElfFixtureSet::build(const QString &folder)
{
    ElfFixtureSet set;
    ToolFixtures tools(folder);
    const auto add = [&](const QString &name, const QString &path) { set.add(name, path, tools); };
    // One row per architecture: the assembler and linker to run, and the source written for that
    // instruction set.
    struct Target
    {
        const char *name;
        const char *as;
        QStringList asArgs;
        const char *ld;
        const char *source;
    };
    const Target targets[] = {
        {"x86_64", "as", {QStringLiteral("--64")}, "ld", x86Source},
        {"aarch64", "aarch64-linux-gnu-as", {}, "aarch64-linux-gnu-ld", aarch64Source},
        {"arm32", "arm-none-eabi-as", {}, "arm-none-eabi-ld", arm32Source},
        {"riscv64", "riscv64-linux-gnu-as", {}, "riscv64-linux-gnu-ld", riscvSource},
    };
    for (const Target &t : targets) {
        const QString name = QLatin1String(t.name);
        const QString object = tools.assemble(QLatin1String(t.as), t.asArgs, name, QLatin1String(t.source));
        add(name + QStringLiteral(".o"), object);
        // Without an object there is nothing to link, and the failure is already recorded under
        // the .o name, so no second skip line is added for the executable.
        if (!object.isEmpty())
            add(name + QStringLiteral(" exe"),
                tools.link(QLatin1String(t.ld), {}, name + QStringLiteral("_exe"), {object}));
    }
    const QString pic = tools.assemble(QStringLiteral("as"), {QStringLiteral("--64")}, QStringLiteral("shared"),
                                       QLatin1String(sharedSource));
    // The object is only an intermediate and gets no entry of its own; just its failure is
    // recorded.
    if (pic.isEmpty())
        set.skipped << QStringLiteral("shared library: ") + tools.why();
    else
        add(QStringLiteral("stripped .so"), tools.link(QStringLiteral("ld"),
                                                       {QStringLiteral("-shared"), QStringLiteral("-s"),
                                                        QStringLiteral("-e"), QStringLiteral("api_entry")},
                                                       QStringLiteral("libshared.so"), {pic}));
    return set;
}

namespace {

const char *machoMainSource = R"(
    .text
    .globl _main
    .p2align 2
_main:
    mov w0, #0
    ret
    .globl _helper
_helper:
    ret
)";

// Uses nothing but ret, so the same text assembles for both x86_64 and i386.
const char *machoX86Source = R"(
    .text
    .globl _main
_main:
    ret
    .globl _other
_other:
    ret
)";

// The functions are exported in different ways by the /EXPORT options of the DLL link, while
// shared_value gets no export.
const char *dllSource = R"(
int DllMain(void) { return 1; }
int _compute(int x) { return x * 2; }
int hidden_one(void) { return 7; }
int shared_value = 3;
)";

// DllMain is only declared, so the linker has to find it in the DLL's import library.
// mainCRTStartup is defined here because no default libraries are linked.
const char *exeSource = R"(
int DllMain(void);
int main(void) { return DllMain(); }
void mainCRTStartup(void) { main(); }
)";

// Contains only labels and ret, which is valid for both AArch64 and x86-64, the two targets it is
// assembled for.
const char *peEntrySource = R"(
    .text
    .globl main
main:
    ret
    .globl start
start:
    ret
)";

// -c stops clang before linking; assemble() adds the output and source, whose suffix decides
// whether clang assembles or compiles.
QStringList clangFor(const char *target)
{
    return {QStringLiteral("-c"), QStringLiteral("-target"), QLatin1String(target)};
}

} // namespace

// _ext is left undefined, which is fine because this source is only assembled, never linked. _buf
// has no .globl, so it stays local, and .zerofill reserves its 64 bytes without storing them.
const char *MachOFixtureSet::helloSource = R"(
    .text
    .globl _util
_util:
    bl _ext
    ret
    .globl _hello
_hello:
    ret
    .globl _NXArgc
_NXArgc:
    ret
    .zerofill __DATA,__bss,_buf,64
)";

MachOFixtureSet MachOFixtureSet::build(const QString &folder)
{
    MachOFixtureSet set;
    ToolFixtures tools(folder);
    const QString clang = QStringLiteral("clang");
    const QString ld64 = QStringLiteral("ld64.lld");
    set.add(QStringLiteral("hello.o"),
            tools.assemble(clang, clangFor("arm64-apple-macos"), QStringLiteral("hello"), QLatin1String(helloSource)),
            tools);
    // Kept in a variable because the object is both an entry and the input of the x86_64
    // executable below.
    const QString x86 =
        tools.assemble(clang, clangFor("x86_64-apple-macos"), QStringLiteral("x86_64"), QLatin1String(machoX86Source));
    set.add(QStringLiteral("x86_64.o"), x86, tools);
    set.add(
        QStringLiteral("i386.o"),
        tools.assemble(clang, clangFor("i386-apple-macosx10.6"), QStringLiteral("i386"), QLatin1String(machoX86Source)),
        tools);
    set.add(QStringLiteral("armv7.o"),
            tools.assemble(clang, clangFor("armv7-apple-ios"), QStringLiteral("armv7"),
                           QStringLiteral(".text\n.globl _main\n_main:\n    bx lr\n")),
            tools);
    const QString arm = tools.assemble(clang, clangFor("arm64-apple-macos"), QStringLiteral("main_arm64"),
                                       QLatin1String(machoMainSource));
    // Everything below needs both objects. Returning early keeps the entries already added and
    // replaces the remaining ones with a single skip line.
    if (arm.isEmpty() || x86.isEmpty()) {
        set.skipped << QStringLiteral("Mach-O executables: ") + tools.why();
        return set;
    }
    // The two versions are the minimum system version and the SDK version that the linker records.
    const QStringList platform = {QStringLiteral("-platform_version"), QStringLiteral("macos"),
                                  QStringLiteral("15.0.0"), QStringLiteral("15.0.0")};
    const QStringList arm64 = QStringList{QStringLiteral("-arch"), QStringLiteral("arm64")} + platform;
    const QStringList entry = {QStringLiteral("-e"), QStringLiteral("_main")};
    const QString exe = tools.link(ld64, arm64 + entry, QStringLiteral("exe"), {arm});
    set.add(QStringLiteral("exe"), exe, tools);
    // Links the same object as the executable, but leaves out the entry options.
    set.add(QStringLiteral("dylib"),
            tools.link(ld64, arm64 + QStringList{QStringLiteral("-dylib")}, QStringLiteral("lib.dylib"), {arm}), tools);
    const QString exeX86 =
        tools.link(ld64, QStringList{QStringLiteral("-arch"), QStringLiteral("x86_64")} + platform + entry,
                   QStringLiteral("exe_x86_64"), {x86});
    // A universal file joins both executables, so one missing half rules out both variants; a
    // missing dylib does not matter here.
    if (exe.isEmpty() || exeX86.isEmpty()) {
        set.skipped << QStringLiteral("universal files: ") + tools.why();
        return set;
    }
    // llvm-lipo is given -output, not -o, hence make() with the name passed twice. The two calls
    // differ in the order of their inputs.
    const QString lipo = QStringLiteral("llvm-lipo");
    set.add(QStringLiteral("fat x86_64 first"),
            tools.make(lipo,
                       {QStringLiteral("-create"), exeX86, exe, QStringLiteral("-output"), QStringLiteral("fat1")},
                       QStringLiteral("fat1")),
            tools);
    set.add(QStringLiteral("fat arm64 first"),
            tools.make(lipo,
                       {QStringLiteral("-create"), exe, exeX86, QStringLiteral("-output"), QStringLiteral("fat2")},
                       QStringLiteral("fat2")),
            tools);
    return set;
}

// Shared by 64-bit and 32-bit x86 targets. helper_static lacks .globl and stays local, ext_fn is
// global without a definition, and abs_sym is the constant 0x42 rather than an address in a
// section.
const char *PeFixtureSet::objectSource = R"(
    .text
    .globl main
main:
    ret
helper_static:
    ret
    .globl ext_fn
    .data
    .globl counter
counter:
    .long 1
    .set abs_sym, 0x42
    .globl abs_sym
)";

PeFixtureSet PeFixtureSet::build(const QString &folder)
{
    PeFixtureSet set;
    ToolFixtures tools(folder);
    const QString clang = QStringLiteral("clang");
    set.add(
        QStringLiteral("msvc.o"),
        tools.assemble(clang, clangFor("x86_64-pc-windows-msvc"), QStringLiteral("msvc"), QLatin1String(objectSource)),
        tools);
    set.add(
        QStringLiteral("mingw.o"),
        tools.assemble(clang, clangFor("x86_64-w64-windows-gnu"), QStringLiteral("mingw"), QLatin1String(objectSource)),
        tools);
    set.add(
        QStringLiteral("i686.o"),
        tools.assemble(clang, clangFor("i686-pc-windows-msvc"), QStringLiteral("i686"), QLatin1String(objectSource)),
        tools);

    // The "c" suffix makes clang compile this as C instead of assembling it.
    const QString dllObject = tools.assemble(clang, clangFor("x86_64-pc-windows-msvc"), QStringLiteral("wf"),
                                             QLatin1String(dllSource), QStringLiteral("c"));
    const QString exeObject = tools.assemble(clang, clangFor("x86_64-pc-windows-msvc"), QStringLiteral("app"),
                                             QLatin1String(exeSource), QStringLiteral("c"));
    if (dllObject.isEmpty() || exeObject.isEmpty()) {
        set.skipped << QStringLiteral("DLL and exe: ") + tools.why();
    } else {
        const QString lld = QStringLiteral("lld-link");
        // Gives one DLL several export forms: DllMain under its own name, _compute renamed to
        // compute, fwd forwarded to kernel32.ExitProcess, and hidden_one reachable only by ordinal
        // 7. /NOENTRY leaves DllMain an ordinary function that the loader does not call.
        const QString dll = tools.make(
            lld,
            {QStringLiteral("/DLL"), QStringLiteral("/NOENTRY"), QStringLiteral("/nodefaultlib"),
             QStringLiteral("/EXPORT:DllMain"), QStringLiteral("/EXPORT:compute=_compute"),
             QStringLiteral("/EXPORT:fwd=kernel32.ExitProcess"), QStringLiteral("/EXPORT:hidden_one,@7,NONAME"),
             QStringLiteral("/implib:wf.lib"), QStringLiteral("/out:wf.dll"), dllObject},
            QStringLiteral("wf.dll"));
        set.add(QStringLiteral("wf.dll"), dll, tools);
        // The executable links against wf.lib, which the DLL link above writes through /implib, so
        // this order is required. If the DLL fails, only its own skip line appears.
        if (!dll.isEmpty())
            set.add(QStringLiteral("app.exe"),
                    tools.make(lld,
                               {QStringLiteral("/entry:mainCRTStartup"), QStringLiteral("/subsystem:console"),
                                QStringLiteral("/nodefaultlib"), QStringLiteral("/debug:symtab"),
                                QStringLiteral("/out:app.exe"), exeObject, QStringLiteral("wf.lib")},
                               QStringLiteral("app.exe")),
                    tools);
    }

    const QString arm = tools.assemble(clang, clangFor("aarch64-pc-windows-msvc"), QStringLiteral("arm64"),
                                       QLatin1String(peEntrySource));
    // An empty arm is passed on as an empty path without running the linker, so the recorded
    // reason is still the assembler's.
    set.add(QStringLiteral("arm64.exe"),
            arm.isEmpty()
                ? QString()
                : tools.link(QStringLiteral("ld.lld"),
                             {QStringLiteral("-m"), QStringLiteral("arm64pe"), QStringLiteral("--entry=main")},
                             QStringLiteral("arm64.exe"), {arm}),
            tools);
    // The source also defines start, so the linker is told explicitly to enter at main, as for
    // arm64.exe.
    const QString gnu =
        tools.assemble(clang, clangFor("x86_64-w64-windows-gnu"), QStringLiteral("gnu"), QLatin1String(peEntrySource));
    set.add(QStringLiteral("i386pep.exe"),
            gnu.isEmpty() ? QString()
                          : tools.link(QStringLiteral("x86_64-linux-gnu-ld"),
                                       {QStringLiteral("-m"), QStringLiteral("i386pep"), QStringLiteral("-e"),
                                        QStringLiteral("main")},
                                       QStringLiteral("i386pep.exe"), {gnu}),
            tools);
    return set;
}
