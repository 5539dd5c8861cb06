// The welcome page's start-up checks against held in-process modules: what
// it sends, how it reads the replies, and the update notice they raise.
#include "plugindispatcher.h"
#include "testenv.h"
#include "testmodules.h"
#include "updateinfo.h"
#include "urlcatcher.h"
#include "welcomewidget.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QDesktopServices>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>

namespace {
// The same id keys a module in the host, its catalogue entry and its place in the registry that
// requestsSent expects.
const QString updateId = "com.quorlix.core.update";
const QString sentinelId = "com.quorlix.tools.sentinel";

// The reply a plugin check reads: success stands for something downloaded, and type must match
// exactly, which the "Plugins" row of replyOrders relies on.
QVariantMap pluginsReply(bool success, const QString &type = "plugins")
{
    return {{"success", success}, {"type", type}};
}
} // namespace

// Keeps every job it receives; the test answers them when it chooses.
class HeldModule : public TestModule
{
    Q_OBJECT

public:
    using TestModule::TestModule;

    // Returns an invalid QVariant and sends nothing on the bus, so the job stays open until the
    // test calls answer() or fail(), or lets it time out.
    Q_INVOKABLE QVariant start(const QVariant &data)
    {
        held.append(data.toMap());
        return {};
    }
    // The request itself, without the envelope that carries the uuid. The index must be below
    // held.size(), as at() does not check it in release builds.
    QVariantMap data(int index) const { return held.at(index).value("data").toMap(); }
    // Closes the job as failed: the same message as answer(), but with success false, an error
    // text and an invalid payload.
    void fail(int index, const QString &error)
    {
        bus->request("core.job.finished", QVariantMap{{"uuid", held.at(index).value("uuid")},
                                                      {"success", false},
                                                      {"error", error},
                                                      {"payload", QVariant()}});
    }
    // The uuid taken from the held job is what ties the reply to its request, so jobs can be
    // answered in any order.
    void answer(int index, const QVariant &payload)
    {
        bus->request("core.job.finished", QVariantMap{{"uuid", held.at(index).value("uuid")}, {"payload", payload}});
    }

    // Jobs in order of arrival. Nothing is removed after an answer, so an index keeps its meaning:
    // for the update engine 0 is the application check, 1 "extra" and 2 "core".
    QList<QVariantMap> held;
};

class TestStartupChecks : public QObject
{
    Q_OBJECT

    // A page on a host whose update engine (and runner check) are held modules.
    struct Page
    {
        // Declared before window and therefore destroyed after it, because the page created on
        // that window is handed a pointer to this host.
        zuhost host;
        QWidget window;
        updateInfo *notice = nullptr;
        WelcomeWidget *page = nullptr;
        HeldModule *update = nullptr;
        // Stays null when the page is built without the runner check, so only tests that ask for
        // it may use it.
        HeldModule *sentinel = nullptr;

        // Modules and catalogue have to be filled before setHost(), which sends the requests at
        // once: requestsSent finds them in held as soon as the constructor returns, with no event
        // loop run in between.
        explicit Page(bool withSentinel)
        {
            host.dispatcher = new PluginDispatcher(&host, &host);
            update = addModule(updateId, "update", "3.5.1003");
            // An entry without a module: it has to appear in the registry the page sends, though
            // no job can be held for it.
            addEntry("com.quorlix.core.network", "network.http", "3.5.1002");
            if (withSentinel)
                sentinel = addModule(sentinelId, "sentinel", "3.5.1000");
            window.resize(800, 600);
            window.show();
            notice = new updateInfo(&window);
            page = new WelcomeWidget(&window);
            page->setHost(&host, notice);
        }
        // Runs before the members are destroyed, so the map is cleared after the deletion to leave
        // the host no dangling module pointers.
        ~Page()
        {
            qDeleteAll(host.modules);
            host.modules.clear();
        }
        void addEntry(const QString &id, const QString &tag, const QString &version)
        {
            PluginEntry entry;
            entry.id = id;
            entry.tag = tag;
            entry.version = version;
            entry.type = "native";
            host.catalogue().insert(id, entry);
        }
        // Registers both halves of a service: the object that receives the jobs and the catalogue
        // entry carrying its tag. Without the sentinel neither exists, and the page's request for
        // that tag ends in the "non résolu" message.
        HeldModule *addModule(const QString &id, const QString &tag, const QString &version)
        {
            auto *module = new HeldModule(id, host.bridge);
            host.modules.insert(id, module);
            addEntry(id, tag, version);
            return module;
        }
        // Tests read isHidden() on this button rather than isVisible(), since the latter is also
        // false whenever a parent widget is not shown.
        QPushButton *button() const { return page->findChild<QPushButton *>("btnUpdate"); }
        // Calls the page's slot by name, bypassing the bus, with the payload wrapped as a finished
        // job would deliver it. The call is direct within one thread, so the button can be checked
        // right after. A failing QVERIFY here leaves only this helper; the calling test carries
        // on.
        void coreReply(const QVariant &payload)
        {
            const QVariant reply = QVariantMap{{"payload", payload}};
            QVERIFY(QMetaObject::invokeMethod(page, "onCoreReceived", Q_ARG(QVariant, reply), Q_ARG(QVariant, {})));
        }
        // The application reply is JSON text in a byte array, unlike the plugin replies, which are
        // maps.
        void application(const QString &version, const QString &url)
        {
            coreReply(
                QJsonDocument(QJsonObject{{"os", "linux-x86_64"}, {"type", "core"}, {"url", url}, {"version", version}})
                    .toJson());
        }
    };

    // Shared by all the tests, so init() empties it before each one.
    UrlCatcher catcher;

private slots:
    void initTestCase()
    {
        // Sends QDesktopServices::openUrl() for these schemes to the catcher, so no browser
        // starts. http and file are included so that a wrongly accepted address shows up in the
        // list.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        QDesktopServices::setUrlHandler("http", &catcher, "open");
        QDesktopServices::setUrlHandler("file", &catcher, "open");
    }
    void cleanupTestCase()
    {
        // Qt keeps a pointer to the handler object, so the schemes are released before the catcher
        // is destroyed.
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Runs before each data row too, so the addresses a test counts come from its own row.
    void init() { catcher.opened.clear(); }

    void requestsSent_data()
    {
        QTest::addColumn<bool>("withSentinel");
        QTest::newRow("with the runner check") << true;
        QTest::newRow("without it") << false;
    }
    void requestsSent()
    {
        QFETCH(bool, withSentinel);
        // Must come before the Page, whose constructor triggers the message. QTest also fails the
        // test if the announced message never arrives, so this line is a check as well.
        if (!withSentinel)
            QTest::ignoreMessage(QtCriticalMsg, "!! ALERTE : Service non résolu pour le tag : sentinel");
        Page p(withSentinel);
        QCOMPARE(p.update->held.size(), 3);
        // The application check carries neither a registry nor a target, unlike the two plugin
        // checks.
        QCOMPARE(p.update->data(0), (QVariantMap{{"request", "request"}, {"update", "app"}, {"slot", QString()}}));
        QVariantMap registry;
        for (const auto &[id, version] : QList<QPair<QString, QString>>{
                 {"com.quorlix.core.network", "3.5.1002"}, {updateId, "3.5.1003"}, {sentinelId, "3.5.1000"}}) {
            // The registry follows the catalogue, so the sentinel is listed only when it was
            // added. The type expected is "core", although the entries themselves say "native".
            if (id != sentinelId || withSentinel)
                registry.insert(id, QVariantMap{{"id", id}, {"version", version}, {"type", "core"}});
        }
        const QVariantMap plugin{{"request", "request"}, {"update", "plugin"}, {"registry", registry}};
        // The two plugin requests are identical but for slot and target, which name the family
        // they ask about.
        QVariantMap extra = plugin;
        extra.insert("slot", "extra");
        extra.insert("target", "extra");
        QCOMPARE(p.update->data(1), extra);
        QVariantMap core = plugin;
        core.insert("slot", "core");
        core.insert("target", "core");
        QCOMPARE(p.update->data(2), core);
        if (withSentinel) {
            QCOMPARE(p.sentinel->held.size(), 1);
            QCOMPARE(p.sentinel->data(0),
                     (QVariantMap{{"request", "request"}, {"target", "core"}, {"file", "runner_v2"}}));
        }
        // Three update jobs plus one runner check make 4. Without the sentinel the unresolved
        // request leaves no open transaction, hence 3.
        QCOMPARE(p.host.dispatcher->openCount(), withSentinel ? 4 : 3);
    }

    // The rows take 3.5.2 as the running version; the button may appear only for a strictly higher
    // one.
    void applicationVersions_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("shown");
        const auto reply = [](const QJsonObject &object) { return QJsonDocument(object).toJson(); };
        const QString url = "https://downloads.quorlix.test/latest";
        QTest::newRow("equal") << reply({{"version", "3.5.2"}, {"url", url}}) << false;
        QTest::newRow("lower patch") << reply({{"version", "3.5.1"}, {"url", url}}) << false;
        QTest::newRow("lower minor") << reply({{"version", "3.4.99"}, {"url", url}}) << false;
        // Parts are compared as numbers: 10 is above 2, whereas a text comparison would put
        // "3.5.10" before "3.5.2".
        QTest::newRow("3.5.10 above 3.5.2") << reply({{"version", "3.5.10"}, {"url", url}}) << true;
        QTest::newRow("major only") << reply({{"version", "4"}, {"url", url}}) << true;
        QTest::newRow("equal with a zero more") << reply({{"version", "3.5.2.0"}, {"url", url}}) << false;
        // The unusable versions in this row and in the number and array rows would all be above
        // 3.5.2 if read leniently, so a hidden button shows they were rejected and not merely
        // compared as lower.
        QTest::newRow("letter first") << reply({{"version", "v9.0"}, {"url", url}}) << false;
        QTest::newRow("empty version") << reply({{"version", ""}, {"url", url}}) << false;
        QTest::newRow("no version") << reply({{"url", url}}) << false;
        QTest::newRow("number, not text") << reply({{"version", 9}, {"url", url}}) << false;
        QTest::newRow("not JSON") << QByteArray("<html>3.6.0</html>") << false;
        QTest::newRow("JSON array") << QByteArray("[\"9.9.9\"]") << false;
        QTest::newRow("empty payload") << QByteArray() << false;
    }
    void applicationVersions()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, shown);
        Page p(true);
        QVERIFY(p.button()->isHidden());
        p.coreReply(payload);
        QCOMPARE(!p.button()->isHidden(), shown);
        if (!shown)
            return;
        QCOMPARE(p.button()->text(), QString("QUORLIX QVT"));
        p.button()->click();
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl("https://downloads.quorlix.test/latest")});
    }

    void invalidReplyChangesNothing()
    {
        Page p(true);
        // Here the reply is an invalid QVariant with no map around it, a step beyond the "empty
        // payload" row, where the map is still there.
        QVERIFY(QMetaObject::invokeMethod(p.page, "onCoreReceived", Q_ARG(QVariant, QVariant()),
                                          Q_ARG(QVariant, QVariant())));
        QVERIFY(p.button()->isHidden());
    }

    void secondReplyReplacesTheAddress()
    {
        Page p(true);
        p.application("3.6.0", "https://first.quorlix.test/a");
        p.application("3.7.0", "https://second.quorlix.test/b");
        p.button()->click();
        // Exactly one address must be opened. A page that added a click handler per reply would
        // open both.
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl("https://second.quorlix.test/b")});
    }

    // Accepted are https with a host, and plain http only to a literal loopback address.
    // Everything else must be refused.
    void downloadAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://downloads.quorlix.test/QUORLIX.dmg" << true;
        QTest::newRow("https with port and query") << "https://dl.quorlix.test:8443/get?v=3.6" << true;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/QUORLIX.dmg" << true;
        QTest::newRow("http to ::1") << "http://[::1]/QUORLIX.dmg" << true;
        QTest::newRow("http to a remote host") << "http://downloads.quorlix.test/QUORLIX.dmg" << false;
        QTest::newRow("http to localhost by name") << "http://localhost/QUORLIX.dmg" << false;
        QTest::newRow("http to a private address") << "http://192.168.1.20/QUORLIX.dmg" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("file with a host") << "file://server/share/QUORLIX.dmg" << false;
        // Three slashes leave the host empty, so the scheme alone is not enough.
        QTest::newRow("https without host") << "https:///QUORLIX.dmg" << false;
        QTest::newRow("no scheme") << "downloads.quorlix.test/QUORLIX.dmg" << false;
        QTest::newRow("other scheme") << "smb://downloads.quorlix.test/QUORLIX.dmg" << false;
        QTest::newRow("empty") << "" << false;
    }
    void downloadAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        Page p(true);
        // The warning prints the address as QUrl renders it, not the raw text, so the expected
        // message goes through the same conversion.
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg, qPrintable("[Update] Adresse de téléchargement refusée : " +
                                                          QUrl(url, QUrl::TolerantMode).toString()));
        // 3.6.0 is above 3.5.2, so the address alone decides the outcome.
        p.application("3.6.0", url);
        QCOMPARE(!p.button()->isHidden(), accepted);
        p.button()->click(); // a hidden button can still be clicked from code
        QCOMPARE(catcher.opened.size(), accepted ? 1 : 0);
    }

    void refusedAddressWithdrawsAnEarlierOne()
    {
        Page p(true);
        p.application("3.6.0", "https://downloads.quorlix.test/a");
        QVERIFY(!p.button()->isHidden());
        QTest::ignoreMessage(QtWarningMsg, "[Update] Adresse de téléchargement refusée : file:///tmp/x");
        p.application("3.7.0", "file:///tmp/x");
        QVERIFY(p.button()->isHidden());
        // The click must not fall back to the address accepted earlier: a refusal hides the button
        // and also forgets the stored address.
        p.button()->click();
        QVERIFY(catcher.opened.isEmpty());
    }

    // Each step answers one held job: "a0".."a2" the update engine's (0 is the
    // application check), "s" the runner check, "f0" fails the runner check,
    // "timeout" a bus sweep 31 s on.
    void replyOrders_data()
    {
        // steps, payloads and shownAfter run in parallel: entry i of each belongs to step i. Steps
        // that deliver no payload, "timeout" and "f0", hold an invalid QVariant to keep the lists
        // aligned.
        QTest::addColumn<bool>("withSentinel");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QVariantList>("payloads");
        QTest::addColumn<QList<bool>>("shownAfter");
        const QVariant updated = pluginsReply(true);
        const QVariant nothing = pluginsReply(false);
        const QVariant runner = QVariantMap{{"success", false}, {"type", "runner"}, {"repaired", false}};
        const QVariant app = QJsonDocument(QJsonObject{{"version", "3.5.2"}}).toJson();
        // The notice waits for every plugin and runner check to answer, then shows if a plugins
        // reply had success. Here a1 already reports a download, but the notice comes only with
        // the third answer.
        QTest::newRow("three replies, notice after the last")
            << true << QStringList{"a1", "a2", "s"} << QVariantList{updated, nothing, runner}
            << QList<bool>{false, false, true};
        QTest::newRow("runner check first")
            << true << QStringList{"s", "a2", "a1"} << QVariantList{runner, updated, nothing}
            << QList<bool>{false, false, true};
        QTest::newRow("no runner check: after the second")
            << false << QStringList{"a1", "a2"} << QVariantList{updated, nothing} << QList<bool>{false, true};
        // Two replies arrive, but a0 is not one of the two awaited, so a2 is still outstanding and
        // the notice stays hidden.
        QTest::newRow("the application reply does not count")
            << false << QStringList{"a1", "a0"} << QVariantList{updated, app} << QList<bool>{false, false};
        QTest::newRow("nothing downloaded")
            << true << QStringList{"a1", "a2", "s"} << QVariantList{nothing, nothing, runner}
            << QList<bool>{false, false, false};
        // A success of type "runner" does not count as a download, even when all three checks have
        // answered.
        QTest::newRow("a repaired runner needs no restart")
            << true << QStringList{"s", "a1", "a2"}
            << QVariantList{QVariantMap{{"success", true}, {"type", "runner"}, {"repaired", true}}, nothing, nothing}
            << QList<bool>{false, false, false};
        // The type is compared with its case: "Plugins" still counts as an answer but not as a
        // download.
        QTest::newRow("type other than plugins")
            << false << QStringList{"a1", "a2"} << QVariantList{pluginsReply(true, "Plugins"), nothing}
            << QList<bool>{false, false};
        // A check the bus gives up on, or that fails, still answers: the
        // other family's download is announced.
        QTest::newRow("second check times out")
            << false << QStringList{"a1", "timeout"} << QVariantList{updated, QVariant()} << QList<bool>{false, true};
        QTest::newRow("runner check times out")
            << true << QStringList{"a1", "a2", "timeout"} << QVariantList{updated, updated, QVariant()}
            << QList<bool>{false, false, true};
        QTest::newRow("nothing downloaded, then a time-out")
            << false << QStringList{"a1", "timeout"} << QVariantList{nothing, QVariant()} << QList<bool>{false, false};
        QTest::newRow("runner check fails")
            << true << QStringList{"f0", "a1", "a2"} << QVariantList{QVariant(), nothing, updated}
            << QList<bool>{false, false, true};
    }
    void replyOrders()
    {
        QFETCH(bool, withSentinel);
        QFETCH(QStringList, steps);
        QFETCH(QVariantList, payloads);
        QFETCH(QList<bool>, shownAfter);
        if (!withSentinel)
            QTest::ignoreMessage(QtCriticalMsg, "!! ALERTE : Service non résolu pour le tag : sentinel");
        Page p(withSentinel);
        // The jobs were sent before the clock is replaced, so it starts from the real time and
        // moves only when a step advances it.
        qint64 clock = QDateTime::currentMSecsSinceEpoch();
        p.host.bridge->setClock([&clock] { return clock; });
        for (int i = 0; i < steps.size(); ++i) {
            const QString step = steps.at(i);
            if (step == "timeout") {
                // Each open transaction logs its own failure, so one message is announced for
                // each. In "second check times out" three jobs were sent and a1 was answered,
                // which leaves two: the application check and a2.
                for (int open = 0; open < p.host.dispatcher->openCount(); ++open)
                    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^\\[Dispatcher\\] Échec transaction"));
                clock += 31000;
                p.host.bridge->checkTimeouts();
            } else if (step == "s") {
                p.sentinel->answer(0, payloads.at(i));
            } else if (step == "f0") {
                QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^\\[Dispatcher\\] Échec transaction.*refusé$"));
                p.sentinel->fail(0, "refusé");
            } else {
                // The digit after the letter is the index in held: "a2" answers job 2.
                p.update->answer(step.mid(1).toInt(), payloads.at(i));
            }
            // Replies reach the page through the queued rewrite of the bus.
            QTest::qWait(20);
            // Checked after every step and not just at the end, so a notice shown too early fails
            // too. Steps are counted from 0 in the message.
            QVERIFY2(p.notice->isVisible() == shownAfter.at(i), qPrintable(QString("after step %1").arg(i)));
        }
        // The lambda refers to the local clock, which is destroyed before p, so it is taken out of
        // the bridge first.
        p.host.bridge->setClock({});
    }

    void shownOnlyOnce()
    {
        QTest::ignoreMessage(QtCriticalMsg, "!! ALERTE : Service non résolu pour le tag : sentinel");
        Page p(false);
        // Both answers are sent before the event loop runs; the QTRY_VERIFY below then processes
        // them until the notice appears.
        p.update->answer(1, pluginsReply(true));
        p.update->answer(2, pluginsReply(true));
        QTRY_VERIFY(p.notice->isVisible());
        p.notice->findChild<QPushButton *>("btnClose")->click();
        QVERIFY(!p.notice->isVisible());
        // A later reply, however it reads, does not bring it back.
        const QVariant late = QVariantMap{{"payload", pluginsReply(true)}};
        // Calls the slot directly, so the page has dealt with the late reply by the time the next
        // line checks the notice.
        QVERIFY(QMetaObject::invokeMethod(p.page, "onPluginReceived", Q_ARG(QVariant, late), Q_ARG(QVariant, {})));
        QVERIFY(!p.notice->isVisible());
    }

    void noticeForm()
    {
        QWidget window;
        updateInfo notice(&window);
        QVERIFY(notice.isHidden());
        QCOMPARE(notice.objectName(), QString("updateInfo"));
        const Qt::WindowFlags flags = notice.windowFlags();
        // The mask isolates the window type. Qt::Tool shares bits with Dialog and Popup, so a
        // plain bit test would also match those.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(notice.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(notice.findChild<QLabel *>("lblinfo")->text(), QString("Mise à jour disponible"));
        QCOMPARE(notice.findChild<QPushButton *>("btnRestart")->text(), QString("Redémarrer"));
        QCOMPARE(notice.findChild<QPushButton *>("btnClose")->text(), QString("Fermer"));
        // The style rules select by object name, so renaming the label would silently drop its
        // look.
        QVERIFY(notice.styleSheet().contains("QLabel#lblinfo"));

        QSignalSpy restart(&notice, &updateInfo::restartRequested);
        notice.findChild<QPushButton *>("btnRestart")->click();
        QCOMPARE(restart.size(), 1);
    }

    void noticeSlidesIn()
    {
        QWidget window;
        window.setGeometry(100, 50, 1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The positions below are global, so they hold only if the window manager left the window
        // where it was put.
        QCOMPARE(window.mapToGlobal(QPoint(0, 0)), QPoint(100, 50));
        updateInfo notice(&window);
        // A fixed size keeps the expected positions independent of fonts and text width.
        notice.setFixedSize(400, 66);
        notice.showNotification();
        QVERIFY(notice.isVisible());
        // The window's right edge is 100 + 1200 = 1300 and its bottom 50 + 800 = 850. x is 1300 -
        // 400 - 40 = 860, and the slide starts 50 below the bottom, at 900. No event loop has run
        // yet, so the notice is still there.
        QCOMPARE(notice.pos(), QPoint(860, 900));
        // The slide ends 40 above the bottom edge: 850 - 66 - 40 = 744. Only y changes.
        QTRY_COMPARE(notice.pos(), QPoint(860, 744));
        // The slide is gone once it has ended.
        QTRY_VERIFY(notice.findChildren<QPropertyAnimation *>().isEmpty());

        // The pictures are for looking at after a run; no check depends on them.
        QDir().mkpath(QUORLIX_ARTEFACT_DIR);
        notice.grab().save(QUORLIX_ARTEFACT_DIR "/notice.png");
        window.grab().save(QUORLIX_ARTEFACT_DIR "/parent.png");
    }

    void noticeWithoutParentStaysHidden()
    {
        updateInfo notice;
        // With no parent window there is nothing to place the notice against, so the call must
        // leave it hidden.
        notice.showNotification();
        QVERIFY(notice.isHidden());
    }
};

QUORLIX_TEST_MAIN(TestStartupChecks)
#include "tst_startupchecks.moc"
