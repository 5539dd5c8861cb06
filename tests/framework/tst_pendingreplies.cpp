// The sender's table of open transactions: which reply closes which, and
// what it hands back.
#include "pendingreplies.h"
#include "testenv.h"
#include "testmodules.h"

// Works on PendingReplies alone, without a host or a bus. take() closes an entry and reports what
// was stored with it; callBack() then calls the stored receiver.
class TestPendingReplies : public QObject
{
    Q_OBJECT

private slots:
    // added: ids in order ("-" forgets the newest at that point).
    void take_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<bool>("newest");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QVariant>("payload");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("newestAfter");

        // "b" was added last, so it is the newest. A reply without "success" counts as a success.
        // Once the newest is taken no other id moves up: "a" stays open, yet newest() is empty.
        QTest::newRow("newest, success absent")
            << QStringList{"a", "b"} << QVariant(QVariantMap{{"uuid", "b"}, {"payload", 7}}) << "b" << true << true
            << "" << QVariant(7) << QStringList{"a"} << "";
        // Taking an older entry leaves the newest mark on "b".
        QTest::newRow("older, failed")
            << QStringList{"a", "b"}
            << QVariant(QVariantMap{{"uuid", "a"}, {"success", false}, {"error", "Timeout"}, {"payload", QVariant()}})
            << "a" << false << false << "Timeout" << QVariant() << QStringList{"b"} << "b";
        QTest::newRow("success true") << QStringList{"a"}
                                      << QVariant(QVariantMap{{"uuid", "a"}, {"success", true}, {"payload", "x"}})
                                      << "a" << true << true << "" << QVariant("x") << QStringList{} << "";
        // forgetNewest() removes only the mark. "a" is still open and can be taken, but no longer
        // counts as the newest.
        QTest::newRow("newest forgotten") << QStringList{"a", "-"} << QVariant(QVariantMap{{"uuid", "a"}}) << "a"
                                          << false << true << "" << QVariant() << QStringList{} << "";
        // Adding "a" again makes it the newest once more and does not open a second entry: after
        // one take() only "b" is left.
        QTest::newRow("added again after the newest")
            << QStringList{"a", "b", "a"} << QVariant(QVariantMap{{"uuid", "a"}}) << "a" << true << true << ""
            << QVariant() << QStringList{"b"} << "";
        // A reply that matches nothing gives the defaults: empty id, success true, no payload. The
        // caller has to test the id, since success alone would look like a finished request.
        QTest::newRow("unknown id") << QStringList{"a"} << QVariant(QVariantMap{{"uuid", "z"}, {"payload", 1}}) << ""
                                    << false << true << "" << QVariant() << QStringList{"a"} << "a";
        QTest::newRow("no id") << QStringList{"a"} << QVariant(QVariantMap{{"payload", 1}}) << "" << false << true << ""
                               << QVariant() << QStringList{"a"} << "a";
        // If an empty id could be stored, a message without a uuid would close that entry.
        QTest::newRow("empty id is never added") << QStringList{""} << QVariant(QVariantMap{{"uuid", ""}}) << ""
                                                 << false << true << "" << QVariant() << QStringList{} << "";
        // A reply that is no map holds no uuid, so it is treated like one without an id.
        QTest::newRow("not a map") << QStringList{"a"} << QVariant("a") << "" << false << true << "" << QVariant()
                                   << QStringList{"a"} << "a";
    }
    void take()
    {
        QFETCH(QStringList, added);
        QFETCH(QVariant, reply);
        QFETCH(QString, taken);
        QFETCH(bool, newest);
        QFETCH(bool, success);
        QFETCH(QString, error);
        QFETCH(QVariant, payload);
        QFETCH(QStringList, left);
        QFETCH(QString, newestAfter);

        PendingReplies pending;
        for (const QString &id : added) {
            // "-" is a command in the row's list and not an id.
            if (id == "-")
                pending.forgetNewest();
            else
                pending.add(id, {nullptr, "onReply", {{"id", id}}});
        }
        const PendingReplies::Reply result = pending.take(reply);
        QCOMPARE(result.id, taken);
        QCOMPARE(result.newest, newest);
        QCOMPARE(result.success, success);
        QCOMPARE(result.error, error);
        QCOMPARE(result.payload, payload);
        // Each context was stored with its own id, so this shows that the right entry came back.
        // When nothing matched, both sides are empty.
        QCOMPARE(result.callback.context.value("id").toString(), taken);
        QCOMPARE(pending.ids(), left);
        QCOMPARE(pending.size(), int(left.size()));
        QCOMPARE(pending.newest(), newestAfter);
        // A second copy of the same reply closes nothing.
        QVERIFY(pending.take(reply).id.isEmpty());
    }

    void callBackUsesWhatWasStored()
    {
        TestReceiver receiver;
        TestReceiver bystander;
        PendingReplies pending;
        pending.add("t", {&receiver, "onReply", {{"k", 1}}});
        // The reply names another receiver and slot in its own context. Only the callback stored
        // by add() may decide who is called.
        const QVariantMap reply{
            {"uuid", "t"},
            {"context", QVariantMap{{"callbackReceiver", QVariant::fromValue<QObject *>(&bystander)},
                                    {"callbackSlot", "onOther"}}}};
        PendingReplies::callBack(pending.take(reply).callback, reply);
        // The reply is handed on unchanged, foreign context included; the slot's second argument
        // is the context from add().
        QCOMPARE(receiver.replies, QList<QVariantMap>({reply}));
        QCOMPARE(receiver.contexts, QList<QVariantMap>({QVariantMap{{"k", 1}}}));
        QCOMPARE(bystander.others, 0);

        // Without a slot nothing is called; a receiver gone since add() is only named.
        PendingReplies::callBack({&receiver, QString(), {}}, reply);
        QCOMPARE(receiver.replies.size(), 1);
        // Deleted between add() and take(), so the table has to notice that the object is gone
        // instead of keeping a dangling pointer.
        auto *gone = new TestReceiver;
        pending.add("u", {gone, "onReply", {}});
        delete gone;
        QTest::ignoreMessage(QtWarningMsg, "[Dispatcher] Cible perdue (receiver null) pour : onReply");
        PendingReplies::callBack(pending.take(QVariantMap{{"uuid", "u"}}).callback, {});
    }
};

QUORLIX_TEST_MAIN_APP(TestPendingReplies, QCoreApplication)
#include "tst_pendingreplies.moc"
