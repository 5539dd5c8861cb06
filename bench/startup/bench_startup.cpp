// Starts the bundled QUORLIX, the bare window and the limit window 21 times
// each, in turns and the same way, and prints the median time from process
// start to the first paint of each and the medians of the paired ratios to
// the bare window (target for QUORLIX: 3.0 or less), the limit window's
// beside it, and QUORLIX's to the limit window. Then the same on a fresh
// home each time: QUORLIX deploys its plug-ins and stops at the first paint
// of the agreement dialog (target: 3.0 or less).
#include "benchstats.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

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

struct Rounds
{
    QList<double> quorlix, bare, limit;
};

// Each round starts the three programs once, in an order that turns with the
// round, so that none always comes right after another (the one before warms
// caches and the page cache for the next).
bool runRounds(Rounds &rounds, const std::function<double(const char *)> &start)
{
    const char *programs[3] = {QUORLIX_PROGRAM, BAREWINDOW_PROGRAM, LIMITWINDOW_PROGRAM};
    for (int i = 0; i < 21; ++i) {
        double ms[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            const int which = (i + k) % 3;
            ms[which] = start(programs[which]);
            if (ms[which] < 0)
                return false;
        }
        rounds.quorlix << ms[0];
        rounds.bare << ms[1];
        rounds.limit << ms[2];
    }
    return true;
}

// Medians of the ratios of each start to the bare window's start of the same
// round, and the spread of QUORLIX's from the first to the third quartile.
void report(const char *what, const Rounds &r, double target)
{
    QList<double> quorlixRatios, limitRatios, toLimitRatios;
    for (qsizetype i = 0; i < r.bare.size(); ++i) {
        quorlixRatios << r.quorlix[i] / r.bare[i];
        limitRatios << r.limit[i] / r.bare[i];
        toLimitRatios << r.quorlix[i] / r.limit[i];
    }
    std::printf("%s: first paint medians of %lld rounds: QUORLIX %.1f ms, barewindow %.1f ms, limitwindow %.1f ms\n",
                what, static_cast<long long>(r.bare.size()), median(r.quorlix), median(r.bare), median(r.limit));
    std::printf("%s: paired ratio QUORLIX / barewindow: %.2f (target <= %.1f); limitwindow / barewindow: %.2f\n", what,
                median(quorlixRatios), target, median(limitRatios));
    std::printf("%s: paired ratios QUORLIX / barewindow from the first to the third quartile: %.2f to %.2f\n", what,
                quantile(quorlixRatios, 0.25), quantile(quorlixRatios, 0.75));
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
    Rounds main;
    if (!runRounds(main, [&home](const char *program) { return startOnce(program, home.path()); })) {
        std::fprintf(stderr, "a start did not reach its first paint\n");
        return 1;
    }
    report("main window", main, 3.0);

    Rounds first;
    if (!runRounds(first, [](const char *program) { return startOnFreshHome(program); })) {
        std::fprintf(stderr, "a first start did not reach its first paint\n");
        return 1;
    }
    report("first start, agreement", first, 3.0);
    return 0;
}
