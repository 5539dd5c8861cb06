// Two ratios, each against bare Qt code on the same local server, paired
// round by round (best of the rounds):
// - 1000 sequential 4 KiB GETs through "network.http" against a bare
//   QNetworkAccessManager (target <= 2.0);
// - a plug-in check of one signed 64 MiB file, request to reply, against a
//   bare GET, SHA-256, signature check and QSaveFile (target <= 1.3).
#include "pluginharness.h"
#include "pluginplatform.h"
#include "pluginsignature.h"
#include "testenv.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>

#include <algorithm>
#include <limits>

namespace {

class Receiver : public QObject
{
    Q_OBJECT
public:
    // Counts replies since construction and is never reset, so callers wait for a running total
    // rather than for "one more".
    int count = 0;
    QVariantMap last;
    // Must stay invokable by name: send() is given the string "onReply", not a function pointer.
    Q_INVOKABLE void onReply(const QVariant &reply, const QVariant &)
    {
        last = reply.toMap();
        ++count;
    }
};

// Runs events on the calling thread until the total is reached or 60 s have passed. The final
// comparison decides, so a reply handled in the last slice still counts.
bool waitFor(Receiver &receiver, int count)
{
    QElapsedTimer timer;
    timer.start();
    while (receiver.count < count && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return receiver.count >= count;
}

// Blocks in a local event loop until the reply has finished. Network errors are not reported here:
// callers find them by comparing the size or the digest of the returned body.
QByteArray bareGet(QNetworkAccessManager &manager, const QUrl &url)
{
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    // The reply may still be on the call path of its own signal, so it is freed by a later event
    // loop pass instead of by delete.
    reply->deleteLater();
    return body;
}

} // namespace

int main(int argc, char **argv)
{
    testenv::isolate();
    // Set before the application and the harness exist, so anything they read from the environment
    // while starting sees it.
    qputenv("QUORLIX_BUNDLE_DIR", QUORLIX_BUNDLE);
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // The plug-ins' debug lines would dominate the timings.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    TestHttpServer server;
    PluginHarness harness;
    if (!server.listen() || !harness.start()) {
        out << "bench_network: cannot start the local server or the host\n";
        return 1;
    }
    // The temporary QSettings writes its value out when it is destroyed at the end of this
    // statement. The base URL is read only after listen() has succeeded.
    QSettings("quorlix", "quorlix-App").setValue("updateServerUrl", server.baseUrl());

    TestHttpRoute small;
    small.contentType = "application/octet-stream";
    small.body = QByteArray(4096, 'q');
    server.setRoute("/small", small);

    // The signed result, not the raw 67108864 bytes, is what gets served, hashed and verified
    // below.
    const QByteArray big =
        PluginSignature::sign(QByteArray(64 * 1024 * 1024, 'b'), testenv::readFile(SIGNING_KEY_FILE));
    if (big.isEmpty()) {
        out << "bench_network: cannot sign the download with " << SIGNING_KEY_FILE << "\n";
        return 1;
    }
    const QString id = "com.quorlix.core.network";
    // One name in three places: the manifest entry, the download route and the file removed before
    // each check. They have to stay equal.
    const QString file = id + ".3.5.1004" + pluginFileSuffix();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex());
    // Version 3.5.1004 is newer than the 3.5.1002 that the check reports as installed, which gives
    // the check something to fetch.
    const QJsonObject entry{{"id", id}, {"version", "3.5.1004"}, {"file", file}, {"hash", hash}};
    TestHttpRoute manifest;
    manifest.body =
        QJsonDocument(
            QJsonObject{
                {"platforms",
                 QJsonObject{
                     {pluginPlatformName(),
                      QJsonObject{{"families", QJsonObject{{"core", QJsonObject{{"plugins", QJsonArray{entry}}}}}}}}}}})
            .toJson();
    server.setRoute("/api/manifest/core", manifest);
    TestHttpRoute download;
    download.contentType = "application/octet-stream";
    download.body = big;
    const QByteArray downloadPath = ("/api/download/core/" + pluginPlatformName() + "/" + file).toUtf8();
    server.setRoute(downloadPath, download);

    const QUrl smallUrl(server.baseUrl() + "/small");
    const int requests = 1000;
    const int rounds = 5;
    // All four minima start at the largest value, so the first round always replaces them.
    qint64 bestPlugin = std::numeric_limits<qint64>::max(), bestBare = bestPlugin;
    qint64 bestCheck = bestPlugin, bestReference = bestPlugin;
    const QString waiting = harness.host->pluginRoot() + "update/core/" + file;
    const QString referenceFile = testenv::root() + "/reference.so";

    // Each round uses a new manager, so the bare side opens its own connection and no round gains
    // from the one before.
    for (int round = 0; round < rounds; ++round) {
        // Sequential small GETs.
        QNetworkAccessManager manager;
        bareGet(manager, smallUrl); // opens the connection, like the plug-in's first request below
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < requests; ++i)
            if (bareGet(manager, smallUrl).size() != small.body.size()) {
                out << "bench_network: bare GET failed\n";
                return 1;
            }
        bestBare = std::min(bestBare, timer.elapsed());

        Receiver receiver;
        const QVariantMap data{{"request", "network"}, {"url", smallUrl.toString()}};
        harness.host->dispatcher->send("network.http", data, &receiver, "onReply");
        // The untimed first request leaves the count at 1, which the loop below builds on.
        if (!waitFor(receiver, 1))
            return 1;
        timer.restart();
        for (int i = 0; i < requests; ++i) {
            harness.host->dispatcher->send("network.http", data, &receiver, "onReply");
            // The wait for i + 2 includes the warm-up reply: request 0 waits for a total of 2,
            // request 999 for 1001. The next request leaves only after this reply, which keeps
            // them sequential.
            if (!waitFor(receiver, i + 2) || receiver.last.value("payload").toByteArray().size() != small.body.size()) {
                out << "bench_network: plug-in GET failed\n";
                return 1;
            }
        }
        bestPlugin = std::min(bestPlugin, timer.elapsed());

        // One 64 MiB file: bare transfer, hash and save.
        timer.restart();
        const QByteArray body = bareGet(manager, QUrl(server.baseUrl() + QString::fromUtf8(downloadPath)));
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
        QSaveFile save(referenceFile);
        // The signature check, the write and the commit all run inside this condition, so they
        // belong to the timed reference. The first failure skips the rest.
        if (digest != hash || !PluginSignature::isTrusted(body) || !save.open(QIODevice::WriteOnly) ||
            save.write(body) != body.size() || !save.commit()) {
            out << "bench_network: bare download failed\n";
            return 1;
        }
        bestReference = std::min(bestReference, timer.elapsed());

        // A file left by the previous round could spare the plug-in its download, so it goes
        // before the clock starts.
        QFile::remove(waiting);
        Receiver checker;
        timer.restart();
        harness.host->dispatcher->send("core.update",
                                       {{"request", "request"},
                                        {"update", "plugin"},
                                        {"slot", "core"},
                                        {"registry", QVariantMap{{id, QVariantMap{{"version", "3.5.1002"}}}}}},
                                       &checker, "onReply");
        // A reply alone is not enough: a quick refusal would otherwise be recorded as a very good
        // time.
        if (!waitFor(checker, 1) || !checker.last.value("payload").toMap().value("success").toBool()) {
            out << "bench_network: plug-in check failed\n";
            return 1;
        }
        bestCheck = std::min(bestCheck, timer.elapsed());
    }
    harness.stop();

    // elapsed() gives whole milliseconds and can be 0, so the divisor is at least 1. A best of 300
    // ms against 200 ms gives 1.50.
    const double small_ = double(bestPlugin) / double(std::max<qint64>(bestBare, 1));
    const double large = double(bestCheck) / double(std::max<qint64>(bestReference, 1));
    out << requests << " sequential 4 KiB GETs: network.http " << bestPlugin << " ms, bare QNetworkAccessManager "
        << bestBare << " ms (best of " << rounds << ")\n";
    out << "ratio network.http / QNetworkAccessManager = " << QString::number(small_, 'f', 2) << " (target <= 2.00) "
        << (small_ <= 2.0 ? "PASS" : "FAIL") << "\n";
    out << "64 MiB plug-in check: update " << bestCheck << " ms, bare GET + SHA-256 + signature check + QSaveFile "
        << bestReference << " ms (best of " << rounds << ")\n";
    out << "ratio update check / bare download = " << QString::number(large, 'f', 2) << " (target <= 1.30) "
        << (large <= 1.3 ? "PASS" : "FAIL") << "\n";
    // Exit code 0 means both targets were met and 2 that one was missed; 1 is kept for runs that
    // could not be measured.
    return small_ <= 2.0 && large <= 1.3 ? 0 : 2;
}

#include "bench_network.moc"
