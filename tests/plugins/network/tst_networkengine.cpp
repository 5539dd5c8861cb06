// The network plug-in loaded by a real host, against a local server.
#include "networkrules.h"
#include "pluginharness.h"
#include "pluginplatform.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

// One host and one local server serve the cases, and answers reach them only through the bridge's
// dataPosted signal. A case therefore sets its routes, calls send(), spins the event loop in
// waitReply() and then looks at both ends: the reply map and what the server recorded.
class TestNetworkEngine : public QObject
{
    Q_OBJECT

    PluginHarness harness;
    TestHttpServer server;
    // Each entry pairs the reply with a small map holding "row", the number the case gave to
    // send(). Entries stand in order of arrival, not of sending.
    QList<QPair<QVariantMap, QVariantMap>> replies;

    QMap<QString, int> rows; // open transaction id -> row

    // Posted on the bus directly: the dispatcher drops failed replies after logging them.
    void send(const QVariantMap &data, int row = 0)
    {
        // "request" is inserted into the copy last, so it replaces an entry of that name in the
        // caller's data.
        QVariantMap request = data;
        request.insert("request", "network");
        const QVariantMap message{
            {"tag", "network.http"}, {"origin", "test"}, {"data", request}, {"context", QVariantMap()}};
        // The id is known only once this call returns. A reply emitted on this thread from inside
        // the call would find no row and be dropped by the lambda in initTestCase().
        const QString id = harness.host->bridge->request("core.execute.plugin", message).toString();
        // A failed QVERIFY leaves send() only. The case itself runs on and then fails in
        // waitReply() too, since no row was stored.
        QVERIFY(!id.isEmpty());
        rows.insert(id, row);
    }

    // count is the total since init(), not the number of further replies: a case that has waited
    // for one reply asks for 2 to get the next. The result is the last reply to arrive, or an
    // empty map if there is none.
    QVariantMap waitReply(int count = 1, int timeout = 10000)
    {
        // On failure the QTRY macro does a bare return, which a function returning a map cannot
        // hold, so it sits in a lambda called at once. After a time-out the failure is recorded
        // and the code below the lambda still runs.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(replies.size() >= count, timeout); }();
        return replies.isEmpty() ? QVariantMap() : replies.last().first;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(harness.start());
        QVERIFY(server.listen());
        connect(harness.host->bridge, &zubridgeimpl::dataPosted, this,
                [this](const QString &channel, const QVariant &data) {
                    const QVariantMap reply = data.toMap();
                    const QString id = reply.value("uuid").toString();
                    // take() removes the id as the reply is stored, so a second answer with the
                    // same uuid is not counted. Finished requests that did not come from send()
                    // are left out by the same test.
                    if (channel == "core.request.finished" && rows.contains(id))
                        replies.append({reply, {{"row", rows.take(id)}}});
                });
    }
    void cleanupTestCase() { harness.stop(); }
    void init()
    {
        replies.clear();
        // Forgetting the open ids keeps a late answer to an earlier case's request out of the next
        // case's replies.
        rows.clear();
        server.clearRoutes();
        server.clearRecords();
    }

    void edgeCases_data()
    {
        // "success" and "error" describe the reply, while "seenMethod" and "seenAccept" describe
        // what the server must have received. An empty seenAccept means that no exact value is
        // expected.
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariantMap>("headers");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("seenMethod");
        QTest::addColumn<QByteArray>("seenAccept");

        const QVariantMap none;
        QTest::newRow("post lower case") << "post" << false << QByteArray("text/plain") << QByteArray("ok") << none
                                         << true << "" << QByteArray("POST") << QByteArray();
        // Only the POST row expects a POST at the server; PUT and the empty method are both
        // expected to arrive as GET.
        QTest::newRow("put sends get") << "PUT" << false << QByteArray("text/plain") << QByteArray("ok") << none << true
                                       << "" << QByteArray("GET") << QByteArray();
        QTest::newRow("empty method") << "" << false << QByteArray("text/plain") << QByteArray("ok") << none << true
                                      << "" << QByteArray("GET") << QByteArray();
        // Strict mode compares the media type alone: the charset parameter here and the capitals
        // in the next row must not make it fail.
        QTest::newRow("strict charset") << "GET" << true << QByteArray("application/json; charset=utf-8")
                                        << QByteArray("{}") << none << true << "" << QByteArray("GET")
                                        << QByteArray("application/json");
        QTest::newRow("strict mixed case") << "GET" << true << QByteArray("Application/JSON") << QByteArray("{}")
                                           << none << true << "" << QByteArray("GET") << QByteArray("application/json");
        QTest::newRow("strict html") << "GET" << true << QByteArray("text/html") << QByteArray("<p>") << none << false
                                     << "Protocol Violation: Expected JSON, received text/html" << QByteArray("GET")
                                     << QByteArray("application/json");
        // The same type as the row above but without a body, which strict mode lets through: there
        // is nothing in it that could be wrong JSON.
        QTest::newRow("strict empty body") << "GET" << true << QByteArray("text/html") << QByteArray() << none << true
                                           << "" << QByteArray("GET") << QByteArray("application/json");
        QTest::newRow("not strict html") << "GET" << false << QByteArray("text/html") << QByteArray("<p>") << none
                                         << true << "" << QByteArray("GET") << QByteArray();
        // An Accept header given by the caller takes the place of the application/json that strict
        // mode sends otherwise.
        QTest::newRow("accept header wins")
            << "GET" << true << QByteArray("application/json") << QByteArray("[]")
            << QVariantMap{{"Accept", "text/plain"}} << true << "" << QByteArray("GET") << QByteArray("text/plain");
    }
    void edgeCases()
    {
        QFETCH(QString, method);
        QFETCH(bool, strict);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QVariantMap, headers);
        QFETCH(bool, success);
        QFETCH(QString, error);
        QFETCH(QByteArray, seenMethod);
        QFETCH(QByteArray, seenAccept);

        TestHttpRoute route;
        route.contentType = contentType;
        route.body = body;
        server.setRoute("/r", route);
        // Every row hands over a body, GET rows included, so the check on seen.body below also
        // shows that it goes out with POST alone.
        QVariantMap data{{"url", server.baseUrl() + "/r"}, {"strictJSON", strict}, {"body", QByteArray("sent")}};
        // An empty method that is present is a case of its own, so that row still inserts the key.
        // currentDataTag() returns a char pointer; comparing it with a QByteArray compares the
        // text, not the addresses.
        if (!method.isEmpty() || QTest::currentDataTag() == QByteArray("empty method"))
            data.insert("method", method);
        if (!headers.isEmpty())
            data.insert("headers", headers);
        send(data);
        const QVariantMap reply = waitReply();
        QCOMPARE(reply.value("os").toString(), pluginPlatformName());
        QCOMPARE(reply.value("success").toBool(), success);
        // A successful reply must lack the key altogether. The next check could not tell, because
        // a missing key also reads as an empty string.
        QCOMPARE(reply.contains("error"), !success);
        QCOMPARE(reply.value("error").toString(), error);
        QCOMPARE(reply.value("payload").toByteArray(), success ? body : QByteArray());
        QCOMPARE(server.requests().size(), 1);
        const TestHttpRequest seen = server.requests().first();
        QCOMPARE(seen.method, seenMethod);
        QCOMPARE(seen.body, seenMethod == "POST" ? QByteArray("sent") : QByteArray());
        // With an empty seenAccept the header is compared with itself and passes; the check that
        // follows then rules out application/json for plain requests.
        QCOMPARE(seen.headers.value("accept"), seenAccept.isEmpty() ? seen.headers.value("accept") : seenAccept);
        if (!strict && headers.isEmpty())
            QVERIFY(seen.headers.value("accept") != "application/json");
    }

    void failures_data()
    {
        // An empty "error" accepts any text that is not empty. "requestsSeen" tells a refusal made
        // before sending (0) from a failure after the server was asked (1).
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("requestsSeen");

        QTest::newRow("404") << "/missing" << 0 << qint64(-1) << "" << 1;
        QTest::newRow("500") << "/r" << 500 << qint64(-1) << "" << 1;
        // The route's body has 8 bytes and 100 are announced, so a transfer that ends short has to
        // count as a failure, not as a small success.
        QTest::newRow("short body") << "/r" << 200 << qint64(100) << "" << 1;
        // The body sent is still the 8 byte one. The announced length, one byte above the cap, is
        // what must cause the refusal.
        QTest::newRow("above the ceiling")
            << "/r" << 200 << qint64(NetworkRules::maxBodyBytes + 1) << "Réponse trop volumineuse" << 1;
        QTest::newRow("file scheme") << "file:///etc/passwd" << 0 << qint64(-1) << "Schéma d'adresse refusé : file"
                                     << 0;
        QTest::newRow("qrc scheme") << "qrc:/x" << 0 << qint64(-1) << "Schéma d'adresse refusé : qrc" << 0;
        QTest::newRow("data scheme") << "data:text/plain,abc" << 0 << qint64(-1) << "Schéma d'adresse refusé : data"
                                     << 0;
        QTest::newRow("empty url") << "" << 0 << qint64(-1) << "" << 0;
    }
    void failures()
    {
        QFETCH(QString, url);
        QFETCH(int, status);
        QFETCH(qint64, declared);
        QFETCH(QString, error);
        QFETCH(int, requestsSeen);

        TestHttpRoute route;
        route.status = status;
        route.body = "{\"a\": 1}";
        route.declaredLength = declared;
        server.setRoute("/r", route);
        // A leading slash marks a path on the local server. Other values go out as they stand, so
        // the empty url stays empty and the schemes reach the plug-in unchanged.
        send({{"url", url.startsWith('/') ? server.baseUrl() + url : url}});
        const QVariantMap reply = waitReply();
        QCOMPARE(reply.value("success").toBool(), false);
        QVERIFY(reply.value("payload").toByteArray().isEmpty());
        QVERIFY(!reply.value("error").toString().isEmpty());
        if (!error.isEmpty())
            QCOMPARE(reply.value("error").toString(), error);
        QCOMPARE(server.requests().size(), requestsSeen);
    }

    void refusedConnection()
    {
        quint16 port = 0;
        {
            // The inner block ends this server's life before the request is sent, which leaves a
            // port number that was valid a moment ago and should have no listener.
            TestHttpServer closed;
            QVERIFY(closed.listen());
            port = closed.port();
        }
        send({{"url", QString("http://127.0.0.1:%1/r").arg(port)}});
        const QVariantMap reply = waitReply();
        QCOMPARE(reply.value("success").toBool(), false);
        QVERIFY(reply.value("error").toString().contains("refused", Qt::CaseInsensitive));
    }

    void transferTimeout()
    {
        TestHttpRoute stall;
        stall.stall = true;
        server.setRoute("/stall", stall);
        TestHttpRoute slow;
        slow.delayMs = 2000;
        slow.body = "late";
        server.setRoute("/slow", slow);

        QElapsedTimer timer;
        timer.start();
        // Time-outs are given in seconds. The stalled request has 1 s, while 0 lets the slow one
        // outlast its 2000 ms delay with both in flight together.
        send({{"url", server.baseUrl() + "/stall"}, {"timeout", 1}}, 1);
        send({{"url", server.baseUrl() + "/slow"}, {"timeout", 0}}, 2);
        waitReply(1, 5000);
        QCOMPARE(replies.first().second.value("row").toInt(), 1);
        QCOMPARE(replies.first().first.value("success").toBool(), false);
        // The upper bound lies below the 2000 ms of the slow route, so the time-out cannot have
        // waited for the other answer. The lower bound leaves 100 ms for timer inaccuracy.
        QVERIFY2(timer.elapsed() >= 900 && timer.elapsed() < 1900, qPrintable(QString::number(timer.elapsed())));
        waitReply(2, 5000);
        QCOMPARE(replies.last().second.value("row").toInt(), 2);
        QCOMPARE(replies.last().first.value("success").toBool(), true);
        QCOMPARE(replies.last().first.value("payload").toByteArray(), QByteArray("late"));
    }

    void timeoutConversion_data()
    {
        // "ms" is the limit on silence and "deadlineMs" the limit on the whole transfer. Absent,
        // negative and text values fall back to 20 s and 30 s.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("deadlineMs");
        QTest::newRow("absent") << QVariant() << 20000 << 30000;
        QTest::newRow("5") << QVariant(5) << 5000 << 5000;
        // Zero is kept for the silence limit only; the deadline falls back to 30 s, so such a
        // request still ends.
        QTest::newRow("0") << QVariant(0) << 0 << 30000;
        QTest::newRow("negative") << QVariant(-3) << 20000 << 30000;
        QTest::newRow("text") << QVariant("soon") << 20000 << 30000;
        // 1e12 seconds is cut to one day, 86400000 ms, which fits an int where the plain product
        // would not.
        QTest::newRow("huge") << QVariant(1e12) << 24 * 3600 * 1000 << 24 * 3600 * 1000;
    }
    void timeoutConversion()
    {
        QFETCH(QVariant, value);
        QFETCH(int, ms);
        QFETCH(int, deadlineMs);
        QCOMPARE(NetworkRules::transferTimeoutMs(value), ms);
        QCOMPARE(NetworkRules::transferDeadlineMs(value), deadlineMs);
    }

    // The transfer time-out counts silence only; the deadline counts the
    // whole transfer, so a body sent a byte at a time ends there too.
    void tricklingBodyEndsAtTheDeadline()
    {
        TestHttpRoute trickle;
        // 50 bytes at 200 ms each take 10 s. No gap comes near the 1 s silence limit, so only the
        // deadline, also 1 s here, can end the transfer.
        trickle.body = QByteArray(50, 'x');
        trickle.trickleMs = 200;
        server.setRoute("/trickle", trickle);
        QElapsedTimer timer;
        timer.start();
        send({{"url", server.baseUrl() + "/trickle"}, {"timeout", 1}});
        const QVariantMap reply = waitReply(1, 5000);
        QCOMPARE(reply.value("success").toBool(), false);
        QCOMPARE(reply.value("error").toString(), "Délai de transfert dépassé");
        QVERIFY(reply.value("payload").toByteArray().isEmpty());
        QVERIFY2(timer.elapsed() >= 900 && timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed())));
    }

    // A request may lower the body cap with "maxBytes"; the transfer stops
    // as soon as it is passed, announced or not.
    void bodyLimits_data()
    {
        QTest::addColumn<QVariant>("maxBytes");
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("declared"); // -1: the body's own size
        QTest::addColumn<bool>("undeclared");
        QTest::addColumn<bool>("success");

        QTest::newRow("at the limit") << QVariant(100) << 100 << qint64(-1) << false << true;
        QTest::newRow("one byte over") << QVariant(100) << 101 << qint64(-1) << false << false;
        // Only 50 bytes exist, well under the limit of 100; the announced 5000 must be enough to
        // refuse the answer.
        QTest::newRow("announced over") << QVariant(100) << 50 << qint64(5000) << false << false;
        QTest::newRow("over, without a length") << QVariant(100) << 101 << qint64(-1) << true << false;
        QTest::newRow("under, without a length") << QVariant(100) << 100 << qint64(-1) << true << true;
        // Numbers that come from JSON are doubles in a QVariant, so 100.0 has to limit the body
        // just as the integer 100 does.
        QTest::newRow("as a JSON number") << QVariant(100.0) << 101 << qint64(-1) << false << false;
        QTest::newRow("zero means the cap") << QVariant(0) << 101 << qint64(-1) << false << true;
        // If the text were converted, 101 bytes would exceed 10 and fail. Success shows that the
        // string is ignored.
        QTest::newRow("text means the cap") << QVariant("10") << 101 << qint64(-1) << false << true;
        // The request asks for twice the cap and the route announces one byte more than the cap,
        // so it passes only if the request could raise the limit.
        QTest::newRow("never above the cap") << QVariant(NetworkRules::maxBodyBytes * 2) << 50
                                             << qint64(NetworkRules::maxBodyBytes + 1) << false << false;
    }
    void bodyLimits()
    {
        QFETCH(QVariant, maxBytes);
        QFETCH(int, size);
        QFETCH(qint64, declared);
        QFETCH(bool, undeclared);
        QFETCH(bool, success);
        TestHttpRoute route;
        route.contentType = "text/plain";
        route.body = QByteArray(size, 'x');
        route.declaredLength = declared;
        route.undeclaredLength = undeclared;
        server.setRoute("/r", route);
        send({{"url", server.baseUrl() + "/r"}, {"maxBytes", maxBytes}});
        const QVariantMap reply = waitReply();
        QCOMPARE(reply.value("success").toBool(), success);
        QCOMPARE(reply.value("payload").toByteArray(), success ? route.body : QByteArray());
        if (!success)
            QCOMPARE(reply.value("error").toString(), "Réponse trop volumineuse");
    }

    void bodyLimitStopsTheTransfer()
    {
        TestHttpRoute trickle;
        trickle.contentType = "text/plain";
        trickle.body = QByteArray(300, 'x');
        trickle.trickleMs = 10;
        // With no announced length, the limit can trip only on bytes counted as they arrive. 20
        // bytes at 10 ms are through after about 0.2 s, far below the 2 s bound checked at the
        // end.
        trickle.undeclaredLength = true;
        server.setRoute("/trickle", trickle);
        QElapsedTimer timer;
        timer.start();
        send({{"url", server.baseUrl() + "/trickle"}, {"maxBytes", 20}});
        const QVariantMap reply = waitReply(1, 5000);
        QCOMPARE(reply.value("success").toBool(), false);
        QCOMPARE(reply.value("error").toString(), "Réponse trop volumineuse");
        // The whole body takes 3 s to arrive.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    void answersKeepTheirOwnUuid()
    {
        TestHttpRoute slow;
        slow.delayMs = 400;
        slow.body = "first";
        server.setRoute("/slow", slow);
        TestHttpRoute quick;
        quick.body = "second";
        server.setRoute("/quick", quick);
        send({{"url", server.baseUrl() + "/slow"}}, 1);
        // The slow request must have reached the server before the quick one is sent. Its 400 ms
        // delay then lets the second overtake it, and the replies arrive in reverse order.
        QTRY_COMPARE(server.requests().size(), 1);
        send({{"url", server.baseUrl() + "/quick"}}, 2);
        waitReply(2);
        QCOMPARE(replies.at(0).second.value("row").toInt(), 2);
        QCOMPARE(replies.at(0).first.value("payload").toByteArray(), QByteArray("second"));
        QCOMPARE(replies.at(1).first.value("payload").toByteArray(), QByteArray("first"));
        QVERIFY(replies.at(0).first.value("uuid") != replies.at(1).first.value("uuid"));
    }

    void sequentialRequestsShareOneConnection()
    {
        // A server of its own: the shared one keeps connections from earlier cases.
        TestHttpServer fresh;
        QVERIFY(fresh.listen());
        TestHttpRoute route;
        route.body = "x";
        fresh.setRoute("/r", route);
        for (int i = 0; i < 10; ++i) {
            send({{"url", fresh.baseUrl() + "/r"}}, i);
            // Waiting for each reply before the next send is what lets one kept-alive connection
            // serve all ten; requests sent side by side could need several.
            waitReply(i + 1);
            QCOMPARE(replies.last().first.value("success").toBool(), true);
        }
        QCOMPARE(fresh.requests().size(), 10);
        QCOMPARE(fresh.connectionCount(), 1);
    }

    void selfSignedServerIsRefused()
    {
        QTemporaryDir folder;
        QString certificate, key;
        if (!TestHttpServer::makeCertificate(folder.path(), &certificate, &key))
            QSKIP("openssl cannot make a certificate here");
        TestHttpServer secure;
        QVERIFY(secure.listenTls(certificate, key));
        TestHttpRoute route;
        route.body = "{}";
        secure.setRoute("/r", route);
        send({{"url", secure.baseUrl() + "/r"}, {"strictJSON", true}});
        const QVariantMap reply = waitReply();
        QCOMPARE(reply.value("success").toBool(), false);
        QVERIFY(!reply.value("error").toString().isEmpty());
        // A connection without a request shows that the client reached the server and gave up
        // during the TLS handshake, before any HTTP was sent.
        QVERIFY(secure.connectionCount() >= 1);
        QVERIFY(secure.requests().isEmpty());
    }

    // Runs last: it puts the plug-in to sleep.
    void sleepWithARequestInFlight()
    {
        TestHttpRoute stall;
        stall.stall = true;
        server.setRoute("/stall", stall);
        send({{"url", server.baseUrl() + "/stall"}});
        // The request has to be at the server before the host sleeps, or nothing would be in
        // flight. No timeout is given, so the default of 20 s cannot end it during the short wait
        // below.
        QTRY_COMPARE(server.requests().size(), 1);
        harness.host->sleepAll();
        QTest::qWait(200);
        QVERIFY(replies.isEmpty());
    }
};

QUORLIX_TEST_MAIN(TestNetworkEngine)
#include "tst_networkengine.moc"
