/*
 * Creates and renames tree items through the controller's name dialogs and checks what follows:
 * the node, its file in the store, the log text, the saves and the opened editor. A dialog blocks
 * the calling operation, so the answer is prepared first with answerName, pressButton or
 * onNextDialog and the operation is called afterwards. Displayed names and store files are
 * separate: a store file is named by the store id plus the extension of the displayed name. That
 * is why several tests compare both.
 */
#include "treefixture.h"

class TestTreeNaming : public QObject
{
    Q_OBJECT

private slots:
    // ----------------------------------------------------------- new items

    void newFileTakesExtensionAndOpens_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("typed");
        // Position in the dialog's template choice: 0 gives an empty file, 1 copies the first
        // template.
        QTest::addColumn<int>("templateIndex");
        QTest::addColumn<QString>("created");   // path of the new item
        QTest::addColumn<QString>("storeFile"); // store file name after the id
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("default extension") << "lib"
                                           << "boot" << 0 << "lib/boot.s"
                                           << ".s" << QByteArray();
        QTest::newRow("own extension") << "lib"
                                       << "boot.asm" << 0 << "lib/boot.asm"
                                       << ".asm" << QByteArray();
        // With a file selected the new one goes into the same folder. The slash and the colon are
        // removed from the typed name, so it cannot create a path: a/b:c.asm becomes abc.asm.
        QTest::newRow("beside a selected file") << "src/main.s"
                                                << "a/b:c.asm" << 0 << "src/abc.asm"
                                                << ".asm" << QByteArray();
        // The extension is added before the clash check. "main" alone would match nothing in src,
        // but main.s exists, so the result is main_01.s.
        QTest::newRow("clash made unique") << "src"
                                           << "main" << 0 << "src/main_01.s"
                                           << ".s" << QByteArray();
        // Cleaning leaves nothing of "...", so the fallback name is used and then gets the default
        // extension.
        QTest::newRow("only dots") << "lib"
                                   << "..." << 0 << "lib/unnamed.s"
                                   << ".s" << QByteArray();
        QTest::newRow("from the first template") << "lib"
                                                 << "t.s" << 1 << "lib/t.s"
                                                 << ".s" << QByteArray("template text\n");
        // The chronos folder itself refuses new items, as newItemsRefusedOrCancelled checks, but a
        // folder inside it accepts them.
        QTest::newRow("inside chronos subfolder") << "chronos/old"
                                                  << "x" << 0 << "chronos/old/x.s"
                                                  << ".s" << QByteArray();
    }

    void newFileTakesExtensionAndOpens()
    {
        QFETCH(QString, current);
        QFETCH(QString, typed);
        QFETCH(int, templateIndex);
        QFETCH(QString, created);
        QFETCH(QString, storeFile);
        QFETCH(QByteArray, content);
        Fixture f;
        f.ws.model()->addFolder(f.indexOf("chronos"), "old");
        f.setCurrent(current);
        // Prepared before the call because nouveauFichier does not return while its dialog is
        // open. The returned flag tells afterwards whether a dialog appeared at all.
        auto seen = answerName(typed, true, templateIndex);
        f.tree.nouveauFichier();
        QVERIFY(*seen);

        ProjectNode *node = f.at(created);
        // On failure the message lists what the parent folder really holds; section(0, -2) drops
        // the last part, so "chronos/old/x.s" gives "chronos/old".
        QVERIFY2(node, qPrintable(names(f.at(created.section('/', 0, -2))).join(",")));
        QVERIFY(QFileInfo::exists(f.ws.store()->getStorePath() + "/" + node->storeId + storeFile));
        QCOMPARE(f.ws.read(node), content);
        QCOMPARE(f.ws.openedFiles, QStringList{node->storeId + ":" + node->name});
        QCOMPARE(f.view.currentIndex(), f.ws.model()->indexFromNode(node));
        QCOMPARE(f.ws.savedWith, QStringList{QString()});
        QVERIFY(f.general().contains("Fichier créé : " + node->name));
    }

    void newItemsRefusedOrCancelled()
    {
        Fixture f;
        const QJsonObject before = f.ws.model()->toJson();

        // The refusal has to come before the dialog: an answer is ready, but its flag must stay
        // false. The wait lets pending events run before the flag is read.
        for (const char *where : {"chronos", "build", "build/out.o"}) {
            f.setCurrent(where);
            auto seen = answerName("x");
            f.tree.nouveauFichier();
            f.tree.nouveauDossier();
            QTest::qWait(20);
            QVERIFY2(!*seen, where);
        }
        f.view.setCurrentIndex(QModelIndex());
        f.tree.nouveauFichier();

        f.setCurrent("lib");
        answerName("x", false);
        f.tree.nouveauFichier();
        // A name of blanks counts as no name and creates nothing. This differs from "::" in
        // newTemplateAndFolder, which is a typed name that becomes empty only through cleaning and
        // is replaced by "dossier".
        answerName("   ");
        f.tree.nouveauDossier();
        QCOMPARE(f.ws.model()->toJson(), before);
        QVERIFY(f.ws.savedWith.isEmpty());
    }

    void treeChangedWhileADialogIsOpen()
    {
        // Dialogs run nested event loops; whatever went away meanwhile is
        // not touched afterwards.
        Fixture f;
        f.setCurrent("lib/inner");
        // Runs while the name dialog is open. Removing lib also removes lib/inner, the folder the
        // new item was meant for, and the dialog is then accepted with a usable name, so the
        // controller has to notice that the parent is gone.
        onNextDialog([&](QDialog *d) {
            f.ws.model()->removeNode(f.indexOf("lib"));
            d->findChild<QLineEdit *>()->setText("x");
            d->accept();
        });
        f.tree.nouveauDossier();
        QVERIFY(!f.at("lib"));

        ProjectNode *util = f.at("src/util.s");
        onNextDialog([&](QDialog *d) {
            f.ws.model()->removeNode(f.indexOf("src/util.s"));
            d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Yes)->click();
        });
        // The index of util.s is valid when the call starts and its node is removed before the
        // confirmation. The rest of the selection must still be handled: main.s is deleted and
        // util.s is not reported as deleted.
        f.tree.supprimerSelection({f.ws.model()->indexFromNode(util), f.indexOf("src/main.s")});
        QCOMPARE(f.ws.deleted, QStringList{"main.s"});
        QVERIFY(f.at("src")->children.isEmpty());
    }

    void newFileWhoseStoreFileCannotBeWritten()
    {
        Fixture f;
        f.setCurrent("lib");
        // A dot-run extension is no store key: the file cannot be created.
        answerName("x.[bad]");
        f.tree.nouveauFichier();
        // A failed creation leaves no node without a store file behind, and no editor is opened
        // for it.
        QCOMPARE(names(f.at("lib")), QStringList{"inner"});
        QVERIFY(f.ws.openedFiles.isEmpty());
        QVERIFY(f.general().contains("Impossible de créer le fichier : x.[bad]"));
    }

    void newTemplateAndFolder()
    {
        Fixture f;
        // Templates go to the templates folder whatever is selected, so this works even without a
        // current item.
        f.view.setCurrentIndex(QModelIndex());
        answerName("boot");
        f.tree.nouveauTemplate();
        ProjectNode *tpl = f.at("templates/boot.tpl");
        QVERIFY(tpl);
        QVERIFY(QFileInfo::exists(f.ws.store()->getStorePath() + "/" + tpl->storeId + ".tpl"));
        QVERIFY(f.general().contains("Template créé dans le dossier système : boot.tpl"));

        f.setCurrent("lib/inner/deep.s");
        // Outer blanks, the colon, the slash and the trailing dot are removed, leaving "abc". The
        // current item is a file, so the folder is created beside it in lib/inner.
        answerName("  a:b/c.  ");
        f.tree.nouveauDossier();
        QVERIFY(f.at("lib/inner/abc"));
        answerName("::");
        f.setCurrent("lib");
        f.tree.nouveauDossier();
        QVERIFY(f.at("lib/dossier"));
        QCOMPARE(f.at("lib/dossier")->type, NodeType::Folder);

        f.ws.model()->removeNode(f.indexOf("templates"));
        f.tree.nouveauTemplate();
        QVERIFY(f.general().contains("Dossier système 'templates' introuvable."));
    }

    // -------------------------------------------------------------- renaming

    void renameFileChangesStoreExtension()
    {
        Fixture f;
        ProjectNode *main = f.at("src/main.s");
        QSignalSpy renamed(f.ws.model(), &ProjectModel::fileRenamed);
        answerName("start");
        f.tree.renommerElement(f.indexOf("src/main.s"));
        QCOMPARE(main->name, QString("start.s"));
        answerName("start.asm");
        // "start" was typed without an extension and kept .s; typing another extension moves the
        // store file from .s to .asm. The store id and the content stay the same.
        f.tree.renommerElement(f.indexOf("src/start.s"));
        QCOMPARE(main->name, QString("start.asm"));
        QVERIFY(QFileInfo::exists(f.ws.store()->getStorePath() + "/" + main->storeId + ".asm"));
        QVERIFY(!QFileInfo::exists(f.ws.store()->getStorePath() + "/" + main->storeId + ".s"));
        QCOMPARE(f.ws.read(main), QByteArray("main body\n"));
        QCOMPARE(renamed.count(), 2);
        QVERIFY(f.general().contains("Élément renommé : start.s -> start.asm"));

        // A clash is made unique and the store file follows that name.
        answerName("util.s");
        f.tree.renommerElement(f.indexOf("src/start.asm"));
        QCOMPARE(main->name, QString("util_01.s"));
        QVERIFY(QFileInfo::exists(f.ws.store()->getStorePath() + "/" + main->storeId + ".s"));
    }

    void renameThatChangesNothing()
    {
        Fixture f;
        answerName("main.s");
        f.tree.renommerElement(f.indexOf("src/main.s"));
        answerName("other.s", false);
        f.tree.renommerElement(f.indexOf("src/main.s"));
        // Neither confirming the same name nor cancelling counts as a change, so nothing is logged
        // or saved.
        QCOMPARE(f.at("src/main.s")->name, QString("main.s"));
        QVERIFY(f.general().isEmpty());
        QVERIFY(f.ws.savedWith.isEmpty());

        // The root's "src" is protected; a deeper "src" is not.
        auto warned = pressButton(QDialogButtonBox::Ok);
        f.tree.renommerElement(f.indexOf("src"));
        QVERIFY(*warned);
        QVERIFY(f.at("src"));
        f.ws.model()->addFolder(f.indexOf("lib"), "src");
        answerName("code");
        f.tree.renommerElement(f.indexOf("lib/src"));
        QVERIFY(f.at("lib/code"));
    }

    void renameBuildOutputRefusesPaths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name"); // empty: refused

        QTest::newRow("as typed") << "program v2"
                                  << "program v2";
        // Names of build outputs are not cleaned as other names are, where a colon is removed.
        // They are either taken exactly as typed or refused.
        QTest::newRow("colon kept") << "a:b"
                                    << "a:b";
        QTest::newRow("parent folder") << ".."
                                       << "";
        QTest::newRow("relative path") << "../../escape"
                                       << "";
        QTest::newRow("backslash") << "x\\y"
                                   << "";
    }

    void renameBuildOutputRefusesPaths()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        Fixture f;
        ProjectNode *out = f.at("build/out.o");
        answerName(typed);
        // Prepared for every row, but the message box is expected only for refused names, so the
        // flag itself is compared with the expected outcome below.
        auto refusal = pressButton(QDialogButtonBox::Ok);
        f.tree.renommerElement(f.indexOf("build/out.o"));
        QTest::qWait(20);
        QCOMPARE(out->name, name.isEmpty() ? QString("out.o") : name);
        QCOMPARE(*refusal, name.isEmpty());
        QCOMPARE(f.ws.savedWith.size(), name.isEmpty() ? 0 : 1);
    }
};

QUORLIX_TEST_MAIN(TestTreeNaming)
#include "tst_treenaming.moc"
