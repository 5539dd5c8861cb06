/*
 * Checks the telemetry strip through a real host and bridge: report() posts metrics as an engine
 * would, and the tests read the strip's labels by object name. The strip starts hidden with "---"
 * as text and appears with the first report from an engine. On the caller's thread the labels have
 * changed when report() returns; reports from other threads or from a plug-in job need the event
 * loop, so those tests poll with QTRY_COMPARE. The last test deploys the plug-ins from a bundle
 * and runs a real disassembly.
 */
#include "frametelemetry.h"
#include "plugindeployment.h"
#include "stylemanager.h"
#include "testenv.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QUuid>
#include <QVBoxLayout>

namespace {

QString label(QWidget *strip, const char *name)
{
    auto *l = strip->findChild<QLabel *>(name);
    // A missing label gives an empty text, so a wrong object name looks like an empty label.
    return l ? l->text() : QString();
}

bool labelShown(QWidget *strip, const char *name)
{
    auto *l = strip->findChild<QLabel *>(name);
    // isHidden() asks whether the label itself was hidden. isVisible() would be false in most of
    // these tests, whose containers are never shown.
    return l && !l->isHidden();
}

void report(zuhost &host, const QVariantMap &values, const QString &id = "com.quorlix.engine.test")
{
    QVariantMap data = values;
    // Inserted after the copy, so the id argument wins over an "id" in values.
    data.insert("id", id);
    host.bridge->request("core.report.process", data);
}

} // namespace

// The strip as the bus drives it: every report an engine posts on
// "core.report.process" reaches it through "core.process.event".
class TestTelemetry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The thousands separator comes from the locale; without this line "999,999" would depend
        // on the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The fonts are registered before StyleManager is given their family names.
        QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Regular.ttf");
        QFontDatabase::addApplicationFont(":/fonts/fonts/JetBrainsMono-Regular.ttf");
        StyleManager::init("Inter", "JetBrains Mono");
    }

    void texts_data()
    {
        QTest::addColumn<QVariantMap>("metrics");
        QTest::addColumn<QString>("latency");
        QTest::addColumn<QString>("perf"); // empty: hidden
        QTest::addColumn<QString>("load");
        // Times are in nanoseconds: 2500000000 is 2.50 s and 1500000 is 1.500 ms.
        QTest::newRow("seconds") << QVariantMap{{"time", 2500000000.0}, {"instr_count", 5}} << "LAT: 2.50 s"
                                 << ""
                                 << "LOAD: 5 lines";
        QTest::newRow("milliseconds") << QVariantMap{{"time", 1500000}} << "LAT: 1.500 ms"
                                      << ""
                                      << "LOAD: 0 lines";
        // The unit is chosen before rounding: 999999 ns is below a millisecond, so 999.999 is
        // shown in microseconds and rounds to 1000.
        QTest::newRow("microseconds round up") << QVariantMap{{"time", 999999}} << "LAT: 1000 µs"
                                               << ""
                                               << "LOAD: 0 lines";
        QTest::newRow("no time") << QVariantMap{} << "LAT: 0 µs"
                                 << ""
                                 << "LOAD: 0 lines";
        QTest::newRow("zero time") << QVariantMap{{"time", 0}} << "LAT: 0 µs"
                                   << ""
                                   << "LOAD: 0 lines";
        // The speed appears only above 100 lines; this row and the next sit on either side of that
        // limit.
        QTest::newRow("100 hides perf") << QVariantMap{{"instr_count", 100}, {"speed", 5}} << "LAT: 0 µs"
                                        << ""
                                        << "LOAD: 100 lines";
        QTest::newRow("101 shows perf") << QVariantMap{{"instr_count", 101}, {"speed", 999999}} << "LAT: 0 µs"
                                        << "PERF:999,999i/s"
                                        << "LOAD: 101 lines";
        // From 1000000 on, the speed is in millions with two decimals, padded to five characters:
        // " 1.00" here, and 12345678 gives "12.35" below.
        QTest::newRow("one million") << QVariantMap{{"instr_count", 500}, {"speed", 1000000}} << "LAT: 0 µs"
                                     << "PERF: 1.00 Mi/s"
                                     << "LOAD: 500 lines";
        QTest::newRow("twelve million") << QVariantMap{{"instr_count", 500}, {"speed", 12345678}} << "LAT: 0 µs"
                                        << "PERF:12.35 Mi/s"
                                        << "LOAD: 500 lines";
        // Text that is no number counts as 0, and a count of 0 also hides the speed.
        QTest::newRow("non-numeric") << QVariantMap{{"instr_count", "many"}, {"time", "soon"}, {"speed", "fast"}}
                                     << "LAT: 0 µs"
                                     << ""
                                     << "LOAD: 0 lines";
    }
    void texts()
    {
        QFETCH(QVariantMap, metrics);
        // Order matters: locals are destroyed in reverse, so the strip leaves the container before
        // the container deletes its children, and the host outlives both.
        zuhost host;
        QWidget container;
        container.setLayout(new QVBoxLayout);
        frameTelemetry strip(&container, &host);
        strip.attachTo(&container);
        // Attaching alone doesn't show the strip; the first report does.
        QVERIFY(strip.isHidden());
        report(host, metrics);
        QVERIFY(!strip.isHidden());
        QTEST(label(&strip, "lblLatency"), "latency");
        QTEST(label(&strip, "lblLoad"), "load");
        QCOMPARE(label(&strip, "lblEngine"), "[ ENGINE: CLASSIC ]");
        QFETCH(QString, perf);
        QCOMPARE(labelShown(&strip, "lblPerf"), !perf.isEmpty());
        if (!perf.isEmpty())
            QCOMPARE(label(&strip, "lblPerf"), perf);
    }

    void perfComesBackWithALargeReport()
    {
        zuhost host;
        frameTelemetry strip(nullptr, &host);
        report(host, {{"instr_count", 500}, {"speed", 42}});
        QCOMPARE(label(&strip, "lblPerf"), "PERF:42i/s");
        report(host, {{"instr_count", 3}, {"speed", 7}});
        QVERIFY(!labelShown(&strip, "lblPerf"));
        QCOMPARE(label(&strip, "lblPerf"), "PERF:42i/s"); // hidden, text left as it was
        report(host, {{"instr_count", 200}, {"speed", 7}});
        QVERIFY(labelShown(&strip, "lblPerf"));
        QCOMPARE(label(&strip, "lblPerf"), "PERF:7i/s");
    }

    void otherChannelsAndEnginesChangeNothing()
    {
        zuhost host;
        QWidget container;
        container.setLayout(new QVBoxLayout);
        frameTelemetry strip(&container, &host);
        strip.attachTo(&container);
        // Each of the three differs in one respect: the inbound channel posted directly, a channel
        // name with one letter too many, and the right path with an id that is not an engine's.
        emit host.bridge->dataPosted("core.report.process", QVariantMap{{"instr_count", 7}});
        emit host.bridge->dataPosted("core.process.events", QVariantMap{{"instr_count", 7}});
        report(host, {{"instr_count", 7}}, "com.quorlix.tools.highlight");
        QVERIFY(strip.isHidden());
        QCOMPARE(label(&strip, "lblLoad"), "---");
    }

    void noHostStaysInert()
    {
        QWidget container;
        container.setLayout(new QVBoxLayout);
        // Has to be set before the constructor prints the message. The text must match exactly,
        // and the test fails if the message doesn't come.
        QTest::ignoreMessage(QtDebugMsg, "CRITICAL: Bridge non disponible à l'instanciation de la télémétrie !");
        frameTelemetry strip(&container, nullptr);
        strip.attachTo(&container);
        container.show();
        // Showing the container would show an ordinary child, so the strip must have been hidden
        // explicitly.
        QVERIFY(strip.isHidden());
        QCOMPARE(label(&strip, "lblLoad"), "---");
    }

    void containerWithoutLayout()
    {
        zuhost host;
        QWidget bare;
        frameTelemetry strip(nullptr, &host);
        QTest::ignoreMessage(QtDebugMsg, "Warning: Container invalide pour l'affichage télémétrie");
        strip.attachTo(&bare);
        // Each ignoreMessage() covers one message, so the second attachTo() needs its own.
        QTest::ignoreMessage(QtDebugMsg, "Warning: Container invalide pour l'affichage télémétrie");
        strip.attachTo(nullptr);
        QCOMPARE(strip.parentWidget(), nullptr);
    }

    void reportFromAPoolThread()
    {
        zuhost host;
        frameTelemetry strip(nullptr, &host);
        QThread *thread = QThread::create([&host] { report(host, {{"instr_count", 12}}); });
        thread->start();
        // This blocks the main thread, so the report must finish without waiting for it, or the
        // wait runs out. It also keeps host, captured by reference, alive while the thread uses
        // it.
        QVERIFY(thread->wait(5000));
        delete thread;
        // The label belongs to the main thread, so the update arrives once the event loop runs,
        // which QTRY_COMPARE lets it do.
        QTRY_COMPARE(label(&strip, "lblLoad"), "LOAD: 12 lines");
    }

    // The disassembler plug-in deployed from the bundle reports every job.
    void realDisassemblyShowsItsLineCount()
    {
        // Set before the host is made, because Qt derives standard paths and settings from these
        // names.
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
        const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
        QVERIFY(!bundle.isEmpty());
        zuhost host;
        // Clears the plug-in root first, so that what the scan finds there comes from this bundle.
        QDir(host.pluginRoot()).removeRecursively();
        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host.pluginRoot()));
        host.loadRegistries();
        host.scanPlugins();
        host.reconcileCatalogue();
        QWidget container;
        container.setLayout(new QVBoxLayout);
        frameTelemetry strip(&container, &host);
        strip.attachTo(&container);
        // 0x90 is the one-byte nop on x86, so 300 bytes give 300 lines. That is above 100, which
        // makes the speed appear too.
        const QVariantMap data{
            {"data", QByteArray(300, '\x90')}, {"arch", 2}, {"is64", true}, {"request", "disasm"}, {"address", 0x1000}};
        const QVariant id = host.bridge->request(
            "core.execute.plugin",
            QVariantMap{{"tag", "engine.disassembler"}, {"origin", QUuid::createUuid().toString()}, {"data", data}});
        // The request returns a string at once, while the job's report comes later.
        QCOMPARE(id.metaType(), QMetaType::fromType<QString>());
        QTRY_COMPARE(label(&strip, "lblLoad"), "LOAD: 300 lines");
        QVERIFY(!strip.isHidden());
        QVERIFY(labelShown(&strip, "lblPerf"));
        // Only the prefix is compared, as the speed varies from run to run.
        QVERIFY(label(&strip, "lblPerf").startsWith("PERF:"));
        container.resize(900, 32);
        container.show();
        // Made first because the next path leaves this directory through "..", which needs it to
        // exist.
        QDir().mkpath(QUORLIX_ARTEFACT_DIR);
        const QString shots = QString(QUORLIX_ARTEFACT_DIR) + "/../inspection";
        QDir().mkpath(shots);
        container.grab().save(shots + "/inspection-telemetry.png");
        host.sleepAll();
    }
};

QUORLIX_TEST_MAIN(TestTelemetry)
#include "tst_telemetry.moc"
