// How the main window ends: the close, the relaunch and the language choice.
#include "applicationstartup.h"
#include "editorcontroller.h"
#include "executioncontroller.h"
#include "mainwindow.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "projectstore.h"
#include "settingsstores.h"
#include "targetvocabulary.h"
#include "testenv.h"
#include "windowhost.h"
#include "zuhost.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// Loaded with each project window to give the close something to release: it must still be loaded
// after a cancelled close and be gone after an accepted one.
const char exportPluginId[] = "com.quorlix.tools.exportsymbols";

// QSettings cannot be copied; returning it works because C++17 builds the object in the caller. Qt
// shares unsaved changes between QSettings objects on the same store within a process, so a fresh
// one sees what the window has just written.
QSettings envStore()
{
    return QSettings(SettingsStores::envOrganisation, SettingsStores::envName);
}

// Holds preferredLanguage, apart from the window geometry and splitters in envStore.
QSettings appStore()
{
    return QSettings(SettingsStores::appOrganisation, SettingsStores::appName);
}

// Finds a button by its visible text, so a test answers a dialog in the words the user sees. A
// missing button fails the test.
void clickButton(QDialog *dialog, const QString &text)
{
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        // The mnemonic sign is dropped first, so "&Yes" matches "Yes".
        if (button->text().remove('&') == text) {
            button->click();
            // Leaves at once, since the click may have closed the dialog whose buttons are being
            // walked.
            return;
        }
    }
    QFAIL(qPrintable("no button " + text));
}

// Gives the message as the user reads it: "exec &lt;denied&gt;" in the label comes back as "exec
// <denied>". A dialog without such a label gives an empty string.
QString dialogMessage(QDialog *dialog)
{
    auto *label = dialog->findChild<QLabel *>("dialogMessage");
    return label ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : QString();
}

// Counts the dialogs shown while it lives, with their messages.
class DialogLog : public QObject
{
public:
    // A filter on the application object sees the events of every object in the main thread, so
    // dialogs need not be known beforehand.
    DialogLog() { qApp->installEventFilter(this); }
    ~DialogLog() override { qApp->removeEventFilter(this); }
    QStringList titles;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A dialog counts each time it is shown, also when the same object comes back.
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QDialog *>(watched))
                titles << dialog->windowTitle();
        // The event always goes on to its receiver; the log only watches.
        return false;
    }
};

// Runs the application's own loop, as main does, so that a quit request
// closes the window; a loop that never ends gives 99.
int runEventLoop(std::function<void()> first)
{
    // Queued rather than called here, because a quit requested before exec() has started would
    // have no effect.
    QTimer::singleShot(0, qApp, first);
    // A local timer dies with this call, so it cannot end the loop of a later test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(30000);
    return QApplication::exec();
}

} // namespace

// Follows the main window through its ends: plain close, relaunch and language change, each
// accepted, cancelled or failing. Most tests start from openWindowWithModifiedFile, which leaves
// an unsaved editor, an unsaved tree entry and a loaded plug-in, then look at which of them were
// saved or released. A replaced launcher stands between the window and a new process. Dialogs
// block the call that opens them, so their answers are registered beforehand. Both settings stores
// are shared by all tests and emptied in init.
class TestLifecycle : public QObject
{
    Q_OBJECT

    std::unique_ptr<zuhost> host;
    std::unique_ptr<QTemporaryDir> folder;
    // Declared after host, whose raw pointer it is given, so it is also destroyed first.
    std::unique_ptr<MainWindow> window;
    // Found among the window's children and not owned here: it is valid only as long as the
    // window, and openWindowWithModifiedFile sets it anew.
    ProjectController *project = nullptr;
    // The project's store file on disk, read to tell what was really saved from what is only in
    // memory.
    QString treeFile;

    // A window on a project with one source open and typed into.
    void openWindowWithModifiedFile()
    {
        window = std::make_unique<MainWindow>(nullptr, host.get());
        QVERIFY(waitUntilAssembled(*window));
        window->show();
        project = window->findChild<ProjectController *>();
        QVERIFY(project);
        ProjectConfig cfg;
        cfg.name = "Life";
        cfg.path = folder->path();
        QVERIFY(project->createProject(cfg));
        treeFile = project->getProjectPath() + "/" + ProjectController::storeFileName();
        ProjectModel *model = project->getModel();
        const QModelIndex src = model->indexFromNode(model->findChild("src", NodeType::Folder));
        // Goes into the store as well as the model, which gives the node the storeId that the
        // editor opens it by.
        const QModelIndex main = ProjectController::addStoredFile(model, project->getStore(), src, "main.s", QString(),
                                                                  ".text\n.globl main\nmain:\n  ret\n");
        QVERIFY(main.isValid());
        const ProjectNode *node = model->nodeFromIndex(main);
        window->findChild<EditorController *>()->ouvrirFichier(node->storeId, node->name);
        auto *editor = window->findChild<QPlainTextEdit *>("asmEditor");
        QVERIFY(editor);
        // An insertion counts as an edit and sets the modified flag, which is what brings up the
        // save question on close.
        editor->insertPlainText("nop\n");
        QVERIFY(editor->document()->isModified());
        // In the tree only, until a close writes it.
        model->addFile(src, "unsaved.s");
        // Makes sure of the starting point: were the name on disk already, finding it after a
        // close would prove nothing.
        QVERIFY(!testenv::readFile(treeFile).contains("unsaved.s"));
        // getModule loads the plug-in, whereas loadedModule in the tests only looks whether it is
        // there.
        QVERIFY(host->getModule(exportPluginId));
    }

    QAction *action(const char *name) { return window->findChild<QAction *>(name); }

    // The order is French, English, Spanish, German, and the expected lists follow it: {false,
    // false, true, false} means Spanish is checked.
    QList<bool> languageChecks()
    {
        return {action("actionFrancais")->isChecked(), action("actionAnglais")->isChecked(),
                action("actionEspagnol")->isChecked(), action("actionAllemand")->isChecked()};
    }

private slots:
    void initTestCase()
    {
        // The single-instance key file lives in the temporary folder: ours
        // stays apart from other tests, and the probe inherits it.
        const QString tmp = testenv::root() + "/tmp";
        QDir().mkpath(tmp);
        qputenv("TMPDIR", tmp.toLocal8Bit());
        // Otherwise the closing of the last window would end the loop in runEventLoop by itself,
        // and its result would not show that a quit was requested.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void init()
    {
        host = std::make_unique<zuhost>();
        deployBundlePlugins(*host);
        folder = std::make_unique<QTemporaryDir>();
        QSettings env = envStore();
        // The stores outlive a window, so a geometry or language left by one test would spoil the
        // checks of the next.
        env.clear();
        env.sync();
        QSettings app = appStore();
        app.clear();
        app.sync();
    }

    void cleanup()
    {
        // The window goes before the host it uses.
        window.reset();
        host.reset();
    }

    void cancelledCloseKeepsEverything()
    {
        openWindowWithModifiedFile();
        DialogLog dialogs;
        // Registered before close(), which does not return until the question is answered.
        testenv::onNextDialog([](QDialog *d) { clickButton(d, "Annuler"); });
        QVERIFY(!window->close());
        QCOMPARE(dialogs.titles.size(), 1);
        QVERIFY(window->isVisible());
        // Nothing may be written before the user has agreed: neither window settings nor the tree.
        QVERIFY(!envStore().contains("window/geometry"));
        QVERIFY(!envStore().contains("splitter/workspace"));
        QVERIFY(!testenv::readFile(treeFile).contains("unsaved.s"));
        QVERIFY(host->loadedModule(exportPluginId));
    }

    // A run that would last: the close stops it first, also when the save is then cancelled.
    // A program that runs 30 s, started through the window's controller;
    // null when this machine cannot build it.
    ExecutionController *startLongRun()
    {
        const QString clang = QStandardPaths::findExecutable("clang");
        const QString lld = QStandardPaths::findExecutable("ld.lld");
        if (clang.isEmpty() || lld.isEmpty())
            return nullptr;
        // Opened only once both tools are found, so a machine without them skips early.
        openWindowWithModifiedFile();
        const QString runner = folder->path() + "/runner.sh";
        // The script ignores the program it is handed and just sleeps, so the AArch64 file needs
        // no emulator and the run lasts the same everywhere.
        testenv::writeFile(runner, "#!/bin/sh\nsleep 30\n");
        QFile::setPermissions(runner, QFile::permissions(runner) | QFileDevice::ExeOwner);
        ProjectConfig cfg = project->getConfig();
        cfg.arch = QStringLiteral("ARM64 / ARMv8-A (Standard)");
        cfg.format = TargetVocabulary::ELF_LINUX;
        cfg.type = TargetVocabulary::PROJ_EXE;
        cfg.assembler = TargetVocabulary::ASM_CLANG;
        cfg.linkerEngine = TargetVocabulary::LINKER_LLVM_LLD;
        cfg.trampoline = false;
        cfg.runnerMode = 1;
        cfg.customRunnerPath = runner;
        // Longer than the 30 s sleep, so the watchdog cannot end the run in place of the close.
        cfg.watchdogMs = 60000;
        if (!project->updateProjectConfig(cfg))
            return nullptr;
        // Describes a tool by folder and file name, split from the full path that findExecutable
        // gave.
        const auto tool = [](const QString &name, const QString &program) {
            const QFileInfo f(program);
            return toolInfo{name, f.absolutePath(), f.fileName(), QString(), QString(), true, QString(), QString()};
        };
        // Hands over the two tools in the shape of a reply with a payload, so the test depends on
        // no tool search by the application.
        project->onInstructionsReceived(QVariantMap{{"payload", QVariant::fromValue(QList<toolInfo>{
                                                                    tool("CLANG ASM", clang), tool("LLVM LLD", lld)})}},
                                        QVariant());
        ProjectModel *model = project->getModel();
        ProjectNode *main = model->findChild("main.s", NodeType::File, model->findChild("src", NodeType::Folder));

        auto *execution = window->findChild<ExecutionController *>();
        // The spy exists before execute() so that the start signal cannot slip by unseen.
        QSignalSpy started(execution, &ExecutionController::executionStarted);
        // The 20 s cover assembling and linking as well as the start of the runner.
        if (!execution->execute(main, false, "main") || !started.wait(20000))
            return nullptr;
        return execution;
    }

    void closeStopsRunFirst()
    {
        ExecutionController *execution = startLongRun();
        if (!execution)
            QSKIP("clang or ld.lld is missing, or the program did not start");
        QSignalSpy finished(execution, &ExecutionController::executionFinished);

        // Read inside the dialog: 1 means the run had ended before the question, 0 that it was
        // still going, and -1 that no question came.
        int finishedAtPrompt = -1;
        testenv::onNextDialog([&](QDialog *d) {
            finishedAtPrompt = int(finished.count());
            clickButton(d, "Annuler");
        });
        // The close is refused after the run has been stopped, so cancelling keeps the window but
        // does not bring the run back.
        QVERIFY(!window->close());
        QCOMPARE(finishedAtPrompt, 1);
        QVERIFY(window->isVisible());
    }

    // The relaunch and a recent project ask to save but let the program run.
    void relaunchAndRecentProjectKeepTheRun_data()
    {
        QTest::addColumn<bool>("recent");
        QTest::newRow("relaunch") << false;
        QTest::newRow("recent project") << true;
    }
    void relaunchAndRecentProjectKeepTheRun()
    {
        QFETCH(bool, recent);
        ExecutionController *execution = startLongRun();
        if (!execution)
            QSKIP("clang or ld.lld is missing, or the program did not start");
        QSignalSpy finished(execution, &ExecutionController::executionFinished);
        int prompts = 0;
        testenv::onNextDialog([&](QDialog *d) {
            ++prompts;
            clickButton(d, "Annuler");
        });
        // Both ways go through the same save question and are cancelled there.
        if (recent)
            QVERIFY(!window->openRecentProject(folder->path()));
        else
            window->restart();
        QCOMPARE(prompts, 1);
        // Gives a stop that was wrongly requested time to report its end before the count is
        // checked.
        QTest::qWait(200);
        QCOMPARE(finished.count(), 0);
        QVERIFY(window->isVisible());
    }

    void closeSavesAndReleases()
    {
        openWindowWithModifiedFile();
        bool launched = false;
        // Notes the call without starting a process; the assignment also yields the true that
        // reports success.
        window->setLauncher([&](const QString &, const QStringList &, QString &) { return launched = true; });
        // Ignoring drops only the editor's text; the geometry, the splitters and the tree are
        // still expected on disk below.
        testenv::onNextDialog([](QDialog *d) { clickButton(d, "Ignorer"); });
        QVERIFY(window->close());
        QVERIFY(envStore().contains("window/geometry"));
        QVERIFY(envStore().contains("splitter/workspace"));
        QVERIFY(testenv::readFile(treeFile).contains("unsaved.s"));
        QVERIFY(!host->loadedModule(exportPluginId));
        // Checked while the host is alive, so it is the close that released the modules and not
        // the host's destruction.
        QVERIFY(host->modules.isEmpty());
        // A plain close starts nothing.
        QVERIFY(!launched);
    }

    // The update notice's restart and an accepted language change: one save
    // question, then the new process starts after everything is saved and released.
    void relaunchStartsProbeAfterSaving_data()
    {
        QTest::addColumn<bool>("language");
        QTest::addColumn<QString>("saveAnswer");
        // The two answers differ on purpose: "Ignorer" leaves the editor modified and
        // "Enregistrer" does not, which is compared with !language below.
        QTest::newRow("update notice") << false << "Ignorer";
        QTest::newRow("language change") << true << "Enregistrer";
    }
    void relaunchStartsProbeAfterSaving()
    {
        QFETCH(bool, language);
        QFETCH(QString, saveAnswer);
        openWindowWithModifiedFile();
        const QString report = folder->path() + "/probe.json";
        // The detached probe inherits this environment and learns from it where to report and
        // which tree file to read.
        qputenv("QUORLIX_PROBE_REPORT", report.toLocal8Bit());
        qputenv("QUORLIX_PROBE_TREE", treeFile.toLocal8Bit());
        QStringList programs;
        QStringList given;
        bool asleepAtLaunch = false;
        window->setLauncher([&](const QString &program, const QStringList &arguments, QString &error) {
            programs << program;
            given = arguments;
            // Taken at the moment of the launch, since modules released later would still overlap
            // with the new process.
            asleepAtLaunch = host->modules.isEmpty();
            QProcess probe;
            // The probe runs in place of the requested program but gets the real arguments, so
            // that it can report them.
            probe.setProgram(QStringLiteral(RELAUNCH_PROBE));
            probe.setArguments(arguments);
            if (!probe.startDetached()) {
                error = probe.errorString();
                return false;
            }
            // Waits for the probe to have looked, so that nothing done here
            // after the launch can be what it found.
            for (int i = 0; i < 1000 && !QFileInfo::exists(report); ++i)
                QThread::msleep(10);
            return true;
        });
        DialogLog dialogs;
        // The restart question follows the save question, so its answer is registered from within
        // the first one.
        testenv::onNextDialog([language, saveAnswer](QDialog *d) {
            clickButton(d, saveAnswer);
            if (language)
                testenv::onNextDialog([](QDialog *q) { clickButton(q, "Yes"); });
        });
        // 0 is a normal quit; the guard's 99 would mean that the window never ended the loop.
        QCOMPARE(runEventLoop([&] {
                     if (language)
                         action("actionAllemand")->trigger();
                     else
                         window->restart();
                 }),
                 0);
        // The save question (and the restart question), nothing more at the close.
        QCOMPARE(dialogs.titles.size(), language ? 2 : 1);
        QVERIFY(!window->isVisible());
        // The application relaunches its own executable, and does so exactly once.
        QCOMPARE(programs, QStringList(QCoreApplication::applicationFilePath()));
        QVERIFY(asleepAtLaunch);
        QCOMPARE(window->findChild<QPlainTextEdit *>("asmEditor")->document()->isModified(), !language);

        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(report), 10000);
        const QJsonObject found = QJsonDocument::fromJson(testenv::readFile(report)).object();
        QStringList arguments;
        for (const QJsonValue &value : found["arguments"].toArray())
            arguments << value.toString();
        // mid(1) drops the program's name, leaving the arguments the new process must be given
        // again.
        QCOMPARE(arguments, QCoreApplication::arguments().mid(1));
        QCOMPARE(arguments, given);
        QVERIFY(found["geometry"].toBool());
        QVERIFY(found["splitter"].toBool());
        QVERIFY(found["tree"].toString().contains("unsaved.s"));
        QVERIFY(found["segmentFree"].toBool());
        // init emptied the store, so without a language change nothing is stored and the probe
        // reads an empty text.
        QCOMPARE(found["language"].toString(), QString(language ? "de" : ""));
        // The new process must be detached: as a child of this one it would still name it as its
        // parent.
        QVERIFY(found["parent"].toInteger() != QCoreApplication::applicationPid());
    }

    void cancelledRelaunchDoesNothing()
    {
        openWindowWithModifiedFile();
        int launches = 0;
        // The count converts to true, so a launch would be taken as successful and noticed only by
        // the final check on launches.
        window->setLauncher([&](const QString &, const QStringList &, QString &) { return ++launches; });
        testenv::onNextDialog([](QDialog *d) { clickButton(d, "Annuler"); });
        window->restart();
        QVERIFY(window->isVisible());
        // The cancelled relaunch must not have given up the single-instance key, which this
        // process still holds.
        QVERIFY(ApplicationStartup::anotherInstanceRunning(ApplicationStartup::singleInstanceKey));
        // A later close asks again, as a plain close does.
        DialogLog dialogs;
        testenv::onNextDialog([](QDialog *d) { clickButton(d, "Ignorer"); });
        // The cancelled request must not be remembered either: this close asks once more and
        // starts nothing.
        QVERIFY(window->close());
        QCOMPARE(dialogs.titles.size(), 1);
        QCOMPARE(launches, 0);
    }

    void failedRelaunchIsShown_data()
    {
        QTest::addColumn<bool>("language");
        QTest::newRow("update notice") << false;
        QTest::newRow("language change") << true;
    }
    void failedRelaunchIsShown()
    {
        QFETCH(bool, language);
        QSettings store = appStore();
        // Stored before the window is built, so that French is the current language and English a
        // real change.
        store.setValue("preferredLanguage", "fr");
        store.sync();
        openWindowWithModifiedFile();
        window->setLauncher([](const QString &, const QStringList &, QString &error) {
            // The angle brackets test the escaping: put into the HTML label as they are, they
            // would be read as a tag and vanish from the message.
            error = "exec <denied>";
            return false;
        });
        QString message;
        bool savedFirst = false;
        testenv::onNextDialog([&](QDialog *d) {
            clickButton(d, "Ignorer");
            // With a language change the restart question comes between the save question and the
            // error, so its answer is registered before the error's.
            if (language)
                testenv::onNextDialog([](QDialog *q) { clickButton(q, "Yes"); });
            testenv::onNextDialog([&](QDialog *shown) {
                message = dialogMessage(shown);
                // Evaluated while the error is on screen: by then the settings and the tree are
                // written and the modules released, though the launch has failed.
                savedFirst = envStore().contains("splitter/workspace") &&
                             testenv::readFile(treeFile).contains("unsaved.s") && host->modules.isEmpty();
                clickButton(shown, "OK");
            });
        });
        // Even without a successor the application ends normally, with 0 and a hidden window.
        QCOMPARE(runEventLoop([&] {
                     if (language)
                         action("actionAnglais")->trigger();
                     else
                         window->restart();
                 }),
                 0);
        QVERIFY2(message.startsWith("QUORLIX n'a pas pu être relancé : exec <denied>"), qPrintable(message));
        QCOMPARE(message.contains("La langue choisie s'appliquera au prochain démarrage."), language);
        QVERIFY(savedFirst);
        QVERIFY(!window->isVisible());
        // The accepted choice stays stored after the failed launch, which is what the extra
        // sentence in the message relies on.
        QCOMPARE(appStore().value("preferredLanguage").toString(), QString(language ? "en" : "fr"));
    }

    // The test runs under the es_ES locale (see CMakeLists.txt).
    void languageChoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QList<bool>>("checks"); // after the question is declined
        // With nothing stored, the system's Spanish counts as the current language, so choosing it
        // changes nothing and asks nothing.
        QTest::newRow("same as system") << "" << QByteArray("actionEspagnol") << false
                                        << QList<bool>{false, false, true, false};
        // Declining moves the check mark back from German to Spanish, and the store stays empty.
        QTest::newRow("other than system")
            << "" << QByteArray("actionAllemand") << true << QList<bool>{false, false, true, false};
        QTest::newRow("same as stored") << "en" << QByteArray("actionAnglais") << false
                                        << QList<bool>{false, true, false, false};
        QTest::newRow("declined") << "fr" << QByteArray("actionAnglais") << true
                                  << QList<bool>{true, false, false, false};
        // Italian has no entry in the menu, so no action is checked at the start and none may stay
        // checked after the refusal.
        QTest::newRow("stored unknown") << "it" << QByteArray("actionFrancais") << true
                                        << QList<bool>{false, false, false, false};
    }
    void languageChoice()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, chosen);
        QFETCH(bool, asked);
        QFETCH(QList<bool>, checks);
        // The rows without a stored language only hold under this locale, so a wrong setup fails
        // here and not in a puzzling way below.
        QCOMPARE(QLocale::system().name(), QString("es_ES"));
        // An empty text means that the key is left out; it reads back as an empty string in the
        // comparison at the end.
        if (!stored.isEmpty()) {
            QSettings store = appStore();
            store.setValue("preferredLanguage", stored);
            store.sync();
        }
        window = std::make_unique<MainWindow>(nullptr, host.get());
        QVERIFY(waitUntilAssembled(*window));
        window->show();
        int launches = 0;
        window->setLauncher([&](const QString &, const QStringList &, QString &) { return ++launches; });
        DialogLog dialogs;
        QString question;
        if (asked)
            testenv::onNextDialog([&](QDialog *d) {
                question = dialogMessage(d);
                clickButton(d, "No");
            });
        action(chosen)->trigger();
        // Lets a late dialog show itself in the rows that expect none.
        QTest::qWait(20);
        QCOMPARE(dialogs.titles, asked ? QStringList("Changement de langue") : QStringList());
        if (asked)
            QCOMPARE(question, QString("L'application doit redémarrer pour appliquer les changements."));
        QCOMPARE(languageChecks(), checks);
        QCOMPARE(appStore().value("preferredLanguage").toString(), stored);
        // No file was opened, so the close needs no answer; with launches still 0, the declined
        // restart has not been kept for later.
        QVERIFY(window->close());
        QCOMPARE(launches, 0);
    }

    void cancelledSaveKeepsLanguage()
    {
        QSettings store = appStore();
        store.setValue("preferredLanguage", "de");
        store.sync();
        openWindowWithModifiedFile();
        DialogLog dialogs;
        // Only the save question gets an answer: cancelling it must also drop the restart
        // question, as the count of one dialog confirms.
        testenv::onNextDialog([](QDialog *d) { clickButton(d, "Annuler"); });
        action("actionFrancais")->trigger();
        QCOMPARE(dialogs.titles.size(), 1);
        // The click had checked French, so the menu has to be set back to German, in step with the
        // store.
        QCOMPARE(languageChecks(), QList<bool>({false, false, false, true}));
        QCOMPARE(appStore().value("preferredLanguage").toString(), QString("de"));
        QVERIFY(window->isVisible());
    }
};

QUORLIX_TEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
