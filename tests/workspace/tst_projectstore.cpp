/*
 * Exercises ProjectStore against real temporary folders, comparing what its methods return with
 * what is on disk. Store files are addressed by UUID keys, and newId() supplies fresh ones. The
 * testenv helpers readFile and writeFile bypass the store, so a test can plant raw bytes or check
 * them without relying on the code it tests, and storeEntries() shows whether a call left or
 * removed a file. The later tests pass malformed keys, symbolic links and rename targets that must
 * be refused, then check that the files around the store are unchanged.
 */
#include "projectstore.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>
#include <sys/resource.h>

using testenv::readFile;
using testenv::writeFile;

namespace {

// The form without braces matters: craftedIdentifiersAreRefused expects the same UUID inside
// braces to be rejected.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QStringList storeEntries(const ProjectStore &store)
{
    // Hidden entries are included so that a dot-named temporary file left behind by a save would
    // make a comparison fail.
    QStringList names = QDir(store.getStorePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // This sort is case-sensitive by default; a caller expecting several names sorts its own list
    // the same way, so both sides end up in the same order.
    names.sort();
    return names;
}

} // namespace

class TestProjectStore : public QObject
{
    Q_OBJECT

private slots:
    void createsStoreFolderAndSessionPath()
    {
        QTemporaryDir dir;
        // The folder "p" does not exist yet, so the constructor has to create it as well as the
        // .store folder inside it.
        ProjectStore store(dir.filePath("p"));
        QVERIFY(QFileInfo(dir.filePath("p/.store")).isDir());
        QCOMPARE(store.getSessionPath(), dir.filePath("p/.store/session.quorlix_session"));
    }

    void lookUpByIdentifierPattern()
    {
        QTemporaryDir dir;
        ProjectStore store(dir.path());
        const QString id = newId();
        // Nothing yet: where a first write would go, without extension.
        QCOMPARE(store.getPhysicalPath(id), dir.path() + "/.store/" + id);
        // A missing file reads as empty text, so an empty result alone does not tell a caller
        // whether the file exists.
        QVERIFY(store.readFile(id).isEmpty());

        // A new tree file is created under identifier + extension and found
        // again by the bare identifier.
        const QString written = store.createFile(id + ".s", "mov x0, #1\n");
        QCOMPARE(QFileInfo(written).fileName(), id + ".s");
        QCOMPARE(store.getPhysicalPath(id), QFileInfo(written).absoluteFilePath());
        QCOMPARE(store.readFile(id), QString("mov x0, #1\n"));
        // Saving by the bare identifier must reach the existing file with its .s extension, not
        // start a second file without one; reading the path returned by createFile proves it.
        QVERIFY(store.saveFile(id, "ret\n"));
        QCOMPARE(readFile(written), QByteArray("ret\n"));

        // The bare identifier wins over one with an extension.
        writeFile(dir.path() + "/.store/" + id, "bare");
        // Both id and id + ".s" now exist, so this checks precedence and not just lookup.
        QCOMPARE(store.readFile(id), QString("bare"));

        // Another identifier's files never match.
        const QString other = newId();
        // The store is no longer empty here, yet an unknown identifier still gets the path of a
        // would-be first write.
        QCOMPARE(store.getPhysicalPath(other), dir.path() + "/.store/" + other);
    }

    void readsUtf8AndDropsCarriageReturns()
    {
        QTemporaryDir dir;
        ProjectStore store(dir.path());
        const QString id = newId();
        // Written around the store so that the carriage returns surely reach the disk; only the
        // reading side is under test.
        writeFile(dir.path() + "/.store/" + id + ".s", "é\r\nb\r\n");
        QCOMPARE(store.readFile(id), QString("é\nb\n"));
    }

    // The new extension runs from the last dot of the name to its end, so "a.tar.gz" gives ".gz"
    // and "weird." gives a lone ".". A name with no dot falls back to ".s".
    void extensionFollowsRename_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("inc") << "macros.inc"
                             << ".inc";
        QTest::newRow("no dot gives .s") << "README"
                                         << ".s";
        // Source and target are the same path here, and this must count as success, not as a clash
        // with an existing file.
        QTest::newRow("same extension") << "other.s"
                                        << ".s";
        QTest::newRow("last dot") << "a.tar.gz"
                                  << ".gz";
        QTest::newRow("trailing dot") << "weird."
                                      << ".";
    }
    void extensionFollowsRename()
    {
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        ProjectStore store(dir.path());
        const QString id = newId();
        store.createFile(id + ".s", "x");
        QVERIFY(store.updateExtension(id, name));
        // Comparing the whole listing shows that the old name is gone as well as that the new one
        // exists.
        QCOMPARE(storeEntries(store), QStringList({id + suffix}));
        QCOMPARE(store.readFile(id), QString("x"));
    }

    void renameRefusedWhenTargetExistsOrNothingToRename()
    {
        QTemporaryDir dir;
        ProjectStore store(dir.path());
        const QString id = newId();
        QVERIFY(!store.updateExtension(id, "a.inc")); // no store file at all
        store.createFile(id + ".s", "s");
        writeFile(dir.path() + "/.store/" + id + ".inc", "inc");
        // Two files now match the identifier and the folder's listing order picks
        // one: whichever it is, nothing may be overwritten.
        const bool renamed = store.updateExtension(id, "a.inc");
        // Success is allowed only if the lookup picked the .inc file, since its rename changes
        // nothing. If it picked the .s file, the target is taken and the call must return false.
        // Asking for the path afterwards is valid because neither outcome alters the folder.
        QCOMPARE(renamed, store.getPhysicalPath(id).endsWith(".inc"));
        QCOMPARE(readFile(dir.path() + "/.store/" + id + ".s"), QByteArray("s"));
        QCOMPARE(readFile(dir.path() + "/.store/" + id + ".inc"), QByteArray("inc"));
    }

    void importKeepsSuffixAndNeverOverwrites()
    {
        QTemporaryDir dir;
        ProjectStore store(dir.filePath("p"));
        writeFile(dir.filePath("start.S"), "first");
        writeFile(dir.filePath("Makefile"), "all:");
        const QString id = newId(), plain = newId();
        QVERIFY(store.importFile(id, dir.filePath("start.S")));
        // The suffix keeps its case: "start.S" is stored with ".S", not ".s".
        QCOMPARE(QFileInfo(store.getPhysicalPath(id)).fileName(), id + ".S");
        writeFile(dir.filePath("start.S"), "second");
        // The identifier already has a file, so the second import fails although the source now
        // holds different text, and the first content stays.
        QVERIFY(!store.importFile(id, dir.filePath("start.S")));
        QCOMPARE(store.readFile(id), QString("first"));
        QVERIFY(store.importFile(plain, dir.filePath("Makefile")));
        // Unlike updateExtension, an import adds no default ".s": a source without a suffix is
        // stored under the bare identifier.
        QCOMPARE(QFileInfo(store.getPhysicalPath(plain)).fileName(), plain);
        QVERIFY(!store.importFile(newId(), dir.filePath("missing.s")));
    }

    void removeFile()
    {
        QTemporaryDir dir;
        ProjectStore store(dir.path());
        const QString id = newId();
        // Removing an identifier that has no file reports failure instead of passing silently.
        QVERIFY(!store.removeFile(id));
        store.createFile(id + ".s", "x");
        QVERIFY(store.removeFile(id));
        QVERIFY(storeEntries(store).isEmpty());
    }

    // A failed write keeps the previous content and says so.
    void failedSaveKeepsPreviousContent()
    {
        QTemporaryDir dir;
        ProjectStore store(dir.path());
        const QString id = newId();
        QVERIFY(store.saveFile(id, "precious"));
        // A file size limit makes the write itself fail half-way, as a full
        // disk would, whatever the rights the test runs with.
        signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit drops to 4 bytes, so the 22-byte text cannot fit, while the
        // untouched hard limit allows raising it again. As SIGXFSZ is ignored, the write returns
        // an error instead of ending the process.
        small.rlim_cur = 4;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool saved = store.saveFile(id, "a much longer new text");
        // The limit covers the whole process, so it is restored before the checks: a failing
        // QVERIFY returns at once and would leave the limit in force for later tests.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!saved);
        QCOMPARE(store.readFile(id), QString("precious"));
        // The only entry left must be the file itself, with no partly written temporary file
        // beside it.
        QCOMPARE(storeEntries(store), QStringList({id}));
    }

    // Identifiers come from the tree file: anything but the form the system
    // writes is refused, and nothing outside the store is read, written or
    // deleted.
    void craftedIdentifiersAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << "";
        QTest::newRow("parent") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("climbs out") << "../outside.txt";
        QTest::newRow("uuid then climbs") << newId() + "/../../outside.txt";
        // A placeholder, because the absolute path depends on a temporary folder that exists only
        // once the test function runs.
        QTest::newRow("absolute") << "@OUTSIDE@";
        QTest::newRow("wildcard") << "*";
        QTest::newRow("uuid wildcard") << newId().left(8) + "*";
        QTest::newRow("braces") << "{" + newId() + "}";
        // This names a real file in the store folder, yet it is not a UUID key, so the store's
        // file methods must not reach it.
        QTest::newRow("session file") << "session.quorlix_session";
        QTest::newRow("uuid with dotdot suffix") << newId() + "..";
        QTest::newRow("uuid with backslash") << newId() + ".s\\x";
        // In QRegularExpression, "$" also matches just before a final newline, so a check anchored
        // that way would let this row and the next one through.
        QTest::newRow("uuid then newline") << newId() + "\n";
        QTest::newRow("uuid with suffix then newline") << newId() + ".s\n";
    }
    void craftedIdentifiersAreRefused()
    {
        QFETCH(QString, key);
        QTemporaryDir outer;
        key.replace("@OUTSIDE@", outer.filePath("outside.txt"));
        const QString project = outer.filePath("project");
        ProjectStore store(project);
        writeFile(outer.filePath("outside.txt"), "outside");
        writeFile(project + "/.store/session.quorlix_session", "{}");
        // Catches the climbing keys: from project/.store, both "../outside.txt" and a UUID
        // followed by "/../../outside.txt" resolve to this file. The copy in the outer folder is
        // the one the absolute key points at.
        writeFile(project + "/outside.txt", "outside");
        const QString someId = newId();
        store.createFile(someId + ".s", "real");

        // An expected message that never arrives fails the test, and each call here covers one
        // message, so every operation below has to log its own warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Store\\]"));
        QVERIFY(store.getPhysicalPath(key).isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Store\\]"));
        QVERIFY(store.readFile(key).isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Store\\]"));
        QVERIFY(!store.saveFile(key, "overwritten"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Store\\]"));
        // The return value is not checked; the directory listing at the end shows that no file was
        // created.
        store.createFile(key, "overwritten");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Store\\]"));
        QVERIFY(!store.removeFile(key));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Store\\]"));
        QVERIFY(!store.importFile(key, outer.filePath("outside.txt")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Store\\]"));
        QVERIFY(!store.updateExtension(key, "x.s"));

        QCOMPARE(readFile(outer.filePath("outside.txt")), QByteArray("outside"));
        QCOMPARE(readFile(project + "/outside.txt"), QByteArray("outside"));
        QCOMPARE(readFile(project + "/.store/session.quorlix_session"), QByteArray("{}"));
        QStringList expected{"session.quorlix_session", someId + ".s"};
        expected.sort();
        QCOMPARE(storeEntries(store), expected);
        QCOMPARE(store.readFile(someId), QString("real"));
    }

    void linksInTheStoreAreRefused_data()
    {
        QTest::addColumn<bool>("wholeStore");
        QTest::newRow("store file is a link") << false;
        QTest::newRow("store folder is a link") << true;
    }
    void linksInTheStoreAreRefused()
    {
        QFETCH(bool, wholeStore);
        QTemporaryDir outer;
        const QString id = newId();
        const QString outside = outer.filePath("elsewhere");
        QDir().mkpath(outside);
        writeFile(outside + "/" + id + ".s", "secret");
        const QString project = outer.filePath("project");
        if (wholeStore) {
            QDir().mkpath(project);
            // The link has to be in place before the ProjectStore is built, because the
            // constructor creates .store when it is missing. That is also why this branch makes
            // only the project folder.
            QVERIFY(QFile::link(outside, project + "/.store"));
        } else {
            QDir().mkpath(project + "/.store");
            QVERIFY(QFile::link(outside + "/" + id + ".s", project + "/.store/" + id + ".s"));
        }
        ProjectStore store(project);

        // The identifier is well formed, so the refusal must come from the link; the longer
        // pattern makes sure that a warning about the key would not satisfy the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Store\\] Lien symbolique"));
        QVERIFY(store.readFile(id).isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Store\\] Lien symbolique"));
        QVERIFY(!store.saveFile(id, "overwritten"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Store\\] Lien symbolique"));
        QVERIFY(!store.removeFile(id));
        QCOMPARE(readFile(outside + "/" + id + ".s"), QByteArray("secret"));
    }

    void crafedRenameTargetIsRefused()
    {
        QTemporaryDir dir;
        ProjectStore store(dir.path());
        const QString id = newId();
        store.createFile(id + ".s", "x");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Store\\]"));
        // The identifier is valid and the new name is at fault. By the last-dot rule its extension
        // would be "./escape", whose slash would turn the file name into a path.
        QVERIFY(!store.updateExtension(id, "a./../../escape"));
        QCOMPARE(storeEntries(store), QStringList({id + ".s"}));
    }

    void uppercaseIdentifiersAreAccepted()
    {
        // newId() yields lower-case digits, so the upper-case form has to be tested explicitly.
        QVERIFY(ProjectStore::isValidStoreId(newId().toUpper()));
        QVERIFY(ProjectStore::isValidStoreKey(newId() + ".asm"));
        // A key may carry an extension, while an identifier is the bare UUID; the same text passes
        // one check and fails the other.
        QVERIFY(!ProjectStore::isValidStoreId(newId() + ".asm"));
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its generated .moc must be included after it,
// or the meta-object code would be missing at link time.
QUORLIX_TEST_MAIN(TestProjectStore)
#include "tst_projectstore.moc"
