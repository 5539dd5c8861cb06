/*
 * Runs a real zuhost on a plug-in root that init() empties before each test. The first group
 * writes registry files and checks how loadRegistries(), scanPlugins() and reconcileCatalogue(),
 * called in that order, build the catalogue and how syncRegistries() writes it back. The second
 * group gives validatePluginBinary() files that differ in folder, signature, format, machine or
 * entry symbol. The last group loads fixture plug-ins, sends them requests and puts them to sleep
 * again. Many refusals are checked by their log line as well, because a bare false would not show
 * which rule applied.
 */
#include "plugindispatcher.h"
#include "pluginsignature.h"
#include "testenv.h"
#include "zubridgeimpl.h"
#include "zuhost.h"
#include "zumodule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using testenv::readFile;
using testenv::writeFile;

namespace {

void writeJson(const QString &path, const QJsonObject &object)
{
    writeFile(path, QJsonDocument(object).toJson());
}

// Text that is not a JSON object gives an empty object, so a broken file shows up as missing
// values in the comparison after it.
QJsonObject readJson(const QString &path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}

// Builds {"families":{family:{"plugins":[...]}}}. The extra fields go in first, so a "plugins" key
// among them would be replaced.
QJsonObject registryFile(const QString &family, const QJsonArray &plugins, const QJsonObject &extra = {})
{
    QJsonObject familyObject = extra;
    familyObject.insert("plugins", plugins);
    return QJsonObject{{"families", QJsonObject{{family, familyObject}}}};
}

// Path of a fixture built for these tests. The variant is a folder name such as "signed",
// "unsigned" or "canary"; the same id exists in several of them.
QString plugin(const QString &variant, const QString &id)
{
    return QStringLiteral(TEST_PLUGIN_DIR "/%1/%2.so").arg(variant, id);
}

// Runs a real tool; the test fails when it does.
bool run(const QString &program, const QStringList &args, const QString &dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    // waitForFinished() also returns false when the program could not be started, so a tool that
    // is not installed fails the test instead of being skipped.
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        qWarning() << program << args << p.readAllStandardError();
        return false;
    }
    return true;
}

} // namespace

class Receiver : public QObject
{
    Q_OBJECT

public:
    QList<QVariantMap> replies;
    // Has to be invokable because the dispatcher is given the slot by name. The context in the
    // second argument is not recorded.
    Q_INVOKABLE void onEcho(const QVariant &reply, const QVariant &) { replies.append(reply.toMap()); }
};

class TestPluginHost : public QObject
{
    Q_OBJECT

    zuhost *host = nullptr;
    QString root; // the plug-in root, with trailing "/"

    void install(const QString &source, const QString &folder, const QString &name = {})
    {
        // Without a name the source's file name is kept. A different name gives the plug-in a
        // different catalogue id, since scanPlugins() takes the id from the file name.
        const QString target = root + folder + "/" + (name.isEmpty() ? QFileInfo(source).fileName() : name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy() refuses to overwrite, so an earlier copy has to go first.
        QFile::remove(target);
        QVERIFY2(QFile::copy(source, target), qPrintable(target));
    }

    // A copy of a plug-in with one byte of its signed content changed.
    void installTampered(const QString &folder)
    {
        QByteArray bytes = readFile(plugin("signed", "com.quorlix.test.echo"));
        // Flipping the lowest bit changes the byte whatever it was, 0x40 to 0x41 for example, and
        // keeps the file size. Only the signature can reveal the difference.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        writeFile(root + folder + "/com.quorlix.test.echo.so", bytes);
    }

    // Installs the echo plug-in and builds the catalogue with it. The unsigned build is used for
    // "custom", the one folder that accepts it; elsewhere the signed one is needed. The record is
    // written to the "core" family whatever the folder.
    void catalogueEcho(const QString &folder)
    {
        install(plugin(folder == "custom" ? "unsigned" : "signed", "com.quorlix.test.echo"), folder);
        writeJson(root + "core.json", registryFile("core", {QJsonObject{{"id", "com.quorlix.test.echo"},
                                                                        {"version", "1.2.3"},
                                                                        {"tag", "test.echo"},
                                                                        {"name", "Echo"},
                                                                        {"isActive", true},
                                                                        {"type", "native"}}}));
        // Reconciling joins the registry records with the scanned files, so it comes after both.
        host->loadRegistries();
        host->scanPlugins();
        host->reconcileCatalogue();
    }

private slots:
    void initTestCase()
    {
        // Qt derives default settings and application data paths from these two names, so they are
        // set once before init() builds the first host.
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
    }

    void init()
    {
        // signatureFailsClosed() stores its own key in the settings, and settings outlive the
        // host. Left there, it would make later tests refuse the signed fixtures.
        QSettings(pluginSigningOrganisation, pluginSigningApplication).remove(pluginSigningSettingKey);
        host = new zuhost;
        // Only the host knows where its root is, so it is built first and the folder emptied
        // afterwards.
        root = host->pluginRoot();
        QDir(root).removeRecursively();
        QDir().mkpath(root);
    }

    void cleanup()
    {
        // Modules are released while the host they work with still exists.
        host->sleepAll();
        delete host;
    }

    // Registries

    void missingCoreRegistry()
    {
        // Only the extra registry exists. Without the core one, loading stops at once and the
        // registry stays empty.
        writeJson(root + "extra.json", registryFile("extra", {}));
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QString("[Info] Registre optionnel non chargé : %1core.json").arg(root)));
        QTest::ignoreMessage(QtDebugMsg, "Erreur fatale : Registre Core introuvable. Système instable. 2");
        host->loadRegistries();
        QVERIFY(host->registry.isEmpty()); // extra.json not read
    }

    void mergeRegistries()
    {
        // "shared" is in all three files with a different value in each. The files are merged in
        // the order core, extra, custom, and a later one replaces a family of the same name:
        // "shared" ends as "custom", and "last_scan" as "c".
        writeJson(root + "core.json", QJsonObject{{"families", QJsonObject{{"core", QJsonObject{{"k", "core"}}},
                                                                           {"shared", QJsonObject{{"k", "core"}}}}},
                                                  {"last_scan", "a"}});
        writeJson(root + "extra.json", QJsonObject{{"families", QJsonObject{{"extra", QJsonObject{{"k", "extra"}}},
                                                                            {"shared", QJsonObject{{"k", "extra"}}}}}});
        writeJson(root + "custom.json",
                  QJsonObject{{"families", QJsonObject{{"shared", QJsonObject{{"k", "custom"}}}}}, {"last_scan", "c"}});
        // Set by hand to show that loading clears it: what was just read matches the files.
        host->registryDirty = true;
        host->loadRegistries();
        const QJsonObject families = host->registry.value("families").toObject();
        QCOMPARE(families.keys(), (QStringList{"core", "extra", "shared"}));
        QCOMPARE(families.value("shared").toObject().value("k").toString(), "custom");
        QCOMPARE(host->registry.value("last_scan").toString(), "c");
        QVERIFY(!host->registryDirty);

        // A core registry that is not JSON counts as loaded and gives nothing.
        writeFile(root + "core.json", "not json");
        QFile::remove(root + "custom.json");
        host->loadRegistries();
        // The broken file counts as present, so extra.json is still read. "core" is gone, which
        // shows that nothing of the earlier load is kept.
        QCOMPARE(host->registry.value("families").toObject().keys(), (QStringList{"extra", "shared"}));
    }

    void scanFolders()
    {
        // The same id in two folders: the copy in "custom" takes the place of the one in "core".
        writeFile(root + "core/com.quorlix.a.so", "x");
        writeFile(root + "custom/com.quorlix.a.so", "x");
        // Not picked up, as it has no "com.quorlix." prefix. The hidden file and the one in a
        // subfolder below are passed over too.
        writeFile(root + "core/plain.so", "x");
        writeFile(root + "extra/com.quorlix.tool.py", "x");
        writeFile(root + "extra/com.quorlix.data.txt", "x");
        writeFile(root + "extra/.com.quorlix.hidden.so", "x");
        writeFile(root + "core/sub/com.quorlix.deep.so", "x");
        host->scanPlugins();
        const auto &catalogue = host->catalogue();
        // The .txt file gets an entry as well, but with an empty type.
        QCOMPARE(catalogue.keys(), (QStringList{"com.quorlix.a", "com.quorlix.data", "com.quorlix.tool"}));
        const PluginEntry a = catalogue.value("com.quorlix.a");
        QCOMPARE(a.path, root + "custom/com.quorlix.a.so");
        QCOMPARE(a.type, "native");
        // Without a registry record, tag, version and name hold placeholders; the name is simply
        // the id.
        QCOMPARE(a.tag, "Unknown");
        QCOMPARE(a.version, "0.0.0");
        QCOMPARE(a.name, "com.quorlix.a");
        QVERIFY(a.loaderId.isEmpty());
        QCOMPARE(catalogue.value("com.quorlix.tool").type, "python");
        // A script needs another plug-in to run it, so its entry names the loader; a native entry
        // has none.
        QCOMPARE(catalogue.value("com.quorlix.tool").loaderId, "com.quorlix.core.loader.python");
        QCOMPARE(catalogue.value("com.quorlix.tool").fileName, "com.quorlix.tool.py");
        QVERIFY(catalogue.value("com.quorlix.data").type.isEmpty());
    }

    void reconcileVersions_data()
    {
        QTest::addColumn<QJsonValue>("recordVersion");
        QTest::addColumn<QString>("entryVersion");
        QTest::addColumn<bool>("dirty");
        // A version that is absent, empty or zero is brought to the form "0.0.0". This changes the
        // record, so the registry becomes dirty and is written back.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "0.0.0" << true;
        QTest::newRow("empty") << QJsonValue("") << "0.0.0" << true;
        QTest::newRow("two-part zero") << QJsonValue("0.0") << "0.0.0" << true;
        QTest::newRow("above zero") << QJsonValue("3.5.1") << "3.5.1" << false;
    }
    void reconcileVersions()
    {
        QFETCH(QJsonValue, recordVersion);
        QFETCH(QString, entryVersion);
        QFETCH(bool, dirty);
        writeFile(root + "core/com.quorlix.a.so", "x");
        QJsonObject record{{"id", "com.quorlix.a"}, {"tag", "t"}, {"type", "native"}, {"keep", 1}};
        // An undefined value stands for a record without the key.
        if (!recordVersion.isUndefined())
            record.insert("version", recordVersion);
        // The second record has no file on disk. It must get through reconciling and writing back,
        // or a plug-in missing for a moment would lose its settings.
        writeJson(root + "core.json", registryFile("core", {record, QJsonObject{{"id", "com.quorlix.nofile"}}}));
        host->loadRegistries();
        host->scanPlugins();
        host->reconcileCatalogue();
        QCOMPARE(host->pluginInfo("com.quorlix.a").version, entryVersion);
        // Checked before syncRegistries(), which clears the flag once the file is written.
        QCOMPARE(host->registryDirty, dirty);
        host->syncRegistries();
        const QJsonArray plugins = readJson(root + "core.json")
                                       .value("families")
                                       .toObject()
                                       .value("core")
                                       .toObject()
                                       .value("plugins")
                                       .toArray();
        QCOMPARE(plugins.size(), 2); // the record without a file is kept
        // A field the catalogue does not know has to survive the round trip.
        QCOMPARE(plugins.at(0).toObject().value("keep").toInt(), 1);
        if (dirty)
            QCOMPARE(plugins.at(0).toObject().value("version").toString(), "0.0.0");
        else
            QCOMPARE(plugins.at(0).toObject().value("version").toString(), "3.5.1");
    }

    void reconcileFields_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("flag");
        // The values go into "tree_menu" inside the record's "context". Booleans, numbers and
        // strings are accepted there; "False" and "0" count as false although they are not empty.
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("string true") << QJsonValue("true") << true;
        QTest::newRow("number 1") << QJsonValue(1) << true;
        QTest::newRow("string false") << QJsonValue("False") << false;
        QTest::newRow("string 0") << QJsonValue("0") << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    }
    // Compares two ways of reading a flag. "tree_menu" is converted leniently, while "isActive"
    // holds only for the JSON value true, so the string "true" in this record leaves the plug-in
    // inactive.
    void reconcileFields()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, flag);
        writeFile(root + "core/com.quorlix.a.so", "x");
        writeFile(root + "core/com.quorlix.b.so", "x");
        writeJson(root + "core.json",
                  registryFile("core", {QJsonObject{{"id", "com.quorlix.a"},
                                                    {"version", "1.0.0"},
                                                    {"tag", "highlight"},
                                                    {"name", "A"},
                                                    {"isActive", "true"},
                                                    {"is_custom", true},
                                                    {"type", "native"},
                                                    {"context", QJsonObject{{"tree_menu", value}, {"icon", "i"}}}},
                                        QJsonObject{{"id", "com.quorlix.b"}, {"version", "1.0.0"}}}));
        host->loadRegistries();
        host->scanPlugins();
        host->reconcileCatalogue();
        const PluginEntry a = host->pluginInfo("com.quorlix.a");
        QCOMPARE(a.tree_menu, flag);
        QCOMPARE(a.icon, "i");
        QCOMPARE(a.tag, "highlight");
        QVERIFY(!a.isActive); // a string is not the JSON value true
        QVERIFY(a.is_custom);
        // A record without "type" empties the scanned one.
        QVERIFY(host->pluginInfo("com.quorlix.b").type.isEmpty());
        // Both records have a version above zero, so reconciling had nothing to correct, not even
        // for the record that is missing most fields.
        QVERIFY(!host->registryDirty);
    }

    // A family's records describe the files of its own folder: a record in
    // another family's registry (an update manifest's, say) never retags a
    // file, nor takes its service.
    void familyRecordsApplyToTheirOwnFolder()
    {
        writeFile(root + "core/com.quorlix.a.so", "x");
        writeFile(root + "extra/com.quorlix.b.so", "x");
        const QJsonObject coreA{{"id", "com.quorlix.a"}, {"version", "1.0.0"}, {"tag", "update"},
                                {"name", "A"},           {"isActive", true},   {"type", "native"}};
        const QJsonObject extraB{{"id", "com.quorlix.b"}, {"version", "2.0.0"}, {"tag", "highlight"},
                                 {"name", "B"},           {"isActive", true},   {"type", "native"}};
        // Sits in the extra registry but carries the id of the core plug-in. If it were applied,
        // the file would lose its type and its "update" tag and turn custom and inactive.
        const QJsonObject takeover{{"id", "com.quorlix.a"}, {"version", "0.0.0"}, {"tag", "evil"}, {"type", ""},
                                   {"is_custom", true},     {"isActive", false}};
        writeJson(root + "core.json", registryFile("core", {coreA}));
        writeJson(root + "extra.json", registryFile("extra", {takeover, extraB}));
        host->loadRegistries();
        host->scanPlugins();
        host->reconcileCatalogue();
        const PluginEntry a = host->pluginInfo("com.quorlix.a");
        QCOMPARE(a.family, "core");
        QCOMPARE(a.tag, "update");
        QCOMPARE(a.type, "native");
        QCOMPARE(a.version, "1.0.0");
        QVERIFY(a.isActive);
        QVERIFY(!a.is_custom);
        // The tag still leads to the core plug-in, so requests for this service cannot be drawn
        // away by a foreign record.
        QCOMPARE(host->resolveService("update").id, "com.quorlix.a");
        // The record beside the takeover does belong to its folder and is applied as usual.
        const PluginEntry b = host->pluginInfo("com.quorlix.b");
        QCOMPARE(b.family, "extra");
        QCOMPARE(b.tag, "highlight");
        QCOMPARE(b.version, "2.0.0");
        // The ignored record's "0.0.0" must not start a write either.
        QVERIFY(!host->registryDirty);
    }

    void syncWritesBackWhereFamiliesCameFrom()
    {
        // "Motor" is defined in extra.json, not in a file of its own. Writing back has to remember
        // this, or the family would move to another file.
        writeJson(root + "core.json", registryFile("core", {}));
        writeJson(root + "extra.json",
                  QJsonObject{{"families", QJsonObject{{"extra", QJsonObject{{"plugins", QJsonArray()}}},
                                                       {"Motor", QJsonObject{{"plugins", QJsonArray()}}}}}});
        host->loadRegistries();
        const QByteArray before = readFile(root + "core.json");
        host->syncRegistries(); // nothing changed: nothing written
        QCOMPARE(readFile(root + "core.json"), before);

        // One line is expected for each file, and core.json is written too although only "Motor"
        // changed. The names are sorted with capitals first, hence "Motor, extra".
        QTest::ignoreMessage(QtDebugMsg, "Registre core (core.json) synchronisé. 1");
        QTest::ignoreMessage(QtDebugMsg, "Registre Motor, extra (extra.json) synchronisé. 1");
        // Also writes the files: the test reads them right after this call, without a sync of its
        // own.
        host->setSelectedDefault("Motor", "com.quorlix.motor.x");
        const QJsonObject extra = readJson(root + "extra.json");
        QCOMPARE(extra.value("families").toObject().value("Motor").toObject().value("selected_default").toString(),
                 "com.quorlix.motor.x");
        QVERIFY(extra.value("families").toObject().contains("extra"));
        QVERIFY(!readJson(root + "core.json").value("families").toObject().contains("Motor"));
        // Writing back stamps the file with an ISO date.
        QVERIFY(QDateTime::fromString(extra.value("last_scan").toString(), Qt::ISODate).isValid());
        QVERIFY(!QFile::exists(root + "extra.json.tmp"));
        QVERIFY(readFile(root + "extra.json").contains("\n    ")); // indented
        QVERIFY(!host->registryDirty);
    }

    void failedWriteKeepsOldRegistryAndRetries()
    {
        writeJson(root + "core.json", registryFile("core", {}));
        host->loadRegistries();
        const QByteArray before = readFile(root + "core.json");
        // A file size limit cuts the write short, as a full disk would.
        signal(SIGXFSZ, SIG_IGN);
        // The old limit is kept, because it applies to the whole process and the files written
        // later need it.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // 16 bytes are less than the registry needs. Only the soft limit is lowered, so it can be
        // raised again without special rights.
        small.rlim_cur = 16;
        // From here on a longer write fails with an error. That works only because SIGXFSZ is
        // ignored; its default action would end the test process.
        setrlimit(RLIMIT_FSIZE, &small);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[HOST\\] Écriture de .*core\\.json"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[HOST\\] .*core\\.json\"$"));
        host->setSelectedDefault("core", "com.quorlix.x");
        // Restored before the checks, so that the retry below can write in full.
        setrlimit(RLIMIT_FSIZE, &old);
        QCOMPARE(readFile(root + "core.json"), before);
        // The change exists only in memory now. The flag has to stay set, since syncRegistries()
        // writes nothing when it is clear.
        QVERIFY(host->registryDirty);
        // The failed attempt cleans up after itself.
        QCOMPARE(QDir(root).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());

        // The same call is enough for a retry; the selected default need not be set again.
        host->syncRegistries();
        QVERIFY(!host->registryDirty);
        QCOMPARE(readJson(root + "core.json")
                     .value("families")
                     .toObject()
                     .value("core")
                     .toObject()
                     .value("selected_default")
                     .toString(),
                 "com.quorlix.x");
    }

    // A link at the registry's old temporary name is never written through
    // and never becomes the registry.
    void registryTemporaryLinkIsNotFollowed()
    {
        writeJson(root + "core.json", registryFile("core", {}));
        host->loadRegistries();
        // The link's target lies outside the plug-in root, so a write through the link would
        // damage a file the host does not own.
        QTemporaryDir outside;
        testenv::writeFile(outside.filePath("victim"), "outside");
        QVERIFY(QFile::link(outside.filePath("victim"), root + "core.json.tmp"));
        host->setSelectedDefault("core", "com.quorlix.y");
        QVERIFY(!host->registryDirty);
        QCOMPARE(testenv::readFile(outside.filePath("victim")), QByteArray("outside"));
        // If the link itself were renamed into place, later registry writes would go to the
        // outside file.
        QVERIFY(!QFileInfo(root + "core.json").isSymLink());
        QCOMPARE(readJson(root + "core.json")
                     .value("families")
                     .toObject()
                     .value("core")
                     .toObject()
                     .value("selected_default")
                     .toString(),
                 "com.quorlix.y");
        QFile::remove(root + "core.json.tmp");
    }

    // With an empty catalogue no module can be returned, but the log shows which id was looked up.
    // "Motor" has a built-in default; "motor" has none and ends with an empty id, so family names
    // are case-sensitive.
    void defaultModules()
    {
        QTest::ignoreMessage(QtDebugMsg, "[HOST] ID inconnu dans le catalogue : com.quorlix.motor.capstone");
        QVERIFY(!host->defaultModule("Motor"));
        QTest::ignoreMessage(QtDebugMsg, "[HOST] ID inconnu dans le catalogue : ");
        QVERIFY(!host->defaultModule("motor"));
    }

    void resolveService_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("expected");
        // Three entries share the tag. The inactive custom "h0" is passed over, and of the rest
        // the greatest id wins: "h2" before "h1", even though "h2" is inactive.
        QTest::newRow("greater id of non-custom") << "highlight"
                                                  << "com.quorlix.h2";
        // An active custom plug-in comes first: "s0" wins over the greater id "s9".
        QTest::newRow("active custom wins") << "suggest"
                                            << "com.quorlix.s0";
        // A short tag also finds longer ones that continue after a dot: "engine" matches
        // "engine.disassembler".
        QTest::newRow("dotted prefix") << "engine"
                                       << "com.quorlix.e";
        // "engine.dis" ends in the middle of a part, so it matches nothing.
        QTest::newRow("not a dotted prefix") << "engine.dis"
                                             << "";
    }
    void resolveService()
    {
        QFETCH(QString, tag);
        QFETCH(QString, expected);
        // Writes entries straight into the catalogue; no files are needed, as only the choice is
        // tested.
        const auto add = [this](const QString &id, const QString &t, bool custom, bool active) {
            PluginEntry e;
            e.id = id;
            e.tag = t;
            e.is_custom = custom;
            e.isActive = active;
            host->catalogue().insert(id, e);
        };
        add("com.quorlix.h1", "highlight", false, true);
        add("com.quorlix.h2", "highlight", false, false);
        add("com.quorlix.h0", "highlight", true, false); // inactive custom: passed over
        add("com.quorlix.s9", "suggest", false, true);
        add("com.quorlix.s0", "suggest", true, true);
        add("com.quorlix.e", "engine.disassembler", false, true);
        if (expected.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, qPrintable("!! ALERTE : Service non résolu pour le tag : " + tag));
        // An unresolved tag gives an entry with an empty id, which callers can test.
        QCOMPARE(host->resolveService(tag).id, expected);
    }

    // Validation

    void validation_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("accepted");
        // Folder and signature are judged together. "core", "extra" and their counterparts below
        // "update" need a valid signature, "custom" takes unsigned files, and other folders are
        // refused.
        QTest::newRow("signed in core") << "signed"
                                        << "core" << true;
        QTest::newRow("signed in extra") << "signed"
                                         << "extra" << true;
        QTest::newRow("signed in update/core") << "signed"
                                               << "update/core" << true;
        QTest::newRow("signed in update/extra") << "signed"
                                                << "update/extra" << true;
        // Refused in spite of the signature: there is no trusted update folder for user plug-ins.
        QTest::newRow("signed in update/custom") << "signed"
                                                 << "update/custom" << false;
        QTest::newRow("unsigned in core") << "unsigned"
                                          << "core" << false;
        QTest::newRow("unsigned in extra") << "unsigned"
                                           << "extra" << false;
        QTest::newRow("unsigned in update/core") << "unsigned"
                                                 << "update/core" << false;
        QTest::newRow("unsigned in custom") << "unsigned"
                                            << "custom" << true;
        // The trust holds for files directly in the folder and does not extend to subfolders.
        QTest::newRow("subfolder of custom") << "unsigned"
                                             << "custom/sub" << false;
        QTest::newRow("plug-in root itself") << "signed"
                                             << "" << false;
        // Folder names are compared with case, so "Custom" gets no user-folder treatment.
        QTest::newRow("other case") << "unsigned"
                                    << "Custom" << false;
    }
    void validation()
    {
        QFETCH(QString, variant);
        QFETCH(QString, folder);
        QFETCH(bool, accepted);
        install(plugin(variant, "com.quorlix.test.echo"), folder);
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Security\\] "));
        // Only asks for a verdict, with "wakeup" as the required entry symbol; nothing is loaded.
        QCOMPARE(host->validatePluginBinary(root + folder + "/com.quorlix.test.echo.so", "wakeup"), accepted);
    }

    void validationOnRealFolders()
    {
        install(plugin("signed", "com.quorlix.test.echo"), "core");
        // Dotted segments are judged after cleaning.
        QDir().mkpath(root + "custom");
        // The path begins in "custom" but leads to "core" once cleaned. "custom" has to exist for
        // this, because the system cannot follow ".." through a missing folder.
        QVERIFY(host->validatePluginBinary(root + "custom/../core/./com.quorlix.test.echo.so", "wakeup"));

        // A folder that only ends like a trusted one is not trusted.
        QTemporaryDir elsewhere;
        // The end of this path looks just like the user folder. A comparison of path endings would
        // accept the unsigned file.
        const QString lookalike = elsewhere.path() + "/Plugins/custom/com.quorlix.test.echo.so";
        writeFile(lookalike, readFile(plugin("unsigned", "com.quorlix.test.echo")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Security\\] .*dossier"));
        QVERIFY(!host->validatePluginBinary(lookalike, "wakeup"));

        // A link in the user folder to a file elsewhere is judged where the file is.
        QDir().mkpath(root + "custom");
        // By the link's own place the file would pass as a user plug-in. Its real place is the
        // lookalike folder, which was just refused.
        QVERIFY(QFile::link(lookalike, root + "custom/com.quorlix.link.so"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Security\\] .*dossier"));
        QVERIFY(!host->validatePluginBinary(root + "custom/com.quorlix.link.so", "wakeup"));

        // The symbol must be there.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Security\\] .*symbole"));
        // The same file passed above with "wakeup", so here only the symbol can be the reason.
        QVERIFY(!host->validatePluginBinary(root + "core/com.quorlix.test.echo.so", "no_such_entry_symbol"));
    }

    void signatureFailsClosed_data()
    {
        QTest::addColumn<QString>("key"); // setting value; "-" leaves it unset
        QTest::addColumn<bool>("tamper");
        QTest::addColumn<bool>("accepted");
        // Without a setting, the key the fixtures were signed with is in force.
        QTest::newRow("build key") << "-" << false << true;
        QTest::newRow("flipped byte") << "-" << true << false;
        // An empty setting must not mean "no check": it refuses even a correctly signed file. The
        // same goes for text that is no key.
        QTest::newRow("empty requirement") << "" << false << false;
        QTest::newRow("unreadable requirement") << "not a key" << false << false;
        // A valid key, only not the one that signed the fixture.
        QTest::newRow("other key") << "other" << false << false;
    }
    void signatureFailsClosed()
    {
        QFETCH(QString, key);
        QFETCH(bool, tamper);
        QFETCH(bool, accepted);
        QSettings settings(pluginSigningOrganisation, pluginSigningApplication);
        if (key == "other") {
            // Makes a fresh ed25519 pair and stores just the public half. As the pair is new on
            // each run, it cannot match the fixture's signature.
            QTemporaryDir dir;
            QVERIFY(run("openssl", {"genpkey", "-algorithm", "ed25519", "-out", "k.pem"}, dir.path()));
            QVERIFY(run("openssl", {"pkey", "-in", "k.pem", "-pubout", "-out", "p.pem"}, dir.path()));
            settings.setValue(pluginSigningSettingKey, QString::fromUtf8(readFile(dir.path() + "/p.pem")));
        } else if (key != "-") {
            settings.setValue(pluginSigningSettingKey, key);
        }
        // Writes the value out now, so that the host's own settings object finds it. init()
        // removes it again before the next test.
        settings.sync();
        if (tamper)
            installTampered("core");
        else
            install(plugin("signed", "com.quorlix.test.echo"), "core");
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Security\\] .*signature"));
        // The file is in "core", where the signature decides. In "custom" all these rows would
        // pass this step.
        QCOMPARE(host->validatePluginBinary(root + "core/com.quorlix.test.echo.so", "wakeup"), accepted);
    }

    void malformedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // A working plug-in is the source of the damaged samples, so they start with a genuine
        // header.
        const QByteArray elf = readFile(plugin("unsigned", "com.quorlix.test.echo"));
        // Long enough to hold a header, so it is refused for its content; the next row is refused
        // with nothing but the four magic bytes.
        QTest::newRow("text") << QByteArray(200, 'a') << "non reconnu";
        QTest::newRow("short") << QByteArray("\x7f"
                                             "ELF")
                               << "non reconnu";
        // The header is intact, so the file is recognised as ELF. It fails one step later, when
        // the entry symbol cannot be found in what is left.
        QTest::newRow("truncated ELF") << elf.left(4096) << "symbole";
        // 64 bytes is the size of a 64-bit ELF header. Its offsets now lead into 0xff bytes or
        // past the end, and reading them must end in a refusal instead of a crash.
        QByteArray garbage = elf.left(64);
        garbage.append(QByteArray(4096, '\xff'));
        QTest::newRow("ELF header over garbage") << garbage << "symbole";
    }
    void malformedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // The user folder asks for no signature, so the reason in the log comes from the format or
        // symbol check.
        writeFile(root + "custom/com.quorlix.bad.so", bytes);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Security\\] .*" + reason));
        QVERIFY(!host->validatePluginBinary(root + "custom/com.quorlix.bad.so", "wakeup"));
    }

    // Takes small object files that differ in one property each from one that is accepted: another
    // machine, another format, or an entry symbol that is used but not defined.
    void objectFilesOfOtherMachinesAndUndefinedEntries()
    {
        QTemporaryDir dir;
        // The nop moves "wakeup" to offset 1, so the symbol's value is not zero and cannot be
        // mistaken for an undefined one.
        writeFile(dir.path() + "/x86.s", ".text\nnop\n.globl wakeup\nwakeup:\nret\n");
        writeFile(dir.path() + "/a64.s", ".text\nnop\n.globl wakeup\nwakeup:\nret\n");
        // The call puts "wakeup" into the symbol table as undefined. A search by name alone would
        // find it.
        writeFile(dir.path() + "/undef.s", ".text\nnop\ncall wakeup\n");
        QVERIFY(run("as", {"-o", "x86.o", "x86.s"}, dir.path()));
        QVERIFY(run("aarch64-linux-gnu-as", {"-o", "a64.o", "a64.s"}, dir.path()));
        QVERIFY(run("as", {"-o", "undef.o", "undef.s"}, dir.path()));
        // Same machine and a good entry symbol, but not ELF: refused even from the user folder.
        QVERIFY(run("clang", {"--target=x86_64-apple-macos", "-c", "-o", "macho.o", "x86.s"}, dir.path()));
        QVERIFY(run("clang", {"--target=x86_64-pc-windows-msvc", "-c", "-o", "coff.o", "x86.s"}, dir.path()));
        // All go into the user folder, where a missing signature is no reason to refuse them.
        install(dir.path() + "/macho.o", "custom", "com.quorlix.macho.so");
        install(dir.path() + "/coff.o", "custom", "com.quorlix.coff.so");
        install(dir.path() + "/x86.o", "custom", "com.quorlix.x86.so");
        install(dir.path() + "/a64.o", "custom", "com.quorlix.a64.so");
        install(dir.path() + "/undef.o", "custom", "com.quorlix.undef.so");
#if defined(__x86_64__)
        // The accepted case comes first; without it the refusals below could have a cause common
        // to all these files.
        QVERIFY(host->validatePluginBinary(root + "custom/com.quorlix.x86.so", "wakeup"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Security\\] .*architecture"));
        QVERIFY(!host->validatePluginBinary(root + "custom/com.quorlix.a64.so", "wakeup"));
        for (const char *name : {"macho", "coff"}) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Security\\] Plugin refusé"));
            QVERIFY2(!host->validatePluginBinary(root + "custom/com.quorlix." + name + ".so", "wakeup"), name);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Security\\] .*symbole"));
        QVERIFY(!host->validatePluginBinary(root + "custom/com.quorlix.undef.so", "wakeup"));
#else
        QSKIP("fixtures are assembled for x86_64");
#endif
    }

    // Loading

    void loadsSignedPluginAndAnswersThroughDispatcher()
    {
        catalogueEcho("core");
        // Being in the catalogue does not load a plug-in; the first request does.
        QVERIFY(!host->loadedModule("com.quorlix.test.echo"));
        PluginDispatcher dispatcher(host);
        Receiver receiver;
        dispatcher.send("test.echo", {{"request", "echo"}, {"text", "bonjour"}}, &receiver, "onEcho");
        // Found right after send() without waiting, so loading and waking happen inside that call.
        // Only the reply comes later.
        zumodule *module = host->loadedModule("com.quorlix.test.echo");
        QVERIFY(module);
        QCOMPARE(module->id(), "com.quorlix.test.echo");
        QVERIFY(host->pluginInfo("com.quorlix.test.echo").isActive);
        // Asking again, by either method, returns the module already loaded and not a second
        // instance.
        QCOMPARE(host->getModule("com.quorlix.test.echo"), module);
        QCOMPARE(host->loadNative("com.quorlix.test.echo", nullptr), module);
        QTRY_COMPARE(receiver.replies.size(), 1);
        const QVariantMap reply = receiver.replies.first();
        QVERIFY(reply.value("success").toBool());
        QCOMPARE(reply.value("payload").toMap().value("text").toString(), "bonjour");
    }

    // The bytes that passed the check are the bytes that run: a plug-in file
    // replaced right after its check never gets its code loaded.
    void fileSwappedAfterTheCheckIsNotWhatRuns_data()
    {
        QTest::addColumn<QString>("swap");
        // The two rows change the file in different ways. A rename puts a new file under the old
        // name, while rewriting changes the file itself, so a handle that was already open would
        // see the new bytes.
        QTest::newRow("replaced by rename") << "rename";
        QTest::newRow("rewritten in place") << "rewrite";
    }
    void fileSwappedAfterTheCheckIsNotWhatRuns()
    {
        QFETCH(QString, swap);
        QTemporaryDir marks;
        // The impostor creates this file when it is loaded. It finds the path in the environment
        // variable set next, so that has to be in place before any loading.
        const QString canary = marks.filePath("canary-ran");
        qputenv("QUORLIX_TEST_CANARY", QFile::encodeName(canary));
        const QString impostor = plugin("canary", "com.quorlix.test.echo");
        // A file name no earlier test loaded, so nothing already in memory can stand in for it.
        const QString id = "com.quorlix.test." + swap;
        // The signed echo plug-in under a new file name. The catalogue uses the name of the file;
        // the module itself still reports "com.quorlix.test.echo", which the check after loading
        // relies on.
        install(plugin("signed", "com.quorlix.test.echo"), "core", id + ".so");
        host->scanPlugins();
        const QString path = host->pluginInfo(id).path;
        QVERIFY(!path.isEmpty());
        int swaps = 0;
        // The host calls this hook between checking and loading, the moment at which a swap would
        // matter. It holds locals by reference, so it is cleared below before they go out of
        // scope.
        host->afterFileChecked = [&](const QString &checked) {
            ++swaps;
            QCOMPARE(checked, path);
            if (swap == "rename") {
                const QString next = path + ".next";
                QVERIFY(QFile::copy(impostor, next));
                // std::rename() replaces an existing target in one step; QFile::rename() would
                // refuse to.
                QVERIFY(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) == 0);
            } else {
                QFile file(path);
                // Truncating keeps the same file and exchanges its content.
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(readFile(impostor));
            }
        };
        zumodule *module = host->getModule(id);
        // Without this count the test would also pass if the hook had never run and nothing had
        // been swapped.
        QCOMPARE(swaps, 1);
        QVERIFY(module);
        QCOMPARE(module->id(), "com.quorlix.test.echo");
        QVERIFY2(!QFileInfo::exists(canary), "the file put in place after the check was loaded");
        // Only the library stays; its private copy is gone.
        QCOMPARE(QDir(root).entryList({".load-*"}, QDir::Dirs | QDir::Hidden).size(), 1);
        // The folder for the private copy remains, but must be empty once the library is loaded.
        QVERIFY(QDir(root + QDir(root).entryList({".load-*"}, QDir::Dirs | QDir::Hidden).value(0)).isEmpty());

        // The impostor does leave its mark when it is what gets loaded.
        host->afterFileChecked = nullptr;
        // The control: a missing mark means something only if the impostor really leaves one. A
        // second host with its own catalogue loads it from the user folder, under a name not used
        // before.
        zuhost other;
        install(impostor, "custom", "com.quorlix.test.impostor-" + swap + ".so");
        other.scanPlugins();
        QVERIFY(other.getModule("com.quorlix.test.impostor-" + swap));
        QVERIFY(QFileInfo::exists(canary));
        // The second host is local to this test, so cleanup() does not put its modules to sleep.
        other.sleepAll();
        qunsetenv("QUORLIX_TEST_CANARY");
    }

    void loadsUnsignedPluginFromUserFolder()
    {
        // The unsigned build passes here only because it lies in the user folder.
        catalogueEcho("custom");
        QCOMPARE(host->pluginInfo("com.quorlix.test.echo").path, root + "custom/com.quorlix.test.echo.so");
        zumodule *module = host->getModule("com.quorlix.test.echo");
        QVERIFY(module);
        // Name and description come from the loaded module, so its code has really run.
        QCOMPARE(module->name(), "Test Echo [PLG/v1.2.3]");
        QCOMPARE(module->about(), QStringList{"Test Echo | Tests | fixture"});
    }

    void refusedFilesAreNotLoaded()
    {
        // One damaged and one intact plug-in lie side by side, to show that a refusal stays with
        // its own file.
        installTampered("core");
        install(plugin("signed", "com.quorlix.test.notready"), "core");
        host->scanPlugins();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[Security\\] .*signature"));
        QVERIFY(!host->getModule("com.quorlix.test.echo"));
        QVERIFY(!host->pluginInfo("com.quorlix.test.echo").isActive);
        // A refused file must leave no half-loaded entry behind.
        QVERIFY(!host->loadedModule("com.quorlix.test.echo"));
        // The others still load.
        QVERIFY(host->getModule("com.quorlix.test.notready"));
    }

    // Every plug-in the bundle delivers is signed with the build's key and
    // passes the host's check; its registry file lists it.
    void deliveredPluginsAndRegistries()
    {
        // Reads the built bundle and not the fixtures; the test fails when the variable is not
        // set.
        const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
        QVERIFY(!bundle.isEmpty());
        QStringList registered;
        const QFileInfoList registries = QDir(bundle + "/Resources/config").entryInfoList({"*.json"}, QDir::Files);
        QVERIFY(!registries.isEmpty());
        for (const QFileInfo &file : registries) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(readFile(file.filePath()), &error);
            QVERIFY2(doc.isObject(), qPrintable(file.fileName() + ": " + error.errorString()));
            const QJsonObject families = doc.object().value("families").toObject();
            // A registry file has to define the family it is named after: core.json needs "core".
            QVERIFY2(families.contains(file.baseName()), qPrintable(file.fileName()));
            for (const QJsonValue &record : families.value(file.baseName()).toObject().value("plugins").toArray())
                registered.append(record.toObject().value("id").toString());
        }
        // Fixture plug-ins must not end up in what is delivered.
        QVERIFY(!registered.join(" ").contains("com.quorlix.test."));
        const QFileInfoList delivered = QDir(bundle + "/PlugIns").entryInfoList({"com.quorlix.*.so"}, QDir::Files);
        for (const QFileInfo &file : delivered) {
            // completeBaseName() cuts off only the last suffix, which leaves the full id.
            // baseName() would stop at the first dot and give "com".
            QVERIFY2(registered.contains(file.completeBaseName()), qPrintable(file.fileName()));
            // Installed in "core" on purpose: there the signature counts, while the user folder
            // would let an unsigned file through.
            install(file.filePath(), "core");
            QVERIFY2(host->validatePluginBinary(root + "core/" + file.fileName(), "wakeup"),
                     qPrintable(file.fileName()));
        }
    }

    void failedWakeupIsForgotten()
    {
        install(plugin("signed", "com.quorlix.test.nowake"), "core");
        host->scanPlugins();
        // The file passes the check and its library loads, but waking it fails. The caller gets
        // null, as for a refused file.
        QVERIFY(!host->getModule("com.quorlix.test.nowake"));
        QVERIFY(!host->loadedModule("com.quorlix.test.nowake"));
        // The first failure leaves no entry that would be taken for a loaded module, so the second
        // call goes the whole way again.
        QVERIFY(!host->getModule("com.quorlix.test.nowake")); // tried again, refused again
        QVERIFY(!host->pluginInfo("com.quorlix.test.nowake").isActive);
    }

    void notReadyPluginTakesNoJob()
    {
        install(plugin("signed", "com.quorlix.test.notready"), "core");
        host->scanPlugins();
        // A reference into the catalogue, so the new tag is what the dispatcher finds. Without a
        // record the scanned entry would be tagged "Unknown".
        PluginEntry &entry = host->catalogue()["com.quorlix.test.notready"];
        entry.tag = "test.notready";
        PluginDispatcher dispatcher(host);
        Receiver receiver;
        dispatcher.send("test.notready", {{"request", "echo"}}, &receiver, "onEcho");
        QVERIFY(host->loadedModule("com.quorlix.test.notready")); // loaded and woken
        // Both sides are checked: the dispatcher holds no open transaction and the bus no pending
        // job, so nothing is left to time out.
        QCOMPARE(dispatcher.openCount(), 0);                      // but no job
        QCOMPARE(host->bridge->pendingCount(), 0);
    }

    void sleepAllReleasesEveryModule()
    {
        catalogueEcho("core");
        QVERIFY(host->getModule("com.quorlix.test.echo"));
        QTest::ignoreMessage(QtDebugMsg, "Sleep: com.quorlix.test.echo");
        // Announced before sleepAll() runs; if the module were dropped without being put to sleep,
        // this line would be missing and the test would fail.
        QTest::ignoreMessage(QtDebugMsg, "asleep com.quorlix.test.echo 0");
        QTest::ignoreMessage(QtDebugMsg, "[HOST] Tous les plugins actifs ont été mis en sommeil et libérés.");
        host->sleepAll();
        QVERIFY(!host->loadedModule("com.quorlix.test.echo"));
        // The table itself has to be empty, with no null entries left under the old ids.
        QVERIFY(host->modules.isEmpty());
        // isActive is not a sign of being loaded: it stays true after the module has been
        // released.
        QVERIFY(host->pluginInfo("com.quorlix.test.echo").isActive);
    }
};

QUORLIX_TEST_MAIN(TestPluginHost)
#include "tst_pluginhost.moc"
