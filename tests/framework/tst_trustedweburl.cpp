// Which addresses the application and its plug-ins fetch from or open: https
// with a host, or http to a loopback literal in whatever form QUrl accepts.
#include "testenv.h"
#include "trustedweburl.h"

class TestTrustedWebUrl : public QObject
{
    Q_OBJECT

private slots:
    void webAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("trusted");

        QTest::newRow("https name") << "https://updates.example.org/quorlix" << true;
        QTest::newRow("https without host") << "https:///file" << false;
        QTest::newRow("http name") << "http://updates.example.org/" << false;
        QTest::newRow("http localhost") << "http://localhost:8080/" << false;
        QTest::newRow("ftp loopback") << "ftp://127.0.0.1/" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        // IPv4 loopback, in the forms QUrl rewrites to four decimal numbers.
        QTest::newRow("127.0.0.1 with port") << "http://127.0.0.1:8080/down" << true;
        QTest::newRow("127.255.255.254") << "http://127.255.255.254/" << true;
        QTest::newRow("short 127.1") << "http://127.1/" << true;
        QTest::newRow("hex parts") << "http://0x7f.0.0.1/" << true;
        QTest::newRow("one number") << "http://2130706433/" << true;
        QTest::newRow("octal") << "http://0177.0.0.1/" << true;
        QTest::newRow("percent-encoded") << "http://%31%32%37.0.0.1/" << true;
        QTest::newRow("full-width digits") << QString::fromUtf8("http://１２７.0.0.1/") << true;
        // Names and addresses that only look like one.
        QTest::newRow("not loopback") << "http://128.0.0.1/" << false;
        QTest::newRow("octet out of range") << "http://127.0.0.256/" << false;
        QTest::newRow("trailing dot") << "http://127.0.0.1./" << false;
        QTest::newRow("name below") << "http://127.0.0.1.nip.io/" << false;
        QTest::newRow("any address") << "http://0.0.0.0/" << false;
        // IPv6.
        QTest::newRow("::1") << "http://[::1]:9000/" << true;
        QTest::newRow("::1 written out") << "http://[0:0:0:0:0:0:0:1]/" << true;
        QTest::newRow("::1 with zone") << "http://[::1%25lo]/" << true;
        QTest::newRow("mapped loopback") << "http://[::ffff:127.0.0.1]/" << true;
        QTest::newRow("mapped loopback in hex") << "http://[::FFFF:7f00:1]/" << true;
        QTest::newRow("mapped other") << "http://[::ffff:128.0.0.1]/" << false;
        QTest::newRow("compatible form") << "http://[::127.0.0.1]/" << false;
        QTest::newRow("translated prefix") << "http://[64:ff9b::7f00:1]/" << false;
        QTest::newRow("unspecified") << "http://[::]/" << false;
        QTest::newRow("link-local") << "http://[fe80::1]/" << false;
    }
    void webAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, trusted);
        QCOMPARE(isTrustedWebUrl(QUrl(address)), trusted);
    }

    void serverAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("plain") << "http://127.0.0.1:8080/api" << true;
        QTest::newRow("user info") << "https://user:secret@updates.example.org/" << false;
        QTest::newRow("query") << "http://[::1]/api?x=1" << false;
        QTest::newRow("fragment") << "https://updates.example.org/#top" << false;
        QTest::newRow("name over http") << "http://updates.example.org/" << false;
    }
    void serverAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, trusted);
        QCOMPARE(isTrustedServerUrl(QUrl(address)), trusted);
    }
};

QUORLIX_TEST_MAIN_APP(TestTrustedWebUrl, QCoreApplication)
#include "tst_trustedweburl.moc"
