// Times runner_v2 (run mode, no introspection) against qemu-aarch64 on two
// static AArch64 Linux programs and prints both ratios: one that executes
// 200 million instructions (the emulation's speed) and one of 10 instructions
// (the start-up: loading the runner and its libraries before the first
// instruction). Target: runner_v2 takes at most the time qemu takes on each.
// On a shared machine a single long run of either engine varies up to
// threefold, so the CPU time of each run, the spread of the paired ratios and
// the load are printed beside the paired wall-time median.
#include "benchstats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include <sys/resource.h>

namespace {

// 4 instructions per iteration, 50 000 000 iterations.
const char kLoop[] = R"(
.globl _start
_start:
    movz x9, #0xf080
    movk x9, #0x2fa, lsl #16
    mov x1, #0
    mov x2, #0
1:  add x1, x1, #1
    eor x2, x2, x1
    subs x9, x9, #1
    b.ne 1b
    mov x0, #0
    mov x8, #93
    svc #0
)";

// 10 instructions.
const char kShort[] = R"(
.globl _start
_start:
    mov x1, #1
    mov x2, #2
    add x3, x1, x2
    eor x4, x3, x1
    sub x5, x4, x2
    orr x6, x5, x1
    and x7, x6, x3
    mov x0, #0
    mov x8, #93
    svc #0
)";

bool exec(const QString &program, const QStringList &args, const QString &dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

qint64 childCpuUs()
{
    rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

struct Timing
{
    qint64 wallUs = -1; // -1: the program failed
    qint64 cpuUs = 0;   // user + system time of the program
};

// One timed run. The child is reaped before waitForFinished() returns, so its
// CPU time is in the difference of the children's usage.
Timing timed(const QString &program, const QStringList &args)
{
    QProcess p;
    const qint64 cpuBefore = childCpuUs();
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return {t.nsecsElapsed() / 1000, childCpuUs() - cpuBefore};
}

double ratio(qint64 runner, qint64 qemu)
{
    return double(runner) / double(std::max<qint64>(qemu, 1));
}

struct Pairs
{
    std::vector<qint64> qemuUs, runnerUs;       // wall time
    std::vector<qint64> qemuCpuUs, runnerCpuUs; // user + system
    std::vector<double> ratios, cpuRatios;
};

// Paired runs, alternating which engine goes first: the machine is shared,
// and a pair sees the same load. Empty when either engine fails.
Pairs timePairs(const QString &qemu, const QString &runner, const QString &prog, int runs, QTextStream &out)
{
    Pairs pairs;
    const QStringList runnerArgs{prog, "", "--time-limit=600000"};
    for (int i = 0; i < runs; ++i) {
        Timing q, r;
        if (i % 2) {
            r = timed(runner, runnerArgs);
            q = timed(qemu, {prog});
        } else {
            q = timed(qemu, {prog});
            r = timed(runner, runnerArgs);
        }
        if (q.wallUs < 0 || r.wallUs < 0) {
            out << "bench_runner: " << (q.wallUs < 0 ? "qemu-aarch64" : "runner_v2") << " failed on " << prog << "\n";
            return {};
        }
        pairs.qemuUs.push_back(q.wallUs);
        pairs.runnerUs.push_back(r.wallUs);
        pairs.qemuCpuUs.push_back(q.cpuUs);
        pairs.runnerCpuUs.push_back(r.cpuUs);
        pairs.ratios.push_back(ratio(r.wallUs, q.wallUs));
        pairs.cpuRatios.push_back(ratio(r.cpuUs, q.cpuUs));
    }
    return pairs;
}

QString ms(qint64 us)
{
    return QString::number(double(us) / 1000.0, 'f', 2);
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
}

// Prints the figures of one program and returns the median of the paired
// wall-time ratios, which the target is judged on.
double report(const char *what, const Pairs &pairs, QTextStream &out)
{
    const auto best = [](const std::vector<qint64> &v) { return *std::min_element(v.begin(), v.end()); };
    const double ratioMedian = median(pairs.ratios);
    out << what << ": runner_v2 median " << ms(median(pairs.runnerUs)) << " ms, qemu-aarch64 median "
        << ms(median(pairs.qemuUs)) << " ms (" << pairs.ratios.size() << " paired runs)\n";
    out << "  ratio runner_v2 / qemu-aarch64: best of each "
        << QString::number(ratio(best(pairs.runnerUs), best(pairs.qemuUs)), 'f', 2) << ", median of paired runs "
        << QString::number(ratioMedian, 'f', 2) << " (target <= 1.00) " << (ratioMedian <= 1.0 ? "PASS" : "FAIL")
        << "\n";
    out << "  paired wall-time ratios from the first to the third quartile: "
        << QString::number(quantile(pairs.ratios, 0.25), 'f', 2) << " to "
        << QString::number(quantile(pairs.ratios, 0.75), 'f', 2) << "\n";
    out << "  CPU time (user + system): runner_v2 median " << ms(median(pairs.runnerCpuUs)) << " ms, best "
        << ms(best(pairs.runnerCpuUs)) << " ms; qemu-aarch64 median " << ms(median(pairs.qemuCpuUs)) << " ms, best "
        << ms(best(pairs.qemuCpuUs)) << " ms\n";
    out << "  CPU time ratio: best of each "
        << QString::number(ratio(best(pairs.runnerCpuUs), best(pairs.qemuCpuUs)), 'f', 2) << ", median of paired runs "
        << QString::number(median(pairs.cpuRatios), 'f', 2) << "\n";
    return ratioMedian;
}

bool buildProgram(const QString &as, const QString &ld, const QString &dir, const QString &name, const char *source)
{
    QFile src(dir + "/" + name + ".s");
    if (!src.open(QIODevice::WriteOnly) || src.write(source) < 0)
        return false;
    src.close();
    return exec(as, {name + ".s", "-o", name + ".o"}, dir) && exec(ld, {"-static", name + ".o", "-o", name}, dir);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString as = QStandardPaths::findExecutable("aarch64-linux-gnu-as");
    const QString ld = QStandardPaths::findExecutable("aarch64-linux-gnu-ld");
    const QString qemu = QStandardPaths::findExecutable("qemu-aarch64");
    const QString runner = QString::fromUtf8(QUORLIX_RUNNER_PATH);
    if (as.isEmpty() || ld.isEmpty() || qemu.isEmpty()) {
        out << "bench_runner: aarch64-linux-gnu-as, aarch64-linux-gnu-ld and qemu-aarch64 are needed\n";
        return 1;
    }
    QTemporaryDir dir;
    if (!buildProgram(as, ld, dir.path(), "loop", kLoop) || !buildProgram(as, ld, dir.path(), "short", kShort)) {
        out << "bench_runner: cannot build the test programs\n";
        return 1;
    }
    const QString loadBefore = loadAverage();
    const Pairs shortRuns = timePairs(qemu, runner, dir.filePath("short"), 41, out);
    const Pairs loopRuns = timePairs(qemu, runner, dir.filePath("loop"), 41, out);
    if (shortRuns.ratios.empty() || loopRuns.ratios.empty())
        return 1;
    out << "load average (1, 5, 15 min): " << loadBefore << " before, " << loadAverage() << " after\n";
    const double shortRatio = report("10 AArch64 instructions", shortRuns, out);
    const double loopRatio = report("200M AArch64 instructions", loopRuns, out);
    return shortRatio <= 1.0 && loopRatio <= 1.0 ? 0 : 2;
}
