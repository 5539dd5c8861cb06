/*
 * Checks what the controller does when an item is activated, when assembly is requested and when
 * expanded folders are saved and restored. Activation is judged by where the request ends up: in
 * the workspace's list of opened items, in its list of analyses, or as a message in a console.
 * Assembly is judged by the signal the controller emits and the reasons it logs. Each test builds
 * its own Fixture, so no records carry over from one to the next.
 */
#include "treefixture.h"

#include <QProcess>

#include <sys/stat.h>

class TestTreeActivation : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ activation

    void activation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // "<none>": no store file
        QTest::addColumn<QString>("outcome");  // "editor", "analysed", "unknown", "missing"

        // The suffix alone decides here: the editor must open although no store file exists.
        QTest::newRow("upper-case suffix opens unread") << "main.S" << QByteArray("<none>") << "editor";
        QTest::newRow("text without suffix") << "notes" << QByteArray("plain words\n") << "editor";
        QTest::newRow("empty file without suffix") << "empty" << QByteArray() << "editor";
        // The length is given because a plain literal would end at its zero byte, leaving just the
        // text "ab".
        QTest::newRow("binary without suffix") << "blob" << QByteArray("ab\0cd", 5) << "unknown";
        QTest::newRow("binary with unknown suffix") << "data.bin" << QByteArray(100, '\0') << "unknown";
        // A .o file has to be read to be analysed, so its absence is reported rather than handed
        // to the editor.
        QTest::newRow("missing binary") << "gone.o" << QByteArray("<none>") << "missing";
    }

    void activation()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, outcome);
        Fixture f;
        ProjectNode *node = f.node(f.ws.model()->addFile(f.indexOf("lib"), name));
        if (bytes != "<none>")
            f.ws.write(node, bytes, QFileInfo(name).suffix().isEmpty() ? "" : "." + QFileInfo(name).suffix());
        f.clearConsoles();
        f.tree.onItemActivated(f.ws.model()->indexFromNode(node));

        // Outside the "editor" case the list must be empty, so an unknown or missing binary may
        // not also open in the editor.
        QCOMPARE(f.ws.openedIndexes, outcome == "editor" ? QStringList{name} : QStringList{});
        // Unknown content still yields one analysis, marked invalid, while a missing file yields
        // none.
        QCOMPARE(f.ws.analyses.size(), outcome == "unknown" ? 1 : 0);
        if (outcome == "unknown") {
            QVERIFY(!f.ws.analyses.first().valid);
            QCOMPARE(f.ws.generalShown, 1);
            QVERIFY(f.general().contains("Format binaire non reconnu pour : " + name));
        }
        if (outcome == "missing")
            QVERIFY(f.general().contains("Fichier introuvable sur le disque : " + name));
    }

    void activationOfFoldersAndBuildOutputs()
    {
        Fixture f;
        f.tree.onItemActivated(f.indexOf("lib"));
        // An invalid index is ignored: the list below still holds only "lib".
        f.tree.onItemActivated(QModelIndex());
        QCOMPARE(f.ws.openedIndexes, QStringList{"lib"});

        // A build output's id holds the path of the file it stands for.
        const QString object = f.ws.dir.path() + "/out.o";
        QProcess as;
        // The system assembler makes a genuine object file; "-" makes it read the source from
        // standard input.
        as.start("as", {"-o", object, "-"});
        as.write(".globl _start\n.text\n_start:\n  ret\nhelper:\n  nop\n");
        // Closing the channel marks the end of the source; without it the assembler would go on
        // waiting for input until the timeout.
        as.closeWriteChannel();
        QVERIFY(as.waitForFinished(20000));
        QCOMPARE(as.exitCode(), 0);
        f.tree.onItemActivated(f.indexOf("build/out.o"));
        QCOMPARE(f.ws.analyses.size(), 1);
        QVERIFY(f.ws.analyses.first().valid);
        // Only the start of the format name is compared, since the rest may differ with the
        // machine that assembled the file.
        QVERIFY(f.console(LogChannel::Application).contains("Format Linux_"));
        // A recognised file is described in the application console, so the general one is not
        // brought forward.
        QCOMPARE(f.ws.generalShown, 0);

        // The same kind of node with a text file behind it goes to the editor instead of the
        // analysis.
        ProjectNode *listing = f.ws.model()->addVirtualNode(f.at("build"), "out.lst", f.ws.dir.path() + "/out.lst");
        writeFile(listing->id, "0000 ret\n");
        f.tree.onItemActivated(f.ws.model()->indexFromNode(listing));
        QCOMPARE(f.ws.openedIndexes, (QStringList{"lib", "out.lst"}));
    }

    // Activating an item whose file is a named pipe reports it at once.
    void activatingANamedPipeDoesNotBlock()
    {
        Fixture f;
        const QString pipe = f.ws.dir.path() + "/pipe.o";
        // Opening a pipe for reading normally blocks until a writer appears, and none does here,
        // so a controller that simply opened it would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        ProjectModel *m = f.ws.model();
        const QModelIndex index = m->indexFromNode(m->addVirtualNode(f.at("build"), "pipe.o", pipe));
        f.tree.onItemActivated(index);
        QVERIFY(f.general().contains("« pipe.o » n'est pas un fichier ordinaire"));
        QVERIFY(f.ws.openedIndexes.isEmpty());
    }

    // -------------------------------------------------------------- assembly

    void assemblyRequests()
    {
        Fixture f;
        ProjectModel *m = f.ws.model();
        // The upper-case suffix must count as a source file and .inc must not, which gives three
        // of the four files in src.
        m->addFile(f.indexOf("src"), "A.ASM");
        m->addFile(f.indexOf("src"), "x.inc");
        QSignalSpy spy(&f.tree, &TreeController::requestAssembly);

        f.tree.assemblerElement(f.indexOf("src"));
        QCOMPARE(spy.count(), 1);
        QStringList listed;
        // The signal carries node pointers; their names are gathered to check both the choice and
        // the model's order.
        for (ProjectNode *n : spy.first().at(0).value<QList<ProjectNode *>>())
            listed << n->name;
        QCOMPARE(listed, (QStringList{"main.s", "util.s", "A.ASM"}));
        QCOMPARE(spy.first().at(1).value<NodeType>(), NodeType::Folder);
        QVERIFY(f.console(LogChannel::Compile).contains("Total de fichiers à assembler : 3"));

        // A file that is no source, a folder without sources and a build output are each refused,
        // so the signal count stays at one.
        f.tree.assemblerElement(f.indexOf("src/x.inc"));
        f.tree.assemblerElement(f.indexOf("headers"));
        f.tree.assemblerElement(f.indexOf("build/out.o"));
        QCOMPARE(spy.count(), 1);
        QVERIFY(f.console(LogChannel::Compile)
                    .contains("Le fichier 'x.inc' n'est pas un fichier source valide (.s, .asm)."));
        QVERIFY(f.console(LogChannel::Compile).contains("Aucun fichier ASM trouvé dans : headers"));

        // For a single file the second argument is File, where the folder request above sent
        // Folder.
        f.tree.assemblerElement(f.indexOf("src/A.ASM"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().at(1).value<NodeType>(), NodeType::File);
    }

    // ------------------------------------------------------ expanded folders

    void expandedFolders()
    {
        Fixture f;
        f.view.expand(f.indexOf("lib/inner"));
        f.view.expand(f.indexOf("src"));
        // inner is expanded, but inside the collapsed lib.
        QCOMPARE(f.tree.getExpandedFolderIds(), QJsonArray{f.at("src")->id});

        Fixture g;
        // Counts the view's expanded signals, because restoring must open the folders without
        // emitting any.
        QSignalSpy expanded(&g.view, &QTreeView::expanded);
        // The unknown id comes first to show that it is passed over and the ids after it are still
        // restored.
        g.tree.restoreExpandedFolders(QJsonArray{"no-such-id", g.at("lib")->id, g.at("lib/inner")->id});
        QVERIFY(g.view.isExpanded(g.indexOf("lib")));
        QVERIFY(g.view.isExpanded(g.indexOf("lib/inner")));
        QCOMPARE(expanded.count(), 0);
        QCOMPARE(g.tree.getExpandedFolderIds(), (QJsonArray{g.at("lib")->id, g.at("lib/inner")->id}));
    }
};

QUORLIX_TEST_MAIN(TestTreeActivation)
#include "tst_treeactivation.moc"
