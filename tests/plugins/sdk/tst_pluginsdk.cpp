/*
 * Exercises the plug-in base class without a host: a fake bus records the requests made on it, and
 * a small engine offers methods with known results. Cases wake an engine on the bus, start jobs or
 * emit internal requests, then compare the posts and the callbacks received. Jobs run on pool
 * threads, so the bus guards its record with a mutex and the cases wait with QTRY macros or
 * semaphores. Replies are played back by emitting the bus's own signal.
 */
#include "pluginengine.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>

// A bus of the plug-in's view, recording what is posted on it.
class FakeBus : public QObject, public zubridge
{
    Q_OBJECT
    Q_INTERFACES(zubridge)

public:
    // Pool threads call this as well, hence the lock. The channel picks the answer: the version
    // check gets acceptVersion, a plug-in request gets transactionId, and anything else gets true.
    QVariant request(const QString &channel, const QVariant &data) override
    {
        QMutexLocker lock(&mutex);
        posts.append({channel, data});
        if (channel == "core.system.version")
            return acceptVersion;
        if (channel == "core.execute.plugin")
            return transactionId;
        return true;
    }
    void log(const QString &text, int value) override { logs.append(text + " " + QString::number(value)); }
    void subscribe(QObject *receiver) override
    {
        subscribed = receiver;
        // The receiver is known only as a QObject, so the slot is looked up by name at run time.
        // With a different signature the connect would fail with a warning and no reply would
        // arrive.
        connect(this, SIGNAL(dataPosted(QString, QVariant)), receiver, SLOT(onDataPosted(QString, QVariant)));
    }
    QStringList channels()
    {
        // The names are copied under the lock, so a case can poll this while jobs are still
        // posting.
        QMutexLocker lock(&mutex);
        QStringList out;
        for (const auto &p : posts)
            out.append(p.first);
        return out;
    }

    QMutex mutex;
    QList<QPair<QString, QVariant>> posts;
    QStringList logs;
    bool acceptVersion = true;
    QString transactionId = "{tx}";
    QObject *subscribed = nullptr;

signals:
    void dataPosted(const QString &channel, const QVariant &data);
};

class SdkEngine : public PluginEngine
{
    Q_OBJECT

public:
    SdkEngine() : PluginEngine({"com.quorlix.test.sdk", "SDK Test", "3.5.7", "core", "test"}) {}

    // Reads the nested map built by job(): {"data": {"n": 5}} gives 5, and a missing "n" gives an
    // invalid QVariant.
    Q_INVOKABLE QVariant answer(const QVariant &data) { return data.toMap().value("data").toMap().value("n"); }
    Q_INVOKABLE QVariant silent(const QVariant &) { return {}; }
    Q_INVOKABLE QVariant slow(const QVariant &)
    {
        // "started" tells the case that the job is running, and "gate" then holds it there until
        // the case lets it go.
        started.release();
        gate.acquire();
        return 1;
    }
    Q_INVOKABLE void onReply(const QVariant &reply, const QVariant &context)
    {
        replies.append(reply.toMap());
        contexts.append(context.toMap());
    }
    Q_INVOKABLE void onOther(const QVariant &, const QVariant &) { ++others; }

    int jobCount() const { return jobs.size(); }

    QSemaphore started;
    QSemaphore gate;
    QList<QVariantMap> replies;
    QList<QVariantMap> contexts;
    int others = 0;
};

class TestPluginSdk : public QObject
{
    Q_OBJECT

    static QVariantMap job(const QString &request, const QVariantMap &extra = {}, const QString &uuid = "{job}")
    {
        // "request" goes in after the extras and wins over an entry of that name. An empty uuid
        // leaves the key out, which jobs() uses for a job that must not start.
        QVariantMap data = extra;
        data.insert("request", request);
        QVariantMap m{{"data", data}, {"appPath", "/x/"}};
        if (!uuid.isEmpty())
            m.insert("uuid", uuid);
        return m;
    }

private slots:
    void identity()
    {
        SdkEngine engine;
        QCOMPARE(engine.id(), "com.quorlix.test.sdk");
        QCOMPARE(engine.name(), "SDK Test [PLG/v3.5.7]");
        QVERIFY(engine.isReady());
        QVERIFY(!engine.widget());
        QVERIFY(engine.icon().isNull());
        QVERIFY(engine.inherits("zumodule"));
    }

    void handshake()
    {
        SdkEngine unbound;
        QVERIFY(unbound.wakeup(nullptr));
        QCOMPARE(unbound.objectName(), "com.quorlix.test.sdk");

        FakeBus bus;
        SdkEngine engine;
        QVERIFY(engine.wakeup(&bus));
        QCOMPARE(bus.posts.size(), 1);
        QCOMPARE(bus.posts.first().first, "core.system.version");
        // 0x030500 packs 3.5.0 with one byte for each part. It is the SDK version named in the
        // refusal text below, not the engine's own 3.5.7.
        QCOMPARE(bus.posts.first().second, QVariant(0x030500));
        QCOMPARE(bus.subscribed, &engine);

        FakeBus old;
        old.acceptVersion = false;
        SdkEngine refused;
        QVERIFY(!refused.wakeup(&old));
        // The final "2" is the value argument that FakeBus::log() appends to the text. A refused
        // engine must also stay unsubscribed, so it never hears the bus.
        QCOMPARE(old.logs,
                 QStringList{"[SDK] com.quorlix.test.sdk : Abort loading. Incompatible binary (SDK 3.5.0). 2"});
        QVERIFY(!old.subscribed);
    }

    void executeByName()
    {
        SdkEngine engine;
        QVERIFY(!engine.execute("", QVariant()).isValid()); // silent
        // ignoreMessage() also fails the case if the message never comes, so both Qt's warning and
        // the engine's own are required here.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such method"));
        QTest::ignoreMessage(QtWarningMsg, "Action inconnue : \"missing\"");
        QVERIFY(!engine.execute("missing", QVariant()).isValid());
        QCOMPARE(engine.execute("answer", job("x", {{"n", 5}})), QVariant(5));
    }

    void jobs()
    {
        FakeBus bus;
        SdkEngine engine;
        engine.wakeup(&bus);
        // Drops the version request made by wakeup(), so the counts below start with the jobs.
        bus.posts.clear();

        QVERIFY(!engine.start(job("answer", {}, QString())).isValid());
        QCOMPARE(engine.jobCount(), 0);

        // Of the four jobs started here, only "answer" may post. An invalid result is not
        // reported, and the names "start" and "onReply" are not run as jobs.
        engine.start(job("silent"));
        engine.start(job("start"));   // not a job method
        engine.start(job("onReply")); // nor is a callback
        engine.start(job("answer", {{"n", 9}}));
        QTRY_COMPARE(bus.channels().size(), 2);
        // sleep() waits for running jobs, so a late post from one of the other three would already
        // be in the list compared next.
        engine.sleep();
        QCOMPARE(bus.channels(), (QStringList{"core.report.process", "core.job.finished"}));
        const QVariantMap metrics = bus.posts.at(0).second.toMap();
        QCOMPARE(metrics.value("id").toString(), "com.quorlix.test.sdk");
        QCOMPARE(metrics.value("action").toString(), "answer");
        QVERIFY(metrics.value("time_ns").toLongLong() > 0);
        QVERIFY(metrics.value("timestamp").toLongLong() > 0);
        QCOMPARE(bus.posts.at(1).second.toMap(), (QVariantMap{{"uuid", "{job}"}, {"payload", 9}}));
        QVERIFY(engine.replies.isEmpty());
    }

    void sleepWaitsForRunningJobs()
    {
        SdkEngine idle;
        idle.sleep(); // before wakeup: nothing to wait for

        FakeBus bus;
        SdkEngine engine;
        engine.wakeup(&bus);
        bus.posts.clear();
        engine.start(job("slow"));
        QVERIFY(engine.started.tryAcquire(1, 5000)); // running on a pool thread
        // sleep() blocks the calling thread, so the gate has to be opened from another one. The
        // 100 ms give sleep() time to begin waiting first.
        QScopedPointer<QThread> opener(QThread::create([&engine] {
            QThread::msleep(100);
            engine.gate.release();
        }));
        opener->start();
        engine.sleep();
        opener->wait();
        // Compared without a QTRY: both posts must already be there when sleep() returns.
        QCOMPARE(bus.channels(), (QStringList{"core.report.process", "core.job.finished"}));
        QCOMPARE(engine.jobCount(), 0);
    }

    void ownRequestsAndReplies()
    {
        FakeBus bus;
        SdkEngine engine;
        SdkEngine bystander;
        engine.wakeup(&bus);
        const QVariantMap context{
            {"callbackReceiver", QVariant::fromValue<QObject *>(&engine)}, {"callbackSlot", "onReply"}, {"step", 1}};
        // The engine sends this on as core.execute.plugin and keeps the context under the "{tx}"
        // that the bus answers.
        emit engine.internalRequest(QVariantMap{{"tag", "network.http"}, {"context", context}});
        QTRY_VERIFY(bus.channels().contains("core.execute.plugin"));

        // The context is right but the uuid is not, and the uuid alone decides whether a reply
        // belongs to the engine.
        emit bus.dataPosted("core.request.finished", QVariantMap{{"uuid", "{other}"}, {"context", context}});
        QVERIFY(engine.replies.isEmpty());

        // The reply names another target: the stored one is called.
        const QVariantMap forged{{"callbackReceiver", QVariant::fromValue<QObject *>(&bystander)},
                                 {"callbackSlot", "onOther"}};
        QTest::ignoreMessage(QtCriticalMsg, "[Dispatcher] Échec transaction UUID: {tx} | refused");
        emit bus.dataPosted(
            "core.request.finished",
            QVariantMap{{"uuid", "{tx}"}, {"success", false}, {"error", "refused"}, {"context", forged}});
        QCOMPARE(engine.replies.size(), 1); // failures still reach the callback
        QCOMPARE(engine.contexts.first().value("step").toInt(), 1);
        QCOMPARE(bystander.others, 0);

        // The first reply used up the transaction, so the same uuid now finds nothing to call.
        emit bus.dataPosted("core.request.finished", QVariantMap{{"uuid", "{tx}"}, {"context", context}});
        QCOMPARE(engine.replies.size(), 1); // once only

        // A time-out reply has no context and calls nothing.
        bus.transactionId = "{tx2}";
        emit engine.internalRequest(QVariantMap{{"context", context}});
        QTRY_COMPARE(bus.channels().count("core.execute.plugin"), 2);
        QTest::ignoreMessage(QtCriticalMsg, "[Dispatcher] Échec transaction UUID: {tx2} | Timeout");
        emit bus.dataPosted(
            "core.request.finished",
            QVariantMap{{"uuid", "{tx2}"}, {"success", false}, {"error", "Timeout"}, {"payload", QVariant()}});
        QCOMPARE(engine.replies.size(), 1);
    }
};

QUORLIX_TEST_MAIN_APP(TestPluginSdk, QCoreApplication)
#include "tst_pluginsdk.moc"
