// The assembled main window: its state right after construction, its
// shortcuts and its reactions, with the real controllers and plug-ins.
#include "editorcontroller.h"
#include "mainwindow.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "projectstore.h"
#include "testenv.h"
#include "windowhost.h"
#include "zuhost.h"

#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>

namespace {

QStringList ambiguousMessages;
QtMessageHandler previousHandler = nullptr;

void catchAmbiguous(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains("Ambiguous shortcut"))
        ambiguousMessages << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

class TestMainWindowAssembly : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        QTemporaryDir dir;
        zuhost host;
        std::unique_ptr<MainWindow> window;
        Fixture()
        {
            deployBundlePlugins(host);
            window = std::make_unique<MainWindow>(nullptr, &host);
            // The folder chooser is cancelled.
            MainWindow::FileDialogs dialogs;
            dialogs.existingDirectory = [](QWidget *, const QString &, const QString &) { return QString(); };
            window->setFileDialogs(dialogs);
        }
        ~Fixture()
        {
            if (window)
                window->close();
        }
        ProjectController *project() const { return window->findChild<ProjectController *>(); }
        template <typename T> T *named(const char *name) const { return window->findChild<T *>(name); }
        QAction *action(const char *name) const { return named<QAction>(name); }
        QList<QAction *> navActions() const { return named<QToolBar>("mainToolBar")->actions(); }
        QAction *nav(const QString &text) const
        {
            for (QAction *a : navActions())
                if (a->text() == text)
                    return a;
            return nullptr;
        }
        QLineEdit *snapshotField() const { return named<QLineEdit>("snapshotEdit"); }
        QString general() const { return named<QPlainTextEdit>("generalOutput")->toPlainText(); }
        void openProject()
        {
            ProjectConfig config;
            config.name = "demo";
            config.path = dir.path() + "/demo";
            QDir().mkpath(config.path);
            QVERIFY(project()->createProject(config));
            QTRY_COMPARE(named<QStackedWidget>("stackedWidget")->currentIndex(), 1);
        }
    };

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(catchAmbiguous); }

    void stateAfterConstruction()
    {
        Fixture f;
        QCOMPARE(f.named<QStackedWidget>("stackedWidget")->currentIndex(), 0);
        QVERIFY(f.nav("Home")->isChecked());
        QVERIFY(f.nav("Home")->isEnabled());
        QVERIFY(f.nav("Help")->isEnabled());
        QVERIFY(f.nav("Settings")->isEnabled());
        QVERIFY(!f.nav("Project")->isEnabled());
        QVERIFY(!f.action("actionStop")->isEnabled());
        for (const char *dock : {"dockStore", "dockRegs", "dockSymbole", "dockMemory", "dockInspection"})
            QVERIFY2(f.named<QDockWidget>(dock)->isHidden(), dock);
        QVERIFY(!f.named<QDockWidget>("dockStatusBar")->isHidden());

        auto *filter = f.named<QLineEdit>("filterEdit");
        QVERIFY(!filter->isClearButtonEnabled());
        QCOMPARE(filter->actions().size(), 2);
        QVERIFY(!filter->actions().last()->isVisible());
        filter->setText("x");
        QVERIFY(filter->actions().last()->isVisible());
        filter->clear();
        QVERIFY(f.snapshotField()->isClearButtonEnabled());

        QSplitter *splitter = f.window->workspaceSplitter();
        QCOMPARE(splitter->count(), 3);
        QCOMPARE(splitter->widget(1)->objectName(), QString("logToolBar"));
        QCOMPARE(f.window->windowTitle(), QString("QUORLIX - AArch64 Assembly Development Environment"));
        QCOMPARE(f.named<QLabel>("lblStatusText")->text(), QString("Prêt"));
        // Close Project sits on Ctrl+W here: desktops keep Super+W.
        QCOMPARE(f.action("actionFileCloseProject")->shortcut(), QKeySequence("Ctrl+W"));
    }

    void viewMenu()
    {
        Fixture f;
        QMenuBar *bar = f.window->menuBar();
        QStringList titles;
        QMenu *view = nullptr;
        for (QAction *a : bar->actions()) {
            titles << a->text();
            if (a->text() == "View")
                view = a->menu();
        }
        QCOMPARE(titles, QStringList({"File", "Build", "View", "Help"}));
        QVERIFY(view);
        QVERIFY(!view->menuAction()->isVisible());
        QStringList items;
        for (QAction *a : view->actions())
            items << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(items, QStringList({"Explorer", "Registers", "Navigation", "Memory", "Assembly", "-",
                                     "Réinitialiser la disposition"}));
        f.openProject();
        QVERIFY(view->menuAction()->isVisible());
    }

    void stopRunsOnce()
    {
        Fixture f;
        auto *app = f.named<QPlainTextEdit>("appOutput");
        app->clear();
        f.action("actionStop")->setEnabled(true);
        f.action("actionRun")->setEnabled(false);
        f.action("actionStop")->trigger();
        QCOMPARE(app->toPlainText().count("Arrêt demandé."), 1);
        QVERIFY(!f.action("actionStop")->isEnabled());
        QVERIFY(f.action("actionRun")->isEnabled());
    }

    void projectPageWithoutProjectReturnsHome()
    {
        Fixture f;
        f.nav("Help")->trigger();
        QCOMPARE(f.named<QStackedWidget>("stackedWidget")->currentIndex(), 2);
        QVERIFY(f.nav("Project")->isEnabled());
        f.nav("Project")->trigger();
        QCOMPARE(f.named<QStackedWidget>("stackedWidget")->currentIndex(), 0);
        QVERIFY(f.nav("Home")->isChecked());
    }

    void projectOpenShowsWorkspace()
    {
        Fixture f;
        f.openProject();
        for (const char *dock : {"dockStore", "dockRegs", "dockSymbole", "dockMemory", "dockInspection"})
            QVERIFY2(!f.named<QDockWidget>(dock)->isHidden(), dock);
        QCOMPARE(f.window->windowTitle(), QString("QUORLIX - demo"));
        // An empty architecture shows the default one.
        QCOMPARE(f.named<QLabel>("lblStatusArch")->text(), QString("AArch64"));
        emit f.project()->vfsStatsChanged(3, 2);
        QCOMPARE(f.named<QDockWidget>("dockStore")->findChild<QLabel *>("DockStatusLabel")->text(),
                 QString("3 Fichiers | 2 Dossiers"));

        ProjectConfig cfg = f.project()->getConfig();
        cfg.assembler = "Custom";
        emit f.project()->configChanged(cfg);
        auto *arch = f.named<QLabel>("lblStatusArch");
        QCOMPARE(arch->text(), QString());
        QVERIFY(!arch->toolTip().isEmpty());
        QCOMPARE(arch->styleSheet(), QString("color: #ed6c02; font-weight: bold;"));
        cfg.assembler = "GNU AS";
        emit f.project()->configChanged(cfg);
        QVERIFY(arch->toolTip().isEmpty());
        QVERIFY(arch->styleSheet().isEmpty());
    }

    void snapshot_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("linkedRepository");
        QTest::addColumn<bool>("created");
        QTest::newRow("created") << "first version" << true << false << true;
        QTest::newRow("repository is a link") << "first version" << true << true << false;
        QTest::newRow("blank does nothing") << "   " << true << false << false;
        QTest::newRow("no project") << "first version" << false << false << false;
    }
    void snapshot()
    {
        QFETCH(QString, text);
        QFETCH(bool, open);
        QFETCH(bool, linkedRepository);
        QFETCH(bool, created);
        if (QStandardPaths::findExecutable("git").isEmpty())
            QSKIP("git is not installed");
        Fixture f;
        if (open)
            f.openProject();
        if (linkedRepository) {
            const QString git = f.project()->getGitPath() + "/.git";
            QTemporaryDir elsewhere;
            QDir(git).removeRecursively();
            QVERIFY(QFile::link(elsewhere.path(), git));
        }
        QLineEdit *field = f.snapshotField();
        field->setText(text);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        const bool logged = f.general().contains("Snapshot Git créé : " + text.trimmed());
        QCOMPARE(logged, created);
        QCOMPARE(field->text().isEmpty(), created);
        if (!open)
            QVERIFY(f.general().contains("Aucun projet ouvert pour le commit."));
    }

    void shortcuts_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("focus");
        const QList<QPair<QKeySequence, QString>> keys = {{QKeySequence("Ctrl+N"), "actionFileNewProject"},
                                                          {QKeySequence("Ctrl+O"), "actionFileOpenProject"},
                                                          {QKeySequence("Ctrl+S"), "actionFileSave"},
                                                          {QKeySequence("Ctrl+Shift+S"), "actionFileSaveAll"},
                                                          {QKeySequence("Ctrl+Q"), "actionFileQuit"},
                                                          {QKeySequence("Ctrl+B"), "actionBuildAssembleProject"},
                                                          {QKeySequence("Ctrl+R"), "actionRun"},
                                                          {QKeySequence("Ctrl+W"), "actionFileCloseProject"}};
        for (const auto &[key, action] : keys)
            for (const char *focus : {"asmEditor", "projectTreeView", "filterEdit"})
                QTest::addRow("%s in %s", qPrintable(key.toString()), focus) << key << action << QString(focus);
    }
    void shortcuts()
    {
        QFETCH(QKeySequence, key);
        QFETCH(QString, action);
        QFETCH(QString, focus);
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.openProject();
        ProjectModel *model = f.project()->getModel();
        const QModelIndex src = model->indexFromNode(model->findChild("src", NodeType::Folder, nullptr));
        ProjectNode *node = model->nodeFromIndex(model->addFile(src, "main.s"));
        f.project()->getStore()->createFile(node->storeId, "ret\n");
        f.window->findChild<EditorController *>()->ouvrirFichier(node->storeId, node->name);
        QWidget *target = f.window->findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());

        ambiguousMessages.clear();
        if (action == "actionFileNewProject")
            testenv::onNextDialog([](QDialog *dialog) { dialog->reject(); });
        QSignalSpy fired(f.action(qPrintable(action)), &QAction::triggered);
        QTest::keySequence(target, key);
        QCOMPARE(fired.count(), 1);
        QVERIFY2(ambiguousMessages.isEmpty(), qPrintable(ambiguousMessages.join('\n')));
    }

    void runKeyDoesNothingOnWelcomePage()
    {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QSignalSpy fired(f.action("actionRun"), &QAction::triggered);
        QTest::keySequence(f.window.get(), QKeySequence("Ctrl+R"));
        QCOMPARE(fired.count(), 0);
    }
};

QUORLIX_TEST_MAIN(TestMainWindowAssembly)
#include "tst_mainwindowassembly.moc"
