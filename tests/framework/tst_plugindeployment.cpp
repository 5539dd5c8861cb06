/*
 * Checks how plug-ins get from the application bundle into the user's plug-in root, and how update
 * file names and embedded metadata are read. deploy() copies everything on the first start and
 * takes "core.json" in the root as the mark that this is done, so a failed copy must keep that
 * file from appearing. deployMissingRunner() works apart from the mark and adds only a runner that
 * is not there yet. Each file test builds its own bundle and root in a temporary folder, so the
 * tests share no state.
 */
#include "plugindeployment.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

using testenv::readFile;
using testenv::writeFile;

class TestPluginDeployment : public QObject
{
    Q_OBJECT

    // A bundle with one of everything the deployment handles, plus files it
    // must leave alone.
    static void makeBundle(const QString &bundle)
    {
        writeFile(bundle + "/PlugIns/com.quorlix.core.network.so", "network v1");
        writeFile(bundle + "/PlugIns/com.quorlix.core.update.so", "update v1");
        // Has no "com.quorlix." prefix, so it must stay behind. The runner in the next line has
        // none either, but is delivered under its own name.
        writeFile(bundle + "/PlugIns/libhelper.so", "not ours");
        writeFile(bundle + "/PlugIns/runner_v2", "runner");
        writeFile(bundle + "/Resources/config/core.json", "{\"families\":{\"core\":{\"plugins\":[]}}}");
        writeFile(bundle + "/Resources/config/extra.json", "{\"families\":{\"extra\":{\"plugins\":[]}}}");
        writeFile(bundle + "/Resources/licenses/license_fr.txt", "licence");
        // Only the .txt file beside it counts as a licence text.
        writeFile(bundle + "/Resources/licenses/notes.md", "not a text");
        writeFile(bundle + "/Resources/custom/com.quorlix.user.tool.lua", "-- lua");
        // A resource folder named like a plug-in ends up below "core", next to the plug-ins.
        writeFile(bundle + "/Resources/com.quorlix.tools.highlight/asm.rules", "rules");
    }

private slots:
    void splitUpdateFileName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("suffix");
        // The text after the last dot is the suffix. Of the other parts, the first that reads as a
        // number starts the version, and those before it form the id: "com.quorlix.core.network",
        // then "3.5.1002".
        QTest::newRow("native") << "com.quorlix.core.network.3.5.1002.dylib"
                                << "com.quorlix.core.network"
                                << "3.5.1002"
                                << "dylib";
        QTest::newRow("linux") << "com.quorlix.core.network.3.5.1002.so"
                               << "com.quorlix.core.network"
                               << "3.5.1002"
                               << "so";
        // Once a number has started the version, all parts up to the suffix belong to it, text
        // included.
        QTest::newRow("text after number") << "com.quorlix.loader.2.beta.lua"
                                           << "com.quorlix.loader"
                                           << "2.beta"
                                           << "lua";
        // Without a numeric part the version falls back to "0.0.0".
        QTest::newRow("no number") << "com.quorlix.x.dylib"
                                   << "com.quorlix.x"
                                   << "0.0.0"
                                   << "dylib";
        // With no dot there is no suffix to cut off, and the name is not taken as an id either.
        QTest::newRow("no dot") << "plugin"
                                << ""
                                << "0.0.0"
                                << "";
        // 99999999999 does not fit a 32-bit int, so it does not count as a number and stays in the
        // id; the version starts at "1".
        QTest::newRow("beyond int32") << "com.quorlix.99999999999.1.so"
                                      << "com.quorlix.99999999999"
                                      << "1"
                                      << "so";
        QTest::newRow("negative counts") << "com.quorlix.x.-1.so"
                                         << "com.quorlix.x"
                                         << "-1"
                                         << "so";
        // Empty parts between two dots are kept on both sides, so joining the parts again gives
        // the original text.
        QTest::newRow("empty parts kept") << "com..x.1..2.py"
                                          << "com..x"
                                          << "1..2"
                                          << "py";
    }
    void splitUpdateFileName()
    {
        QFETCH(QString, fileName);
        const PluginDeployment::UpdateName name = PluginDeployment::splitUpdateFileName(fileName);
        QTEST(name.id, "id");
        QTEST(name.version, "version");
        QTEST(name.suffix, "suffix");
    }

    void extractMetadata_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected"); // compact JSON, empty: no object
        const QByteArray marker = "@METADATA:{\"id\":\"com.quorlix.core.network\",\"version\":\"3.5.1002\"}@";
        // The length is given because the zero bytes would end the string early. The literal is
        // split after \x7f since the E of "ELF" would otherwise be read as another hex digit.
        QTest::newRow("inside binary") << QByteArray("\x7f"
                                                     "ELF\0\0",
                                                     6) +
                                              marker + QByteArray(40, '\0')
                                       << QByteArray("{\"id\":\"com.quorlix.core.network\",\"version\":\"3.5.1002\"}");
        QTest::newRow("first marker wins")
            << marker + "@METADATA:{\"id\":\"other\"}@"
            << QByteArray("{\"id\":\"com.quorlix.core.network\",\"version\":\"3.5.1002\"}");
        QTest::newRow("no marker") << QByteArray("nothing here") << QByteArray();
        QTest::newRow("unterminated") << QByteArray("@METADATA:{\"id\":\"x\"}") << QByteArray();
        // The object ends at the first "}@", even inside a quoted string. What is left, {"id":"a},
        // is not valid JSON, so the result is empty.
        QTest::newRow("}@ inside the text") << QByteArray("@METADATA:{\"id\":\"a}@b\"}@") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("@METADATA:{id}@") << QByteArray();
        // The object has to follow the marker directly; an array does not count.
        QTest::newRow("marker without object") << QByteArray("@METADATA:[\"x\"]@") << QByteArray();
    }
    void extractMetadata()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        const QJsonObject object = PluginDeployment::extractMetadata(bytes);
        // An empty object would print as "{}", so it is turned into the empty array that the table
        // uses for "no object".
        QCOMPARE(object.isEmpty() ? QByteArray() : QJsonDocument(object).toJson(QJsonDocument::Compact), expected);
    }

    void replaceFileKeepsTargetOnFailure()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("com.quorlix.core.network.so");
        writeFile(target, "old");
        // A source that cannot be read must not cost the installed file.
        QVERIFY(!PluginDeployment::replaceFile(dir.filePath("missing"), target));
        QCOMPARE(readFile(target), QByteArray("old"));

        // The source lies in the same folder as the target and is not removed by the copy, so
        // exactly two files have to be there at the end. Hidden files are counted too, as a
        // temporary name could begin with a dot.
        writeFile(dir.filePath("new"), "new");
        QVERIFY(PluginDeployment::replaceFile(dir.filePath("new"), target, QFileDevice::ExeOwner));
        QCOMPARE(readFile(target), QByteArray("new"));
        QVERIFY(QFileInfo(target).permissions() & QFileDevice::ExeOwner);
        // No temporary file is left beside the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // Goes through three starts on one root: a fresh one, one that finds "core.json" and one after
    // "core.json" was removed.
    void firstStartDeploysEverything()
    {
        QTemporaryDir dir;
        const QString bundle = dir.filePath("bundle");
        // Neither "data" nor "Plugins" exists yet; deploy() has to create the whole path.
        const QString root = dir.filePath("data/Plugins");
        makeBundle(bundle);

        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", root));

        // "update" gets nothing from the bundle but must exist all the same.
        for (const char *folder : {"core/com.quorlix.tools.highlight", "extra", "update", "custom", "licenses"})
            QVERIFY2(QFileInfo(root + "/" + folder).isDir(), folder);
        QCOMPARE(readFile(root + "/core/com.quorlix.core.network.so"), QByteArray("network v1"));
        QCOMPARE(readFile(root + "/core/com.quorlix.core.update.so"), QByteArray("update v1"));
        QVERIFY(!QFileInfo::exists(root + "/core/libhelper.so"));
        QCOMPARE(readFile(root + "/core/runner_v2"), QByteArray("runner"));
        QVERIFY(QFileInfo::exists(root + "/core.json"));
        QVERIFY(QFileInfo::exists(root + "/extra.json"));
        QCOMPARE(readFile(root + "/licenses/license_fr.txt"), QByteArray("licence"));
        QVERIFY(!QFileInfo::exists(root + "/licenses/notes.md"));
        QCOMPARE(readFile(root + "/custom/com.quorlix.user.tool.lua"), QByteArray("-- lua"));
        QCOMPARE(readFile(root + "/core/com.quorlix.tools.highlight/asm.rules"), QByteArray("rules"));

        // Only the delivered programs gain the owner-execute bit.
        QVERIFY(QFileInfo(root + "/core/com.quorlix.core.network.so").permissions() & QFileDevice::ExeOwner);
        QVERIFY(QFileInfo(root + "/core/runner_v2").permissions() & QFileDevice::ExeOwner);
        QVERIFY(!(QFileInfo(root + "/core.json").permissions() & QFileDevice::ExeOwner));
        QVERIFY(!(QFileInfo(root + "/custom/com.quorlix.user.tool.lua").permissions() & QFileDevice::ExeOwner));

        // A second start leaves everything alone.
        writeFile(root + "/core/com.quorlix.core.network.so", "network v2 from an update");
        // The second start looks at "core.json" alone: it neither restores this missing file nor
        // overwrites the updated plug-in.
        QFile::remove(root + "/extra.json");
        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", root));
        QCOMPARE(readFile(root + "/core/com.quorlix.core.network.so"), QByteArray("network v2 from an update"));
        QVERIFY(!QFileInfo::exists(root + "/extra.json"));

        // Without "core.json" the next start deploys again over the old files.
        QFile::remove(root + "/core.json");
        // The price of a repeated deployment: the version installed by an update is replaced with
        // the bundle's "network v1".
        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", root));
        QCOMPARE(readFile(root + "/core/com.quorlix.core.network.so"), QByteArray("network v1"));
        QVERIFY(QFileInfo::exists(root + "/extra.json"));
    }

    // One plug-in cannot be copied because a folder that is not empty stands at its target path.
    // The rest is still copied, but the root must not be marked as deployed.
    void failedCopyIsRetriedNextStart()
    {
        QTemporaryDir dir;
        const QString bundle = dir.filePath("bundle");
        const QString root = dir.filePath("data/Plugins");
        makeBundle(bundle);
        // Something in the way of one delivered plug-in.
        QVERIFY(QDir().mkpath(root + "/core/com.quorlix.core.update.so/blocker"));

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^\\[HOST\\] Copie impossible :.*com.quorlix.core.update.so"));
        QTest::ignoreMessage(QtWarningMsg, "[HOST] Déploiement incomplet, nouvel essai au prochain démarrage.");
        QVERIFY(!PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", root));
        // Without this file the next start tries again; had it been written, the update plug-in
        // would stay missing for good.
        QVERIFY(!QFileInfo::exists(root + "/core.json"));
        QCOMPARE(readFile(root + "/core/com.quorlix.core.network.so"), QByteArray("network v1"));

        // Clears the way, so the same call now succeeds and writes the mark.
        QVERIFY(QDir(root + "/core/com.quorlix.core.update.so").removeRecursively());
        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", root));
        QCOMPARE(readFile(root + "/core/com.quorlix.core.update.so"), QByteArray("update v1"));
        QVERIFY(QFileInfo::exists(root + "/core.json"));
    }

    void runnerAddedToDeployedInstallation()
    {
        QTemporaryDir dir;
        const QString bundle = dir.filePath("bundle");
        const QString root = dir.filePath("data/Plugins");
        // Marks the root as deployed, so deploy() below has nothing to do.
        writeFile(root + "/core.json", "{}");
        writeFile(bundle + "/PlugIns/com.quorlix.core.network.so", "network");

        // No runner in the bundle: nothing happens.
        QVERIFY(PluginDeployment::deployMissingRunner(bundle + "/PlugIns", root));
        // A bundle without a runner is not an error: the call returned true and created nothing.
        QVERIFY(!QFileInfo::exists(root + "/core/runner_v2"));

        writeFile(bundle + "/PlugIns/runner_v2", "runner");
        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", root));
        // deploy() stopped at "core.json", so the new runner is not there yet. That is the gap
        // deployMissingRunner() fills.
        QVERIFY(!QFileInfo::exists(root + "/core/runner_v2"));
        QVERIFY(PluginDeployment::deployMissingRunner(bundle + "/PlugIns", root));
        QCOMPARE(readFile(root + "/core/runner_v2"), QByteArray("runner"));
        QVERIFY(QFileInfo(root + "/core/runner_v2").permissions() & QFileDevice::ExeOwner);
        // The missing network plug-in is not added along with the runner.
        QVERIFY(!QFileInfo::exists(root + "/core/com.quorlix.core.network.so"));

        // An installed runner is not replaced.
        writeFile(root + "/core/runner_v2", "own runner");
        QVERIFY(PluginDeployment::deployMissingRunner(bundle + "/PlugIns", root));
        QCOMPARE(readFile(root + "/core/runner_v2"), QByteArray("own runner"));
    }
};

QUORLIX_TEST_MAIN(TestPluginDeployment)
#include "tst_plugindeployment.moc"
