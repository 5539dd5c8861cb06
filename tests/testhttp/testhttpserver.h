#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// What the server answers on one path.
struct TestHttpRoute
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    int delayMs = 0;               // answer only after this long
    bool stall = false;            // never answer
    qint64 declaredLength = -1;    // a Content-Length above the body's size, then the connection closes
    QByteArray location;           // a Location header, for a redirect status
    int trickleMs = 0;             // the body one byte at a time, one every trickleMs
    bool undeclaredLength = false; // no Content-Length: the body ends where the connection closes
};

// One request as it reached the server; header names in lower case.
struct TestHttpRequest
{
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

// An HTTP/1.1 server with keep-alive on 127.0.0.1 only, port chosen by the
// system, for tests. Unknown paths answer 404. TLS mode uses a certificate
// made with openssl at test time.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    bool listen();
    bool listenTls(const QString &certificatePath, const QString &keyPath);
    // A self-signed certificate for 127.0.0.1 in `folder`; false when openssl cannot make one.
    static bool makeCertificate(const QString &folder, QString *certificatePath, QString *keyPath);
    // Proxies from the environment would take requests away from 127.0.0.1.
    static void clearProxyEnvironment();

    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>" (https in TLS mode)

    void setRoute(const QByteArray &path, const TestHttpRoute &route);
    void clearRoutes();

    QList<TestHttpRequest> requests() const { return recorded; }
    int connectionCount() const { return connections; }
    void clearRecords();

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const TestHttpRequest &request);

    QTcpServer *server = nullptr;
    bool tls = false;
    QMap<QByteArray, TestHttpRoute> routes;
    QList<TestHttpRequest> recorded;
    int connections = 0;
};
