/*
 * Drives the bus through request() on a real host filled with small in-process modules, and checks
 * return values, broadcasts and open transactions. A channel either names a built-in handler or a
 * module id followed by an action. A service request returns a transaction id, while the module
 * works under a separate job uuid; its "core.job.finished" message closes the transaction and
 * leads to a "core.request.finished" broadcast. BusSpy collects those broadcasts and repliesFor()
 * picks them out by either uuid. Replies may arrive only once the event loop runs, hence the QTRY
 * checks.
 */
#include "logmanager.h"
#include "testenv.h"
#include "testmodules.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBlock>

namespace {

const QRegularExpression
    bracedUuid(QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));

// The path is only text for modules put straight into host->modules, but transactionReplies()
// expects to see it again as the payload's "script".
PluginEntry nativeEntry(const QString &id, const QString &tag)
{
    PluginEntry e;
    e.id = id;
    e.tag = tag;
    e.type = "native";
    e.path = "/plugins/" + id + ".so";
    return e;
}

// The fixed origin matters: queuedJobOfAModuleGoneFails() uses it to tell transaction replies from
// the modules' own messages.
QVariantMap serviceRequest(const QString &tag, const QVariantMap &data = {}, const QVariantMap &context = {})
{
    return {{"tag", tag}, {"origin", "{origin}"}, {"data", data}, {"context", context}};
}

// Records the bus's broadcasts on the test's own thread: posts made from a
// pool thread arrive queued, as they do for the application's receivers, so
// the list is never appended to while the test reads it.
class BusSpy : public QObject, public QList<QList<QVariant>>
{
public:
    explicit BusSpy(zubridgeimpl *bus)
    {
        // Passing this as context ties the connection to the spy's lifetime and thread, so a spy
        // can be a local variable of a test.
        connect(bus, &zubridgeimpl::dataPosted, this, [this](const QString &channel, const QVariant &data) {
            append({channel, data});
        });
    }
};

// Replies on "core.request.finished" that carry the given transaction id.
QList<QVariantMap> repliesFor(const BusSpy &spy, const QString &id)
{
    // Works for a job uuid as well, since the module's own message goes out on the same channel.
    QList<QVariantMap> out;
    for (const QList<QVariant> &args : spy)
        if (args.at(0).toString() == "core.request.finished" && args.at(1).toMap().value("uuid").toString() == id)
            out.append(args.at(1).toMap());
    return out;
}

// A module whose job asks for a service (its own, or one that asks for its
// own) until the chain has started `limit` jobs; each job ends in execute().
class ChainModule : public zumodule
{
    Q_OBJECT

public:
    // Counters shared by all modules of one chain and owned by the test. starts counts jobs over
    // the whole chain, depth the start() calls on the stack right now, and deepest the highest
    // depth seen.
    struct Chain
    {
        int limit = 0;
        int starts = 0;
        int depth = 0;
        int deepest = 0;
    };

    ChainModule(const QString &id, const QString &asks, zubridge *bus, Chain *chain)
        : moduleId(id), asks(asks), bus(bus), chain(chain)
    {
    }

    QString id() override { return moduleId; }
    QString name() override { return moduleId; }
    QIcon icon() override { return {}; }
    bool isReady() override { return true; }
    bool wakeup(zubridge *) override { return true; }
    void sleep() override {}
    QWidget *widget() override { return nullptr; }

    Q_INVOKABLE QVariant start(const QVariant &data)
    {
        // depth is raised before the comparison, so a job that is not nested counts as 1.
        chain->deepest = qMax(chain->deepest, ++chain->depth);
        // The job counts itself before asking for the next one, so exactly limit jobs start. With
        // a limit of 2, the first sees 1 < 2 and asks, the second sees 2 < 2 and stops.
        if (++chain->starts < chain->limit)
            bus->request("core.execute.plugin", serviceRequest(asks));
        // Reported before start() returns, so the bus has to cope with a job that ends inside its
        // own launch.
        bus->request("core.job.finished", QVariantMap{{"uuid", data.toMap().value("uuid")}});
        --chain->depth;
        return {};
    }

private:
    QString moduleId;
    QString asks;
    // Both pointers are borrowed and must outlive the module.
    zubridge *bus;
    Chain *chain;
};

} // namespace

class TestBus : public QObject
{
    Q_OBJECT

    zuhost *host = nullptr;
    zubridgeimpl *bus = nullptr;

    // Registers a module under its id; cleanup() deletes it, so the returned pointer is only
    // borrowed. Without a tag there is no catalogue entry, and the module cannot be found as a
    // service by tag.
    TestModule *addModule(const QString &id, const QString &tag, TestModule::Finish finish = TestModule::FromPool,
                          bool ready = true)
    {
        auto *module = new TestModule(id, bus, finish, ready);
        host->modules.insert(id, module);
        if (!tag.isEmpty())
            host->catalogue().insert(id, nativeEntry(id, tag));
        return module;
    }

private slots:
    // Runs before each test function and again for each data row, so modules, catalogue and
    // pending transactions do not leak from one to the next.
    void init()
    {
        host = new zuhost;
        bus = host->bridge;
    }
    void cleanup()
    {
        // Deletes whatever is still registered, so a test that inserts a module living on the
        // stack must remove it before it returns.
        qDeleteAll(host->modules);
        delete host;
    }

    void defaultModuleOperations()
    {
        // A module that keeps the base defaults.
        class Bare : public zumodule
        {
        public:
            QString id() override { return "bare"; }
            QString name() override { return {}; }
            QIcon icon() override { return {}; }
            bool wakeup(zubridge *) override { return true; }
            void sleep() override {}
            QWidget *widget() override { return nullptr; }
        };
        Bare bare;
        QVERIFY(!bare.isReady());
        QVERIFY(bare.about().isEmpty());
        host->modules.insert("bare", &bare);
        QVERIFY(!bus->request("bare.start", QVariantMap()).isValid());
        // bare lives on the stack, so it must be gone from the map before cleanup() deletes the
        // map's values.
        host->modules.remove("bare");

        TestModule module("m", bus);
        QCOMPARE(module.execute("echo", 42), QVariant(42));
        // Expected messages have to be announced before the call that prints them, and the test
        // fails if one does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such method"));
        QTest::ignoreMessage(QtWarningMsg, "Action inconnue : \"nothing\"");
        QVERIFY(!module.execute("nothing", 1).isValid());
    }

    // The number packs one byte per part, so 3.5.1 is 0x030501. Only major and minor decide:
    // 0x0305FF is still accepted, while its neighbour 0x030600 and 0x0304FF, just below 0x030500,
    // are refused.
    void versionHandshake_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("3.5.0") << QVariant(0x030500) << true;
        QTest::newRow("3.5.1") << QVariant(0x030501u) << true;
        QTest::newRow("3.5.255") << QVariant(0x0305FF) << true;
        QTest::newRow("3.4.255") << QVariant(0x0304FF) << false;
        QTest::newRow("3.6.0") << QVariant(0x030600) << false;
        QTest::newRow("not a number") << QVariant("abc") << false;
        QTest::newRow("nothing") << QVariant() << false;
    }
    void versionHandshake()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QCOMPARE(bus->request("core.system.version", value), QVariant(accepted));
    }

    void routing()
    {
        // Without a tag, this module is reached by id. The id has dots of its own, so in
        // "com.quorlix.core.update.echo" only the last part is the action.
        TestModule *update = addModule("com.quorlix.core.update", {});
        QVERIFY(!bus->request("nodothere", QVariantMap()).isValid());
        QVERIFY(!bus->request("com.quorlix.absent.start", QVariantMap()).isValid());

        // Even for echo the answer is a job uuid and not the value the action returned.
        const QVariant job = bus->request("com.quorlix.core.update.echo", QVariantMap{{"k", 1}});
        QVERIFY(bracedUuid.match(job.toString()).hasMatch());

        const QVariant started = bus->request("com.quorlix.core.update.start", QVariantMap{{"k", 1}});
        // The module gets the caller's keys plus two added by the bus: the uuid that request()
        // returned and appPath with a closing slash.
        QCOMPARE(update->starts, 1);
        QCOMPARE(update->lastPayload.value("k"), QVariant(1));
        QCOMPARE(update->lastPayload.value("uuid"), started);
        QCOMPARE(update->lastPayload.value("appPath").toString(), host->appDataPath() + "/");

        // A channel ending in "." routes with an empty action.
        QTest::ignoreMessage(QtWarningMsg, "Action inconnue : \"\"");
        QVERIFY(bracedUuid.match(bus->request("com.quorlix.core.update.", QVariantMap()).toString()).hasMatch());

        // Registered but not ready, which must give the same invalid answer as an absent module.
        addModule("com.quorlix.lazy", {}, TestModule::FromPool, false);
        QVERIFY(!bus->request("com.quorlix.lazy.start", QVariantMap()).isValid());

        // A channel that names a handler is never routed, even to a module of that id.
        TestModule *shadow = addModule("core.system", {});
        QCOMPARE(bus->request("core.system.version", 0x030500), QVariant(true));
        QCOMPARE(shadow->starts, 0);
    }

    void transactionReplies_data()
    {
        QTest::addColumn<int>("finish");
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<bool>("success");
        // A finish message without a success key counts as a success; an explicit false must
        // survive into the reply.
        QTest::newRow("pool, no success key") << int(TestModule::FromPool) << QVariantMap() << true;
        QTest::newRow("pool, failure kept")
            << int(TestModule::FromPool) << QVariantMap{{"success", false}, {"error", "boom"}} << false;
        // Finishing inside execute() used to miss its record and time out.
        QTest::newRow("inside execute") << int(TestModule::Synchronously) << QVariantMap() << true;
    }
    void transactionReplies()
    {
        QFETCH(int, finish);
        QFETCH(QVariantMap, extra);
        QFETCH(bool, success);
        TestModule *module = addModule("com.quorlix.echo", "echo", TestModule::Finish(finish));
        module->extraReply = extra;
        // The spy must be connected before the request, because a job that finishes inside
        // execute() may be answered before request() returns.
        BusSpy spy(bus);

        const QVariantMap context{{"who", "me"}};
        const QVariant tx = bus->request("core.execute.plugin", serviceRequest("echo", {{"x", 7}}, context));
        QVERIFY(bracedUuid.match(tx.toString()).hasMatch());
        const QString jobUuid = module->lastPayload.value("uuid").toString();
        // The caller knows only the transaction id and the module only the job uuid; the bus maps
        // one to the other.
        QVERIFY(jobUuid != tx.toString());
        QCOMPARE(module->lastPayload.value("script").toString(), "/plugins/com.quorlix.echo.so");
        QCOMPARE(module->lastPayload.value("data").toMap().value("x"), QVariant(7));

        // A pool job's reply needs the event loop, so the test polls here. Origin and context must
        // come back as sent, with the job's result under "payload".
        QTRY_COMPARE(repliesFor(spy, tx.toString()).size(), 1);
        const QVariantMap reply = repliesFor(spy, tx.toString()).first();
        QCOMPARE(reply.value("origin").toString(), "{origin}");
        QCOMPARE(reply.value("context").toMap(), context);
        QCOMPARE(reply.value("success").toBool(), success);
        QCOMPARE(reply.value("payload").toMap().value("x"), QVariant(7));
        if (!success)
            QCOMPARE(reply.value("error").toString(), "boom");
        QCOMPARE(bus->pendingCount(), 0);
        // The module's own message is also broadcast unchanged, under its job uuid.
        QCOMPARE(repliesFor(spy, jobUuid).size(), 1);
    }

    void finishedOnlyOnce()
    {
        // This module does not report its end, so the test sends the finish messages in its place.
        TestModule *module = addModule("com.quorlix.echo", "echo", TestModule::Never);
        BusSpy spy(bus);
        const QString tx = bus->request("core.execute.plugin", serviceRequest("echo")).toString();
        const QString job = module->lastPayload.value("uuid").toString();

        bus->request("core.job.finished", QVariantMap{{"uuid", job}});
        bus->request("core.job.finished", QVariantMap{{"uuid", job}});
        bus->request("core.job.finished", QVariantMap{{"uuid", "{unknown}"}});
        // Gives a wrong second reply time to arrive; a QTRY check would stop at the first one.
        QTest::qWait(50);
        // The first message closes the transaction, so the repeat gives no second reply under tx.
        // Each raw message is still broadcast, hence two for the job uuid and one for the unknown
        // one.
        QCOMPARE(repliesFor(spy, tx).size(), 1);
        QCOMPARE(repliesFor(spy, job).size(), 2);
        QCOMPARE(repliesFor(spy, "{unknown}").size(), 1);
    }

    void finishedFromPoolArrivesOnGuiThread()
    {
        addModule("com.quorlix.echo", "echo", TestModule::FromPool);
        QThread *seenOn = nullptr;
        QString tx;
        connect(bus, &zubridgeimpl::dataPosted, this, [&](const QString &, const QVariant &data) {
            if (data.toMap().value("uuid").toString() == tx)
                seenOn = QThread::currentThread();
        });
        // The posted reply is queued to this thread, so it is handled only when QTRY_VERIFY runs
        // the event loop, after tx has been set.
        tx = bus->request("core.execute.plugin", serviceRequest("echo")).toString();
        QTRY_VERIFY(seenOn);
        QCOMPARE(seenOn, thread());
    }

    // Far deeper than a stack would take, had each request been executed
    // inside the job that made it.
    void requestsFromInsideAJobWaitForTheEventLoop_data()
    {
        QTest::addColumn<bool>("throughAnother");
        QTest::addColumn<int>("deepest");
        // A module that asks for its own service must not be entered again, so the depth stays 1.
        // Through another module, one job may run inside the other, giving 2, but the request back
        // to the first must wait.
        QTest::newRow("its own service") << false << 1;
        QTest::newRow("through another module") << true << 2;
    }
    void requestsFromInsideAJobWaitForTheEventLoop()
    {
        QFETCH(bool, throughAnother);
        QFETCH(int, deepest);
        ChainModule::Chain chain;
        chain.limit = 50000;
        ChainModule self("com.quorlix.self", throughAnother ? "other" : "self", bus, &chain);
        ChainModule other("com.quorlix.other", "self", bus, &chain);
        host->modules.insert(self.id(), &self);
        host->catalogue().insert(self.id(), nativeEntry(self.id(), "self"));
        host->modules.insert(other.id(), &other);
        host->catalogue().insert(other.id(), nativeEntry(other.id(), "other"));
        BusSpy spy(bus);

        const QString tx = bus->request("core.execute.plugin", serviceRequest("self")).toString();
        QVERIFY(!tx.isEmpty());
        // Waits for the last start first and for the open transactions second, as pendingCount()
        // could drop to 0 only after the chain has ended. The longer limit allows for 50000 turns.
        QTRY_COMPARE_WITH_TIMEOUT(chain.starts, chain.limit, 30000);
        QTRY_COMPARE(bus->pendingCount(), 0);
        QCOMPARE(chain.deepest, deepest);
        QCOMPARE(repliesFor(spy, tx).size(), 1);
        QVERIFY(repliesFor(spy, tx).first().value("success").toBool());
        // Both modules are locals, so they must leave the map before cleanup() deletes its
        // contents.
        host->modules.remove(self.id());
        host->modules.remove(other.id());
    }

    // A queued job whose module went meanwhile is answered at once.
    void queuedJobOfAModuleGoneFails()
    {
        ChainModule::Chain chain;
        chain.limit = 2;
        auto *self = new ChainModule("com.quorlix.self", "self", bus, &chain);
        host->modules.insert(self->id(), self);
        host->catalogue().insert(self->id(), nativeEntry(self->id(), "self"));
        BusSpy spy(bus);
        bus->request("core.execute.plugin", serviceRequest("self"));
        QCOMPARE(chain.starts, 1);
        // The first job has run to its end but its reply is not handled yet, and the second is
        // still queued, so both transactions are open.
        QCOMPARE(bus->pendingCount(), 2);
        // Removed from the map before the delete, so that the queued job finds no module and not a
        // dangling pointer.
        host->modules.remove(self->id());
        delete self;
        QTRY_COMPARE(bus->pendingCount(), 0);
        QCOMPARE(chain.starts, 1);
        int failures = 0;
        // The second transaction id went to the module, which dropped it, so the failure is found
        // by origin. The origin test also keeps out the first job's raw message, whose missing
        // success key reads as false too.
        for (const QList<QVariant> &args : spy)
            if (args.at(0).toString() == "core.request.finished" && !args.at(1).toMap().value("success").toBool() &&
                args.at(1).toMap().value("origin").toString() == "{origin}")
                ++failures;
        QCOMPARE(failures, 1);
    }

    void timeouts()
    {
        qint64 clock = 1'000'000;
        // The bus reads this local through the reference, so adding to clock moves time on without
        // waiting.
        bus->setClock([&clock] { return clock; });
        addModule("com.quorlix.echo", "echo", TestModule::Never);
        BusSpy spy(bus);
        const QString tx = bus->request("core.execute.plugin", serviceRequest("echo", {}, {{"c", 1}})).toString();
        // The persistence flag travels in the request's data; this transaction must outlive every
        // sweep below.
        const QString kept =
            bus->request("core.execute.plugin", serviceRequest("echo", {{"isPersistent", true}})).toString();

        // Exactly 30000 after the request is still in time. One more makes the age 30001, and the
        // next sweep closes it.
        clock += 30000;
        bus->checkTimeouts();
        QVERIFY(repliesFor(spy, tx).isEmpty());
        QVERIFY(bus->isPending(tx));

        clock += 1;
        bus->checkTimeouts();
        QCOMPARE(repliesFor(spy, tx).size(), 1);
        // Compared as a whole map, so the reply must have these keys and no others: the context
        // sent with the request is not returned on a timeout.
        const QVariantMap expected{
            {"uuid", tx}, {"origin", "{origin}"}, {"success", false}, {"error", "Timeout"}, {"payload", QVariant()}};
        QCOMPARE(repliesFor(spy, tx).first(), expected);

        clock += 10'000'000;
        bus->checkTimeouts();
        QVERIFY(bus->isPending(kept));
        QVERIFY(repliesFor(spy, kept).isEmpty());
    }

    void sweepRunsOnItsOwnTimer()
    {
        qint64 clock = 0;
        bus->setClock([&clock] { return clock; });
        addModule("com.quorlix.echo", "echo", TestModule::Never);
        BusSpy spy(bus);
        const QString tx = bus->request("core.execute.plugin", serviceRequest("echo")).toString();
        // Past the 30000 limit, but checkTimeouts() is not called here: the bus's real timer must
        // do it, so the wait is one sweep interval plus a margin.
        clock = 40000;
        QTRY_COMPARE_WITH_TIMEOUT(repliesFor(spy, tx).size(), 1, zubridgeimpl::sweepIntervalMs + 1500);
    }

    void unroutableRequestsOpenNothing()
    {
        QTest::ignoreMessage(QtCriticalMsg, "!! ALERTE : Service non résolu pour le tag : none");
        QVERIFY(!bus->request("core.execute.plugin", serviceRequest("none")).isValid());

        // Catalogued but not loadable.
        host->catalogue().insert("com.quorlix.gone", nativeEntry("com.quorlix.gone", "gone"));
        QVERIFY(!bus->request("core.execute.plugin", serviceRequest("gone")).isValid());

        // Neither native nor script: no loader to run it.
        PluginEntry odd = nativeEntry("com.quorlix.odd", "odd");
        odd.type.clear();
        host->catalogue().insert(odd.id, odd);
        QTest::ignoreMessage(QtDebugMsg, "[HOST] ID inconnu dans le catalogue : ");
        QVERIFY(!bus->request("core.execute.plugin", serviceRequest("odd")).isValid());

        addModule("com.quorlix.lazy", "lazy", TestModule::FromPool, false);
        QVERIFY(!bus->request("core.execute.plugin", serviceRequest("lazy")).isValid());
        // None of the refused requests may leave a record behind, or it would later produce a
        // timeout reply nobody asked for.
        QCOMPARE(bus->pendingCount(), 0);
    }

    void criticalUpdate()
    {
        TestModule *update = addModule("com.quorlix.core.update", {}, TestModule::Never);
        // No catalogue entry has this tag, yet the request succeeds, because this channel picks
        // the update module by id. The module also receives the message itself, with tag and data
        // at the top level.
        const QVariantMap message = serviceRequest("ignored", {{"k", "v"}});
        const QVariant tx = bus->request("core.critical.update", message);
        QVERIFY(bracedUuid.match(tx.toString()).hasMatch());
        QCOMPARE(update->lastPayload.value("tag").toString(), "ignored");
        QCOMPARE(update->lastPayload.value("data").toMap().value("k").toString(), "v");
        // The module does not finish, so this transaction stays open and the refused request below
        // must leave the count at 1.
        QCOMPARE(bus->pendingCount(), 1);

        // Routed by the module's own id, which must match its catalogue id.
        update->moduleId = "com.quorlix.other";
        QVERIFY(!bus->request("core.critical.update", message).isValid());
        QCOMPARE(bus->pendingCount(), 1);
    }

    void workerThreadsMayOnlyBroadcast()
    {
        TestModule *module = addModule("com.quorlix.echo", "echo", TestModule::Never);
        BusSpy spy(bus);
        // One warning is expected for each of the three refused channels.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Bus\\] .*core\\.execute\\.plugin"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Bus\\] .*core\\.system\\.version"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Bus\\] .*com\\.quorlix\\.echo\\.start"));
        QVariantList results;
        // A thread of its own: a pool task may be run by the thread waiting for it.
        QScopedPointer<QThread> worker(QThread::create([this, &results] {
            results = QVariantList{
                bus->request("core.execute.plugin", serviceRequest("echo")),
                bus->request("core.system.version", 0x030500),
                bus->request("com.quorlix.echo.start", QVariantMap()),
                bus->request("core.job.finished", QVariantMap{{"uuid", "{x}"}}),
                bus->request("core.report.process", QVariantMap{{"id", "x"}}),
            };
        }));
        worker->start();
        QVERIFY(worker->wait(5000));
        // Requests that would launch a job or ask the bus for an answer come back invalid off the
        // bus's thread. The last two only broadcast and return true. Reading results here is free
        // of races because wait() has returned.
        QVERIFY(!results.at(0).isValid());
        QVERIFY(!results.at(1).isValid());
        QVERIFY(!results.at(2).isValid());
        QCOMPARE(results.at(3), QVariant(true));
        QCOMPARE(results.at(4), QVariant(true));
        QCOMPARE(module->starts, 0);
        QCOMPARE(bus->pendingCount(), 0);
    }

    void systemLog_data()
    {
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<bool>("written");
        // fromValue keeps the enum type inside the variant. The rows with a plain 4 or 2 must be
        // refused although a number could be converted.
        const QVariant info = QVariant::fromValue(LogLevel::INF);
        const QVariant general = QVariant::fromValue(LogChannel::General);
        QTest::newRow("valid") << QVariant(QVariantMap{{"message", " hi "}, {"level", info}, {"channel", general}})
                               << true;
        QTest::newRow("blanks only") << QVariant(QVariantMap{{"message", "   "}, {"level", info}, {"channel", general}})
                                     << false;
        QTest::newRow("plain int level") << QVariant(QVariantMap{{"message", "hi"}, {"level", 4}, {"channel", general}})
                                         << false;
        QTest::newRow("plain int channel")
            << QVariant(QVariantMap{{"message", "hi"}, {"level", info}, {"channel", 2}}) << false;
        QTest::newRow("missing message") << QVariant(QVariantMap{{"level", info}, {"channel", general}}) << false;
        QTest::newRow("not a map") << QVariant("hi") << false;
    }
    void systemLog()
    {
        QFETCH(QVariant, data);
        QFETCH(bool, written);
        QPlainTextEdit pane;
        LogManager::instance()->registerConsole(LogChannel::General, &pane);
        QCOMPARE(bus->request("core.system.log", data), QVariant(written));
        // A refused message must also leave no text in the pane, not merely return false.
        QCOMPARE(pane.document()->toPlainText().contains("hi"), written);
    }

    void consoleError()
    {
        QPlainTextEdit pane;
        LogManager::instance()->registerConsole(LogChannel::Application, &pane);
        QCOMPARE(bus->request("core.console.error", QVariantMap{{"uuid", "{u}"}, {"err", "bad"}}), QVariant(true));
        // An empty map is accepted too and still writes a line, which makes the second block.
        QCOMPARE(bus->request("core.console.error", QVariantMap()), QVariant(true));
        QCOMPARE(pane.document()->blockCount(), 2);
        // The pane shows HTML, which folds the blanks of an empty uuid and err.
        QCOMPARE(pane.document()->findBlockByNumber(0).text().mid(8), " [ERR] [PLG] {u} bad");
        QCOMPARE(pane.document()->findBlockByNumber(1).text().mid(8).trimmed(), "[ERR] [PLG]");
    }

    void reportProcessAndNative()
    {
        BusSpy spy(bus);
        const QVariantMap engine{{"id", "com.quorlix.engine.capstone"}, {"time_ns", 5}};
        QCOMPARE(bus->request("core.report.process", engine), QVariant(true));
        // true means only that the report was taken. The id decides whether it is passed on: of
        // these two, just the engine's leads to an event.
        QCOMPARE(bus->request("core.report.process", QVariantMap{{"id", "com.quorlix.core.network"}}), QVariant(true));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), "core.process.event");
        QCOMPARE(spy.at(0).at(1).toMap(), engine);
        QCOMPARE(bus->request("style.applyNative", quint64(0)), QVariant(false));
    }

    void subscribe()
    {
        // A null subscriber must be ignored without a failure.
        bus->subscribe(nullptr);
        QObject noSlot;
        bus->subscribe(&noSlot); // no onDataPosted slot: no connection, no failure
        Subscriber subscriber;
        bus->subscribe(&subscriber);
        bus->request("core.job.finished", QVariantMap{{"uuid", "{a}"}});
        // The whole list is compared, so one finished job must reach the subscriber exactly once.
        QCOMPARE(subscriber.channels, QStringList{"core.request.finished"});
    }
};

QUORLIX_TEST_MAIN(TestBus)
#include "tst_bus.moc"
