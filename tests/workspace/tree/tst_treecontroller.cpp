/*
 * Tests how the tree exchanges files with the disk and how it orders its folders. The file dialogs
 * are replaced through setFileDialogs() by functions returning fixed paths, so imports and exports
 * run without a user. Results are read back from the model, the store, the target folder and the
 * console messages. Several tests mix good entries with ones that must fail, to show that the rest
 * of a batch still goes through and the failures are reported. Whole-project export and folder
 * import are only recorded by the fake workspace, while selected items are really written to disk.
 */
#include "treefixture.h"

#include <sys/inotify.h>
#include <unistd.h>

class TestTreeController : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------ import and export

    void importFilesBesideSelectionWithUniqueNames()
    {
        Fixture f;
        QTemporaryDir disk;
        writeFile(disk.path() + "/one/main.s", "first\n");
        writeFile(disk.path() + "/two/main.s", "second\n");
        TreeController::FileDialogs dialogs;
        QString filter;
        // The last parameter hides the fixture f inside this lambda; it is the filter text, kept
        // for the check at the end of this block.
        dialogs.openFileNames = [&](QWidget *, const QString &, const QString &, const QString &f) {
            filter = f;
            // Two readable files of the same name, a path that does not exist and a folder: two
            // imports and two failures are expected.
            return QStringList{disk.path() + "/one/main.s", disk.path() + "/missing.s", disk.path() + "/two/main.s",
                               disk.path() + "/one"};
        };
        f.tree.setFileDialogs(dialogs);
        // The current item is a file, so the imports land beside it in lib/inner.
        f.setCurrent("lib/inner/deep.s");
        f.tree.importerFichiers();

        QCOMPARE(names(f.at("lib/inner")), (QStringList{"deep.s", "main.s", "main_01.s"}));
        QCOMPARE(f.ws.read(f.at("lib/inner/main.s")), QByteArray("first\n"));
        // The second main.s is renamed instead of replacing the first; the contents show which is
        // which.
        QCOMPARE(f.ws.read(f.at("lib/inner/main_01.s")), QByteArray("second\n"));
        QVERIFY(f.general().contains("Échec de la copie : missing.s"));
        QVERIFY(f.general().contains("Échec de la copie : one"));
        QVERIFY(f.general().contains("2 fichier(s) importé(s) avec succès."));
        QVERIFY(f.view.isExpanded(f.indexOf("lib/inner")));
        // One save covers the whole import, although two files came in.
        QCOMPARE(f.ws.savedWith.size(), 1);
        QVERIFY(filter.startsWith("Tous les fichiers (*);;"));

        // Nothing selected: the root; nothing imported: no save, no summary.
        f.view.setCurrentIndex(QModelIndex());
        dialogs.openFileNames = [&](QWidget *, const QString &, const QString &, const QString &) {
            return QStringList{disk.path() + "/one/main.s"};
        };
        f.tree.setFileDialogs(dialogs);
        f.tree.importerFichiers();
        // With no current item the file is appended to the root's children.
        QCOMPARE(f.ws.model()->getRoot()->children.last()->name, QString("main.s"));
        dialogs.openFileNames = [&](QWidget *, const QString &, const QString &, const QString &) {
            return QStringList{disk.path() + "/missing.s"};
        };
        f.tree.setFileDialogs(dialogs);
        // Taken just before the failing import, so that an unchanged count proves nothing was
        // saved.
        const int saves = f.ws.savedWith.size();
        f.tree.importerFichiers();
        QCOMPARE(f.ws.savedWith.size(), saves);
    }

    void importFolderAndMergeProject()
    {
        Fixture f;
        QTemporaryDir other;
        // The other project holds only src, which lets the merge below show what happens to a
        // standard folder that is absent.
        QDir(other.path()).mkpath("src");
        f.tree.setFileDialogs(chooseFolder(other.path()));
        f.setCurrent("lib/inner/deep.s");
        f.tree.importerDossier();
        QCOMPARE(f.ws.imports.size(), 1);
        // The target is the folder around the current file, and the memo root is empty because a
        // plain folder carries no memos.
        QCOMPARE(f.ws.imports.at(0), (QStringList{other.path(), "inner", ""}));
        QVERIFY(f.general().contains("Dossier importé."));

        // "headers" is missing in the other project: only src is merged.
        f.tree.importerProjet();
        QCOMPARE(f.ws.imports.size(), 2);
        // A merge passes each folder with its counterpart in the open project, and the other
        // project's path as the memo root.
        QCOMPARE(f.ws.imports.at(1), (QStringList{QDir(other.path()).filePath("src"), "src", other.path()}));
        QVERIFY(f.general().contains("Fusion du projet terminée avec succès."));

        // Cancelled dialogs do nothing.
        f.clearConsoles();
        // The empty path is what a cancelled dialog returns.
        f.tree.setFileDialogs(chooseFolder(QString()));
        f.tree.importerDossier();
        f.tree.importerProjet();
        f.tree.exporterProjet();
        // A row is selected so that the next check can tell whether a cancelled export leaves the
        // selection alone.
        f.select({"lib"});
        f.tree.exporterSelection({f.indexOf("lib")});
        QCOMPARE(f.view.selectionModel()->selectedRows(), QModelIndexList{f.indexOf("lib")});
        QCOMPARE(f.ws.imports.size(), 2);
        QVERIFY(f.ws.exports.isEmpty());
        QVERIFY(f.general().isEmpty());
        QCOMPARE(f.ws.generalShown, 0);
    }

    void exportProjectOpensTheFolder()
    {
        Fixture f;
        QStringList opened;
        // The folder need not exist, since the fake workspace only notes the path it is given.
        TreeController::FileDialogs dialogs = chooseFolder("/tmp/target");
        // Replaces the silent default to catch which folder would be opened after the export.
        dialogs.openUrl = [&](const QUrl &url) {
            opened << url.toLocalFile();
            return true;
        };
        f.tree.setFileDialogs(dialogs);
        f.tree.exporterProjet();
        QCOMPARE(f.ws.exports, QStringList{"/tmp/target"});
        QCOMPARE(opened, QStringList{"/tmp/target"});
        QVERIFY(f.general().contains("Le projet a été exporté avec succès dans : /tmp/target"));
    }

    void exportSelectionRoundTrip()
    {
        Fixture f;
        QTemporaryDir out;
        // Files already in the target: deep.s has to be replaced, while kept.txt has no
        // counterpart in the tree and must survive.
        writeFile(out.path() + "/lib/inner/deep.s", "older export\n");
        writeFile(out.path() + "/lib/kept.txt", "kept\n");
        f.tree.setFileDialogs(chooseFolder(out.path()));
        f.select({"lib", "lib/inner/deep.s"});
        // Unlike a copy, an export keeps the nested item too: deep.s is written once inside lib
        // and once at the top of the target.
        f.tree.exporterSelection({f.indexOf("lib"), f.indexOf("lib/inner/deep.s")});
        QCOMPARE(readFile(out.path() + "/lib/inner/deep.s"), QByteArray("deep body\n"));
        QCOMPARE(readFile(out.path() + "/deep.s"), QByteArray("deep body\n"));
        QCOMPARE(readFile(out.path() + "/lib/kept.txt"), QByteArray("kept\n")); // folders are merged
        // A successful export clears the selection, whereas a cancelled one keeps it.
        QVERIFY(f.view.selectionModel()->selectedIndexes().isEmpty());
        QVERIFY(f.general().contains("Exportation de la sélection réussie."));
        QCOMPARE(f.ws.generalShown, 1);

        // What was exported comes back through the file import unchanged.
        f.setCurrent("headers");
        TreeController::FileDialogs dialogs;
        dialogs.openFileNames = [&](QWidget *, const QString &, const QString &, const QString &) {
            return QStringList{out.path() + "/deep.s"};
        };
        f.tree.setFileDialogs(dialogs);
        f.tree.importerFichiers();
        QCOMPARE(f.ws.read(f.at("headers/deep.s")), QByteArray("deep body\n"));
    }

    void exportReportsWhatItCouldNotWrite()
    {
        Fixture f;
        QTemporaryDir out;
        // The chosen folder is one level down, so a file that climbed out of it would land in the
        // temporary folder, where the test can see it.
        QDir(out.path()).mkpath("inside");
        ProjectModel *m = f.ws.model();
        m->addFile(f.indexOf("lib"), "nofile.s"); // no store file
        // Names from a crafted tree file that would leave the chosen folder.
        ProjectNode *evil = f.node(m->addFile(f.indexOf("lib"), "x"));
        f.ws.write(evil, "evil\n");
        // Joined to inside/lib, this name would lead to escaped.s beside the chosen folder; the
        // checks also cover a version stripped to its last part.
        evil->name = "../../escaped.s";
        ProjectNode *dots = f.node(m->addFolder(f.indexOf("lib"), "y"));
        // A folder of this name would put z.s directly into the chosen folder instead of below
        // lib.
        dots->name = "..";
        f.ws.write(f.node(m->addFile(m->indexFromNode(dots), "z.s")), "z\n");

        f.tree.setFileDialogs(chooseFolder(out.path() + "/inside"));
        f.tree.exporterSelection({f.indexOf("lib")});
        // The refused entries do not stop the rest of lib from being written.
        QCOMPARE(readFile(out.path() + "/inside/lib/inner/deep.s"), QByteArray("deep body\n"));
        QVERIFY(!QFileInfo::exists(out.path() + "/escaped.s"));
        QVERIFY(!QFileInfo::exists(out.path() + "/inside/escaped.s"));
        QVERIFY(!QFileInfo::exists(out.path() + "/inside/z.s"));
        QVERIFY(f.general().contains("Fichier introuvable, non exporté : nofile.s"));
        QVERIFY(f.general().contains("Nom refusé à l'exportation"));
        // The three are nofile.s, the file with the climbing name and the folder named ".."; z.s
        // is not counted apart from its folder.
        QVERIFY(f.general().contains("3 élément(s) non exporté(s)."));
        QVERIFY(!f.general().contains("Exportation de la sélection réussie."));
    }

    // An exported file replaces the one of the same name in one step: that
    // name is never removed first, so a failed copy cannot cost it. A link
    // in the chosen folder is neither followed nor written through, and no
    // ".git" is written at its top.
    void exportReplacesInOneStepAndFollowsNoLink()
    {
        Fixture f;
        QTemporaryDir out;
        QTemporaryDir outside;
        writeFile(out.path() + "/deep.s", "older export\n");
        writeFile(outside.path() + "/victim.s", "outside\n");
        // One link stands where a file will be exported and the next one where a folder will be,
        // because each could lead a write outside the target.
        QVERIFY(QFile::link(outside.path() + "/victim.s", out.path() + "/main.s"));
        QVERIFY(QFile::link(outside.path(), out.path() + "/lib"));
        ProjectModel *m = f.ws.model();
        ProjectNode *git = f.node(m->addFolder(QModelIndex(), ".git"));
        f.ws.write(f.node(m->addFile(m->indexFromNode(git), "config")), "[core]\n");

        // Non-blocking, so that the read loop below ends once the queued events are used up
        // instead of waiting for more.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // Both events fire when a name leaves the folder. Renaming a finished file over an old one
        // reports only the temporary name as moved away, so deep.s must not appear.
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(out.path()).constData(), IN_DELETE | IN_MOVED_FROM) >= 0);
        f.tree.setFileDialogs(chooseFolder(out.path()));
        f.tree.exporterSelection(
            {f.indexOf("lib/inner/deep.s"), f.indexOf("src/main.s"), f.indexOf("lib"), m->indexFromNode(git)});
        QStringList gone;
        // The buffer is read as inotify_event records, so it needs their alignment.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char *at = buffer; at < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                gone << QString::fromUtf8(event->name);
                // Records vary in length: the fixed header is followed by len bytes for the name,
                // padding included.
                at += sizeof(inotify_event) + event->len;
            }
        }
        ::close(watch);

        QVERIFY2(!gone.contains("deep.s") && !gone.contains("main.s"), qPrintable(gone.join(", ")));
        QCOMPARE(readFile(out.path() + "/deep.s"), QByteArray("deep body\n"));
        // The link itself was replaced by a regular file, and the file it pointed to keeps its
        // text.
        QVERIFY(!QFileInfo(out.path() + "/main.s").isSymLink());
        QCOMPARE(readFile(outside.path() + "/victim.s"), QByteArray("outside\n"));
        // Nothing was written through the lib link into the folder behind it.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"victim.s"});
        QVERIFY(!QFileInfo::exists(out.path() + "/.git"));
        // The two are lib, whose place is taken by a link, and .git; the two single files were
        // exported.
        QVERIFY(f.general().contains("2 élément(s) non exporté(s)."));
    }

    // -------------------------------------------------------------- ordering

    void reorganiseOrdersEveryFolder()
    {
        Fixture f;
        ProjectModel *m = f.ws.model();
        m->addFile({}, "b.s");
        m->addFile({}, "A.s");
        m->addFolder({}, "zeta");
        m->addFolder({}, "Alpha");
        m->addFile(f.indexOf("lib"), "a.s");
        m->addFolder(f.indexOf("lib"), "src");
        m->addFolder(f.indexOf("lib"), "Beta");
        m->addVirtualNode(f.at("build"), "a.o", "/tmp/a.o");
        m->addFile(f.indexOf("build"), "B.txt");
        // Counts the model's move signals, which the second pass needs to show that an ordered
        // tree is left alone.
        QSignalSpy moves(m, &QAbstractItemModel::rowsMoved);

        f.tree.reorganiserDossiers(m->getRoot());
        const QStringList top = names(m->getRoot());
        // The five standard folders come first; they are compared as a set, so their order among
        // themselves is left open.
        QCOMPARE(QSet<QString>(top.begin(), top.begin() + 5),
                 (QSet<QString>{"src", "headers", "templates", "build", "chronos"}));
        // The others follow with folders before files, each group sorted without regard to case:
        // "Alpha" before "lib", "A.s" before "b.s".
        QCOMPARE(top.mid(5), (QStringList{"Alpha", "lib", "zeta", "A.s", "b.s"}));
        // Below the root the name src has no special place and sorts like any other folder.
        QCOMPARE(names(f.at("lib")), (QStringList{"Beta", "inner", "src", "a.s"}));
        // Build outputs and ordinary files are sorted together; a case-sensitive order would have
        // put B.txt first.
        QCOMPARE(names(f.at("build")), (QStringList{"a.o", "B.txt", "out.o"}));

        // Already in order: no moves at all.
        moves.clear();
        f.tree.reorganiserDossiers(m->getRoot());
        QCOMPARE(moves.count(), 0);
        // A null folder must be accepted; the test passes if the call simply returns.
        f.tree.reorganiserDossiers(nullptr);
    }
};

QUORLIX_TEST_MAIN(TestTreeController)
#include "tst_treecontroller.moc"
