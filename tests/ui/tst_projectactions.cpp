// The window's project commands (new, open, open recent, close,
// properties) and the run of the current file, with the real controllers,
// the bundle's plug-ins, real projects and real runs.
#include "buildcommandlines.h"
#include "editorcontroller.h"
#include "executioncontroller.h"
#include "mainwindow.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "projectstore.h"
#include "settingscontroller.h"
#include "targetvocabulary.h"
#include "testenv.h"
#include "windowhost.h"
#include "zuhost.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// What a modal dialog showed: its title and, for a message, its text.
struct Shown
{
    QString title;
    QString text;
};

Shown describe(QDialog *dialog)
{
    // The label is optional: a dialog without a child named dialogMessage is still noted by its
    // title, with an empty text.
    const auto *label = dialog->findChild<QLabel *>("dialogMessage");
    return {dialog->windowTitle(), label ? label->text() : QString()};
}

// Answers the next modal dialog with the button of that text, after noting it.
void answer(const QString &button, QList<Shown> *seen)
{
    // Arm this before the call that opens the dialog, since a modal dialog blocks its caller. The
    // button text is captured by value because the handler runs after answer() has returned; the
    // list is held by pointer and must outlive the dialog.
    testenv::onNextDialog([button, seen](QDialog *dialog) {
        seen->append(describe(dialog));
        auto *box = dialog->findChild<QDialogButtonBox *>();
        // OK goes by its standard role, not by its label, which style and translation can change.
        // A dialog without such a button falls through to the search by text.
        if (button == "OK" && box && box->button(QDialogButtonBox::Ok)) {
            box->button(QDialogButtonBox::Ok)->click();
            return;
        }
        // The mnemonic mark is dropped before comparing, so a button labelled "&Ignorer" answers
        // to "Ignorer". The first match is clicked and ends the search.
        for (QAbstractButton *candidate : dialog->findChildren<QAbstractButton *>()) {
            if (candidate->text().remove('&') == button) {
                candidate->click();
                return;
            }
        }
        QFAIL(qPrintable("no button " + button + " in " + dialog->windowTitle()));
    });
}

// Notes and refuses every modal dialog while it lives: the calls that must
// show none can then return instead of waiting on a user.
class UnexpectedDialogs
{
public:
    UnexpectedDialogs()
    {
        // An interval of zero fires whenever the event loop runs out of pending events, and that
        // includes the nested loop of a modal dialog. This is how the dialog gets refused while
        // its caller is still blocked in it.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // With no modal widget, or one that is not a QDialog, the cast gives null and the tick
            // does nothing.
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                titles << dialog->windowTitle();
                dialog->reject();
            }
        });
        timer.start();
    }
    // An empty list at the end of the guarded scope means that no dialog had to be refused.
    QStringList titles;

private:
    QTimer timer;
};

// Both symbols are global, so either can serve as the entry point. They load different values into
// x0 (3 for main, 7 for other), and runEntry() tells from the logged arguments which one was used.
const QByteArray twoEntries = ".text\n.globl main\nmain:\n  mov x0, #3\n  ret\n"
                              ".globl other\nother:\n  mov x0, #7\n  ret\n";

} // namespace

// Each test builds its own Fixture, arms the handlers for the dialogs it expects, then calls a
// window command that returns once those dialogs are answered. Results are read from the
// controllers found inside the window, the page index (0 without a project on show, 1 on the
// project page), the console panes and the files on disk. The order matters: a handler armed after
// the command would come too late, with the command already blocked in its dialog.
class TestProjectActions : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        QTemporaryDir dir;
        // Declared before the window, so destroyed after it: the window holds a pointer to this
        // host. The temporary folder outlives both for the same reason of order.
        zuhost host;
        std::unique_ptr<MainWindow> window;
        // Titles and start folders are appended on each call of the folder chooser, so the length
        // of the list also tells how often it was asked.
        QStringList folderTitles;
        QStringList folderStarts;
        // What the replaced folder chooser returns. Left empty, it acts as a user who cancels.
        QString chosenFolder;

        // The plug-ins are deployed on the host before the window receives it, and the window must
        // be assembled before its children are looked up. Only the folder chooser is replaced.
        Fixture()
        {
            deployBundlePlugins(host);
            window = std::make_unique<MainWindow>(nullptr, &host);
            QVERIFY(waitUntilAssembled(*window));
            MainWindow::FileDialogs dialogs;
            // The lambda keeps the address of this fixture, so the fixture has to stay in place
            // while the window lives. Its unique_ptr member already rules out copying.
            dialogs.existingDirectory = [this](QWidget *, const QString &title, const QString &start) {
                folderTitles << title;
                folderStarts << start;
                return chosenFolder;
            };
            window->setFileDialogs(dialogs);
        }
        ~Fixture()
        {
            // Nothing left to ask about when the window goes.
            for (QPlainTextEdit *editor : tabs()->findChildren<QPlainTextEdit *>())
                editor->document()->setModified(false);
            // The window closes here, in the destructor's body, while the host and the folder
            // still exist. With the documents marked unmodified above, no save prompt should block
            // the teardown.
            window->close();
        }
        // The lookup needs the exact object name and a matching type, and gives null otherwise.
        // Helpers such as page() and pane() use the result without checking it.
        template <typename T> T *named(const char *name) const { return window->findChild<T *>(name); }
        // This is the controller that the window itself works with, not one made for the test, so
        // its state shows what the window's commands did.
        ProjectController *project() const { return window->findChild<ProjectController *>(); }
        EditorController *editor() const { return window->findChild<EditorController *>(); }
        SettingsController *settings() const { return window->findChild<SettingsController *>(); }
        QTabWidget *tabs() const { return named<QTabWidget>("editorTabs"); }
        QTabWidget *consoles() const { return named<QTabWidget>("consoleTab"); }
        int page() const { return named<QStackedWidget>("stackedWidget")->currentIndex(); }
        QString pane(const char *name) const { return named<QPlainTextEdit>(name)->toPlainText(); }
        // The text is compared as it stands, mnemonic included. The result is null when no action
        // of the main toolbar bears it.
        QAction *nav(const QString &text) const
        {
            for (QAction *a : named<QToolBar>("mainToolBar")->actions())
                if (a->text() == text)
                    return a;
            return nullptr;
        }
        QTreeWidget *recentTree() const { return named<QTreeWidget>("treeRecentProjects"); }
        // Gives the paths of the top-level rows from top to bottom. A path is read from column 1
        // and, when that is empty, from column 0; a missing tree gives an empty list.
        QStringList recentShown() const
        {
            QStringList paths;
            QTreeWidget *tree = recentTree();
            for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = tree->topLevelItem(i);
                const QString path = item->data(1, Qt::UserRole).toString();
                paths << (path.isEmpty() ? item->data(0, Qt::UserRole).toString() : path);
            }
            return paths;
        }

        // A project on disk that the window has not seen.
        QString makeProject(const QString &name)
        {
            // A second controller on the same settings and host creates the project, so the
            // window's own controller never opens it.
            ProjectController maker(settings(), &host);
            ProjectConfig cfg;
            cfg.name = name;
            cfg.path = dir.path();
            // Failure is told by an empty string, which callers check before they use the folder.
            if (!maker.createProject(cfg))
                return QString();
            // The path is read while the project is still open, then the project is closed so that
            // the window can open it later.
            const QString folder = maker.getProjectPath();
            maker.closeProject();
            return folder;
        }
        // The configuration is taken by value, so setting its path leaves the caller's copy alone.
        // The project folder is named after the project inside the temporary folder: "demo" ends
        // up in dir/demo.
        bool openProject(ProjectConfig cfg)
        {
            cfg.path = dir.path();
            if (!project()->createProject(cfg))
                return false;
            // The page may change only after creation has returned, so the event loop is run until
            // page 1 shows. A timeout returns false and fails the caller's QVERIFY.
            return QTest::qWaitFor([this] { return page() == 1; });
        }
        bool openProject(const QString &name = QStringLiteral("demo"))
        {
            ProjectConfig cfg;
            cfg.name = name;
            return openProject(cfg);
        }
        // Adds a node under src, writes its content to the store and opens it in a tab. The node
        // must exist before the write, because the file in the store is named after the node's
        // storeId, not after the visible name.
        ProjectNode *openFile(const QString &name, const QByteArray &content)
        {
            ProjectModel *model = project()->getModel();
            const QModelIndex src = model->indexFromNode(model->findChild("src", NodeType::Folder, nullptr));
            ProjectNode *node = model->nodeFromIndex(model->addFile(src, name));
            // The stored file ends in ".s" whatever the visible name is: "notes.txt" also gets a
            // ".s" file behind it. An empty path from createFile means that the write failed.
            if (!node || project()->getStore()->createFile(node->storeId + ".s", QString::fromUtf8(content)).isEmpty())
                return nullptr;
            editor()->ouvrirFichier(node->storeId, node->name);
            return node;
        }
        void modifyCurrentTab()
        {
            auto *text = tabs()->currentWidget()->findChild<QPlainTextEdit *>();
            QVERIFY(text);
            // textCursor() returns a copy, but inserting through it changes the shared document
            // and marks it modified. The save prompts in these tests depend on that flag.
            text->textCursor().insertText("// edit\n");
            QVERIFY(text->document()->isModified());
        }
    };

private slots:
    // Blanks and tabs around both fields must go: "  demo  " becomes "demo", and the folder
    // created is dir/demo, without any trace of the padding.
    void newProjectTakesTrimmedNameAndLocation()
    {
        Fixture f;
        QString title;
        // The handler writes to locals by reference. That holds because nouveauProjet() returns
        // only after its dialog is done.
        testenv::onNextDialog([&](QDialog *dialog) {
            title = dialog->windowTitle();
            dialog->findChild<QLineEdit *>("editProjectName")->setText("  demo  ");
            dialog->findChild<QLineEdit *>("editProjectPath")->setText("  " + f.dir.path() + "\t ");
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        f.window->nouveauProjet();
        QCOMPARE(title, QString("Configuration du projet"));
        QVERIFY(f.project()->isProjectOpen());
        QCOMPARE(f.project()->getConfig().name, QString("demo"));
        QCOMPARE(f.project()->getProjectPath(), f.dir.path() + "/demo");
        QVERIFY(QFileInfo(f.dir.path() + "/demo/" + ProjectController::projectFileName()).isFile());
        // The page is polled, as the switch may come after the command has returned.
        QTRY_COMPARE(f.page(), 1);
        QCOMPARE(f.window->windowTitle(), QString("QUORLIX - demo"));
    }

    // The window's folder chooser serves the dialog it opens.
    void newProjectDialogUsesTheWindowsChoosers()
    {
        Fixture f;
        // With a folder set, the Browse button in the dialog gets an answer at once and no native
        // chooser opens.
        f.chosenFolder = f.dir.path();
        QString shownPath;
        testenv::onNextDialog([&](QDialog *dialog) {
            dialog->findChild<QLineEdit *>("editProjectName")->setText("demo");
            dialog->findChild<QPushButton *>("btnBrowsePath")->click();
            // The field is read inside the handler, while the dialog is sure to exist, and
            // compared after the command has returned.
            shownPath = dialog->findChild<QLineEdit *>("editProjectPath")->text();
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        f.window->nouveauProjet();
        // One title in the list proves that the dialog asked the chooser given to the window, and
        // asked it once.
        QCOMPARE(f.folderTitles, QStringList{"Choisir l'emplacement du projet"});
        QCOMPARE(shownPath, f.dir.path());
        QVERIFY(f.project()->isProjectOpen());
        QCOMPARE(f.project()->getProjectPath(), f.dir.path() + "/demo");
    }

    // The failure has to reach the user in a message, leave the window without a project on page 0
    // and leave the file already in the folder untouched.
    void newProjectThatCannotBeCreatedIsReported()
    {
        Fixture f;
        // A non-empty destination folder is refused by the controller.
        testenv::writeFile(f.dir.path() + "/demo/keep.txt", "mine");
        QList<Shown> seen;
        testenv::onNextDialog([&](QDialog *dialog) {
            dialog->findChild<QLineEdit *>("editProjectName")->setText("demo");
            dialog->findChild<QLineEdit *>("editProjectPath")->setText(f.dir.path());
            // Armed from inside the first handler, so that it answers the dialog that follows this
            // one, the error message, and not the configuration dialog itself.
            answer("OK", &seen);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        f.window->nouveauProjet();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QString("Nouveau projet"));
        QVERIFY2(seen[0].text.contains("Échec de la création du projet. Veuillez réessayer."),
                 qPrintable(seen[0].text));
        QVERIFY(!f.project()->isProjectOpen());
        QCOMPARE(testenv::readFile(f.dir.path() + "/demo/keep.txt"), QByteArray("mine"));
        QCOMPARE(f.page(), 0);
    }

    // Three steps are chained: a layout without the register dock is remembered, a new project is
    // refused at the save prompt, and the project page is shown again. The dock must be back,
    // although the project stayed the same.
    void newProjectCancelledAtSavePromptStillForgetsLayout()
    {
        Fixture f;
        QVERIFY(f.openProject());
        QVERIFY(f.openFile("main.s", "ret\n"));
        auto *regs = f.named<QDockWidget>("dockRegs");
        regs->hide();
        // Leaving the project page remembers the arrangement without that dock.
        f.nav("Home")->trigger();
        QCOMPARE(f.page(), 0);
        // The edit is what makes nouveauProjet() ask about saving. It is made after leaving the
        // project page, through the tab widget, which still exists there.
        f.modifyCurrentTab();

        QList<Shown> seen;
        answer("Annuler", &seen);
        {
            // A dialog after the save prompt, such as the configuration one, would be refused and
            // noted here, so the test would fail instead of waiting for an answer.
            UnexpectedDialogs after;
            f.window->nouveauProjet();
            QCOMPARE(after.titles, QStringList());
        }
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QString("Fichiers non enregistrés"));
        QCOMPARE(f.project()->getConfig().name, QString("demo"));
        // The only folder on disk is still the first project's: the cancelled command created
        // nothing.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"demo"}));

        f.nav("Project")->trigger();
        QCOMPARE(f.page(), 1);
        // The dock was hidden when the layout was remembered. Seeing it again shows that the
        // arrangement was forgotten, even though the command was cancelled.
        QVERIFY(!regs->isHidden());
    }

    void openProject_data()
    {
        QTest::addColumn<QString>("choice"); // "", "plain folder" or "project"
        QTest::addColumn<bool>("alreadyOpen");
        QTest::addColumn<QString>("openAfter"); // project name, or empty
        QTest::addColumn<QString>("general");
        QTest::newRow("cancelled") << "" << false << ""
                                   << "";
        // Cancelling the chooser must leave the open project alone: "first" is open before and
        // after.
        QTest::newRow("cancelled keeps the open one") << "" << true << "first"
                                                      << "";
        QTest::newRow("not a project") << "plain folder" << false << ""
                                       << "Le dossier sélectionné n'est pas un projet QUORLIX valide.";
        QTest::newRow("a project") << "project" << false << "second"
                                   << "";
        // The chosen project takes the place of the open one without a question, as no tab holds
        // unsaved edits.
        QTest::newRow("a project replaces the open one") << "project" << true << "second"
                                                         << "";
    }
    void openProject()
    {
        QFETCH(QString, choice);
        QFETCH(bool, alreadyOpen);
        QFETCH(QString, openAfter);
        QFETCH(QString, general);
        Fixture f;
        // Made for each row, used or not, so that every row starts from the same folder.
        const QString second = f.makeProject("second");
        QVERIFY(!second.isEmpty());
        if (alreadyOpen)
            QVERIFY(f.openProject("first"));
        if (choice == "plain folder") {
            f.chosenFolder = f.dir.path() + "/plain";
            testenv::writeFile(f.chosenFolder + "/notes.txt", "x");
        } else if (choice == "project") {
            f.chosenFolder = second;
        }
        // Emptied just before the command, so a message found afterwards was written by it and not
        // by the setup.
        f.named<QPlainTextEdit>("generalOutput")->clear();

        f.window->ouvrirProjet();
        // Exactly one request is expected in each row, with an empty start folder. A second
        // request or another title fails here.
        QCOMPARE(f.folderTitles, QStringList({"Ouvrir un projet"}));
        QCOMPARE(f.folderStarts, QStringList({QString()}));
        QCOMPARE(f.project()->isProjectOpen(), !openAfter.isEmpty());
        if (!openAfter.isEmpty()) {
            QCOMPARE(f.project()->getConfig().name, openAfter);
            QTRY_COMPARE(f.page(), 1);
        }
        if (!general.isEmpty())
            QVERIFY2(f.pane("generalOutput").contains(general), qPrintable(f.pane("generalOutput")));
        // Refusing the plain folder must not turn it into a project. In the other rows that folder
        // does not exist, so the check holds by itself.
        QVERIFY(!QFileInfo::exists(f.dir.path() + "/plain/" + ProjectController::projectFileName()));
    }

    void openProjectCancelledAtSavePromptShowsNoFolderDialog()
    {
        Fixture f;
        QVERIFY(f.openProject());
        QVERIFY(f.openFile("main.s", "ret\n"));
        f.modifyCurrentTab();
        QList<Shown> seen;
        answer("Annuler", &seen);
        // The save prompt comes before the folder chooser. Answering "Annuler" ends the command
        // there, so no title is recorded and the tab stays.
        f.window->ouvrirProjet();
        QCOMPARE(seen.size(), 1);
        QVERIFY(f.folderTitles.isEmpty());
        QCOMPARE(f.tabs()->count(), 1);
    }

    void recentListSkipsGoneFolders()
    {
        Fixture f;
        // The list runs from newest to oldest: adding a, b, c shows c, b, a. With b deleted, the
        // window shows c, a, while the setting still holds all three.
        const QStringList folders = {f.makeProject("a"), f.makeProject("b"), f.makeProject("c")};
        // makeProject() returns an empty string on failure, so this one check covers the three
        // projects.
        QVERIFY(!folders.contains(QString()));
        for (const QString &folder : folders)
            f.settings()->addRecentProject(folder);
        f.window->refreshRecentProjects();
        QCOMPARE(f.recentShown().size(), 3);

        QVERIFY(QDir(folders[1]).removeRecursively());
        f.window->refreshRecentProjects();
        QCOMPARE(f.recentShown(), QStringList({folders[2], folders[0]}));
        // The setting keeps the gone folder, for when it comes back.
        QCOMPARE(f.settings()->recentProjects().mid(0, 3), QStringList({folders[2], folders[1], folders[0]}));
    }

    void recentProjectThatIsGoneIsReportedAndDropped()
    {
        Fixture f;
        const QString kept = f.makeProject("kept");
        // Markup in a folder name is shown as typed.
        const QString gone = f.makeProject("gone<b>");
        QVERIFY(!kept.isEmpty() && !gone.isEmpty());
        f.settings()->addRecentProject(kept);
        f.settings()->addRecentProject(gone);
        f.window->refreshRecentProjects();
        QCOMPARE(f.recentShown(), QStringList({gone, kept}));
        // Deleted after the refresh, so the tree still has a row for a folder that no longer
        // exists. That stale row is what the user activates next.
        QVERIFY(QDir(gone).removeRecursively());

        QList<Shown> seen;
        answer("OK", &seen);
        QTreeWidgetItem *item = f.recentTree()->topLevelItem(0);
        // The signal is emitted directly, in place of a double click or the Enter key on the first
        // row.
        emit f.recentTree()->itemActivated(item, 1);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QString("Projet récent"));
        // The angle brackets must arrive escaped: "gone<b>" is expected as "gone&lt;b&gt;",
        // otherwise the message would treat the end of the name as a bold tag.
        QVERIFY2(seen[0].text.contains("Ce projet n’existe plus <br>" + gone.toHtmlEscaped() + " "),
                 qPrintable(seen[0].text));
        QCOMPARE(f.recentShown(), QStringList({kept}));
        QVERIFY(!f.project()->isProjectOpen());
        answer("OK", &seen);
        // A path that was never in the list gets the same message and a false result, so the check
        // does not depend on a row of the tree.
        QVERIFY(!f.window->openRecentProject(gone + "/elsewhere"));
        QCOMPARE(seen.size(), 2);
    }

    void recentProjectReplacesTheOpenOne()
    {
        Fixture f;
        const QString next = f.makeProject("next");
        QVERIFY(f.openProject("first"));
        QVERIFY(f.openFile("a.s", "ret\n"));
        QVERIFY(f.openFile("b.s", "ret\n"));
        QCOMPARE(f.tabs()->count(), 2);
        // QPointer turns null when its widget is deleted, which lets the test see the deletion
        // without touching freed memory.
        const QPointer<QWidget> pageA = f.tabs()->widget(0);
        const QPointer<QWidget> pageB = f.tabs()->widget(1);

        // The pointers are checked right after this call, with no event loop in between. The pages
        // must therefore be deleted by the time it returns, not at some later turn of the loop.
        QVERIFY(f.window->openRecentProject(next));
        // The removed pages go with their editors.
        QVERIFY(pageA.isNull());
        QVERIFY(pageB.isNull());
        QCOMPARE(f.project()->getConfig().name, QString("next"));
        QTRY_COMPARE(f.page(), 1);
    }

    void recentProjectCancelledAtSavePromptKeepsTheOpenOne()
    {
        Fixture f;
        const QString next = f.makeProject("next");
        QVERIFY(f.openProject("first"));
        QVERIFY(f.openFile("a.s", "ret\n"));
        f.modifyCurrentTab();
        QList<Shown> seen;
        answer("Annuler", &seen);
        // Cancelling at the save prompt is reported as false, and the first project keeps its tab.
        QVERIFY(!f.window->openRecentProject(next));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(f.project()->getConfig().name, QString("first"));
        QCOMPARE(f.tabs()->count(), 1);
    }

    void closeProjectWithoutProjectWarnsOnly()
    {
        Fixture f;
        QList<Shown> seen;
        answer("OK", &seen);
        {
            // Only the warning may appear. Anything after it would be refused and noted in the
            // list.
            UnexpectedDialogs after;
            f.window->fermerProjet();
            QCOMPARE(after.titles, QStringList());
        }
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QString("Fermer le projet"));
        QVERIFY2(seen[0].text.contains("Aucun projet ouvert."), qPrintable(seen[0].text));
    }

    void closeProject_data()
    {
        QTest::addColumn<QString>("prompt"); // button answered, or empty: nothing modified
        QTest::addColumn<bool>("closed");
        QTest::newRow("nothing modified") << "" << true;
        QTest::newRow("edits discarded") << "Ignorer" << true;
        QTest::newRow("cancelled") << "Annuler" << false;
    }
    // Without edits no prompt may appear; with edits there is exactly one. "Ignorer" closes the
    // project and drops the edits, "Annuler" leaves the project, its page and its tab in place.
    void closeProject()
    {
        QFETCH(QString, prompt);
        QFETCH(bool, closed);
        Fixture f;
        QVERIFY(f.openProject());
        QVERIFY(f.openFile("main.s", "ret\n"));
        QList<Shown> seen;
        if (!prompt.isEmpty()) {
            f.modifyCurrentTab();
            answer(prompt, &seen);
        }
        // Taken before the command, as the tab may be gone afterwards. The pointer is null only if
        // the page was really deleted.
        const QPointer<QWidget> page = f.tabs()->widget(0);
        f.window->fermerProjet();
        QCOMPARE(seen.size(), prompt.isEmpty() ? 0 : 1);
        QCOMPARE(f.project()->isProjectOpen(), !closed);
        QCOMPARE(f.page(), closed ? 0 : 1);
        QCOMPARE(page.isNull(), closed);
        if (closed)
            QVERIFY(f.pane("issuesOutput").contains("Projet fermé : " + f.dir.path() + "/demo"));
    }

    void propertiesWithoutProjectDoNothing()
    {
        Fixture f;
        // Were a properties dialog to open, it would be refused and its title would fail the
        // comparison below.
        UnexpectedDialogs dialogs;
        f.window->showProjectProperties();
        QCOMPARE(dialogs.titles, QStringList());
        QVERIFY(f.pane("issuesOutput").isEmpty());
    }

    void properties_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }
    void properties()
    {
        QFETCH(bool, accepted);
        Fixture f;
        QVERIFY(f.openProject());
        // The raw bytes are kept because a cancelled dialog must leave the project file identical,
        // not merely equal in meaning.
        const QByteArray before =
            testenv::readFile(f.project()->getProjectPath() + "/" + ProjectController::projectFileName());
        QString title;
        testenv::onNextDialog([&](QDialog *dialog) {
            title = dialog->windowTitle();
            QCOMPARE(dialog->findChild<QLineEdit *>("editProjectName")->text(), QString("demo"));
            dialog->findChild<QPlainTextEdit *>("editDescription")->setPlainText("first steps");
            const auto button = accepted ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel;
            dialog->findChild<QDialogButtonBox *>()->button(button)->click();
        });
        f.window->showProjectProperties();
        QCOMPARE(title, QString("Propriétés : demo"));
        const QByteArray after =
            testenv::readFile(f.project()->getProjectPath() + "/" + ProjectController::projectFileName());
        // The description is checked in the controller and in the file, since an accepted change
        // has to reach both and a cancelled one neither.
        QCOMPARE(f.project()->getConfig().description, accepted ? QString("first steps") : QString());
        QCOMPARE(after.contains("first steps"), accepted);
        QCOMPARE(after == before, !accepted);
        QCOMPARE(f.pane("issuesOutput").contains("Propriétés du projet mises à jour."), accepted);
    }

    void runWithoutFileTab()
    {
        Fixture f;
        QVERIFY(f.openProject());
        // The General console is put in front first, so that a command which switches consoles
        // would show. Here the refusal must leave it in front.
        f.consoles()->setCurrentIndex(int(ProjectController::ConsoleTab::General));
        f.window->executerV1();
        QVERIFY(f.pane("issuesOutput").contains("Exécuter : aucun fichier valide ouvert."));
        QCOMPARE(f.consoles()->currentIndex(), int(ProjectController::ConsoleTab::General));
        // No command line may be logged: the request stops before a build starts.
        QVERIFY(!f.pane("compileOutput").contains("[DEBUG CMD]"));
    }

    void refusedRunShowsWhy()
    {
        Fixture f;
        QVERIFY(f.openProject());
        // The name decides here. The store gives this file the same ".s" ending as an assembly
        // source, yet the build is refused.
        QVERIFY(f.openFile("notes.txt", "text\n"));
        f.consoles()->setCurrentIndex(int(ProjectController::ConsoleTab::General));
        f.named<QAction>("actionRun")->trigger();
        QVERIFY(f.pane("appOutput").contains("Exécution annulée : le build a été refusé."));
        // Unlike a run without a file, a refused build brings the Application console to the
        // front, where its reason is written.
        QCOMPARE(f.consoles()->currentIndex(), int(ProjectController::ConsoleTab::Application));
    }

    // The first two columns set the project's entry options. Each text in "lines" must occur in
    // the application pane, and "absent" must not: with detection on, main wins and "other" may
    // not appear as the argument.
    void runEntry_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("absent");
        const QString success = "Exécution terminée avec succès.";
        QTest::newRow("detected whatever is stored")
            << true << "other"
            << QStringList({"Mode Auto : symbole 'main' détecté (Score max).",
                            "[Runner] Arguments : main --introspection --verify-abi", success})
            << "[Runner] Arguments : other";
        QTest::newRow("stored entry when detection is off")
            << false << "other" << QStringList({"[Runner] Arguments : other --introspection --verify-abi", success})
            << "Mode Auto";
        // The pane folds the blanks; the runner, given " other ", finds no such symbol.
        QTest::newRow("stored entry keeps its blanks")
            << false << " other "
            << QStringList({"[Runner] Arguments : other --introspection --verify-abi",
                            "Le programme s'est terminé avec le code : 2"})
            << success;
    }
    // The order is fixed: open the project, wait for the toolchain answers, skip if a tool is
    // missing, store the entry options, then open the file and run it.
    void runEntry()
    {
        QFETCH(bool, automatic);
        QFETCH(QString, stored);
        QFETCH(QStringList, lines);
        QFETCH(QString, absent);
        Fixture f;
        ProjectConfig cfg;
        cfg.name = "demo";
        cfg.arch = "ARM64 / ARMv8-A (Standard)";
        cfg.cpu = "Cortex-A72 (RPi 4)";
        cfg.format = TargetVocabulary::ELF_LINUX;
        cfg.abi = TargetVocabulary::ABI_AAPCS_ARM64;
        cfg.type = TargetVocabulary::PROJ_EXE;
        cfg.syntax = TargetVocabulary::SYN_UAL;
        cfg.assembler = "CLANG";
        cfg.linkerEngine = "LLVM lld";
        cfg.trampoline = true;
        cfg.strictABI = true;
        QVERIFY(f.openProject(cfg));
        // The toolchain plug-in answers over the bus.
        QTRY_VERIFY_WITH_TIMEOUT(!f.project()->getToolInfo("GNU AS").name.isEmpty(), 10000);
        // The assembler and the linker can each go by several candidate names, and one available
        // candidate is enough. If either tool has none, the row is skipped, not failed, as the
        // machine cannot run it.
        for (const QString &tool :
             {BuildCommandLines::assemblerToolName(cfg), BuildCommandLines::linkerToolName(cfg)}) {
            bool available = false;
            for (const QString &candidate : BuildCommandLines::toolCandidates(tool, cfg))
                available = available || f.project()->getToolInfo(candidate).available;
            if (!available)
                QSKIP(qPrintable(tool + " is not installed"));
        }
        // Stored as it is, past the dialog's own trimming.
        cfg = f.project()->getConfig();
        cfg.autoDetect = automatic;
        cfg.entryPoint = stored;
        // The options are stored before the run, which starts from the project's configuration.
        QVERIFY(f.project()->updateProjectConfig(cfg));
        QVERIFY(f.openFile("main.s", twoEntries));

        auto *table = f.named<QTableWidget>("tabAsm");
        // Set to "error" beforehand, so that finding "normal" right after the trigger proves that
        // starting a run resets the mark.
        table->setProperty("status", "error");
        // The spy is connected before the run starts, otherwise a run that ends quickly would be
        // missed and the wait below would time out.
        QSignalSpy finished(f.window->findChild<ExecutionController *>(), &ExecutionController::executionFinished);
        QAction *run = f.named<QAction>("actionRun");
        QVERIFY(run->isEnabled());
        run->trigger();
        QCOMPARE(table->property("status").toString(), QString("normal"));
        QCOMPARE(f.consoles()->currentIndex(), int(ProjectController::ConsoleTab::Terminal));
        // The event loop keeps running while the build and the run go on, for a minute at most. On
        // a timeout the two panes are printed, since they hold the reason.
        QVERIFY2(QTest::qWaitFor([&] { return finished.count() > 0; }, 60000),
                 qPrintable(f.pane("compileOutput") + f.pane("appOutput")));
        const QString app = f.pane("appOutput");
        for (const QString &line : lines)
            QVERIFY2(app.contains(line), qPrintable(line + "\n---\n" + app));
        QVERIFY2(!app.contains(absent), qPrintable(app));
    }
};

// The test class is declared in this source file, so its moc file is included right below.
QUORLIX_TEST_MAIN(TestProjectActions)
#include "tst_projectactions.moc"
