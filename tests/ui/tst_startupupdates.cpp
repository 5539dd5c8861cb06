// The start-up checks of the real window, with the deployed update, network
// and runner check plug-ins talking to a local update server.
#include "mainwindow.h"
#include "plugindispatcher.h"
#include "pluginplatform.h"
#include "testenv.h"
#include "testhttpserver.h"
#include "updateinfo.h"
#include "urlcatcher.h"
#include "windowhost.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

using testenv::readFile;

namespace {
const QString networkId = "com.quorlix.core.network";
const QString sentinelId = "com.quorlix.tools.sentinel";
// Nothing is downloaded from here: the https handler set in initTestCase() catches the address
// when the button is clicked.
const QString downloadUrl = "https://downloads.quorlix.test/QUORLIX-3.5.10.dmg";
constexpr int extraDelayMs = 4000;
// The server's timer is a coarse one: it may fire up to 5 % early.
constexpr int extraSlackMs = extraDelayMs / 10;

// Plug-in jobs log from the pool too.
QMutex messagesLock;
// Guarded by messagesLock. It grows over the whole run, so a case that searches it clears it
// before opening its window.
QStringList messages;
QtMessageHandler previousHandler = nullptr;

bool logged(const QString &text)
{
    const QMutexLocker lock(&messagesLock);
    return messages.join('\n').contains(text);
}

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // The inner block releases the lock before the message is passed on. The mutex is not
        // recursive, so a handler that logged in turn would otherwise deadlock.
        const QMutexLocker lock(&messagesLock);
        messages << message;
    }
    // Passing the message on keeps Qt Test's own handling at work, including the ignoreMessage()
    // call in Window.
    if (previousHandler)
        previousHandler(type, context, message);
}

// Nests the plug-ins under platforms, the current platform, families and the given family. An
// empty array gives a valid manifest that offers nothing.
QByteArray manifest(const QString &family, const QJsonArray &plugins)
{
    const QJsonObject families{{family, QJsonObject{{"plugins", plugins}}}};
    return QJsonDocument(
               QJsonObject{{"platforms", QJsonObject{{pluginPlatformName(), QJsonObject{{"families", families}}}}}})
        .toJson();
}
} // namespace

// A case calls serve() first and then builds a Window, because the window sends its checks by
// itself as it comes up. After that the case watches the notice, the update button and the
// downloaded file.
class TestStartupUpdates : public QObject
{
    Q_OBJECT

    TestHttpServer server;
    QByteArray fixture;
    UrlCatcher catcher;

    // The host is declared before the window, so the window, which was given a pointer to it, is
    // destroyed first.
    struct Window
    {
        zuhost host;
        std::unique_ptr<MainWindow> window;

        // A failed check in here just leaves the constructor, possibly with window still null. The
        // cases therefore test currentTestFailed() before they use the object.
        explicit Window(bool withSentinel)
        {
            deployBundlePlugins(host);
            if (!withSentinel) {
                QVERIFY(QFile::remove(host.pluginRoot() + "core/" + sentinelId + pluginFileSuffix()));
                // The catalogue in memory still knows the deleted plug-in, so it is emptied and
                // rebuilt from the registries and the files before the window is created.
                host.catalogue().clear();
                host.loadRegistries();
                host.scanPlugins();
                host.reconcileCatalogue();
                QVERIFY(!host.catalogue().contains(sentinelId));
                // Has to be announced before the MainWindow below is built, since the message is
                // expected from then on.
                QTest::ignoreMessage(QtCriticalMsg, "!! ALERTE : Service non résolu pour le tag : sentinel");
            } else {
                QVERIFY(host.catalogue().contains(sentinelId));
            }
            window = std::make_unique<MainWindow>(nullptr, &host);
            QVERIFY(waitUntilAssembled(*window));
            window->show();
        }
        ~Window()
        {
            if (window)
                window->close();
        }
        updateInfo *notice() const { return window->findChild<updateInfo *>(); }
        QPushButton *updateButton() const { return window->findChild<QPushButton *>("btnUpdate"); }
        int open() const { return window->findChild<PluginDispatcher *>()->openCount(); }
        // The name must match the file that serve() offers. pluginRoot() is joined without a
        // slash, so it has to end in one.
        QString downloaded() const
        {
            return host.pluginRoot() + "update/core/" + networkId + ".3.5.1004" + pluginFileSuffix();
        }
    };

    // The server's answers: application 3.5.10, the network plug-in 3.5.1004
    // in the core manifest, nothing new in the extra one.
    void serve(bool rightHash, bool extraAsHtml)
    {
        // The server is shared by the cases, so routes and records of the previous one are dropped
        // first.
        server.clearRoutes();
        server.clearRecords();
        TestHttpRoute check;
        check.body =
            QJsonDocument(QJsonObject{{pluginPlatformName(),
                                       QJsonObject{{"app", QJsonObject{{"version", "3.5.10"}, {"url", downloadUrl}}}}}})
                .toJson();
        server.setRoute("/api/update/check", check);

        QString hash = QString::fromLatin1(QCryptographicHash::hash(fixture, QCryptographicHash::Sha256).toHex());
        // Changes the first four hex digits and makes sure they really differ: "0000" becomes
        // "1111", anything else becomes "0000". The download then arrives whole but does not match
        // its announced hash.
        if (!rightHash)
            hash.replace(0, 4, hash.startsWith("0000") ? "1111" : "0000");
        const QString file = networkId + ".3.5.1004" + pluginFileSuffix();
        TestHttpRoute core;
        core.body =
            manifest("core", {QJsonObject{{"id", networkId}, {"version", "3.5.1004"}, {"file", file}, {"hash", hash}}});
        server.setRoute("/api/manifest/core", core);
        TestHttpRoute download;
        download.contentType = "application/octet-stream";
        download.body = fixture;
        // The path ends in the file name announced in the core manifest; the two must stay the
        // same.
        server.setRoute(("/api/download/core/" + pluginPlatformName() + "/" + file).toUtf8(), download);

        TestHttpRoute extra;
        // Late, so that every other reply is in before it.
        extra.delayMs = extraDelayMs;
        if (extraAsHtml) {
            extra.contentType = "text/html";
            extra.body = "<html><body>maintenance</body></html>";
        } else {
            extra.body = manifest("extra", {});
        }
        server.setRoute("/api/manifest/extra", extra);
    }

    // The pictures are kept for people to look at and are not compared with anything.
    static void capture(QWidget *widget, const QString &name)
    {
        QDir().mkpath(QUORLIX_ARTEFACT_DIR);
        widget->grab().save(QString(QUORLIX_ARTEFACT_DIR "/") + name + ".png");
    }

private slots:
    void initTestCase()
    {
        previousHandler = qInstallMessageHandler(recordMessage);
        // A proxy set in the environment could otherwise take the requests meant for the local
        // server.
        TestHttpServer::clearProxyEnvironment();
        QVERIFY(server.listen());
        fixture = readFile(UPDATE_FIXTURE);
        QVERIFY2(!fixture.isEmpty(), UPDATE_FIXTURE);
        QSettings settings("quorlix", "quorlix-App");
        settings.setValue("updateServerUrl", server.baseUrl());
        // Writes the server address out before any window is built and reads it.
        settings.sync();
        QDesktopServices::setUrlHandler("https", &catcher, "open");
    }
    // The handler refers to catcher, a member of this object, so it is removed before the object
    // goes.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("https"); }

    void noticeAfterTheLastReply_data()
    {
        QTest::addColumn<bool>("withSentinel");
        QTest::addColumn<QString>("answer");
        QTest::newRow("three replies, restart") << true << "Redémarrer";
        QTest::newRow("sentinel removed: two replies, close") << false << "Fermer";
    }
    void noticeAfterTheLastReply()
    {
        QFETCH(bool, withSentinel);
        QFETCH(QString, answer);
        serve(true, false);
        Window w(withSentinel);
        // Starts after the window is up, so part of the extra manifest's delay may already have
        // passed; the slack leaves room for that.
        QElapsedTimer sinceStart;
        sinceStart.start();
        if (QTest::currentTestFailed())
            return;
        updateInfo *notice = w.notice();
        QVERIFY(notice);
        QVERIFY(w.updateButton()->isHidden());

        QTRY_VERIFY_WITH_TIMEOUT(!w.updateButton()->isHidden(), 10000);
        QCOMPARE(w.updateButton()->text(), QString("QUORLIX QVT"));
        // The catcher is shared by both rows, so addresses from the first would otherwise still be
        // in the list.
        catcher.opened.clear();
        w.updateButton()->click();
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(downloadUrl)});

        // The core check ends once its file is in; the extra manifest is
        // answered about extraDelayMs after the window sent it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(w.downloaded()), 10000);
        // Gives a notice that came too early the time to show itself before its absence is
        // checked.
        QTest::qWait(300);
        // Keeps the next checks meaningful: past 3600 ms the extra reply might be in, and a
        // visible notice would no longer be wrong.
        QVERIFY2(sinceStart.elapsed() < extraDelayMs - extraSlackMs, "the core check took too long to see the order");
        QCOMPARE(readFile(w.downloaded()), fixture);
        QVERIFY(!notice->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        QVERIFY(sinceStart.elapsed() >= extraDelayMs - extraSlackMs);
        QTRY_COMPARE(w.open(), 0);
        // The runner check went out only to an installed sentinel.
        QCOMPARE(w.host.loadedModule(sentinelId) != nullptr, withSentinel);
        QCOMPARE(notice->parentWidget(), w.window.get());
        capture(w.window.get(), withSentinel ? "window" : "window-no-sentinel");
        capture(notice, "notice");

        QStringList launched;
        // Replaces the real launch, so the restart is recorded and reported as successful without
        // a second process.
        w.window->setLauncher([&launched](const QString &program, const QStringList &, QString &) {
            launched << program;
            return true;
        });
        if (answer == "Fermer") {
            notice->findChild<QPushButton *>("btnClose")->click();
            QVERIFY(!notice->isVisible());
            QVERIFY(w.window->isVisible());
            QVERIFY(launched.isEmpty());
            return;
        }
        // The relaunch quits the event loop, so it runs inside one.
        QTimer::singleShot(0, notice->findChild<QPushButton *>("btnRestart"), &QPushButton::click);
        QTimer guard;
        guard.setSingleShot(true);
        // Exit code 99 differs from the 0 expected below, so a restart that does not quit fails
        // after 20 seconds instead of hanging the run.
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        guard.start(20000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!w.window->isVisible());
        QCOMPARE(launched, QStringList(QCoreApplication::applicationFilePath()));
    }

    void noNotice()
    {
        // The hash is wrong here: the application update still shows its button, but the plug-in
        // file must not be kept and no notice may follow.
        serve(false, false);
        {
            const QMutexLocker lock(&messagesLock);
            messages.clear();
        }
        Window w(true);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!w.updateButton()->isHidden(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(w.open(), 0, 10000);
        QVERIFY(!QFileInfo::exists(w.downloaded()));
        // Once nothing is open any more, a short wait lets a late notice appear before its absence
        // is checked.
        QTest::qWait(100);
        QVERIFY(!w.notice()->isVisible());
    }

    // A check the server answers with something unusable still answers, so
    // the other family's genuine download is announced, without waiting for
    // the bus to give up on it.
    void noticeAfterAnUnusableManifest()
    {
        // The hash is right, but the extra manifest comes as an HTML page.
        serve(true, true);
        {
            const QMutexLocker lock(&messagesLock);
            messages.clear();
        }
        Window w(true);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(w.downloaded()), 10000);
        QCOMPARE(readFile(w.downloaded()), fixture);
        // The message shows that the HTML reply was really received and turned down, so the notice
        // below does not come from a check still under way.
        QTRY_VERIFY_WITH_TIMEOUT(logged("Expected JSON, received text/html"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(w.open(), 0, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(w.notice()->isVisible(), 5000);
    }
};

QUORLIX_TEST_MAIN(TestStartupUpdates)
#include "tst_startupupdates.moc"
