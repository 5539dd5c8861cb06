#include "plugindeployment.h"
#include "plugindispatcher.h"
#include "projectcontroller.h"
#include "settingscontroller.h"
#include "testenv.h"
#include "toolchainscanner.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

// The toolchain plug-in as the application meets it: deployed from the
// bundle into the data folder, its signature checked, loaded by the host on
// the first request, and its list delivered to ProjectController over the
// bus.
class TestToolchainPlugin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
    }

    void listReachesProjectControllerThroughTheBus()
    {
        const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
        QVERIFY(QFileInfo(bundle + "/PlugIns/com.quorlix.tools.toolchain.so").isFile());

        zuhost host;
        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host.pluginRoot()));
        QVERIFY(QFileInfo(host.pluginRoot() + "/core/com.quorlix.tools.toolchain.so").isFile());
        host.loadRegistries();
        host.scanPlugins();
        host.reconcileCatalogue();
        QCOMPARE(host.resolveService("toolchain").id, QString("com.quorlix.tools.toolchain"));
        PluginDispatcher dispatcher(&host);
        host.dispatcher = &dispatcher;

        SettingsController settings;
        ProjectController pc(&settings, &host);
        // The request loaded the real plug-in file.
        QVERIFY(host.loadedModule("com.quorlix.tools.toolchain"));
        QTRY_VERIFY_WITH_TIMEOUT(!pc.getToolInfo("GNU AS").name.isEmpty(), 10000);
        QCOMPARE(dispatcher.openCount(), 0);

        // What arrived is what this machine has.
        for (const toolInfo &expected : ToolchainScanner::scan()) {
            const toolInfo got = pc.getToolInfo(expected.name);
            QCOMPARE(got.name, expected.name);
            QCOMPARE(got.available, expected.available);
            QCOMPARE(pc.toolExecutablePath(got),
                     expected.available ? QDir(expected.directory).filePath(expected.executable) : QString());
        }
        const QString nasm = QStandardPaths::findExecutable("nasm");
        if (!nasm.isEmpty())
            QCOMPARE(pc.toolExecutablePath(pc.getToolInfo("nasm")), nasm);
        host.sleepAll();
    }

    void settingsRequestScansAgain()
    {
        const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
        zuhost host;
        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host.pluginRoot()));
        host.loadRegistries();
        host.scanPlugins();
        host.reconcileCatalogue();
        PluginDispatcher dispatcher(&host);
        host.dispatcher = &dispatcher;
        SettingsController settings;
        ProjectController pc(&settings, &host);
        QTRY_VERIFY_WITH_TIMEOUT(!pc.getToolInfo("GNU AS").name.isEmpty(), 10000);
        if (!pc.getToolInfo("GNU AS").available)
            QSKIP("GNU as is not on the PATH");

        // A PATH without tools: the answer comes from a new scan, not the first list.
        QTemporaryDir empty;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", empty.path().toLocal8Bit());
        dispatcher.send("toolchain",
                        {{"request", "guiConfig"}, {"globalQSS", ""}, {"pluginQSS", ""}, {"isPersistent", true}}, &pc,
                        "onInstructionsReceived", {});
        QCOMPARE(dispatcher.openCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!pc.getToolInfo("GNU AS").available, 10000);
        qputenv("PATH", path);
        // The persistent request is answered and closed like any other.
        QTRY_COMPARE(dispatcher.openCount(), 0);
        host.sleepAll();
    }
};

QUORLIX_TEST_MAIN(TestToolchainPlugin)
#include "tst_toolchainplugin.moc"
