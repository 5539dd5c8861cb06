#pragma once

#include "logtypes.h"
#include "projectconfig.h"

#include <QString>
#include <QStringList>

struct BinaryFileDetails;

// The command lines of the build's external tools, as plain functions of
// their inputs: no process, no console, no project. The build driver
// gathers the inputs (paths, looked-up tools, folders that exist) and
// starts what these return.
class BuildCommandLines
{
public:
    struct AssemblerInputs
    {
        ProjectConfig config;
        QString source;     // SRC
        QString object;     // OBJ
        QString includeDir; // INC, may be empty
        bool includeHasFiles = false;
    };

    struct LinkInputs
    {
        ProjectConfig config;
        QStringList objects; // OBJS
        QString output;      // OUT
        QString engine;      // name of the looked-up linker entry; empty for a custom linker
        QStringList exports; // "/EXPORT:name" entries
        QString winLibs;     // W, native separators
        bool winLibsExist = false;
        QString mingwLibs; // the MinGW library folder, native separators
        bool mingwLibsExist = false;
        QStringList libraries; // the configured libraries that exist, in order
        // clang has no C runtime for this bare-metal target: an executable
        // is linked like firmware, without one.
        bool withoutCRuntime = false;
        // A Linux target: the runner runs static programs only.
        bool staticLink = false;
        // The objects bring their own _start: the C runtime's start files
        // would define it twice.
        bool withoutStartFiles = false;
        // Replaces the configured entry symbol when not empty.
        QString entry;
    };

    static QStringList assemblerArguments(const AssemblerInputs &in);
    static QStringList archiveArguments(const LinkInputs &in);
    static QStringList linkArguments(const LinkInputs &in);

    // "/EXPORT:name" for each external text symbol of an analysed object.
    static QStringList exportList(const BinaryFileDetails &object);
    // Whether the object defines `name` where a linker sees it: neither
    // local nor undefined.
    static bool definesGlobal(const BinaryFileDetails &object, const QByteArray &name);
    // The configured entry symbol; empty for the library types and when
    // none is given.
    static QString entrySymbol(const ProjectConfig &config);
    // Linker output that says a C runtime file or a library is missing.
    static bool namesMissingLibrary(const QString &linkerOutput);

    static QString outputExtension(const QString &type, const QString &format);
    // "mm:ss.zzz"; whole hours are not shown.
    static QString elapsedText(qint64 milliseconds);
    static LogLevel standardErrorLevel(const QString &chunk);

    // Relative entries are looked up in the project folder, where the
    // linker runs.
    static QStringList existingLibraries(const QStringList &libraries, const QString &projectFolder,
                                         QStringList *missing = nullptr);

    static bool isCustomAssembler(const ProjectConfig &config);
    static bool isCustomLinker(const ProjectConfig &config);
    // Registry name of the assembler: "GNU AS", "CLANG ASM", the assembler
    // text itself, or "Custom".
    static QString assemblerToolName(const ProjectConfig &config);
    // "LLVM LLD", "GNU LD" or "CLANG LINK"; empty for a custom linker.
    static QString linkerToolName(const ProjectConfig &config);
    // The toolchain entries that may answer a registry name for this
    // target, most specific first; the plain name is always last.
    static QStringList toolCandidates(const QString &toolName, const ProjectConfig &config);
    // The triple "CLANG LINK" gets; empty when it gets none.
    static QString clangLinkTriple(const ProjectConfig &config);
    // Triples of targets without an operating system, for which clang
    // looks for a C runtime of its own.
    static bool isBareMetalTriple(const QString &triple);
    static bool isLinuxTriple(const QString &triple);
};
