// A plug-in update downloaded by the update plug-in from a local server,
// installed by the real program at its next start and loaded at its new version.
#include "pluginharness.h"
#include "pluginplatform.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>

using testenv::readFile;
using testenv::writeFile;

namespace {
// One id serves as manifest entry id, registry key, fixture name and installed file name, so a
// change here has to match the fixtures on disk.
const QString networkId = "com.quorlix.core.network";
// The version is part of the name only while the update is downloaded and waits; the installed
// file is the id plus suffix alone.
const QString updateFile = networkId + ".3.5.1004" + pluginFileSuffix();

// Walks families, core, plugins and compares ids. Unparsable JSON or a missing key becomes an
// empty object or array in Qt, so the result is an empty string and the caller's version
// comparison fails instead of crashing.
QString registeredVersion(const QString &registryPath)
{
    const QJsonObject core = QJsonDocument::fromJson(readFile(registryPath)).object();
    for (const QJsonValue &record : core["families"]["core"]["plugins"].toArray())
        if (record["id"].toString() == networkId)
            return record["version"].toString();
    return {};
}
} // namespace

class TestUpdateInstall : public QObject
{
    Q_OBJECT

    PluginHarness harness;
    TestHttpServer server;
    QTemporaryDir tmp;
    QList<QVariantMap> replies;

    // Copied from the running host because the paths are still needed after harness.stop().
    // Callers append "core.json" or "update/core" directly, so the value has to end in a slash.
    QString rootPath;
    QString root() const { return rootPath; }

    // Shared by the program and the stage 3 probe. LC_ALL is removed because it would override
    // LANG, and the expected log line is in French; the fixed message pattern keeps local Qt
    // settings from reshaping the output.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_MESSAGE_PATTERN", "%{type}: %{message}");
        env.insert("LANG", "fr_FR.UTF-8");
        env.remove("LC_ALL");
        return env;
    }

    // Starts the bundle's program on this home, waits for the window's
    // log line or the installation outcome, ends it and returns its output.
    QByteArray runProgram()
    {
        QProcess app;
        app.setProcessEnvironment(environment());
        app.start(qEnvironmentVariable("QUORLIX_BUNDLE_DIR") + "/bin/QUORLIX", {});
        if (!app.waitForStarted(5000))
            return {};
        QByteArray output;
        QElapsedTimer timer;
        timer.start();
        // Updates are applied, or refused and deleted, before the window shows.
        qint64 settled = -1;
        // Ends after 20 s, when the program exits, or 1.5 s after the update folder was first seen
        // empty. If it empties at 800 ms, the loop stops on the first pass after 2300 ms, which
        // leaves time for later output to arrive.
        while (timer.elapsed() < 20000 && app.state() == QProcess::Running) {
            app.waitForReadyRead(100);
            output += app.readAllStandardError();
            // Only the first empty sighting is recorded. A missing folder also lists no files, so
            // it counts as settled too.
            if (settled < 0 && QDir(root() + "update/core").entryList(QDir::Files).isEmpty())
                settled = timer.elapsed();
            if (settled >= 0 && timer.elapsed() - settled > 1500)
                break;
        }
        ::kill(pid_t(app.processId()), SIGTERM);
        // A program that does not end within 15 s is killed, so that it does not keep running into
        // the next step on the same data folder.
        if (!app.waitForFinished(15000)) {
            app.kill();
            app.waitForFinished(5000);
        }
        // Picks up what was written to standard error while the program was ending.
        return output + app.readAllStandardError();
    }

public:
    // Has to stay invokable under this exact name, because send() is given it as the string
    // "onReply".
    Q_INVOKABLE void onReply(const QVariant &reply, const QVariant &) { replies.append(reply.toMap()); }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        QVERIFY(server.listen());
        QSettings("quorlix", "quorlix-App").setValue("license_v3_accepted", true);
    }
    // Also runs when a check has left the test early. A row that gets through has already called
    // stop(), so stop() must tolerate a second call.
    void cleanup() { harness.stop(); }

    void downloadedUpdateInstallsAtNextStart_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("flipByte");
        QTest::addColumn<bool>("installs");
        QTest::addColumn<bool>("downloaded"); // kept by the update plug-in in stage 1
        QTest::newRow("signed") << QString(UPDATE_FIXTURE_DIR "/signed/") + networkId + pluginFileSuffix() << false
                                << true << true;
        QTest::newRow("byte flipped") << QString(UPDATE_FIXTURE_DIR "/signed/") + networkId + pluginFileSuffix() << true
                                      << false << true;
        // Refused as soon as it arrives: no update is announced that the next start would refuse.
        QTest::newRow("unsigned") << QString(UPDATE_FIXTURE_DIR "/unsigned/") + networkId + pluginFileSuffix() << false
                                  << false << false;
    }
    void downloadedUpdateInstallsAtNextStart()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, flipByte);
        QFETCH(bool, installs);
        QFETCH(bool, downloaded);

        // A fresh data folder, deployed from the bundle.
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
        {
            // The block destroys this host, used only to ask for the folder, before
            // harness.start() runs.
            zuhost probe;
            QDir(probe.appDataPath()).removeRecursively();
        }
        QSettings settings("quorlix", "quorlix-App");
        settings.setValue("updateServerUrl", server.baseUrl());
        // Written out at once, because other QSettings objects and processes read the stored
        // values rather than this object's.
        settings.sync();
        QVERIFY(harness.start());
        rootPath = harness.host->pluginRoot();
        // Requests made during start-up must not count towards the exact total of two checked
        // below.
        server.clearRecords();
        replies.clear();

        // Stage 1: a core check in this process.
        const QByteArray bytes = readFile(fixture);
        QVERIFY2(!bytes.isEmpty(), qPrintable(fixture));
        // The hash is computed from the very bytes served, so it matches in the unsigned row too,
        // and that refusal cannot come from a hash mismatch.
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        const QJsonObject entry{{"id", networkId}, {"version", "3.5.1004"}, {"file", updateFile}, {"hash", hash}};
        TestHttpRoute manifest;
        manifest.body =
            QJsonDocument(
                QJsonObject{
                    {"platforms",
                     QJsonObject{{pluginPlatformName(),
                                  QJsonObject{{"families",
                                               QJsonObject{{"core", QJsonObject{{"plugins", QJsonArray{entry}}}}}}}}}}})
                .toJson();
        server.setRoute("/api/manifest/core", manifest);
        const QByteArray downloadPath = ("/api/download/core/" + pluginPlatformName() + "/" + updateFile).toUtf8();
        TestHttpRoute download;
        download.contentType = "application/octet-stream";
        download.body = bytes;
        server.setRoute(downloadPath, download);

        // Reports an older version than the 3.5.1004 on offer, which makes the manifest entry an
        // update.
        const QVariantMap registry{{networkId, QVariantMap{{"version", "3.5.1002"}}}};
        harness.host->dispatcher->send(
            "core.update", {{"request", "request"}, {"update", "plugin"}, {"slot", "core"}, {"registry", registry}},
            this, "onReply");
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 10000);
        QCOMPARE(replies.first().value("payload").toMap().value("success").toBool(), downloaded);
        QCOMPARE(replies.first().value("payload").toMap().value("type").toString(), QString("plugins"));
        const QList<TestHttpRequest> seen = server.requests();
        // One manifest request and one download in each row: the unsigned file is fetched as well,
        // and refused only afterwards.
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(0).method, QByteArray("POST"));
        QCOMPARE(seen.at(0).path, QByteArray("/api/manifest/core"));
        QCOMPARE(seen.at(0).headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(seen.at(0).headers.value("accept"), QByteArray("application/json"));
        QCOMPARE(QJsonDocument::fromJson(seen.at(0).body).object().value("os").toString(), QString("linux-x86_64"));
        QCOMPARE(seen.at(1).method, QByteArray("GET"));
        QCOMPARE(seen.at(1).path, downloadPath);
        const QString waiting = root() + "update/core/" + updateFile;
        // Downloading only places the file in the waiting folder; the registry check below shows
        // that the installed version is still the old one.
        QCOMPARE(readFile(waiting), downloaded ? bytes : QByteArray());
        QCOMPARE(registeredVersion(root() + "core.json"), QString("3.5.1002"));
        const QString installed = root() + "core/" + networkId + pluginFileSuffix();
        const QByteArray installedBefore = readFile(installed);
        harness.stop();

        if (flipByte) {
            // Flips the lowest bit of the middle byte in a copy, so the size stays the same: 1001
            // bytes change at index 500, and 0x40 becomes 0x41. Done after the download, so the
            // change is first met at the next start.
            QByteArray tampered = bytes;
            tampered[tampered.size() / 2] = char(tampered.at(tampered.size() / 2) ^ 0x01);
            writeFile(waiting, tampered);
        }

        // Stage 2: the real program, without the server, installs it or refuses it.
        settings.remove("updateServerUrl");
        // The program is a separate process, so the removal must be stored before it starts.
        settings.sync();
        const QByteArray output = runProgram();
        if (installs) {
            QVERIFY2(output.contains("Patch core appliqué avec succès : com.quorlix.core.network (3.5.1004)"),
                     output.constData());
            QCOMPARE(readFile(installed), bytes);
            QCOMPARE(QDir(root() + "update/core").entryList(QDir::Files), QStringList());
            QCOMPARE(registeredVersion(root() + "core.json"), QString("3.5.1004"));

            // Stage 3: a fresh process loads the installed module.
            QProcess probe;
            // A separate process cannot reuse a module already loaded here, so the version printed
            // comes from the installed file.
            probe.setProcessEnvironment(environment());
            probe.start(PLUGIN_PROBE, {networkId});
            QVERIFY(probe.waitForFinished(30000));
            QCOMPARE(probe.exitCode(), 0);
            QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
                     QString("Network Engine [PLG/v3.5.1004]"));
        } else {
            // The shorter text rejects a success message for whatever core plug-in or version it
            // names.
            QVERIFY2(!output.contains("Patch core appliqué"), output.constData());
            QCOMPARE(readFile(installed), installedBefore);
            QCOMPARE(registeredVersion(root() + "core.json"), QString("3.5.1002"));
        }
    }
};

QUORLIX_TEST_MAIN(TestUpdateInstall)
#include "tst_updateinstall.moc"
