// Times BinaryAnalyzer::analyze against the platform's own file dumper and
// compares the analyser's peak memory with the file's size. Every
// measurement runs in a child process of its own so that its peak resident
// size is its own; analyser and reference run in pairs, and each ratio is
// the median of the pairs' ratios.
//
//   bench_analyzer [file] [runs]      ELF file against readelf
//   bench_analyzer --macho [runs]     generated arm64 dylibs against llvm-readobj
//   bench_analyzer --pe [runs]        generated PE DLLs against llvm-readobj
//
// Two timings: "in process" forks a warm process that only calls analyze();
// "whole process" starts a program that analyses the file and exits, as a
// user or a script meets it.

#include "binaryanalyzer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Pairing
{
    double ours = 0, theirs = 0, ratio = 0;
    long peakKiB = 0;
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

struct Target
{
    QString file;
    std::vector<QByteArray> reference; // argv without the file
    QString referenceName;
};

int report(const char *label, const Target &timed, const QString &large, const QByteArray &self, int runs)
{
    const QByteArray file = timed.file.toLocal8Bit();
    std::vector<QByteArray> ref = timed.reference;
    ref.push_back(file);
    const auto analyse = [&] { return BinaryAnalyzer::analyze(timed.file).valid ? 0 : 1; };
    const Pairing inProcess = paired(analyse, program(ref), runs);
    const Pairing whole = paired(program({self, "--analyse", file}), program(ref), runs);

    const QString big = large.isEmpty() ? timed.file : large;
    const Pairing memory = paired([&] { return BinaryAnalyzer::analyze(big).valid ? 0 : 1; }, [] { return 0; }, 1);
    const double bigMiB = QFileInfo(big).size() / 1048576.0;
    const double memoryRatio = memory.peakKiB / 1024.0 / bigMiB;

    if (!inProcess.ok || !whole.ok || !memory.ok) {
        std::fprintf(stderr, "a measurement failed\n");
        return 1;
    }
    const BinaryFileDetails d = BinaryAnalyzer::analyze(timed.file);
    const char *ref0 = qPrintable(timed.referenceName);
    std::printf("[%s] timed file %s: %.1f MiB, %zu symbols, %lld sections\n", label, file.constData(),
                QFileInfo(timed.file).size() / 1048576.0, d.symbols.size(), static_cast<long long>(d.sections.size()));
    std::printf("  in process     analyze %.3f s, %s %.3f s (medians of %d)\n", inProcess.ours, ref0, inProcess.theirs,
                runs);
    std::printf("  whole process  analyser %.3f s, %s %.3f s\n", whole.ours, ref0, whole.theirs);
    std::printf("  time ratio in process     %.2f (target <= 1.0) %s\n", inProcess.ratio,
                inProcess.ratio <= 1.0 ? "OK" : "OVER");
    std::printf("  time ratio whole process  %.2f (target <= 1.0) %s\n", whole.ratio,
                whole.ratio <= 1.0 ? "OK" : "OVER");
    std::printf("  memory ratio              %.2f (peak %.1f MiB / file %.1f MiB, target <= 2.5) %s\n", memoryRatio,
                memory.peakKiB / 1024.0, bigMiB, memoryRatio <= 2.5 ? "OK" : "OVER");
    return inProcess.ratio <= 1.0 && whole.ratio <= 1.0 && memoryRatio <= 2.5 ? 0 : 1;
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
    const int runs = std::max(1, args.value(2, QStringLiteral("5")).toInt());

    if (!generated) {
        const QString path = args.size() > 1 ? args.at(1) : QStringLiteral("/usr/lib/x86_64-linux-gnu/libLLVM-14.so.1");
        if (!QFileInfo(path).isFile()) {
            std::fprintf(stderr, "no such file: %s (pass a file to analyse)\n", qPrintable(path));
            return 2;
        }
        const QString readelf = tool(QStringLiteral("readelf"));
        if (readelf.isEmpty()) {
            std::fprintf(stderr, "readelf not found\n");
            return 2;
        }
        const Target t{
            path, {readelf.toLocal8Bit(), "-W", "-C", "-S", "--dyn-syms", "--syms"}, QStringLiteral("readelf")};
        return report("ELF", t, QString(), self, runs);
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
    const QString large = macho ? makeMachO(folder, QStringLiteral("large"), 62000, 1600)
                                : makePE(folder, QStringLiteral("large"), 55000, 1600);
    if (dense.isEmpty() || large.isEmpty())
        return 2;
    std::vector<QByteArray> reference{readobj.toLocal8Bit(), "--file-headers", "--sections", "--symbols", "--demangle"};
    if (!macho) {
        reference.push_back("--coff-exports");
        reference.push_back("--coff-imports");
    }
    return report(macho ? "Mach-O" : "PE", Target{dense, reference, QStringLiteral("llvm-readobj")}, large, self, runs);
}
