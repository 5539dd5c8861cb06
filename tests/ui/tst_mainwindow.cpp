/*
 * Drives MainWindow through its life: the single-instance segment it holds while it exists, the
 * vertical workspace splitter, the licence agreement, and what closing it saves and releases. The
 * tests make a zuhost, then a window on it, and wait with waitUntilAssembled before they use the
 * window. The agreement tests arm a polling timer first, because showEndUserAgreement does not
 * return until a dialog it shows has been answered. The application's settings are cleared before
 * each test, so that an accepted agreement or a chosen language cannot reach the next one.
 */
#include "applicationstartup.h"
#include "mainwindow.h"
#include "testenv.h"
#include "zuhost.h"
#include "zumodule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

// Counts its sleep in a place that outlives it: the host deletes modules
// after putting them to sleep.
class SleepyModule : public zumodule
{
    Q_OBJECT

public:
    SleepyModule(const QString &id, QStringList *log) : moduleId(id), log(log) {}
    QString id() override { return moduleId; }
    QString name() override { return moduleId; }
    QIcon icon() override { return {}; }
    bool wakeup(zubridge *) override { return true; }
    void sleep() override { *log << moduleId; }
    QWidget *widget() override { return nullptr; }

    QString moduleId;
    QStringList *log;
};

class TestMainWindow : public QObject
{
    Q_OBJECT

    // What the next agreement dialog gets done to, from inside its event loop.
    enum class Answer
    {
        Accept,
        Close
    };
    QString shownText;
    bool dialogShown = false;

    QTimer answerer;

    // Call it just before showEndUserAgreement. The timer fires inside the dialog's own event
    // loop, looks for the active modal dialog every 10 ms, records its text and then clicks or
    // closes it, which lets the blocked call return. When no dialog turns up, dialogShown stays
    // false.
    void answerNextDialog(Answer answer)
    {
        dialogShown = false;
        // Without this, the lambda of an earlier call would still be connected and both answers
        // would run on the next timeout.
        answerer.disconnect();
        connect(&answerer, &QTimer::timeout, this, [this, answer] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return; // not shown yet
            // Stopped before the answer is given, so that a later tick cannot answer a second
            // time.
            answerer.stop();
            dialogShown = true;
            if (auto *text = dialog->findChild<QPlainTextEdit *>("agreementText"))
                shownText = text->toPlainText();
            if (answer == Answer::Accept)
                dialog->findChild<QPushButton *>("acceptAgreement")->click();
            else
                dialog->close();
        });
        answerer.start(10);
    }

    // QSettings cannot be copied; returning it by value works because C++17 builds the result
    // straight in the caller's variable.
    static QSettings appStore() { return QSettings(QStringLiteral("quorlix"), QStringLiteral("quorlix-App")); }

private slots:
    void initTestCase()
    {
        // The single-instance key file lives in the temporary folder; keep
        // ours apart from any other process on the machine.
        const QString tmp = testenv::root() + "/tmp";
        QDir().mkpath(tmp);
        qputenv("TMPDIR", tmp.toLocal8Bit());
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
    }

    // A test that expects no dialog leaves the timer running, and it would answer a dialog of the
    // next test.
    void cleanup() { answerer.stop(); }

    void init()
    {
        QSettings store = appStore();
        store.clear();
        store.sync();
    }

    void holdsSingleInstanceSegment()
    {
        zuhost host;
        QVERIFY(!ApplicationStartup::anotherInstanceRunning(ApplicationStartup::singleInstanceKey));
        {
            // The inner scopes fix when each window is destroyed: the segment must outlast the
            // second window and be gone once the first has been destroyed too.
            MainWindow window(nullptr, &host);
            QVERIFY(waitUntilAssembled(window));
            QVERIFY(ApplicationStartup::anotherInstanceRunning(ApplicationStartup::singleInstanceKey));
            // A second window (the agreement's temporary one beside it) shares the segment.
            {
                MainWindow other(nullptr, &host);
                QVERIFY(waitUntilAssembled(other));
                QVERIFY(ApplicationStartup::anotherInstanceRunning(ApplicationStartup::singleInstanceKey));
            }
            QVERIFY(ApplicationStartup::anotherInstanceRunning(ApplicationStartup::singleInstanceKey));
        }
        QVERIFY(!ApplicationStartup::anotherInstanceRunning(ApplicationStartup::singleInstanceKey));
    }

    void workspaceSplitterLayout()
    {
        zuhost host;
        MainWindow window(nullptr, &host);
        QVERIFY(waitUntilAssembled(window));
        QSplitter *splitter = window.workspaceSplitter();
        QVERIFY(splitter);
        QCOMPARE(splitter->objectName(), QString("workspaceSplitter"));
        QCOMPARE(splitter->orientation(), Qt::Vertical);
        QCOMPARE(splitter->count(), 3);
        QVERIFY(qobject_cast<QTabWidget *>(splitter->widget(0)));
        QCOMPARE(splitter->widget(0)->objectName(), QString("editorTabs"));
        QVERIFY(qobject_cast<QToolBar *>(splitter->widget(1)));
        QCOMPARE(splitter->widget(1)->objectName(), QString("logToolBar"));
        QCOMPARE(splitter->widget(2)->objectName(), QString("consoleTab"));
        QCOMPARE(window.findChild<QTabWidget *>("editorTabs"), splitter->widget(0));
        QCOMPARE(window.windowTitle(), QString("QUORLIX - AArch64 Assembly Development Environment"));
    }

    void agreementAlreadyAccepted()
    {
        QSettings store = appStore();
        store.setValue("license_v3_accepted", true);
        store.sync();
        zuhost host;
        MainWindow window(nullptr, &host);
        QVERIFY(waitUntilAssembled(window));
        answerNextDialog(Answer::Close); // would refuse a dialog, were one shown
        QVERIFY(window.showEndUserAgreement());
        // Three 10 ms periods give the timer time to find a dialog that should not be there.
        QTest::qWait(30);
        QVERIFY(!dialogShown);
    }

    void agreementAccepted()
    {
        zuhost host;
        MainWindow window(nullptr, &host);
        QVERIFY(waitUntilAssembled(window));
        answerNextDialog(Answer::Accept);
        QVERIFY(window.showEndUserAgreement());
        QVERIFY(dialogShown);
        QVERIFY(appStore().value("license_v3_accepted").toBool());
        // Asked once only.
        answerNextDialog(Answer::Close);
        QVERIFY(window.showEndUserAgreement());
        QTest::qWait(30);
        QVERIFY(!dialogShown);
    }

    void agreementRefused()
    {
        zuhost host;
        MainWindow window(nullptr, &host);
        QVERIFY(waitUntilAssembled(window));
        answerNextDialog(Answer::Close);
        QVERIFY(!window.showEndUserAgreement());
        QVERIFY(dialogShown);
        QVERIFY(!appStore().contains("license_v3_accepted"));
    }

    void agreementLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("heading");
        QTest::newRow("fr") << "fr"
                            << "CONTRAT DE LICENCE";
        // A regional code gets the French text as well, while German has none of its own and gets
        // the English one.
        QTest::newRow("fr_CA") << "fr_CA"
                               << "CONTRAT DE LICENCE";
        QTest::newRow("de") << "de"
                            << "QUORLIX END-USER LICENCE AGREEMENT";
        QTest::newRow("en") << "en"
                            << "QUORLIX END-USER LICENCE AGREEMENT";
    }
    void agreementLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, heading);
        QSettings store = appStore();
        store.setValue("preferredLanguage", language);
        store.sync();
        zuhost host;
        MainWindow window(nullptr, &host);
        QVERIFY(waitUntilAssembled(window));
        // Emptied so that a text kept from the previous row cannot satisfy the check below.
        shownText.clear();
        answerNextDialog(Answer::Close);
        QVERIFY(!window.showEndUserAgreement());
        QVERIFY2(shownText.startsWith(heading), qPrintable(shownText.left(60)));
    }

    void closeSavesLayoutAndPutsPluginsToSleep()
    {
        zuhost host;
        QStringList slept;
        // QPointer turns null when its object is deleted, which is how the test sees that closing
        // deletes the modules as well as emptying the host's container.
        QPointer<SleepyModule> a = new SleepyModule("com.quorlix.test.a", &slept);
        QPointer<SleepyModule> b = new SleepyModule("com.quorlix.test.b", &slept);
        host.modules.insert(a->id(), a);
        host.modules.insert(b->id(), b);

        MainWindow window(nullptr, &host);
        QVERIFY(waitUntilAssembled(window));
        window.show();
        QVERIFY(window.close());
        // Each id appears once, so no module is put to sleep twice.
        QCOMPARE(slept, QStringList({"com.quorlix.test.a", "com.quorlix.test.b"}));
        QVERIFY(host.modules.isEmpty());
        QVERIFY(!a && !b);

        // The layout is kept in another store than the agreement and the language. It is opened
        // after close() so that it reads what closing wrote.
        const QSettings env(QStringLiteral("org.quorlix"), QStringLiteral("quorlixEnv"));
        QVERIFY(env.contains("window/geometry"));
        QVERIFY(env.contains("splitter/workspace"));
    }
};

QUORLIX_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
