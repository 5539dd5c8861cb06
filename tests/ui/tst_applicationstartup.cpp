/*
 * Exercises the start-up steps one by one: detecting another running instance, choosing a language
 * and its catalogues, registering fonts and routing analyser warnings to a console. The instance
 * tests need a second process, so they launch shmholder, wait for its ready line and then probe or
 * kill it. The language tests run from data tables, and the font tests register from temporary
 * folders to force the fallbacks. Expected log messages are announced before the call that prints
 * them, because QTest fails a test whose announced message never comes.
 */
#include "applicationstartup.h"
#include "binaryanalyzer.h"
#include "logmanager.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtConcurrent>

class TestApplicationStartup : public QObject
{
    Q_OBJECT

    QPlainTextEdit general;
    // Both consoles are members because LogManager is given their addresses, and each data row
    // clears and registers the same two widgets again.
    QPlainTextEdit application;

    // The process id keeps parallel runs apart and the name keeps the tests apart: process 4321
    // with "live" gives quorlix_test_4321_live.
    static QString uniqueKey(const char *name)
    {
        return QStringLiteral("quorlix_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(name);
    }

    // shmholder prints its line only once it has created or attached the segment, so true means
    // the segment exists, not merely that the process started. The caller owns the QProcess and
    // has to keep it alive for as long as the segment should be held.
    static bool startHolder(QProcess &holder, const QString &key)
    {
        holder.start(QCoreApplication::applicationDirPath() + "/shmholder", {key});
        if (!holder.waitForStarted(5000) || !holder.waitForReadyRead(5000))
            return false;
        return holder.readAll().startsWith("ready");
    }

private slots:
    void probeWithoutHolder() { QVERIFY(!ApplicationStartup::anotherInstanceRunning(uniqueKey("none"))); }

    void probeWithLiveHolder()
    {
        const QString key = uniqueKey("live");
        QProcess holder;
        QVERIFY(startHolder(holder, key));
        QVERIFY(ApplicationStartup::anotherInstanceRunning(key));
        // Probing must not take the segment away from its holder.
        QVERIFY(ApplicationStartup::anotherInstanceRunning(key));
        holder.kill();
        // Waiting here keeps the QProcess from being destroyed while its child is still running.
        holder.waitForFinished(5000);
    }

    void probeAfterHolderKilled()
    {
        const QString key = uniqueKey("killed");
        QProcess holder;
        QVERIFY(startHolder(holder, key));
        holder.kill(); // SIGKILL: the segment stays behind
        QVERIFY(holder.waitForFinished(5000));

        // Attaching succeeds only if a segment exists under the key, which proves that the kill
        // left the situation this test is about.
        QSharedMemory stale(key);
        QVERIFY2(stale.attach(), "the killed holder should leave its segment behind");
        stale.detach();
        // The naive attach above removed it already; leave one behind again.
        QProcess second;
        QVERIFY(startHolder(second, key));
        second.kill();
        QVERIFY(second.waitForFinished(5000));

        // The first probe meets a leftover segment with no live process behind it, and the second
        // meets whatever the first one left. Both have to report that nobody is running.
        QVERIFY(!ApplicationStartup::anotherInstanceRunning(key));
        QVERIFY(!ApplicationStartup::anotherInstanceRunning(key));
        // A new instance can claim the key with a fresh 1-byte segment.
        QSharedMemory fresh(key);
        // create() fails while a segment exists under the key, so this also shows that the probes
        // removed the leftover.
        QVERIFY2(fresh.create(1), qPrintable(fresh.errorString()));
        QCOMPARE(fresh.size(), 1);
    }

    // The accepted rows have two or three letters, optionally followed by an underscore or hyphen
    // and a region, which may be digits as in es_419. The code ends up in a catalogue file name
    // such as quorlix_fr.qm, so path characters have to be refused.
    void languageCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("fr") << "fr" << true;
        QTest::newRow("fr_FR") << "fr_FR" << true;
        QTest::newRow("pt-BR") << "pt-BR" << true;
        QTest::newRow("es_419") << "es_419" << true;
        QTest::newRow("ast") << "ast" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("one letter") << "f" << false;
        QTest::newRow("four letters") << "fren" << false;
        QTest::newRow("traversal") << "../../../tmp/x" << false;
        QTest::newRow("slash") << "fr/FR" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("trailing dot") << "fr." << false;
        // The nul is appended as a QChar because a plain C string would end there and the row
        // would just test "fr".
        QTest::newRow("nul") << QString("fr") + QChar(0) << false;
    }
    void languageCode()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(ApplicationStartup::isLanguageCode(text), accepted);
    }

    void languageChoice_data()
    {
        // An invalid QVariant stands for a setting that was never stored, which is different from
        // a stored value that gets refused.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("loaded");      // catalogue file, empty: none
        QTest::addColumn<QString>("toolkitFile"); // empty: Qt has none
        QTest::newRow("unset, system fr_FR") << QVariant() << "fr_FR"
                                             << "fr_FR"
                                             << "fr"
                                             << "qt_fr.qm";
        QTest::newRow("de") << QVariant("de") << "fr_FR"
                            << "de"
                            << "de"
                            << "qt_de.qm";
        // The chosen language stays en_US while the application catalogue falls back to
        // quorlix_en.qm, so the two columns differ on purpose.
        QTest::newRow("en_US retries two letters") << QVariant("en_US") << "fr_FR"
                                                   << "en_US"
                                                   << "en"
                                                   << "qt_en.qm";
        QTest::newRow("no file pt_BR") << QVariant("pt_BR") << "fr_FR"
                                       << "pt_BR"
                                       << ""
                                       << "qt_pt_BR.qm";
        QTest::newRow("unset, system pt_BR") << QVariant() << "pt_BR"
                                             << "pt_BR"
                                             << ""
                                             << "qt_pt_BR.qm";
        // A refused value counts as no choice: the system's es_ES takes over, and its catalogue is
        // then found under es.
        QTest::newRow("path refused") << QVariant("../../evil") << "es_ES"
                                      << "es_ES"
                                      << "es"
                                      << "qt_es.qm";
        QTest::newRow("empty refused") << QVariant("") << "de_CH"
                                       << "de_CH"
                                       << "de"
                                       << "qt_de.qm";
    }
    void languageChoice()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, system);
        QFETCH(QString, language);
        QFETCH(QString, loaded);
        QFETCH(QString, toolkitFile);
        // The warning is expected only when a value is stored and refused. Announcing it for the
        // other rows would fail them, as they print nothing.
        if (stored.isValid() && !ApplicationStartup::isLanguageCode(stored.toString()))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Startup\\] Langue refusée"));
        const QString chosen = ApplicationStartup::chooseLanguage(stored, system);
        QCOMPARE(chosen, language);

        QTranslator app;
        const QString file = ApplicationStartup::loadApplicationCatalogue(app, chosen);
        // Only the file name is compared, so the folder does not matter: "de" must give
        // quorlix_de.qm, and a language without a catalogue must give an empty path.
        QCOMPARE(QFileInfo(file).fileName(), loaded.isEmpty() ? QString() : "quorlix_" + loaded + ".qm");

        // Qt's own catalogue is looked up under the full language name.
        QTranslator toolkit;
        const bool toolkitLoaded = ApplicationStartup::loadToolkitCatalogue(toolkit, chosen);
        QCOMPARE(toolkitLoaded, !toolkitFile.isEmpty());
        if (toolkitLoaded)
            QCOMPARE(QFileInfo(toolkit.filePath()).fileName(), toolkitFile);
    }

    void fontFallbacks()
    {
        // The resource fonts register under their own families.
        const ApplicationStartup::Families real = ApplicationStartup::registerFonts();
        QCOMPARE(real.ui, QString("Inter"));
        QCOMPARE(real.mono, QString("JetBrains Mono"));

        // A folder holding only the code font: the interface falls back.
        QTemporaryDir dir;
        // The font is copied out of the resources so that the folder holds a real code font but no
        // Inter.
        QVERIFY(QFile::copy(":/fonts/fonts/JetBrainsMono-Regular.ttf", dir.filePath("JetBrainsMono-Regular.ttf")));
        QTest::ignoreMessage(QtDebugMsg, "Erreur: Inter introuvable, utilisation de la font système.");
        const ApplicationStartup::Families noInter = ApplicationStartup::registerFonts(dir.path());
        QCOMPARE(noInter.ui, QString(".AppleSystemUIFont"));
        QCOMPARE(noInter.mono, QString("JetBrains Mono"));

        QTemporaryDir empty;
        // An empty folder lacks both fonts, so both messages are due from the one call below.
        QTest::ignoreMessage(QtDebugMsg, "Erreur: JetBrains Mono introuvable dans les ressources.");
        QTest::ignoreMessage(QtDebugMsg, "Erreur: Inter introuvable, utilisation de la font système.");
        const ApplicationStartup::Families none = ApplicationStartup::registerFonts(empty.path());
        // The code font keeps its name even when no file was found, whereas the interface font is
        // replaced by another family.
        QCOMPARE(none.mono, QString("JetBrains Mono"));

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^StyleManager initialisé avec UI:"));
        // Uses the fallback families rather than the real ones, so the check below shows that the
        // family passed in reaches the application font.
        ApplicationStartup::applyFonts(noInter);
        QCOMPARE(QApplication::font().family(), QString(".AppleSystemUIFont"));
        QCOMPARE(QApplication::font().pixelSize(), 12);
    }

    // The analyser itself knows no console: the start-up sequence routes its
    // warnings, also from the worker threads that analyse plug-in files.
    void analyzerWarningsReachTheGeneralConsole_data()
    {
        QTest::addColumn<bool>("onWorkerThread");
        QTest::newRow("gui thread") << false;
        QTest::newRow("worker thread") << true;
    }

    void analyzerWarningsReachTheGeneralConsole()
    {
        QFETCH(bool, onWorkerThread);
        // The widgets outlive a data row, so text from the previous row would otherwise satisfy
        // the check at the end.
        general.clear();
        application.clear();
        LogManager::instance()->registerConsole(LogChannel::General, &general);
        LogManager::instance()->registerConsole(LogChannel::Application, &application);
        ApplicationStartup::routeAnalyzerWarnings();

        QTemporaryDir dir;
        const QString path = dir.filePath("unknown.bin");
        // Writes 80 bytes, four of them the magic and the rest zeros. Read as a little-endian
        // number, 01 02 03 04 becomes the 0x04030201 expected in the warning.
        testenv::writeFile(path, QByteArray::fromHex("01020304") + QByteArray(76, '\0'));
        if (onWorkerThread)
            QtConcurrent::run([path] { return BinaryAnalyzer::analyze(path); }).waitForFinished();
        else
            BinaryAnalyzer::analyze(path);

        const QString expected = QStringLiteral("[WRN] Fichier non reconnu. Magic detecte: 0x04030201");
        // Retries while running the event loop, since a warning raised on a worker thread may
        // reach the widget only after control returns there.
        QTRY_VERIFY2(general.toPlainText().endsWith(expected), qPrintable(general.toPlainText()));
        // Checked after the warning has arrived in the general console; any earlier, an empty text
        // would prove nothing.
        QVERIFY(application.toPlainText().isEmpty());
    }
};

QUORLIX_TEST_MAIN(TestApplicationStartup)
#include "tst_applicationstartup.moc"
