// Times runner_v2 (run mode, no introspection) against qemu-aarch64 on one
// static AArch64 Linux program that executes 200 million instructions, and
// prints the ratio. Target: runner_v2 takes at most 1.5 times qemu's time.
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

// Best of several runs: the machine is shared, and the least disturbed run
// is the fairest measure of each program.
qint64 bestMs(const QString &program, const QStringList &args, int runs, bool &ok)
{
    qint64 best = -1;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            ok = false;
            return -1;
        }
        const qint64 ms = t.elapsed();
        best = best < 0 ? ms : std::min(best, ms);
    }
    ok = true;
    return best;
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
    if (!exec(as, {"loop.s", "-o", "loop.o"}, dir.path()) || !exec(ld, {"-static", "loop.o", "-o", "loop"}, dir.path())) {
        out << "bench_runner: cannot build the loop program\n";
        return 1;
    }
    const QString prog = dir.filePath("loop");
    const int runs = 5;
    bool ok = false;
    const qint64 qemuMs = bestMs(qemu, {prog}, runs, ok);
    if (!ok) {
        out << "bench_runner: qemu-aarch64 failed on the loop\n";
        return 1;
    }
    const qint64 runnerMs = bestMs(runner, {prog, "", "--time-limit=600000"}, runs, ok);
    if (!ok) {
        out << "bench_runner: runner_v2 failed on the loop\n";
        return 1;
    }
    const double ratio = double(runnerMs) / double(std::max<qint64>(qemuMs, 1));
    out << "200M AArch64 instructions: runner_v2 " << runnerMs << " ms, qemu-aarch64 " << qemuMs << " ms (best of "
        << runs << ")\n";
    out << "ratio runner_v2 / qemu-aarch64 = " << QString::number(ratio, 'f', 2) << " (target <= 1.50) "
        << (ratio <= 1.5 ? "PASS" : "FAIL") << "\n";
    return ratio <= 1.5 ? 0 : 2;
}
