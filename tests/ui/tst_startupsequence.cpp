// Runs the real QUORLIX program, from a bundle laid out by the test, with a
// private home and temporary folder per case.
#include "applicationstartup.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using testenv::readFile;
using testenv::writeFile;

namespace {
const QString sentinelId = "com.quorlix.tools.sentinel";
}

// Cases share the bundle and the temporary folder but build their own Home. The usual path is
// start(), waitForWindow() and terminate(), after which the exit status, standard error and the
// files left in the home are checked. A case that leaves a process running would get the next
// start refused, because the instance key is shared too.
class TestStartupSequence : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    // Filled once by initTestCase(). Cases that need other contents build a second bundle under
    // work and point bundleDir at it.
    QString bundle;
    QString bundleDir; // another bundle for one case, empty: the usual one
    // Shared by this process and the programs it starts, so that both sides derive the instance
    // segment from the same key file.
    QString tmpDir;

    // Both folders are deleted when a Home goes out of scope. The cases declare it before the
    // QProcess that uses it, so the process is destroyed, and killed if still running, before its
    // files vanish.
    struct Home
    {
        QTemporaryDir dir;
        // The program flushes its settings to the disk as it quits; on a busy
        // disk that alone can take seconds, which is not what these cases
        // time. A memory file system, where there is one, keeps them.
        QTemporaryDir configDir{memoryFolder() + "/quorlix-config-XXXXXX"};
        QString path(const QString &sub = QString()) const { return dir.path() + "/" + sub; }
        // Falls back to .config inside the home when the separate folder could not be created.
        // environment() exports this same path, so the test and the program agree on it in both
        // situations.
        QString config(const QString &sub = QString()) const
        {
            return (configDir.isValid() ? configDir.path() : path(".config")) + "/" + sub;
        }
        // Follows from the XDG_DATA_HOME that environment() sets; the two have to change together.
        // The result has no trailing slash.
        QString pluginRoot() const { return path(".local/share/quorlix/Core/Plugins"); }

        static QString memoryFolder()
        {
            // The folder must be a writable tmpfs with more than 16 MiB free (16 << 20 is
            // 16,777,216 bytes). Otherwise the settings go to the ordinary temporary folder, which
            // is slower but works the same.
            const QStorageInfo shm(QStringLiteral("/dev/shm"));
            if (shm.isValid() && !shm.isReadOnly() && shm.fileSystemType() == "tmpfs" &&
                shm.bytesAvailable() > (16 << 20))
                return shm.rootPath();
            return QDir::tempPath();
        }
    };

    static void acceptAgreement(const Home &home)
    {
        // QSettings writes its file at the latest when it is destroyed, so the acceptance is on
        // the disk when this returns. It has to be called before start(); without it the program
        // stops at the agreement dialog.
        QSettings store(home.config("quorlix/quorlix-App.conf"), QSettings::IniFormat);
        store.setValue("license_v3_accepted", true);
    }

    QProcessEnvironment environment(const Home &home, const QString &platform = "offscreen",
                                    const QString &display = QString()) const
    {
        // The XDG folders are set one by one because values inherited from the caller's session
        // would take precedence over the defaults derived from HOME.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.config());
        env.insert("XDG_DATA_HOME", home.path(".local/share"));
        env.insert("XDG_CACHE_HOME", home.path(".cache"));
        env.insert("XDG_STATE_HOME", home.path(".local/state"));
        env.insert("XDG_RUNTIME_DIR", home.path("runtime"));
        // The single-instance key file lives in the temporary folder.
        env.insert("TMPDIR", tmpDir);
        env.insert("QT_QPA_PLATFORM", platform);
        // Puts the message type at the start of the line. warnings() and the "debug: StyleManager"
        // check depend on this exact form.
        env.insert("QT_MESSAGE_PATTERN", "%{type}: %{message}");
        env.insert("LANG", "fr_FR.UTF-8");
        // LC_ALL overrides LANG, so an inherited value would undo the French locale set just
        // above.
        env.remove("LC_ALL");
        // With an empty display the inherited DISPLAY, if there is one, stays as it is; the
        // offscreen platform does not use it.
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        return env;
    }

    // Qt expects the runtime folder to belong to the user with access for nobody else, and prints
    // a warning otherwise, which would spoil the cases that look for warnings. Call it before the
    // program starts.
    static void prepareHome(const Home &home)
    {
        QDir().mkpath(home.path("runtime"));
        QFile::setPermissions(home.path("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A failed check in here returns from this helper, not from the calling case. The case then
    // fails at its own waitForWindow() or waitForOutput(), since the process is not running.
    void start(QProcess &process, const Home &home, const QString &platform = "offscreen",
               const QString &display = QString())
    {
        prepareHome(home);
        process.setProcessEnvironment(environment(home, platform, display));
        // bundleDir is read at this moment and not kept, so a case may clear it as soon as start()
        // has returned.
        process.start((bundleDir.isEmpty() ? bundle : bundleDir) + "/bin/QUORLIX", {});
        QVERIFY2(process.waitForStarted(5000), qPrintable(process.errorString()));
    }

    // A window of the instance exists once a live process holds the segment.
    static bool waitForWindow(QProcess &process, int timeout = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeout) {
            // A program that has already ended cannot open a window, so the wait stops here
            // instead of using up the timeout.
            if (process.state() != QProcess::Running)
                return false;
            // The probe is not a pure read: it clears a stale segment it comes across. A case
            // about stale segments must not call this too early.
            if (ApplicationStartup::anotherInstanceRunning(ApplicationStartup::singleInstanceKey))
                return true;
            // qWait() runs the event loop, which lets QProcess notice that the program has ended
            // and update the state tested above.
            QTest::qWait(50);
        }
        return false;
    }

    // Searches all the output gathered so far, because the text may arrive split over two reads.
    // What was read stays in collected; hand it on to terminate() to keep the whole log.
    static bool waitForOutput(QProcess &process, const QByteArray &text, QByteArray &collected, int timeout = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeout && !collected.contains(text)) {
            // The wait follows standard output, the default read channel, while standard error is
            // buffered meanwhile. A false result is therefore usual and just means that 100 ms
            // have passed; the loop ends early when the process is gone as well.
            if (!process.waitForReadyRead(100) && process.state() != QProcess::Running)
                break;
            collected += process.readAllStandardError();
        }
        // Picks up what arrived just before the loop ended, such as the last words of a program
        // that quit.
        collected += process.readAllStandardError();
        return collected.contains(text);
    }

    // Ends the instance the way a desktop session does and returns its
    // standard error.
    static QByteArray terminate(QProcess &process, QByteArray collected = QByteArray())
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        // An instance that ignores SIGTERM for 15 seconds is killed. Its exit status is then
        // CrashExit, so a case that expects NormalExit reports the hang.
        if (!process.waitForFinished(15000)) {
            process.kill();
            process.waitForFinished(5000);
        }
        return collected + process.readAllStandardError();
    }

    // Works line by line on the prefixes that QT_MESSAGE_PATTERN adds. Debug and info lines are
    // dropped, and for a message of several lines just the first is returned.
    static QStringList warnings(const QByteArray &stderrText)
    {
        QStringList found;
        for (const QString &line : QString::fromUtf8(stderrText).split('\n')) {
            if (line.startsWith("warning:") || line.startsWith("critical:") || line.startsWith("fatal:"))
                found << line;
        }
        return found;
    }

private slots:
    // Lays out a small bundle from the built one named by QUORLIX_BUNDLE_DIR: the program, a few
    // real plug-ins, the runner, a registry and a licence text. A missing program fails here with
    // its path, before any case runs.
    void initTestCase()
    {
        const QString program = qEnvironmentVariable("QUORLIX_BUNDLE_DIR") + "/bin/QUORLIX";
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        bundle = work.filePath("bundle");
        tmpDir = work.filePath("tmp");
        QDir().mkpath(tmpDir);
        // This process probes the instances' segment under the same key file.
        qputenv("TMPDIR", tmpDir.toLocal8Bit());

        QDir().mkpath(bundle + "/bin");
        QVERIFY(QFile::copy(program, bundle + "/bin/QUORLIX"));
        // The file holds plain text instead of a library, so firstStartDeploysSecondDoesNot() can
        // recognise the deployed copy by its content.
        writeFile(bundle + "/PlugIns/com.quorlix.test.delivered.so", "delivered");
        // Serves as the pattern for the other registry entries, which copy it and replace the id,
        // and mostly the tag and name.
        QJsonObject record{{"id", "com.quorlix.test.delivered"},
                           {"version", "1.0.0"},
                           {"tag", "test"},
                           {"name", "Delivered"},
                           {"isActive", true},
                           {"type", "native"},
                           {"is_custom", false}};
        // Listed at version 1.0.0 with no file in PlugIns. signedUpdateInstalledAtNextStart()
        // brings the file and expects this entry to move to 2.0.0.
        QJsonObject update = record;
        update["id"] = "com.quorlix.test.update";
        // The window's first request goes to the toolchain plug-in.
        const QString toolchain = "com.quorlix.tools.toolchain";
        QVERIFY(QFile::copy(qEnvironmentVariable("QUORLIX_BUNDLE_DIR") + "/PlugIns/" + toolchain + ".so",
                            bundle + "/PlugIns/" + toolchain + ".so"));
        QJsonObject toolchainRecord = record;
        toolchainRecord["id"] = toolchain;
        toolchainRecord["tag"] = "toolchain";
        toolchainRecord["name"] = "Toolchain Engine";
        // The start-up checks reach the update engine (no server set) and the runner check.
        QJsonArray plugins{record, update, toolchainRecord};
        for (const auto &[id, tag] :
             QList<QPair<QString, QString>>{{"com.quorlix.core.update", "update"}, {sentinelId, "sentinel"}}) {
            QVERIFY(QFile::copy(qEnvironmentVariable("QUORLIX_BUNDLE_DIR") + "/PlugIns/" + id + ".so",
                                bundle + "/PlugIns/" + id + ".so"));
            QJsonObject entry = record;
            entry["id"] = id;
            entry["tag"] = tag;
            entry["name"] = id;
            plugins.append(entry);
        }
        // The runner check compares the deployed runner with this one, so
        // damagedRunnerRestoredAtStart() needs it in the bundle.
        QVERIFY(QFile::copy(qEnvironmentVariable("QUORLIX_BUNDLE_DIR") + "/PlugIns/runner_v2",
                            bundle + "/PlugIns/runner_v2"));
        // The nesting families, core, plugins is the one signedUpdateInstalledAtNextStart() walks
        // when it reads the deployed registry back.
        QJsonObject core{{"plugins", plugins}, {"selected_default", ""}};
        writeFile(bundle + "/Resources/config/core.json",
                  QJsonDocument(QJsonObject{{"families", QJsonObject{{"core", core}}}}).toJson());
        writeFile(bundle + "/Resources/licenses/license_fr.txt", "licence");
    }

    // The second row uses the real X11 platform plug-in on a virtual server, which exercises
    // window code that the offscreen platform does not.
    void startsAndClosesWithoutWarnings_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::newRow("offscreen") << "offscreen";
        QTest::newRow("xvfb") << "xcb";
    }
    void startsAndClosesWithoutWarnings()
    {
        QFETCH(QString, platform);
        QProcess xvfb;
        QString display;
        if (platform == "xcb") {
            if (QStandardPaths::findExecutable("Xvfb").isEmpty())
                QSKIP("Xvfb is not installed");
            // With -displayfd, Xvfb picks a free display itself and writes its number to the given
            // descriptor, here standard output. Runs side by side therefore do not fight over a
            // fixed number.
            xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
            QVERIFY(xvfb.waitForStarted(5000));
            QByteArray number;
            // The number is complete once its newline is in. The loop also ends when nothing
            // arrives for 5 seconds or Xvfb quits, and the next check catches an empty result.
            while (!number.contains('\n') && xvfb.waitForReadyRead(5000))
                number += xvfb.readAllStandardOutput();
            QVERIFY2(!number.trimmed().isEmpty(), "Xvfb gave no display");
            // An output of "99\n" becomes ":99".
            display = ":" + QString::fromLatin1(number.trimmed());
        }

        Home home;
        acceptAgreement(home);
        QProcess app;
        start(app, home, platform, display);
        QVERIFY(waitForWindow(app));
        const QByteArray errors = terminate(app);
        // Xvfb goes after the program: losing its X server first would end the program with a
        // connection error instead of a normal exit.
        if (xvfb.state() == QProcess::Running) {
            xvfb.terminate();
            xvfb.waitForFinished(5000);
        }
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QStringList found = warnings(errors);
        // The offscreen platform cannot pass size hints on and says so.
        if (platform == "offscreen")
            found.removeAll("warning: This plugin does not support propagateSizeHints()");
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
        QVERIFY2(errors.contains("debug: StyleManager initialisé avec UI: Inter et Mono: JetBrains Mono"),
                 errors.constData());
        // The close went through the window: its geometry was saved.
        const QSettings env(home.config("org.quorlix/quorlixEnv.conf"), QSettings::IniFormat);
        QVERIFY(env.contains("window/geometry"));
        QVERIFY(env.contains("splitter/workspace"));
        // No live process holds the segment after a clean close, so the next start is not refused.
        QVERIFY(!ApplicationStartup::anotherInstanceRunning(ApplicationStartup::singleInstanceKey));
    }

    void secondInstanceIsRefused()
    {
        Home home;
        acceptAgreement(home);
        QProcess first;
        start(first, home);
        QVERIFY(waitForWindow(first));

        QProcess second;
        start(second, home);
        // The second one sits on its message box instead of starting.
        QVERIFY(!second.waitForFinished(1500));
        const QByteArray errors = terminate(second);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The fonts are set up after the instance check, so a trace of StyleManager would mean
        // that the second instance had gone past its refusal.
        QVERIFY2(!errors.contains("StyleManager"), errors.constData());
        // The second instance's exit must leave the first one's segment in place.
        QVERIFY(ApplicationStartup::anotherInstanceRunning(ApplicationStartup::singleInstanceKey));

        terminate(first);
        QCOMPARE(first.exitCode(), 0);
    }

    void crashedInstanceDoesNotBlockTheNext()
    {
        Home home;
        acceptAgreement(home);
        QProcess crashed;
        start(crashed, home);
        QVERIFY(waitForWindow(crashed));
        crashed.kill(); // SIGKILL leaves the segment behind
        QVERIFY(crashed.waitForFinished(5000));

        QProcess next;
        start(next, home);
        // Watch the output rather than the segment: probing from here would
        // clear the stale segment before the new instance meets it.
        QByteArray errors;
        QVERIFY2(waitForOutput(next, "StyleManager initialisé", errors), errors.constData());
        // The probe waits until the fonts line has shown that the new instance got past its own
        // check with the stale segment still there.
        QVERIFY(waitForWindow(next));
        errors = terminate(next, errors);
        QCOMPARE(next.exitStatus(), QProcess::NormalExit);
        QCOMPARE(next.exitCode(), 0);
    }

    // Another user's instance (another home, the same machine and key file
    // folder) does not make this user's start a second instance.
    void anotherUsersInstanceDoesNotBlock()
    {
        if (::geteuid() != 0)
            QSKIP("starting a program as another user needs root");
        const uid_t other = 65534; // nobody
        Home otherHome;
        acceptAgreement(otherHome);
        // start() is not used for this instance, so its runtime folder is made here, before the
        // chown below hands it over with the rest of the home folder.
        prepareHome(otherHome);
        // The other user reaches the bundle and shares the key file folder.
        for (const QString &folder : {work.path(), bundle, bundle + "/bin", bundle + "/PlugIns", bundle + "/Resources"})
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        ::chmod(QFile::encodeName(tmpDir).constData(), 01777);
        ::chmod(QFile::encodeName(otherHome.path()).constData(), 0755);
        QProcess chown;
        // The argument expands to "65534:65534", the same number for user and group.
        chown.start("chown", {"-R", QString("%1:%1").arg(other), otherHome.path()});
        QVERIFY(chown.waitForFinished(10000) && chown.exitCode() == 0);

        QProcess theirs;
        theirs.setProcessEnvironment(environment(otherHome));
        // Runs in the child between fork and exec. Groups and group id have to go first, since
        // after setuid() the process no longer has the right to change them. On failure _exit()
        // ends the child before the program could run as root, and without running the exit
        // handlers it inherited.
        theirs.setChildProcessModifier([other] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(other) != 0 || ::setuid(other) != 0)
                ::_exit(127);
        });
        theirs.start(bundle + "/bin/QUORLIX", {});
        QVERIFY2(theirs.waitForStarted(5000), qPrintable(theirs.errorString()));
        // The key depends on the user id, which is what keeps the two users' instances apart
        // although they share a key file folder.
        const QString theirKey = ApplicationStartup::singleInstanceKeyFor(other);
        QVERIFY(QTest::qWaitFor([&] { return ApplicationStartup::anotherInstanceRunning(theirKey); }, 15000));

        Home home;
        acceptAgreement(home);
        QProcess mine;
        start(mine, home);
        // A refused start never gets as far as the fonts.
        QByteArray errors;
        QVERIFY2(waitForOutput(mine, "StyleManager initialisé", errors), errors.constData());
        QVERIFY(waitForWindow(mine));
        // Both segments are held at the same time here: starting this user's instance has not
        // disturbed the other one.
        QVERIFY(ApplicationStartup::anotherInstanceRunning(theirKey));
        terminate(mine, errors);
        QCOMPARE(mine.exitCode(), 0);
        terminate(theirs);
        QCOMPARE(theirs.exitCode(), 0);
    }

    void refusedAgreementEndsBeforeLoading()
    {
        Home home;
        // A pending update with an unknown id would be deleted by a full start.
        const QString update = home.pluginRoot() + "/update/core/com.quorlix.test.unknown.2.0.0.so";
        writeFile(update, "update");
        QProcess app;
        start(app, home);
        QVERIFY(waitForWindow(app)); // the agreement's temporary window
        // The program is still waiting for an answer, so an early exit is not mistaken for a
        // refusal.
        QVERIFY(!app.waitForFinished(500));
        terminate(app); // closes the agreement dialog: a refusal
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        QVERIFY2(QFileInfo::exists(update), "the catalogue must not be prepared after a refusal");
        QVERIFY(QFileInfo::exists(home.pluginRoot() + "/core.json")); // deployed all the same
        const QSettings store(home.config("quorlix/quorlix-App.conf"), QSettings::IniFormat);
        // A key that was never written also reads as false, so this covers both a stored refusal
        // and no entry at all.
        QVERIFY(!store.value("license_v3_accepted").toBool());
        const QSettings env(home.config("org.quorlix/quorlixEnv.conf"), QSettings::IniFormat);
        // Closing the main window saves its geometry, so a missing entry shows that the start did
        // not get that far.
        QVERIFY(!env.contains("window/geometry"));
    }

    void firstStartDeploysSecondDoesNot()
    {
        Home home;
        acceptAgreement(home);
        QProcess first;
        start(first, home);
        QVERIFY(waitForWindow(first));
        terminate(first);
        QCOMPARE(first.exitCode(), 0);

        const QString root = home.pluginRoot();
        QCOMPARE(readFile(root + "/core/com.quorlix.test.delivered.so"), QByteArray("delivered"));
        QVERIFY(QFileInfo(root + "/core/com.quorlix.test.delivered.so").permissions() & QFileDevice::ExeOwner);
        QCOMPARE(readFile(root + "/licenses/license_fr.txt"), QByteArray("licence"));
        QVERIFY(QFileInfo::exists(root + "/core.json"));

        // The edit acts as a marker: a second deployment would put "licence" back.
        writeFile(root + "/licenses/license_fr.txt", "edited");
        QProcess second;
        start(second, home);
        QVERIFY(waitForWindow(second));
        terminate(second);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(readFile(root + "/licenses/license_fr.txt"), QByteArray("edited"));
    }
    void damagedRunnerRestoredAtStart()
    {
        Home home;
        acceptAgreement(home);
        QProcess first;
        start(first, home);
        QVERIFY(waitForWindow(first));
        terminate(first);
        QCOMPARE(first.exitCode(), 0);

        const QString runner = home.pluginRoot() + "/core/runner_v2";
        const QByteArray delivered = readFile(bundle + "/PlugIns/runner_v2");
        QCOMPARE(readFile(runner), delivered);
        // Keeps the first 64 bytes, so the deployed runner differs from the bundle's in both size
        // and hash.
        writeFile(runner, delivered.left(64));

        QProcess second;
        start(second, home);
        QVERIFY(waitForWindow(second));
        // The runner check answers from the window's start-up checks.
        QTRY_COMPARE_WITH_TIMEOUT(readFile(runner), delivered, 15000);
        const QByteArray errors = terminate(second);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(QFileInfo(runner).permissions() & QFileDevice::ExeOwner);
        QVERIFY2(errors.contains("[Sentinel] runner_v2 rétabli"), errors.constData());
        // Looks just for warnings that mention "runner", so unrelated ones do not fail this case.
        QVERIFY2(warnings(errors).filter("runner").isEmpty(), errors.constData());
    }

    void startsWithoutCoreRegistry()
    {
        // A bundle that delivers no registry at all.
        bundleDir = work.filePath("bare");
        QDir().mkpath(bundleDir + "/bin");
        QVERIFY(QFile::copy(bundle + "/bin/QUORLIX", bundleDir + "/bin/QUORLIX"));
        Home home;
        acceptAgreement(home);
        QProcess app;
        start(app, home);
        // Cleared before the next check, because a failing QVERIFY returns from the case and would
        // leave the bare bundle selected for those that follow.
        bundleDir.clear();
        QVERIFY(waitForWindow(app));
        QByteArray errors = terminate(app);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY2(errors.contains("Registre Core introuvable"), errors.constData());
        // With nothing to deploy, the program must not invent a registry of its own.
        QVERIFY(!QFileInfo::exists(home.pluginRoot() + "/core.json"));
    }

    // The runner check hashes the deployed runner and the bundle's, here
    // 192 MiB each, on the plug-ins' pool while the window comes up: quitting
    // at any point of it stops the job and ends at once. 30 starts, each quit
    // a little later into the check, keep the case under a minute on a
    // loaded machine; two spinning threads add load of their own.
    void quitsAtOnceWhileAPluginJobRuns()
    {
        bundleDir = work.filePath("slowcheck");
        QDir().mkpath(bundleDir + "/bin");
        QVERIFY(QFile::copy(bundle + "/bin/QUORLIX", bundleDir + "/bin/QUORLIX"));
        // Copies the files directly inside these folders; deeper subfolders are not followed,
        // hence the separate entries for config and licenses.
        for (const QString &sub : {QString("PlugIns"), QString("Resources/config"), QString("Resources/licenses")}) {
            QDir().mkpath(bundleDir + "/" + sub);
            for (const QFileInfo &file : QDir(bundle + "/" + sub).entryInfoList(QDir::Files))
                QVERIFY(QFile::copy(file.filePath(), bundleDir + "/" + sub + "/" + file.fileName()));
        }
        {
            // Append mode keeps the existing content, which opening for writing alone would
            // truncate. The block closes the file before the first start reads it.
            QFile runner(bundleDir + "/PlugIns/runner_v2");
            QVERIFY(runner.open(QIODevice::Append));
            QVERIFY(runner.resize(192LL << 20)); // still a whole program: the padding lies past its segments
        }
        // One home serves all the starts: the first one deploys the large runner, and the later
        // ones find it in place.
        Home home;
        acceptAgreement(home);

        std::atomic<bool> spin{true};
        QList<QThread *> load;
        for (int i = 0; i < 2; ++i) {
            load.append(QThread::create([&spin] {
                // Relaxed order is enough, as the flag guards no other data.
                while (spin.load(std::memory_order_relaxed)) {
                }
            }));
            load.last()->start();
        }
        // Declared after spin and load, so it runs before they are destroyed, also when a check
        // returns early. The flag has to be cleared before wait(), or the threads would spin on
        // and the wait would not end.
        const auto stopLoad = qScopeGuard([&] {
            spin = false;
            for (QThread *thread : load) {
                thread->wait();
                delete thread;
            }
            bundleDir.clear();
        });

        // Failures are collected rather than checked at once, so one bad start does not hide how
        // the others went.
        QStringList failures;
        for (int i = 0; i < 30; ++i) {
            QProcess app;
            start(app, home);
            // The toolchain's reply has come through: the event loop runs.
            QByteArray errors;
            if (!waitForOutput(app, "Toolchain injectée", errors, 30000)) {
                failures << QString("start %1: no event loop").arg(i);
                terminate(app);
                continue;
            }
            // The delays are spread over 0 to 399 ms and wrap round: start 1 waits 37 ms, start 10
            // waits 370 ms, start 11 waits 7 ms (407 % 400). No two of the 30 are equal.
            QTest::qWait((i * 37) % 400);
            QElapsedTimer quitting;
            quitting.start();
            ::kill(pid_t(app.processId()), SIGTERM);
            // terminate() would allow 15 seconds and hide a slow quit, so the signal and the 2
            // second limit are handled here.
            const bool ended = app.waitForFinished(2000);
            const qint64 took = quitting.elapsed();
            if (!ended) {
                app.kill();
                app.waitForFinished(5000);
                // errors holds what waitForOutput() has already taken from the process; the rest
                // is added, and the last 600 bytes keep the report short.
                failures << QString("start %1: still running 2 s after the quit: %2")
                                .arg(i)
                                .arg(QString::fromUtf8((errors + app.readAllStandardError()).right(600)));
            } else if (app.exitStatus() != QProcess::NormalExit || app.exitCode() != 0) {
                failures << QString("start %1: %2 %3 after %4 ms: %5")
                                .arg(i)
                                .arg(app.exitStatus() == QProcess::CrashExit ? "crash" : "exit")
                                .arg(app.exitCode())
                                .arg(took)
                                .arg(QString::fromUtf8(app.readAllStandardError().right(600)));
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // A check stopped half way never "repaired" the runner.
        QCOMPARE(readFile(home.pluginRoot() + "/core/runner_v2"), readFile(bundleDir + "/PlugIns/runner_v2"));
    }

    void signedUpdateInstalledAtNextStart()
    {
        Home home;
        acceptAgreement(home);
        QProcess first;
        start(first, home);
        QVERIFY(waitForWindow(first));
        terminate(first);
        QCOMPARE(first.exitCode(), 0);

        const QString root = home.pluginRoot();
        const QString fixture = QStringLiteral(TEST_PLUGIN_DIR "/signed/com.quorlix.test.update.so");
        // QFile::copy() does not create folders, so the update folder has to exist first.
        QDir().mkpath(root + "/update/core");
        // Named after the version its signed metadata carries.
        QVERIFY(QFile::copy(fixture, root + "/update/core/com.quorlix.test.update.2.0.0.so"));

        QProcess second;
        start(second, home);
        QVERIFY(waitForWindow(second));
        const QByteArray errors = terminate(second);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(errors.contains("Patch core appliqué avec succès : com.quorlix.test.update (2.0.0)"),
                 errors.constData());
        // The installed file drops the version from its name; the pending one carries it.
        QCOMPARE(readFile(root + "/core/com.quorlix.test.update.so"), readFile(fixture));
        // The pending file has to be gone, or the next start would find the same update again.
        QVERIFY(!QFileInfo::exists(root + "/update/core/com.quorlix.test.update.2.0.0.so"));
        const QJsonObject core = QJsonDocument::fromJson(readFile(root + "/core.json")).object();
        const QJsonArray plugins = core["families"]["core"]["plugins"].toArray();
        bool found = false;
        for (const QJsonValue &v : plugins) {
            if (v["id"].toString() == "com.quorlix.test.update") {
                QCOMPARE(v["version"].toString(), QString("2.0.0"));
                found = true;
            }
        }
        // Without this flag the loop would pass silently when the registry has no entry for the
        // plug-in.
        QVERIFY(found);
    }
};

QUORLIX_TEST_MAIN(TestStartupSequence)
#include "tst_startupsequence.moc"
