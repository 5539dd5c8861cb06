/*
 * Drives the tree controller on real controllers and checks what each tree action leaves behind in
 * the model, in the store folder, in the saved tree file and in the open tabs. A fresh project in
 * its own temporary folder is set up before every test and torn down after it. Where an action
 * asks the user something, the test queues the answer with onNextDialog first and then calls the
 * action. The lookups afterwards go by store id, which links a tree node to its file, its memo and
 * its tab.
 */
#include "editorcontroller.h"
#include "executioncontroller.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "settingscontroller.h"
#include "testenv.h"
#include "treecontroller.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <memory>

using testenv::onNextDialog;
using testenv::readFile;

// The tree controller as the main window builds it: on the project,
// editor and run controllers.
class TestTreeWiring : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    // The settings, the tabs and the view live as long as the test object; the controllers behind
    // raw pointers exist only from init() to cleanup().
    SettingsController settings;
    ProjectController *project = nullptr;
    QTabWidget tabs;
    EditorController *editor = nullptr;
    ExecutionController *execution = nullptr;
    QTreeView view;
    TreeController *tree = nullptr;

private slots:
    void init()
    {
        // The tab widget is shared by all tests, so pages left by the previous one go first.
        // Deleting a page also takes its tab away, which is what ends the loop.
        while (tabs.count() > 0)
            delete tabs.widget(0);
        // Assigning a new folder destroys the old QTemporaryDir and removes its contents;
        // cleanup() has closed the project in it by then.
        folder = std::make_unique<QTemporaryDir>();
        project = new ProjectController(&settings, nullptr, this);
        ProjectConfig cfg;
        cfg.name = "Wired";
        cfg.path = folder->path();
        QVERIFY(project->createProject(cfg));
        view.setModel(project->getModel());
        editor = new EditorController(&tabs, project, &settings, nullptr, this);
        execution = new ExecutionController(project, nullptr, &settings, this);
        // Built last, because it takes the view and the three controllers made above.
        tree = new TreeController(&view, project, editor, execution, this);
    }
    void cleanup()
    {
        // Reverse order of construction: the tree controller was given the other three, and the
        // editor and run controllers were given the project, so the project is closed and deleted
        // last.
        delete tree;
        delete execution;
        delete editor;
        project->closeProject();
        delete project;
    }

    // Expects one call to store the file, save the tree and open a tab, without the test asking
    // for any of the three separately.
    void createdFileIsInTheSavedTree()
    {
        ProjectModel *model = project->getModel();
        ProjectNode *src = model->findChild("src", NodeType::Folder);
        // The current index tells the controller where the new file goes; the lookup below
        // searches under this same folder.
        view.setCurrentIndex(model->indexFromNode(src));
        onNextDialog([](QDialog *d) {
            // Typed without a suffix: "main" has to come out as the node "main.s".
            d->findChild<QLineEdit *>()->setText("main");
            d->accept();
        });
        tree->nouveauFichier();
        ProjectNode *main = model->findChild("main.s", NodeType::File, src);
        QVERIFY(main);
        // On disk the file is named after its store id, not after the name shown in the tree.
        QVERIFY(QFileInfo::exists(project->getStore()->getStorePath() + "/" + main->storeId + ".s"));
        const QByteArray saved = readFile(project->getProjectPath() + "/.quorlix_store");
        QVERIFY(saved.contains(main->storeId.toUtf8()));
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(tabs.widget(0)->property("storeId").toString(), main->storeId);
    }

    // Builds the node through the model and its two files by hand, so that the deletion has
    // something to remove in every place checked below.
    void deletionTakesStoreFileAndMemo()
    {
        ProjectModel *model = project->getModel();
        ProjectNode *src = model->findChild("src", NodeType::Folder);
        ProjectNode *file = model->nodeFromIndex(model->addFile(model->indexFromNode(src), "gone.s"));
        // Copied now, since the node is gone from the model by the time the last checks need its
        // id.
        const QString storeId = file->storeId;
        project->getStore()->createFile(storeId + ".s", "x");
        // Opening for writing creates the memo; it can stay empty because only its existence is
        // checked.
        QFile memo(project->getMemoPath(storeId));
        QVERIFY(memo.open(QIODevice::WriteOnly));
        memo.close();

        editor->ouvrirFichier(storeId, "gone.s");
        QCOMPARE(tabs.count(), 1);
        onNextDialog([](QDialog *d) { d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Yes)->click(); });
        tree->supprimerSelection({model->indexFromNode(file)});
        QCOMPARE(tabs.count(), 0);
        QVERIFY(!model->findNodeById(storeId));
        QVERIFY(!QFileInfo::exists(project->getStore()->getStorePath() + "/" + storeId + ".s"));
        QVERIFY(!QFileInfo::exists(project->getMemoPath(storeId)));
        QVERIFY(!readFile(project->getProjectPath() + "/.quorlix_store").contains(storeId.toUtf8()));
    }

    // A tampered tree file can give two nodes one store id.
    void deletionKeepsWhatAnotherNodeStillUses()
    {
        ProjectModel *model = project->getModel();
        const QModelIndex src = model->indexFromNode(model->findChild("src", NodeType::Folder));
        // Puts b.s in a folder of its own, so that the first deletion below takes a whole folder
        // and reaches the shared id through a nested node.
        const QModelIndex lib = model->addFolder(src, "lib");
        const QString shared = model->nodeFromIndex(model->addFile(src, "a.s"))->storeId;
        const QString replaced = model->nodeFromIndex(model->addFile(lib, "b.s"))->storeId;
        // Saved and closed before the text is edited, so that reopening reads the edited tree and
        // not the one in memory.
        QVERIFY(project->saveStore());
        const QString path = project->getProjectPath();
        QVERIFY(project->closeProject());
        QByteArray text = readFile(path + "/.quorlix_store");
        // Only the store id of b.s changes; its node id stays its own.
        const QByteArray from = "\"storeId\": \"" + replaced.toUtf8() + '"';
        // The search text depends on the exact spacing of the saved JSON. Should that change, the
        // test stops here instead of going on with two different ids.
        QCOMPARE(text.count(from), 1);
        text.replace(from, "\"storeId\": \"" + shared.toUtf8() + '"');
        QFile file(path + "/.quorlix_store");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();

        QVERIFY(project->openProject(path));
        // The model, the nodes and the indexes are fetched anew after reopening; those taken
        // before the close belong to the old tree.
        model = project->getModel();
        view.setModel(model);
        // The last argument makes the search go into subfolders: b.s lies in lib, inside src.
        ProjectNode *a = model->findChild("a.s", NodeType::File, nullptr, true);
        ProjectNode *b = model->findChild("b.s", NodeType::File, nullptr, true);
        QVERIFY(a && b);
        QCOMPARE(b->storeId, shared);
        // Known content, read back after the first deletion to show that the file was left alone
        // and not just made again.
        QVERIFY(!project->getStore()->createFile(shared + ".s", "kept").isEmpty());
        QFile memo(project->getMemoPath(shared));
        QVERIFY(memo.open(QIODevice::WriteOnly));
        memo.close();
        editor->ouvrirFichier(shared, "a.s");

        // Called before each of the two deletions, since onNextDialog answers a single dialog.
        auto confirmDeletion = [] {
            onNextDialog(
                [](QDialog *d) { d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Yes)->click(); });
        };
        confirmDeletion();
        tree->supprimerSelection({model->indexFromNode(b->parent)});
        // The node of b.s is gone, yet a.s still carries the same id, so the tab, the store file
        // and the memo have to stay.
        QVERIFY(!model->findChild("b.s", NodeType::File, nullptr, true));
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(project->getStore()->readFile(shared), QString("kept"));
        QVERIFY(QFileInfo::exists(project->getMemoPath(shared)));

        // The last node of that id takes its files with it.
        confirmDeletion();
        tree->supprimerSelection({model->indexFromNode(a)});
        QCOMPARE(tabs.count(), 0);
        QVERIFY(!QFileInfo::exists(project->getStore()->getPhysicalPath(shared)));
        QVERIFY(!QFileInfo::exists(project->getMemoPath(shared)));
    }

    void analysisGoesToTheRunController()
    {
        ProjectModel *model = project->getModel();
        ProjectNode *build = model->findChild("build", NodeType::Folder);
        const QString path = folder->path() + "/blob.bin";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 128 zero bytes are no binary the analysis accepts: it must still report once, with
        // details marked as not valid.
        f.write(QByteArray(128, '\0'));
        f.close();
        ProjectNode *out = model->addVirtualNode(build, "blob.bin", path);
        // A spy records only what is emitted after it is made, so both come before the activation.
        QSignalSpy analysed(execution, &ExecutionController::symbolAnalysisFinished);
        QSignalSpy page(project, &ProjectController::requestSwitchConsoleTab);
        tree->onItemActivated(model->indexFromNode(out));
        QCOMPARE(analysed.count(), 1);
        QVERIFY(!analysed.first().at(0).value<BinaryFileDetails>().valid);
        QCOMPARE(page.count(), 1);
        QCOMPARE(page.first().at(0).value<ProjectController::ConsoleTab>(), ProjectController::ConsoleTab::General);

        // Activating a folder takes another path: it ends in a toggle request from the editor
        // controller.
        QSignalSpy toggled(editor, &EditorController::requestToggleFolder);
        tree->onItemActivated(model->indexFromNode(build));
        QCOMPARE(toggled.count(), 1);
    }
};

QUORLIX_TEST_MAIN(TestTreeWiring)
#include "tst_treewiring.moc"
