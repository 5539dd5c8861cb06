#include "pluginsignature.h"
#include "testenv.h"
#include "zuhost.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using testenv::readFile;
using testenv::writeFile;

class TestZuhostDeployment : public QObject
{
    Q_OBJECT

    QTemporaryDir work;

    // An object file assembled here, carrying the given bytes in its data.
    QString assemble(const QString &name, const QByteArray &data)
    {
        const QString source = work.filePath(name + ".s");
        QByteArray text = ".text\n.globl wakeup\nwakeup:\n ret\n.section .rodata\n";
        if (!data.isEmpty())
            text += ".ascii \"" + QByteArray(data).replace("\\", "\\\\").replace("\"", "\\\"") + "\"\n";
        text += ".fill 64, 1, 0\n";
        writeFile(source, text);
        const QString object = work.filePath(name + ".o");
        QProcess as;
        as.start("as", {"-o", object, source});
        if (!as.waitForFinished(10000) || as.exitCode() != 0)
            return QString();
        return object;
    }

    QString root() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Plugins";
    }

    static QByteArray signingKey() { return readFile(QStringLiteral(SIGNING_KEY_FILE)); }

    static QJsonObject record(const QString &id, const QString &version, const QString &type = "native")
    {
        return {{"id", id},         {"version", version}, {"tag", "test"},     {"name", id},
                {"isActive", true}, {"type", type},       {"is_custom", false}};
    }

    // Registry files of the data folder, one family each.
    void writeRegistry(const QString &family, const QJsonArray &records)
    {
        const QJsonObject familyObject{{"plugins", records}, {"selected_default", ""}};
        writeFile(root() + "/" + family + ".json",
                  QJsonDocument(QJsonObject{{"families", QJsonObject{{family, familyObject}}},
                                            {"last_scan", "2020-01-01T00:00:00"}})
                      .toJson());
    }

    QJsonObject diskRecord(const QString &family, const QString &id)
    {
        const QJsonObject file = QJsonDocument::fromJson(readFile(root() + "/" + family + ".json")).object();
        for (const QJsonValue &v : file["families"][family]["plugins"].toArray()) {
            if (v["id"].toString() == id)
                return v.toObject();
        }
        return {};
    }

    // Update files as the update engine leaves them, from the fixtures.
    void putUpdate(const QString &family, const QString &fileName, const QString &kind)
    {
        const QString path = root() + "/update/" + family + "/" + fileName;
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (kind == "signed" || kind == "tampered") {
            QVERIFY(QFile::copy(QStringLiteral(TEST_PLUGIN_DIR "/signed/com.quorlix.test.update.so"), path));
            if (kind == "tampered") {
                QByteArray bytes = readFile(path);
                bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
                writeFile(path, bytes);
            }
        } else if (kind == "unsigned") {
            QVERIFY(
                QFile::copy(QStringLiteral(TEST_PLUGIN_DIR "/unsigned/com.quorlix.test.update.so"), path));
        } else if (kind == "script" || kind == "signedScript") {
            writeFile(path, "return { id = 'com.quorlix.test.update' }\n");
            if (kind == "signedScript") {
                QString error;
                QVERIFY2(PluginSignature::signFile(path, signingKey(), &error), qPrintable(error));
            }
        }
    }

    void cleanData()
    {
        QDir(root()).removeRecursively();
        QDir().mkpath(root() + "/core");
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
    }

    void readPluginMetadata_data()
    {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray json = "{\"id\":\"com.quorlix.core.network\",\"name\":\"Network "
                                "Engine\",\"origin\":\"core\",\"tag\":\"network.http\",\"type\":\"native\","
                                "\"version\":\"3.5.1002\"}";
        QTest::newRow("object file") << "@METADATA:" + json + "@" << true << json;
        QTest::newRow("no marker") << QByteArray("plain data") << true << QByteArray();
        QTest::newRow("}@ inside the object")
            << QByteArray("@METADATA:{\"id\":\"a}@b\"}@") << true << QByteArray();
        QTest::newRow("unterminated") << QByteArray("@METADATA:{\"id\":\"x\"}") << true << QByteArray();
        QTest::newRow("script") << "-- @METADATA:" + json + "@\n" + QByteArray(80, '-') << false
                                << QByteArray();
    }
    void readPluginMetadata()
    {
        QFETCH(QByteArray, marker);
        QFETCH(bool, binary);
        QFETCH(QByteArray, expected);
        QString path;
        if (binary) {
            path = assemble(QTest::currentDataTag(), marker);
            QVERIFY2(!path.isEmpty(), "as failed");
        } else {
            path = work.filePath("com.quorlix.tool.lua");
            writeFile(path, marker);
        }
        zuhost host;
        const QJsonObject object = host.readPluginMetadata(path);
        QCOMPARE(object.isEmpty() ? QByteArray() : QJsonDocument(object).toJson(QJsonDocument::Compact),
                 expected);
    }

    void signedUpdateInstalledWithRegistry()
    {
        cleanData();
        const QString id = "com.quorlix.test.update";
        writeRegistry("core", {record(id, "1.0.0")});
        writeFile(root() + "/core/" + id + ".so", "installed 1.0.0");
        putUpdate("core", id + ".1.5.0.so", "signed");
        putUpdate("core", id + ".2.0.0.so", "signed");

        zuhost host;
        host.loadRegistries();
        QTest::ignoreMessage(QtWarningMsg,
                             "[Update] Version dépassée ignorée : com.quorlix.test.update.1.5.0.so");
        QTest::ignoreMessage(QtDebugMsg, "Patch core appliqué avec succès : com.quorlix.test.update (2.0.0) 1");
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        host.applyUpdates();

        const QString target = root() + "/core/" + id + ".so";
        QCOMPARE(readFile(target),
                 readFile(QStringLiteral(TEST_PLUGIN_DIR "/signed/com.quorlix.test.update.so")));
        QVERIFY(QDir(root() + "/update/core").isEmpty());
        QVERIFY(host.registryDirty);
        QVERIFY(QDateTime::fromString(host.registry["last_scan"].toString(), Qt::ISODate) >= before);
        // The installed file still passes the gate: its signature came along.
        QVERIFY(host.validatePluginBinary(target, "wakeup"));

        host.syncRegistries();
        QCOMPARE(diskRecord("core", id)["version"].toString(), QString("2.0.0"));
        QCOMPARE(diskRecord("core", id)["tag"].toString(), QString("test")); // the rest of the record stays

        // The next start finds nothing to do.
        zuhost next;
        next.loadRegistries();
        next.applyUpdates();
        QVERIFY(!next.registryDirty);
    }

    void refusedUpdates_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("installedVersion");
        QTest::addColumn<QString>("message"); // empty: installed
        const QString id = "com.quorlix.test.update";
        QTest::newRow("unknown id")
            << "core"
            << "com.quorlix.test.other.2.0.0.so"
            << "signed"
            << "1.0.0"
            << "[Security] Update rejetée : ID non présent dans la famille core:com.quorlix.test.other";
        QTest::newRow("id of another family")
            << "core"
            << "com.quorlix.test.extraonly.2.0.0.so"
            << "signed"
            << "1.0.0"
            << "[Security] Update rejetée : ID non présent dans la famille core:com.quorlix.test.extraonly";
        QTest::newRow("no dot") << "core"
                                << "update"
                                << "signed"
                                << "1.0.0"
                                << "[Security] Update rejetée : ID non présent dans la famille core:";
        QTest::newRow("same version")
            << "core" << id + ".1.0.0.so"
            << "signed"
            << "1.0.0"
            << "[Update] Version non supérieure à la version installée ignorée : " + id + ".1.0.0.so";
        QTest::newRow("older version")
            << "core" << id + ".0.9.so"
            << "signed"
            << "1.0.0"
            << "[Update] Version non supérieure à la version installée ignorée : " + id + ".0.9.so";
        QTest::newRow("no version") << "core" << id + ".so"
                                    << "signed"
                                    << "1.0.0"
                                    << "[Update] Version non supérieure à la version installée ignorée : " +
                                           id + ".so";
        QTest::newRow("unsigned") << "core" << id + ".2.0.0.so"
                                  << "unsigned"
                                  << "1.0.0"
                                  << "[Update] Binaire corrompu (wakeup manquant) ignoré : " + id +
                                         ".2.0.0.so";
        QTest::newRow("tampered") << "extra" << id + ".2.0.0.so"
                                  << "tampered"
                                  << "1.0.0"
                                  << "[Update] Binaire corrompu (wakeup manquant) ignoré : " + id +
                                         ".2.0.0.so";
        QTest::newRow("native in custom")
            << "custom" << id + ".2.0.0.so"
            << "signed"
            << "1.0.0"
            << "[Update] Binaire corrompu (wakeup manquant) ignoré : " + id + ".2.0.0.so";
        QTest::newRow("unsigned script, core")
            << "core" << id + ".2.0.0.lua"
            << "script"
            << "1.0.0"
            << "[Update] Signature invalide, script ignoré : " + id + ".2.0.0.lua";
        QTest::newRow("unsigned script, extra")
            << "extra" << id + ".2.0.0.py"
            << "script"
            << "1.0.0"
            << "[Update] Signature invalide, script ignoré : " + id + ".2.0.0.py";
        QTest::newRow("signed script, core") << "core" << id + ".2.0.0.lua"
                                             << "signedScript"
                                             << "1.0.0"
                                             << "";
        QTest::newRow("unsigned script, custom") << "custom" << id + ".2.0.0.lua"
                                                 << "script"
                                                 << "1.0.0"
                                                 << "";
        QTest::newRow("signed native, core") << "core" << id + ".2.0.0.so"
                                             << "signed"
                                             << ""
                                             << "";
    }
    void refusedUpdates()
    {
        QFETCH(QString, family);
        QFETCH(QString, fileName);
        QFETCH(QString, kind);
        QFETCH(QString, installedVersion);
        QFETCH(QString, message);
        cleanData();
        const QString id = "com.quorlix.test.update";
        writeRegistry("core",
                      {record(family == "core" ? id : "com.quorlix.test.coreonly", installedVersion)});
        writeRegistry("extra",
                      {record(family == "extra" ? id : "com.quorlix.test.extraonly", installedVersion)});
        writeRegistry("custom",
                      {record(family == "custom" ? id : "com.quorlix.test.customonly", installedVersion)});
        putUpdate(family, fileName, kind);
        const QString updateFile = root() + "/update/" + family + "/" + fileName;
        const QByteArray updateBytes = readFile(updateFile);
        const QString suffix = QFileInfo(fileName).suffix();
        const QString target = root() + "/" + family + "/" + id + "." + suffix;
        writeFile(target, "installed");

        zuhost host;
        host.loadRegistries();
        if (!message.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(message));
        host.applyUpdates();

        QVERIFY2(!QFileInfo::exists(updateFile), "an update file is installed or deleted, never left behind");
        if (message.isEmpty()) {
            QCOMPARE(readFile(target), updateBytes);
            QVERIFY(host.registryDirty);
        } else {
            QCOMPARE(readFile(target), QByteArray("installed"));
            QVERIFY(!host.registryDirty);
        }
    }

    void failedCopyKeepsInstalledFileAndUpdate()
    {
        cleanData();
        const QString id = "com.quorlix.test.update";
        writeRegistry("core", {record(id, "1.0.0")});
        putUpdate("core", id + ".2.0.0.so", "signed");
        // Something in the way of the installed file's name.
        QVERIFY(QDir().mkpath(root() + "/core/" + id + ".so/blocker"));

        zuhost host;
        host.loadRegistries();
        QTest::ignoreMessage(QtCriticalMsg,
                             "[Update] Échec critique du remplacement pour : com.quorlix.test.update");
        host.applyUpdates();
        QVERIFY(QFileInfo::exists(root() + "/update/core/" + id + ".2.0.0.so"));
        QVERIFY(QFileInfo::exists(root() + "/core/" + id + ".so/blocker"));
        QVERIFY(!host.registryDirty);

        // Retried at the next start once the way is clear.
        QVERIFY(QDir(root() + "/core/" + id + ".so").removeRecursively());
        zuhost next;
        next.loadRegistries();
        next.applyUpdates();
        QVERIFY(!QFileInfo::exists(root() + "/update/core/" + id + ".2.0.0.so"));
        QVERIFY(QFileInfo::exists(root() + "/core/" + id + ".so"));
        QVERIFY(next.registryDirty);
    }

    void readPluginMetadataOfMissingFile()
    {
        zuhost host;
        QVERIFY(host.readPluginMetadata(work.filePath("missing.so")).isEmpty());
    }
};

QUORLIX_TEST_MAIN(TestZuhostDeployment)
#include "tst_zuhostdeployment.moc"
