/*
 * Checks SafeFile on real files in temporary folders: writing, copying, reading, keeping a backup,
 * deciding whether a folder belongs to a project, and removing a tree. The tests look at more than
 * the returned value: they read back what stands on disk, list the folder to find leftovers, and
 * place a file outside that must stay as it was. Some expected error texts are French and have to
 * match the messages SafeFile gives. The code needs a POSIX system for its named pipes and file
 * size limits.
 */
#include "safefile.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using testenv::readFile;
using testenv::writeFile;

namespace {

// Hidden and System are needed to see leftovers with a leading dot, dangling links and pipes. QDir
// sorts by name by default, so the result can be compared with a fixed list.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Runs the action under a file size limit, as a full disk would cut writes.
template <typename Action> bool withSizeLimit(rlim_t bytes, Action action)
{
    // By default this signal ends the process. Once it is ignored, a write beyond the limit fails
    // with an error that the action can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered; the hard one stays, so the process may raise the limit again
    // afterwards.
    rlimit small = old;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool result = action();
    // The limit holds for the whole process, so it must be restored before a test writes its next
    // file. The action has to return normally to get here.
    setrlimit(RLIMIT_FSIZE, &old);
    return result;
}

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
    void writeReplacesWhateverStandsThere_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::newRow("nothing") << "none";
        QTest::newRow("a file") << "file";
        QTest::newRow("a link to a file outside") << "link";
        QTest::newRow("a dangling link") << "dangling";
    }
    void writeReplacesWhateverStandsThere()
    {
        QFETCH(QString, existing);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString target = dir.filePath("data.json");
        writeFile(outside.filePath("victim"), "outside");
        if (existing == "file") {
            writeFile(target, "old");
            // Mode 0640 differs from the 0644 that a new file gets under the usual umask of 022,
            // so permissions lost in the replacement would show.
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        } else if (existing == "link") {
            QVERIFY(QFile::link(outside.filePath("victim"), target));
        } else if (existing == "dangling") {
            QVERIFY(QFile::link(outside.filePath("missing"), target));
        }
        // Old fixed temporary names are not used either.
        QVERIFY(QFile::link(outside.filePath("victim"), target + ".tmp"));

        // Taken before the write, as the old file is gone afterwards; only the "file" row uses it.
        const QFile::Permissions mode = QFile::permissions(target);
        QString error;
        QVERIFY(SafeFile::write(target, "new content", SafeFile::Durability::Synced, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(readFile(target), QByteArray("new content"));
        // The link itself is replaced by a regular file. Writing through it would have changed
        // "victim", or created "missing" in the dangling case.
        QVERIFY(!QFileInfo(target).isSymLink());
        QCOMPARE(readFile(outside.filePath("victim")), QByteArray("outside"));
        QVERIFY(!QFileInfo::exists(outside.filePath("missing")));
        // The .tmp entry is the link laid above; any third name would be a temporary file left
        // behind.
        QCOMPARE(entries(dir.path()), QStringList({"data.json", "data.json.tmp"}));
        if (existing == "file")
            QCOMPARE(QFile::permissions(target), mode);
    }

    void fullDiskKeepsThePreviousFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("data");
        writeFile(target, "precious");
        // Both files are made before the limit applies, since 4096 bytes would not fit under 64.
        writeFile(dir.filePath("big"), QByteArray(4096, 'x'));
        QString error;
        // 1000 bytes cannot fit under 64, so the write breaks off; the old content survives only
        // if the target is left alone until the new data is complete.
        QVERIFY(!withSizeLimit(
            64, [&] { return SafeFile::write(target, QByteArray(1000, 'y'), SafeFile::Durability::Synced, &error); }));
        QVERIFY(!error.isEmpty());
        QVERIFY(!withSizeLimit(64, [&] { return SafeFile::copy(dir.filePath("big"), target); }));
        QCOMPARE(readFile(target), QByteArray("precious"));
        // The cut-off writes must also clean up their partial files.
        QCOMPARE(entries(dir.path()), QStringList({"big", "data"}));
    }

    void copyKeepsPermissionsAndAddsWhatIsAsked()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("tool");
        writeFile(source, "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(SafeFile::copy(source, dir.filePath("plain")));
        QCOMPARE(QFile::permissions(dir.filePath("plain")), QFile::permissions(source));
        // The extra permission is added to those of the source: 0604 becomes 0704.
        QVERIFY(SafeFile::copy(source, dir.filePath("runnable"), QFile::ExeOwner));
        QVERIFY(QFileInfo(dir.filePath("runnable")).isExecutable());
        QCOMPARE(readFile(dir.filePath("runnable")), QByteArray("#!/bin/sh\n"));

        // A folder in the way is not replaced, and nothing is left behind.
        QVERIFY(QDir(dir.path()).mkpath("folder/inside"));
        QString error;
        // The empty braces ask for no extra permissions; they are there to reach the later
        // arguments.
        QVERIFY(!SafeFile::copy(source, dir.filePath("folder"), {}, SafeFile::Durability::Flushed, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(dir.filePath("folder/inside")).isDir());
        QCOMPARE(entries(dir.path()), QStringList({"folder", "plain", "runnable", "tool"}));
    }

    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readable");
        QTest::newRow("regular file") << "file" << true;
        QTest::newRow("link to a file") << "link" << true;
        // Opening a pipe for reading normally waits for a writer, so a careless read would hang
        // here instead of failing.
        QTest::newRow("named pipe") << "fifo" << false;
        QTest::newRow("folder") << "folder" << false;
        // The device row uses /dev/zero, which never ends, so reading until the end of the file
        // would not return.
        QTest::newRow("device") << "device" << false;
        QTest::newRow("missing") << "missing" << false;
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        QString path = dir.filePath("entry");
        writeFile(dir.filePath("real"), "content");
        // "missing" matches no branch and keeps the path "entry", where nothing was made.
        if (kind == "file")
            path = dir.filePath("real");
        else if (kind == "link")
            QVERIFY(QFile::link(dir.filePath("real"), path));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir("entry"));
        else if (kind == "device")
            path = "/dev/zero";

        QByteArray bytes;
        QString error;
        QCOMPARE(SafeFile::read(path, &bytes, &error), readable);
        QCOMPARE(SafeFile::isRegularFile(path), readable);
        // A refused read leaves the buffer empty, and an error text is set exactly when the read
        // fails.
        QCOMPARE(bytes, readable ? QByteArray("content") : QByteArray());
        QCOMPARE(error.isEmpty(), readable);
        if (kind == "fifo" || kind == "folder")
            QVERIFY(error.contains("n'est pas un fichier ordinaire"));
        // Reads as an implication: if the copy succeeds, the source must be one that can be read.
        QVERIFY(!SafeFile::copy(path, dir.filePath("copy")) || readable);
    }

    void readRefusesWhatIsTooLarge()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("f"), QByteArray(100, 'a'));
        QByteArray bytes;
        // The limit is inclusive: 100 bytes pass with a limit of 100 and are refused with 99.
        QVERIFY(SafeFile::read(dir.filePath("f"), &bytes, nullptr, 100));
        QString error;
        QVERIFY(!SafeFile::read(dir.filePath("f"), &bytes, &error, 99));
        QVERIFY(error.contains("trop volumineux"));
    }

    void readStopsWhenCancelled_data()
    {
        QTest::addColumn<int>("blocksBeforeCancel");
        QTest::addColumn<bool>("read");
        // The number is how often the callback answers "go on" first. With 0 the first question
        // cancels, with 1 the second does, and 1000 is more than this file leads to.
        QTest::newRow("at once") << 0 << false;
        QTest::newRow("after a block") << 1 << false;
        QTest::newRow("never") << 1000 << true;
    }
    void readStopsWhenCancelled()
    {
        QFETCH(int, blocksBeforeCancel);
        QFETCH(bool, read);
        QTemporaryDir dir;
        // Large enough that the read has to ask more than once, which the row "after a block"
        // depends on.
        writeFile(dir.filePath("f"), QByteArray(300000, 'a'));
        int asked = 0;
        // These 9 characters are the size expected below after a cancelled read, which must not
        // hand over a partial result.
        QByteArray bytes = "untouched";
        QString error;
        // With -1 as the limit the 300000 bytes are let through, so the callback alone decides the
        // outcome.
        QCOMPARE(SafeFile::read(dir.filePath("f"), &bytes, &error, -1, [&] { return asked++ >= blocksBeforeCancel; }),
                 read);
        QCOMPARE(bytes.size(), read ? 300000 : 9);
        QCOMPARE(error.contains("interrompue"), !read);
    }

    void backupKeepsThePreviousContent()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("tree");
        const QString backup = dir.filePath("tree.backup");
        // With no target there is nothing to keep: the call succeeds and makes no backup.
        QVERIFY(SafeFile::keepBackup(target, backup));
        QVERIFY(!QFileInfo::exists(backup));
        writeFile(target, "first");
        // A backup from an earlier round must be replaced, not stop the new one.
        writeFile(backup, "older");
        QVERIFY(SafeFile::keepBackup(target, backup));
        QVERIFY(SafeFile::write(target, "second"));
        QCOMPARE(readFile(backup), QByteArray("first"));
        QCOMPARE(readFile(target), QByteArray("second"));
        // One generation is kept: this second round replaces "first" with "second" while the
        // target moves on to "third".
        QVERIFY(SafeFile::keepBackup(target, backup));
        QVERIFY(SafeFile::write(target, "third"));
        QCOMPARE(readFile(backup), QByteArray("second"));
    }

    // The project folder P holds: a folder "real/sub", a file "file", a link
    // "out" to a folder outside, a link "in" to "real" and a link "root"
    // to P itself; "linked" is a link to P.
    void ownFolders_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("rootItself");
        QTest::addColumn<bool>("own");
        QTest::newRow("folder inside") << "P"
                                       << "P/real" << false << true;
        QTest::newRow("nested folder") << "P/"
                                       << "P/real/sub" << false << true;
        // Folders that do not exist yet count as own when the part that exists lies in the
        // project.
        QTest::newRow("not yet made") << "P"
                                      << "P/real/new/deeper" << false << true;
        QTest::newRow("link outside") << "P"
                                      << "P/out" << false << false;
        QTest::newRow("below a link outside") << "P"
                                              << "P/out/x" << false << false;
        // A link below the root is refused even if it leads back into the project; where it points
        // makes no difference.
        QTest::newRow("link inside") << "P"
                                     << "P/in" << false << false;
        QTest::newRow("link to the project") << "P"
                                             << "P/root" << false << false;
        QTest::newRow("a file") << "P"
                                << "P/file" << false << false;
        QTest::newRow("below a file") << "P"
                                      << "P/file/x" << false << false;
        QTest::newRow("the project itself") << "P"
                                            << "P" << false << false;
        // "P/." is the root under another spelling, so the flag must apply after the path is
        // cleaned up.
        QTest::newRow("the project itself, allowed") << "P"
                                                     << "P/." << true << true;
        QTest::newRow("dot dot back in") << "P"
                                         << "P/real/../real" << false << true;
        QTest::newRow("leaves by dot dot") << "P"
                                           << "P/../elsewhere" << false << false;
        // The flag is on here, which shows that it admits the root and not just any folder.
        QTest::newRow("outside") << "P"
                                 << "/" << true << false;
        // The root itself may be reached through a link; links are refused only below it.
        QTest::newRow("project reached by a link") << "linked"
                                                   << "linked/real" << false << true;
        // Allowing the root does not help if it is missing or, as in the next row, not a folder.
        QTest::newRow("project gone") << "gone"
                                      << "gone" << true << false;
        QTest::newRow("project is a file") << "P/file"
                                           << "P/file" << true << false;
        QTest::newRow("no project") << ""
                                    << "P/real" << false << false;
    }
    void ownFolders()
    {
        QFETCH(QString, root);
        QFETCH(QString, folder);
        QFETCH(bool, rootItself);
        QFETCH(bool, own);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString p = dir.filePath("P");
        QVERIFY(QDir().mkpath(p + "/real/sub"));
        writeFile(p + "/file", "f");
        QVERIFY(QFile::link(outside.path(), p + "/out"));
        QVERIFY(QFile::link(p + "/real", p + "/in"));
        QVERIFY(QFile::link(p, p + "/root"));
        QVERIFY(QFile::link(p, dir.filePath("linked")));
        // Puts the table's relative paths below the temporary folder: "P/real" becomes the real
        // folder made above. An empty path must stay empty, as it would otherwise turn into the
        // temporary folder and the "no project" row would test something else.
        const auto at = [&](const QString &path) {
            return path.isEmpty() || path.startsWith('/') ? path : dir.filePath(path);
        };
        QCOMPARE(SafeFile::isOwnFolder(at(root), at(folder), rootItself), own);
    }

    void removeTreeLeavesWhatLinksPointTo_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::newRow("nothing") << "none";
        QTest::newRow("a file") << "file";
        // The link inside the tree has to go without the removal following it into the folder
        // outside.
        QTest::newRow("a folder holding a link to a folder outside") << "folder";
        QTest::newRow("a link to a folder outside") << "link";
        QTest::newRow("a dangling link") << "dangling";
    }
    void removeTreeLeavesWhatLinksPointTo()
    {
        QFETCH(QString, existing);
        QTemporaryDir dir;
        QTemporaryDir outside;
        // Relies on writeFile to make the folder "keep" as well.
        writeFile(outside.filePath("keep/victim"), "outside");
        const QString tree = dir.filePath("tree");
        if (existing == "file") {
            writeFile(tree, "f");
        } else if (existing == "folder") {
            writeFile(tree + "/sub/a.o", "object");
            QVERIFY(QFile::link(outside.filePath("keep"), tree + "/sub/out"));
        } else if (existing == "link") {
            QVERIFY(QFile::link(outside.filePath("keep"), tree));
        } else if (existing == "dangling") {
            QVERIFY(QFile::link(outside.filePath("missing"), tree));
        }
        // Must succeed in the "nothing" row too, where there is no tree to remove.
        QVERIFY(SafeFile::removeTree(tree));
        // exists() follows links and is false for a dangling one, so the link itself needs its own
        // check.
        QVERIFY(!QFileInfo(tree).exists() && !QFileInfo(tree).isSymLink());
        QCOMPARE(readFile(outside.filePath("keep/victim")), QByteArray("outside"));
    }
};

QUORLIX_TEST_MAIN_APP(TestSafeFile, QCoreApplication)
#include "tst_safefile.moc"
