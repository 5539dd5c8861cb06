/*
 * Follows a request from its tag to the callback on the receiver. A test puts TestModule objects
 * under a tag, calls send(), lets the job end from the pool, at once or by hand through the bus,
 * and checks what a TestReceiver recorded. The host, its bus and the dispatcher are rebuilt by
 * init() before each test, so open transactions and modules do not carry over. Modules have to be
 * added before send(), because the tag is looked up at that moment and a request nobody serves is
 * dropped.
 */
#include "plugindispatcher.h"
#include "testenv.h"
#include "testmodules.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QSignalSpy>

class TestDispatcher : public QObject
{
    Q_OBJECT

    zuhost *host = nullptr;
    // Borrowed from host->bridge; cleanup() does not delete it separately.
    zubridgeimpl *bus = nullptr;
    PluginDispatcher *dispatcher = nullptr;

    // Puts the module straight into the host's table, so no plug-in file is loaded or checked.
    // With an empty tag it gets no catalogue entry and can be reached by its id alone. finish
    // decides when the job ends: Never leaves the transaction open until the test calls
    // finishJob().
    TestModule *addModule(const QString &id, const QString &tag, TestModule::Finish finish = TestModule::FromPool)
    {
        auto *module = new TestModule(id, bus, finish);
        host->modules.insert(id, module);
        if (!tag.isEmpty()) {
            PluginEntry e;
            e.id = id;
            e.tag = tag;
            e.type = "native";
            host->catalogue().insert(id, e);
        }
        return module;
    }

    // Finishes the job a module received last, as the module would.
    static void finishJob(zubridgeimpl *bus, TestModule *module)
    {
        // The uuid comes from the payload the module got last, so send() has to run first. A
        // second call without a new request repeats the same job end, which
        // duplicateRepliesAreDeliveredOnce() relies on.
        bus->request("core.job.finished", QVariantMap{{"uuid", module->lastPayload.value("uuid")}});
    }

private slots:
    void init()
    {
        host = new zuhost;
        bus = host->bridge;
        dispatcher = new PluginDispatcher(host, host);
        host->dispatcher = dispatcher;
    }
    void cleanup()
    {
        // addModule() creates the modules with new and the test frees them here. This has to
        // happen before the host goes, because the table that lists them is a member of the host.
        qDeleteAll(host->modules);
        delete host;
    }

    void channelByTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("toUpdate");
        // Only the exact, case-sensitive tag takes the fixed channel to the update module; the
        // other rows go through the catalogue.
        QTest::newRow("exact") << "core.update" << true;
        QTest::newRow("longer") << "core.updates" << false;
        QTest::newRow("other case") << "Core.update" << false;
        QTest::newRow("other tag") << "highlight" << false;
    }
    void channelByTag()
    {
        QFETCH(QString, tag);
        QFETCH(bool, toUpdate);
        // This module has no tag, while the next one carries the row's tag. For "core.update" both
        // could serve the request, and the fixed channel has to win over the catalogue entry.
        TestModule *update = addModule("com.quorlix.core.update", {}, TestModule::Never);
        TestModule *byTag = addModule("com.quorlix.bytag", tag, TestModule::Never);
        TestReceiver receiver;
        dispatcher->send(tag, {{"q", 1}}, &receiver, "onReply");
        QCOMPARE(update->starts, toUpdate ? 1 : 0);
        QCOMPARE(byTag->starts, toUpdate ? 0 : 1);
        // The update module gets the whole request message.
        if (toUpdate)
            QCOMPARE(update->lastPayload.value("tag").toString(), tag);
        // Neither module finishes its job, so the transaction is still open here.
        QCOMPARE(dispatcher->openCount(), 1);
    }

    void endToEndCallback()
    {
        addModule("com.quorlix.echo", "echo", TestModule::FromPool);
        TestReceiver receiver;
        // The caller's own callbackSlot is replaced by the one given to send().
        dispatcher->send("echo", {{"text", "hello"}}, &receiver, "onReply", {{"tab", 3}, {"callbackSlot", "onOther"}});
        // The job ends in a pool thread, so the reply needs the event loop; QTRY_COMPARE keeps it
        // running until the reply is there.
        QTRY_COMPARE(receiver.replies.size(), 1);
        QCOMPARE(receiver.others, 0);
        const QVariantMap reply = receiver.replies.first();
        QCOMPARE(reply.value("success").toBool(), true);
        QCOMPARE(reply.value("payload").toMap().value("text").toString(), "hello");
        const QVariantMap context = receiver.contexts.first();
        QCOMPARE(context.value("tab").toInt(), 3);
        QCOMPARE(context.value("callbackSlot").toString(), "onReply");
        QCOMPARE(context.value("callbackReceiver").value<QObject *>(), &receiver);
        // The context inside the reply and the one passed as second argument have to agree,
        // whichever of them a slot reads.
        QCOMPARE(reply.value("context").toMap(), context);
        QCOMPARE(dispatcher->openCount(), 0);
    }

    void jobFinishedInsideExecuteReachesCallback()
    {
        // Here the job ends while the module is still executing it, so possibly before send() has
        // returned. The reply must not get lost in that window.
        addModule("com.quorlix.echo", "echo", TestModule::Synchronously);
        TestReceiver receiver;
        dispatcher->send("echo", {{"n", 1}}, &receiver, "onReply");
        QTRY_COMPARE(receiver.replies.size(), 1);
        QCOMPARE(receiver.replies.first().value("success").toBool(), true);
    }

    // Every request gets its one callback: a failure or a time-out comes
    // after the critical line, with success false, the reason and the context.
    void failuresAreLoggedAndDelivered()
    {
        TestModule *module = addModule("com.quorlix.echo", "echo", TestModule::FromPool);
        module->extraReply = {{"success", false}, {"error", "disk full"}};
        TestReceiver receiver;
        dispatcher->send("echo", {}, &receiver, "onReply", {{"k", 1}});
        // Has to be announced before the event loop runs. QtTest also fails the test if the
        // message never comes, so this line proves that the failure is logged.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^\\[Dispatcher\\] Échec transaction UUID: "
                                                               "\\{[^}]+\\} \\| disk full$"));
        QTRY_COMPARE(receiver.replies.size(), 1);
        QCOMPARE(receiver.replies.first().value("success").toBool(), false);
        QCOMPARE(receiver.replies.first().value("error").toString(), "disk full");
        QCOMPARE(receiver.contexts.first().value("k").toInt(), 1);
        QCOMPARE(dispatcher->openCount(), 0);
        // Gives a wrong second callback time to show up before the count is taken again.
        QTest::qWait(20);
        QCOMPARE(receiver.replies.size(), 1);
    }

    void timeoutIsLoggedAndDelivered()
    {
        // A clock moved by hand replaces waiting. The lambda holds this local by reference, so it
        // has to be taken off the bus before the function ends.
        qint64 clock = 0;
        bus->setClock([&clock] { return clock; });
        addModule("com.quorlix.echo", "echo", TestModule::Never);
        TestReceiver receiver;
        dispatcher->send("echo", {}, &receiver, "onReply", {{"which", "plain"}});
        // Same age as the plain request; only isPersistent keeps it from expiring.
        dispatcher->send("echo", {{"isPersistent", true}}, &receiver, "onReply", {{"which", "persistent"}});
        // Both requests started at 0, so both are 30001 old when checkTimeouts() looks at them.
        clock = 30001;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Échec transaction UUID: .* \\| Timeout$"));
        bus->checkTimeouts();
        QTRY_COMPARE(receiver.replies.size(), 1);
        QCOMPARE(receiver.replies.first().value("success").toBool(), false);
        QCOMPARE(receiver.replies.first().value("error").toString(), "Timeout");
        // The bus's time-out reply has no context: the one given to send() comes with it.
        QCOMPARE(receiver.contexts.first().value("which").toString(), "plain");
        QCOMPARE(receiver.contexts.first().value("callbackSlot").toString(), "onReply");
        QCOMPARE(dispatcher->openCount(), 1); // the persistent one stays open
        // Drops the lambda while the variable it refers to still exists.
        bus->setClock({});
    }

    void destroyedReceiverIsNotCalled()
    {
        TestModule *module = addModule("com.quorlix.echo", "echo", TestModule::Never);
        auto *receiver = new TestReceiver;
        dispatcher->send("echo", {}, receiver, "onReply");
        // The receiver goes away while its request is open. The reply must then close the
        // transaction and log the slot name, without a call into the deleted object.
        delete receiver;
        QTest::ignoreMessage(QtWarningMsg, "[Dispatcher] Cible perdue (receiver null) pour : onReply");
        finishJob(bus, module);
        QTRY_COMPARE(dispatcher->openCount(), 0);
    }

    void duplicateRepliesAreDeliveredOnce()
    {
        TestModule *module = addModule("com.quorlix.echo", "echo", TestModule::Never);
        TestReceiver receiver;
        dispatcher->send("echo", {}, &receiver, "onReply");
        // The same job end is posted twice, and the reply is posted once more below under its
        // transaction id. Only the first may reach the receiver, since it closes the transaction.
        finishJob(bus, module);
        finishJob(bus, module);
        QTRY_COMPARE(receiver.replies.size(), 1);
        const QString tx = receiver.replies.first().value("uuid").toString();
        emit bus->dataPosted("core.request.finished", QVariantMap{{"uuid", tx}});
        QTest::qWait(20);
        QCOMPARE(receiver.replies.size(), 1);
    }

    void replyCannotRedirectCallback()
    {
        addModule("com.quorlix.echo", "echo", TestModule::Never);
        TestReceiver receiver;
        TestReceiver bystander;
        dispatcher->send("echo", {}, &receiver, "onReply", {{"k", 1}});
        QCOMPARE(dispatcher->openTransactionIds().size(), 1);
        // The forged message needs a real open id; with an unknown one it would be ignored and the
        // test would prove nothing.
        const QString tx = dispatcher->openTransactionIds().first();

        // Anyone on the bus can post a message carrying a live transaction id.
        const QVariantMap forged{
            {"uuid", tx},
            {"context", QVariantMap{{"callbackReceiver", QVariant::fromValue<QObject *>(&bystander)},
                                    {"callbackSlot", "onOther"}}}};
        emit bus->dataPosted("core.request.finished", forged);
        // Checked without waiting: the callback is expected to have run by the time the emit
        // returns.
        QCOMPARE(bystander.others, 0);
        QCOMPARE(receiver.replies.size(), 1);
        QCOMPARE(receiver.contexts.first().value("callbackSlot").toString(), "onReply");
        QCOMPARE(receiver.contexts.first().value("k").toInt(), 1);
    }

    void sameCallbackTwoRequests()
    {
        TestModule *first = addModule("com.quorlix.a", "a", TestModule::Never);
        TestModule *second = addModule("com.quorlix.b", "b", TestModule::Never);
        TestReceiver receiver;
        dispatcher->send("a", {}, &receiver, "onReply", {{"which", "a"}});
        dispatcher->send("b", {}, &receiver, "onReply", {{"which", "b"}});
        // The jobs end in the reverse order of sending. Replies paired by order would swap the
        // contexts; paired by transaction id they arrive as "b", then "a".
        finishJob(bus, second);
        finishJob(bus, first);
        QTRY_COMPARE(receiver.replies.size(), 2);
        QCOMPARE(receiver.contexts.at(0).value("which").toString(), "b");
        QCOMPARE(receiver.contexts.at(1).value("which").toString(), "a");
    }

    void unroutedRequestIsDropped()
    {
        // No module carries this tag. The request is logged and leaves no open transaction, so it
        // cannot time out later.
        TestReceiver receiver;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Service non résolu"));
        dispatcher->send("nothing", {}, &receiver, "onReply");
        QCOMPARE(dispatcher->openCount(), 0);

        // A dispatcher without a host has nowhere to send to; send() has to return without opening
        // a transaction.
        PluginDispatcher orphan(nullptr);
        orphan.send("echo", {}, &receiver, "onReply");
        QCOMPARE(orphan.openCount(), 0);
    }
};

QUORLIX_TEST_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
