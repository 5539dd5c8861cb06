// Times runner_v2 (run mode, no introspection) against qemu-aarch64 on two
// static AArch64 Linux programs and prints both ratios: one that executes
// 200 million instructions (the emulation's speed) and one of 10 instructions
// (the start-up: loading the runner and its libraries before the first
// instruction). Target: runner_v2 takes at most the time qemu takes on each.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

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

// One timed run in microseconds; -1 when the program fails.
qint64 timedUs(const QString &program, const QStringList &args)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return t.nsecsElapsed() / 1000;
}

qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double medianRatio(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Pairs
{
    std::vector<qint64> qemuUs, runnerUs;
    std::vector<double> ratios;
};

// Paired runs, alternating which engine goes first: the machine is shared,
// and a pair sees the same load. Empty when either engine fails.
Pairs timePairs(const QString &qemu, const QString &runner, const QString &prog, int runs, QTextStream &out)
{
    Pairs pairs;
    const QStringList runnerArgs{prog, "", "--time-limit=600000"};
    for (int i = 0; i < runs; ++i) {
        qint64 q = 0, r = 0;
        if (i % 2) {
            r = timedUs(runner, runnerArgs);
            q = timedUs(qemu, {prog});
        } else {
            q = timedUs(qemu, {prog});
            r = timedUs(runner, runnerArgs);
        }
        if (q < 0 || r < 0) {
            out << "bench_runner: " << (q < 0 ? "qemu-aarch64" : "runner_v2") << " failed on " << prog << "\n";
            return {};
        }
        pairs.qemuUs.push_back(q);
        pairs.runnerUs.push_back(r);
        pairs.ratios.push_back(double(r) / double(std::max<qint64>(q, 1)));
    }
    return pairs;
}

// Prints one line of figures and returns the median of the paired ratios.
double report(const char *what, const Pairs &pairs, QTextStream &out)
{
    const double best = double(*std::min_element(pairs.runnerUs.begin(), pairs.runnerUs.end())) /
                        double(std::max<qint64>(*std::min_element(pairs.qemuUs.begin(), pairs.qemuUs.end()), 1));
    const double ratio = medianRatio(pairs.ratios);
    out << what << ": runner_v2 median " << QString::number(median(pairs.runnerUs) / 1000.0, 'f', 2)
        << " ms, qemu-aarch64 median " << QString::number(median(pairs.qemuUs) / 1000.0, 'f', 2) << " ms ("
        << pairs.ratios.size() << " paired runs)\n";
    out << "  ratio runner_v2 / qemu-aarch64: best of each " << QString::number(best, 'f', 2)
        << ", median of paired runs " << QString::number(ratio, 'f', 2) << " (target <= 1.00) "
        << (ratio <= 1.0 ? "PASS" : "FAIL") << "\n";
    return ratio;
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
    const Pairs shortRuns = timePairs(qemu, runner, dir.filePath("short"), 41, out);
    const Pairs loopRuns = timePairs(qemu, runner, dir.filePath("loop"), 21, out);
    if (shortRuns.ratios.empty() || loopRuns.ratios.empty())
        return 1;
    const double shortRatio = report("10 AArch64 instructions", shortRuns, out);
    const double loopRatio = report("200M AArch64 instructions", loopRuns, out);
    return shortRatio <= 1.0 && loopRatio <= 1.0 ? 0 : 2;
}
