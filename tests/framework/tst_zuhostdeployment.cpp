/*
 * Runs zuhost's update deployment on real files: a test fills the Plugins folder with registry
 * files, installed files and update files, lets a host load the registries and apply the updates,
 * then reads back the disk and the host's registryDirty flag. The folder lies in the application
 * data location and outlives a single test, so cleanData comes before any of that. Expected log
 * lines are announced before the call that emits them, which makes them part of the result.
 * Another group assembles small object files, or writes a script, to check how metadata is read
 * out of a plug-in file.
 */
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

#include <cstdio>

using testenv::readFile;
using testenv::writeFile;

// The work folder lives as long as the test object, so files put there by one test or row are
// still present in the next. Anything that must not exist beforehand has to be removed by the test
// that needs it gone.
class TestZuhostDeployment : public QObject
{
    Q_OBJECT

    QTemporaryDir work;

    // An object file assembled here, carrying the given bytes in its data.
    QString assemble(const QString &name, const QByteArray &data)
    {
        // The row's tag arrives here as the name, blanks included: "no marker" becomes "no
        // marker.s" and "no marker.o". That works because QProcess hands over each argument whole,
        // without a shell that would split it.
        const QString source = work.filePath(name + ".s");
        QByteArray text = ".text\n.globl wakeup\nwakeup:\n ret\n.section .rodata\n";
        // Backslashes are doubled before quotes get theirs. The other way round, the backslash
        // just put before a quote would be doubled too and the quote would end the string early.
        // The data {"id" has to reach the assembler as {\"id\".
        if (!data.isEmpty())
            text += ".ascii \"" + QByteArray(data).replace("\\", "\\\\").replace("\"", "\\\"") + "\"\n";
        // .ascii adds no closing zero, so these 64 zero bytes are what follows the data. In the
        // "unterminated" row they stand where the closing @ would be.
        text += ".fill 64, 1, 0\n";
        writeFile(source, text);
        const QString object = work.filePath(name + ".o");
        QProcess as;
        // waitForFinished also returns false when the program cannot be started, so a missing
        // assembler, a run of more than ten seconds and a rejected source all end in the empty
        // path that the caller tests for.
        as.start("as", {"-o", object, source});
        if (!as.waitForFinished(10000) || as.exitCode() != 0)
            return QString();
        return object;
    }

    // Worked out anew at each call from the names set in initTestCase; a call made before that
    // would point to a different folder.
    QString root() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Plugins"; }

    // Needed for scripts, which putUpdate writes and signs at run time; the signed library is
    // copied ready-made from the fixtures.
    static QByteArray signingKey() { return readFile(QStringLiteral(SIGNING_KEY_FILE)); }

    static QJsonObject record(const QString &id, const QString &version, const QString &type = "native")
    {
        // The tag "test" is not just filler: signedUpdateInstalledWithRegistry looks for it after
        // an update, to see that fields other than the version survive.
        return {{"id", id},         {"version", version}, {"tag", "test"},     {"name", id},
                {"isActive", true}, {"type", type},       {"is_custom", false}};
    }

    // Registry files of the data folder, one family each.
    void writeRegistry(const QString &family, QJsonArray records)
    {
        // Every family knows this one too: a signed file renamed to it must not replace it.
        records.append(record("com.quorlix.test.renamed", "1.0.0"));
        // The records were taken by value, so the extra one appended above does not reach the
        // caller's array. The nesting families, family, plugins is the path diskRecord walks down
        // again.
        const QJsonObject familyObject{{"plugins", records}, {"selected_default", ""}};
        // The old last_scan date lets a test tell a stamp set by applyUpdates from the one loaded
        // from disk.
        writeFile(root() + "/" + family + ".json",
                  QJsonDocument(QJsonObject{{"families", QJsonObject{{family, familyObject}}},
                                            {"last_scan", "2020-01-01T00:00:00"}})
                      .toJson());
    }

    // Looks at the file and not at a host's memory, so it shows what was really written. An
    // unknown id gives an empty object, whose fields read as empty strings and fail the comparison
    // in the test.
    QJsonObject diskRecord(const QString &family, const QString &id)
    {
        const QJsonObject file = QJsonDocument::fromJson(readFile(root() + "/" + family + ".json")).object();
        // A missing key yields an undefined value, and toArray() turns that into an empty array,
        // so a file without the family simply skips the loop.
        for (const QJsonValue &v : file["families"][family]["plugins"].toArray()) {
            if (v["id"].toString() == id)
                return v.toObject();
        }
        return {};
    }

    // Update files as the update engine leaves them, from the fixtures.
    void putUpdate(const QString &family, const QString &fileName, const QString &kind)
    {
        // The file name and the content are independent: whatever the name says, the library
        // copied is the one fixture for com.quorlix.test.update. The rows with renamed files
        // depend on this.
        const QString path = root() + "/update/" + family + "/" + fileName;
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (kind == "signed" || kind == "tampered") {
            // QFile::copy does not overwrite, so the path must still be free; cleanData has
            // emptied the update folder by then.
            QVERIFY(QFile::copy(QStringLiteral(TEST_PLUGIN_DIR "/signed/com.quorlix.test.update.so"), path));
            if (kind == "tampered") {
                QByteArray bytes = readFile(path);
                // Flips the lowest bit of the middle byte, for instance 0x41 to 0x40 at offset 500
                // of 1000. Size and name stay as they were, so just the content differs from what
                // was signed.
                bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
                writeFile(path, bytes);
            }
        } else if (kind == "unsigned") {
            QVERIFY(QFile::copy(QStringLiteral(TEST_PLUGIN_DIR "/unsigned/com.quorlix.test.update.so"), path));
        } else if (kind.contains("cript")) {
            // A script names itself in its marker like a library does, unless told not to.
            QByteArray text = "return { id = 'com.quorlix.test.update' }\n";
            // The kind is read in parts: "cript" matches both script and signedScript, the ending
            // NoMarker leaves the marker out, and the beginning "signed" adds a signature further
            // down. signedScriptNoMarker is thus a signed file that does not name itself.
            if (!kind.endsWith("NoMarker"))
                text += R"(-- @METADATA:{"id":"com.quorlix.test.update","type":"lua","version":"2.0.0"}@)"
                        "\n";
            // The marker is fixed at type lua and version 2.0.0, so a file name with .3.0.0 or .py
            // contradicts it.
            writeFile(path, text);
            // Signing works on the file at this path and must stay the last step; writing the text
            // afterwards would change what was signed.
            if (kind.startsWith("signed")) {
                QString error;
                QVERIFY2(PluginSignature::signFile(path, signingKey(), &error), qPrintable(error));
            }
        }
    }

    void cleanData()
    {
        // Takes the registry files and the update folder along with the installed plug-ins, so no
        // row sees the leftovers of the one before. Symbolic links inside are removed as links,
        // without following them.
        QDir(root()).removeRecursively();
        QDir().mkpath(root() + "/core");
    }

private slots:
    void initTestCase()
    {
        // AppDataLocation is built from these two names. QtTest runs initTestCase ahead of the
        // other tests, so every use of root() in them sees the same folder.
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
    }

    void readPluginMetadata_data()
    {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QByteArray>("expected");
        // The keys stand in alphabetical order because QJsonObject sorts them, and there are no
        // blanks because the test prints in compact form. In any other order a correct read would
        // still fail the comparison.
        const QByteArray json = "{\"id\":\"com.quorlix.core.network\",\"name\":\"Network "
                                "Engine\",\"origin\":\"core\",\"tag\":\"network.http\",\"type\":\"native\","
                                "\"version\":\"3.5.1002\"}";
        QTest::newRow("object file") << "@METADATA:" + json + "@" << true << json;
        QTest::newRow("no marker") << QByteArray("plain data") << true << QByteArray();
        // Valid JSON with the closing characters inside a string. Nothing is expected back: cut at
        // the first }@, the text is {"id":"a} and does not parse.
        QTest::newRow("}@ inside the object") << QByteArray("@METADATA:{\"id\":\"a}@b\"}@") << true << QByteArray();
        // The object itself is complete, but no @ closes the marker.
        QTest::newRow("unterminated") << QByteArray("@METADATA:{\"id\":\"x\"}") << true << QByteArray();
        // The marker is as well formed as in the first row, so the empty result comes from the
        // file around it.
        QTest::newRow("script") << "-- @METADATA:" + json + "@\n" + QByteArray(80, '-') << false << QByteArray();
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
        // An empty object would print as {} and not as nothing, so it is mapped to an empty byte
        // array, the value the rows use for "no metadata".
        QCOMPARE(object.isEmpty() ? QByteArray() : QJsonDocument(object).toJson(QJsonDocument::Compact), expected);
    }

    void signedUpdateInstalledWithRegistry()
    {
        // Two versions are on offer and both are above the recorded 1.0.0, yet just the higher one
        // may go in. The 1.5.0 file has the same content as the other; it is expected to be
        // dropped as overtaken, not for its metadata.
        cleanData();
        const QString id = "com.quorlix.test.update";
        writeRegistry("core", {record(id, "1.0.0")});
        writeFile(root() + "/core/" + id + ".so", "installed 1.0.0");
        putUpdate("core", id + ".1.5.0.so", "signed");
        putUpdate("core", id + ".2.0.0.so", "signed");

        zuhost host;
        host.loadRegistries();
        // ignoreMessage does more than silence a line: the test fails if the announced text does
        // not appear, so the wording is checked along with the result.
        QTest::ignoreMessage(QtWarningMsg, "[Update] Version dépassée ignorée : com.quorlix.test.update.1.5.0.so");
        QTest::ignoreMessage(QtDebugMsg, "Patch core appliqué avec succès : com.quorlix.test.update (2.0.0) 1");
        // The stamp may hold whole seconds, as the one in writeRegistry does. With an update at
        // 12:00:05.700 stamped 12:00:05, a comparison with the exact time would fail; one second
        // less, 12:00:04.700, lets it pass.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        host.applyUpdates();

        const QString target = root() + "/core/" + id + ".so";
        QCOMPARE(readFile(target), readFile(QStringLiteral(TEST_PLUGIN_DIR "/signed/com.quorlix.test.update.so")));
        // Both files must be gone, the installed one and the overtaken one.
        QVERIFY(QDir(root() + "/update/core").isEmpty());
        QVERIFY(host.registryDirty);
        QVERIFY(QDateTime::fromString(host.registry["last_scan"].toString(), Qt::ISODate) >= before);
        // The installed file still passes the gate: its signature came along.
        QVERIFY(host.validatePluginBinary(target, "wakeup"));

        // diskRecord reads the files, so the registry in memory has to be written out before the
        // new version can show there.
        host.syncRegistries();
        QCOMPARE(diskRecord("core", id)["version"].toString(), QString("2.0.0"));
        QCOMPARE(diskRecord("core", id)["tag"].toString(), QString("test")); // the rest of the record stays

        // The next start finds nothing to do.
        zuhost next;
        // A second host starts from the files just written. Its flag staying false shows that no
        // update is applied twice.
        next.loadRegistries();
        next.applyUpdates();
        QVERIFY(!next.registryDirty);
    }

    void refusedUpdates_data()
    {
        // Each row offers one update file. The family says where it is put and which registry
        // lists the tested id, the kind goes to putUpdate, and the installed version goes into the
        // records. Despite the name, rows with an empty message expect the update to be installed.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("installedVersion");
        QTest::addColumn<QString>("message"); // empty: installed
        const QString id = "com.quorlix.test.update";
        // No registry lists this id. The library is properly signed, so the row shows that a
        // signature alone does not get a file in.
        QTest::newRow("unknown id")
            << "core"
            << "com.quorlix.test.other.2.0.0.so"
            << "signed"
            << "1.0.0"
            << "[Security] Update rejetée : ID non présent dans la famille core:com.quorlix.test.other";
        // This id is recorded, but in the registry of extra: the test gives each family that is
        // not under test an id of its own.
        QTest::newRow("id of another family")
            << "core"
            << "com.quorlix.test.extraonly.2.0.0.so"
            << "signed"
            << "1.0.0"
            << "[Security] Update rejetée : ID non présent dans la famille core:com.quorlix.test.extraonly";
        // Equal is not enough: 1.0.0 over 1.0.0 is refused.
        QTest::newRow("same version") << "core" << id + ".1.0.0.so"
                                      << "signed"
                                      << "1.0.0"
                                      << "[Update] Version non supérieure à la version installée ignorée : " + id +
                                             ".1.0.0.so";
        // Two parts against three: 0.9 has to rank below 1.0.0.
        QTest::newRow("older version") << "core" << id + ".0.9.so"
                                       << "signed"
                                       << "1.0.0"
                                       << "[Update] Version non supérieure à la version installée ignorée : " + id +
                                              ".0.9.so";
        // A name without a version is refused like one that is not higher.
        QTest::newRow("no version") << "core" << id + ".so"
                                    << "signed"
                                    << "1.0.0"
                                    << "[Update] Version non supérieure à la version installée ignorée : " + id + ".so";
        // The library check has one message for its failures, so a missing signature is reported
        // with the same text as a missing wakeup.
        QTest::newRow("unsigned") << "core" << id + ".2.0.0.so"
                                  << "unsigned"
                                  << "1.0.0"
                                  << "[Update] Binaire corrompu (wakeup manquant) ignoré : " + id + ".2.0.0.so";
        QTest::newRow("tampered") << "extra" << id + ".2.0.0.so"
                                  << "tampered"
                                  << "1.0.0"
                                  << "[Update] Binaire corrompu (wakeup manquant) ignoré : " + id + ".2.0.0.so";
        // The same signed file that core accepts is refused here: custom takes no native library,
        // signed or not.
        QTest::newRow("native in custom") << "custom" << id + ".2.0.0.so"
                                          << "signed"
                                          << "1.0.0"
                                          << "[Update] Binaire corrompu (wakeup manquant) ignoré : " + id + ".2.0.0.so";
        // Scripts need a signature in core and in extra; the custom row further down installs the
        // same unsigned script.
        QTest::newRow("unsigned script, core") << "core" << id + ".2.0.0.lua"
                                               << "script"
                                               << "1.0.0"
                                               << "[Update] Signature invalide, script ignoré : " + id + ".2.0.0.lua";
        QTest::newRow("unsigned script, extra") << "extra" << id + ".2.0.0.py"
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
        // A record with an empty version ranks below 2.0.0, so a plug-in that is listed but has no
        // version yet can be installed.
        QTest::newRow("signed native, core") << "core" << id + ".2.0.0.so"
                                             << "signed"
                                             << ""
                                             << "";
        // The signed metadata inside the file must agree with its name.
        const QString renamed = "[Security] Update rejetée : métadonnées différentes du nom du fichier : ";
        // By name 999.0.0 beats the installed 1.0.0, but the metadata in the file says 2.0.0.
        QTest::newRow("signed native renamed to a higher version") << "core" << id + ".999.0.0.so"
                                                                   << "signed"
                                                                   << "1.0.0" << renamed + id + ".999.0.0.so";
        // writeRegistry lists com.quorlix.test.renamed in every family at 1.0.0, so the id is
        // known and 2.0.0 is higher. What remains to stop the file is the id inside it.
        QTest::newRow("signed native renamed to another plug-in")
            << "extra"
            << "com.quorlix.test.renamed.2.0.0.so"
            << "signed"
            << "1.0.0" << renamed + "com.quorlix.test.renamed.2.0.0.so";
        QTest::newRow("signed script renamed to a higher version") << "core" << id + ".3.0.0.lua"
                                                                   << "signedScript"
                                                                   << "1.0.0" << renamed + id + ".3.0.0.lua";
        // Id and version agree here; the marker's type lua against the suffix .py is the sole
        // difference.
        QTest::newRow("lua script named as python") << "core" << id + ".2.0.0.py"
                                                    << "signedScript"
                                                    << "1.0.0" << renamed + id + ".2.0.0.py";
        // No signature is asked for in custom, but a marker that is present must still match the
        // name.
        QTest::newRow("user script renamed") << "custom" << id + ".3.0.0.lua"
                                             << "script"
                                             << "1.0.0" << renamed + id + ".3.0.0.lua";
        // The counterpart of the next row: core insists on metadata in a script, while custom
        // installs a script that has none.
        QTest::newRow("signed script without metadata")
            << "core" << id + ".2.0.0.lua"
            << "signedScriptNoMarker"
            << "1.0.0"
            << "[Security] Update rejetée : métadonnées signées absentes : " + id + ".2.0.0.lua";
        QTest::newRow("user script without metadata") << "custom" << id + ".2.0.0.lua"
                                                      << "scriptNoMarker"
                                                      << "1.0.0"
                                                      << "";
        // A script update is what its content is.
        const QString otherKind = "[Update] Contenu d'un autre type que le nom du fichier, ignoré : ";
        QTest::newRow("signed library named as a script") << "core" << id + ".2.0.0.py"
                                                          << "signed"
                                                          << "1.0.0" << otherKind + id + ".2.0.0.py";
        QTest::newRow("library named as a user script") << "custom" << id + ".2.0.0.lua"
                                                        << "unsigned"
                                                        << "1.0.0" << otherKind + id + ".2.0.0.lua";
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
        // The tested id is listed in the family under test and in no other, so a record looked up
        // in the wrong family would change the outcome.
        writeRegistry("core", {record(family == "core" ? id : "com.quorlix.test.coreonly", installedVersion)});
        writeRegistry("extra", {record(family == "extra" ? id : "com.quorlix.test.extraonly", installedVersion)});
        writeRegistry("custom", {record(family == "custom" ? id : "com.quorlix.test.customonly", installedVersion)});
        putUpdate(family, fileName, kind);
        const QString updateFile = root() + "/update/" + family + "/" + fileName;
        // Read now, because applyUpdates removes the file; these bytes are what an accepted update
        // must leave at the target.
        const QByteArray updateBytes = readFile(updateFile);
        const QString suffix = QFileInfo(fileName).suffix();
        // Built from the tested id even when the update names another plug-in. A renamed file let
        // in by mistake would land beside this one, and the folder listing at the end would show
        // it.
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
            // Nor was anything installed under another name.
            QCOMPARE(QDir(root() + "/" + family).entryList(QDir::Files), QStringList{id + "." + suffix});
        }
    }

    void failedCopyKeepsInstalledFileAndUpdate()
    {
        // A folder with something in it will take the name of the installed file. It can be
        // neither overwritten nor deleted like a file, so the replacement fails without any change
        // to access rights.
        cleanData();
        const QString id = "com.quorlix.test.update";
        writeRegistry("core", {record(id, "1.0.0")});
        putUpdate("core", id + ".2.0.0.so", "signed");
        // Something in the way of the installed file's name.
        QVERIFY(QDir().mkpath(root() + "/core/" + id + ".so/blocker"));

        zuhost host;
        host.loadRegistries();
        QTest::ignoreMessage(QtCriticalMsg, "[Update] Échec critique du remplacement pour : com.quorlix.test.update");
        host.applyUpdates();
        // Unlike a refused update, which is deleted, one that could not be put in place is kept
        // for another try, and the record stays at the old version.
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

    // A copy of a signed plug-in renamed to a huge version is refused, so the
    // genuine update beside it still goes in and the record stays honest.
    void renamedCopyDoesNotBlockGenuineUpdate()
    {
        cleanData();
        const QString id = "com.quorlix.test.update";
        writeRegistry("core", {record(id, "1.0.0")});
        writeFile(root() + "/core/" + id + ".so", "installed 1.0.0");
        // By its name, 999 outranks 2.0.0. Its refusal must not count as a newer version having
        // been there, or the 2.0.0 file would be dropped as overtaken, as 1.5.0 is in
        // signedUpdateInstalledWithRegistry.
        putUpdate("core", id + ".999.so", "signed");
        putUpdate("core", id + ".2.0.0.so", "signed");

        zuhost host;
        host.loadRegistries();
        QTest::ignoreMessage(QtWarningMsg, "[Security] Update rejetée : métadonnées différentes du nom du fichier : "
                                           "com.quorlix.test.update.999.so");
        host.applyUpdates();
        QCOMPARE(readFile(root() + "/core/" + id + ".so"),
                 readFile(QStringLiteral(TEST_PLUGIN_DIR "/signed/com.quorlix.test.update.so")));
        QVERIFY(QDir(root() + "/update/core").isEmpty());
        host.syncRegistries();
        QCOMPARE(diskRecord("core", id)["version"].toString(), QString("2.0.0"));
    }

    // The clean-up deletes refused plug-in files only: other files, and links,
    // are left where they are and never read or deleted through.
    void unknownFilesAreLeftInPlace()
    {
        cleanData();
        const QString id = "com.quorlix.test.update";
        writeRegistry("core", {record(id, "1.0.0")});
        writeFile(root() + "/core/" + id + ".so", "installed");
        const QString folder = root() + "/update/core/";
        // Neither name has a plug-in suffix: the first has no dot at all, the second ends in txt.
        writeFile(folder + "update", "no dot");
        writeFile(folder + "notes.txt", "the user's notes");
        const QString outside = work.filePath("outside/" + id + ".2.0.0.so");
        QDir().mkpath(QFileInfo(outside).absolutePath());
        // QFile::copy fails if its destination exists, so a copy already in the work folder has to
        // go first.
        QFile::remove(outside);
        QVERIFY(QFile::copy(QStringLiteral(TEST_PLUGIN_DIR "/signed/com.quorlix.test.update.so"), outside));
        // The name is that of a valid update for a recorded id, and the file behind it is signed.
        // Being a link is all that sets it apart from a file that would be installed.
        QVERIFY(QFile::link(outside, folder + id + ".2.0.0.so"));
        // An ordinary refused plug-in in the same folder, to show that the clean-up did run and
        // passed over the other three.
        putUpdate("core", "com.quorlix.test.other.2.0.0.so", "signed");

        zuhost host;
        host.loadRegistries();
        for (const QString &name : {QString("update"), QString("notes.txt"), id + ".2.0.0.so"})
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable("[Update] Fichier inconnu laissé en place : " + folder + name));
        QTest::ignoreMessage(QtWarningMsg,
                             "[Security] Update rejetée : ID non présent dans la famille core:com.quorlix.test.other");
        host.applyUpdates();

        QCOMPARE(readFile(folder + "update"), QByteArray("no dot"));
        QCOMPARE(readFile(folder + "notes.txt"), QByteArray("the user's notes"));
        // Both ends are checked, since a deletion could hit the link itself or the file it points
        // to.
        QVERIFY(QFileInfo(folder + id + ".2.0.0.so").isSymLink());
        QVERIFY(QFileInfo(outside).isFile() && !QFileInfo(outside).isSymLink());
        QVERIFY(!QFileInfo::exists(folder + "com.quorlix.test.other.2.0.0.so"));
        QCOMPARE(readFile(root() + "/core/" + id + ".so"), QByteArray("installed"));
        QVERIFY(!host.registryDirty);
    }

    // An update folder that is a link names someone else's folder: refused
    // whole, nothing in it deleted or installed.
    void linkedUpdateFolderIsRefused_data()
    {
        QTest::addColumn<QString>("linked"); // the path under Plugins that is a link
        QTest::newRow("family folder") << "update/core";
        QTest::newRow("update folder") << "update";
    }
    void linkedUpdateFolderIsRefused()
    {
        QFETCH(QString, linked);
        cleanData();
        const QString id = "com.quorlix.test.update";
        writeRegistry("core", {record(id, "1.0.0")});
        writeFile(root() + "/core/" + id + ".so", "installed");
        QTemporaryDir documents;
        // The link points to the temporary folder in both rows. When it stands for "update", the
        // host looks for core inside it, so the files go one level deeper.
        const QString files = linked == "update" ? documents.filePath("core") : documents.path();
        // One file for each thing that could go wrong: a text the clean-up should not touch, a .so
        // it would otherwise delete as a refused plug-in, and a genuine update it would otherwise
        // install.
        writeFile(files + "/canary.txt", "the user's document");
        writeFile(files + "/report.so", "not a plug-in at all");
        QVERIFY(QFile::copy(QStringLiteral(TEST_PLUGIN_DIR "/signed/com.quorlix.test.update.so"),
                            files + "/" + id + ".2.0.0.so"));
        QDir(root() + "/update").removeRecursively();
        // QFile::link needs an existing parent and a free name. For "update/core" the parent is
        // the update folder that was just removed.
        QDir().mkpath(QFileInfo(root() + "/" + linked).absolutePath());
        QVERIFY(QFile::link(documents.path(), root() + "/" + linked));
        // Contents are kept by file name, so comparing the two maps shows a deleted, an added and
        // a changed file alike.
        QMap<QString, QByteArray> before;
        for (const QString &name : QDir(files).entryList(QDir::Files))
            before.insert(name, readFile(files + "/" + name));

        zuhost host;
        host.loadRegistries();
        // The path in the message is that of the family folder in both rows, even when the link is
        // the folder above it.
        QTest::ignoreMessage(QtWarningMsg, qPrintable("[Security] Dossier de mises à jour refusé (lien symbolique) : " +
                                                      root() + "/update/core"));
        host.applyUpdates();

        QMap<QString, QByteArray> after;
        for (const QString &name : QDir(files).entryList(QDir::Files))
            after.insert(name, readFile(files + "/" + name));
        QCOMPARE(after, before);
        QCOMPARE(readFile(root() + "/core/" + id + ".so"), QByteArray("installed"));
        QVERIFY(!host.registryDirty);
    }

    // What is installed is the file that was checked, even when the update
    // file is replaced right after the check.
    void updateSwappedAfterTheCheckInstallsCheckedBytes()
    {
        cleanData();
        const QString id = "com.quorlix.test.update";
        writeRegistry("core", {record(id, "1.0.0")});
        putUpdate("core", id + ".2.0.0.so", "signed");
        const QString unsignedCopy = work.filePath("swap.so");
        QFile::remove(unsignedCopy);
        QVERIFY(QFile::copy(QStringLiteral(TEST_PLUGIN_DIR "/unsigned/com.quorlix.test.update.so"), unsignedCopy));

        zuhost host;
        host.loadRegistries();
        int swaps = 0;
        // The host calls this with the path of the update file once the check is done, the moment
        // this test needs. std::rename replaces an existing file in one step, which QFile::rename
        // declines to do; both paths must be on one file system.
        host.afterFileChecked = [&](const QString &path) {
            ++swaps;
            QVERIFY(std::rename(QFile::encodeName(unsignedCopy).constData(), QFile::encodeName(path).constData()) == 0);
        };
        host.applyUpdates();
        // Without this count the test would also pass if the swap had not taken place.
        QCOMPARE(swaps, 1);
        const QString target = root() + "/core/" + id + ".so";
        QCOMPARE(readFile(target), readFile(QStringLiteral(TEST_PLUGIN_DIR "/signed/com.quorlix.test.update.so")));
        QVERIFY(host.validatePluginBinary(target, "wakeup"));
    }

    void readPluginMetadataOfMissingFile()
    {
        zuhost host;
        QVERIFY(host.readPluginMetadata(work.filePath("missing.so")).isEmpty());
    }
};

// The moc include that follows is required because the Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would be missing at link time.
QUORLIX_TEST_MAIN(TestZuhostDeployment)
#include "tst_zuhostdeployment.moc"
