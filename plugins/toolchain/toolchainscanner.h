#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "toolinfo.h"

// Finds the assemblers, linkers, archivers and library trees the build
// knows by name, on the folders of a search path. Every known name gets an
// entry; the ones not found, or found but not startable on this machine, are
// marked unavailable (the reason in reservedText3).
class ToolchainScanner
{
public:
    // One registry name and the programs that may answer to it, in order of
    // preference.
    struct Candidate
    {
        QString name;
        QString kind; // "assembler", "linker", "archiver" or "library"
        QStringList programs;
        QStringList libraryRoots; // library trees: the first existing one
    };

    static QList<Candidate> knownTools();

    // Folders of the PATH variable, in order.
    static QStringList systemSearchPath();
    // cancelled is asked before each name; when it answers true the scan
    // stops and its list is incomplete.
    static QList<toolInfo> scan(const QStringList &searchPath = systemSearchPath(),
                                const std::function<bool()> &cancelled = {});
};
