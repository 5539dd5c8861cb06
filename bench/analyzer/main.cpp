// Times BinaryAnalyzer::analyze on one file against
// `readelf -W -C -S --dyn-syms --syms` on the same file, and compares the
// analyser's peak memory with the file's size. Every measurement runs in a
// child process of its own so that its peak resident size is its own.
//
//   bench_analyzer [file] [runs]

#include "binaryanalyzer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

Sample median(std::vector<Sample> samples)
{
    std::sort(samples.begin(), samples.end(), [](const Sample &a, const Sample &b) { return a.seconds < b.seconds; });
    Sample m = samples[samples.size() / 2];
    for (const Sample &s : samples)
        m.peakKiB = std::max(m.peakKiB, s.peakKiB);
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = args.size() > 1 ? args.at(1) : QStringLiteral("/usr/lib/x86_64-linux-gnu/libLLVM-14.so.1");
    const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 5;
    const QFileInfo info(path);
    if (!info.isFile()) {
        std::fprintf(stderr, "no such file: %s (pass a file to analyse)\n", qPrintable(path));
        return 2;
    }
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty()) {
        std::fprintf(stderr, "readelf not found\n");
        return 2;
    }
    const QByteArray file = path.toLocal8Bit();
    const QByteArray tool = readelf.toLocal8Bit();

    const auto runAnalyze = [&] {
        const BinaryFileDetails d = BinaryAnalyzer::analyze(path);
        return d.valid ? 0 : 1;
    };
    const auto runReadelf = [&] {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(tool.constData(), "readelf", "-W", "-C", "-S", "--dyn-syms", "--syms", file.constData(),
              static_cast<char *>(nullptr));
        return 127;
    };

    // Warm the page cache so both sides read from memory. Nothing big may be
    // resident in this process before a fork: children would inherit it.
    measure(runReadelf);
    measure(runAnalyze);
    const Sample baseline = measure([] { return 0; });

    std::vector<Sample> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(measure(runAnalyze));
        theirs.push_back(measure(runReadelf));
    }
    const Sample a = median(ours);
    const Sample r = median(theirs);
    if (!a.ok || !r.ok) {
        std::fprintf(stderr, "a measurement failed (analyse ok=%d, readelf ok=%d)\n", a.ok, r.ok);
        return 1;
    }
    const BinaryFileDetails details = BinaryAnalyzer::analyze(path);
    const double fileMiB = info.size() / 1048576.0;
    const double peakMiB = a.peakKiB / 1024.0;
    std::printf("file            %s\n", qPrintable(path));
    std::printf("file size       %.1f MiB, %zu symbols, %lld sections\n", fileMiB, details.symbols.size(),
                static_cast<long long>(details.sections.size()));
    std::printf("analyze         %.3f s (median of %d), peak %.1f MiB (process baseline %.1f MiB)\n", a.seconds,
                runs, peakMiB, baseline.peakKiB / 1024.0);
    std::printf("readelf         %.3f s (median of %d), peak %.1f MiB\n", r.seconds, runs, r.peakKiB / 1024.0);
    const double timeRatio = a.seconds / r.seconds;
    const double memoryRatio = peakMiB / fileMiB;
    std::printf("time ratio      %.2f (analyze / readelf, target <= 1.0) %s\n", timeRatio,
                timeRatio <= 1.0 ? "OK" : "OVER");
    std::printf("memory ratio    %.2f (peak / file size, target < 2.5) %s\n", memoryRatio,
                memoryRatio < 2.5 ? "OK" : "OVER");
    return timeRatio <= 1.0 && memoryRatio < 2.5 ? 0 : 1;
}
