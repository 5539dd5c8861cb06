// Saving and restoring a project's session on the real window's widgets.
#include "asmcodeeditor.h"
#include "editorcontroller.h"
#include "logmanager.h"
#include "mainwindow.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "projectstore.h"
#include "sessioncontroller.h"
#include "settingscontroller.h"
#include "testenv.h"
#include "treecontroller.h"
#include "uilayoutcontroller.h"
#include "windowhost.h"
#include "zuhost.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

// Saves a project's session to its file and restores it, then compares tabs, cursors, scroll
// positions, expanded folders, console height and consoles. The Fixture builds one set of
// controllers on the widgets of a real window and opens the project "demo"; the tests share state
// only through that session file and those widgets. A typical test opens files, saves, closes the
// tabs behind the controllers' back, restores and compares. Others write the session file
// themselves, to feed in odd or broken values.
class TestSessionController : public QObject
{
    Q_OBJECT

    // The window and the controllers the session reaches, on one project.
    struct Fixture
    {
        QTemporaryDir dir;
        zuhost host;
        std::unique_ptr<MainWindow> window;
        SettingsController settings;
        std::unique_ptr<ProjectController> project;
        std::unique_ptr<EditorController> editor;
        std::unique_ptr<TreeController> tree;
        std::unique_ptr<UILayoutController> layout;
        std::unique_ptr<SessionController> session;
        QTabWidget *tabs = nullptr;
        QTreeView *view = nullptr;

        // The order follows the dependencies: the window must be assembled before its widgets are
        // looked up, and each controller takes those made before it. The view gets its model last,
        // once the project exists.
        Fixture()
        {
            deployBundlePlugins(host);
            window = std::make_unique<MainWindow>(nullptr, &host);
            QVERIFY(waitUntilAssembled(*window));
            tabs = window->findChild<QTabWidget *>("editorTabs");
            view = window->findChild<QTreeView *>("projectTreeView");
            project = std::make_unique<ProjectController>(&settings, nullptr);
            editor = std::make_unique<EditorController>(tabs, project.get(), &settings, nullptr);
            tree = std::make_unique<TreeController>(view, project.get(), editor.get(), nullptr);
            layout = std::make_unique<UILayoutController>(window.get(),
                                                          window->findChild<QStackedWidget *>("stackedWidget"));
            // The dock named dockStatusBar is left out of the layout; the others are registered so
            // that the layout controller handles them.
            for (QDockWidget *dock : window->findChildren<QDockWidget *>())
                if (dock->objectName() != "dockStatusBar")
                    layout->registerDock(dock);
            session = std::make_unique<SessionController>(project.get(), editor.get(), tree.get(), window.get(),
                                                          layout.get());
            // The log manager is one instance for the whole process, so each fixture points it at
            // the panes of its own window. Otherwise the lines would go to the panes registered
            // before.
            LogManager::instance()->registerConsole(LogChannel::Issues, pane("issuesOutput"));
            LogManager::instance()->registerConsole(LogChannel::Compile, pane("compileOutput"));
            ProjectConfig config;
            config.name = "demo";
            config.path = dir.path() + "/demo";
            QDir().mkpath(config.path);
            QVERIFY(project->createProject(config));
            view->setModel(project->getModel());
        }
        // Users go before what they use: the session was given the other controllers, and the tree
        // was given the editor. The project, the settings and the window follow as members, in
        // reverse order of declaration.
        ~Fixture()
        {
            session.reset();
            layout.reset();
            tree.reset();
            editor.reset();
        }
        QPlainTextEdit *pane(const char *name) const { return window->findChild<QPlainTextEdit *>(name); }
        ProjectModel *model() const { return project->getModel(); }
        QModelIndex src() const { return model()->indexFromNode(model()->findChild("src", NodeType::Folder, nullptr)); }
        // Without a valid folder the file goes under src. The content is stored under the node's
        // storeId; no tab is opened.
        ProjectNode *addFile(const QString &name, const QString &content, const QModelIndex &folder = {})
        {
            ProjectNode *node = model()->nodeFromIndex(model()->addFile(folder.isValid() ? folder : src(), name));
            project->getStore()->createFile(node->storeId, content);
            return node;
        }
        ProjectNode *addFolder(const QString &name) { return model()->nodeFromIndex(model()->addFolder(src(), name)); }
        // A tab page is a splitter with the code editor first and the memo part second; memoAt()
        // relies on the same order. The index must be that of an existing tab.
        AsmCodeEditor *editorAt(int i) const
        {
            return qobject_cast<AsmCodeEditor *>(qobject_cast<QSplitter *>(tabs->widget(i))->widget(0));
        }
        QPlainTextEdit *memoAt(int i) const
        {
            return qobject_cast<QSplitter *>(tabs->widget(i))->widget(1)->findChild<QPlainTextEdit *>();
        }
        // Read back from the disk, so the checks see what was really written. Content that is not
        // a JSON object gives an empty one.
        QJsonObject saved() const
        {
            return QJsonDocument::fromJson(testenv::readFile(project->getSessionPath())).object();
        }
        void writeSession(const QJsonObject &object) const
        {
            testenv::writeFile(project->getSessionPath(), QJsonDocument(object).toJson());
        }
        void closeTabs() const
        {
            // Deleting a page takes it out of the tab widget, so the count drops each time and the
            // loop ends. The editor controller is not asked, so no save prompt comes in.
            while (tabs->count())
                delete tabs->widget(0);
        }
    };

    static QString lines(int n)
    {
        QString text;
        for (int i = 0; i < n; ++i)
            text += QString("\tmov x%1, #%2\n").arg(i % 30).arg(i);
        return text;
    }

    static void place(QPlainTextEdit *edit, int cursor, int scroll)
    {
        QTextCursor c = edit->textCursor();
        c.setPosition(cursor);
        // textCursor() gave a copy, so the moved cursor has to be set back to take effect.
        edit->setTextCursor(c);
        // The scroll value comes after the cursor, because setting a cursor may scroll the view to
        // make it visible.
        edit->verticalScrollBar()->setValue(scroll);
    }

private slots:
    void tabsComeBackWithTheirPositions()
    {
        Fixture f;
        // A fixed size and a shown window give the editors a real height, without which the scroll
        // positions would mean little.
        f.window->resize(973, 706);
        f.window->show();
        QList<ProjectNode *> files = {f.addFile("a.s", lines(200)), f.addFile("b.s", lines(300)),
                                      f.addFile("c.s", lines(50))};
        for (ProjectNode *file : files)
            f.editor->ouvrirFichier(file->storeId, file->name);
        QCOMPARE(f.tabs->count(), 3);
        // Pending layout events are delivered first, so that the scroll bars have their ranges
        // before values are set.
        QCoreApplication::sendPostedEvents();
        place(f.editorAt(0), 120, 40);
        place(f.editorAt(1), 2000, 90);
        place(f.editorAt(2), 7, 0);
        f.tabs->setCurrentIndex(1);
        // The value is read back, not assumed to be 90, since the scroll bar bounds what it is
        // given. It must be above 0, or the comparison after the restore would prove nothing.
        const int scrolled1 = f.editorAt(1)->verticalScrollBar()->value();
        QVERIFY(scrolled1 > 0);

        f.session->saveSession();
        const QJsonArray editors = f.saved().value("editors").toArray();
        QCOMPARE(editors.size(), 3);
        // The entries follow the order of the tabs, and only the second one is marked active.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(editors[i]["storeId"].toString(), files[i]->storeId);
            QCOMPARE(editors[i]["isActive"].toBool(), i == 1);
        }
        QCOMPARE(editors[1]["cursorPos"].toInt(), 2000);

        f.closeTabs();
        f.session->restoreSession();
        QCOMPARE(f.tabs->count(), 3);
        QCOMPARE(f.tabs->currentIndex(), 1);
        QCOMPARE(f.editorAt(0)->textCursor().position(), 120);
        QCOMPARE(f.editorAt(1)->textCursor().position(), 2000);
        QCOMPARE(f.editorAt(1)->verticalScrollBar()->value(), scrolled1);
        QCOMPARE(f.editorAt(2)->textCursor().position(), 7);
        QCOMPARE(f.window->windowTitle(), QString("QUORLIX - demo"));
    }

    void memoPositionsOnlyWhenShown()
    {
        Fixture f;
        f.window->show();
        ProjectNode *file = f.addFile("m.s", "ret\n");
        f.editor->ouvrirFichier(file->storeId, file->name);
        // The memo must be on show when the session is saved for its cursor position to be kept.
        f.editor->setMemoVisible(true);
        f.memoAt(0)->setPlainText(lines(40));
        QVERIFY(f.editor->sauvegarderTout()); // the memo file holds the text again at reopen
        place(f.memoAt(0), 33, 0);
        f.session->saveSession();
        QCOMPARE(f.saved()["editors"][0]["memoCursorPos"].toInt(), 33);

        f.closeTabs();
        f.session->restoreSession();
        QCOMPARE(f.memoAt(0)->textCursor().position(), 33);

        // Now the memo is hidden before saving. After the restore its cursor must be at 0: the 33
        // from the first save may not come back.
        f.editor->setMemoVisible(false);
        f.session->saveSession();
        f.closeTabs();
        f.session->restoreSession();
        QCOMPARE(f.memoAt(0)->textCursor().position(), 0);
    }

    void consoleHeight_data()
    {
        // The splitter fits the sizes into its height: what is compared is
        // the console's share against the editor's.
        QTest::addColumn<QJsonValue>("height");
        QTest::addColumn<double>("ratio");
        // Expected shares of console to editor: a missing key falls back to 200 against 800, or
        // 0.25, while a stored 150 is set against 2000, or 0.075.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 200.0 / 800;
        QTest::newRow("150") << QJsonValue(150) << 150.0 / 2000;
        QTest::newRow("negative counts as 0") << QJsonValue(-40) << 0.0;
        QTest::newRow("text counts as 0") << QJsonValue("150") << 0.0;
        // The stored value is cut to 100000, which against 2000 gives 50. The sum only picks the
        // branch below, as the real panes cannot reach that share.
        QTest::newRow("huge is bounded") << QJsonValue(1e15) << 100000.0 / 2000;
    }
    void consoleHeight()
    {
        QFETCH(QJsonValue, height);
        QFETCH(double, ratio);
        Fixture f;
        f.window->resize(973, 1500);
        f.window->show();
        f.layout->switchToPage(1);
        QJsonObject object;
        // An undefined value stands for a missing key, so nothing is inserted and the file holds
        // an empty object.
        if (!height.isUndefined())
            object.insert("consoleHeight", height);
        f.writeSession(object);
        f.session->restoreSession();
        const QList<int> sizes = f.window->workspaceSplitter()->sizes();
        QCOMPARE(sizes.size(), 3);
        if (ratio == 0.0) {
            // No pane of the window collapses: 0 leaves the console at its least.
            f.writeSession({{"consoleHeight", 0}});
            // A stored 0 must give the same sizes as the row's value. The 150 written next must
            // give a taller console, which proves that the first result was the least height and
            // not one that ignores the file.
            f.session->restoreSession();
            QCOMPARE(sizes, f.window->workspaceSplitter()->sizes());
            f.writeSession({{"consoleHeight", 150}});
            f.session->restoreSession();
            QVERIFY(f.window->workspaceSplitter()->sizes()[2] > sizes[2]);
        } else if (ratio > 1.0) {
            // The editor keeps some height, so the share of 50 is not demanded; ten times the
            // editor's height is enough to show that the huge value took effect.
            QVERIFY2(sizes[2] > 10 * sizes[0], qPrintable(QString("%1 %2").arg(sizes[0]).arg(sizes[2])));
        } else {
            const double got = double(sizes[2]) / sizes[0];
            // The tolerance covers rounding and splitter handles, yet keeps the cases apart: 0.075
            // accepts up to 0.105, while 0.25 starts at 0.22.
            QVERIFY2(qAbs(got - ratio) < 0.03, qPrintable(QString::number(got)));
        }
    }

    void deletedEntriesAreSkipped()
    {
        Fixture f;
        f.window->show();
        ProjectNode *kept = f.addFolder("kept");
        ProjectNode *gone = f.addFolder("gone");
        ProjectNode *a = f.addFile("a.s", "a\n");
        ProjectNode *b = f.addFile("b.s", "b\n");
        f.view->expand(f.src());
        f.view->expand(f.model()->indexFromNode(kept));
        f.view->expand(f.model()->indexFromNode(gone));
        // The id is copied before the node is removed, as the pointer should not be used
        // afterwards.
        const QString goneId = gone->id;
        // The folder goes while it is expanded and before the save, so its id must not reach the
        // file.
        f.model()->removeNode(f.model()->indexFromNode(gone));
        f.editor->ouvrirFichier(a->storeId, a->name);
        f.editor->ouvrirFichier(b->storeId, b->name);
        f.session->saveSession();
        const QJsonArray folders = f.saved()["expandedFolders"].toArray();
        QVERIFY(folders.contains(kept->id));
        QVERIFY(!folders.contains(goneId));

        const QString bId = b->storeId;
        f.closeTabs();
        // This file is removed after the save, so the session still names it. The restore has to
        // pass over that entry and open only the other file.
        f.model()->removeNode(f.model()->indexFromNode(b));
        // Collapsed by hand, so that finding the folder expanded later is the work of the restore.
        f.view->collapse(f.model()->indexFromNode(kept));
        f.session->restoreSession();
        QCOMPARE(f.tabs->count(), 1);
        QCOMPARE(f.tabs->widget(0)->property("storeId").toString(), a->storeId);
        QVERIFY(f.view->isExpanded(f.model()->indexFromNode(kept)));
        QVERIFY(bId != a->storeId);
    }

    void layoutResetKeepsFilesAndMovesCursors()
    {
        Fixture f;
        f.window->show();
        ProjectNode *a = f.addFile("a.s", lines(20));
        f.editor->ouvrirFichier(a->storeId, a->name);
        place(f.editorAt(0), 25, 0);
        f.session->saveSession();
        // The tab stays open and only the cursor moves, from the saved 25 to 3. The restore must
        // bring it back to 25.
        place(f.editorAt(0), 3, 0);
        QWidget *page = f.tabs->widget(0);
        f.session->restoreSession();
        QCOMPARE(f.tabs->count(), 1);
        // The same page pointer shows that the open file was not closed and opened again, so its
        // editor was kept.
        QCOMPARE(f.tabs->widget(0), page);
        QCOMPARE(f.editorAt(0)->textCursor().position(), 25);
    }

    void consolesAreEmptiedWithoutBadges()
    {
        Fixture f;
        auto *consoles = f.window->findChild<QTabWidget *>("consoleTab");
        // The bracketed counts are badges added to the tab titles. The restore must strip them:
        // "Compilation [4]" goes back to "Compilation".
        consoles->setTabText(3, "Compilation [4]");
        consoles->setTabText(0, "Système [1]");
        consoles->setCurrentIndex(3);
        f.pane("compileOutput")->setPlainText("[ERR] x");
        f.pane("terminalOutput")->setPlainText("hello");
        f.pane("issuesOutput")->setPlainText("old line");
        // The window was given to the controller without a filter field, so the object name is how
        // this one can be found. The window owns it.
        auto *filter = new QLineEdit(f.window.get());
        filter->setObjectName("filterEdit");
        filter->setText("err");
        f.session->restoreSession();
        QCOMPARE(consoles->tabText(3), QString("Compilation"));
        QCOMPARE(consoles->tabText(0), QString("Système"));
        QCOMPARE(consoles->currentIndex(), 0);
        QVERIFY(f.pane("compileOutput")->toPlainText().isEmpty());
        QVERIFY(f.pane("terminalOutput")->toPlainText().isEmpty());
        QVERIFY(filter->text().isEmpty());
        const QStringList issues = f.pane("issuesOutput")->toPlainText().split('\n');
        // Two lines exactly: the old text is gone, and the ready line comes before the one that
        // names the project.
        QCOMPARE(issues.size(), 2);
        QVERIFY(issues[0].contains("[OK] QUORLIX : Prêt."));
        QVERIFY(issues[1].contains("[INF] Projet ouvert : " + f.project->getProjectPath()));
    }

    // Handed its widgets, the controller restores into them and nowhere else.
    void restoresIntoTheWidgetsItIsGiven()
    {
        Fixture f;
        QWidget other;
        auto *otherTabs = new QTabWidget(&other);
        otherTabs->addTab(new QPlainTextEdit, "Système [2]");
        auto *otherFilter = new QLineEdit(&other);
        otherFilter->setText("err");
        // This field bears the name that the window's filter is looked up by. Its text must
        // survive, which shows that no such lookup happens once widgets are handed over.
        auto *windowFilter = new QLineEdit(f.window.get());
        windowFilter->setObjectName("filterEdit");
        windowFilter->setText("kept");
        SessionController::Widgets widgets;
        widgets.window = &other;
        widgets.splitter = f.window->workspaceSplitter();
        widgets.editorTabs = f.tabs;
        widgets.projectTree = f.view;
        widgets.consoles = otherTabs;
        // A second session controller on the same project and controllers, declared after the
        // other widget so that it is destroyed first.
        SessionController session(f.project.get(), f.editor.get(), f.tree.get(), widgets, f.layout.get());
        // The filter comes after the controller.
        session.setConsoleFilter(otherFilter);
        session.restoreSession();
        // The title goes to the widget given as window, built from the name of the project folder.
        QCOMPARE(other.windowTitle(), "QUORLIX - " + QFileInfo(f.project->getProjectPath()).fileName());
        QCOMPARE(otherTabs->tabText(0), QString("Système"));
        QVERIFY(otherFilter->text().isEmpty());
        QCOMPARE(windowFilter->text(), QString("kept"));
    }

    void badSessionFiles_data()
    {
        // The other two columns hold the number of tabs expected after the restore and the cursor
        // position in the first tab; -1 means that there is no tab to check.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("cursor");
        // %FILE% and %FOLDER% stand for the fixture's ids.
        QTest::newRow("not json") << QByteArray("{\"editors\": [") << 0 << -1;
        QTest::newRow("not an object") << QByteArray("[1, 2]") << 0 << -1;
        QTest::newRow("editors not an array") << QByteArray(R"({"editors": "x", "expandedFolders": 3})") << 0 << -1;
        QTest::newRow("a folder id") << QByteArray(R"({"editors": [{"storeId": "%FOLDER%", "isActive": true}]})") << 0
                                     << -1;
        QTest::newRow("the root id") << QByteArray(R"({"editors": [{"storeId": "root"}]})") << 0 << -1;
        // A bare "%FILE%" names a real file but is a string, not an object with a storeId, so it
        // opens nothing either.
        QTest::newRow("entries naming nothing")
            << QByteArray(R"({"editors": [1, null, {}, {"storeId": 5}, {"storeId": ""}, "%FILE%"],)"
                          R"( "expandedFolders": [1, null, "", "nope"]})")
            << 0 << -1;
        // The text "12" is not read as a number: the cursor takes its default, 0. The tab still
        // opens, because the storeId is sound.
        QTest::newRow("wrong types take defaults")
            << QByteArray(R"({"editors": [{"storeId": "%FILE%", "cursorPos": "12", "vScroll": [],)"
                          R"( "isActive": 1}]})")
            << 1 << 0;
        // The file has 8 characters, so the last valid cursor position is 8, and 1e300 must end up
        // there.
        QTest::newRow("huge cursor is clamped")
            << QByteArray(R"({"editors": [{"storeId": "%FILE%", "cursorPos": 1e300, "vScroll": 1e300}]})") << 1 << 8;
        QTest::newRow("negative cursor is clamped")
            << QByteArray(R"({"editors": [{"storeId": "%FILE%", "cursorPos": -7, "vScroll": -9e99}]})") << 1 << 0;
        QTest::newRow("garbage screen") << QByteArray(R"({"screen": "%%%not base64%%%"})") << 0 << -1;
        QTest::newRow("screen of the wrong kind") << QByteArray(R"({"screen": 12})") << 0 << -1;
        QTest::newRow("refused screen") << QByteArray(R"({"screen": "AAAAAAAAAAAA"})") << 0 << -1;
    }
    void badSessionFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, tabs);
        QFETCH(int, cursor);
        Fixture f;
        f.window->show();
        f.layout->switchToPage(1);
        // Taken before the restore, as the reference for the check that the docks did not move.
        const QByteArray layoutBefore = f.window->saveState(0);
        ProjectNode *folder = f.addFolder("lib");
        ProjectNode *node = f.addFile("main.s", "ret\nnop\n"); // 8 characters, 9 positions
        // The ids exist only once the fixture has made its nodes, so the placeholders are replaced
        // here and not in the table.
        file.replace("%FILE%", node->storeId.toUtf8()).replace("%FOLDER%", folder->id.toUtf8());
        testenv::writeFile(f.project->getSessionPath(), file);

        f.session->restoreSession();
        QCOMPARE(f.tabs->count(), tabs);
        if (cursor >= 0)
            QCOMPARE(f.editorAt(0)->textCursor().position(), cursor);
        // The docks stay as they were whatever the file says.
        f.layout->restoreLayout(QByteArray());
        QCOMPARE(f.window->saveState(0), layoutBefore);
        // Nothing stray is written into the store for a folder.
        QVERIFY(!QFile::exists(f.project->getStore()->getPhysicalPath(folder->id)));
        // Even an unreadable session file must not stop the restore before it sets the title.
        QCOMPARE(f.window->windowTitle(), QString("QUORLIX - demo"));
    }

    void noSessionWithoutProject()
    {
        Fixture f;
        // The path is read while the project is open, since it is needed after the project has
        // been closed.
        const QString path = f.project->getSessionPath();
        QVERIFY(f.project->closeProject());
        f.session->saveSession();
        // Saving with no open project must not create the file at the old project's path.
        QVERIFY(!QFile::exists(path));
        f.session->restoreSession(); // nothing open: nothing happens
        // A controller with no collaborators at all has to accept these calls and return without
        // touching anything.
        SessionController empty(nullptr, nullptr, nullptr, nullptr, nullptr);
        empty.saveSession();
        empty.restoreSession();
        empty.resetConsoles();
    }
};

QUORLIX_TEST_MAIN(TestSessionController)
#include "tst_sessioncontroller.moc"
