/*
 * Cuts the deployed runner program to half its size, asks the check plug-in about it through the
 * host and dispatcher, and compares the reply, the file on disk and the application console with
 * what is expected. The two rows differ in one thing: whether the PlugIns folder beside this test
 * program holds an intact runner to restore from. The damage is done after deployment, and the
 * registries, scan and catalogue are ready before the request is sent, since it is the request
 * that gets the plug-in loaded. The reply arrives later in a small receiver object that counts it.
 */
#include "logmanager.h"
#include "plugindeployment.h"
#include "plugindispatcher.h"
#include "testenv.h"
#include "zuhost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

using testenv::readFile;

// What a runner check reply delivers to its requester.
class ReplyCatcher : public QObject
{
    Q_OBJECT

public:
    QVariantMap payload;
    // Stays 0 until a reply arrives, so the test can wait for it to become 1.
    int calls = 0;

    // The dispatcher gets this method as a string, so its name must match the one passed to send.
    Q_INVOKABLE void onPluginReceived(QVariant reply, QVariant)
    {
        payload = reply.toMap().value("payload").toMap();
        ++calls;
    }
};

// The runner check plug-in as the application meets it: deployed from the
// bundle into the data folder, loaded by the host on the first request and
// answering through the dispatcher. This program lies in a bundle folder of
// its own, whose PlugIns/ the test fills or empties.
class TestSentinelPlugin : public QObject
{
    Q_OBJECT

    QString bundle;
    QString ownPlugIns;

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
        bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
        QVERIFY(QFileInfo(bundle + "/PlugIns/com.quorlix.tools.sentinel.so").isFile());
        QVERIFY(QFileInfo(bundle + "/PlugIns/runner_v2").isExecutable());
        // A program in /t/bin gives /t/PlugIns: the folder lies beside the program's own, not
        // inside it.
        ownPlugIns = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../PlugIns");
    }
    void cleanupTestCase() { QDir(ownPlugIns).removeRecursively(); }

    void truncatedRunner_data()
    {
        QTest::addColumn<bool>("bundleRunner");
        QTest::newRow("restored from the bundle") << true;
        QTest::newRow("no bundle runner") << false;
    }
    void truncatedRunner()
    {
        QFETCH(bool, bundleRunner);
        // Each row starts without the folder, so the first row's intact runner cannot repair the
        // second row's.
        QDir(ownPlugIns).removeRecursively();
        if (bundleRunner) {
            QDir().mkpath(ownPlugIns);
            QVERIFY(QFile::copy(bundle + "/PlugIns/runner_v2", ownPlugIns + "/runner_v2"));
        }

        QPlainTextEdit applicationConsole;
        LogManager::instance()->registerConsole(LogChannel::Application, &applicationConsole);
        zuhost host;
        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host.pluginRoot()));
        const QString runner = host.pluginRoot() + "core/runner_v2";
        const qint64 fullSize = QFileInfo(bundle + "/PlugIns/runner_v2").size();
        // QFile::copy does not overwrite an existing file, so the deployed runner has to go first.
        QFile::remove(runner);
        QVERIFY(QFile::copy(bundle + "/PlugIns/runner_v2", runner));
        QVERIFY(QFile::resize(runner, fullSize / 2));

        host.loadRegistries();
        host.scanPlugins();
        host.reconcileCatalogue();
        QCOMPARE(host.resolveService("sentinel").id, QString("com.quorlix.tools.sentinel"));
        PluginDispatcher dispatcher(&host);
        host.dispatcher = &dispatcher;

        ReplyCatcher catcher;
        dispatcher.send("sentinel", {{"request", "request"}, {"target", "core"}, {"file", "runner_v2"}}, &catcher,
                        "onPluginReceived");
        QVERIFY(host.loadedModule("com.quorlix.tools.sentinel"));
        QTRY_COMPARE_WITH_TIMEOUT(catcher.calls, 1, 10000);
        QCOMPARE(dispatcher.openCount(), 0);
        // Success and repair go together: the check succeeds here because it could restore the
        // file.
        QCOMPARE(catcher.payload,
                 (QVariantMap{{"success", bundleRunner}, {"type", "runner"}, {"repaired", bundleRunner}}));

        // Lets events still queued run before the console text is read.
        QCoreApplication::processEvents();
        const QString console = applicationConsole.toPlainText();
        const QString line = QString("Le programme d'exécution %1 est absent ou endommagé (incomplet) : "
                                     "Build & Run ne peut pas fonctionner.")
                                 .arg(QDir::cleanPath(runner));
        if (bundleRunner) {
            QCOMPARE(readFile(runner), readFile(bundle + "/PlugIns/runner_v2"));
            QVERIFY(QFileInfo(runner).permissions() & QFileDevice::ExeOwner);
            QVERIFY2(console.isEmpty(), qPrintable(console));
        } else {
            // With nothing to restore from, the damaged file stays as it was, at half size.
            QCOMPARE(QFileInfo(runner).size(), fullSize / 2);
            QVERIFY2(console.contains(line), qPrintable(console));
        }
        host.sleepAll();
    }
};

QUORLIX_TEST_MAIN(TestSentinelPlugin)
#include "tst_sentinelplugin.moc"
