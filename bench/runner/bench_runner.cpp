// Times runner_v2 (run mode, no introspection) against qemu-aarch64 on one
// static AArch64 Linux program that executes 200 million instructions, and
// prints the ratio. Target: runner_v2 takes at most the time qemu takes.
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

bool exec(const QString &program, const QStringList &args, const QString &dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// One timed run; -1 when the program fails.
qint64 timedMs(const QString &program, const QStringList &args)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return t.elapsed();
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
    QFile src(dir.filePath("loop.s"));
    if (!src.open(QIODevice::WriteOnly) || src.write(kLoop) < 0)
        return 1;
    src.close();
    if (!exec(as, {"loop.s", "-o", "loop.o"}, dir.path()) ||
        !exec(ld, {"-static", "loop.o", "-o", "loop"}, dir.path())) {
        out << "bench_runner: cannot build the loop program\n";
        return 1;
    }
    const QString prog = dir.filePath("loop");
    // Paired runs, alternating which engine goes first: the machine is
    // shared, and a pair sees the same load. Best of each and the median of
    // the pairs' ratios are both printed; the target is judged on the median.
    const int runs = 7;
    std::vector<qint64> qemuMs, runnerMs;
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        qint64 q = 0, r = 0;
        if (i % 2) {
            r = timedMs(runner, {prog, "", "--time-limit=600000"});
            q = timedMs(qemu, {prog});
        } else {
            q = timedMs(qemu, {prog});
            r = timedMs(runner, {prog, "", "--time-limit=600000"});
        }
        if (q < 0) {
            out << "bench_runner: qemu-aarch64 failed on the loop\n";
            return 1;
        }
        if (r < 0) {
            out << "bench_runner: runner_v2 failed on the loop\n";
            return 1;
        }
        qemuMs.push_back(q);
        runnerMs.push_back(r);
        ratios.push_back(double(r) / double(std::max<qint64>(q, 1)));
    }
    const double best = double(*std::min_element(runnerMs.begin(), runnerMs.end())) /
                        double(std::max<qint64>(*std::min_element(qemuMs.begin(), qemuMs.end()), 1));
    const double ratio = medianRatio(ratios);
    out << "200M AArch64 instructions: runner_v2 median " << median(runnerMs) << " ms, qemu-aarch64 median "
        << median(qemuMs) << " ms (" << runs << " paired runs)\n";
    out << "ratio runner_v2 / qemu-aarch64: best of each " << QString::number(best, 'f', 2)
        << ", median of paired runs " << QString::number(ratio, 'f', 2) << " (target <= 1.00) "
        << (ratio <= 1.0 ? "PASS" : "FAIL") << "\n";
    return ratio <= 1.0 ? 0 : 2;
}
