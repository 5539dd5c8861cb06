/*
 * Serves canned HTTP/1.1 answers on the loopback address, plain or over TLS, with routes that can
 * delay, stall, trickle or misstate the length of a body. A connection goes from accept() to
 * readFrom(), which cuts requests out of the received bytes and records them, and on to answer(),
 * which looks up the route. Unparsed bytes and a busy flag are properties of the socket, so each
 * connection keeps its own state. While the flag is set, further bytes are only stored. Signals
 * and timers drive it all, so the server needs a running event loop.
 */
#include "testhttpserver.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {
constexpr char bufferProperty[] = "testHttpBuffer";
constexpr char busyProperty[] = "testHttpBusy";
} // namespace

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent) {}

TestHttpServer::~TestHttpServer() = default;

void TestHttpServer::clearProxyEnvironment()
{
    // A proxy taken from the environment could otherwise catch the requests meant for this server.
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
}

bool TestHttpServer::listen()
{
    server = new QTcpServer(this);
    connect(server, &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::accept);
    // Port 0 lets the system pick a free port, which port() then reports.
    return server->listen(QHostAddress::LocalHost, 0);
}

bool TestHttpServer::makeCertificate(const QString &folder, QString *certificatePath, QString *keyPath)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        return false;
    *certificatePath = folder + QStringLiteral("/server.crt");
    *keyPath = folder + QStringLiteral("/server.key");
    QProcess process;
    process.start(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                            "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", *keyPath, "-out", *certificatePath});
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool TestHttpServer::listenTls(const QString &certificatePath, const QString &keyPath)
{
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll(), QSsl::Pem));
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
    auto *ssl = new QSslServer(this);
    ssl->setSslConfiguration(configuration);
    // Counted when the handshake starts: a refused client never becomes a pending connection.
    connect(ssl, &QSslServer::startedEncryptionHandshake, this, [this] { ++connections; });
    connect(ssl, &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::accept);
    server = ssl;
    tls = true;
    return server->listen(QHostAddress::LocalHost, 0);
}

quint16 TestHttpServer::port() const
{
    return server ? server->serverPort() : 0;
}

QString TestHttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls ? "https" : "http").arg(port());
}

void TestHttpServer::setRoute(const QByteArray &path, const TestHttpRoute &route)
{
    routes.insert(path, route);
}

void TestHttpServer::clearRoutes()
{
    routes.clear();
}

void TestHttpServer::clearRecords()
{
    recorded.clear();
    connections = 0;
}

void TestHttpServer::accept()
{
    while (server->hasPendingConnections()) {
        QTcpSocket *socket = server->nextPendingConnection();
        // TLS connections were already counted when their handshake started.
        if (!tls)
            ++connections;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may have arrived before readyRead was connected, and that signal would not be
        // repeated for them.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void TestHttpServer::readFrom(QTcpSocket *socket)
{
    QByteArray buffer = socket->property(bufferProperty).toByteArray() + socket->readAll();
    // One request at a time per connection, as HTTP/1.1 without pipelining.
    while (!socket->property(busyProperty).toBool()) {
        // The blank line ends the headers. If it is not there yet, the bytes are stored and tried
        // again with the next readyRead.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            break;
        TestHttpRequest request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                       lines.at(i).mid(colon + 1).trimmed());
        }
        // A missing header gives 0, so no body. With end at 40 and a length of 5, 49 bytes are
        // needed: 40, the 4-byte separator and 5.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer.size() < end + 4 + length)
            break;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        // Stored before answering, because the send step reads this property to see whether more
        // input waits.
        socket->setProperty(bufferProperty, buffer);
        recorded.append(request);
        answer(socket, request);
    }
    socket->setProperty(bufferProperty, buffer);
}

void TestHttpServer::answer(QTcpSocket *socket, const TestHttpRequest &request)
{
    QByteArray path = request.path;
    const qsizetype query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    const auto found = routes.constFind(path);
    TestHttpRoute route;
    if (found == routes.cend()) {
        route.status = 404;
        route.contentType = "text/plain";
        route.body = "not found";
    } else {
        route = found.value();
    }
    // No answer is sent and the busy flag stays set, so later requests on this connection wait
    // too.
    if (route.stall) {
        socket->setProperty(busyProperty, true);
        return;
    }
    // Without a reliable length only the end of the connection tells the client that the body is
    // over. With declaredLength 10 and a 4-byte body, the client is promised 10 bytes, gets 4 and
    // then sees the connection close.
    const bool close =
        request.headers.value("connection").toLower() == "close" || route.declaredLength >= 0 || route.undeclaredLength;
    // The QPointer covers a client that leaves during the delay, since the socket is deleted on
    // disconnect. The route is captured as a copy, so the table may change meanwhile.
    auto send = [this, socket = QPointer<QTcpSocket>(socket), route, close] {
        if (!socket)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " Status\r\n";
        if (!route.contentType.isEmpty())
            head += "Content-Type: " + route.contentType + "\r\n";
        if (!route.undeclaredLength)
            head += "Content-Length: " +
                    QByteArray::number(route.declaredLength >= 0 ? route.declaredLength : route.body.size()) + "\r\n";
        if (!route.location.isEmpty())
            head += "Location: " + route.location + "\r\n";
        head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
        if (route.trickleMs > 0 && !route.body.isEmpty()) {
            // The connection stays busy until the last byte, or until the client goes.
            socket->setProperty(busyProperty, true);
            socket->write(head);
            auto *drip = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            // The timer is a child of the socket and dies with it. A 3-byte body at 50 ms goes out
            // at about 50, 100 and 150 ms, and the connection closes after the last byte.
            connect(drip, &QTimer::timeout, socket, [socket = socket.data(), drip, sent, body = route.body] {
                socket->write(body.mid((*sent)++, 1));
                if (*sent >= body.size()) {
                    drip->stop();
                    socket->disconnectFromHost();
                }
            });
            drip->start(route.trickleMs);
            return;
        }
        // One write: head and body in separate segments would meet delayed acknowledgements.
        socket->write(head + route.body);
        socket->setProperty(busyProperty, false);
        if (close) {
            socket->disconnectFromHost();
            return;
        }
        // Input that came in while busy may raise no further readyRead, so reading is resumed
        // here, from the event loop rather than by recursion into readFrom().
        if (socket->bytesAvailable() > 0 || !socket->property(bufferProperty).toByteArray().isEmpty())
            QTimer::singleShot(0, this, [this, socket] {
                if (socket)
                    readFrom(socket);
            });
    };
    if (route.delayMs > 0) {
        socket->setProperty(busyProperty, true);
        QTimer::singleShot(route.delayMs, this, send);
    } else {
        send();
    }
}
