// Times BinaryAnalyzer::analyze against the platform's own file dumper and
// compares the analyser's peak memory with the file's size. Every
// measurement runs in a child process of its own so that its peak resident
// size is its own; analyser and reference run in pairs, and each ratio is
// the median of the pairs' ratios.
//
//   bench_analyzer [file] [runs]      ELF file against readelf
//   bench_analyzer --large [runs]     generated object with a 512 MiB section
//                                     and few symbols against readelf
//   bench_analyzer --hostile [runs]   generated 1 MB object of names that each
//                                     demangle to 50 KB, against readelf
//   bench_analyzer --macho [runs]     generated arm64 dylibs against llvm-readobj
//   bench_analyzer --pe [runs]        generated PE DLLs against llvm-readobj
//
// Two timings: "in process" forks a warm process that only calls analyze();
// "whole process" starts a program that analyses the file and exits, as a
// user or a script meets it. Peak memory is printed beside that of an idle
// child of the same process, which is where every child starts from, and
// above it: the analyser's own memory.

#include "benchstats.h"
#include "binaryanalyzer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct Sample
{
    double seconds = 0;
    long peakKiB = 0;
    bool ok = false;
};

// Runs `child` in a forked process; wall time from fork to reaping.
Sample measure(const std::function<int()> &child)
{
    Sample s;
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid < 0)
        return s;
    if (pid == 0)
        _exit(child());
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return s;
    s.seconds = timer.nsecsElapsed() / 1e9;
    s.peakKiB = usage.ru_maxrss;
    s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return s;
}

// A child that runs `argv` with its output thrown away.
std::function<int()> program(const std::vector<QByteArray> &argv)
{
    return [argv] {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char *> args;
        for (const QByteArray &a : argv)
            args.push_back(const_cast<char *>(a.constData()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        return 127;
    };
}

struct Pairing
{
    double ours = 0, theirs = 0, ratio = 0;
    long peakKiB = 0, theirPeakKiB = 0;
    bool ok = true;
};

Pairing paired(const std::function<int()> &ours, const std::function<int()> &theirs, int runs)
{
    measure(ours); // warm the page cache and the binaries
    measure(theirs);
    std::vector<double> a, b, r;
    Pairing p;
    for (int i = 0; i < runs; ++i) {
        const Sample x = measure(ours);
        const Sample y = measure(theirs);
        p.ok = p.ok && x.ok && y.ok;
        p.peakKiB = std::max(p.peakKiB, x.peakKiB);
        p.theirPeakKiB = std::max(p.theirPeakKiB, y.peakKiB);
        a.push_back(x.seconds);
        b.push_back(y.seconds);
        r.push_back(x.seconds / y.seconds);
    }
    p.ours = median(a);
    p.theirs = median(b);
    p.ratio = median(r);
    return p;
}

QString tool(const QString &name)
{
    const QString exe = QStandardPaths::findExecutable(name);
    return exe.isEmpty() ? QStandardPaths::findExecutable(name + QStringLiteral("-14")) : exe;
}

bool run(const QString &name, const QStringList &args, const QString &folder)
{
    const QString exe = tool(name);
    if (exe.isEmpty()) {
        std::fprintf(stderr, "%s is not installed\n", qPrintable(name));
        return false;
    }
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(name), p.readAll().constData());
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// Functions with valid Itanium names in one namespace, each `codeBytes`
// long, and one data symbol for every ten functions.
QByteArray denseSource(bool macho, int functions, int codeBytes)
{
    QByteArray s;
    s.reserve(functions * 120);
    const QByteArray prefix = macho ? "_" : "";
    s += "    .text\n";
    if (!macho) // the DLL entry the MinGW linker asks for
        s += "    .globl _DllMainCRTStartup\n_DllMainCRTStartup:\n    ret\n";
    for (int i = 0; i < functions; ++i) {
        const QByteArray fn = "fn" + QByteArray::number(i);
        const QByteArray name = prefix + "_ZN5bench" + QByteArray::number(fn.size()) + fn + "Ei";
        s += "    .globl " + name + "\n" + name + ":\n";
        s += macho ? "    ret\n" : "    call ExitProcess\n";
        if (codeBytes > 8)
            s += "    .space " + QByteArray::number(codeBytes - 8) + "\n";
    }
    s += "    .data\n";
    for (int i = 0; i < functions / 10; ++i) {
        const QByteArray name = prefix + "data_" + QByteArray::number(i);
        s += "    .globl " + name + "\n" + name + ":\n    .quad " + QByteArray::number(i) + "\n";
    }
    return s;
}

QString makeMachO(const QString &folder, const QString &name, int functions, int codeBytes)
{
    const QString source = folder + QLatin1Char('/') + name + QStringLiteral(".s");
    const QString object = name + QStringLiteral(".o");
    const QString out = name + QStringLiteral(".dylib");
    if (!writeFile(source, denseSource(true, functions, codeBytes)) ||
        !run(QStringLiteral("clang"),
             {QStringLiteral("-c"), QStringLiteral("-target"), QStringLiteral("arm64-apple-macos"),
              QStringLiteral("-o"), object, source},
             folder) ||
        !run(QStringLiteral("ld64.lld"),
             {QStringLiteral("-arch"), QStringLiteral("arm64"), QStringLiteral("-platform_version"),
              QStringLiteral("macos"), QStringLiteral("15.0.0"), QStringLiteral("15.0.0"), QStringLiteral("-dylib"),
              QStringLiteral("-o"), out, object},
             folder))
        return {};
    return folder + QLatin1Char('/') + out;
}

QString makePE(const QString &folder, const QString &name, int functions, int codeBytes)
{
    const QString source = folder + QLatin1Char('/') + name + QStringLiteral(".s");
    const QString object = name + QStringLiteral(".o");
    const QString out = name + QStringLiteral(".dll");
    if (!writeFile(folder + QStringLiteral("/kernel32.def"), "LIBRARY kernel32.dll\nEXPORTS\nExitProcess\n") ||
        !run(QStringLiteral("llvm-dlltool"),
             {QStringLiteral("-m"), QStringLiteral("i386:x86-64"), QStringLiteral("-d"), QStringLiteral("kernel32.def"),
              QStringLiteral("-l"), QStringLiteral("libkernel32.a")},
             folder) ||
        !writeFile(source, denseSource(false, functions, codeBytes)) ||
        !run(QStringLiteral("clang"),
             {QStringLiteral("-c"), QStringLiteral("-target"), QStringLiteral("x86_64-w64-windows-gnu"),
              QStringLiteral("-o"), object, source},
             folder) ||
        !run(QStringLiteral("ld.lld"),
             {QStringLiteral("-m"), QStringLiteral("i386pep"), QStringLiteral("-shared"),
              QStringLiteral("--export-all-symbols"), QStringLiteral("-o"), out, object,
              QStringLiteral("libkernel32.a")},
             folder))
        return {};
    return folder + QLatin1Char('/') + out;
}

// A small object with a few symbols and one section of `payloadMiB` MiB
// added by objcopy: a large file whose tables are small.
QString makeLargeElf(const QString &folder, int payloadMiB)
{
    const QString source = folder + QStringLiteral("/small.s");
    QByteArray text = "    .text\n    .globl _start\n_start:\n    ret\n";
    for (int i = 0; i < 20; ++i)
        text += "    .globl _ZN5large4fn" + QByteArray::number(i) + "Ev\n_ZN5large4fn" + QByteArray::number(i) +
                "Ev:\n    ret\n";
    text += "    .data\n    .globl counter\ncounter:\n    .quad 0\n";
    const QString payload = folder + QStringLiteral("/payload.bin");
    QFile blob(payload);
    if (!writeFile(source, text) || !blob.open(QIODevice::WriteOnly) || !blob.resize(qint64(payloadMiB) << 20))
        return {};
    blob.close();
    if (!run(QStringLiteral("as"), {QStringLiteral("-o"), QStringLiteral("small.o"), source}, folder) ||
        !run(QStringLiteral("objcopy"),
             {QStringLiteral("--add-section"), QStringLiteral(".payload=payload.bin"), QStringLiteral("small.o"),
              QStringLiteral("large.o")},
             folder))
        return {};
    QFile::remove(payload);
    return folder + QStringLiteral("/large.o");
}

// An object of about `bytes` bytes whose every symbol demangles to some 50 KB,
// just inside the per-name limit: the file's budget must bound the work.
QString makeHostileElf(const QString &folder, int bytes)
{
    QByteArray text = "    .text\n";
    // Each name takes its length in the string table and 24 bytes of symbol table.
    for (qsizetype inObject = 0, i = 0; inObject < bytes; ++i) {
        const QByteArray function = "f" + QByteArray::number(i);
        QByteArray name = "_Z" + QByteArray::number(function.size()) + function + "1A1BIS_S_E";
        for (int k = 0; k < 11; ++k) {
            const QByteArray ref = "S" + QByteArray::number(k + 1, 36).toUpper() + "_";
            name += "S0_I" + ref + ref + "E";
        }
        text += "    .globl " + name + "\n" + name + ":\n    ret\n";
        inObject += name.size() + 1 + 24 + 1;
    }
    const QString source = folder + QStringLiteral("/hostile.s");
    if (!writeFile(source, text) ||
        !run(QStringLiteral("as"), {QStringLiteral("-o"), QStringLiteral("hostile.o"), source}, folder))
        return {};
    return folder + QStringLiteral("/hostile.o");
}

struct Target
{
    QString file;
    std::vector<QByteArray> reference; // argv without the file
    QString referenceName;
};

struct Timing
{
    Pairing inProcess, whole;
};

Timing timeAgainst(const Target &t, const QByteArray &self, int runs)
{
    const QByteArray file = t.file.toLocal8Bit();
    std::vector<QByteArray> ref = t.reference;
    ref.push_back(file);
    const auto analyse = [&] { return BinaryAnalyzer::analyze(t.file).valid ? 0 : 1; };
    return {paired(analyse, program(ref), runs), paired(program({self, "--analyse", file}), program(ref), runs)};
}

// Peak resident size of a child that analyses `file`, and of an idle one.
Pairing peakOf(const QString &file)
{
    return paired([&] { return BinaryAnalyzer::analyze(file).valid ? 0 : 1; }, [] { return 0; }, 3);
}

const char *verdict(bool ok)
{
    return ok ? "OK" : "OVER";
}

void printTiming(const char *what, const Target &t, const Timing &timing, int runs, double target)
{
    const BinaryFileDetails d = BinaryAnalyzer::analyze(t.file);
    const char *ref = qPrintable(t.referenceName);
    std::printf("  %s %s: %.1f MiB, %zu symbols, %lld sections\n", what, qPrintable(t.file),
                QFileInfo(t.file).size() / 1048576.0, d.symbols.size(), static_cast<long long>(d.sections.size()));
    std::printf("    in process     analyze %.4f s, %s %.4f s (medians of %d)\n", timing.inProcess.ours, ref,
                timing.inProcess.theirs, runs);
    std::printf("    whole process  analyser %.4f s, %s %.4f s\n", timing.whole.ours, ref, timing.whole.theirs);
    if (target > 0)
        std::printf("    time ratio in process     %.2f (median of paired ratios against %s, target <= %.1f) %s\n",
                    timing.inProcess.ratio, ref, target, verdict(timing.inProcess.ratio <= target));
    else
        std::printf("    time ratio in process     %.2f (median of paired ratios against %s)\n", timing.inProcess.ratio,
                    ref);
    std::printf("    time ratio whole process  %.2f (median of paired ratios against %s)\n", timing.whole.ratio, ref);
}

// Prints the peak against the file's size, raw and above the idle child's
// (the analyser's own memory, which the target is about), and what the
// symbol records alone take; returns the ratio above the idle child.
double printMemory(const char *what, const QString &file, const Pairing &memory, double target)
{
    const double fileMiB = QFileInfo(file).size() / 1048576.0;
    const double peakMiB = memory.peakKiB / 1024.0;
    const double idleMiB = memory.theirPeakKiB / 1024.0;
    const double raw = peakMiB / fileMiB;
    const double own = std::max(0.0, peakMiB - idleMiB) / fileMiB;
    const BinaryFileDetails details = BinaryAnalyzer::analyze(file);
    const size_t symbols = details.symbols.size();
    const double recordsMiB = symbols * double(sizeof(SymbolDetails)) / 1048576.0;
    // The fewest bytes the result can take: the records plus each distinct
    // byte buffer they hold, without allocator headers or padding.
    QSet<const char *> buffers;
    double textBytes = 0;
    for (const SymbolDetails &symbol : details.symbols)
        for (const QByteArray *text : {&symbol.name, &symbol.binding, &symbol.kind, &symbol.section})
            if (!text->isEmpty() && !buffers.contains(text->constData())) {
                buffers.insert(text->constData());
                textBytes += text->size() + 1;
            }
    const double floorMiB = recordsMiB + textBytes / 1048576.0;
    std::printf("  memory %s: peak %.1f MiB, idle child %.1f MiB, file %.1f MiB\n", what, peakMiB, idleMiB, fileMiB);
    std::printf("    raw peak / file            %.2f (target <= %.1f) %s\n", raw, target, verdict(raw <= target));
    std::printf("    peak above idle / file     %.2f (target <= %.1f) %s\n", own, target, verdict(own <= target));
    std::printf("    symbol records alone       %zu x %zu B = %.1f MiB = %.2f x the file\n", symbols,
                sizeof(SymbolDetails), recordsMiB, recordsMiB / fileMiB);
    std::printf("    records and their texts    %.1f MiB = %.2f x the file (the least the result can take)\n", floorMiB,
                floorMiB / fileMiB);
    if (idleMiB > peakMiB / 2)
        std::printf("    the idle child's baseline (Qt, libraries) is most of the peak at this size\n");
    return own;
}

int reportElf(const Target &t, const QByteArray &self, int runs)
{
    const Timing timing = timeAgainst(t, self, runs);
    const Pairing memory = peakOf(t.file);
    if (!timing.inProcess.ok || !timing.whole.ok || !memory.ok) {
        std::fprintf(stderr, "a measurement failed\n");
        return 1;
    }
    std::printf("[ELF]\n");
    printTiming("timed file", t, timing, runs, 1.0);
    printMemory("of the timed file", t.file, memory, 2.5);
    return timing.inProcess.ratio <= 1.0 ? 0 : 1;
}

// A large file whose symbol and string tables are small: the analysis must
// cost about what reading those tables costs, whatever the file's size.
int reportLarge(const Target &t, const QByteArray &self, int runs)
{
    const Timing timing = timeAgainst(t, self, runs);
    const Pairing memory = peakOf(t.file);
    if (!timing.inProcess.ok || !timing.whole.ok || !memory.ok) {
        std::fprintf(stderr, "a measurement failed\n");
        return 1;
    }
    quint64 tables = 0;
    for (const SectionInfo &s : BinaryAnalyzer::analyze(t.file).sections)
        if (s.name == QLatin1String(".symtab") || s.name == QLatin1String(".strtab") ||
            s.name == QLatin1String(".dynsym") || s.name == QLatin1String(".dynstr"))
            tables += s.size;
    const double limitMiB = 64 + 2 * (tables / 1048576.0);
    const double peakMiB = memory.peakKiB / 1024.0;
    std::printf("[ELF, large file with few symbols]\n");
    printTiming("timed file", t, timing, runs, 1.5);
    std::printf("  memory: peak %.1f MiB (idle child %.1f MiB), file %.1f MiB, symbol and string tables %.1f KiB, "
                "target <= 64 MiB + 2 x tables = %.1f MiB %s\n",
                peakMiB, memory.theirPeakKiB / 1024.0, QFileInfo(t.file).size() / 1048576.0, tables / 1024.0, limitMiB,
                verdict(peakMiB <= limitMiB));
    return timing.inProcess.ratio <= 1.5 && peakMiB <= limitMiB ? 0 : 1;
}

// Names that demangle to a lot: the analysis runs on the window's thread
// (Build & Run, link with exports, a file opened from the tree), so a 1 MB
// file must take well under 100 ms whatever its names.
int reportHostile(const Target &t, const QByteArray &self, int runs)
{
    const Timing timing = timeAgainst(t, self, runs);
    if (!timing.inProcess.ok || !timing.whole.ok) {
        std::fprintf(stderr, "a measurement failed\n");
        return 1;
    }
    std::printf("[ELF, costly C++ names]\n");
    printTiming("timed file", t, timing, runs, 0);
    const bool fast = timing.inProcess.ours < 0.1;
    std::printf("    analysis %.1f ms for %.2f MB (target < 100 ms) %s\n", timing.inProcess.ours * 1000,
                QFileInfo(t.file).size() / 1e6, verdict(fast));
    return fast ? 0 : 1;
}

// Mach-O and PE: time on both generated files, memory on both; the targets
// are the large file's time (Mach-O) and the dense file's memory.
int reportGenerated(const char *label, const Target &dense, const Target &large, const QByteArray &self, int runs,
                    bool largeTimeTarget)
{
    const Timing denseTiming = timeAgainst(dense, self, runs);
    const Timing largeTiming = timeAgainst(large, self, runs);
    const Pairing denseMemory = peakOf(dense.file);
    const Pairing largeMemory = peakOf(large.file);
    if (!denseTiming.inProcess.ok || !denseTiming.whole.ok || !largeTiming.inProcess.ok || !largeTiming.whole.ok ||
        !denseMemory.ok || !largeMemory.ok) {
        std::fprintf(stderr, "a measurement failed\n");
        return 1;
    }
    std::printf("[%s]\n", label);
    printTiming("dense file", dense, denseTiming, runs, 1.0);
    printTiming("large file", large, largeTiming, runs, 1.0);
    const double denseRatio = printMemory("of the dense file", dense.file, denseMemory, 1.0);
    printMemory("of the large file", large.file, largeMemory, 1.0);
    const bool timeOk = !largeTimeTarget || largeTiming.inProcess.ratio <= 1.0;
    return timeOk && denseRatio <= 1.0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // The whole-process child: analyse one file and exit, nothing else.
    if (argc == 3 && std::strcmp(argv[1], "--analyse") == 0)
        return BinaryAnalyzer::analyze(QString::fromLocal8Bit(argv[2])).valid ? 0 : 1;

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    const QString mode = args.value(1);
    const bool generated = mode == QLatin1String("--macho") || mode == QLatin1String("--pe");
    const bool large = mode == QLatin1String("--large");
    const bool hostile = mode == QLatin1String("--hostile");
    const int runs = std::max(1, args.value(2, QStringLiteral("5")).toInt());

    if (!generated) {
        const QString readelf = tool(QStringLiteral("readelf"));
        if (readelf.isEmpty()) {
            std::fprintf(stderr, "readelf not found\n");
            return 2;
        }
        const std::vector<QByteArray> reference{readelf.toLocal8Bit(), "-W", "-C", "-S", "--dyn-syms", "--syms"};
        if (hostile) {
            QTemporaryDir dir;
            const QString file = makeHostileElf(dir.path(), 1000000);
            if (file.isEmpty())
                return 2;
            // readelf lists the same symbols without demangling them.
            const std::vector<QByteArray> plain{readelf.toLocal8Bit(), "-W", "-S", "--syms"};
            return reportHostile(Target{file, plain, QStringLiteral("readelf")}, self, runs);
        }
        if (large) {
            QTemporaryDir dir; // deleted with the 512 MiB file when the run ends
            std::fprintf(stderr, "generating the large input in %s ...\n", qPrintable(dir.path()));
            const QString file = makeLargeElf(dir.path(), 512);
            if (file.isEmpty())
                return 2;
            return reportLarge(Target{file, reference, QStringLiteral("readelf")}, self, runs);
        }
        const QString path = args.size() > 1 ? args.at(1) : QStringLiteral("/usr/lib/x86_64-linux-gnu/libLLVM-14.so.1");
        if (!QFileInfo(path).isFile()) {
            std::fprintf(stderr, "no such file: %s (pass a file to analyse)\n", qPrintable(path));
            return 2;
        }
        return reportElf(Target{path, reference, QStringLiteral("readelf")}, self, runs);
    }

    const QString readobj = tool(QStringLiteral("llvm-readobj"));
    if (readobj.isEmpty()) {
        std::fprintf(stderr, "llvm-readobj not found\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString folder = dir.path();
    const bool macho = mode == QLatin1String("--macho");
    std::fprintf(stderr, "generating inputs in %s ...\n", qPrintable(folder));
    const QString dense = macho ? makeMachO(folder, QStringLiteral("dense"), 100000, 96)
                                : makePE(folder, QStringLiteral("dense"), 55000, 96);
    const QString largeFile = macho ? makeMachO(folder, QStringLiteral("large"), 62000, 1600)
                                    : makePE(folder, QStringLiteral("large"), 55000, 1600);
    if (dense.isEmpty() || largeFile.isEmpty())
        return 2;
    std::vector<QByteArray> reference{readobj.toLocal8Bit(), "--file-headers", "--sections", "--symbols", "--demangle"};
    if (!macho) {
        reference.push_back("--coff-exports");
        reference.push_back("--coff-imports");
    }
    const QString name = QStringLiteral("llvm-readobj");
    return reportGenerated(macho ? "Mach-O" : "PE", Target{dense, reference, name}, Target{largeFile, reference, name},
                           self, runs, macho);
}
