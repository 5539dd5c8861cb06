/*
 * Tests copying, pasting and deleting tree items, checking the model, the store files and the
 * memos together. Copying remembers the selected items, and pasting puts them in the current
 * folder, or beside the current file, with new ids and their own files. Deletion asks for
 * confirmation first, so its tests arm a button press before calling the controller. Lists of
 * store and memo files taken before an action show that only the chosen content changed.
 */
#include "treefixture.h"

class TestTreeClipboard : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------ copy and paste

    void copyKeepsTopmostAndSurvivesEmptySelection()
    {
        Fixture f;
        // deep.s lies inside lib, so only lib counts and the message speaks of one item.
        f.select({"lib", "lib/inner/deep.s"});
        f.tree.copierSelection();
        QVERIFY(f.general().contains("1 élément(s) copié(s)."));
        f.clearConsoles();
        f.view.selectionModel()->clear();
        // With nothing selected the call must stay silent and keep what was copied before.
        f.tree.copierSelection();
        QVERIFY(f.general().isEmpty());

        // The remembered copy is still the folder.
        f.setCurrent("headers");
        f.tree.collerElements();
        QVERIFY(f.at("headers/lib/inner/deep.s"));
    }

    void pastedCopiesAreIndependent()
    {
        Fixture f;
        ProjectNode *source = f.at("src/main.s");
        f.ws.writeMemo(source, "main memo");
        f.select({"src/main.s"});
        f.tree.copierSelection();
        f.setCurrent("src/util.s"); // pastes beside the file
        f.tree.collerElements();
        // A second paste of the same copy must find a new name again: main.s is taken, so the
        // copies become main_01.s and then main_02.s.
        f.tree.collerElements();
        QCOMPARE(names(f.at("src")), (QStringList{"main.s", "util.s", "main_01.s", "main_02.s"}));
        ProjectNode *one = f.at("src/main_01.s");
        ProjectNode *two = f.at("src/main_02.s");
        // A set drops duplicates, so a size of three proves that the original and both copies have
        // different store ids.
        QSet<QString> ids{source->storeId, one->storeId, two->storeId};
        QCOMPARE(ids.size(), 3);
        QCOMPARE(f.ws.read(one), QByteArray("main body\n"));
        QCOMPARE(readFile(f.ws.memoPath(two->storeId)), QByteArray("main memo"));

        // Writing to one copy shows that neither the original nor the other copy shares its file.
        QVERIFY(f.ws.store()->saveFile(one->storeId, "edited"));
        QCOMPARE(f.ws.read(source), QByteArray("main body\n"));
        QCOMPARE(f.ws.read(two), QByteArray("main body\n"));
        // Each paste saves the project once.
        QCOMPARE(f.ws.savedWith.size(), 2);
        QVERIFY(f.general().contains("Collage terminé."));
    }

    void pasteIntoItselfSkipsOnlyThatItem()
    {
        Fixture f;
        f.select({"lib", "src/util.s"});
        f.tree.copierSelection();
        // The target lies inside lib, so lib is refused, but util.s has no such conflict and must
        // still arrive.
        f.setCurrent("lib/inner");
        f.tree.collerElements();
        QVERIFY(f.general().contains("Opération annulée : impossible de coller un dossier dans lui-même."));
        QCOMPARE(names(f.at("lib/inner")), (QStringList{"deep.s", "util.s"}));
        QVERIFY(f.general().contains("Collage terminé."));

        // A copied item deleted before the paste is skipped.
        f.ws.model()->removeNode(f.indexOf("src/util.s"));
        f.setCurrent("headers");
        f.tree.collerElements();
        QCOMPARE(names(f.at("headers")), QStringList{"lib"});
        // lib is copied as it stands at the time of the paste, so it includes the util.s that was
        // put into it after the copy was made.
        QCOMPARE(names(f.at("headers/lib/inner")), (QStringList{"deep.s", "util.s"}));
    }

    void pasteReportsAFileThatCannotBeCopied()
    {
        Fixture f;
        ProjectNode *lost = f.ws.model()->nodeFromIndex(f.ws.model()->addFile(f.indexOf("lib/inner"), "lost.s"));
        Q_UNUSED(lost); // no store file behind it
        const QStringList storeBefore = f.ws.storeFiles();
        f.select({"lib"});
        f.tree.copierSelection();
        f.setCurrent("headers");
        f.tree.collerElements();
        // The copy holds every file that could be copied and no node without its file.
        QCOMPARE(names(f.at("headers/lib/inner")), QStringList{"deep.s"});
        // Exactly one new store file, the copy of deep.s; the failed lost.s leaves none behind.
        QCOMPARE(f.ws.storeFiles().size(), storeBefore.size() + 1);
        QVERIFY(f.general().contains("Échec de la copie : lost.s"));
        QVERIFY(!f.general().contains("Collage terminé.\n"));
    }

    // -------------------------------------------------------------- deletion

    void deletionAsksFirst()
    {
        Fixture f;
        const QJsonObject before = f.ws.model()->toJson();
        const QStringList files = f.ws.storeFiles();
        // Armed before the deletion call, which waits inside the question until it is answered.
        auto asked = pressButton(QDialogButtonBox::No);
        f.tree.supprimerSelection({f.indexOf("lib")});
        QVERIFY(*asked);
        // The whole tree is compared as JSON, so a change to any saved part of it would show.
        QCOMPARE(f.ws.model()->toJson(), before);
        QCOMPARE(f.ws.storeFiles(), files);
        QVERIFY(f.ws.deleted.isEmpty());
        // No answer is armed for the empty list, so a question at this point would leave the test
        // waiting.
        f.tree.supprimerSelection({});
    }

    void deletionRemovesExactlyWhatWasChosen()
    {
        Fixture f;
        ProjectNode *deep = f.at("lib/inner/deep.s");
        ProjectNode *util = f.at("src/util.s");
        f.ws.writeMemo(deep, "deep memo");
        f.ws.writeMemo(util, "util memo");
        f.ws.writeMemo(f.at("src/main.s"), "main memo");
        const QString deepId = deep->storeId;
        const QString utilId = util->storeId;
        // The file names are taken now because the nodes they are derived from are about to be
        // deleted.
        const QString deepKey = QFileInfo(f.ws.store()->getPhysicalPath(deep->storeId)).fileName();
        const QString utilKey = QFileInfo(f.ws.store()->getPhysicalPath(util->storeId)).fileName();
        QStringList files = f.ws.storeFiles();
        QStringList memos = f.ws.memoFiles();
        writeFile(f.ws.dir.path() + "/out.o", "object");

        pressButton(QDialogButtonBox::Yes);
        // The list mixes a folder with a file inside it, a protected folder with one of its files,
        // a build output and an invalid index, so overlaps and refusals meet in one call.
        f.tree.supprimerSelection({f.indexOf("lib"), f.indexOf("lib/inner/deep.s"), f.indexOf("src"),
                                   f.indexOf("src/util.s"), f.indexOf("build/out.o"), QModelIndex()});
        // Deepest first; the protected src stays with its other file.
        QCOMPARE(f.ws.deleted.first(), QString("deep.s"));
        // The four are deep.s, util.s, out.o and lib; src is refused, and inner goes along with
        // lib without a record of its own.
        QCOMPARE(f.ws.deleted.size(), 4);
        QCOMPARE(f.ws.deleted.last(), QString("lib"));
        QVERIFY(!f.at("lib"));
        QVERIFY(!f.at("build/out.o"));
        QCOMPARE(names(f.at("src")), QStringList{"main.s"});
        // Only these two files may have gone; the content of main.s and start.tpl must still be
        // listed.
        files.removeOne(deepKey);
        files.removeOne(utilKey);
        QCOMPARE(f.ws.storeFiles(), files);
        // The memos follow the same rule: the one written for main.s remains.
        memos.removeOne(deepId + ".txt");
        memos.removeOne(utilId + ".txt");
        QCOMPARE(f.ws.memoFiles(), memos);
        QVERIFY(QFileInfo::exists(f.ws.dir.path() + "/out.o")); // a build output's file stays
        QCOMPARE(f.general().count(" supprimé."), 4);
        QVERIFY(f.general().contains("DOSSIER lib supprimé."));
        QVERIFY(f.general().contains("FICHIER deep.s supprimé."));
        // The whole batch is saved once, not once per item.
        QCOMPARE(f.ws.savedWith.size(), 1);
    }
};

QUORLIX_TEST_MAIN(TestTreeClipboard)
#include "tst_treeclipboard.moc"
