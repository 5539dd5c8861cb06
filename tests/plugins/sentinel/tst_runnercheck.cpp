/*
 * Runs the check on real files: each case lays out a data folder and a bundle in a temporary
 * directory, prepares the deployed copy, calls check() and then examines both the result and the
 * file. The bytes of the built runner, read once at the start, are the reference for a repair.
 * File identity is compared before and after as well, so a rewrite with equal content does not
 * pass for an untouched file. The cases cover repair from the bundle, cancelling, a bundle without
 * a runner and refused names.
 */
#include "runnercheck.h"
#include "testenv.h"
#include "toolfixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

using testenv::readFile;
using testenv::writeFile;

// RunnerCheck on copies of the real runner, in a data folder and a bundle
// laid out by each case.
class TestRunnerCheck : public QObject
{
    Q_OBJECT

    QString builtRunner;
    QByteArray runnerBytes;

    // Each Layout has a fresh temporary folder that goes away with it. The functions only build
    // paths and create nothing; app() ends in a slash and bundle() does not, and callers append to
    // them accordingly.
    struct Layout
    {
        QTemporaryDir dir;
        QString app() const { return dir.path() + "/app/"; }
        QString bundle() const { return dir.path() + "/bundle/PlugIns"; }
        QString deployed() const { return dir.path() + "/app/Plugins/core/runner_v2"; }
    };

    // What identifies the file itself, not only its content.
    static QByteArray fileIdentity(const QString &path)
    {
        struct stat info;
        // lstat() describes a link itself and not its target. A missing file gives an empty array,
        // so "absent before and after" compares equal.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return {};
        // A replaced file normally shows in its inode, a rewritten one in its modification time
        // down to nanoseconds, and a chmod in its mode.
        return QByteArray::number(qulonglong(info.st_ino)) + ':' + QByteArray::number(qlonglong(info.st_mtim.tv_sec)) +
               '.' + QByteArray::number(qlonglong(info.st_mtim.tv_nsec)) + ':' + QByteArray::number(info.st_mode);
    }

    void installRunner(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        // QFile::copy() does not overwrite, so the path must be free. A failed QVERIFY leaves this
        // helper only, not the case that called it.
        QVERIFY(QFile::copy(builtRunner, path));
        // Sets a known mode, so the copy does not depend on the permissions of the built runner.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    static QString consoleLine(const QString &path, const QString &fault)
    {
        // The expected sentence is written out here rather than taken from
        // RunnerCheck::consoleLine(), so a change of wording there makes the comparison fail.
        return QString(
                   "Le programme d'exécution %1 est absent ou endommagé (%2) : Build & Run ne peut pas fonctionner.")
            .arg(path, fault);
    }

    // Damages the deployed copy as the row says; "link" leaves a link to a
    // sound copy elsewhere, whose path goes to linkTarget.
    void damage(const Layout &layout, const QString &how, QString *linkTarget = nullptr)
    {
        const QString path = layout.deployed();
        if (how == "missing")
            return;
        // Every kind of damage starts from a sound copy. "missing" has returned above and leaves
        // not even the folder behind.
        installRunner(path);
        if (how == "truncated") {
            QFile f(path);
            f.resize(f.size() / 2);
        } else if (how == "altered") {
            QByteArray bytes = readFile(path);
            // XOR with a non-zero value is certain to change the byte, while size, mode and the
            // start of the file stay as they were. Only a comparison of content can find this.
            bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x5a);
            writeFile(path, bytes);
        } else if (how == "not executable") {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else if (how == "link") {
            // The target is a sound, identical runner, so reading through the link would find
            // nothing wrong. The link itself is the damage.
            const QString elsewhere = layout.dir.path() + "/elsewhere/runner_v2";
            installRunner(elsewhere);
            QFile::remove(path);
            QVERIFY(QFile::link(elsewhere, path));
            if (linkTarget)
                *linkTarget = elsewhere;
        }
    }

private slots:
    void initTestCase()
    {
        // With the variable unset the path becomes /PlugIns/runner_v2, and the next check should
        // stop the run with that path in its message.
        builtRunner = qEnvironmentVariable("QUORLIX_BUNDLE_DIR") + "/PlugIns/runner_v2";
        QVERIFY2(QFileInfo(builtRunner).isExecutable(), qPrintable(builtRunner));
        runnerBytes = readFile(builtRunner);
        QVERIFY(!runnerBytes.isEmpty());
        // An empty text means no fault. If the reference itself did not pass, the cases built on
        // it would prove nothing.
        QVERIFY2(RunnerCheck::executableFault(runnerBytes).isEmpty(),
                 qPrintable(RunnerCheck::executableFault(runnerBytes)));
    }

    void identicalCopyIsUntouched()
    {
        Layout layout;
        installRunner(layout.bundle() + "/runner_v2");
        installRunner(layout.deployed());
        const QByteArray before = fileIdentity(layout.deployed());
        const RunnerCheck::Result result = RunnerCheck(layout.app(), layout.bundle()).check("core", "runner_v2");
        QVERIFY(result.accepted);
        QVERIFY(result.sound);
        QVERIFY(!result.repaired);
        QCOMPARE(result.path, layout.deployed());
        // An equal identity shows that the file was left alone, which equal bytes could not: a
        // needless rewrite would keep the content too.
        QCOMPARE(fileIdentity(layout.deployed()), before);
        QCOMPARE(RunnerCheck::reply(result), (QVariantMap{{"success", true}, {"type", "runner"}, {"repaired", false}}));
    }

    void damagedCopyIsRestored_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"missing", "truncated", "altered", "not executable", "link"})
            QTest::newRow(how) << QString(how);
    }
    void damagedCopyIsRestored()
    {
        QFETCH(QString, how);
        Layout layout;
        installRunner(layout.bundle() + "/runner_v2");
        QString linkTarget;
        damage(layout, how, &linkTarget);
        // Filled in the "link" row only; the other kinds of damage leave linkTarget empty and skip
        // the checks on it below.
        const QByteArray targetBefore = linkTarget.isEmpty() ? QByteArray() : fileIdentity(linkTarget);

        // Must be set before the check runs. The text has to match exactly, and the case fails if
        // the repair does not log it.
        QTest::ignoreMessage(QtDebugMsg, qPrintable("[Sentinel] runner_v2 rétabli : " + layout.deployed()));
        const RunnerCheck::Result result = RunnerCheck(layout.app(), layout.bundle()).check("core", "runner_v2");
        QVERIFY(result.sound);
        QVERIFY(result.repaired);
        QVERIFY2(result.fault.isEmpty(), qPrintable(result.fault));
        QCOMPARE(RunnerCheck::reply(result), (QVariantMap{{"success", true}, {"type", "runner"}, {"repaired", true}}));

        const QFileInfo restored(layout.deployed());
        // In the "link" row a regular file must have taken the place of the link. Restoring
        // through the link would leave it there and write to its target, which the identity check
        // below would notice.
        QVERIFY(!restored.isSymLink());
        QVERIFY(restored.isFile());
        QVERIFY(restored.permissions() & QFileDevice::ExeOwner);
        QCOMPARE(readFile(layout.deployed()), runnerBytes);
        if (!linkTarget.isEmpty()) {
            QCOMPARE(fileIdentity(linkTarget), targetBefore);
            QCOMPARE(readFile(linkTarget), runnerBytes);
        }
        // Sound now: a second check leaves it alone.
        const QByteArray after = fileIdentity(layout.deployed());
        const RunnerCheck::Result again = RunnerCheck(layout.app(), layout.bundle()).check("core", "runner_v2");
        QVERIFY(again.sound);
        QVERIFY(!again.repaired);
        QCOMPARE(fileIdentity(layout.deployed()), after);
    }

    // Quitting stops a check wherever it stands: a runner is never repaired
    // on a comparison that was cut short, and a repair already begun is whole.
    void cancelledCheckTouchesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("sound") << "sound";
        QTest::newRow("altered") << "altered";
    }
    void cancelledCheckTouchesNothing()
    {
        QFETCH(QString, how);
        const auto prepare = [&](const Layout &layout) {
            installRunner(layout.bundle() + "/runner_v2");
            if (how == "sound")
                installRunner(layout.deployed());
            else
                damage(layout, how);
        };
        // How often a whole check looks; then cancel at the first looks, at
        // points all along its reads, and at each of its last looks (the
        // hash slices).
        int total = 0;
        {
            Layout layout;
            prepare(layout);
            // The counter only rises from 1, so "++total < 0" stays false: this check is never
            // cancelled, and total ends as the number of times it asked.
            const RunnerCheck check(layout.app(), layout.bundle(), [&] { return ++total < 0; });
            const RunnerCheck::Result result = check.check("core", "runner_v2");
            QVERIFY(!result.cancelled);
            QVERIFY(result.sound);
            QCOMPARE(result.repaired, how == "altered");
        }
        QVERIFY2(total > 10, "the check looks between its reads and hash slices");
        QList<int> points{0, 1, 2};
        // Spreads fifteen points over the whole check: with a total of 160 they are 10, 20 and so
        // on up to 150.
        for (int k = 1; k < 16; ++k)
            points << total * k / 16;
        // Starting at 3 or later avoids repeating the first points: a total of 12 gives 3 to 11.
        // The last value is total - 1, since a run allowed all its looks would not be cancelled.
        for (int last = qMax(3, total - 16); last < total; ++last)
            points << last;
        for (const int looks : points) {
            // A new layout for each point, because an earlier run may have repaired its copy.
            Layout layout;
            prepare(layout);
            const QByteArray before = fileIdentity(layout.deployed());
            int asked = 0;
            // The first "looks" questions are answered with "go on" and the next one cancels. With
            // looks = 0 the very first question does, and later ones keep saying so.
            const RunnerCheck check(layout.app(), layout.bundle(), [&] { return ++asked > looks; });
            const RunnerCheck::Result result = check.check("core", "runner_v2");
            QVERIFY2(result.cancelled, qPrintable(QString::number(looks)));
            QVERIFY(!result.sound);
            QCOMPARE(RunnerCheck::reply(result).value("success"), QVariant(false));
            // Cancelling may come just after a repair, so two endings are allowed: the complete
            // runner or the untouched old file. A half-written one fits neither.
            if (result.repaired)
                QCOMPARE(readFile(layout.deployed()), runnerBytes);
            else
                QCOMPARE(fileIdentity(layout.deployed()), before);
        }
    }

    void withoutBundleRunner_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("fault"); // empty: sound
        QTest::newRow("sound") << "sound"
                               << "";
        QTest::newRow("truncated") << "truncated"
                                   << "incomplet";
        QTest::newRow("aarch64") << "aarch64"
                                 << "programme d'une autre machine";
        QTest::newRow("missing") << "missing"
                                 << "absent";
        QTest::newRow("not executable") << "not executable"
                                        << "non exécutable";
        QTest::newRow("text") << "text"
                              << "pas un programme ELF";
    }
    void withoutBundleRunner()
    {
        QFETCH(QString, how);
        QFETCH(QString, fault);
        Layout layout;
        if (how == "aarch64") {
            // Builds a complete program for another processor, so that the machine is what the
            // check has to object to. Without the cross tools the row is skipped with the reason
            // they give.
            ToolFixtures tools(layout.dir.path());
            const QString object = tools.assemble("aarch64-linux-gnu-as", {}, "exit",
                                                  ".global _start\n_start:\n mov x0, #0\n mov x8, #93\n svc #0\n");
            const QString program =
                object.isEmpty() ? QString() : tools.link("aarch64-linux-gnu-ld", {}, "exit", {object});
            if (program.isEmpty())
                QSKIP(qPrintable(tools.why()));
            QDir().mkpath(QFileInfo(layout.deployed()).path());
            QVERIFY(QFile::copy(program, layout.deployed()));
            QVERIFY(QFileInfo(layout.deployed()).isExecutable());
        } else if (how == "text") {
            // The script is made executable, so the expected fault can come only from its content
            // and not from its permissions.
            writeFile(layout.deployed(), "#!/bin/sh\nexit 0\n");
            QFile::setPermissions(layout.deployed(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        } else if (how != "sound") {
            damage(layout, how);
        } else {
            installRunner(layout.deployed());
        }
        const QByteArray before = fileIdentity(layout.deployed());

        // The bundle folder exists, without a runner.
        QDir().mkpath(layout.bundle());
        const RunnerCheck::Result result = RunnerCheck(layout.app(), layout.bundle()).check("core", "runner_v2");
        // "accepted" speaks of the request and "sound" of the file: a valid request for a damaged
        // runner is accepted and still reported with its fault.
        QVERIFY(result.accepted);
        QVERIFY(!result.repaired);
        QCOMPARE(result.fault, fault);
        QCOMPARE(result.sound, fault.isEmpty());
        QCOMPARE(RunnerCheck::reply(result),
                 (QVariantMap{{"success", fault.isEmpty()}, {"type", "runner"}, {"repaired", false}}));
        if (!fault.isEmpty())
            QCOMPARE(RunnerCheck::consoleLine(result), consoleLine(layout.deployed(), fault));
        // With nothing to copy from, the file must stay as it was, faulty or not. In the "missing"
        // row both values are empty, which shows that none was created.
        QCOMPARE(fileIdentity(layout.deployed()), before);
    }

    void refusedNamesTouchNothing_data()
    {
        // Each row departs in one point from the valid request, made of an absolute data folder,
        // "core" and "runner_v2".
        QTest::addColumn<QString>("appPath"); // relative to the layout; "-" for a relative path
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("file");
        QTest::newRow("extra family") << "app/"
                                      << "extra"
                                      << "runner_v2";
        QTest::newRow("empty target") << "app/"
                                      << ""
                                      << "runner_v2";
        QTest::newRow("no version") << "app/"
                                    << "core"
                                    << "runner_v";
        QTest::newRow("suffix") << "app/"
                                << "core"
                                << "runner_v2.so";
        QTest::newRow("letters") << "app/"
                                 << "core"
                                 << "runner_vx";
        // This path and the one in the next row lead to the deployed runner once resolved. They
        // must be refused all the same, so the name has to be judged as written.
        QTest::newRow("parent folder") << "app/"
                                       << "core"
                                       << "../core/runner_v2";
        QTest::newRow("sub folder") << "app/"
                                    << "core"
                                    << "runner_v2/../runner_v2";
        QTest::newRow("plug-in file") << "app/"
                                      << "core"
                                      << "com.quorlix.tools.sentinel.so";
        // In a regular expression "$" also matches before a final line break, so a pattern ending
        // that way would let this name through.
        QTest::newRow("line break") << "app/"
                                    << "core"
                                    << "runner_v2\n";
        QTest::newRow("relative data folder") << "-"
                                              << "core"
                                              << "runner_v2";
    }
    void refusedNamesTouchNothing()
    {
        QFETCH(QString, appPath);
        QFETCH(QString, target);
        QFETCH(QString, file);
        Layout layout;
        installRunner(layout.bundle() + "/runner_v2");
        // A sound runner lies in the bundle and the deployed copy is damaged, so a request let
        // through by mistake would have something to repair and would change the file.
        damage(layout, "truncated");
        const QByteArray truncated = readFile(layout.deployed());
        const QByteArray before = fileIdentity(layout.deployed());
        // The listing includes hidden entries, so a temporary file left beside the runner would
        // show up as well.
        const QStringList beforeList = QDir(layout.app() + "Plugins/core").entryList(QDir::AllEntries | QDir::Hidden);

        // "-" turns into the relative "app/", which would resolve against the current directory.
        // The last check of the case looks for a folder created there.
        const QString app = appPath == "-" ? QString("app/") : layout.dir.path() + "/" + appPath;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Sentinel\\] Demande refusée :"));
        const RunnerCheck::Result result = RunnerCheck(app, layout.bundle()).check(target, file);
        QVERIFY(!result.accepted);
        QVERIFY(!result.sound);
        // A refused request gets no "repaired" key at all, unlike an accepted one, where it is
        // present even when false.
        QCOMPARE(RunnerCheck::reply(result), (QVariantMap{{"success", false}, {"type", "runner"}}));
        QCOMPARE(fileIdentity(layout.deployed()), before);
        QCOMPARE(readFile(layout.deployed()), truncated);
        QCOMPARE(QDir(layout.app() + "Plugins/core").entryList(QDir::AllEntries | QDir::Hidden), beforeList);
        QVERIFY(!QFileInfo::exists(QDir::currentPath() + "/app"));
    }
};

QUORLIX_TEST_MAIN_APP(TestRunnerCheck, QCoreApplication)
#include "tst_runnercheck.moc"
