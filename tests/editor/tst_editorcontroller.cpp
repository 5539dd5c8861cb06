/*
 * Exercises the editor controller against a real project on disk: opening, editing, saving,
 * closing, renaming, deleting, memos, label search and the context menu. A typical test adds a
 * file through the project model and store, opens it by its storeId, then looks at the tab, the
 * editor, the node, the disk and the log consoles. Modal questions block the calling code, so a
 * timer that answers them is armed before the call. Many checks tie together the bullet in the tab
 * title, the document's modified flag and the content on disk.
 */
#include "asmcodeeditor.h"
#include "asmsearchpanel.h"
#include "editorcontroller.h"
#include "logmanager.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "projectstore.h"
#include "settingscontroller.h"
#include "testenv.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

namespace {

// Answers the next modal dialog: a button caption, "escape", or "" to fail
// the test if a dialog shows up.
void answerNextDialog(const QString &answer, int *shown = nullptr)
{
    // Must be armed before the call under test, because a modal dialog blocks that call in its own
    // event loop, where this timer then fires. If no dialog is active yet, the function arms
    // itself again and so polls until one appears. The shown pointer has to stay valid until then.
    QTimer::singleShot(0, [answer, shown] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            answerNextDialog(answer, shown);
            return;
        }
        if (shown)
            ++*shown;
        if (answer == "escape") {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        // Buttons are matched by their visible caption. "Yes" is also matched by its standard
        // role, so it still works when the caption differs.
        for (QAbstractButton *b : dialog->findChild<QDialogButtonBox *>()->buttons()) {
            if (b->text() == answer ||
                (answer == "Yes" && b == dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Yes))) {
                b->click();
                return;
            }
        }
        // An answer that matches no button rejects the dialog, so the blocked call can return
        // instead of hanging the test.
        dialog->reject();
    });
}

// Counts and dismisses a dialog that should not appear, without waiting
// for one when none does.
void guardAgainstDialog(int *shown)
{
    // Looks once, after 50 ms, and needs a running event loop to fire, which a modal dialog would
    // provide. Ending the dialog with done(2) lets the blocked call return, and the count then
    // shows the failure.
    QTimer::singleShot(50, [shown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++*shown;
            dialog->done(2);
        }
    });
}

// Gives "<missing>" when the file cannot be opened, so a test can tell an absent file from an
// empty one.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
}

} // namespace

// Before each test, init builds fresh controllers and a project in a temporary folder. The
// controllers are handed raw pointers to each other and no parent, so the unique_ptr members own
// them.
class TestEditorController : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<SettingsController> settings;
    std::unique_ptr<ProjectController> project;
    std::unique_ptr<QTabWidget> tabs;
    std::unique_ptr<EditorController> editor;
    // The two consoles live as long as the fixture, because initTestCase registers their addresses
    // with the log manager once. That is why init clears them instead of making new ones.
    QPlainTextEdit generalConsole;
    QPlainTextEdit applicationConsole;

    ProjectModel *model() const { return project->getModel(); }
    ProjectStore *store() const { return project->getStore(); }
    QModelIndex srcIndex() const
    {
        return model()->indexFromNode(model()->findChild("src", NodeType::Folder, nullptr));
    }
    // A source file under src (or the given folder) with the given content.
    ProjectNode *addFile(const QString &name, const QString &content, const QModelIndex &folder = {})
    {
        // The model makes the node first, since the store needs its storeId to write the content.
        // An invalid folder index, the default, means src.
        const QModelIndex index = model()->addFile(folder.isValid() ? folder : srcIndex(), name);
        ProjectNode *node = model()->nodeFromIndex(index);
        store()->createFile(node->storeId, content);
        return node;
    }
    // A tab page is a splitter: widget 0 is the editor and widget 1 is the pane that holds the
    // memo's text field.
    QSplitter *page(int i) const { return qobject_cast<QSplitter *>(tabs->widget(i)); }
    AsmCodeEditor *editorAt(int i) const { return qobject_cast<AsmCodeEditor *>(page(i)->widget(0)); }
    QPlainTextEdit *memoAt(int i) const { return page(i)->widget(1)->findChild<QPlainTextEdit *>(); }
    void type(AsmCodeEditor *e, const QString &text)
    {
        // Text goes in through a document cursor and not as key presses, so the editor's key
        // handling plays no part. It also forms a single undo step, which lets openEditSave get
        // back to the unmodified state with one undo.
        QTextCursor c = e->textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(text);
    }

private slots:
    void initTestCase()
    {
        LogManager::instance()->registerConsole(LogChannel::General, &generalConsole);
        LogManager::instance()->registerConsole(LogChannel::Application, &applicationConsole);
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        settings = std::make_unique<SettingsController>();
        project = std::make_unique<ProjectController>(settings.get(), nullptr);
        tabs = std::make_unique<QTabWidget>();
        editor = std::make_unique<EditorController>(tabs.get(), project.get(), settings.get(), nullptr);
        ProjectConfig config;
        config.name = "demo";
        config.path = dir->path();
        config.arch = "ARM64 / ARMv8-A (Standard)";
        QVERIFY(project->createProject(config));
        tabs->show();
        // Drops whatever earlier tests or the project's creation logged, so console checks see the
        // current test's output.
        generalConsole.clear();
        applicationConsole.clear();
    }
    void cleanup()
    {
        // Goes in reverse order of creation: editor was given pointers to tabs, project and
        // settings, and project one to settings, so users are destroyed before what they use. The
        // temporary folder is removed last.
        editor.reset();
        tabs.reset();
        project.reset();
        settings.reset();
        dir.reset();
    }

    void openEditSave()
    {
        ProjectNode *node = addFile("main.s", "_start:\n\tret\n");
        editor->ouvrirFichier(node->storeId, node->name);
        // Opening the same storeId again must reuse its tab, so the count stays at 1.
        editor->ouvrirFichier(node->storeId, node->name);
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(page(0)->property("storeId").toString(), node->storeId);
        AsmCodeEditor *e = editorAt(0);
        QCOMPARE(e->objectName(), QString("asmEditor"));
        QCOMPARE(e->property("storeId").toString(), node->storeId);
        QCOMPARE(e->property("cheminFichier").toString(), store()->getPhysicalPath(node->storeId));
        QCOMPARE(e->toPlainText(), QString("_start:\n\tret\n"));
        QCOMPARE(tabs->tabText(0), QString("main.s"));
        QVERIFY(!e->document()->isModified());
        QCOMPARE(e->cursorWidth(), 4);
        QCOMPARE(tabs->iconSize(), QSize(18, 18));

        // The bullet before the name marks unsaved changes, and cleanTabText gives the name
        // without it. Undoing back to the saved state removes the mark just as saving does.
        type(e, "nop\n");
        QCOMPARE(tabs->tabText(0), QString("\u2022main.s"));
        QCOMPARE(editor->cleanTabText(0), QString("main.s"));
        e->undo();
        QCOMPARE(tabs->tabText(0), QString("main.s"));
        type(e, "nop\n");
        editor->sauvegarderFichierCourant();
        QCOMPARE(tabs->tabText(0), QString("main.s"));
        QCOMPARE(store()->readFile(node->storeId), QString("_start:\n\tret\nnop\n"));
        // The memo is written with every save, even empty.
        QCOMPARE(readAll(project->getMemoPath(node->storeId)), QString());
        QVERIFY(editor->sauvegarderTout());
    }

    void closePrompt_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save") << "Enregistrer" << true << true;
        // Escape saves and closes here; it does not cancel. Keeping the tab open takes an explicit
        // "Annuler".
        QTest::newRow("escape saves") << "escape" << true << true;
        QTest::newRow("discard") << "Ignorer" << true << false;
        QTest::newRow("cancel") << "Annuler" << false << false;
    }
    void closePrompt()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        ProjectNode *node = addFile("main.s", "old");
        editor->ouvrirFichier(node->storeId, node->name);
        type(editorAt(0), "+new");
        int shown = 0;
        answerNextDialog(answer, &shown);
        editor->fermerOnglet(0);
        QCOMPARE(shown, 1);
        QCOMPARE(tabs->count(), closed ? 0 : 1);
        QCOMPARE(store()->readFile(node->storeId), saved ? QString("old+new") : QString("old"));
        // The log line carries the tab title as it stands at closing: after a save the bullet is
        // gone, after a discard it is still there.
        if (closed)
            QVERIFY(
                generalConsole.toPlainText().contains(saved ? "Onglet fermé : main.s" : "Onglet fermé : \u2022main.s"));
    }

    void saveAllPrompt()
    {
        QSignalSpy session(editor.get(), &EditorController::demandeSauvegardeSession);
        ProjectNode *a = addFile("a.s", "a");
        ProjectNode *b = addFile("b.s", "b");
        editor->ouvrirFichier(a->storeId, a->name);
        editor->ouvrirFichier(b->storeId, b->name);

        // Nothing modified: no question, the session is saved.
        QVERIFY(editor->demanderSauvegardeTout());
        QCOMPARE(session.count(), 1);

        type(editorAt(0), "1");
        type(editorAt(1), "2");
        // Discarding lets the caller go on but requests no session save, so the count stays at 1.
        // The tabs remain modified, which is why the next two calls ask again.
        answerNextDialog("Ignorer");
        QVERIFY(editor->demanderSauvegardeTout());
        QCOMPARE(session.count(), 1);
        answerNextDialog("Annuler");
        QVERIFY(!editor->demanderSauvegardeTout());
        answerNextDialog("Enregistrer");
        QVERIFY(editor->demanderSauvegardeTout());
        QCOMPARE(session.count(), 2);
        QCOMPARE(store()->readFile(a->storeId), QString("a1"));
        QCOMPARE(store()->readFile(b->storeId), QString("b2"));
    }

    void renameReactions()
    {
        const QModelIndex lib = model()->addFolder(srcIndex(), "lib");
        ProjectNode *inner = addFile("util.s", "", lib);
        ProjectNode *top = addFile("main.s", "");
        editor->ouvrirFichier(inner->storeId, inner->name);
        editor->ouvrirFichier(top->storeId, top->name);
        // This unsaved change lets the test check further down that renaming a file keeps the
        // bullet in its title.
        type(editorAt(1), "x");

        // Renaming a folder leaves the titles of tabs below it alone, but the path labels inside
        // those editors must follow.
        model()->renameNode(lib, "core");
        QCOMPARE(tabs->tabText(0), QString("util.s"));
        auto crumbs = [&](int i) {
            QStringList texts;
            for (QLabel *l : editorAt(i)->findChildren<QLabel *>())
                texts << l->text();
            return texts;
        };
        QVERIFY(crumbs(0).contains("core"));
        QVERIFY(!crumbs(0).contains("lib"));

        model()->renameNode(model()->indexFromNode(top), "start.s");
        QCOMPARE(tabs->tabText(1), QString("\u2022start.s"));
        QVERIFY(crumbs(1).contains("start.s"));
    }

    void deleteFolderClosesAndRemoves()
    {
        const QModelIndex lib = model()->addFolder(srcIndex(), "lib");
        ProjectNode *a = addFile("a.s", "a", lib);
        ProjectNode *b = addFile("b.s", "b", lib);
        ProjectNode *other = addFile("other.s", "o");
        for (ProjectNode *n : {a, b, other})
            editor->ouvrirFichier(n->storeId, n->name);
        // Saving this edit puts a memo file for a.s on disk, so that its removal can be checked.
        // The second edit leaves the tab modified, a state in which fermerOnglet would ask a
        // question; deleting the folder must not.
        type(editorAt(0), "changed");
        editor->sauvegarderTout();
        type(editorAt(0), "again");
        QVERIFY(QFile::exists(project->getMemoPath(a->storeId)));

        int shown = 0;
        guardAgainstDialog(&shown);
        // Closes the tabs of both files in the folder and removes their sources from disk, along
        // with the memo of a.s. The checks still read a and b afterwards, so the nodes have to
        // outlive this call.
        editor->preparerSuppressionNoeud(model()->nodeFromIndex(lib));
        QCOMPARE(shown, 0);
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(page(0)->property("storeId").toString(), other->storeId);
        QVERIFY(!QFile::exists(store()->getPhysicalPath(a->storeId)));
        QVERIFY(!QFile::exists(store()->getPhysicalPath(b->storeId)));
        QVERIFY(!QFile::exists(project->getMemoPath(a->storeId)));
        QCOMPARE(store()->readFile(other->storeId), QString("o"));
    }

    void memoPane()
    {
        ProjectNode *node = addFile("main.s", "ret");
        node->memoVisible = true;
        // A visible memo with a stored width of 0 must get the width 250 when the file is opened.
        node->memoWidth = 0;
        // The memo is written straight to its path before the file is opened. This proves that the
        // text is loaded from disk, and that loading it does not mark the tab as modified.
        QDir().mkpath(QFileInfo(project->getMemoPath(node->storeId)).absolutePath());
        QFile memoFile(project->getMemoPath(node->storeId));
        QVERIFY(memoFile.open(QIODevice::WriteOnly));
        memoFile.write("note é");
        memoFile.close();

        editor->ouvrirFichier(node->storeId, node->name);
        QCOMPARE(node->memoWidth, 250);
        QVERIFY(page(0)->widget(1)->isVisible());
        QCOMPARE(memoAt(0)->toPlainText(), QString("note é"));
        QVERIFY(!editorAt(0)->document()->isModified());

        // The cursor of a freshly loaded memo is at the start, so "more " lands in front of "note
        // é" and the saved file reads "more note é".
        memoAt(0)->textCursor().insertText("more ");
        QCOMPARE(tabs->tabText(0), QString("\u2022main.s"));
        editor->sauvegarderFichierCourant();
        QCOMPARE(readAll(project->getMemoPath(node->storeId)), QString("more note é"));
        QCOMPARE(tabs->tabText(0), QString("main.s"));

        // The pane's width follows the handle; hiding keeps it.
        page(0)->setSizes({300, 180});
        // QSplitter::setSizes does not emit splitterMoved, so the test emits it in place of a
        // drag. The splitter may adapt the requested 300 and 180 to its real size, hence the
        // comparison with sizes().
        emit page(0)->splitterMoved(300, 1);
        const int width = page(0)->sizes().value(1);
        QCOMPARE(node->memoWidth, width);
        editor->setMemoVisible(false);
        QVERIFY(!node->memoVisible);
        QVERIFY(!page(0)->widget(1)->isVisible());
        QCOMPARE(node->memoWidth, width);
        editor->setMemoVisible(true);
        QVERIFY(node->memoVisible);

        answerNextDialog("No");
        editor->supprimerMemo();
        QVERIFY(QFile::exists(project->getMemoPath(node->storeId)));
        // Deleting the memo removes the file, empties the field and hides the pane, yet
        // memoVisible stays true on the node. Hiding through setMemoVisible(false) does change
        // that flag.
        answerNextDialog("Yes");
        editor->supprimerMemo();
        QVERIFY(!QFile::exists(project->getMemoPath(node->storeId)));
        QVERIFY(memoAt(0)->toPlainText().isEmpty());
        QVERIFY(!page(0)->widget(1)->isVisible());
        QVERIFY(node->memoVisible);
    }

    // A memo that cannot be written keeps the tab modified: closing asks
    // again and never drops the notes.
    void unwritableMemoKeepsTheTab()
    {
        ProjectNode *node = addFile("main.s", "ret");
        QVERIFY(QDir().mkpath(project->getMemoPath(node->storeId))); // a folder where the file should be
        editor->ouvrirFichier(node->storeId, node->name);
        memoAt(0)->textCursor().insertText("precious");
        editor->sauvegarderFichierCourant();
        QVERIFY(editorAt(0)->document()->isModified());
        QCOMPARE(tabs->tabText(0), QString("\u2022main.s"));
        QVERIFY(generalConsole.toPlainText().contains("mémo"));
        QVERIFY(!editor->sauvegarderTout());
        answerNextDialog("Enregistrer");
        editor->fermerOnglet(0);
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(memoAt(0)->toPlainText(), QString("precious"));
        // Asking for the run node saves the current file first, so a failing memo write also means
        // that there is nothing to run.
        QVERIFY(editor->getCurrentRunNode() == nullptr);
    }

    void unwritableSourceKeepsTheMark()
    {
        ProjectNode *node = addFile("main.s", "ret");
        editor->ouvrirFichier(node->storeId, node->name);
        const QString path = store()->getPhysicalPath(node->storeId);
        type(editorAt(0), "\nnop");
        // The text is already in the editor, so the file can be swapped for a folder of the same
        // name. From then on, writing the source fails.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        editor->sauvegarderFichierCourant();
        QVERIFY(editorAt(0)->document()->isModified());
        QCOMPARE(tabs->tabText(0), QString("\u2022main.s"));
        QVERIFY(generalConsole.toPlainText().contains("Échec de l'enregistrement de main.s"));
        // A file is open here, so the refusal must not bring up the application console message
        // that runNode expects when no tab exists.
        applicationConsole.clear();
        QVERIFY(editor->getCurrentRunNode() == nullptr);
        QVERIFY(applicationConsole.toPlainText().isEmpty());
        // The result must be false while the source cannot be written, so that the caller does not
        // go on and lose the text.
        answerNextDialog("escape");
        QVERIFY(!editor->demanderSauvegardeTout());
    }

    void runNode()
    {
        QVERIFY(editor->getCurrentRunNode() == nullptr);
        QVERIFY(applicationConsole.toPlainText().contains("Exécuter : aucun fichier ouvert."));
        ProjectNode *node = addFile("main.s", "ret");
        editor->ouvrirFichier(node->storeId, node->name);
        // The unsaved line break shows that asking for the run node saves first: the store holds
        // "ret" before and "ret\n" after.
        type(editorAt(0), "\n");
        QCOMPARE(editor->getCurrentRunNode(), node);
        QCOMPARE(store()->readFile(node->storeId), QString("ret\n"));
    }

    void labelSearch()
    {
        QSignalSpy results(editor.get(), &EditorController::requestShowSearchResults);
        ProjectNode *a = addFile("a.s", "start:\n  nop\nloop:\n  b loop\n");
        ProjectNode *b = addFile("b.asm", "helper:\n  ret\n");
        // This file defines loop too, yet the search below still counts a single definition, so
        // .inc files must stay out of the search.
        ProjectNode *inc = addFile("defs.inc", "loop:\n");
        Q_UNUSED(inc);

        // One definition: jump there, no results sent.
        QVERIFY(editor->rechercherSymbolePartout("loop"));
        // A single definition gives one signal, with an empty symbol name. The search with two
        // definitions below adds two more, the last of which carries the name and the matching
        // lines by storeId.
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.last().at(0).toString(), QString());
        QCOMPARE(tabs->count(), 1);
        // Blocks are counted from 0: start: is 0, nop is 1 and loop: is 2. No tab was open before,
        // so the search itself opened a.s.
        QCOMPARE(editorAt(0)->textCursor().blockNumber(), 2);

        // Unsaved text in the open tab counts; b.asm is read from the store.
        type(editorAt(0), "helper:\n");
        QVERIFY(editor->rechercherSymbolePartout("helper"));
        QCOMPARE(results.count(), 3);
        const auto map = results.last().at(1).value<QMap<QString, QList<int>>>();
        QCOMPARE(results.last().at(0).toString(), QString("helper"));
        QCOMPARE(map.value(a->storeId), QList<int>{4});
        QCOMPARE(map.value(b->storeId), QList<int>{0});
        QCOMPARE(map.size(), 2);

        QVERIFY(!editor->rechercherSymbolePartout("absent"));
        QVERIFY(generalConsole.toPlainText().contains("RESULTAT FINAL : Symbole introuvable partout."));

        // Line past the end goes to the last line.
        editor->allerALaLigne(a->storeId, 1000);
        QCOMPARE(editorAt(0)->textCursor().blockNumber(), editorAt(0)->document()->blockCount() - 1);
    }

    void editorMenu()
    {
        ProjectNode *node = addFile("main.s", "ret");
        editor->ouvrirFichier(node->storeId, node->name);
        AsmCodeEditor *e = editorAt(0);
        QCOMPARE(e->contextMenuPolicy(), Qt::CustomContextMenu);
        QStringList entries;
        // The menu blocks the emit below in its own event loop, so the timer that reads and
        // answers it has to be set first. The locals captured by reference are still alive then,
        // because the emit returns after the menu has closed.
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction *replace = nullptr;
            for (QAction *a : menu->actions()) {
                if (!a->isSeparator())
                    entries << a->text();
                if (a->text() == "Remplacer...")
                    replace = a;
            }
            menu->setActiveAction(replace);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        emit e->customContextMenuRequested(QPoint(5, 5));
        const QStringList ours{"Rechercher...", "Remplacer...", "Formater le code", "Afficher le mémo",
                               "Effacer le mémo"};
        // Compares the last five entries, so other entries that come before them in the menu do
        // not matter.
        QCOMPARE(entries.mid(entries.size() - ours.size()), ours);
        QVERIFY(e->searchPanel() && e->searchPanel()->isVisible());
        QVERIFY(!e->searchPanel()->findChild<QWidget *>("replaceWidget")->isHidden());
    }

    void ctrlIFormatsTheFile()
    {
        ProjectNode *node = addFile("main.s", "loop: add x0, x0, #1 // step");
        editor->ouvrirFichier(node->storeId, node->name);
        // Qt delivers shortcuts to the active window, so the test waits for activation before it
        // sends Ctrl+I.
        tabs->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tabs.get()));
        QTest::keyClick(editorAt(0), Qt::Key_I, Qt::ControlModifier);
        // Formatting puts two tabs after the label, one between mnemonic and operands, and two
        // before the comment. The spaces between operands stay.
        QCOMPARE(editorAt(0)->toPlainText(), QString("loop:\t\tadd\tx0, x0, #1\t\t// step"));
    }

    void withoutProjectController()
    {
        QTabWidget t;
        // With null controllers the calls must stop early: the search returns false and logs the
        // reason, and opening a file adds no tab.
        EditorController lone(&t, nullptr, nullptr, nullptr);
        QVERIFY(!lone.rechercherSymbolePartout("x"));
        QVERIFY(generalConsole.toPlainText().contains("!!! ABORT: ProjectController est NULL"));
        lone.ouvrirFichier("id", "x.s");
        QCOMPARE(t.count(), 0);
    }
};

QUORLIX_TEST_MAIN(TestEditorController)
#include "tst_editorcontroller.moc"
