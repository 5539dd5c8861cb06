/*
 * Exercises the life of a project on disk: creating, opening, saving, closing, exporting and
 * importing it, with memos, session and tool list. A typical test creates a project in a temporary
 * folder, changes its tree or files, and compares the bytes on disk, the emitted signals and the
 * French messages in a shared console that is cleared before each test. Many tests damage the
 * project between closing and reopening it, with broken JSON, links or named pipes, and expect a
 * refusal that leaves the user's files as they were. Others interrupt or limit the writing itself
 * and check that the previous content survives.
 */
#include "gitcontroller.h"
#include "logmanager.h"
#include "memofile.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "settingscontroller.h"
#include "testenv.h"

#include <QApplication>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

#include <csignal>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testenv::readFile;
using testenv::writeFile;

namespace {

// Keeps the order of the children, so comparisons against it check positions as well as names.
QStringList rootNames(ProjectModel *model)
{
    QStringList names;
    for (ProjectNode *n : model->getRoot()->children)
        names << n->name;
    return names;
}

// The path is the parent folder and the project goes into a subfolder called name. The
// architecture is set so that reopening has a value to bring back.
ProjectConfig configFor(const QString &location, const QString &name)
{
    ProjectConfig cfg;
    cfg.name = name;
    cfg.path = location;
    cfg.arch = "AArch64";
    return cfg;
}

// Reports no error: text that is not JSON, or whose top level is not an object, gives an empty
// object. Callers notice a broken file by a value that is missing.
QJsonObject readJson(const QString &path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}

} // namespace

// The console and settings are shared by all the tests. Each test makes its own controllers, often
// several in a row on one folder, to see what a later start finds on disk.
class TestProjectController : public QObject
{
    Q_OBJECT

    QPlainTextEdit console;
    SettingsController settings;

    // Blank lines are dropped, so last() gives the latest real message.
    QStringList lines() const { return console.toPlainText().split('\n', Qt::SkipEmptyParts); }
    bool logged(const QString &text) const { return console.toPlainText().contains(text); }

private slots:
    void initTestCase() { LogManager::instance()->registerConsole(LogChannel::General, &console); }
    // Runs before each test function and each data row. Clearing the stored settings keeps what
    // one project left there from reaching the next test.
    void init()
    {
        console.clear();
        QSettings("org.quorlix", "quorlixEnv").clear();
    }

    void createCloseAndReopen()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(!pc.isProjectOpen());
        // The spies are attached before the project is created, since its signals are emitted
        // during that call.
        QSignalSpy opened(&pc, &ProjectController::projectOpened);
        QSignalSpy closed(&pc, &ProjectController::projectClosed);
        QSignalSpy stats(&pc, &ProjectController::vfsStatsChanged);

        QVERIFY(pc.createProject(configFor(dir.path(), "Demo")));
        const QString p = dir.filePath("Demo");
        QVERIFY(pc.isProjectOpen());
        QCOMPARE(pc.getProjectPath(), p);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().at(0).toString(), p);
        QCOMPARE(rootNames(pc.getModel()), QStringList({"src", "headers", "templates", "build", "chronos"}));
        QVERIFY(logged("Structure du projet sauvegardée."));
        QVERIFY(logged("Nouveau projet créé : Demo"));
        // The pair is files, then folders: a new project has 0 files and the 5 system folders.
        // After main.s is added and the project reopened, the last signal carries 1 and 5.
        QCOMPARE(stats.first(), QVariantList({0, 5}));
        for (const char *entry : {".quorlix_project", ".quorlix_store", ".store", ".memo", ".quorlix_git",
                                  ".quorlix_chronos", "Work", ".quorlix_build"})
            QVERIFY2(QFileInfo::exists(QDir(p).filePath(entry)), entry);
        QVERIFY(!QFileInfo::exists(p + "/.quorlix_store.tmp"));
        QCOMPARE(pc.getGitPath(), p + "/.quorlix_git");
        if (pc.getGitController()->isGitAvailable())
            QVERIFY(QFileInfo(p + "/.quorlix_git/.git").isDir());
        const QJsonObject project = readJson(p + "/.quorlix_project");
        const QJsonObject tree = readJson(p + "/.quorlix_store");
        // The project file and the tree file carry the same storeId, which marks them as a pair.
        // Opening refuses a folder where the two differ.
        QCOMPARE(tree.value("storeId"), project.value("storeId"));
        QCOMPARE(tree.value("version").toInt(), 1);
        // Writing the parsed object again must give the same bytes, so the file holds one indented
        // JSON object and nothing else.
        QCOMPARE(readFile(p + "/.quorlix_store"), QJsonDocument(tree).toJson(QJsonDocument::Indented));

        ProjectModel *model = pc.getModel();
        const QModelIndex src = model->indexFromNode(model->getRoot()->children.first());
        ProjectNode *file = model->nodeFromIndex(model->addFile(src, "main.s"));
        QVERIFY(pc.getStore()->saveFile(file->storeId, "ret\n"));
        // Copied because closing drops the model together with its nodes; the file pointer must
        // not be used after that, and the id is how the node is found again.
        const QString fileStoreId = file->storeId;
        QVERIFY(pc.saveStore("Fichier ajouté"));
        QVERIFY(lines().last().contains("Fichier ajouté"));

        console.clear();
        QVERIFY(pc.closeProject());
        QVERIFY(!pc.isProjectOpen());
        QVERIFY(!pc.getModel() && !pc.getStore());
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed.first().at(0).toString(), p);
        QVERIFY(logged("Projet fermé."));
        QCOMPARE(pc.getConfig().name, QString("Demo")); // the record stays across a close

        QVERIFY(pc.openProject(p));
        QCOMPARE(opened.size(), 2);
        QVERIFY(logged("Projet chargé : Demo"));
        QCOMPARE(pc.getConfig().arch, QString("AArch64"));
        // Looked up by storeId in a newly loaded model, so this shows that the id written to the
        // tree file still leads to the same stored text.
        ProjectNode *again = pc.getModel()->findNodeByStoreId(fileStoreId);
        QVERIFY(again);
        QCOMPARE(again->name, QString("main.s"));
        QCOMPARE(pc.getStore()->readFile(again->storeId), QString("ret\n"));
        QCOMPARE(stats.last(), QVariantList({1, 5}));

        // Closing with nothing open says and emits nothing.
        QVERIFY(pc.closeProject());
        // The close above ended the reopened project. Only after clearing the console and the spy
        // does the second close show that it is silent and still returns true.
        console.clear();
        closed.clear();
        QVERIFY(pc.closeProject());
        QVERIFY(closed.isEmpty());
        QVERIFY(console.toPlainText().isEmpty());
    }

    void pathWithTrailingBlanksIsKept()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        // Two blanks end the name. If the path were trimmed anywhere, opening would look for a
        // folder called "Spaced", which does not exist.
        QVERIFY(pc.createProject(configFor(dir.path(), "Spaced  ")));
        QVERIFY(pc.closeProject());
        QVERIFY(pc.openProject(dir.filePath("Spaced  ")));
        QCOMPARE(pc.getProjectPath(), dir.filePath("Spaced  "));
    }

    void createRefusals()
    {
        QTemporaryDir dir;
        // Without a settings controller creation is refused with a message. Opening does not need
        // one, as the saver processes further down rely on.
        ProjectController noSettings(nullptr, nullptr);
        QVERIFY(!noSettings.createProject(configFor(dir.path(), "A")));
        QVERIFY(logged("SettingsController non initialisé"));

        ProjectController pc(&settings, nullptr);
        writeFile(dir.filePath("Full/readme.txt"), "x");
        QVERIFY(!pc.createProject(configFor(dir.path(), "Full")));
        QVERIFY(logged("Le dossier de destination existe déjà et n'est pas vide."));

        // The tree file is a hidden entry, and hidden entries do not make a folder count as full.
        // A separate look for project files catches this case, with its own message, and leaves
        // the file alone.
        writeFile(dir.filePath("Old/.quorlix_store"), "{}");
        QVERIFY(!pc.createProject(configFor(dir.path(), "Old")));
        QVERIFY(logged("Un projet QUORLIX semble déjà exister dans ce dossier."));
        QCOMPARE(readFile(dir.filePath("Old/.quorlix_store")), QByteArray("{}"));

        // Hidden entries do not count.
        writeFile(dir.filePath("Hidden/.keep"), "x");
        QVERIFY(pc.createProject(configFor(dir.path(), "Hidden")));

        // A failed refusal leaves the open project open.
        QVERIFY(!pc.createProject(configFor(dir.path(), "Full")));
        // The refusal has to come before the current project is closed; otherwise a mistyped
        // folder would cost the user the open project.
        QVERIFY(pc.isProjectOpen());
        QVERIFY(!pc.openProject(dir.filePath("Full")));
        QVERIFY(logged("n'est pas un projet QUORLIX valide"));
        QVERIFY(pc.isProjectOpen());
        QVERIFY(!pc.openProject("   "));
        QVERIFY(pc.isProjectOpen());
    }

    // A project whose two files disagree, or whose files are unreadable, is
    // refused and every file stays as it was.
    void refusedOpenLeavesFilesUntouched_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("other storeId") << "storeId"
                                       << "storeId différent";
        QTest::newRow("tree not an object") << "tree"
                                            << "pas un objet";
        QTest::newRow("project not JSON") << "project"
                                          << "Format de fichier projet";
        QTest::newRow("project of a newer version") << "version"
                                                    << "plus récent";
    }
    void refusedOpenLeavesFilesUntouched()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString p = dir.filePath("P");
        {
            // The scope ends the creating controller before the files are damaged, so it can no
            // longer write to them.
            ProjectController creator(&settings, nullptr);
            QVERIFY(creator.createProject(configFor(dir.path(), "P")));
        }
        QJsonObject project = readJson(p + "/.quorlix_project");
        QJsonObject tree = readJson(p + "/.quorlix_store");
        if (damage == "storeId") {
            tree.insert("storeId", "another");
            writeFile(p + "/.quorlix_store", QJsonDocument(tree).toJson());
        } else if (damage == "tree") {
            // An empty array is valid JSON, so this reaches the check for an object and not the
            // parser's error.
            writeFile(p + "/.quorlix_store", "[]");
        } else if (damage == "project") {
            writeFile(p + "/.quorlix_project", "{ nope");
        } else {
            // Only the version number is raised; the rest of the file stays correct, so the
            // refusal can come from nothing else.
            project.insert("version", 9);
            writeFile(p + "/.quorlix_project", QJsonDocument(project).toJson());
        }
        // Read after the damage: the refused open has to leave the damaged bytes, not put back or
        // repair them. The backup is included because a save attempted during opening would
        // replace it.
        const QByteArray projectBytes = readFile(p + "/.quorlix_project");
        const QByteArray treeBytes = readFile(p + "/.quorlix_store");
        const QByteArray backupBytes = readFile(p + "/.quorlix_store.backup");

        ProjectController pc(&settings, nullptr);
        QSignalSpy opened(&pc, &ProjectController::projectOpened);
        QVERIFY(!pc.openProject(p));
        QVERIFY2(logged(message), qPrintable(console.toPlainText()));
        QVERIFY(!pc.isProjectOpen());
        // After a normal close the old record stays, but a refused open in a new controller must
        // not have recorded any path.
        QVERIFY(pc.getProjectPath().isEmpty());
        QVERIFY(opened.isEmpty());
        QCOMPARE(readFile(p + "/.quorlix_project"), projectBytes);
        QCOMPARE(readFile(p + "/.quorlix_store"), treeBytes);
        QCOMPARE(readFile(p + "/.quorlix_store.backup"), backupBytes);
        QVERIFY(!QFileInfo::exists(p + "/.quorlix_store.tmp"));
        QVERIFY(!QFileInfo::exists(p + "/.quorlix_project.tmp"));
    }

    void openMigratesIncludeAndAddsSystemFolders()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("P");
        QString storeId;
        {
            ProjectController pc(&settings, nullptr);
            QVERIFY(pc.createProject(configFor(dir.path(), "P")));
            ProjectModel *m = pc.getModel();
            // include at the root (migrated), Include and a nested include (kept);
            // no templates folder (added without saving).
            m->getRoot()->children.at(1)->name = "include";
            m->addFolder(QModelIndex(), "Include");
            m->addFolder(m->indexFromNode(m->getRoot()->children.at(0)), "include");
            // Index 2 is templates. The saved root is now src, include, build, chronos, Include.
            m->removeNode(m->indexFromNode(m->getRoot()->children.at(2)));
            QVERIFY(pc.saveStore());
        }
        ProjectController pc(&settings, nullptr);
        console.clear();
        QVERIFY(pc.openProject(p));
        // Exactly one save while opening: the one for the migration. Adding the missing folder
        // does not write anything by itself.
        QCOMPARE(console.toPlainText().count("Structure du projet sauvegardée."), 1);
        QVERIFY(logged("Migration : Le dossier 'include' a été converti en 'headers'."));
        // The migrated folder keeps its place as the second child, while templates, added on
        // opening, comes last. Include with a capital is a different name and stays.
        QCOMPARE(rootNames(pc.getModel()), QStringList({"src", "headers", "build", "chronos", "Include", "templates"}));
        QVERIFY(pc.getModel()->findChild("include", NodeType::Folder, pc.getModel()->getRoot()->children.first()));
        // The migration was saved; the added templates folder was not yet.
        QVERIFY(!readFile(p + "/.quorlix_store").contains("\"templates\""));
        QVERIFY(readFile(p + "/.quorlix_store").contains("\"headers\""));
        QVERIFY(pc.saveStore());
        QVERIFY(readFile(p + "/.quorlix_store").contains("\"templates\""));
    }

    void saveKeepsBackupAndLeavesNoTemporary()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(!pc.saveStore());
        QVERIFY(pc.createProject(configFor(dir.path(), "P")));
        const QString t = dir.filePath("P/.quorlix_store");
        // Read before the change, to be compared with the backup: a save must put the replaced
        // content there, not the new one.
        const QByteArray before = readFile(t);
        pc.getModel()->addFolder(QModelIndex(), "extra");
        QVERIFY(pc.saveStore());
        QCOMPARE(readFile(t + ".backup"), before);
        QVERIFY(!QFileInfo::exists(t + ".tmp"));
        QVERIFY(readFile(t).contains("extra"));
        // The copy marked as damaged belongs to tree files that had problems when read; a healthy
        // project must not get one.
        QVERIFY(!QFileInfo::exists(t + ".damaged"));
    }

    // A tree file with problems is reported on opening, and the user's own
    // file is kept before the repaired tree is saved over it.
    void damagedTreeIsKeptBeforeSaving()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("P");
        {
            ProjectController pc(&settings, nullptr);
            QVERIFY(pc.createProject(configFor(dir.path(), "P")));
        }
        QJsonObject tree = readJson(p + "/.quorlix_store");
        QJsonObject root = tree.value("root").toObject();
        QJsonArray children = root.value("children").toArray();
        // The type spelling is one the loader does not know, so this entry is reported and left
        // out of the tree. Saving that tree would lose it, which is why the original file has to
        // be kept.
        children.append(QJsonObject{{"id", "x"}, {"name", "lost.s"}, {"type", "File"}, {"storeId", "abc"}});
        root.insert("children", children);
        tree.insert("root", root);
        writeFile(p + "/.quorlix_store", QJsonDocument(tree).toJson());
        // The bytes are read back from disk because the kept copy has to match the user's file
        // exactly, not a reformatted version of its content.
        const QByteArray original = readFile(p + "/.quorlix_store");

        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.openProject(p));
        QVERIFY(logged("type inconnu pour « lost.s »"));
        QVERIFY(pc.closeProject());
        QCOMPARE(readFile(p + "/.quorlix_store.damaged"), original);
        QVERIFY(logged(".quorlix_store.damaged"));

        // Once repaired, later saves do not replace the kept copy.
        QVERIFY(pc.openProject(p));
        pc.getModel()->addFolder(QModelIndex(), "more");
        // Two saves, so that neither the first save after the repair nor a later one replaces the
        // kept copy with a tree that already lacks the entry.
        QVERIFY(pc.saveStore());
        QVERIFY(pc.saveStore());
        QCOMPARE(readFile(p + "/.quorlix_store.damaged"), original);
    }

    void updateProjectConfigKeepsNameAndPath()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(!pc.updateProjectConfig(ProjectConfig()));
        QVERIFY(pc.createProject(configFor(dir.path(), "P")));
        QSignalSpy changed(&pc, &ProjectController::configChanged);
        // Every field the user could send is filled, including a new name and parent folder. Those
        // two must be ignored, since they say where the project lies on disk.
        ProjectConfig edited = configFor("/elsewhere", "Renamed");
        edited.description = "new";
        edited.libraries = {"c"};
        edited.watchdogMs = 1;
        QVERIFY(pc.updateProjectConfig(edited));
        QVERIFY(logged("Paramètres du projet mis à jour."));
        QCOMPARE(changed.size(), 1);
        const ProjectConfig sent = changed.first().at(0).value<ProjectConfig>();
        QCOMPARE(sent.name, QString("P"));
        QCOMPARE(sent.path, dir.path());
        QCOMPARE(sent.description, QString("new"));
        // The value 1 does not survive: the signal carries 4500. Receivers therefore get the
        // corrected settings and not the ones passed in.
        QCOMPARE(sent.watchdogMs, 4500);
        const QJsonObject json = readJson(dir.filePath("P/.quorlix_project"));
        QCOMPARE(json.value("name").toString(), QString("P"));
        // The file has to agree with the signal, so the old name and path must also be what was
        // written.
        QCOMPARE(json.value("path").toString(), dir.path());
        QCOMPARE(json.value("description").toString(), QString("new"));
    }

    void memosAndSession()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        // With no project open, the path functions return an empty string and loading gives an
        // empty object, so callers have to test for empty before using the result.
        QVERIFY(pc.getMemoPath("0b0e1a52-3c33-4d3a-9b1e-6f2c0b7b9a10").isEmpty());
        QVERIFY(!pc.saveSession(QJsonObject{{"a", 1}}));
        QVERIFY(pc.loadSession().isEmpty());
        QVERIFY(pc.getSessionPath().isEmpty());
        QVERIFY(pc.createProject(configFor(dir.path(), "P")));
        const QString id = "0b0e1a52-3c33-4d3a-9b1e-6f2c0b7b9a10";
        QCOMPARE(pc.getMemoPath(id), dir.filePath("P/.memo/" + id + ".txt"));
        QVERIFY(pc.getMemoPath("").isEmpty());
        // Identifiers from the tree file become file names.
        for (const QString &bad : {QString("../../outside"), QString("/etc/passwd"), QString("*"), QString("..")}) {
            // The expected warning must be announced before each call; Qt Test fails the test if
            // an announced message does not appear.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Project\\]"));
            QVERIFY(pc.getMemoPath(bad).isEmpty());
        }
        // The place a naive path would hit: .memo/ plus ../outside plus .txt is P/outside.txt. The
        // file is put there to show that deleteMemo leaves it alone.
        writeFile(dir.filePath("P/outside.txt"), "keep");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Project\\]"));
        pc.deleteMemo("../outside");
        QCOMPARE(readFile(dir.filePath("P/outside.txt")), QByteArray("keep"));

        console.clear();
        // Deleting a memo that does not exist is normal, as not every file has one, and must not
        // produce a message.
        pc.deleteMemo(id);
        QVERIFY(console.toPlainText().isEmpty());
        writeFile(dir.filePath("note.txt"), "memo text");
        QVERIFY(pc.importMemo(id, dir.filePath("note.txt")));
        writeFile(dir.filePath("note.txt"), "replaced");
        // A second import over an existing memo replaces it; the result must not be refused or
        // appended.
        QVERIFY(pc.importMemo(id, dir.filePath("note.txt")));
        QCOMPARE(readFile(pc.getMemoPath(id)), QByteArray("replaced"));
        QVERIFY(!pc.importMemo(id, dir.filePath("missing.txt")));
        writeFile(pc.getMemoPath(id), "x");
        pc.deleteMemo(id);
        QVERIFY(logged("Mémo associé supprimé (" + id + ")"));
        QVERIFY(!QFileInfo::exists(pc.getMemoPath(id)));

        const QJsonObject session{{"tabs", QJsonArray{"a", "b"}}, {"height", 120}};
        QVERIFY(pc.saveSession(session));
        QCOMPARE(pc.getSessionPath(), dir.filePath("P/.store/session.quorlix_session"));
        QCOMPARE(pc.loadSession(), session);
        QCOMPARE(readFile(pc.getStore()->getSessionPath()), QJsonDocument(session).toJson(QJsonDocument::Indented));
        // Two kinds of bad session, text that is not JSON and JSON that is not an object, both
        // load as an empty session and not as a failure of the project.
        writeFile(pc.getStore()->getSessionPath(), "not json");
        QVERIFY(pc.loadSession().isEmpty());
        writeFile(pc.getStore()->getSessionPath(), "[1]");
        QVERIFY(pc.loadSession().isEmpty());

        // Links placed in a received project never aim a memo or the session elsewhere.
        writeFile(dir.filePath("elsewhere.txt"), "keep");
        QFile::remove(dir.filePath("P/.memo/" + id + ".txt"));
        QVERIFY(QFile::link(dir.filePath("elsewhere.txt"), dir.filePath("P/.memo/" + id + ".txt")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[Project\\] Lien symbolique"));
        // For a link at the memo's place no path is returned at all, so code that would read,
        // write or delete through it has nothing to work with.
        QVERIFY(pc.getMemoPath(id).isEmpty());
        QFile::remove(pc.getStore()->getSessionPath());
        QVERIFY(QFile::link(dir.filePath("elsewhere.txt"), pc.getStore()->getSessionPath()));
        // Saving has to fail here and not replace the link's target, which the last comparison
        // confirms.
        QVERIFY(!pc.saveSession(session));
        QCOMPARE(readFile(dir.filePath("elsewhere.txt")), QByteArray("keep"));
    }

    // Links planted at the temporary names of a received project receive
    // nothing, and never take the place of the project's files.
    void temporaryNamesAreNotFollowed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("tree file") << ".quorlix_store";
        QTest::newRow("project file") << ".quorlix_project";
        QTest::newRow("session") << ".store/session.quorlix_session";
    }
    void temporaryNamesAreNotFollowed()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString p = dir.filePath("P");
        {
            ProjectController pc(&settings, nullptr);
            QVERIFY(pc.createProject(configFor(dir.path(), "P")));
            // The session row needs an existing session file; a new project may not have one yet.
            QVERIFY(pc.saveSession(QJsonObject{{"tabs", QJsonArray{"a"}}}));
        }
        writeFile(dir.filePath("victim"), "outside");
        // Both names a save may use on the way are taken, for instance .quorlix_store.tmp for the
        // new content and .quorlix_store.backup.tmp for the backup.
        for (const char *suffix : {".tmp", ".backup.tmp"})
            QVERIFY(QFile::link(dir.filePath("victim"), p + "/" + file + QLatin1String(suffix)));

        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.openProject(p));
        // The session and project file are written here explicitly, with a close after them, so
        // that the files named in the data rows go through their saving code while the links are
        // in place.
        QVERIFY(pc.saveSession(QJsonObject{{"tabs", QJsonArray{"b"}}}));
        QVERIFY(pc.updateProjectConfig(pc.getConfig()));
        QVERIFY(pc.closeProject());
        QCOMPARE(readFile(dir.filePath("victim")), QByteArray("outside"));
        // Renaming a link moves the link itself. If a save had reused the planted name, the
        // project's file would now be a link to the victim.
        QVERIFY(!QFileInfo(p + "/" + file).isSymLink());
        QVERIFY(QFileInfo(p + "/" + file).isFile());
        QVERIFY(pc.openProject(p));
        QCOMPARE(pc.loadSession().value("tabs").toArray(), QJsonArray{"b"});
    }

    // Each save replaces the project and tree files in one rename: no moment
    // exists where either name is missing, and the backup still holds the
    // previous content.
    void projectFilesAreNeverMissing()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path(), "P")));
        const QString p = pc.getProjectPath();
        // Without the non-blocking flag the read loop below would wait forever once the queue is
        // empty; with it, read returns -1 and the loop ends.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // These two events say that a name left the folder. Renaming over an existing file raises
        // neither for the target, only a move away for the temporary name.
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(p).constData(), IN_DELETE | IN_MOVED_FROM) >= 0);
        const QByteArray before = readFile(p + "/.quorlix_store");
        for (int i = 0; i < 3; ++i) {
            pc.getModel()->addFolder(QModelIndex(), QStringLiteral("extra%1").arg(i));
            QVERIFY(pc.saveStore());
            QVERIFY(pc.updateProjectConfig(pc.getConfig()));
        }
        QStringList gone;
        // The kernel's event records are read in place from this buffer, so it needs their
        // alignment.
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char *at = buffer; at < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len > 0)
                    gone << QString::fromUtf8(event->name);
                // Records have no fixed size: a header is followed by len bytes of padded name,
                // and stepping by the header alone would land inside the name.
                at += sizeof(inotify_event) + event->len;
            }
        }
        ::close(watch);
        // Temporary names may well appear in this list, since they are moved away on each save.
        // Only the two real names must be absent.
        QVERIFY2(!gone.contains(".quorlix_store") && !gone.contains(".quorlix_project"), qPrintable(gone.join(", ")));
        // The third save writes extra0 to extra2 and moves the state before it to the backup,
        // which therefore has extra1 but not extra2.
        QVERIFY(readFile(p + "/.quorlix_store.backup").contains("extra1"));
        QVERIFY(!readFile(p + "/.quorlix_store.backup").contains("extra2"));
        QVERIFY(before != readFile(p + "/.quorlix_store.backup"));
    }

    // Two savers at once, killed at some moment: the tree file stays whole.
    void killedConcurrentSaversKeepTheTreeFile()
    {
        QTemporaryDir dir;
        QString p;
        {
            ProjectController pc(&settings, nullptr);
            QVERIFY(pc.createProject(configFor(dir.path(), "P")));
            // Two hundred folders make the tree file longer and each save slower, which gives the
            // kill more chance to hit a write in progress.
            for (int i = 0; i < 200; ++i)
                pc.getModel()->addFolder(QModelIndex(), QStringLiteral("folder%1").arg(i));
            QVERIFY(pc.saveStore());
            p = pc.getProjectPath();
        }
        for (int round = 0; round < 4; ++round) {
            pid_t savers[2];
            for (pid_t &saver : savers) {
                // The child is a copy of the test program and must not return into Qt Test. It
                // either saves until it is killed or leaves through _exit, which runs no exit
                // handlers or destructors.
                saver = ::fork();
                QVERIFY(saver >= 0);
                if (saver == 0) {
                    ProjectController pc(nullptr, nullptr);
                    if (pc.openProject(p))
                        for (;;)
                            pc.saveStore();
                    ::_exit(1);
                }
            }
            // The rounds wait 150, 190, 230 and 270 milliseconds, so the kill falls at different
            // points of the saving loop.
            QTest::qSleep(150 + 40 * round);
            // SIGKILL cannot be caught, so no cleanup runs in the savers. Waiting for each one
            // makes sure neither is still writing when the file is read.
            for (pid_t saver : savers) {
                ::kill(saver, SIGKILL);
                ::waitpid(saver, nullptr, 0);
            }
            // A half-written file does not parse and gives an empty object, so a missing storeId
            // is how damage shows.
            const QJsonObject tree = readJson(p + "/.quorlix_store");
            QVERIFY2(!tree.value("storeId").toString().isEmpty(), qPrintable(QString::number(round)));
        }
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.openProject(p));
        // The folders were numbered from 0 to 199; finding the last one shows that the tree is
        // complete and that leftovers of killed savers do not prevent opening.
        QVERIFY(pc.getModel()->findChild("folder199", NodeType::Folder));
    }

    // A named pipe in place of a project-folder file is refused at once with
    // a message; nothing blocks.
    void namedPipesAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("tree file") << ".quorlix_store";
        QTest::newRow("project file") << ".quorlix_project";
        QTest::newRow("session") << "session";
        QTest::newRow("memo") << "memo";
        QTest::newRow("store file") << "store";
    }
    void namedPipesAreRefused()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString p = dir.filePath("P");
        QString id;
        {
            ProjectController pc(&settings, nullptr);
            QVERIFY(pc.createProject(configFor(dir.path(), "P")));
            ProjectModel *m = pc.getModel();
            // Creates the node and its store file in one call, so the id taken below leads to a
            // file that really exists in the store.
            const QModelIndex index = ProjectController::addStoredFile(
                m, pc.getStore(), m->indexFromNode(m->findFolderChild(m->getRoot(), "src")), "main.s", QString(),
                "text");
            QVERIFY(index.isValid());
            id = m->nodeFromIndex(index)->storeId;
            QVERIFY(MemoFile::write(pc.getMemoPath(id), "memo"));
            QVERIFY(pc.closeProject());
        }
        // Turns the row's word into a path. Memo and store file are named after the storeId, hence
        // the id saved above; the two project files are given by their own name.
        const QString path = file == "memo"      ? p + "/.memo/" + id + ".txt"
                             : file == "store"   ? p + "/.store/" + id + ".s"
                             : file == "session" ? p + "/.store/session.quorlix_session"
                                                 : p + "/" + file;
        // mkfifo fails if the name is taken. The result of the removal is not checked because the
        // session file may not exist.
        QFile::remove(path);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

        ProjectController pc(&settings, nullptr);
        console.clear();
        // A pipe in place of either project file stops the opening. The other three let the
        // project open and fail only when that file is read.
        if (file.startsWith(".quorlix")) {
            QVERIFY(!pc.openProject(p));
            QVERIFY(logged("n'est pas un fichier ordinaire"));
            return;
        }
        QVERIFY(pc.openProject(p));
        if (file == "memo") {
            QString text;
            QString error;
            QVERIFY(!MemoFile::read(pc.getMemoPath(id), &text, &error));
            QVERIFY(error.contains("n'est pas un fichier ordinaire"));
            const QString exported = dir.filePath("X");
            // An unreadable memo makes the whole export report failure, and the message names the
            // file by its tree path, which the user knows, not by its id.
            QVERIFY(!pc.exportProject(exported));
            QVERIFY(logged("la copie du mémo de « src/main.s » a échoué"));
        } else if (file == "session") {
            QVERIFY(pc.loadSession().isEmpty());
            QVERIFY(logged("n'est pas un fichier ordinaire"));
        } else {
            // The store reports this through a Qt warning and returns empty text, while the
            // session case writes to the console.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("n'est pas un fichier ordinaire"));
            QVERIFY(pc.getStore()->readFile(id).isEmpty());
        }
    }

    // A full disk fails the session save and keeps the previous session.
    void sessionSaveReportsAFullDisk()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path(), "P")));
        const QJsonObject session{{"tabs", QJsonArray{"a.s", "b.s"}}};
        QVERIFY(pc.saveSession(session));
        QJsonArray many;
        // The text must exceed the limit set below. The names come to 3090 characters (10 of 6, 90
        // of 7, 300 of 8); with 800 quotes and 399 commas that is 4289, already over 4096 without
        // any indentation.
        for (int i = 0; i < 400; ++i)
            many.append(QStringLiteral("tab%1.s").arg(i));
        // Writing past the limit raises SIGXFSZ, which would end the test program. Ignored, it
        // turns into an ordinary write error, much like a full disk.
        signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool saved = pc.saveSession(QJsonObject{{"tabs", many}});
        // Restored before the first check: a failing QVERIFY returns at once and would leave the
        // limit in force for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!saved);
        QVERIFY(logged("Échec de l'enregistrement de la session."));
        QCOMPARE(pc.loadSession(), session);
        // The store folder must hold the old session and nothing else, so the unfinished temporary
        // file has been removed as well.
        QCOMPARE(QDir(pc.getStore()->getStorePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"session.quorlix_session"});
    }

    void nameRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("blank inside") << "my project" << true;
        QTest::newRow("accents") << "Projet étéà" << true;
        QTest::newRow("dot inside") << "v1.2 demo" << true;
        // Blanks around a name are accepted, in line with the test that keeps trailing blanks in
        // the path; a name of blanks alone is not.
        QTest::newRow("surrounding blanks") << "  ok  " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("colon") << "a:b" << false;
        QTest::newRow("bar") << "a|b" << false;
        QTest::newRow("star") << "a*" << false;
        QTest::newRow("question") << "a?" << false;
        QTest::newRow("quote") << "a\"b" << false;
        QTest::newRow("angle") << "<a>" << false;
        QTest::newRow("tab") << "a\tb" << false;
        // Built from pieces because a plain literal would end at the zero character and test just
        // "a".
        QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
        QTest::newRow("ends with dot") << "name." << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
    }
    void nameRule()
    {
        QFETCH(QString, name);
        // QTEST compares the result with the "valid" column of the current row.
        QTEST(ProjectController::isValidName(name), "valid");
    }

    void exportLayoutAndImportRoundTrip()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(!pc.exportProject(dir.filePath("nothing")));
        QVERIFY(pc.createProject(configFor(dir.path(), "P")));
        ProjectModel *m = pc.getModel();
        ProjectNode *src = m->findFolderChild(m->getRoot(), "src");
        ProjectNode *mainS = m->nodeFromIndex(m->addFile(m->indexFromNode(src), "main.s"));
        ProjectNode *libDir = m->nodeFromIndex(m->addFolder(m->indexFromNode(src), "lib"));
        ProjectNode *util = m->nodeFromIndex(m->addFile(m->indexFromNode(libDir), "util.s"));
        ProjectNode *notes = m->nodeFromIndex(m->addFile(QModelIndex(), "notes.txt"));
        ProjectNode *thumbs = m->nodeFromIndex(m->addFile(QModelIndex(), "Thumbs.db"));
        // A virtual node has no stored text to export. The build folder is still expected in the
        // export, but empty.
        m->addVirtualNode(m->findFolderChild(m->getRoot(), "build"), "main.o", "v");
        // createFile is given the whole file name with its suffix, whereas saveFile takes the bare
        // storeId and finds the file itself.
        pc.getStore()->createFile(mainS->storeId + ".s", "main\n");
        pc.getStore()->saveFile(util->storeId, "util\n");
        pc.getStore()->saveFile(notes->storeId, "notes\n");
        pc.getStore()->saveFile(thumbs->storeId, "thumbs");
        writeFile(pc.getMemoPath(mainS->storeId), "memo main");
        writeFile(pc.getMemoPath(notes->storeId), "memo notes");

        const QString x = dir.filePath("X");
        QVERIFY(pc.exportProject(x));
        QCOMPARE(readFile(x + "/src/main.s"), QByteArray("main\n"));
        QCOMPARE(readFile(x + "/src/lib/util.s"), QByteArray("util\n"));
        // Memos go into their own folder, under the tree path with .txt added: src/main.s becomes
        // .memo/src/main.s.txt, and notes.txt becomes .memo/notes.txt.txt. The second .txt keeps
        // the original name recognisable for the import.
        QCOMPARE(readFile(x + "/.memo/src/main.s.txt"), QByteArray("memo main"));
        QCOMPARE(readFile(x + "/notes.txt"), QByteArray("notes\n"));
        QCOMPARE(readFile(x + "/.memo/notes.txt.txt"), QByteArray("memo notes"));
        QVERIFY(QFileInfo(x + "/build").isDir());
        QVERIFY(QDir(x + "/build").isEmpty());
        QVERIFY(!QFileInfo::exists(x + "/Thumbs.db"));
        QVERIFY(!QFileInfo::exists(x + "/src/lib/util.s.txt"));

        // Exporting again replaces the files.
        pc.getStore()->saveFile(util->storeId, "util 2\n");
        QVERIFY(pc.exportProject(x));
        QCOMPARE(readFile(x + "/src/lib/util.s"), QByteArray("util 2\n"));

        // Import the export into a fresh folder of the tree: same layout back.
        writeFile(x + "/Thumbs.db", "t");
        writeFile(x + "/.DS_Store", "d");
        writeFile(x + "/.git/config", "c");
        QVERIFY(pc.closeProject());
        QVERIFY(pc.createProject(configFor(dir.path(), "Q")));
        // Fetched again because the model of project P went away when it was closed.
        m = pc.getModel();
        const QModelIndex into = m->addFolder(QModelIndex(), "imported");
        m->addFile(into, "notes.txt"); // taken: the import gets notes_01.txt
        QVERIFY(pc.importDirectory(x, into));
        ProjectNode *imported = m->nodeFromIndex(into);
        QStringList names;
        for (ProjectNode *c : imported->children)
            names << c->name;
        // Sorted because only the set of names matters here. Capitals sort before small letters,
        // which puts Thumbs.db first, and a dot sorts before an underscore, which puts notes.txt
        // before notes_01.txt.
        names.sort();
        QCOMPARE(names, QStringList({"Thumbs.db", "build", "chronos", "headers", "notes.txt", "notes_01.txt", "src",
                                     "templates"}));
        // The last argument makes the search go into subfolders; notes_01.txt is looked up without
        // it because it must lie directly in the imported folder.
        ProjectNode *iMain = m->findChild("main.s", NodeType::File, imported, true);
        ProjectNode *iUtil = m->findChild("util.s", NodeType::File, imported, true);
        ProjectNode *iNotes = m->findChild("notes_01.txt", NodeType::File, imported);
        QVERIFY(iMain && iUtil && iNotes);
        QCOMPARE(iUtil->parent->name, QString("lib"));
        QCOMPARE(pc.getStore()->readFile(iMain->storeId), QString("main\n"));
        QCOMPARE(pc.getStore()->readFile(iUtil->storeId), QString("util 2\n"));
        QCOMPARE(readFile(pc.getMemoPath(iMain->storeId)), QByteArray("memo main"));
        // The file was renamed on import, yet it has to receive the memo stored for notes.txt: the
        // memo is found by the name in the source folder and saved under the new node's id.
        QCOMPARE(readFile(pc.getMemoPath(iNotes->storeId)), QByteArray("memo notes"));
        // util.s had no memo in the source, so none may be created; its path is valid but the file
        // does not exist.
        QVERIFY(!QFileInfo::exists(pc.getMemoPath(iUtil->storeId)));
        QVERIFY(!m->findChild(".git", NodeType::Folder, imported, true));
        QVERIFY(!m->findChild(".memo", NodeType::Folder, imported, true));
        QVERIFY(!m->findChild(".DS_Store", NodeType::File, imported, true));
    }

    // Names from the tree file become path components of the export.
    void exportSkipsUnsafeNamesAndReportsFailures()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path(), "P")));
        ProjectModel *m = pc.getModel();
        ProjectNode *src = m->findFolderChild(m->getRoot(), "src");
        ProjectNode *good = m->nodeFromIndex(m->addFile(m->indexFromNode(src), "good.s"));
        pc.getStore()->saveFile(good->storeId, "good");
        const QStringList badNames{"..", ".", "", "../escape.s", "a\\b.s"};
        for (const QString &bad : badNames) {
            ProjectNode *n = m->nodeFromIndex(m->addFile(m->indexFromNode(src), "tmp.s"));
            // Set on the node after adding it, so that the names reach the export as they would
            // from an edited tree file.
            n->name = bad;
            pc.getStore()->saveFile(n->storeId, "bad");
        }
        ProjectNode *dotdotDir = m->nodeFromIndex(m->addFolder(QModelIndex(), "tmp"));
        dotdotDir->name = "..";
        ProjectNode *git = m->nodeFromIndex(m->addFolder(QModelIndex(), ".git"));
        ProjectNode *hook = m->nodeFromIndex(m->addFile(m->indexFromNode(git), "config"));
        pc.getStore()->saveFile(hook->storeId, "[core]\n");

        // The target gets a parent of its own, so anything written one level too high shows up
        // beside X.
        const QString x = dir.filePath("out/X");
        console.clear();
        // The result is false although good.s was exported: unusable names are skipped one by one
        // and the rest goes on.
        QVERIFY(!pc.exportProject(x));
        QCOMPARE(readFile(x + "/src/good.s"), QByteArray("good"));
        // Five bad file names plus the folders ".." and ".git" make seven warnings. The file
        // inside .git adds none, because the folder is left out as a whole.
        QCOMPARE(console.toPlainText().count("[WRN]"), badNames.size() + 2);
        QVERIFY(!QFileInfo::exists(x + "/.git"));
        QVERIFY(!QFileInfo::exists(dir.filePath("out/escape.s")));
        QStringList exported = QDir(x + "/src").entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(exported, QStringList({"good.s"}));
        QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({"X"}));

        // A copy that fails (a folder in the way) is reported, not skipped.
        m->removeNode(m->indexFromNode(dotdotDir));
        m->removeNode(m->indexFromNode(git));
        // good.s was added first, so removing from the end until one child is left keeps exactly
        // that one.
        while (src->children.size() > 1)
            m->removeNode(m->indexFromNode(src->children.last()));
        // A folder with something in it stands where the file should go, so it cannot simply be
        // replaced by the copy.
        QDir().mkpath(dir.filePath("Y/src/good.s/inside"));
        console.clear();
        QVERIFY(!pc.exportProject(dir.filePath("Y")));
        QVERIFY(logged("la copie de « src/good.s » a échoué"));
    }

    void importStopsAtLinksToAncestors()
    {
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path(), "P")));
        writeFile(dir.filePath("S/a/file.s"), "x");
        // Following this link would lead from S/a/loop back to S and then to a/loop again, without
        // end.
        QVERIFY(QFile::link(dir.filePath("S"), dir.filePath("S/a/loop")));
        QVERIFY(QFile::link(dir.filePath("S/a/file.s"), dir.filePath("S/linked.s")));
        // Reports failure because one entry was left out, but what came in before and after the
        // link stays in the tree.
        QVERIFY(!pc.importDirectory(dir.filePath("S"), QModelIndex()));
        QVERIFY(logged("lien vers un dossier parent"));
        ProjectModel *m = pc.getModel();
        ProjectNode *a = m->findChild("a", NodeType::Folder);
        QVERIFY(a);
        QVERIFY(m->findChild("file.s", NodeType::File, a));
        // A link to a file is followed and its content copied.
        ProjectNode *linked = m->findChild("linked.s", NodeType::File);
        QVERIFY(linked);
        QCOMPARE(pc.getStore()->readFile(linked->storeId), QString("x"));
    }

    // Each case is a source entry whose copy into the store fails, even as root.
    void importDropsNodesWhoseCopyFailed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dangling link") << "link";
        QTest::newRow("refused suffix") << "suffix";
        QTest::newRow("named pipe") << "fifo";
    }
    void importDropsNodesWhoseCopyFailed()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        ProjectController pc(&settings, nullptr);
        QVERIFY(pc.createProject(configFor(dir.path(), "P")));
        const QString s = dir.filePath("S");
        // In name order after.s comes before the bad entry and before.s comes after it, so one
        // failed copy must stop neither neighbour, whichever direction the folder is read in.
        writeFile(s + "/a/before.s", "before");
        writeFile(s + "/a/after.s", "after");
        // The suffix becomes part of the store file's name, and one with a star in it is refused
        // there.
        const QString bad = s + "/a/bad" + (kind == "suffix" ? ".x*y" : ".s");
        // The failing entry has a memo of its own. If the memo were copied although the node is
        // dropped, the check at the end would find a file that belongs to nothing.
        writeFile(s + "/.memo/a/" + QFileInfo(bad).fileName() + ".txt", "memo of bad");
        if (kind == "link")
            QVERIFY(QFile::link(dir.filePath("missing.s"), bad));
        else if (kind == "suffix")
            writeFile(bad, "bad");
        else
            QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);

        console.clear();
        QVERIFY(!pc.importDirectory(s, QModelIndex()));
        QVERIFY(logged("a échoué"));
        ProjectModel *m = pc.getModel();
        ProjectNode *a = m->findChild("a", NodeType::Folder);
        QVERIFY(a);
        QStringList names;
        for (ProjectNode *c : a->children)
            names << c->name;
        names.sort();
        QCOMPARE(names, QStringList({"after.s", "before.s"}));

        // Every file node has its store file, every store or memo file its node.
        QStringList ids;
        // A std::function is used because the lambda has to call itself. The checks inside return
        // from the lambda only, but a failure is still recorded for the test.
        const std::function<void(ProjectNode *)> walk = [&](ProjectNode *n) {
            if (n->type == NodeType::File) {
                ids << n->storeId;
                QVERIFY2(QFileInfo::exists(pc.getStore()->getPhysicalPath(n->storeId)), qPrintable(n->name));
            }
            for (ProjectNode *c : n->children)
                walk(c);
        };
        walk(m->getRoot());
        const QString p = pc.getProjectPath();
        QStringList stored = QDir(p + "/.store").entryList(QDir::Files | QDir::Hidden);
        // The session is the one file in the store folder that belongs to no node.
        stored.removeAll("session.quorlix_session");
        stored += QDir(p + "/" + ProjectController::memoFolderName()).entryList(QDir::Files | QDir::Hidden);
        // Stored names are the id plus a suffix. An id in UUID text form has 32 digits and 4
        // dashes, so its first 36 characters identify the node.
        for (const QString &file : stored)
            QVERIFY2(ids.contains(file.left(36)), qPrintable(file));
    }

    void toolLookUps()
    {
        ProjectController pc(&settings, nullptr);
        // Before any list has arrived a lookup gives an entry that is not available and has an
        // empty name, not an error.
        QCOMPARE(pc.getToolInfo("GNU AS").available, false);
        QVERIFY(pc.getToolInfo("GNU AS").name.isEmpty());

        toolInfo as{"GNU AS", "/opt/tools/bin", "as", "", "first", true, "", ""};
        // Differs from the first entry only in case, so both match the same lookup. The expected
        // text "first" shows that the earlier entry wins.
        toolInfo second{"gnu as", "/other", "as", "", "second", true, "", ""};
        // Blanks around the name and an absolute executable: the name must still be found, and the
        // executable path must be used as it is, without the folder in front.
        toolInfo ld{" GNU LD ", "/opt/tools/bin", "/usr/bin/ld", "", "", true, "", ""};
        toolInfo missing{"NASM", "/opt/tools/bin", "nasm", "", "", false, "", ""};
        toolInfo noDir{"FASM", "", "fasm", "", "", true, "", ""};
        toolInfo noExe{"AR", "/bin", "", "", "", true, "", ""};
        const QList<toolInfo> list{as, second, ld, missing, noDir, noExe};

        // Something that is not a tool list changes nothing.
        pc.onInstructionsReceived(QVariantMap{{"payload", QVariantList{1, 2}}}, QVariant());
        pc.onInstructionsReceived(QVariant("garbage"), QVariant());
        QVERIFY(pc.getToolInfo("GNU AS").name.isEmpty());

        pc.onInstructionsReceived(QVariantMap{{"payload", QVariant::fromValue(list)}}, QVariant());
        // Case and surrounding blanks are ignored in both the search text and the stored name,
        // while the entry is returned with its name unchanged.
        QCOMPARE(pc.getToolInfo("  gnu as ").reservedText1, QString("first"));
        QCOMPARE(pc.getToolInfo("gnu ld").name, QString(" GNU LD "));
        // A bare executable name is joined to its folder. The path is empty when the tool is
        // unavailable, has no folder or has no executable, which are the three cases at the end.
        QCOMPARE(pc.toolExecutablePath(pc.getToolInfo("GNU AS")), QString("/opt/tools/bin/as"));
        QCOMPARE(pc.toolExecutablePath(pc.getToolInfo("GNU LD")), QString("/usr/bin/ld"));
        QVERIFY(pc.toolExecutablePath(pc.getToolInfo("NASM")).isEmpty());
        QVERIFY(pc.toolExecutablePath(pc.getToolInfo("FASM")).isEmpty());
        QVERIFY(pc.toolExecutablePath(pc.getToolInfo("AR")).isEmpty());

        // The list survives opening and closing projects, and a bad reply.
        pc.onInstructionsReceived(QVariantMap{}, QVariant());
        QVERIFY(pc.closeProject());
        QVERIFY(pc.getToolInfo("GNU AS").available);
    }
};

// The .moc include that follows holds the generated code for the Q_OBJECT class defined in this
// source, so it has to come after the class.
QUORLIX_TEST_MAIN(TestProjectController)
#include "tst_projectcontroller.moc"
