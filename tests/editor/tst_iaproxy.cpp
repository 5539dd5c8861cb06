/*
 * Follows a request from the proxy to a test module and back, while a message handler records what
 * is logged. A request stays in the pending list until a completion with its uuid arrives on the
 * host's bridge. The tests cover a failed and a successful completion, and check that the access
 * key reaches the module but not the log.
 */
#include "iaproxy.h"
#include "proxymodule.h"
#include "testenv.h"

#include <QSettings>

namespace {

QStringList messages;

// Replaces Qt's message output while installed and keeps the bare text, so that tests can compare
// whole messages.
void capture(QtMsgType, const QMessageLogContext &, const QString &text)
{
    messages.append(text);
}

const QString secret = "k3y-0123456789abcdefghijklmnopqrstuvwxy";

} // namespace

class TestIaProxy : public QObject
{
    Q_OBJECT

private slots:
    void init() { messages.clear(); }

    void keyComesFromTheSettingAndIsNeverLogged()
    {
        QSettings("org.quorlix", "quorlixEnv").setValue(iaproxy::accessKeySetting, secret);
        ProxyHost fixture("ia_handler");
        // Keeps the module from answering, so the request stays pending and the test can post the
        // completions itself.
        fixture.module->answer = false;
        iaproxy proxy(&fixture.host);
        const QtMessageHandler previous = qInstallMessageHandler(capture);

        // Empty instructions must not produce a request.
        proxy.sendInstructions("");
        QCOMPARE(fixture.module->requests.size(), 0);

        proxy.sendInstructions("explain");
        QCOMPARE(fixture.module->requests.size(), 1);
        QCOMPARE(fixture.module->requests.last(),
                 (QVariantMap{{"instructions", "explain"}, {"apiKey", secret}, {"request", "analyze"}}));
        QCOMPARE(proxy.pendingTransactions().size(), 1);
        const QString id = proxy.pendingTransactions().first();

        // Another requester's completion is not ours.
        fixture.host.bridge->dataPosted("core.request.finished", QVariantMap{{"uuid", "{other}"}, {"success", false}});
        QCOMPARE(proxy.pendingTransactions().size(), 1);

        fixture.host.bridge->dataPosted("core.request.finished",
                                        QVariantMap{{"uuid", id}, {"success", false}, {"error", "quota"}});
        // The previous handler goes back in before the checks, so their own output is not
        // captured.
        qInstallMessageHandler(previous);
        QVERIFY(proxy.pendingTransactions().isEmpty());
        // On a string list, contains compares whole entries, so this expects a message with
        // exactly this text.
        QVERIFY(messages.contains("enregistrement"));
        QCOMPARE(messages.last(), QString("[IA Proxy] Échec de la requête : quota"));
        for (const QString &m : std::as_const(messages))
            QVERIFY2(!m.contains(secret), qPrintable(m));
    }

    void completionWithoutSuccessKeyIsASuccess()
    {
        // Settings outlast a test, so the key stored by the other test has to be removed first.
        QSettings("org.quorlix", "quorlixEnv").remove(iaproxy::accessKeySetting);
        ProxyHost fixture("ia_handler");
        fixture.module->reply = QVariantMap{{"done", true}};
        iaproxy proxy(&fixture.host);
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        proxy.sendInstructions("explain");
        // No built-in key: an unset setting sends an empty one.
        QCOMPARE(fixture.module->requests.last().value("apiKey").toString(), QString());
        // The completion may arrive through the event loop, so this polls until the request has
        // left the pending list.
        QTRY_VERIFY(proxy.pendingTransactions().isEmpty());
        qInstallMessageHandler(previous);
        QVERIFY(messages.contains("[IA Proxy] Séquence d'actions IA terminée avec succès"));
    }
};

QUORLIX_TEST_MAIN(TestIaProxy)
#include "tst_iaproxy.moc"
