/*
 * Checks saving and loading a project file in real temporary folders: the JSON that is written,
 * the values that come back, and what is left on disk when a call fails. The two identifiers
 * travel through variables of the caller: a save fills empty ones and keeps those already set, and
 * a load reads them from the file. Messages are read from a text widget registered with the log
 * manager, which is emptied before each test so that its last line belongs to the call just made.
 */
#include "logmanager.h"
#include "projectfile.h"
#include "testenv.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

using testenv::readFile;
using testenv::writeFile;

namespace {

// The flags and runnerMode are the opposite of the defaults checked below (autoDetect false
// instead of true, runnerMode 1 instead of 0), so a field lost in a round trip shows up as a
// difference. The accented text also tests the encoding. watchdogMs and reservedFlag are left
// alone because they are not saved.
ProjectConfig everyFieldSet()
{
    ProjectConfig c;
    c.name = "Demo";
    c.description = "Une description « accentuée »";
    c.path = "/tmp/where";
    c.arch = "AArch64";
    c.cpu = "Apple M1";
    c.format = "ELF";
    c.abi = "AAPCS64";
    c.type = "Executable";
    c.assembler = "GNU AS";
    c.customPath = "/opt/as";
    c.syntax = "GAS";
    c.entryPoint = "_start";
    c.autoDetect = false;
    c.trampoline = false;
    c.strictABI = true;
    c.linkerEngine = "LLVM LLD";
    c.exportGlobal = true;
    c.linkerPath = "/opt/ld";
    c.asmFlags = "-g";
    c.linkFlags = "-static";
    c.libraries = {"c", "m"};
    c.runnerMode = 1;
    c.customRunnerPath = "/usr/bin/qemu-aarch64";
    c.customRunnerArgs = "-L /usr/aarch64-linux-gnu";
    c.useSandbox = true;
    return c;
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The console is the one member shared by the tests; files live in a
// QTemporaryDir local to each test, which deletes them when it goes out of scope. Since the
// console is a widget, a QApplication must exist before this object is built.
class TestProjectFile : public QObject
{
    Q_OBJECT

    QPlainTextEdit console;

    // Empty parts are skipped, so a trailing line break does not hide the last message. With
    // nothing logged the result is an empty string, and the contains() checks on it fail instead
    // of reading past the list.
    QString lastLine() const
    {
        const QStringList lines = console.toPlainText().split('\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    }

private slots:
    // Runs once before the first test. The log manager keeps writing to this widget, so the
    // registration has to come before any call whose message is checked.
    void initTestCase() { LogManager::instance()->registerConsole(LogChannel::General, &console); }
    // Runs before each test function and each data row; without it a message from an earlier row
    // could satisfy a later check.
    void init() { console.clear(); }

    void defaultsAreWrittenIndentedWithoutUnsavedFields()
    {
        QTemporaryDir dir;
        QString projectId, storeId;
        // Both identifiers go in empty and come back filled, which the comparisons with the JSON
        // below rely on.
        QVERIFY(ProjectFile::save(dir.path(), ProjectConfig(), projectId, storeId, ".quorlix_build"));
        QVERIFY(console.toPlainText().isEmpty());

        const QByteArray bytes = readFile(dir.filePath(".quorlix_project"));
        const QJsonObject json = QJsonDocument::fromJson(bytes).object();
        // Writing the parsed object again must give the same bytes. This proves the indented
        // layout and also that nothing stands before or after the object in the file.
        QCOMPARE(bytes, QJsonDocument(json).toJson(QJsonDocument::Indented));
        QCOMPARE(json.value("version").toInt(), 4);
        QCOMPARE(json.value("projectId").toString(), projectId);
        QCOMPARE(json.value("storeId").toString(), storeId);
        const QJsonObject build = json.value("build").toObject();
        // Comparing with a QJsonValue instead of calling toBool() makes a missing key fail: an
        // undefined value is not equal to false, while toBool() would turn it into false.
        QCOMPARE(build.value("autoDetect"), QJsonValue(true));
        QCOMPARE(build.value("trampoline"), QJsonValue(true));
        QCOMPARE(build.value("strictABI"), QJsonValue(false));
        QCOMPARE(build.value("exportGlobal"), QJsonValue(false));
        QCOMPARE(build.value("useSandbox"), QJsonValue(false));
        QCOMPARE(build.value("runnerMode"), QJsonValue(0));
        QCOMPARE(build.value("libraries"), QJsonValue(QJsonArray()));
        // A new key under "build" breaks this count on purpose of the format check; adapt it
        // together with everyFieldSet() and the round trip below.
        QCOMPARE(build.keys().size(), 17);
        // QJsonObject returns its keys sorted, hence the alphabetical list.
        QCOMPARE(json.value("target").toObject().keys(), QStringList({"abi", "arch", "cpu", "format", "type"}));
        // Lower-casing first catches a key such as watchdogMs whatever its capitals.
        const QByteArray text = bytes.toLower();
        QVERIFY(!text.contains("watchdog"));
        QVERIFY(!text.contains("reserved"));

        // Saving also creates the working folders; the first name is the build folder passed as
        // the last argument.
        for (const char *folder : {".quorlix_build", "Work", ".memo", ".quorlix_chronos"})
            QVERIFY2(QFileInfo(dir.filePath(folder)).isDir(), folder);
        QVERIFY(!QFile::exists(dir.filePath(".quorlix_project.tmp")));
        // A backup comes from replacing an older file, and the first save has none to replace.
        QVERIFY(!QFile::exists(dir.filePath(".quorlix_project.backup")));
    }

    void roundTripKeepsEveryFieldAndIdentifiers()
    {
        QTemporaryDir dir;
        QString projectId, storeId;
        QVERIFY(ProjectFile::save(dir.path(), everyFieldSet(), projectId, storeId, "out"));
        // Empty identifiers are replaced by two different ones, written without the braces that
        // QUuid adds by default.
        QVERIFY(!projectId.isEmpty() && !storeId.isEmpty() && projectId != storeId);
        QVERIFY(!projectId.contains('{'));
        const QByteArray first = readFile(dir.filePath(".quorlix_project"));

        // A second save keeps the identifiers and moves the old file aside.
        const QString keptProject = projectId, keptStore = storeId;
        // The description must differ from the first save, otherwise the backup could not be told
        // from the new file.
        ProjectConfig changed = everyFieldSet();
        changed.description = "second";
        QVERIFY(ProjectFile::save(dir.path(), changed, projectId, storeId, "out"));
        QCOMPARE(projectId, keptProject);
        QCOMPARE(storeId, keptStore);
        QCOMPARE(readFile(dir.filePath(".quorlix_project.backup")), first);
        QVERIFY(!QFile::exists(dir.filePath(".quorlix_project.tmp")));

        ProjectConfig read;
        // These two are set before loading to show that load() leaves them as they are; the last
        // two checks read them again.
        read.watchdogMs = 1234;
        read.reservedFlag = true;
        QString readProject, readStore;
        QVERIFY(ProjectFile::load(dir.path(), read, readProject, readStore));
        QCOMPARE(readProject, keptProject);
        QCOMPARE(readStore, keptStore);
        const ProjectConfig want = changed;
        QCOMPARE(read.name, want.name);
        QCOMPARE(read.description, want.description);
        QCOMPARE(read.path, want.path);
        QCOMPARE(read.arch, want.arch);
        QCOMPARE(read.cpu, want.cpu);
        QCOMPARE(read.format, want.format);
        QCOMPARE(read.abi, want.abi);
        QCOMPARE(read.type, want.type);
        QCOMPARE(read.assembler, want.assembler);
        QCOMPARE(read.customPath, want.customPath);
        QCOMPARE(read.syntax, want.syntax);
        QCOMPARE(read.entryPoint, want.entryPoint);
        QCOMPARE(read.autoDetect, want.autoDetect);
        QCOMPARE(read.trampoline, want.trampoline);
        QCOMPARE(read.strictABI, want.strictABI);
        QCOMPARE(read.linkerEngine, want.linkerEngine);
        QCOMPARE(read.exportGlobal, want.exportGlobal);
        QCOMPARE(read.linkerPath, want.linkerPath);
        QCOMPARE(read.asmFlags, want.asmFlags);
        QCOMPARE(read.linkFlags, want.linkFlags);
        QCOMPARE(read.libraries, want.libraries);
        QCOMPARE(read.runnerMode, want.runnerMode);
        QCOMPARE(read.customRunnerPath, want.customRunnerPath);
        QCOMPARE(read.customRunnerArgs, want.customRunnerArgs);
        QCOMPARE(read.useSandbox, want.useSandbox);
        // Not saved: they keep what the reader had.
        QCOMPARE(read.watchdogMs, 1234);
        QCOMPARE(read.reservedFlag, true);
    }

    // Each row carries both identifiers, since load() refuses a file without them. The other
    // columns give the values expected after conversion, where a missing or wrongly typed value
    // becomes false, 0 or an empty text and does not make the load fail.
    void readConversions_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("autoDetect");
        QTest::addColumn<bool>("trampoline");
        QTest::addColumn<int>("runnerMode");
        QTest::addColumn<QStringList>("libraries");
        const QByteArray ids = R"("projectId":"p","storeId":"s")";
        // autoDetect and trampoline are true in a new ProjectConfig, so false here shows that
        // load() overwrites the defaults even when "build" is absent.
        QTest::newRow("no build: every flag false") << "{" + ids + "}" << false << false << 0 << QStringList();
        QTest::newRow("build not an object") << "{" + ids + R"(,"build":7})" << false << false << 0 << QStringList();
        QTest::newRow("runnerMode 2.0") << "{" + ids + R"(,"build":{"runnerMode":2.0}})" << false << false << 2
                                        << QStringList();
        // 2.0 is a whole number and is read as 2, but 2.5 is not rounded or cut to 2: it counts as
        // no integer and gives 0.
        QTest::newRow("runnerMode 2.5") << "{" + ids + R"(,"build":{"runnerMode":2.5}})" << false << false << 0
                                        << QStringList();
        QTest::newRow("runnerMode as text")
            << "{" + ids + R"(,"build":{"runnerMode":"2"}})" << false << false << 0 << QStringList();
        // 4294967296 is 2 to the power of 32, too large for an int, so the result is 0.
        QTest::newRow("runnerMode beyond 32 bits")
            << "{" + ids + R"(,"build":{"runnerMode":4294967296}})" << false << false << 0 << QStringList();
        QTest::newRow("flag as text") << "{" + ids + R"(,"build":{"autoDetect":"true","trampoline":true}})" << false
                                      << true << 0 << QStringList();
        // The number 3 becomes an empty entry instead of being dropped, so the list keeps its
        // length of three and "m" its place.
        QTest::newRow("library not a string") << "{" + ids + R"(,"build":{"libraries":["c",3,"m"]}})" << false << false
                                              << 0 << QStringList({"c", "", "m"});
        // Older versions are read like the current version 4, and so is a file without a version.
        QTest::newRow("version 1") << "{" + ids + R"(,"version":1,"build":{"autoDetect":true}})" << true << false << 0
                                   << QStringList();
        QTest::newRow("version 3") << "{" + ids + R"(,"version":3})" << false << false << 0 << QStringList();
    }
    void readConversions()
    {
        QFETCH(QByteArray, json);
        QTemporaryDir dir;
        writeFile(dir.filePath(".quorlix_project"), json);
        ProjectConfig cfg;
        // A list left over from an earlier project must be replaced, also by an empty one when the
        // file names no libraries.
        cfg.libraries = {"stale"};
        QString projectId, storeId;
        QVERIFY(ProjectFile::load(dir.path(), cfg, projectId, storeId));
        QTEST(cfg.autoDetect, "autoDetect");
        QTEST(cfg.trampoline, "trampoline");
        QTEST(int(cfg.runnerMode), "runnerMode");
        QTEST(cfg.libraries, "libraries");
        QVERIFY(cfg.name.isEmpty() && cfg.assembler.isEmpty() && cfg.arch.isEmpty());
    }

    // The last column shows how far load() got. A bad storeId is noticed after projectId has been
    // handed out, so "p1" stays in the caller's variable; a syntax error or a newer version is
    // refused before that, so it stays empty.
    void refusedFilesStayUntouched_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("projectIdAfter");
        QTest::newRow("not JSON") << QByteArray("{\"name\": broken") << "Format de fichier projet"
                                  << "";
        QTest::newRow("empty") << QByteArray() << "Format de fichier projet"
                               << "";
        QTest::newRow("array") << QByteArray("[1,2]") << "Format de fichier projet"
                               << "";
        QTest::newRow("empty storeId") << QByteArray(R"({"projectId":"p1","storeId":""})")
                                       << "IDs techniques projectId ou storeId manquants"
                                       << "p1";
        // The number 5 is not turned into the text "5"; it counts as missing.
        QTest::newRow("storeId not text")
            << QByteArray(R"({"projectId":"p1","storeId":5})") << "IDs techniques projectId ou storeId manquants"
            << "p1";
        // save() writes version 4, so 5 is the first version refused.
        QTest::newRow("newer version") << QByteArray(R"({"version":5,"projectId":"p1","storeId":"s1"})")
                                       << "plus récent"
                                       << "";
    }
    void refusedFilesStayUntouched()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(".quorlix_project");
        writeFile(path, json);
        ProjectConfig cfg;
        cfg.name = "kept";
        QString projectId, storeId;
        QVERIFY(!ProjectFile::load(dir.path(), cfg, projectId, storeId));
        QVERIFY2(lastLine().contains("[ERR]") && lastLine().contains(message), qPrintable(lastLine()));
        QTEST(projectId, "projectIdAfter");
        QCOMPARE(cfg.name, QString("kept"));
        QCOMPARE(readFile(path), json);
        // The names begin with a dot, so QDir::Hidden is needed to see them. One entry means that
        // a refused load created no backup, temporary file or working folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({".quorlix_project"}));
    }

    void missingFileIsReported()
    {
        QTemporaryDir dir;
        ProjectConfig cfg;
        QString projectId, storeId;
        QVERIFY(!ProjectFile::load(dir.path(), cfg, projectId, storeId));
        QVERIFY(lastLine().contains("Impossible de lire .quorlix_project"));
    }

    void saveFailures()
    {
        QString projectId, storeId;
        // An empty folder path is refused without a message, unlike the failures that follow.
        QVERIFY(!ProjectFile::save(QString(), ProjectConfig(), projectId, storeId, "b"));
        QVERIFY(console.toPlainText().isEmpty());

        // A plain file where the project folder should be.
        QTemporaryDir dir;
        writeFile(dir.filePath("blocked"), "x");
        QVERIFY(!ProjectFile::save(dir.filePath("blocked"), ProjectConfig(), projectId, storeId, "b"));
        QVERIFY(lastLine().contains("Impossible de créer les dossiers du projet sur le disque."));
        QVERIFY(!projectId.isEmpty()); // created before the failure, kept in memory

        // Whatever stands at a temporary name (a folder, a link to a file
        // outside) is neither used nor written through: temporary files are
        // created fresh under unique names.
        QTemporaryDir outside;
        writeFile(outside.filePath("victim"), "outside");
        // This first save puts a project file in place, so the next one has to replace it while
        // the obstacles exist.
        QVERIFY(ProjectFile::save(dir.path(), ProjectConfig(), projectId, storeId, "b"));
        QVERIFY(QDir(dir.path()).mkdir(".quorlix_project.tmp"));
        QVERIFY(QFile::link(outside.filePath("victim"), dir.filePath(".quorlix_project.tmp.link")));
        QVERIFY(ProjectFile::save(dir.path(), everyFieldSet(), projectId, storeId, "b"));
        QCOMPARE(readFile(outside.filePath("victim")), QByteArray("outside"));
        QVERIFY(!QFileInfo(dir.filePath(".quorlix_project")).isSymLink());
        // The obstacles are removed before the listing below is taken, so that it holds what the
        // saves themselves left.
        QVERIFY(QDir(dir.filePath(".quorlix_project.tmp")).removeRecursively());
        QVERIFY(QFile::remove(dir.filePath(".quorlix_project.tmp.link")));
        const QByteArray before = readFile(dir.filePath(".quorlix_project"));
        const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        // A write cut short (as by a full disk) fails and keeps the old file.
        signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, writing past the size limit returns an error; the default action
        // of the signal would end the whole test program.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Lowering just the soft limit lets the old value be restored without special rights. The
        // project file is far longer than 64 bytes, so its write stops midway.
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool saved = ProjectFile::save(dir.path(), everyFieldSet(), projectId, storeId, "b");
        // The limit is restored before any check, because a failing QVERIFY returns at once and
        // would leave the limit on for the remaining tests.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!saved);
        QVERIFY(lastLine().contains("[ERR]"));
        QCOMPARE(readFile(dir.filePath(".quorlix_project")), before);
        // No temporary file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
    }
};

// The class is declared in a source file, so the generated moc code has to be included after it;
// without that its meta-object, through which QtTest finds the slots, is not defined.
QUORLIX_TEST_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
