// The update plug-in and its rules, with the network plug-in, against a local server.
#include "pluginharness.h"
#include "pluginplatform.h"
#include "pluginsignature.h"
#include "testenv.h"
#include "updaterules.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

using testenv::readFile;
using testenv::writeFile;

namespace {
// Gives 64 lower-case hex digits. The rows with an upper-case hash depend on that.
QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The file name is built from id and version: "com.quorlix.core.x" and "1.2.3" give
// com.quorlix.core.x.1.2.3 plus the platform's suffix. The hash belongs to the bytes given here,
// so a route that serves others causes a mismatch.
QJsonObject entry(const QString &id, const QString &version, const QByteArray &bytes)
{
    return {{"id", id}, {"version", version}, {"file", id + "." + version + pluginFileSuffix()}, {"hash", sha(bytes)}};
}

// Puts the families under the name of the platform the test runs on, as platforms, platform,
// families, then family name.
QByteArray manifest(const QJsonObject &families)
{
    return QJsonDocument(
               QJsonObject{{"platforms", QJsonObject{{pluginPlatformName(), QJsonObject{{"families", families}}}}}})
        .toJson();
}

QJsonObject family(const QJsonArray &plugins)
{
    return QJsonObject{{"plugins", plugins}};
}

// Content with the trailer of the build's key, as a delivered plug-in has it.
QByteArray signedWithBuildKey(const QByteArray &content)
{
    return PluginSignature::sign(content, readFile(SIGNING_KEY_FILE));
}

// Lines of one kind written while it lives, from any thread.
class MessageCount
{
public:
    // One object at a time: the state is static, because Qt takes a plain function as message
    // handler. A second object alive would find record as the previous handler, and record would
    // then call itself without end.
    explicit MessageCount(const QString &prefix)
    {
        const QMutexLocker lock(&mutex);
        wanted = prefix;
        lines.clear();
        // The lock is held until previous is set, so a message from another thread waits in record
        // and then finds the handler to pass it to.
        previous = qInstallMessageHandler(record);
    }
    // Objects must go in the scope that made them, so the earlier handler is back before the next
    // test logs.
    ~MessageCount() { qInstallMessageHandler(previous); }
    QStringList matching() const
    {
        // Returns a copy made under the lock, since another thread may be adding a line.
        const QMutexLocker lock(&mutex);
        return lines;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            // The lock covers the list alone and is released before the message is passed on, so
            // the earlier handler does not run while it is held.
            const QMutexLocker lock(&mutex);
            // The text may stand anywhere in the message, not just at its start.
            if (message.contains(wanted))
                lines << message;
        }
        // Counting hides nothing: the message still goes to the handler that was in place before.
        if (previous)
            previous(type, context, message);
    }
    static inline QMutex mutex;
    static inline QString wanted;
    static inline QStringList lines;
    static inline QtMessageHandler previous = nullptr;
};
} // namespace

// Sends requests through the harness's dispatcher and compares three things: the replies collected
// by onReply, the requests the local server recorded, and the files under the plug-in root.
// Replies come asynchronously, so a test first waits for their count or for the dispatcher's open
// transactions to reach zero, and then looks at the rest. The init method resets server, replies
// and waiting files before each row.
class TestUpdateEngine : public QObject
{
    Q_OBJECT

    PluginHarness harness;
    TestHttpServer server;
    // One map for each reply, in order of arrival; init empties it, so a test counts from zero.
    QList<QVariantMap> replies;
    QTemporaryDir keys;
    QByteArray otherKey; // an Ed25519 private key the application does not trust

    // File names are appended directly, so the path has to end with a separator.
    QString root() const { return harness.host->pluginRoot(); }

    // The plug-ins are loaded again so that the update plug-in reads the address.
    void useServer(const QVariant &address)
    {
        // An invalid QVariant removes the setting, which is a different case from an address that
        // is present but refused.
        QSettings settings("quorlix", "quorlix-App");
        if (address.isValid())
            settings.setValue("updateServerUrl", address);
        else
            settings.remove("updateServerUrl");
        // The setting has to be stored before the plug-ins are put to sleep, because the address
        // is read when they load again.
        settings.sync();
        harness.host->sleepAll();
    }

    // Returns before the answer is there. The dispatcher finds onReply by its name, so that method
    // has to stay invokable.
    void check(const QVariantMap &data)
    {
        QVariantMap request = data;
        request.insert("request", "request");
        harness.host->dispatcher->send("core.update", request, this, "onReply");
    }

    // Mirrors the address the plug-in asks for: /api/download/core/, then the platform, then the
    // file name.
    QByteArray downloadPath(const QString &file, const QString &origin = "core") const
    {
        return ("/api/download/" + origin + "/" + pluginPlatformName() + "/" + file).toUtf8();
    }

    // Hidden files are listed too, so a temporary file left over from a download shows up as well.
    // A folder that does not exist gives an empty list.
    QStringList waiting(const QString &family = "core") const
    {
        return QDir(root() + "update/" + family).entryList(QDir::Files | QDir::Hidden);
    }

public:
    Q_INVOKABLE void onReply(const QVariant &reply, const QVariant &) { replies.append(reply.toMap()); }

private slots:
    void initTestCase()
    {
        QVERIFY(harness.start());
        QVERIFY(server.listen());
        QProcess openssl;
        // Makes a real key of the right kind, so that a signature made with it is well formed and
        // fails only because the key is not the build's.
        openssl.start("openssl", {"genpkey", "-algorithm", "ed25519", "-out", keys.filePath("other.pem")});
        QVERIFY(openssl.waitForFinished(20000) && openssl.exitCode() == 0);
        otherKey = readFile(keys.filePath("other.pem"));
    }
    void cleanupTestCase() { harness.stop(); }
    // Qt Test calls this before every test and every data row.
    void init()
    {
        replies.clear();
        server.clearRoutes();
        server.clearRecords();
        // Files queued by an earlier row would otherwise be taken for results of this one.
        QDir(root() + "update").removeRecursively();
        // Some rows remove or change the address, so it is set again each time.
        useServer(server.baseUrl());
    }

    void versions_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("local");
        QTest::addColumn<bool>("newer");
        QTest::newRow("above") << "3.5.1003"
                               << "3.5.1002" << true;
        QTest::newRow("equal") << "3.5.1002"
                               << "3.5.1002" << false;
        // Segments are compared as numbers: 10 is above 9, although as text "10" sorts before "9".
        QTest::newRow("numeric") << "3.5.10"
                                 << "3.5.9" << true;
        // Missing segments count as zero, so 3.5 and 3.5.0 are equal and neither is newer.
        QTest::newRow("missing segment") << "3.5"
                                         << "3.5.0" << false;
        // No local version counts as zero: 0.1 is above it, while a plain 0 in the next row is
        // not.
        QTest::newRow("no local version") << "0.1"
                                          << "" << true;
        QTest::newRow("zero against nothing") << "0"
                                              << "" << false;
        QTest::newRow("below") << "3.4.9"
                               << "3.5" << false;
        // Reading stops at the x, which leaves 3.5 against 3.5. The 9 behind it has no effect.
        QTest::newRow("stops at text") << "3.5.x.9"
                                       << "3.5" << false;
    }
    void versions()
    {
        QFETCH(QString, remote);
        QFETCH(QString, local);
        QFETCH(bool, newer);
        QCOMPARE(UpdateRules::isNewer(remote, local), newer);
    }

    void entries_data()
    {
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<QString>("reason");
        const QVariantMap good = entry("com.quorlix.core.x", "1.2.3", "x").toVariantMap();
        // Changes one field of a copy of the good entry, so that each row can be refused for one
        // reason alone.
        auto with = [&](const QString &key, const QVariant &value) {
            QVariantMap e = good;
            e.insert(key, value);
            return e;
        };
        QTest::newRow("good") << good << "";
        // This check of form accepts upper-case digits; the comparison with the downloaded bytes
        // is stricter, as the row of the same name in pluginCheck shows.
        QTest::newRow("upper-case hash") << with("hash", good.value("hash").toString().toUpper()) << "";
        // The file has to be a plain name that belongs to the entry's own id. A path to a parent
        // or sub folder and a name built from another id are all refused for the same field.
        QTest::newRow("parent file") << with("file", "../x.so") << "file";
        QTest::newRow("sub folder file") << with("file", "a/b.so") << "file";
        QTest::newRow("another id's file") << with("file", "com.quorlix.core.y.1.2.3.so") << "file";
        QTest::newRow("short hash") << with("hash", "abc") << "hash";
        // The origin is one segment of the download path, so neither a slash nor a parent folder
        // may stand in it. The good row shows that it can be left out.
        QTest::newRow("origin with slash") << with("origin", "a/b") << "origin";
        QTest::newRow("origin parent") << with("origin", "..") << "origin";
        QTest::newRow("id without quorlix") << with("id", "evil") << "id";
        // The version comparison would read "1.x" as 1, but an entry must have a version made of
        // numbers throughout.
        QTest::newRow("version text") << with("version", "1.x") << "version";
    }
    void entries()
    {
        QFETCH(QVariantMap, entry);
        QFETCH(QString, reason);
        QString why;
        // The reason is part of the result: an accepted entry must leave it empty, a refused one
        // must name the field.
        QCOMPARE(UpdateRules::checkEntry(entry, &why), reason.isEmpty());
        QCOMPARE(why, reason);
    }

    void serverAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("base");
        // A blank text counts as no address given, not as a refused one.
        QTest::newRow("blank") << "  " << int(UpdateRules::ServerAddress::Unset) << "";
        // The path before the files is kept, and the slash at its end is dropped.
        QTest::newRow("https") << "https://updates.example/pre/" << int(UpdateRules::ServerAddress::Accepted)
                               << "https://updates.example/pre";
        // Plain http passes for the two literal loopback addresses. The name localhost is refused
        // just like a remote host.
        QTest::newRow("http loopback") << "http://127.0.0.1:8080" << int(UpdateRules::ServerAddress::Accepted)
                                       << "http://127.0.0.1:8080";
        QTest::newRow("http ::1") << "http://[::1]:81" << int(UpdateRules::ServerAddress::Accepted)
                                  << "http://[::1]:81";
        QTest::newRow("http localhost") << "http://localhost" << int(UpdateRules::ServerAddress::Refused) << "";
        QTest::newRow("http remote") << "http://updates.example" << int(UpdateRules::ServerAddress::Refused) << "";
        QTest::newRow("user info") << "https://u:p@updates.example" << int(UpdateRules::ServerAddress::Refused) << "";
        QTest::newRow("query") << "https://updates.example/?a=1" << int(UpdateRules::ServerAddress::Refused) << "";
        QTest::newRow("fragment") << "https://updates.example/#a" << int(UpdateRules::ServerAddress::Refused) << "";
        QTest::newRow("file") << "file:///tmp" << int(UpdateRules::ServerAddress::Refused) << "";
    }
    void serverAddresses()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(QString, base);
        const UpdateRules::ServerAddress address = UpdateRules::checkServerAddress(text);
        QCOMPARE(int(address.status), status);
        // Refused and unset rows have an empty base, so there is no address to compare for them.
        if (!base.isEmpty())
            QCOMPARE(address.url.toString(), base);
    }

    void applicationCheck()
    {
        // This reply has a shape of its own: the platform name at the top, then app, then version
        // and url.
        TestHttpRoute route;
        route.body = QJsonDocument(QJsonObject{{pluginPlatformName(),
                                                QJsonObject{{"app", QJsonObject{{"version", "3.6.0"}, {"url", "u"}}}}}})
                         .toJson();
        server.setRoute("/api/update/check", route);
        check({{"update", "app"}, {"slot", ""}});
        QTRY_COMPARE(replies.size(), 1);
        // The payload is JSON in a byte array here, while the plug-in check delivers a map.
        const QJsonObject reply = QJsonDocument::fromJson(replies.first().value("payload").toByteArray()).object();
        QCOMPARE(reply.value("version").toString(), "3.6.0");
        QCOMPARE(reply.value("url").toString(), "u");
        QCOMPARE(reply.value("type").toString(), "core");
        QCOMPARE(server.requests().size(), 1);
        const TestHttpRequest seen = server.requests().first();
        QCOMPARE(seen.method, QByteArray("POST"));
        // The request tells the server the platform and nothing else.
        QCOMPARE(QJsonDocument::fromJson(seen.body).object(), (QJsonObject{{"os", pluginPlatformName()}}));
        QCOMPARE(seen.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(seen.headers.value("accept"), QByteArray("application/json"));
    }

    void noOrRefusedServer_data()
    {
        QTest::addColumn<QVariant>("address");
        QTest::newRow("none") << QVariant();
        QTest::newRow("refused") << QVariant("http://updates.example");
    }
    void noOrRefusedServer()
    {
        QFETCH(QVariant, address);
        useServer(address);
        // Both kinds of check are sent, and the loop below accepts their replies in either order.
        check({{"update", "app"}, {"slot", ""}});
        check({{"update", "plugin"}});
        QTRY_COMPARE(replies.size(), 2);
        // A request sent in spite of the missing address gets a moment to arrive before the
        // server's record is read.
        QTest::qWait(100);
        QVERIFY(server.requests().isEmpty());
        for (const QVariantMap &reply : std::as_const(replies)) {
            const QVariant payload = reply.value("payload");
            // The payload's type tells the two apart: the application check gives bytes with an
            // empty version, the plug-in check a map with success false.
            if (payload.metaType() == QMetaType::fromType<QByteArray>())
                QCOMPARE(QJsonDocument::fromJson(payload.toByteArray()).object().value("version").toString(), "");
            else
                QCOMPARE(payload.toMap(), (QVariantMap{{"success", false}, {"type", "plugins"}}));
        }
    }

    void refusedTargets_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::newRow("custom target") << QVariantMap{{"update", "plugin"}, {"target", "custom"}};
        QTest::newRow("parent target") << QVariantMap{{"update", "plugin"}, {"target", ".."}};
        QTest::newRow("slot with slash") << QVariantMap{{"update", "plugin"}, {"slot", "a/b"}, {"target", "core"}};
        QTest::newRow("slot parent") << QVariantMap{{"update", "plugin"}, {"slot", ".."}, {"target", "core"}};
    }
    void refusedTargets()
    {
        QFETCH(QVariantMap, data);
        // Expects the line and fails the test if it does not come, besides keeping it out of the
        // log.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Échec transaction"));
        check(data);
        // A refused request must be closed at once, not left open until a time-out.
        QTRY_COMPARE(harness.host->dispatcher->openCount(), 0);
        // The refusal reaches the requester with its reason.
        QTRY_COMPARE(replies.size(), 1);
        // A failed transaction has success and error at the top of the reply, not inside payload
        // as a finished check does.
        QCOMPARE(replies.first().value("success").toBool(), false);
        QVERIFY(replies.first().value("error").toString().contains("refusé"));
        QVERIFY(server.requests().isEmpty());
    }

    // Each row gives a manifest, the files the server can deliver, the downloads expected in their
    // order, the files that must be waiting afterwards and the success reported. The installed
    // versions are fixed in the test: network has 3.5.1002 and update 3.5.1003.
    void pluginCheck_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // what the server sends for every file
        QTest::addColumn<QJsonObject>("families");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("served"); // files the server has, by name
        QTest::addColumn<QStringList>("expectedGets");
        QTest::addColumn<QStringList>("expectedFiles");
        QTest::addColumn<bool>("success");

        const QByteArray content = "plug-in bytes";
        const QByteArray good = signedWithBuildKey(content);
        // Without a signature from the build's key, the rows that expect success would fail for
        // the wrong reason.
        QVERIFY(!good.isEmpty());
        // 3.5.1004 is above both installed versions, so a and b are due for an update. The third
        // id below is missing from the client's registry.
        const QJsonObject a = entry("com.quorlix.core.network", "3.5.1004", good);
        const QJsonObject b = entry("com.quorlix.core.update", "3.5.1004", good);
        const QJsonObject fresh = entry("com.quorlix.core.fresh", "1.0.0", good);
        const QString aFile = a.value("file").toString();
        const QString bFile = b.value("file").toString();
        const QString freshFile = fresh.value("file").toString();
        QJsonObject upper = a;
        upper["hash"] = a.value("hash").toString().toUpper();
        QJsonObject wrong = a;
        wrong["hash"] = sha("other bytes");

        // The server could deliver both files, but one is fetched: an id that is not installed is
        // passed over.
        QTest::newRow("newer, and one not installed")
            << good << QJsonObject{{"core", family({a, fresh})}} << "core" << QStringList{aFile, freshFile}
            << QStringList{aFile} << QStringList{aFile} << true;
        // The family aaa comes ahead of core in the JSON object, and still nothing of it may be
        // fetched.
        QTest::newRow("family guard") << good << QJsonObject{{"aaa", family({fresh})}, {"core", family({a})}} << "core"
                                      << QStringList{aFile, freshFile} << QStringList{aFile} << QStringList{aFile}
                                      << true;
        // The first file has no route, so its download fails. The next one must still be tried,
        // and one file that passes is enough for success.
        QTest::newRow("first download fails")
            << good << QJsonObject{{"core", family({b, a})}} << "core" << QStringList{aFile}
            << QStringList{bFile, aFile} << QStringList{aFile} << true;
        QTest::newRow("all downloads fail") << good << QJsonObject{{"core", family({a})}} << "core" << QStringList{}
                                            << QStringList{aFile} << QStringList{} << false;
        // The entry is well formed, so the file is fetched; its bytes then do not match the hash
        // and it must not stay.
        QTest::newRow("mismatch") << good << QJsonObject{{"core", family({wrong})}} << "core" << QStringList{aFile}
                                  << QStringList{aFile} << QStringList{} << false;
        // Passes the check of the entry and is fetched, but the hash of the bytes is in lower case
        // and the two are compared as they stand.
        QTest::newRow("upper-case hash") << good << QJsonObject{{"core", family({upper})}} << "core"
                                         << QStringList{aFile} << QStringList{aFile} << QStringList{} << false;
        // Six copies of the good entry, each with one field spoiled. They are refused before a
        // download, so the list of expected requests is empty.
        QJsonObject parent = a;
        parent["file"] = "../x.so";
        QJsonObject nested = a;
        nested["file"] = "a/b.so";
        QJsonObject other = a;
        other["file"] = freshFile;
        QJsonObject badHash = a;
        badHash["hash"] = "zz";
        QJsonObject badOrigin = a;
        badOrigin["origin"] = "a/b";
        QJsonObject dotOrigin = a;
        dotOrigin["origin"] = "..";
        QTest::newRow("refused entries")
            << good << QJsonObject{{"core", family({parent, nested, other, badHash, badOrigin, dotOrigin})}} << "core"
            << QStringList{aFile, freshFile} << QStringList{} << QStringList{} << false;
        // The offered version equals the installed one, 3.5.1002, so nothing is fetched.
        QTest::newRow("equal version") << good
                                       << QJsonObject{{"core",
                                                       family({entry("com.quorlix.core.network", "3.5.1002", good)})}}
                                       << "core" << QStringList{} << QStringList{} << QStringList{} << false;
        // The manifest has a plug-in that is due, but in family core, while the check asks for
        // extra.
        QTest::newRow("core manifest for an extra check")
            << good << QJsonObject{{"core", family({a})}} << "extra" << QStringList{aFile} << QStringList{}
            << QStringList{} << false;
        // Three identical entries must lead to a single download.
        QTest::newRow("same id listed thrice")
            << good << QJsonObject{{"core", family({a, a, a})}} << "core" << QStringList{aFile} << QStringList{aFile}
            << QStringList{aFile} << true;

        // The hash matches, but the file would never pass the host's check.
        const QByteArray foreign = PluginSignature::sign(content, otherKey);
        // The signature has to be real: an empty result would turn this into another case of a
        // missing one.
        QVERIFY(!foreign.isEmpty());
        // The hash is that of the bytes without a trailer, so it matches and the missing signature
        // is what gets the file refused.
        QTest::newRow("unsigned") << content
                                  << QJsonObject{{"core",
                                                  family({entry("com.quorlix.core.network", "3.5.1004", content)})}}
                                  << "core" << QStringList{aFile} << QStringList{aFile} << QStringList{} << false;
        QTest::newRow("another key's signature")
            << foreign << QJsonObject{{"core", family({entry("com.quorlix.core.network", "3.5.1004", foreign)})}}
            << "core" << QStringList{aFile} << QStringList{aFile} << QStringList{} << false;
    }
    void pluginCheck()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QJsonObject, families);
        QFETCH(QString, target);
        QFETCH(QStringList, served);
        QFETCH(QStringList, expectedGets);
        QFETCH(QStringList, expectedFiles);
        QFETCH(bool, success);

        TestHttpRoute manifestRoute;
        manifestRoute.body = manifest(families);
        // The manifest's address ends with the target, so the row for extra gets its own route.
        server.setRoute(("/api/manifest/" + target).toUtf8(), manifestRoute);
        // A file that is not listed here has no route, which is how a row makes a download fail.
        for (const QString &file : served) {
            TestHttpRoute file_;
            file_.contentType = "application/octet-stream";
            file_.body = bytes;
            server.setRoute(downloadPath(file), file_);
        }
        // A file of the same name waiting from before goes too when the new one is refused.
        for (const QString &file : served)
            writeFile(root() + "update/" + target + "/" + file, "stale");
        // Kept for the end, where both registries must be unchanged byte for byte.
        const QByteArray coreBefore = readFile(root() + "core.json");
        const QByteArray extraBefore = readFile(root() + "extra.json");
        // The installed versions travel with the request; the check goes by this map, which is why
        // an id not in it counts as not installed.
        const QVariantMap registry{{"com.quorlix.core.network", QVariantMap{{"version", "3.5.1002"}}},
                                   {"com.quorlix.core.update", QVariantMap{{"version", "3.5.1003"}}}};
        check({{"update", "plugin"}, {"slot", target}, {"target", target}, {"registry", registry}});
        QTRY_COMPARE(replies.size(), 1);
        const QVariantMap payload = replies.first().value("payload").toMap();
        QCOMPARE(payload.value("success").toBool(), success);
        QCOMPARE(payload.value("type").toString(), "plugins");
        // The downloads belong to the same transactions: with the reply there, none may remain
        // open.
        QCOMPARE(harness.host->dispatcher->openCount(), 0);

        // Downloads are the GET requests. The last part of the path is the file name, and the
        // order is kept because it is part of what is expected.
        QStringList gets;
        for (const TestHttpRequest &request : server.requests())
            if (request.method == "GET")
                gets << QString::fromUtf8(request.path).section('/', -1);
        QCOMPARE(gets, expectedGets);
        // In the first row the server has two files and one is fetched. The other keeps its stale
        // content and is taken off this list, which leaves the one expected.
        QStringList present = waiting(target);
        for (const QString &file : served)
            if (!gets.contains(file))
                present.removeOne(file); // never fetched: the stale file stays
        // Both lists are sorted because the order of files in a folder means nothing here.
        present.sort();
        expectedFiles.sort();
        QCOMPARE(present, expectedFiles);
        // The name alone proves little, since a stale file had it too; the content must be what
        // the server sent.
        for (const QString &file : expectedFiles)
            QCOMPARE(readFile(root() + "update/" + target + "/" + file), bytes);

        // Every queued id already has its record: no registry changes, and
        // nothing of the manifest (the id it does not install) gets in.
        QCOMPARE(readFile(root() + "core.json"), coreBefore);
        QCOMPARE(readFile(root() + "extra.json"), extraBefore);
        // Looks for hidden leftovers with names like .core.json.x, which an unfinished write of a
        // registry would leave behind.
        QCOMPARE(QDir(root()).entryList({".*.json*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // A manifest for one family lists core plug-ins with fields of a registry
    // record: nothing of it reaches a registry, and the core plug-ins keep
    // their records and their service at the next start.
    void manifestNeverRewritesRecords()
    {
        const QByteArray good = signedWithBuildKey("plug-in bytes");
        // Has no file and no hash, so it cannot pass as an entry, however high its version is.
        QJsonObject versionOnly{{"id", "com.quorlix.core.update"}, {"version", "9.9.9"}};
        // Claims the tag of the update service for an id that is not installed. If the record
        // reached a registry, the next start could resolve "update" to it.
        QJsonObject takeover = entry("com.quorlix.extra.takeover", "1.0.0", good);
        takeover.insert("tag", "update");
        takeover.insert("type", "native");
        takeover.insert("isActive", true);
        takeover.insert("is_custom", true);
        // Genuinely signed, but another family's plug-in: not this check's to replace.
        const QJsonObject network = entry("com.quorlix.core.network", "3.5.1004", good);
        TestHttpRoute manifestRoute;
        manifestRoute.body = manifest({{"extra", family({versionOnly, takeover, network})}});
        server.setRoute("/api/manifest/extra", manifestRoute);
        // Both files can be delivered, so if no download is seen it is because none was asked for.
        for (const QJsonObject &e : {takeover, network}) {
            TestHttpRoute file;
            file.body = good;
            server.setRoute(downloadPath(e.value("file").toString()), file);
        }
        const QByteArray coreBefore = readFile(root() + "core.json");
        const QByteArray extraBefore = readFile(root() + "extra.json");
        // Counting starts right before the check, so lines from earlier steps are left out.
        MessageCount security("[Security]");
        check({{"update", "plugin"},
               {"slot", "extra"},
               {"target", "extra"},
               {"registry", QVariantMap{{"com.quorlix.core.update", QVariantMap{{"version", "3.5.1003"}}},
                                        {"com.quorlix.core.network", QVariantMap{{"version", "3.5.1002"}}}}}});
        QTRY_COMPARE(replies.size(), 1);
        QCOMPARE(replies.first().value("payload").toMap().value("success").toBool(), false);
        QCOMPARE(server.requests().size(), 1); // the manifest only
        QVERIFY(waiting("extra").isEmpty());
        QCOMPARE(readFile(root() + "core.json"), coreBefore);
        QCOMPARE(readFile(root() + "extra.json"), extraBefore);
        // The id that is not installed is passed over without a line of this kind.
        QCOMPARE(security.matching().size(), 2); // the refused entry, the other family's

        // A second host reads the registries from disk again, as the next start of the application
        // does.
        zuhost next;
        next.loadRegistries();
        next.scanPlugins();
        next.reconcileCatalogue();
        // The service must still be the genuine plug-in, with none of the type or custom mark the
        // manifest tried to set.
        const PluginEntry served = next.resolveService("update");
        QCOMPARE(served.id, "com.quorlix.core.update");
        QCOMPARE(served.type, "native");
        QVERIFY(!served.is_custom);
    }

    // Only a file that passed every check earns its id a record, and only
    // the id and "0.0.0": the host sets the version when it installs it.
    void recordsOnlyVerifiedFiles_data()
    {
        QTest::addColumn<bool>("signedFile");
        QTest::newRow("signed") << true;
        QTest::newRow("unsigned") << false;
    }
    void recordsOnlyVerifiedFiles()
    {
        QFETCH(bool, signedFile);
        // The hash is made from these same bytes in both rows, so the signature is the one thing
        // that differs.
        const QByteArray bytes = signedFile ? signedWithBuildKey("motor") : QByteArray("motor");
        QJsonObject motor = entry("com.quorlix.extra.motor", "2.1.0", bytes);
        // Fields of a registry record that the manifest has no say in. None of them may turn up in
        // what is written.
        motor.insert("tag", "update");
        motor.insert("isActive", true);
        motor.insert("is_custom", true);
        motor.insert("type", "lua");
        motor.insert("name", "Motor");
        TestHttpRoute manifestRoute;
        manifestRoute.body = manifest({{"extra", family({motor})}});
        server.setRoute("/api/manifest/extra", manifestRoute);
        TestHttpRoute file;
        file.body = bytes;
        server.setRoute(downloadPath(motor.value("file").toString()), file);
        const QByteArray extraBefore = readFile(root() + "extra.json");
        // With the file gone, the record has to be created from nothing, although the request
        // names the plug-in as installed.
        QFile::remove(root() + "extra.json");
        check({{"update", "plugin"},
               {"slot", "extra"},
               {"target", "extra"},
               {"registry", QVariantMap{{"com.quorlix.extra.motor", QVariantMap{{"version", "2.0.0"}}}}}});
        QTRY_COMPARE(replies.size(), 1);
        QCOMPARE(replies.first().value("payload").toMap().value("success").toBool(), signedFile);
        // The result is read and the old file put back before the next checks, because a failing
        // one returns at once and would leave the changed registry to later tests.
        const QJsonObject written = QJsonDocument::fromJson(readFile(root() + "extra.json")).object();
        // Empty content stands for a file that did not exist, so it is removed instead of being
        // written empty.
        if (extraBefore.isEmpty())
            QFile::remove(root() + "extra.json");
        else
            writeFile(root() + "extra.json", extraBefore);
        if (!signedFile) {
            // A missing registry reads as empty bytes and gives an empty object, so this shows
            // that nothing was recorded.
            QVERIFY(written.isEmpty());
            QVERIFY(waiting("extra").isEmpty());
            return;
        }
        QCOMPARE(waiting("extra"), QStringList{motor.value("file").toString()});
        // Compares the whole array, so one extra field or a second record would fail. The version
        // stays 0.0.0, not the 2.1.0 of the manifest.
        QCOMPARE(written["families"]["extra"]["plugins"].toArray(),
                 (QJsonArray{QJsonObject{{"id", "com.quorlix.extra.motor"}, {"version", "0.0.0"}}}));
        QVERIFY(written.contains("last_scan"));
    }

    void mergeKeepsOtherFamilies()
    {
        // The record already there, with fields the manifest's entry lacks: a name and an inactive
        // state.
        const QJsonObject motor{
            {"id", "com.quorlix.extra.motor"}, {"version", "2.0.0"}, {"name", "Motor"}, {"isActive", false}};
        // Holds a second family and a default choice, which the check has no reason to touch.
        const QJsonObject existing{
            {"families", QJsonObject{{"extra", QJsonObject{{"plugins", QJsonArray{motor}}, {"selected_default", "x"}}},
                                     {"tools", QJsonObject{{"plugins", QJsonArray{}}}}}}};
        const QByteArray extraBefore = readFile(root() + "extra.json");
        writeFile(root() + "extra.json", QJsonDocument(existing).toJson());
        const QByteArray bytes = signedWithBuildKey("b");
        const QJsonObject incoming = entry("com.quorlix.extra.motor", "2.1.0", bytes);
        TestHttpRoute manifestRoute;
        manifestRoute.body = manifest({{"extra", QJsonObject{{"plugins", QJsonArray{incoming}}}}});
        server.setRoute("/api/manifest/extra", manifestRoute);
        TestHttpRoute file;
        file.body = bytes;
        server.setRoute(downloadPath(incoming["file"].toString()), file);
        // The slot is written with a capital on purpose; the request that reaches the server must
        // have it in lower case.
        check({{"update", "plugin"},
               {"slot", "Extra"},
               {"target", "extra"},
               {"registry", QVariantMap{{"com.quorlix.extra.motor", QVariantMap{{"version", "2.0.0"}}}}}});
        QTRY_COMPARE(replies.size(), 1);
        QCOMPARE(replies.first().value("payload").toMap().value("success").toBool(), true);
        const QJsonObject written = QJsonDocument::fromJson(readFile(root() + "extra.json")).object();
        // The file is waiting but not installed, so the record keeps version 2.0.0 and its other
        // fields.
        QCOMPARE(written["families"]["extra"]["plugins"].toArray(), QJsonArray{motor});
        QCOMPARE(written["families"]["extra"]["selected_default"].toString(), "x");
        QVERIFY(written["families"].toObject().contains("tools"));
        QCOMPARE(server.requests().first().path, QByteArray("/api/manifest/extra"));
        QCOMPARE(QJsonDocument::fromJson(server.requests().first().body).object(),
                 (QJsonObject{{"os", pluginPlatformName()}, {"slot", "extra"}}));
        if (extraBefore.isEmpty())
            QFile::remove(root() + "extra.json");
        else
            writeFile(root() + "extra.json", extraBefore);
    }

    void readOnlyFolderKeepsTheOldFile()
    {
        if (::geteuid() == 0)
            QSKIP("running as root: folder permissions do not stop writes");
        const QByteArray before = readFile(root() + "core.json");
        // A verified file for an id the core registry has no record of yet.
        const QByteArray bytes = signedWithBuildKey("fresh");
        // The registry in the request claims 1.0.0 for this id, which makes 1.1.0 due, while the
        // registry on disk has no record and one must be written.
        const QJsonObject fresh = entry("com.quorlix.core.fresh", "1.1.0", bytes);
        TestHttpRoute manifestRoute;
        manifestRoute.body = manifest({{"core", family({fresh})}});
        server.setRoute("/api/manifest/core", manifestRoute);
        TestHttpRoute file;
        file.body = bytes;
        server.setRoute(downloadPath(fresh.value("file").toString()), file);
        // Has to exist before the root loses its write permission. The download can then still be
        // stored there, and the registry is the one write that fails.
        QVERIFY(QDir().mkpath(root() + "update/core"));
        // Without write permission on the folder no file can be created or renamed in it, though
        // core.json itself can still be read.
        QVERIFY(QFile::setPermissions(root(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Registre non écrit"));
        check({{"update", "plugin"},
               {"target", "core"},
               {"registry", QVariantMap{{"com.quorlix.core.fresh", QVariantMap{{"version", "1.0.0"}}}}}});
        QTRY_COMPARE(replies.size(), 1);
        // Restored before the comparison, so that a failure there does not leave the folder
        // read-only for later tests.
        QFile::setPermissions(root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(readFile(root() + "core.json"), before);
    }

    // Every check answers, and at once: a manifest or reply it cannot use
    // gives success false with the reason, never the bus's time-out.
    void unusableManifests_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        // The first two rows share a reason: an empty body is as unreadable as broken JSON.
        QTest::newRow("not json") << 200 << QByteArray("application/json") << QByteArray("{oops") << "illisible";
        QTest::newRow("empty") << 200 << QByteArray("application/json") << QByteArray() << "illisible";
        // Turned down for its content type, before the question of valid JSON arises.
        QTest::newRow("html") << 200 << QByteArray("text/html") << QByteArray("<html>") << "Expected JSON";
        // The body is valid JSON, so it is the status that makes the manifest unusable.
        QTest::newRow("server error") << 500 << QByteArray("application/json") << QByteArray("{}") << "indisponible";
        // The manifest is sound, but holds the family extra while the check asks for core.
        QTest::newRow("no family for this platform")
            << 200 << QByteArray("application/json") << manifest({{"extra", family({})}}) << "Famille absente";
    }
    void unusableManifests()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        TestHttpRoute route;
        route.status = status;
        route.contentType = contentType;
        route.body = body;
        server.setRoute("/api/manifest/core", route);
        const QByteArray before = readFile(root() + "core.json");
        // Without a target the check is for core, which is why the route above is set for that
        // manifest.
        check({{"update", "plugin"}});
        // The limit is short on purpose: an answer that came from a time-out would be too late.
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 3000);
        const QVariantMap payload = replies.first().value("payload").toMap();
        QCOMPARE(payload.value("success").toBool(), false);
        QCOMPARE(payload.value("type").toString(), "plugins");
        QVERIFY2(payload.value("error").toString().contains(reason), qPrintable(payload.value("error").toString()));
        QCOMPARE(harness.host->dispatcher->openCount(), 0);
        QCOMPARE(readFile(root() + "core.json"), before);
    }

    // The application check fails its transaction with the reason; the
    // dispatcher logs it, closes it at once and hands the failure on.
    void unusableApplicationReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not json") << QByteArray("{oops") << "invalide";
        // Valid JSON, so its size is the one thing wrong. With a limit of 10 the five pairs give
        // 10 bytes and the brackets and last number 3 more, 13 in all.
        QTest::newRow("over the reply limit")
            << QByteArray("[" + QByteArray("0,").repeated(UpdateRules::maxApplicationReplyBytes / 2) + "0]")
            << "volumineuse";
    }
    void unusableApplicationReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        TestHttpRoute route;
        route.body = body;
        server.setRoute("/api/update/check", route);
        // The reason is part of the pattern, so a failure for another cause does not match and the
        // test fails.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Échec transaction.*" + reason));
        check({{"update", "app"}, {"slot", ""}});
        // The transaction has to close by itself within the 3 seconds, before the reply is looked
        // at.
        QTRY_COMPARE_WITH_TIMEOUT(harness.host->dispatcher->openCount(), 0, 3000);
        QTRY_COMPARE(replies.size(), 1);
        QCOMPARE(replies.first().value("success").toBool(), false);
        QVERIFY2(replies.first().value("error").toString().contains(reason),
                 qPrintable(replies.first().value("error").toString()));
    }

    // Manifests built to hurt: refused before or while they are read, off
    // the GUI thread, with one line whatever their size.
    void hostileManifests_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");        // in the reply's error; empty: no error
        QTest::addColumn<QString>("line");          // the one line it writes
        QTest::addColumn<QStringList>("installed"); // ids of the client's registry

        // Millions of numbers where plug-ins belong, past the size limit: the
        // network plug-in stops reading there, at the manifest limit.
        QByteArray wide = "{\"platforms\":{\"" + pluginPlatformName().toUtf8() +
                          "\":{\"families\":{\"core\":{"
                          "\"plugins\":[";
        // Each pair takes 2 bytes, so half the limit in pairs fills it and 1024 more go about 2
        // KiB beyond.
        wide += QByteArray("1,").repeated(int(UpdateRules::maxManifestBytes / 2) + 1024) + "1]}}}}}";
        QTest::newRow("wide") << wide << "Réponse trop volumineuse"
                              << "Manifeste indisponible : Réponse trop volumineuse" << QStringList{};

        QJsonArray numbers;
        // The comparison includes the limit itself and so makes one entry too many: a limit of 3
        // would give 4.
        for (qsizetype i = 0; i <= UpdateRules::maxManifestEntries; ++i)
            numbers.append(1);
        QTest::newRow("too many entries") << manifest({{"core", family(numbers)}}) << "trop grand"
                                          << "trop grand" << QStringList{};

        // Plain numbers instead of objects. All 500 are refused, but they share one line that
        // gives their count, and the reply has no error.
        QJsonArray malformed;
        for (int i = 0; i < 500; ++i)
            malformed.append(i);
        QTest::newRow("malformed entries") << manifest({{"core", family(malformed)}}) << ""
                                           << "refusées : 500" << QStringList{};

        // Valid entries for ids nobody has: nothing fetched, nothing recorded.
        QJsonArray unknown;
        // The entries are well formed and their ids new to the client, so they are counted and
        // passed over, again in one line.
        for (int i = 0; i < 300; ++i)
            unknown.append(entry(QString("com.quorlix.ghost.p%1").arg(i), "1.0.0", "x"));
        QTest::newRow("ids not installed") << manifest({{"core", family(unknown)}}) << ""
                                           << "non installés : 300" << QStringList{};

        // More newer installed plug-ins than one check fetches.
        QJsonArray many;
        QStringList installed;
        // Six more than one check may fetch: with a limit of 64 that makes 70 entries, of which 64
        // are asked for and 6 reported as left over. None has a route, so the check ends without a
        // file.
        for (int i = 0; i < UpdateRules::maxQueuedDownloads + 6; ++i) {
            installed << QString("com.quorlix.many.p%1").arg(i);
            many.append(entry(installed.last(), "2.0.0", "x"));
        }
        QTest::newRow("queue bound") << manifest({{"core", family(many)}}) << "Aucun fichier"
                                     << "limitée à 64 fichiers : 6" << installed;
    }
    void hostileManifests()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        QFETCH(QString, line);
        QFETCH(QStringList, installed);
        TestHttpRoute route;
        route.body = body;
        server.setRoute("/api/manifest/core", route);
        QVariantMap registry;
        // Version 1.0.0 for each id makes every 2.0.0 in the manifest due. For the other rows the
        // list is empty and the client has nothing installed.
        for (const QString &id : installed)
            registry.insert(id, QVariantMap{{"version", "1.0.0"}});
        const QByteArray before = readFile(root() + "core.json");

        // Collects the lines that contain the row's text, so that one summary can be told from one
        // line per entry.
        MessageCount lines(line);
        // The window must keep drawing while the manifest is read.
        QElapsedTimer sinceTick;
        // Longest time between two ticks, in milliseconds.
        qint64 longestGap = 0;
        QTimer ticker;
        // The timer fires about every 5 ms while the event loop runs. restart returns the time
        // since the last tick, so a loop blocked for 300 ms shows as a gap of about 300.
        connect(&ticker, &QTimer::timeout, this, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        QElapsedTimer elapsed;
        elapsed.start();
        sinceTick.start();
        ticker.start(5);
        check({{"update", "plugin"}, {"registry", registry}});
        // The macro keeps the event loop running while it waits, which is what lets the timer tick
        // at all.
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 10000);
        ticker.stop();
        QVERIFY2(longestGap < 500, qPrintable(QString("event loop stopped for %1 ms").arg(longestGap)));

        const QVariantMap payload = replies.first().value("payload").toMap();
        QCOMPARE(payload.value("success").toBool(), false);
        // An error must be there exactly when the row expects one; the next line alone would
        // accept an error that came unexpected.
        QCOMPARE(payload.value("error").toString().isEmpty(), reason.isEmpty());
        QVERIFY2(payload.value("error").toString().contains(reason), qPrintable(payload.value("error").toString()));
        QCOMPARE(lines.matching().size(), 1);

        int gets = 0;
        // The comparison counts as 1 or 0, so this adds up the downloads and leaves out the
        // request for the manifest.
        for (const TestHttpRequest &request : server.requests())
            gets += request.method == "GET";
        // Rows without installed plug-ins fetch nothing; the last row must stop exactly at the
        // limit, although more are due.
        QCOMPARE(gets, installed.isEmpty() ? 0 : int(UpdateRules::maxQueuedDownloads));
        QCOMPARE(readFile(root() + "core.json"), before);
    }

    // A redirect is followed only to an address the server setting would accept.
    void redirects_data()
    {
        QTest::addColumn<QString>("location"); // %1: the server's port
        QTest::addColumn<bool>("followed");
        // The three addresses lead to the same server, so what decides is the form of the address
        // and not whether it can be reached.
        QTest::newRow("loopback address") << "http://127.0.0.1:%1/api/manifest/moved" << true;
        QTest::newRow("host name") << "http://localhost:%1/api/manifest/moved" << false;
        QTest::newRow("user info") << "http://u:p@127.0.0.1:%1/api/manifest/moved" << false;
    }
    void redirects()
    {
        QFETCH(QString, location);
        QFETCH(bool, followed);
        TestHttpRoute redirect;
        // With status 307 a client repeats the same method and body at the new address.
        redirect.status = 307;
        redirect.contentType.clear();
        redirect.location = location.arg(server.port()).toUtf8();
        server.setRoute("/api/manifest/core", redirect);
        TestHttpRoute moved;
        // A family without plug-ins: the check ends with success false in both cases, so the error
        // and the requested paths have to tell them apart.
        moved.body = manifest({{"core", family({})}});
        server.setRoute("/api/manifest/moved", moved);

        MessageCount refusals("[Network] Redirection refusée");
        check({{"update", "plugin"}});
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 5000);
        const QVariantMap payload = replies.first().value("payload").toMap();
        QCOMPARE(payload.value("success").toBool(), false);
        QStringList paths;
        for (const TestHttpRequest &request : server.requests())
            paths << QString::fromUtf8(request.path);
        if (followed) {
            QCOMPARE(paths, (QStringList{"/api/manifest/core", "/api/manifest/moved"}));
            QVERIFY(payload.value("error").toString().isEmpty());
            QVERIFY(refusals.matching().isEmpty());
        } else {
            // The second address must not have been asked at all, not merely had its answer
            // dropped.
            QCOMPARE(paths, QStringList{"/api/manifest/core"});
            QVERIFY2(payload.value("error").toString().contains("Redirection refusée"),
                     qPrintable(payload.value("error").toString()));
            QCOMPARE(refusals.matching().size(), 1);
            // The line about the refusal must not repeat the user name and password of the
            // address.
            QVERIFY(!refusals.matching().first().contains("u:p"));
        }
    }

    // A body that trickles in is cut at the check's transfer deadline, and
    // the check answers.
    void tricklingBodies_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("manifest") << "plugin" << QByteArray("/api/manifest/core");
        QTest::newRow("application check") << "app" << QByteArray("/api/update/check");
        // The path is the one the plug-in builds from the manifest entry in the test, so id and
        // version have to be the same in both places.
        QTest::newRow("download") << "plugin" << downloadPath("com.quorlix.core.network.3.5.1004" + pluginFileSuffix());
    }
    void tricklingBodies()
    {
        QFETCH(QString, update);
        QFETCH(QByteArray, path);
        const QByteArray bytes = signedWithBuildKey("plug-in bytes");
        TestHttpRoute manifestRoute;
        manifestRoute.body = manifest({{"core", family({entry("com.quorlix.core.network", "3.5.1004", bytes)})}});
        server.setRoute("/api/manifest/core", manifestRoute);
        TestHttpRoute trickle;
        // Each body would be valid if it arrived in full: the signed file for the download, spaces
        // followed by an empty object otherwise. Only the time it takes can make the check fail.
        trickle.body = path.startsWith("/api/download") ? bytes : QByteArray(64, ' ') + "{}";
        trickle.trickleMs = 200;
        // Set after the manifest's normal route, because in the first row both have the same path
        // and the slow one has to count.
        server.setRoute(path, trickle);

        // A cut application check fails its transaction and logs it. The plug-in rows finish with
        // a reply of their own, so no such line is expected there.
        if (update == "app")
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Échec transaction.*Délai"));
        QElapsedTimer elapsed;
        elapsed.start();
        check({{"update", update},
               {"timeout", 1},
               {"registry", QVariantMap{{"com.quorlix.core.network", QVariantMap{{"version", "3.5.1002"}}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(harness.host->dispatcher->openCount(), 0, 4000);
        // The bound lies well below the wait above, so a check that ended late is caught here.
        QVERIFY2(elapsed.elapsed() < 3000, qPrintable(QString::number(elapsed.elapsed())));
        if (update == "app") {
            QTRY_COMPARE(replies.size(), 1);
            QCOMPARE(replies.first().value("success").toBool(), false);
            QVERIFY(replies.first().value("error").toString().contains("Délai"));
            return;
        }
        // Compared without waiting: when the last transaction has closed, the reply must already
        // be there.
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().value("payload").toMap().value("success").toBool(), false);
        // The part of the file that did arrive must not stay behind, not even under a hidden name.
        QVERIFY(waiting().isEmpty());
    }
};

QUORLIX_TEST_MAIN(TestUpdateEngine)
#include "tst_updateengine.moc"
