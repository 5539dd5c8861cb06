// Starts the bundled QUORLIX, the bare window and the limit window 11 times
// each, in turn and the same way, and prints the median time from process
// start to the first paint of each and the medians of the paired ratios to
// the bare window (target for QUORLIX: 3.0 or less), the limit window's
// beside it, and QUORLIX's to the limit window. Then the same on a fresh
// home each time: QUORLIX deploys its plug-ins and stops at the first paint
// of the agreement dialog (target: 3.0 or less).
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

QProcessEnvironment environment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    env.insert("TMPDIR", home + "/tmp");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LD_PRELOAD", STARTPROBE_LIBRARY);
    return env;
}

// Milliseconds from just before the start to the probe's first paint; -1 on failure.
double startOnce(const QString &program, const QString &home)
{
    QProcess process;
    process.setProcessEnvironment(environment(home));
    const qint64 started = monotonicNs();
    process.start(program, {});
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return -1;
    const QByteArray err = process.readAllStandardError();
    const int at = err.indexOf("STARTPROBE_FIRST_PAINT ");
    if (at < 0)
        return -1;
    const qint64 painted = err.mid(at + 23).split('\n').first().toLongLong();
    return (painted - started) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The folders a start needs; the agreement is accepted only when asked.
void prepareHome(const QString &home, bool accepted)
{
    for (const char *sub : {"runtime", "tmp", ".config/quorlix"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (accepted) {
        QSettings store(home + QStringLiteral("/.config/quorlix/quorlix-App.conf"), QSettings::IniFormat);
        store.setValue("license_v3_accepted", true);
    }
}

// One fresh home per start, made before the clock starts.
double startOnFreshHome(const QString &program)
{
    QTemporaryDir home;
    prepareHome(home.path(), false);
    return startOnce(program, home.path());
}

// Medians of the ratios of each start to the bare window's start of the same round.
void report(const char *what, const QList<double> &quorlix, const QList<double> &bare, const QList<double> &limit,
            double target)
{
    QList<double> quorlixRatios, limitRatios, toLimitRatios;
    for (qsizetype i = 0; i < bare.size(); ++i) {
        quorlixRatios << quorlix[i] / bare[i];
        limitRatios << limit[i] / bare[i];
        toLimitRatios << quorlix[i] / limit[i];
    }
    std::printf("%s: first paint medians: QUORLIX %.1f ms, barewindow %.1f ms, limitwindow %.1f ms\n", what,
                median(quorlix), median(bare), median(limit));
    std::printf("%s: paired ratio QUORLIX / barewindow: %.2f (target <= %.1f); limitwindow / barewindow: %.2f\n", what,
                median(quorlixRatios), target, median(limitRatios));
    std::printf("%s: paired ratio QUORLIX / limitwindow: %.2f\n", what, median(toLimitRatios));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    prepareHome(home.path(), true);
    // Deploys the plug-ins; not timed.
    if (startOnce(QUORLIX_PROGRAM, home.path()) < 0) {
        std::fprintf(stderr, "QUORLIX did not reach its first paint\n");
        return 1;
    }
    QList<double> quorlix, bare, limit;
    for (int i = 0; i < 11; ++i) {
        const double q = startOnce(QUORLIX_PROGRAM, home.path());
        const double b = startOnce(BAREWINDOW_PROGRAM, home.path());
        const double l = startOnce(LIMITWINDOW_PROGRAM, home.path());
        if (q < 0 || b < 0 || l < 0) {
            std::fprintf(stderr, "a start did not reach its first paint\n");
            return 1;
        }
        quorlix << q;
        bare << b;
        limit << l;
    }
    report("main window", quorlix, bare, limit, 3.0);

    QList<double> firstQuorlix, firstBare, firstLimit;
    for (int i = 0; i < 11; ++i) {
        const double q = startOnFreshHome(QUORLIX_PROGRAM);
        const double b = startOnFreshHome(BAREWINDOW_PROGRAM);
        const double l = startOnFreshHome(LIMITWINDOW_PROGRAM);
        if (q < 0 || b < 0 || l < 0) {
            std::fprintf(stderr, "a first start did not reach its first paint\n");
            return 1;
        }
        firstQuorlix << q;
        firstBare << b;
        firstLimit << l;
    }
    report("first start, agreement", firstQuorlix, firstBare, firstLimit, 3.0);
    return 0;
}
