/*
 * Drives real git in temporary folders to check what a snapshot may touch. A typical test creates
 * a project, puts files into its tree and store, calls createSnapshot, then asks git directly,
 * through a small helper, what was committed. The refusal tests first alter the snapshot folder or
 * its .git by hand, then check that the call returns false and that a second repository, or a
 * marker file a started program would leave, shows no trace. One text console is shared by the
 * whole class, so tests that read a refusal clear it just before the call they check.
 */
#include "gitcontroller.h"
#include "logmanager.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "settingscontroller.h"
#include "testenv.h"

#include <QApplication>
#include <QDirIterator>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

using testenv::readFile;
using testenv::writeFile;

namespace {

// git run by the test itself, in a folder, with the isolated configuration.
QString git(const QString &folder, const QStringList &args, int *exitCode = nullptr)
{
    // Blocks for up to ten seconds, then returns trimmed standard output. Error text is not part
    // of the result, so an empty string can mean either a quiet success or a failure; callers that
    // must tell them apart pass exitCode.
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start("git", args);
    p.waitForFinished(10000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A repository without commits makes rev-list fail because HEAD does not resolve yet, and that
// counts as 0. Git also searches upwards, so for a folder without its own .git the number comes
// from an enclosing repository.
int commitCount(const QString &folder)
{
    int code = 0;
    const QString out = git(folder, {"rev-list", "--count", "HEAD"}, &code);
    return code == 0 ? out.toInt() : 0;
}

// The path is the parent folder, not the project folder: with location /tmp/a the project ends up
// in /tmp/a/P, which is what openProject is given later.
ProjectConfig configFor(const QString &location)
{
    ProjectConfig cfg;
    cfg.name = "P";
    cfg.path = location;
    return cfg;
}

// Every file under a folder (links not followed) with its content, to show
// that nothing there changed.
QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden is needed to reach inside .git, and System to list dangling links. Without
    // FollowSymlinks the iterator reports a link to a folder but does not descend into it.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // Folders get a fixed word as content, so an added or removed empty folder changes the map
        // too. The link test has to come before isFile, which looks through a link at its target.
        QByteArray content = "folder";
        if (info.isSymLink())
            content = "link:" + info.symLinkTarget().toUtf8();
        else if (info.isFile())
            content = readFile(path);
        files.insert(QDir(folder).relativeFilePath(path), content);
    }
    return files;
}

// A shell command for a git filter that leaves a mark each time git runs it.
QString markingFilter(const QString &marker)
{
    // The trailing cat hands the input back unchanged, so git would accept the filter's result and
    // the marker would be the one sign that it ran. The marker path must not contain a single
    // quote, which would end the sh argument early.
    return "sh -c 'echo ran >> \"" + marker + "\"; cat'";
}

} // namespace

// Qt Test runs the private slots in order, with initTestCase first. Settings and console live as
// long as the class, while each test builds its own controller and, where it needs files, its own
// temporary folder.
class TestGitController : public QObject
{
    Q_OBJECT

    SettingsController settings;
    QPlainTextEdit console; // the general console, where refusals are explained

    // Puts the node in the tree and its text in the store under the node's storeId; nothing
    // reaches the snapshot folder until createSnapshot copies it there. An empty folder name means
    // the root, and any other name must already exist in the tree.
    ProjectNode *addFile(ProjectController &pc, const QString &folder, const QString &name, const QString &text)
    {
        ProjectModel *m = pc.getModel();
        ProjectNode *dir = folder.isEmpty() ? m->getRoot() : m->findFolderChild(m->getRoot(), folder);
        ProjectNode *node = m->nodeFromIndex(m->addFile(m->indexFromNode(dir), name));
        pc.getStore()->saveFile(node->storeId, text);
        return node;
    }

private slots:
    void initTestCase()
    {
        ProjectController pc(&settings, nullptr);
        // A skip inside initTestCase skips the whole class, so the later tests can take an
        // installed git for granted.
        if (!pc.getGitController()->isGitAvailable())
            QSKIP("git is not installed");
        LogManager::instance()->registerConsole(LogChannel::General, &console);
    }

    void nothingWithoutProject()
    {
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.getGitController()->getGitPath().isEmpty());
        QVERIFY(!pc.getGitController()->initRepository());
        QVERIFY(!pc.getGitController()->createSnapshot("x"));
        // The second way of having no project: a git controller built with a null pointer has to
        // answer just like one whose project controller has nothing open.
        gitController orphan(nullptr);
        QVERIFY(orphan.getGitPath().isEmpty());
        QVERIFY(!orphan.initRepository());
    }

    // The snapshot folder is still known after a close; it is left alone.
    void nothingAfterClose()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path())));
        // Taken before the close, so that the comparison further down shows the path outliving it.
        // The refusals after closing therefore come from the closed state and not from a lost
        // path.
        const QString snap = pc.getGitPath();
        addFile(pc, "src", "main.s", "x\n");
        QVERIFY(pc.getGitController()->createSnapshot("first"));
        QVERIFY(pc.closeProject());
        QCOMPARE(pc.getGitPath(), snap);

        QVERIFY(!pc.getGitController()->initRepository());
        QVERIFY(!pc.getGitController()->createSnapshot("after close"));
        QCOMPARE(commitCount(snap), 1);
        QCOMPARE(readFile(snap + "/src/main.s"), QByteArray("x\n"));
        // Porcelain status prints a line for each changed or untracked file, so empty output shows
        // that the working files were not rewritten either, which the commit count alone would
        // miss.
        QVERIFY(git(snap, {"status", "--porcelain"}).isEmpty());
    }

    // The project lives inside another repository: snapshots go to the
    // snapshot folder's own repository only.
    void snapshotsCommitIntoTheirOwnRepositoryOnly()
    {
        QTemporaryDir dir;
        // The outer repository sits in the parent of P. Git run in a folder without its own .git
        // climbs until it finds one, so this is where a misdirected snapshot would land.
        QVERIFY(git(dir.path(), {"init", "-q"}).isEmpty());
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path())));
        const QString snap = pc.getGitPath();
        QVERIFY(QFileInfo(snap + "/.git").isDir());
        QCOMPARE(git(snap, {"config", "user.name"}), QString("QUORLIX User"));
        QCOMPARE(git(snap, {"config", "user.email"}), gitController::userEmail());

        ProjectNode *mainS = addFile(pc, "src", "main.s", "v1\n");
        addFile(pc, "headers", "defs.inc", "h\n");
        ProjectNode *kept = addFile(pc, "templates", "t.tpl", "t\n");
        addFile(pc, "", "notes.txt", "n\n");
        // In the project the memo file is named after the storeId; in the snapshot it follows the
        // tree path, so the memo of src/main.s is expected at .memo/src/main.s.txt.
        writeFile(pc.getMemoPath(mainS->storeId), "memo");

        // Quotes, a semicolon, && and $(...) would be split or replaced by a shell. Reading the
        // same text back from the log shows the message reached git as one plain argument.
        const QString message = "first \"snapshot\"; with 'quotes' && $(spaces)";
        QVERIFY(pc.getGitController()->createSnapshot(message));
        QCOMPARE(commitCount(snap), 1);
        QCOMPARE(git(snap, {"log", "-1", "--format=%B"}), message);
        QCOMPARE(readFile(snap + "/src/main.s"), QByteArray("v1\n"));
        QCOMPARE(readFile(snap + "/.memo/src/main.s.txt"), QByteArray("memo"));
        // ls-files reads the index, so this proves the template is tracked and not merely copied
        // into the folder.
        QVERIFY(git(snap, {"ls-files"}).split('\n').contains("templates/t.tpl"));

        // No change: staged, nothing to commit, still a success.
        QVERIFY(pc.getGitController()->createSnapshot("again"));
        QCOMPARE(commitCount(snap), 1);

        pc.getStore()->saveFile(mainS->storeId, "v2\n");
        // Deleted from the tree: gone under src (rebuilt), kept elsewhere.
        pc.getModel()->removeNode(pc.getModel()->indexFromNode(kept));
        // The file has to be part of one snapshot before it is removed, otherwise the third
        // snapshot would have no deletion to record. The count then runs 1 for the first, still 1
        // for the unchanged one, 2 with gone.s and 3 without it.
        ProjectNode *gone = addFile(pc, "src", "gone.s", "g\n");
        QVERIFY(pc.getGitController()->createSnapshot("second"));
        pc.getModel()->removeNode(pc.getModel()->indexFromNode(gone));
        QVERIFY(pc.getGitController()->createSnapshot("third"));
        QCOMPARE(commitCount(snap), 3);
        QCOMPARE(readFile(snap + "/src/main.s"), QByteArray("v2\n"));
        QVERIFY(!QFileInfo::exists(snap + "/src/gone.s"));
        QVERIFY(QFileInfo::exists(snap + "/templates/t.tpl"));

        // The enclosing repository saw nothing.
        QCOMPARE(commitCount(dir.path()), 0);
        // HEAD must not resolve at all in the outer repository, and its index must be empty. The
        // second check catches files that were staged there without being committed.
        int code = 0;
        git(dir.path(), {"rev-parse", "--verify", "HEAD"}, &code);
        QVERIFY(code != 0);
        QVERIFY(git(dir.path(), {"diff", "--cached", "--name-only"}).isEmpty());
    }

    // Without a repository of its own the snapshot folder gets one first;
    // git is never allowed to fall back on the enclosing repository.
    void missingRepositoryIsCreatedNotBorrowed()
    {
        QTemporaryDir dir;
        git(dir.path(), {"init", "-q"});
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path())));
        // Creating the project already made a repository. Taking its .git away leaves a snapshot
        // folder from which git would climb to the outer one.
        QVERIFY(QDir(pc.getGitPath() + "/.git").removeRecursively());
        addFile(pc, "src", "main.s", "x\n");
        QVERIFY(pc.getGitController()->createSnapshot("after git came back"));
        // This count alone would also be 1 if the outer repository had been used, since git would
        // then answer from there. The zero expected from the outer folder is what separates the
        // two cases.
        QCOMPARE(commitCount(pc.getGitPath()), 1);
        QCOMPARE(commitCount(dir.path()), 0);
        QVERIFY(git(dir.path(), {"diff", "--cached", "--name-only"}).isEmpty());
    }

    void existingRepositoryIsUsedUnchanged()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path())));
        // A changed user name serves as the mark: if opening the project set the repository up
        // again, the name would go back to the one written at creation.
        git(pc.getGitPath(), {"config", "user.name", "Someone Else"});
        QVERIFY(pc.closeProject());
        QVERIFY(pc.openProject(dir.filePath("P")));
        QCOMPARE(git(pc.getGitPath(), {"config", "user.name"}), QString("Someone Else"));
    }

    // Each row puts something other than a real .git folder of the project's own in its place, and
    // each leads to the repository in "other".
    void foreignGitEntryIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file") << "file";
        QTest::newRow("link to a repository") << "link";
        QTest::newRow("snapshot folder is a link") << "folder link";
    }
    void foreignGitEntryIsRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString other = dir.filePath("other");
        QDir().mkpath(other);
        git(other, {"init", "-q"});
        // The file lies under src on purpose, a folder that a snapshot rebuilds. Following the
        // link would empty the other repository's src, not just add to it.
        writeFile(other + "/src/precious.s", "precious");

        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path())));
        const QString snap = pc.getGitPath();
        addFile(pc, "src", "main.s", "x\n");
        // The whole folder goes, not just .git, because the last case needs the path itself free
        // for a link.
        QVERIFY(QDir(snap).removeRecursively());
        if (kind == "file") {
            QDir().mkpath(snap);
            // A .git file with a gitdir line is git's own way of pointing to a repository
            // elsewhere, so plain git would follow it without complaint.
            writeFile(snap + "/.git", "gitdir: " + other.toUtf8() + "/.git\n");
        } else if (kind == "link") {
            QDir().mkpath(snap);
            QVERIFY(QFile::link(other + "/.git", snap + "/.git"));
        } else {
            QVERIFY(QFile::link(other, snap));
        }
        QVERIFY(!pc.getGitController()->initRepository());
        QVERIFY(!pc.getGitController()->createSnapshot("x"));
        QCOMPARE(commitCount(other), 0);
        QCOMPARE(readFile(other + "/src/precious.s"), QByteArray("precious"));
        QVERIFY(git(other, {"diff", "--cached", "--name-only"}).isEmpty());
    }

    void cleaningNeverFollowsLinks()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path())));
        const QString snap = pc.getGitPath();
        writeFile(dir.filePath("outside/keep.s"), "keep");
        writeFile(dir.filePath("outside2/keep.txt"), "keep");
        // Two link positions are covered: src is itself a link, while headers is a real folder
        // with a link inside. In both the link must go and its target must stay.
        QVERIFY(QFile::link(dir.filePath("outside"), snap + "/src"));
        writeFile(snap + "/headers/real.inc", "h");
        QVERIFY(QFile::link(dir.filePath("outside2"), snap + "/headers/linked"));
        pc.getGitController()->cleanSnapshotFolders();
        // exists looks through links and is also false for a dangling one, so isSymLink is asked
        // as well to show that the link itself is gone.
        QVERIFY(!QFileInfo::exists(snap + "/src") && !QFileInfo(snap + "/src").isSymLink());
        QVERIFY(!QFileInfo::exists(snap + "/headers"));
        QCOMPARE(readFile(dir.filePath("outside/keep.s")), QByteArray("keep"));
        QCOMPARE(readFile(dir.filePath("outside2/keep.txt")), QByteArray("keep"));
    }

    // A repository received with a project must not run its own commands.
    void repositoryHooksDoNotRun()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path())));
        const QString marker = dir.filePath("hook-ran");
        const QString hook = pc.getGitPath() + "/.git/hooks/pre-commit";
        writeFile(hook, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
        // Git ignores a hook that is not executable. Without this bit the test would pass even if
        // hooks were allowed to run.
        QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        addFile(pc, "src", "main.s", "x\n");
        QVERIFY(pc.getGitController()->createSnapshot("hooked"));
        // Unlike configured programs, which make the snapshot fail, a hook is passed over and the
        // commit is still made.
        QCOMPARE(commitCount(pc.getGitPath()), 1);
        QVERIFY(!QFileInfo::exists(marker));
    }

    // Each key makes git start a command or read a further configuration file. MARKER is replaced
    // by a path in the test's temporary folder; the include row has none, so its value is written
    // as it stands.
    void repositoryProgramsAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("clean filter") << "filter.evil.clean"
                                      << "touch MARKER";
        QTest::newRow("signing program") << "gpg.program"
                                         << "touch MARKER";
        QTest::newRow("include") << "include.path"
                                 << "/tmp/other.cfg";
        QTest::newRow("fsmonitor") << "core.fsmonitor"
                                   << "touch MARKER";
    }
    void repositoryProgramsAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path())));
        const QString marker = dir.filePath("program-ran");
        // This local process hides the helper function of the same name, so the commands in this
        // method go through it.
        QProcess git;
        git.setWorkingDirectory(pc.getGitPath());
        git.start("git", {"config", "--local", key, QString(value).replace("MARKER", marker)});
        QVERIFY(git.waitForFinished(5000));
        QCOMPARE(git.exitCode(), 0);
        // Ties every file to the filter of the first row. For the other rows no filter of that
        // name is configured, so the attribute has no effect there.
        writeFile(pc.getGitPath() + "/.gitattributes", "* filter=evil\n");
        addFile(pc, "src", "main.s", "x\n");
        QVERIFY(!pc.getGitController()->createSnapshot("refused"));
        QCOMPARE(commitCount(pc.getGitPath()), 0);
        // The refusal is not enough: the marker must be missing too, which shows that inspecting
        // the repository did not start the program either.
        QVERIFY(!QFileInfo::exists(marker));
    }

    // With per-worktree configuration switched on, git also reads
    // .git/config.worktree: its programs are refused like those of .git/config.
    void worktreeConfigurationProgramsAreRefused()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path())));
        const QString snap = pc.getGitPath();
        const QString marker = dir.filePath("filter-ran");
        int code = -1;
        // Has to come first: without this extension, --worktree writes to .git/config like
        // --local, and the test would check the ordinary case again.
        git(snap, {"config", "extensions.worktreeConfig", "true"}, &code);
        QCOMPARE(code, 0);
        git(snap, {"config", "--worktree", "filter.evil.clean", markingFilter(marker)}, &code);
        QCOMPARE(code, 0);
        // The key must be absent from the local list yet visible to a plain lookup. A check that
        // read only .git/config would let it through.
        QVERIFY(git(snap, {"config", "--local", "--list"}).indexOf("filter.evil") < 0);
        QCOMPARE(git(snap, {"config", "filter.evil.clean"}), markingFilter(marker)); // git does read it
        writeFile(snap + "/.gitattributes", "* filter=evil\n");
        addFile(pc, "src", "main.s", "x\n");

        console.clear();
        // The result is kept in a variable so that the marker can be checked first; a filter that
        // ran is then reported as such and not hidden behind a wrong return value.
        const bool taken = pc.getGitController()->createSnapshot("refused");
        QVERIFY(!QFileInfo::exists(marker));
        QVERIFY(!taken);
        QVERIFY2(console.toPlainText().contains("\"filter.evil.clean\""), qPrintable(console.toPlainText()));
        QCOMPARE(commitCount(snap), 0);
    }

    // A repository inside the snapshot folder, with a filter of its own and a
    // file git would have to look at again: git must never enter it.
    void nestedRepositoriesAreNeverEntered_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("recorded as a gitlink") << "gitlink";
        QTest::newRow("not recorded") << "folder";
        QTest::newRow(".git file naming a repository elsewhere") << "gitfile";
    }
    void nestedRepositoriesAreNeverEntered()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path())));
        const QString snap = pc.getGitPath();
        addFile(pc, "src", "main.s", "x\n");
        QVERIFY(pc.getGitController()->createSnapshot("first"));
        QCOMPARE(commitCount(snap), 1);

        const QString marker = dir.filePath("filter-ran");
        const QString nested = snap + "/templates/sub";
        // For a .git file the inner repository is first built in a folder outside the snapshot; in
        // the other two kinds it is the nested folder itself.
        const QString repository = kind == "gitfile" ? dir.filePath("elsewhere") : nested;
        QDir().mkpath(nested);
        QDir().mkpath(repository);
        git(repository, {"init", "-q"});
        writeFile(repository + "/data.txt", "data\n");
        git(repository, {"add", "data.txt"});
        git(repository, {"-c", "user.name=T", "-c", "user.email=t@example.invalid", "commit", "-q", "-m", "inner"});
        QCOMPARE(commitCount(repository), 1);
        if (kind == "gitfile") {
            writeFile(nested + "/data.txt", "data\n");
            // Moving .git out and leaving a file that names it gives the nested folder a
            // repository whose store is elsewhere. The data file was written again with the
            // committed content, so it matches the index.
            QVERIFY(QDir(repository).rename(".git", dir.filePath("elsewhere.git")));
            writeFile(nested + "/.git", "gitdir: " + dir.filePath("elsewhere.git").toUtf8() + "\n");
            git(nested, {"config", "core.worktree", nested});
        }
        // Configured after the inner commit, so that commit could not run the filter itself.
        git(nested, {"config", "filter.evil.clean", markingFilter(marker)});
        writeFile(nested + "/.gitattributes", "* filter=evil\n");
        // Same content, new time stamp: git would run the filter to compare.
        QFile data(nested + "/data.txt");
        QVERIFY(data.open(QIODevice::ReadWrite));
        // Git trusts its index while the recorded time stamp matches. Five seconds ahead makes it
        // differ even if the commit happened within the same second.
        QVERIFY(data.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        data.close();
        if (kind == "gitlink") {
            // Recorded by the test's own git, without letting it run the inner filter.
            QProcess add;
            add.setWorkingDirectory(snap);
            // --cacheinfo takes mode, object and path, here 160000, the inner commit's id and
            // templates/sub. Mode 160000 marks a gitlink, and the entry goes straight into the
            // index without reading the folder.
            add.start("git", {"update-index", "--add", "--cacheinfo",
                              "160000," + git(nested, {"rev-parse", "HEAD"}) + ",templates/sub"});
            QVERIFY(add.waitForFinished(10000));
            QCOMPARE(add.exitCode(), 0);
        }
        // The test's own git calls may have left the marker. From here on only createSnapshot can
        // create it.
        QFile::remove(marker);

        console.clear();
        const bool taken = pc.getGitController()->createSnapshot("refused");
        QVERIFY2(!QFileInfo::exists(marker), "filter ran " + readFile(marker));
        QVERIFY(!taken);
        QVERIFY2(console.toPlainText().contains("(templates/sub/.git)"), qPrintable(console.toPlainText()));
        // Both counts stay at 1: "first" in the snapshot repository and "inner" in the nested one.
        QCOMPARE(commitCount(snap), 1);
        QCOMPARE(commitCount(nested), 1);
    }

    // A repository whose store lies elsewhere (shared common folder, borrowed
    // objects, folders that are links) would write outside the project.
    void repositoriesReachingOutsideAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("named"); // what the refusal names
        QTest::newRow("commondir") << "commondir"
                                   << ".git/commondir";
        QTest::newRow("gitdir") << "gitdir"
                                << ".git/gitdir";
        QTest::newRow("alternates") << "alternates"
                                    << ".git/objects/info/alternates";
        QTest::newRow("objects folder is a link") << "objects"
                                                  << ".git/objects";
        QTest::newRow("branch folder is a link") << "heads"
                                                 << ".git/refs/heads";
        // The expected text stops at the slash because the subfolder's name comes from a commit id
        // that differs from run to run.
        QTest::newRow("object subfolder is a link") << "objectsub"
                                                    << ".git/objects/";
    }
    void repositoriesReachingOutsideAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString other = dir.filePath("other");
        QDir().mkpath(other);
        git(other, {"init", "-q"});
        // The other repository needs a real commit, so that it has objects and a branch that could
        // be changed.
        writeFile(other + "/precious.txt", "precious\n");
        git(other, {"add", "precious.txt"});
        git(other, {"-c", "user.name=T", "-c", "user.email=t@example.invalid", "commit", "-q", "-m", "user's work"});
        QCOMPARE(commitCount(other), 1);

        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path())));
        const QString snap = pc.getGitPath();
        const QString store = snap + "/.git";
        addFile(pc, "src", "main.s", "x\n");
        if (kind == "commondir") {
            writeFile(store + "/commondir", other.toUtf8() + "/.git\n");
        } else if (kind == "gitdir") {
            writeFile(store + "/gitdir", other.toUtf8() + "/.git\n");
        } else if (kind == "alternates") {
            writeFile(store + "/objects/info/alternates", other.toUtf8() + "/.git/objects\n");
        } else if (kind == "objects") {
            // A link cannot be made where the folder still exists, so the real one is removed
            // first.
            QVERIFY(QDir(store + "/objects").removeRecursively());
            QVERIFY(QFile::link(other + "/.git/objects", store + "/objects"));
        } else if (kind == "heads") {
            QVERIFY(QDir(store + "/refs/heads").removeRecursively());
            QVERIFY(QFile::link(other + "/.git/refs/heads", store + "/refs/heads"));
        } else {
            // Git keeps a loose object in a folder named after the first two digits of its id, so
            // commit ab12... lies in objects/ab. The link gets that same name in the snapshot's
            // store.
            const QString sub = other + "/.git/objects/" + git(other, {"rev-parse", "HEAD"}).left(2);
            QVERIFY(QFile::link(sub, store + "/objects/" + QFileInfo(sub).fileName()));
        }
        // Recorded after the last git command run in "other", so any difference found later comes
        // from createSnapshot.
        const QMap<QString, QByteArray> before = contentsOf(other);

        console.clear();
        const bool taken = pc.getGitController()->createSnapshot("refused");
        // Comparing the paths first makes an added or removed file stand out from one whose
        // content changed.
        QCOMPARE(contentsOf(other).keys(), before.keys());
        QCOMPARE(contentsOf(other), before);
        QVERIFY(!taken);
        // Only the opening bracket is matched, since one row knows just the beginning of the path.
        QVERIFY2(console.toPlainText().contains("(" + named), qPrintable(console.toPlainText()));
    }
};

QUORLIX_TEST_MAIN(TestGitController)
#include "tst_gitcontroller.moc"
