// The update plug-in and its rules, with the network plug-in, against a local server.
#include "pluginharness.h"
#include "pluginplatform.h"
#include "testenv.h"
#include "updaterules.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <unistd.h>

using testenv::readFile;
using testenv::writeFile;

namespace {
QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QJsonObject entry(const QString &id, const QString &version, const QByteArray &bytes)
{
    return {{"id", id}, {"version", version}, {"file", id + "." + version + pluginFileSuffix()}, {"hash", sha(bytes)}};
}

QByteArray manifest(const QJsonObject &families)
{
    return QJsonDocument(
               QJsonObject{{"platforms", QJsonObject{{pluginPlatformName(), QJsonObject{{"families", families}}}}}})
        .toJson();
}
} // namespace

class TestUpdateEngine : public QObject
{
    Q_OBJECT

    PluginHarness harness;
    TestHttpServer server;
    QList<QVariantMap> replies;

    QString root() const { return harness.host->pluginRoot(); }

    // The plug-ins are loaded again so that the update plug-in reads the address.
    void useServer(const QVariant &address)
    {
        QSettings settings("quorlix", "quorlix-App");
        if (address.isValid())
            settings.setValue("updateServerUrl", address);
        else
            settings.remove("updateServerUrl");
        settings.sync();
        harness.host->sleepAll();
    }

    void check(const QVariantMap &data)
    {
        QVariantMap request = data;
        request.insert("request", "request");
        harness.host->dispatcher->send("core.update", request, this, "onReply");
    }

    QByteArray downloadPath(const QString &file, const QString &origin = "core") const
    {
        return ("/api/download/" + origin + "/" + pluginPlatformName() + "/" + file).toUtf8();
    }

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
    }
    void cleanupTestCase() { harness.stop(); }
    void init()
    {
        replies.clear();
        server.clearRoutes();
        server.clearRecords();
        QDir(root() + "update").removeRecursively();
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
        QTest::newRow("numeric") << "3.5.10"
                                 << "3.5.9" << true;
        QTest::newRow("missing segment") << "3.5"
                                         << "3.5.0" << false;
        QTest::newRow("no local version") << "0.1"
                                          << "" << true;
        QTest::newRow("zero against nothing") << "0"
                                              << "" << false;
        QTest::newRow("below") << "3.4.9"
                               << "3.5" << false;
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
        auto with = [&](const QString &key, const QVariant &value) {
            QVariantMap e = good;
            e.insert(key, value);
            return e;
        };
        QTest::newRow("good") << good << "";
        QTest::newRow("upper-case hash") << with("hash", good.value("hash").toString().toUpper()) << "";
        QTest::newRow("parent file") << with("file", "../x.so") << "file";
        QTest::newRow("sub folder file") << with("file", "a/b.so") << "file";
        QTest::newRow("another id's file") << with("file", "com.quorlix.core.y.1.2.3.so") << "file";
        QTest::newRow("short hash") << with("hash", "abc") << "hash";
        QTest::newRow("origin with slash") << with("origin", "a/b") << "origin";
        QTest::newRow("origin parent") << with("origin", "..") << "origin";
        QTest::newRow("id without quorlix") << with("id", "evil") << "id";
        QTest::newRow("version text") << with("version", "1.x") << "version";
    }
    void entries()
    {
        QFETCH(QVariantMap, entry);
        QFETCH(QString, reason);
        QString why;
        QCOMPARE(UpdateRules::checkEntry(entry, &why), reason.isEmpty());
        QCOMPARE(why, reason);
    }

    void serverAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("base");
        QTest::newRow("blank") << "  " << int(UpdateRules::ServerAddress::Unset) << "";
        QTest::newRow("https") << "https://updates.example/pre/" << int(UpdateRules::ServerAddress::Accepted)
                               << "https://updates.example/pre";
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
        if (!base.isEmpty())
            QCOMPARE(address.url.toString(), base);
    }

    void applicationCheck()
    {
        TestHttpRoute route;
        route.body = QJsonDocument(QJsonObject{{pluginPlatformName(),
                                                QJsonObject{{"app", QJsonObject{{"version", "3.6.0"}, {"url", "u"}}}}}})
                         .toJson();
        server.setRoute("/api/update/check", route);
        check({{"update", "app"}, {"slot", ""}});
        QTRY_COMPARE(replies.size(), 1);
        const QJsonObject reply = QJsonDocument::fromJson(replies.first().value("payload").toByteArray()).object();
        QCOMPARE(reply.value("version").toString(), "3.6.0");
        QCOMPARE(reply.value("url").toString(), "u");
        QCOMPARE(reply.value("type").toString(), "core");
        QCOMPARE(server.requests().size(), 1);
        const TestHttpRequest seen = server.requests().first();
        QCOMPARE(seen.method, QByteArray("POST"));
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
        check({{"update", "app"}, {"slot", ""}});
        check({{"update", "plugin"}});
        QTRY_COMPARE(replies.size(), 2);
        QTest::qWait(100);
        QVERIFY(server.requests().isEmpty());
        for (const QVariantMap &reply : std::as_const(replies)) {
            const QVariant payload = reply.value("payload");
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
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Échec transaction"));
        check(data);
        QTRY_COMPARE(harness.host->dispatcher->openCount(), 0);
        QVERIFY(replies.isEmpty());
        QVERIFY(server.requests().isEmpty());
    }

    void pluginCheck_data()
    {
        QTest::addColumn<QJsonObject>("families");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("served"); // files the server has, by name
        QTest::addColumn<QStringList>("expectedGets");
        QTest::addColumn<QStringList>("expectedFiles");
        QTest::addColumn<QVariant>("success"); // invalid: no reply

        const QByteArray bytes = "plug-in bytes";
        const QJsonObject a = entry("com.quorlix.core.network", "3.5.1004", bytes);
        const QJsonObject fresh = entry("com.quorlix.core.fresh", "1.0.0", bytes);
        const QString aFile = a.value("file").toString();
        const QString freshFile = fresh.value("file").toString();
        auto family = [](const QJsonArray &plugins) { return QJsonObject{{"plugins", plugins}}; };
        QJsonObject upper = a;
        upper["hash"] = a.value("hash").toString().toUpper();
        QJsonObject wrong = a;
        wrong["hash"] = sha("other bytes");

        QTest::newRow("newer and missing")
            << QJsonObject{{"core", family({a, fresh})}} << "core" << QStringList{aFile, freshFile}
            << QStringList{aFile, freshFile} << QStringList{aFile, freshFile} << QVariant(true);
        QTest::newRow("family guard") << QJsonObject{{"aaa", family({fresh})}, {"core", family({a})}} << "core"
                                      << QStringList{aFile, freshFile} << QStringList{aFile} << QStringList{aFile}
                                      << QVariant(true);
        QTest::newRow("first download fails")
            << QJsonObject{{"core", family({fresh, a})}} << "core" << QStringList{aFile}
            << QStringList{freshFile, aFile} << QStringList{aFile} << QVariant(true);
        QTest::newRow("all downloads fail") << QJsonObject{{"core", family({a})}} << "core" << QStringList{}
                                            << QStringList{aFile} << QStringList{} << QVariant(false);
        QTest::newRow("mismatch") << QJsonObject{{"core", family({wrong})}} << "core" << QStringList{aFile}
                                  << QStringList{aFile} << QStringList{} << QVariant(false);
        QTest::newRow("upper-case hash") << QJsonObject{{"core", family({upper})}} << "core" << QStringList{aFile}
                                         << QStringList{aFile} << QStringList{} << QVariant(false);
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
        QTest::newRow("refused entries") << QJsonObject{{"core", family({parent, nested, other, badHash, badOrigin,
                                                                         dotOrigin})}}
                                         << "core" << QStringList{aFile, freshFile} << QStringList{} << QStringList{}
                                         << QVariant(false);
        QTest::newRow("equal version") << QJsonObject{{"core",
                                                       family({entry("com.quorlix.core.network", "3.5.1002", bytes)})}}
                                       << "core" << QStringList{} << QStringList{} << QStringList{} << QVariant(false);
        QTest::newRow("core manifest for an extra check")
            << QJsonObject{{"core", family({a})}} << "extra" << QStringList{aFile} << QStringList{} << QStringList{}
            << QVariant();
    }
    void pluginCheck()
    {
        QFETCH(QJsonObject, families);
        QFETCH(QString, target);
        QFETCH(QStringList, served);
        QFETCH(QStringList, expectedGets);
        QFETCH(QStringList, expectedFiles);
        QFETCH(QVariant, success);

        const QByteArray bytes = "plug-in bytes";
        TestHttpRoute manifestRoute;
        manifestRoute.body = manifest(families);
        server.setRoute(("/api/manifest/" + target).toUtf8(), manifestRoute);
        for (const QString &file : served) {
            TestHttpRoute file_;
            file_.contentType = "application/octet-stream";
            file_.body = bytes;
            server.setRoute(downloadPath(file), file_);
        }
        const QByteArray coreBefore = readFile(root() + "core.json");
        const QByteArray extraBefore = readFile(root() + "extra.json");
        const QVariantMap registry{{"com.quorlix.core.network", QVariantMap{{"version", "3.5.1002"}}}};
        if (!success.isValid())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Famille absente du manifeste"));
        check({{"update", "plugin"}, {"slot", target}, {"target", target}, {"registry", registry}});
        if (success.isValid()) {
            QTRY_COMPARE(replies.size(), 1);
            QCOMPARE(replies.first().value("payload").toMap(),
                     (QVariantMap{{"success", success.toBool()}, {"type", "plugins"}}));
        } else {
            QTRY_COMPARE(server.requests().size(), 1);
            QTest::qWait(200);
            QVERIFY(replies.isEmpty());
        }
        QStringList gets;
        for (const TestHttpRequest &request : server.requests())
            if (request.method == "GET")
                gets << QString::fromUtf8(request.path).section('/', -1);
        QCOMPARE(gets, expectedGets);
        QStringList present = waiting(target);
        present.sort();
        expectedFiles.sort();
        QCOMPARE(present, expectedFiles);
        for (const QString &file : expectedFiles)
            QCOMPARE(readFile(root() + "update/" + target + "/" + file), bytes);

        if (!success.isValid()) {
            QCOMPARE(readFile(root() + "core.json"), coreBefore);
            QCOMPARE(readFile(root() + "extra.json"), extraBefore);
            return;
        }
        // The registry keeps its records and versions; new ids come in at 0.0.0.
        const QJsonObject written = QJsonDocument::fromJson(readFile(root() + "core.json")).object();
        QVERIFY(written.contains("last_scan"));
        QMap<QString, QString> versions;
        for (const QJsonValue &record : written["families"]["core"]["plugins"].toArray())
            versions.insert(record["id"].toString(), record["version"].toString());
        QCOMPARE(versions.value("com.quorlix.core.network"), "3.5.1002");
        QCOMPARE(versions.value("com.quorlix.core.update"), "3.5.1003");
        QCOMPARE(versions.contains("com.quorlix.core.fresh"),
                 QByteArray(QTest::currentDataTag()) == "newer and missing" ||
                     QByteArray(QTest::currentDataTag()) == "first download fails");
        QVERIFY(!written["families"].toObject().contains("aaa"));
        QCOMPARE(QDir(root()).entryList({".*.json*"}, QDir::Files | QDir::Hidden), QStringList());
        // Restore the deployed registry for the next row.
        writeFile(root() + "core.json", coreBefore);
    }

    void mergeKeepsOtherFamilies()
    {
        const QJsonObject motor{
            {"id", "com.quorlix.extra.motor"}, {"version", "2.0.0"}, {"name", "Motor"}, {"isActive", false}};
        const QJsonObject existing{
            {"families", QJsonObject{{"extra", QJsonObject{{"plugins", QJsonArray{motor}}, {"selected_default", "x"}}},
                                     {"tools", QJsonObject{{"plugins", QJsonArray{}}}}}}};
        writeFile(root() + "extra.json", QJsonDocument(existing).toJson());
        const QByteArray bytes = "b";
        const QJsonObject incoming = entry("com.quorlix.extra.motor", "2.1.0", bytes);
        TestHttpRoute manifestRoute;
        manifestRoute.body = manifest({{"extra", QJsonObject{{"plugins", QJsonArray{incoming}}}}});
        server.setRoute("/api/manifest/extra", manifestRoute);
        TestHttpRoute file;
        file.body = bytes;
        server.setRoute(downloadPath(incoming["file"].toString()), file);
        check({{"update", "plugin"},
               {"slot", "Extra"},
               {"target", "extra"},
               {"registry", QVariantMap{{"com.quorlix.extra.motor", QVariantMap{{"version", "2.0.0"}}}}}});
        QTRY_COMPARE(replies.size(), 1);
        QCOMPARE(replies.first().value("payload").toMap().value("success").toBool(), true);
        const QJsonObject written = QJsonDocument::fromJson(readFile(root() + "extra.json")).object();
        QCOMPARE(written["families"]["extra"]["plugins"].toArray(), QJsonArray{motor});
        QCOMPARE(written["families"]["extra"]["selected_default"].toString(), "x");
        QVERIFY(written["families"].toObject().contains("tools"));
        QCOMPARE(server.requests().first().path, QByteArray("/api/manifest/extra"));
        QCOMPARE(QJsonDocument::fromJson(server.requests().first().body).object(),
                 (QJsonObject{{"os", pluginPlatformName()}, {"slot", "extra"}}));
    }

    void readOnlyFolderKeepsTheOldFile()
    {
        if (::geteuid() == 0)
            QSKIP("running as root: folder permissions do not stop writes");
        const QByteArray before = readFile(root() + "core.json");
        TestHttpRoute manifestRoute;
        manifestRoute.body = manifest({{"core", QJsonObject{{"plugins", QJsonArray{}}}}});
        server.setRoute("/api/manifest/core", manifestRoute);
        QVERIFY(QFile::setPermissions(root(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Registre non écrit"));
        check({{"update", "plugin"}, {"target", "core"}});
        QTRY_COMPARE(replies.size(), 1);
        QFile::setPermissions(root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(readFile(root() + "core.json"), before);
    }

    void unusableManifests_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not json") << QByteArray("application/json") << QByteArray("{oops");
        QTest::newRow("html") << QByteArray("text/html") << QByteArray("<html>");
    }
    void unusableManifests()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        TestHttpRoute route;
        route.contentType = contentType;
        route.body = body;
        server.setRoute("/api/manifest/core", route);
        const QByteArray before = readFile(root() + "core.json");
        check({{"update", "plugin"}});
        QTRY_COMPARE(server.requests().size(), 1);
        QTest::qWait(200);
        QVERIFY(replies.isEmpty());
        QCOMPARE(readFile(root() + "core.json"), before);
        // The requester's own time-out comes from the bus clock.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Échec transaction.*Timeout"));
        harness.host->bridge->setClock([] { return QDateTime::currentMSecsSinceEpoch() + 31000; });
        harness.host->bridge->checkTimeouts();
        harness.host->bridge->setClock({});
        QCOMPARE(harness.host->dispatcher->openCount(), 0);
        QVERIFY(replies.isEmpty());
    }
};

QUORLIX_TEST_MAIN(TestUpdateEngine)
#include "tst_updateengine.moc"
