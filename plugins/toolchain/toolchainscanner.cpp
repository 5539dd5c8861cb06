/*
 * Matches a fixed table of tool names against a search path. For each table entry scan() tries the
 * program names in order, takes the first that ProgramStartCheck finds startable, then applies the
 * library folder condition, and appends one toolInfo whether or not anything was found. Results
 * therefore keep the table's order, and a cancelled scan returns just the entries finished so far.
 */
#include "toolchainscanner.h"

#include "programstartcheck.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The application's main target is AArch64: where a cross assembler for it
// is installed it answers to the plain GNU names before the host's own.
const char *const mainTriple = "aarch64-linux-gnu";
const char *const crossTriples[] = {"aarch64-linux-gnu", "arm-linux-gnueabihf", "arm-none-eabi", "riscv64-linux-gnu",
                                    "x86_64-linux-gnu"};

// The plain name comes first, then newest to oldest: clang, clang-20, clang-19 and so on down to
// clang-11, eleven names in all.
QStringList versioned(const QString &program)
{
    QStringList names{program};
    for (int v = 20; v >= 11; --v)
        names << QStringLiteral("%1-%2").arg(program).arg(v);
    return names;
}

QString prefixed(const char *triple, const char *tool)
{
    return QLatin1String(triple) + QLatin1Char('-') + QLatin1String(tool);
}

} // namespace

QList<ToolchainScanner::Candidate> ToolchainScanner::knownTools()
{
    QList<Candidate> tools{
        {"GNU AS", "assembler", {prefixed(mainTriple, "as"), "as"}, {}},
        {"CLANG ASM", "assembler", versioned("clang"), {}},
        {"NASM", "assembler", {"nasm"}, {}},
        {"FASM", "assembler", {"fasm"}, {}},
        {"GNU LD", "linker", {prefixed(mainTriple, "ld"), "ld"}, {}},
        {"LLVM LLD", "linker", versioned("ld.lld"), {}},
        // ld.lld takes ELF options only; Mach-O links need the ld64 flavour.
        {"LLVM LLD MACHO", "linker", versioned("ld64.lld"), {}},
        {"LLD LINK", "linker", versioned("lld-link"), {}},
        {"CLANG LINK", "linker", versioned("clang"), {}},
        {"GNU AR", "archiver", {prefixed(mainTriple, "ar"), "ar", "llvm-ar"}, {}},
        {"MINGW GCC", "library", {"x86_64-w64-mingw32-gcc"}, {"/usr/x86_64-w64-mingw32/lib"}},
        {"WIN SDK", "library", {}, {}},
    };
    // Adds three entries per triple, 15 after the 12 fixed ones. The main triple is among them, so
    // its assembler can appear both as GNU AS and under its own name.
    for (const char *triple : crossTriples) {
        const QString t = QLatin1String(triple);
        tools.append({"GNU AS " + t, "assembler", {prefixed(triple, "as")}, {}});
        tools.append({"GNU LD " + t, "linker", {prefixed(triple, "ld")}, {}});
        tools.append({"GNU AR " + t, "archiver", {prefixed(triple, "ar")}, {}});
    }
    return tools;
}

QStringList ToolchainScanner::systemSearchPath()
{
    // Empty entries are dropped: /usr/bin::/bin gives two folders.
    return qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

// An empty searchPath does not mean nowhere: findExecutable() then searches the system PATH.
QList<toolInfo> ToolchainScanner::scan(const QStringList &searchPath, const std::function<bool()> &cancelled)
{
    QList<toolInfo> list;
    for (const Candidate &candidate : knownTools()) {
        if (cancelled && cancelled())
            break;
        // The program loop only ever sets available to true, so the code relies on a new toolInfo
        // starting out unavailable.
        toolInfo info;
        info.name = candidate.name;
        info.reservedText1 = candidate.kind;
        QString cannotStart;
        for (const QString &program : candidate.programs) {
            // Found by name and kept as found: some tools (ld.lld, lld-link)
            // choose their flavour from the name they are started under.
            const QString found = QStandardPaths::findExecutable(program, searchPath);
            if (found.isEmpty())
                continue;
            // A program this machine cannot start is never offered; a later
            // name may still answer.
            const QString reason = ProgramStartCheck::whyCannotStart(found);
            if (!reason.isEmpty()) {
                // Only the first failure is kept. If aarch64-linux-gnu-as cannot start, its path
                // and reason are noted; if as then starts, the path is overwritten below and the
                // reason is not copied to info.
                if (cannotStart.isEmpty()) {
                    cannotStart = found + QStringLiteral(": ") + reason;
                    const QFileInfo file(found);
                    info.directory = file.absolutePath();
                    info.executable = file.fileName();
                }
                continue;
            }
            const QFileInfo file(found);
            info.directory = file.absolutePath();
            info.executable = file.fileName();
            info.available = true;
            break;
        }
        if (!info.available)
            info.reservedText3 = cannotStart;
        if (!candidate.libraryRoots.isEmpty()) {
            bool rootFound = false;
            for (const QString &root : candidate.libraryRoots) {
                if (QFileInfo(root).isDir()) {
                    info.libraryPath = root;
                    rootFound = true;
                    break;
                }
            }
            // Both are needed: a startable compiler without its library folder is unavailable, and
            // so is a folder without the compiler.
            info.available = info.available && rootFound;
        }
        // Must follow the library test, which can still withdraw available.
        info.reservedText2 = info.available ? QStringLiteral("PATH") : QString();
        list.append(info);
    }
    return list;
}
