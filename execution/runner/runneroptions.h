#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The runner's command line: the program, the entry symbol, the two mode
// flags, then the project's custom runner arguments among which the runner's
// own options may appear.
struct RunnerOptions
{
    QString programPath;
    QString entrySymbol;
    bool introspection = false;
    bool verifyAbi = false;
    bool verbose = false;
    // Well inside the run controller's 4500 ms watchdog, so that the report
    // still arrives.
    int timeLimitMs = 3000;
    uint64_t maxInstructions = 0; // 0: no budget
    // Memory the program may take besides its stack: image, heap, mappings.
    uint64_t memoryLimitMiB = 512;
    QStringList ignored; // arguments that are not runner options

    uint64_t memoryLimitBytes() const { return memoryLimitMiB << 20; }

    // Arguments after the program name. False when the program path is missing.
    static bool parse(const QStringList &args, RunnerOptions &out, QString &error);
};
