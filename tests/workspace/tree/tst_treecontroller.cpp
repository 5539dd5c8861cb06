#include "fakeworkspace.h"
#include "logmanager.h"
#include "nodepath.h"
#include "plugindispatcher.h"
#include "testmodules.h"
#include "zubridgeimpl.h"
#include "zuhost.h"
#include "testenv.h"
#include "treecontroller.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>

#include <memory>

using testenv::writeFile;

namespace {

// Acts on the next modal dialog as soon as it shows. The returned flag
// tells whether one showed; a dialog that never comes stops the polling.
std::shared_ptr<bool> onNextDialog(std::function<void(QDialog *)> action)
{
    auto seen = std::make_shared<bool>(false);
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            *seen = true;
            action(dialog);
            return;
        }
        if (++*tries < 200)
            QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
    return seen;
}

// Types into the name dialog (and picks a template) and presses OK or Cancel.
std::shared_ptr<bool> answerName(const QString &text, bool accept = true, int templateIndex = -1)
{
    return onNextDialog([=](QDialog *dialog) {
        if (auto *edit = dialog->findChild<QLineEdit *>())
            edit->setText(text);
        if (auto *combo = dialog->findChild<QComboBox *>(); combo && templateIndex >= 0)
            combo->setCurrentIndex(templateIndex);
        accept ? dialog->accept() : dialog->reject();
    });
}

std::shared_ptr<bool> pressButton(QDialogButtonBox::StandardButton which)
{
    return onNextDialog([=](QDialog *dialog) {
        auto *box = dialog->findChild<QDialogButtonBox *>();
        if (box && box->button(which))
            box->button(which)->click();
        else
            dialog->reject();
    });
}

// The project of most tests:
// root: src{main.s, util.s}, headers, templates{start.tpl}, build{out.o (virtual)}, chronos, lib{inner{deep.s}}
struct Fixture
{
    FakeWorkspace ws;
    QTreeView view;
    TreeController tree{&view, &ws};
    QPlainTextEdit consoles[4];

    Fixture()
    {
        for (int c = 0; c < 4; ++c)
            LogManager::instance()->registerConsole(LogChannel(c), &consoles[c]);
        view.setModel(ws.model());
        view.resize(400, 600);
        ProjectModel *m = ws.model();
        const QModelIndex src = m->addFolder({}, "src");
        ws.write(node(m->addFile(src, "main.s")), "main body\n");
        ws.write(node(m->addFile(src, "util.s")), "util body\n");
        m->addFolder({}, "headers");
        const QModelIndex templates = m->addFolder({}, "templates");
        ws.write(node(m->addFile(templates, "start.tpl")), "template text\n", ".tpl");
        const QModelIndex build = m->addFolder({}, "build");
        m->addVirtualNode(node(build), "out.o", ws.dir.path() + "/out.o");
        m->addFolder({}, "chronos");
        const QModelIndex lib = m->addFolder({}, "lib");
        ws.write(node(m->addFile(m->addFolder(lib, "inner"), "deep.s")), "deep body\n");
    }

    ProjectNode *node(const QModelIndex &index) const { return ws.model()->nodeFromIndex(index); }

    ProjectNode *at(const QString &path) const
    {
        return nodeAtPath(ws.model()->getRoot(), path);
    }
    QModelIndex indexOf(const QString &path) const { return ws.model()->indexFromNode(at(path)); }

    void select(const QStringList &paths)
    {
        view.selectionModel()->clear();
        for (const QString &p : paths)
            view.selectionModel()->select(indexOf(p), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void setCurrent(const QString &path)
    {
        view.selectionModel()->setCurrentIndex(indexOf(path), QItemSelectionModel::NoUpdate);
    }

    QString console(LogChannel channel) const { return consoles[int(channel)].toPlainText(); }
    QString general() const { return console(LogChannel::General); }
    void clearConsoles()
    {
        for (auto &c : consoles)
            c.clear();
    }
};

QStringList names(const ProjectNode *folder)
{
    QStringList list;
    for (const ProjectNode *c : folder->children)
        list << c->name;
    return list;
}

TreeController::FileDialogs chooseFolder(const QString &folder, QStringList *titles = nullptr)
{
    TreeController::FileDialogs dialogs;
    dialogs.existingDirectory = [=](QWidget *, const QString &title, const QString &) {
        if (titles)
            titles->append(title);
        return folder;
    };
    dialogs.openUrl = [](const QUrl &) { return true; };
    return dialogs;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestTreeController : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ activation

    void activation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // "<none>": no store file
        QTest::addColumn<QString>("outcome");   // "editor", "analysed", "unknown", "missing"

        QTest::newRow("upper-case suffix opens unread") << "main.S" << QByteArray("<none>") << "editor";
        QTest::newRow("text without suffix") << "notes" << QByteArray("plain words\n") << "editor";
        QTest::newRow("empty file without suffix") << "empty" << QByteArray() << "editor";
        QTest::newRow("binary without suffix") << "blob" << QByteArray("ab\0cd", 5) << "unknown";
        QTest::newRow("binary with unknown suffix") << "data.bin" << QByteArray(100, '\0') << "unknown";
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

        QCOMPARE(f.ws.openedIndexes, outcome == "editor" ? QStringList{name} : QStringList{});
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
        f.tree.onItemActivated(QModelIndex());
        QCOMPARE(f.ws.openedIndexes, QStringList{"lib"});

        // A build output's id holds the path of the file it stands for.
        const QString object = f.ws.dir.path() + "/out.o";
        QProcess as;
        as.start("as", {"-o", object, "-"});
        as.write(".globl _start\n.text\n_start:\n  ret\nhelper:\n  nop\n");
        as.closeWriteChannel();
        QVERIFY(as.waitForFinished(20000));
        QCOMPARE(as.exitCode(), 0);
        f.tree.onItemActivated(f.indexOf("build/out.o"));
        QCOMPARE(f.ws.analyses.size(), 1);
        QVERIFY(f.ws.analyses.first().valid);
        QVERIFY(f.console(LogChannel::Application).contains("Format Linux_"));
        QCOMPARE(f.ws.generalShown, 0);

        ProjectNode *listing = f.ws.model()->addVirtualNode(f.at("build"), "out.lst", f.ws.dir.path() + "/out.lst");
        writeFile(listing->id, "0000 ret\n");
        f.tree.onItemActivated(f.ws.model()->indexFromNode(listing));
        QCOMPARE(f.ws.openedIndexes, (QStringList{"lib", "out.lst"}));
    }

    // -------------------------------------------------------------- assembly

    void assemblyRequests()
    {
        Fixture f;
        ProjectModel *m = f.ws.model();
        m->addFile(f.indexOf("src"), "A.ASM");
        m->addFile(f.indexOf("src"), "x.inc");
        QSignalSpy spy(&f.tree, &TreeController::requestAssembly);

        f.tree.assemblerElement(f.indexOf("src"));
        QCOMPARE(spy.count(), 1);
        QStringList listed;
        for (ProjectNode *n : spy.first().at(0).value<QList<ProjectNode *>>())
            listed << n->name;
        QCOMPARE(listed, (QStringList{"main.s", "util.s", "A.ASM"}));
        QCOMPARE(spy.first().at(1).value<NodeType>(), NodeType::Folder);
        QVERIFY(f.console(LogChannel::Compile).contains("Total de fichiers à assembler : 3"));

        f.tree.assemblerElement(f.indexOf("src/x.inc"));
        f.tree.assemblerElement(f.indexOf("headers"));
        f.tree.assemblerElement(f.indexOf("build/out.o"));
        QCOMPARE(spy.count(), 1);
        QVERIFY(f.console(LogChannel::Compile).contains("Le fichier 'x.inc' n'est pas un fichier source valide (.s, .asm)."));
        QVERIFY(f.console(LogChannel::Compile).contains("Aucun fichier ASM trouvé dans : headers"));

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
        QSignalSpy expanded(&g.view, &QTreeView::expanded);
        g.tree.restoreExpandedFolders(QJsonArray{"no-such-id", g.at("lib")->id, g.at("lib/inner")->id});
        QVERIFY(g.view.isExpanded(g.indexOf("lib")));
        QVERIFY(g.view.isExpanded(g.indexOf("lib/inner")));
        QCOMPARE(expanded.count(), 0);
        QCOMPARE(g.tree.getExpandedFolderIds(), (QJsonArray{g.at("lib")->id, g.at("lib/inner")->id}));
    }

    // ----------------------------------------------------------- new items

    void newFileTakesExtensionAndOpens_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("templateIndex");
        QTest::addColumn<QString>("created"); // path of the new item
        QTest::addColumn<QString>("storeFile"); // store file name after the id
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("default extension") << "lib" << "boot" << 0 << "lib/boot.s" << ".s" << QByteArray();
        QTest::newRow("own extension") << "lib" << "boot.asm" << 0 << "lib/boot.asm" << ".asm" << QByteArray();
        QTest::newRow("beside a selected file") << "src/main.s" << "a/b:c.asm" << 0 << "src/abc.asm" << ".asm"
                                                << QByteArray();
        QTest::newRow("clash made unique") << "src" << "main" << 0 << "src/main_01.s" << ".s" << QByteArray();
        QTest::newRow("only dots") << "lib" << "..." << 0 << "lib/unnamed.s" << ".s" << QByteArray();
        QTest::newRow("from the first template") << "lib" << "t.s" << 1 << "lib/t.s" << ".s"
                                                 << QByteArray("template text\n");
        QTest::newRow("inside chronos subfolder") << "chronos/old" << "x" << 0 << "chronos/old/x.s" << ".s"
                                                  << QByteArray();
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
        auto seen = answerName(typed, true, templateIndex);
        f.tree.nouveauFichier();
        QVERIFY(*seen);

        ProjectNode *node = f.at(created);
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
        QCOMPARE(names(f.at("lib")), QStringList{"inner"});
        QVERIFY(f.ws.openedFiles.isEmpty());
        QVERIFY(f.general().contains("Impossible de créer le fichier : x.[bad]"));
    }

    void newTemplateAndFolder()
    {
        Fixture f;
        f.view.setCurrentIndex(QModelIndex());
        answerName("boot");
        f.tree.nouveauTemplate();
        ProjectNode *tpl = f.at("templates/boot.tpl");
        QVERIFY(tpl);
        QVERIFY(QFileInfo::exists(f.ws.store()->getStorePath() + "/" + tpl->storeId + ".tpl"));
        QVERIFY(f.general().contains("Template créé dans le dossier système : boot.tpl"));

        f.setCurrent("lib/inner/deep.s");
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

        QTest::newRow("as typed") << "program v2" << "program v2";
        QTest::newRow("colon kept") << "a:b" << "a:b";
        QTest::newRow("parent folder") << ".." << "";
        QTest::newRow("relative path") << "../../escape" << "";
        QTest::newRow("backslash") << "x\\y" << "";
    }

    void renameBuildOutputRefusesPaths()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        Fixture f;
        ProjectNode *out = f.at("build/out.o");
        answerName(typed);
        auto refusal = pressButton(QDialogButtonBox::Ok);
        f.tree.renommerElement(f.indexOf("build/out.o"));
        QTest::qWait(20);
        QCOMPARE(out->name, name.isEmpty() ? QString("out.o") : name);
        QCOMPARE(*refusal, name.isEmpty());
        QCOMPARE(f.ws.savedWith.size(), name.isEmpty() ? 0 : 1);
    }

    // ------------------------------------------------------ copy and paste

    void copyKeepsTopmostAndSurvivesEmptySelection()
    {
        Fixture f;
        f.select({"lib", "lib/inner/deep.s"});
        f.tree.copierSelection();
        QVERIFY(f.general().contains("1 élément(s) copié(s)."));
        f.clearConsoles();
        f.view.selectionModel()->clear();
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
        f.tree.collerElements();
        QCOMPARE(names(f.at("src")), (QStringList{"main.s", "util.s", "main_01.s", "main_02.s"}));
        ProjectNode *one = f.at("src/main_01.s");
        ProjectNode *two = f.at("src/main_02.s");
        QSet<QString> ids{source->storeId, one->storeId, two->storeId};
        QCOMPARE(ids.size(), 3);
        QCOMPARE(f.ws.read(one), QByteArray("main body\n"));
        QCOMPARE(readFile(f.ws.memoPath(two->storeId)), QByteArray("main memo"));

        QVERIFY(f.ws.store()->saveFile(one->storeId, "edited"));
        QCOMPARE(f.ws.read(source), QByteArray("main body\n"));
        QCOMPARE(f.ws.read(two), QByteArray("main body\n"));
        QCOMPARE(f.ws.savedWith.size(), 2);
        QVERIFY(f.general().contains("Collage terminé."));
    }

    void pasteIntoItselfSkipsOnlyThatItem()
    {
        Fixture f;
        f.select({"lib", "src/util.s"});
        f.tree.copierSelection();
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
        auto asked = pressButton(QDialogButtonBox::No);
        f.tree.supprimerSelection({f.indexOf("lib")});
        QVERIFY(*asked);
        QCOMPARE(f.ws.model()->toJson(), before);
        QCOMPARE(f.ws.storeFiles(), files);
        QVERIFY(f.ws.deleted.isEmpty());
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
        const QString deepKey = QFileInfo(f.ws.store()->getPhysicalPath(deep->storeId)).fileName();
        const QString utilKey = QFileInfo(f.ws.store()->getPhysicalPath(util->storeId)).fileName();
        QStringList files = f.ws.storeFiles();
        QStringList memos = f.ws.memoFiles();
        writeFile(f.ws.dir.path() + "/out.o", "object");

        pressButton(QDialogButtonBox::Yes);
        f.tree.supprimerSelection({f.indexOf("lib"), f.indexOf("lib/inner/deep.s"), f.indexOf("src"),
                                   f.indexOf("src/util.s"), f.indexOf("build/out.o"), QModelIndex()});
        // Deepest first; the protected src stays with its other file.
        QCOMPARE(f.ws.deleted.first(), QString("deep.s"));
        QCOMPARE(f.ws.deleted.size(), 4);
        QCOMPARE(f.ws.deleted.last(), QString("lib"));
        QVERIFY(!f.at("lib"));
        QVERIFY(!f.at("build/out.o"));
        QCOMPARE(names(f.at("src")), QStringList{"main.s"});
        files.removeOne(deepKey);
        files.removeOne(utilKey);
        QCOMPARE(f.ws.storeFiles(), files);
        memos.removeOne(deepId + ".txt");
        memos.removeOne(utilId + ".txt");
        QCOMPARE(f.ws.memoFiles(), memos);
        QVERIFY(QFileInfo::exists(f.ws.dir.path() + "/out.o")); // a build output's file stays
        QCOMPARE(f.general().count(" supprimé."), 4);
        QVERIFY(f.general().contains("DOSSIER lib supprimé."));
        QVERIFY(f.general().contains("FICHIER deep.s supprimé."));
        QCOMPARE(f.ws.savedWith.size(), 1);
    }

    // ------------------------------------------------------ import and export

    void importFilesBesideSelectionWithUniqueNames()
    {
        Fixture f;
        QTemporaryDir disk;
        writeFile(disk.path() + "/one/main.s", "first\n");
        writeFile(disk.path() + "/two/main.s", "second\n");
        TreeController::FileDialogs dialogs;
        QString filter;
        dialogs.openFileNames = [&](QWidget *, const QString &, const QString &, const QString &f) {
            filter = f;
            return QStringList{disk.path() + "/one/main.s", disk.path() + "/missing.s", disk.path() + "/two/main.s",
                               disk.path() + "/one"};
        };
        f.tree.setFileDialogs(dialogs);
        f.setCurrent("lib/inner/deep.s");
        f.tree.importerFichiers();

        QCOMPARE(names(f.at("lib/inner")), (QStringList{"deep.s", "main.s", "main_01.s"}));
        QCOMPARE(f.ws.read(f.at("lib/inner/main.s")), QByteArray("first\n"));
        QCOMPARE(f.ws.read(f.at("lib/inner/main_01.s")), QByteArray("second\n"));
        QVERIFY(f.general().contains("Échec de la copie : missing.s"));
        QVERIFY(f.general().contains("Échec de la copie : one"));
        QVERIFY(f.general().contains("2 fichier(s) importé(s) avec succès."));
        QVERIFY(f.view.isExpanded(f.indexOf("lib/inner")));
        QCOMPARE(f.ws.savedWith.size(), 1);
        QVERIFY(filter.startsWith("Tous les fichiers (*);;"));

        // Nothing selected: the root; nothing imported: no save, no summary.
        f.view.setCurrentIndex(QModelIndex());
        dialogs.openFileNames = [&](QWidget *, const QString &, const QString &, const QString &) {
            return QStringList{disk.path() + "/one/main.s"};
        };
        f.tree.setFileDialogs(dialogs);
        f.tree.importerFichiers();
        QCOMPARE(f.ws.model()->getRoot()->children.last()->name, QString("main.s"));
        dialogs.openFileNames = [&](QWidget *, const QString &, const QString &, const QString &) {
            return QStringList{disk.path() + "/missing.s"};
        };
        f.tree.setFileDialogs(dialogs);
        const int saves = f.ws.savedWith.size();
        f.tree.importerFichiers();
        QCOMPARE(f.ws.savedWith.size(), saves);
    }

    void importFolderAndMergeProject()
    {
        Fixture f;
        QTemporaryDir other;
        QDir(other.path()).mkpath("src");
        f.tree.setFileDialogs(chooseFolder(other.path()));
        f.setCurrent("lib/inner/deep.s");
        f.tree.importerDossier();
        QCOMPARE(f.ws.imports.size(), 1);
        QCOMPARE(f.ws.imports.at(0), (QStringList{other.path(), "inner", ""}));
        QVERIFY(f.general().contains("Dossier importé."));

        // "headers" is missing in the other project: only src is merged.
        f.tree.importerProjet();
        QCOMPARE(f.ws.imports.size(), 2);
        QCOMPARE(f.ws.imports.at(1), (QStringList{QDir(other.path()).filePath("src"), "src", other.path()}));
        QVERIFY(f.general().contains("Fusion du projet terminée avec succès."));

        // Cancelled dialogs do nothing.
        f.clearConsoles();
        f.tree.setFileDialogs(chooseFolder(QString()));
        f.tree.importerDossier();
        f.tree.importerProjet();
        f.tree.exporterProjet();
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
        TreeController::FileDialogs dialogs = chooseFolder("/tmp/target");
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
        writeFile(out.path() + "/lib/inner/deep.s", "older export\n");
        writeFile(out.path() + "/lib/kept.txt", "kept\n");
        f.tree.setFileDialogs(chooseFolder(out.path()));
        f.select({"lib", "lib/inner/deep.s"});
        f.tree.exporterSelection({f.indexOf("lib"), f.indexOf("lib/inner/deep.s")});
        QCOMPARE(readFile(out.path() + "/lib/inner/deep.s"), QByteArray("deep body\n"));
        QCOMPARE(readFile(out.path() + "/deep.s"), QByteArray("deep body\n"));
        QCOMPARE(readFile(out.path() + "/lib/kept.txt"), QByteArray("kept\n")); // folders are merged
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
        QDir(out.path()).mkpath("inside");
        ProjectModel *m = f.ws.model();
        m->addFile(f.indexOf("lib"), "nofile.s"); // no store file
        // Names from a crafted tree file that would leave the chosen folder.
        ProjectNode *evil = f.node(m->addFile(f.indexOf("lib"), "x"));
        f.ws.write(evil, "evil\n");
        evil->name = "../../escaped.s";
        ProjectNode *dots = f.node(m->addFolder(f.indexOf("lib"), "y"));
        dots->name = "..";
        f.ws.write(f.node(m->addFile(m->indexFromNode(dots), "z.s")), "z\n");

        f.tree.setFileDialogs(chooseFolder(out.path() + "/inside"));
        f.tree.exporterSelection({f.indexOf("lib")});
        QCOMPARE(readFile(out.path() + "/inside/lib/inner/deep.s"), QByteArray("deep body\n"));
        QVERIFY(!QFileInfo::exists(out.path() + "/escaped.s"));
        QVERIFY(!QFileInfo::exists(out.path() + "/inside/escaped.s"));
        QVERIFY(!QFileInfo::exists(out.path() + "/inside/z.s"));
        QVERIFY(f.general().contains("Fichier introuvable, non exporté : nofile.s"));
        QVERIFY(f.general().contains("Nom refusé à l'exportation"));
        QVERIFY(f.general().contains("3 élément(s) non exporté(s)."));
        QVERIFY(!f.general().contains("Exportation de la sélection réussie."));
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
        QSignalSpy moves(m, &QAbstractItemModel::rowsMoved);

        f.tree.reorganiserDossiers(m->getRoot());
        const QStringList top = names(m->getRoot());
        QCOMPARE(QSet<QString>(top.begin(), top.begin() + 5),
                 (QSet<QString>{"src", "headers", "templates", "build", "chronos"}));
        QCOMPARE(top.mid(5), (QStringList{"Alpha", "lib", "zeta", "A.s", "b.s"}));
        QCOMPARE(names(f.at("lib")), (QStringList{"Beta", "inner", "src", "a.s"}));
        QCOMPARE(names(f.at("build")), (QStringList{"a.o", "B.txt", "out.o"}));

        // Already in order: no moves at all.
        moves.clear();
        f.tree.reorganiserDossiers(m->getRoot());
        QCOMPARE(moves.count(), 0);
        f.tree.reorganiserDossiers(nullptr);
    }

    // ---------------------------------------------------------- context menu

    void contextMenuRestrictions_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("source file") << "src/main.s" << false;
        QTest::newRow("build folder") << "build" << true;
        QTest::newRow("inside build") << "build/out.o" << true;
        QTest::newRow("chronos") << "chronos" << true;
    }

    void contextMenuRestrictions()
    {
        QFETCH(QString, clicked);
        QFETCH(bool, restricted);
        Fixture f;
        f.view.show();
        f.view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QMap<QString, bool> enabled;
        bool shown = false;
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shown = true;
            std::function<void(QMenu *)> walk = [&](QMenu *m) {
                for (QAction *a : m->actions()) {
                    if (a->isSeparator())
                        continue;
                    enabled.insert(a->text(), a->isEnabled());
                    if (a->menu())
                        walk(a->menu());
                }
            };
            walk(menu);
            menu->close();
        });
        f.tree.onContextMenu(f.view.visualRect(f.indexOf(clicked)).center());
        QVERIFY(shown);
        QCOMPARE(enabled.value("Exporter la sélection..."), true);
        QCOMPARE(enabled.value("Importer / Exporter"), true);
        for (const char *entry : {"Nouveau", "Copier", "Renommer", "Supprimer", "Réorganiser les dossiers", "Build",
                                  "Importer des fichiers...", "Importer un dossier...", "Importer un projet...",
                                  "Exporter le projet..."})
            QVERIFY2(enabled.contains(entry) && enabled.value(entry) == !restricted, entry);
        QCOMPARE(enabled.value("Coller"), false); // nothing copied yet
        QVERIFY(!enabled.contains("Plugins"));

        // Over empty space there is no menu.
        shown = false;
        f.tree.onContextMenu(QPoint(5, 590));
        QTest::qWait(80);
        QVERIFY(!shown);
    }

    // The chosen entry runs its own operation once the menu has closed.
    void contextMenuEntryRunsItsOperation_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("copy") << "Copier";
        QTest::newRow("reorganise") << "Réorganiser les dossiers";
        QTest::newRow("build") << "Build";
    }
    void contextMenuEntryRunsItsOperation()
    {
        QFETCH(QString, entry);
        Fixture f;
        f.view.show();
        f.view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.select({"src/main.s"});
        f.setCurrent("src/main.s");
        QSignalSpy assembly(&f.tree, &TreeController::requestAssembly);
        bool chosen = false;
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                if (a->text() == entry) {
                    chosen = true;
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        f.tree.onContextMenu(f.view.visualRect(f.indexOf("src/main.s")).center());
        QVERIFY(chosen);
        QCOMPARE(f.general().contains("1 élément(s) copié(s)."), entry == "Copier");
        QCOMPARE(f.ws.savedWith.size(), entry == "Réorganiser les dossiers" ? 1 : 0);
        QCOMPARE(assembly.count(), entry == "Build" ? 1 : 0);
    }

    void pluginEntriesSendAboutTheClickedItem()
    {
        Fixture f;
        zuhost host;
        host.dispatcher = new PluginDispatcher(&host, &host);
        f.ws.pluginHost = &host;
        auto *module = new TestModule("com.test.b", host.bridge, TestModule::Synchronously);
        host.modules.insert(module->moduleId, module);
        auto entry = [&](const QString &id, const QString &name, bool active, bool treeMenu, const QString &type) {
            PluginEntry e;
            e.id = id;
            e.tag = id == "com.test.b" ? "tree.tool" : "other.tag";
            e.name = name;
            e.type = type;
            e.isActive = active;
            e.tree_menu = treeMenu;
            host.catalogue().insert(id, e);
        };
        entry("com.test.c", "Third", true, true, "lua");
        entry("com.test.b", "Second", true, true, "native");
        entry("com.test.a", "Inactive", false, true, "native");
        entry("com.test.d", "Not in the tree", true, false, "python");

        f.view.show();
        f.view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.setCurrent("lib"); // the click, not the current item, decides
        QStringList listed;
        bool pluginsEnabled = false;
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions()) {
                if (a->menu() && a->text() == "Plugins") {
                    pluginsEnabled = a->isEnabled();
                    for (QAction *p : a->menu()->actions()) {
                        listed << p->text();
                        QVERIFY(!p->icon().isNull());
                        if (p->text() == "Second")
                            p->trigger();
                    }
                }
            }
            menu->close();
        });
        f.tree.onContextMenu(f.view.visualRect(f.indexOf("src/main.s")).center());
        QCOMPARE(listed, (QStringList{"Second", "Third"}));
        QVERIFY(pluginsEnabled);
        QCOMPARE(module->starts, 1);
        const QVariantMap sent = module->lastPayload.value("data").toMap();
        QCOMPARE(sent.value("request").toString(), QString("runScript"));
        QCOMPARE(sent.value("tag").toString(), QString("ping"));
        QCOMPARE(sent.value("arch").toString(), QString("x86_64"));
        QCOMPARE(sent.value("uuid").toString(), f.at("src/main.s")->id);
        QCOMPARE(sent.value("name").toString(), QString("main.s"));
        QTRY_VERIFY(f.general().contains("plugin éxecuté : {"));

        // In the build area the whole submenu is disabled.
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                if (a->menu() && a->text() == "Plugins")
                    pluginsEnabled = a->isEnabled();
            menu->close();
        });
        f.tree.onContextMenu(f.view.visualRect(f.indexOf("build/out.o")).center());
        QVERIFY(!pluginsEnabled);
        qDeleteAll(host.modules);
        host.modules.clear();
    }

    void onPluginBackListsThePayload()
    {
        Fixture f;
        QTest::ignoreMessage(QtDebugMsg, "Confirmation [0] : a");
        QTest::ignoreMessage(QtDebugMsg, "Confirmation [1] : b");
        QTest::ignoreMessage(QtDebugMsg, "Confirmation [2] : c");
        QVariantMap reply{{"uuid", "{tx}"}, {"payload", QVariantList{"a", "b", "c"}}};
        QVERIFY(QMetaObject::invokeMethod(&f.tree, "onPluginBack", Q_ARG(QVariant, reply), Q_ARG(QVariant, QVariant())));
        QVERIFY(f.general().contains("plugin éxecuté : {tx}"));
        reply.insert("payload", "not a list");
        QVERIFY(QMetaObject::invokeMethod(&f.tree, "onPluginBack", Q_ARG(QVariant, reply), Q_ARG(QVariant, QVariant())));
        QCOMPARE(f.general().count("plugin éxecuté"), 2);
    }
};

QUORLIX_TEST_MAIN(TestTreeController)
#include "tst_treecontroller.moc"
