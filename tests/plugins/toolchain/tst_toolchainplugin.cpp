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
};

QUORLIX_TEST_MAIN(TestToolchainPlugin)
#include "tst_toolchainplugin.moc"
