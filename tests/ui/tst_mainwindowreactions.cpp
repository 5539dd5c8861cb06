// The main window's reactions to real builds, runs, crashes and analysed
// programs: the whole window with its controllers, the bundle's plug-ins
// and the real assembler, linker and runner.
#include "aarch64project.h"
#include "buildcontroller.h"
#include "consolebadge.h"
#include "debugcontroller.h"
#include "editorcontroller.h"
#include "executioncontroller.h"
#include "mainwindow.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "projectstore.h"
#include "registercontroller.h"
#include "testenv.h"
#include "treecontroller.h"
#include "windowhost.h"
#include "zuhost.h"

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTreeWidget>

namespace {

// The colours the docks' sheet gives the lights.
const QColor okLight("#3DDC5C");
const QColor faultLight("#FF5F56");
// Stands for no verdict: before a first run, after a run that gave none, or with the check
// switched off in the project.
const QColor neutralLight("#666666");

// The path stays empty here; Fixture::open() sets it inside its temporary folder. The two switches
// decide which lights may show a verdict.
ProjectConfig aarch64(bool trampoline = true, bool strictAbi = true)
{
    ProjectConfig c = aarch64ClangProject(QStringLiteral("demo"), QString());
    c.trampoline = trampoline;
    c.strictABI = strictAbi;
    return c;
}

// The number of warning and error tags, case aside, as a reader counts them.
int tagCount(const QString &text)
{
    // Only the bracketed form counts: "[ERR] bad" gives one, the bare word "error" none.
    static const QRegularExpression tag(R"(\[(wrn|err)\])", QRegularExpression::CaseInsensitiveOption);
    return int(text.count(tag));
}

} // namespace

// Each test builds its own Fixture, that is a complete window on its own plug-in host and
// temporary folder. It then either goes through the real clang, ld.lld and runner, or emits a
// controller's signal to try one reaction alone, and reads the outcome from the widgets by object
// name. Tests that need a program call open() first, since run(), setSource() and analyseLinked()
// work on the project it creates.
class TestMainWindowReactions : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // The order of these members matters: they are destroyed from the last to the first, so
        // the window goes before the host it was given, and the folder with the project goes last.
        QTemporaryDir dir;
        zuhost host;
        std::unique_ptr<MainWindow> window;
        // Null until open() has added main.s; setSource() and run() need it.
        ProjectNode *main = nullptr;

        Fixture()
        {
            // The plug-ins are in place before the window is built on this host. Assembly goes on
            // after the constructor, hence the wait that follows.
            deployBundlePlugins(host);
            window = std::make_unique<MainWindow>(nullptr, &host);
            QVERIFY(waitUntilAssembled(*window));
        }
        ~Fixture()
        {
            // Closed while the host and the project folder still exist, so that whatever closing
            // sets off can still use them.
            if (window)
                window->close();
        }
        // The name must be an object name of the window and T its class: a miss gives null, and
        // callers use the result straight away.
        template <typename T> T *named(const char *name) const { return window->findChild<T *>(name); }
        // Searches by class alone and gives the first match.
        template <typename T> T *controller() const { return window->findChild<T *>(); }
        ProjectController *project() const { return controller<ProjectController>(); }
        QString pane(const char *name) const { return named<QPlainTextEdit>(name)->toPlainText(); }
        QColor light(const char *circle) const
        {
            auto *label = named<QDockWidget>("dockRegs")->findChild<QLabel *>(circle);
            // A style sheet reaches the palette only when the widget is polished, which normally
            // waits for its first show. Many tests never show the window, and without this call
            // they would read the colour from before the sheet.
            label->ensurePolished();
            return label->palette().color(QPalette::Window);
        }

        // An AArch64 project with src/main.s, opened the way the window shows it.
        void open(const QByteArray &source, const ProjectConfig &config = aarch64())
        {
            // The tool list comes from the toolchain plug-in, over the bus.
            QTRY_VERIFY_WITH_TIMEOUT(project()->getToolInfo("CLANG ASM").available, 15000);
            QTRY_VERIFY(project()->getToolInfo("LLVM LLD").available);
            ProjectConfig c = config;
            // Replaces the path the caller's configuration carries, so the project always lands in
            // the temporary folder.
            c.path = dir.path() + "/demo";
            QDir().mkpath(c.path);
            QVERIFY(project()->createProject(c));
            // Page 1 is the project page; its arrival shows that the window has reacted to the new
            // project, and only then is the model used.
            QTRY_COMPARE(named<QStackedWidget>("stackedWidget")->currentIndex(), 1);
            ProjectModel *model = project()->getModel();
            ProjectNode *src = model->findChild("src", NodeType::Folder, nullptr, false);
            QVERIFY(src);
            main = model->nodeFromIndex(model->addFile(model->indexFromNode(src), "main.s"));
            QVERIFY(main);
            setSource(source);
        }
        void setSource(const QByteArray &source)
        {
            // The store's name for the file is the node's storeId with the extension added. A
            // second call replaces the source, as failedBuild() does to mend its program.
            project()->getStore()->createFile(main->storeId + ".s", QString::fromUtf8(source));
        }

        // Runs main.s as the run action does, and waits for its end. An
        // entry symbol runs from it instead of the one the analysis finds.
        void run(const QString &symbol = QString())
        {
            // The spy is set before the start, so a run that ends at once is still counted.
            QSignalSpy finished(controller<ExecutionController>(), &ExecutionController::executionFinished);
            QVERIFY(controller<ExecutionController>()->execute(main, symbol.isEmpty(), symbol));
            // Sixty seconds is far above the watchdog and runner limits the tests set, so those
            // take effect first. On failure the message shows both the build's and the program's
            // output.
            QVERIFY2(QTest::qWaitFor([&] { return finished.count() > 0; }, 60000),
                     qPrintable(pane("compileOutput") + pane("appOutput")));
        }

        // Links `source` at `textAddress` with ld.lld, in the project's build
        // folder, and has the tree analyse it as a click on it does.
        void analyseLinked(const QByteArray &source, quint64 textAddress)
        {
            const QString folder = project()->getProjectPath() + "/build";
            QDir().mkpath(folder);
            testenv::writeFile(folder + "/linked.s", source);
            QProcess tool;
            // The target is named, so the object is AArch64 code whatever machine runs the test.
            tool.start("clang", {"--target=aarch64-linux-gnu", "-c", folder + "/linked.s", "-o", folder + "/linked.o"});
            QVERIFY(tool.waitForFinished(30000));
            QCOMPARE(tool.exitCode(), 0);
            // The address goes in as hexadecimal: 0x80001000 gives -Ttext=0x80001000. The first
            // instruction of main then sits exactly there, as the source has nothing before it.
            tool.start("ld.lld", {QString("-Ttext=0x%1").arg(textAddress, 0, 16), "-e", "main", folder + "/linked.o",
                                  "-o", folder + "/linked"});
            QVERIFY(tool.waitForFinished(30000));
            QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());

            ProjectModel *model = project()->getModel();
            ProjectNode *build = model->findChild("build", NodeType::Folder, nullptr, false);
            QVERIFY(build);
            // The file was linked without the project's build, so its node is added by hand.
            ProjectNode *linked = model->addVirtualNode(build, "linked", folder + "/linked");
            QVERIFY(linked);
            auto *table = named<QTableWidget>("tabAsm");
            // Emptied first, so that the rows waited for below can only come from this analysis.
            table->setRowCount(0);
            controller<TreeController>()->onItemActivated(model->indexFromNode(linked));
            // The disassembler plug-in answers over the bus.
            QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() > 0, 15000);
        }
    };

private slots:
    void initTestCase()
    {
        for (const char *tool : {"clang", "ld.lld"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP(qPrintable(QString(tool) + " is not installed"));
    }

    void failedBuild()
    {
        Fixture f;
        // No AArch64 instruction is called bogus, so clang stops at that line and the linker has
        // nothing to link.
        f.open(".text\n.globl main\nmain:\n  bogus x0, x1\n  ret\n");
        auto *consoles = f.named<QTabWidget>("consoleTab");
        const int compileLog = int(ProjectController::ConsoleTab::CompileLog);
        // Read before any build, while the title carries no badge.
        const QString base = consoles->tabText(compileLog);
        // Starts from a fixed tab; the failed build has to bring the compile log to the front by
        // itself.
        consoles->setCurrentIndex(0);

        // One spy serves both builds, so the count goes to 1 and then 2, and last() is the mended
        // build.
        QSignalSpy built(f.controller<BuildController>(), &BuildController::buildFinished);
        f.named<QAction>("actionBuild")->trigger();
        // A Run now would be refused by the busy build driver.
        QVERIFY(!f.named<QAction>("actionRun")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(built.count() == 1, 60000);
        QCOMPARE(built.first().first().toBool(), false);
        QVERIFY(f.named<QAction>("actionRun")->isEnabled());

        const QString compile = f.pane("compileOutput");
        QVERIFY2(compile.contains("[ERR]"), qPrintable(compile));
        QCOMPARE(f.named<QLabel>("lblStatusText")->text(), QString("Échec assemblage"));
        QCOMPARE(f.named<QWidget>("customStatusBar")->property("status").toString(), QString("error"));
        QCOMPARE(consoles->currentIndex(), compileLog);
        // The number is counted in the pane rather than written here, because how many tagged
        // lines the tools cause is not this test's concern.
        QCOMPARE(consoles->tabText(compileLog), QString("%1 [%2]").arg(base).arg(tagCount(compile)));

        // Mended, the next build clears the badge and the error state.
        f.setSource(".text\n.globl main\nmain:\n  ret\n");
        f.named<QAction>("actionBuild")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(built.count() == 2, 60000);
        QCOMPARE(built.last().first().toBool(), true);
        QCOMPARE(f.named<QLabel>("lblStatusText")->text(), QString("Assemblage terminé"));
        QCOMPARE(f.named<QWidget>("customStatusBar")->property("status").toString(), QString("normal"));
        QCOMPARE(consoles->tabText(compileLog), base);
    }

    void failedBuildBadge_data()
    {
        QTest::addColumn<QString>("compileText");
        QTest::addColumn<int>("badge");
        // [INF] and [RUN] do not count, which makes zero, yet the badge shows 1 so that a failure
        // stays visible on the tab.
        QTest::newRow("no warning nor error still shows one") << "[INF] clang main.s\n[RUN] ld.lld" << 1;
        // Two [WRN] and three [ERR] make 5.
        QTest::newRow("two warnings and three errors") << "[WRN] a\n[ERR] b\n[WRN] c\n[ERR] d\n[ERR] e" << 5;
        QTest::newRow("lower case counts") << "[wrn] unused\n[ERR] bad" << 2;
    }
    void failedBuildBadge()
    {
        QFETCH(QString, compileText);
        QFETCH(int, badge);
        Fixture f;
        auto *consoles = f.named<QTabWidget>("consoleTab");
        const int compileLog = int(ProjectController::ConsoleTab::CompileLog);
        const QString base = consoles->tabText(compileLog);
        f.named<QPlainTextEdit>("compileOutput")->setPlainText(compileText);
        // Other panes never count.
        f.named<QPlainTextEdit>("appOutput")->setPlainText("[ERR] elsewhere\n[WRN] elsewhere");
        // The signal is emitted by hand, so no tool runs and the text set above is the whole input
        // of the reaction.
        emit f.controller<BuildController>()->buildFinished(false);
        QCOMPARE(consoles->tabText(compileLog), QString("%1 [%2]").arg(base).arg(badge));
        // baseText() must take the badge off again, here " [5]" for the second row, so that the
        // plain title can be recovered.
        QCOMPARE(ConsoleBadge::baseText(consoles->tabText(compileLog)), base);
    }

    void lights_data()
    {
        QTest::addColumn<bool>("strictAbi");
        QTest::addColumn<bool>("trampoline");
        // 0 is respected, 1 violated and 2 undetermined, as the rows below use them.
        QTest::addColumn<int>("abiStatus");
        QTest::addColumn<bool>("stackOk");
        QTest::addColumn<QColor>("abiLight");
        QTest::addColumn<QColor>("stackLight");
        QTest::newRow("respected") << true << true << 0 << true << okLight << okLight;
        QTest::newRow("violated") << true << true << 1 << false << faultLight << faultLight;
        QTest::newRow("undetermined is neutral, checks on") << true << true << 2 << true << neutralLight << okLight;
        // The switch mutes the ABI light alone: status 1 would be red, but the stack fault still
        // shows.
        QTest::newRow("strict ABI off") << false << true << 1 << false << neutralLight << faultLight;
        // Without the trampoline neither light gives a verdict, although strict ABI is on and both
        // faults are reported.
        QTest::newRow("trampoline off") << true << false << 1 << false << neutralLight << neutralLight;
    }
    void lights()
    {
        QFETCH(bool, strictAbi);
        QFETCH(bool, trampoline);
        QFETCH(int, abiStatus);
        QFETCH(bool, stackOk);
        QFETCH(QColor, abiLight);
        QFETCH(QColor, stackLight);
        Fixture f;
        // The project is opened with its switches before the signals come, since the expected
        // colours depend on them.
        f.open(".text\n.globl main\nmain:\n  ret\n", aarch64(trampoline, strictAbi));
        auto *registers = f.controller<RegisterController>();
        emit registers->abiStatusChanged(abiStatus);
        emit registers->stackStatusChanged(stackOk);
        QCOMPARE(f.light("DockAbiCircle"), abiLight);
        QCOMPARE(f.light("DockStackCircle"), stackLight);
    }

    void realRun_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QColor>("abiLight");
        QTest::addColumn<QColor>("stackLight");
        QTest::newRow("clean") << QByteArray(".text\n.globl main\nmain:\n  mov x0, #3\n  ret\n") << okLight << okLight;
        // The AArch64 calling convention has a function give back x19 and sp as it found them.
        // This one leaves 5 in x19 and sp 16 bytes lower, so both lights must turn red, while x0
        // still ends as 3.
        QTest::newRow("x19 and sp not restored")
            << QByteArray(".text\n.globl main\nmain:\n  mov x19, #5\n  sub sp, sp, #16\n  mov x0, #3\n  ret\n")
            << faultLight << faultLight;
    }
    void realRun()
    {
        QFETCH(QByteArray, source);
        QFETCH(QColor, abiLight);
        QFETCH(QColor, stackLight);
        Fixture f;
        f.open(source);
        QWidget *regs = f.named<QDockWidget>("dockRegs");
        MainWindow::setDockAbiStatus(regs, false, true);
        MainWindow::setDockStackStatus(regs, false, true);
        f.run();

        auto *tree = f.named<QTreeWidget>("treeWidget");
        // The search is recursive, as registers may sit below group rows, and exact, so that only
        // the row named x0 fits. Column 1 holds the value as sixteen hexadecimal digits.
        const QList<QTreeWidgetItem *> x0 = tree->findItems("x0", Qt::MatchExactly | Qt::MatchRecursive, 0);
        QCOMPARE(x0.size(), 1);
        QCOMPARE(x0.first()->text(1), QString("0x0000000000000003"));
        QCOMPARE(f.light("DockAbiCircle"), abiLight);
        QCOMPARE(f.light("DockStackCircle"), stackLight);
        // Idle again: the run actions are back.
        QVERIFY(f.named<QAction>("actionRun")->isEnabled());
        QVERIFY(!f.named<QAction>("actionStop")->isEnabled());
    }

    // A run that ends without a verdict leaves no light green and says in
    // the status line, in the error colour, how it ended.
    void runWithoutVerdict_data()
    {
        QTest::addColumn<QString>("runnerArgs");
        QTest::addColumn<int>("watchdogMs");
        QTest::addColumn<QString>("entry"); // empty: found by the runner
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("status");
        // Branches to itself for ever, so that only a time limit can end it.
        const QByteArray loop = ".text\n.globl main\nmain:\n  b main\n";
        // An exclusive load of 8 bytes from sp + 1, which is no multiple of 8; a plain ldr from
        // there would normally go through.
        QTest::newRow("crash") << "" << 4500 << ""
                               << QByteArray(".text\n.globl main\nmain:\n  mov x1, sp\n  add x1, x1, #1\n"
                                             "  ldxr x0, [x1]\n  ret\n")
                               << "Crash du programme : Bus Error";
        // The runner would allow 10000 ms, so the window's watchdog fires first, at 500.
        QTest::newRow("watchdog") << "--time-limit=10000" << 500 << "" << loop
                                  << "Execution limit exceeded: Runner process terminated.";
        // The other way round: the runner stops at 300 ms, well before the watchdog's 4500, and
        // reports it as exit code 124.
        QTest::newRow("runner time limit")
            << "--time-limit=300" << 4500 << "" << loop << "Le programme s'est terminé avec le code : 124";
        // An entry symbol the program does not define: the runner refuses it.
        QTest::newRow("refused") << "" << 4500 << "nosuch" << QByteArray(".text\n.globl main\nmain:\n  ret\n")
                                 << "Le programme s'est terminé avec le code : 2";
    }
    void runWithoutVerdict()
    {
        QFETCH(QString, runnerArgs);
        QFETCH(int, watchdogMs);
        QFETCH(QString, entry);
        QFETCH(QByteArray, source);
        QFETCH(QString, status);
        Fixture f;
        // Neutral from the start, and again once a project opens.
        QCOMPARE(f.light("DockAbiCircle"), neutralLight);
        QCOMPARE(f.light("DockStackCircle"), neutralLight);
        ProjectConfig config = aarch64();
        config.customRunnerArgs = runnerArgs;
        config.watchdogMs = watchdogMs;
        f.open(source, config);
        QCOMPARE(f.light("DockAbiCircle"), neutralLight);
        QCOMPARE(f.light("DockStackCircle"), neutralLight);
        // As a previous good run leaves them.
        QWidget *regs = f.named<QDockWidget>("dockRegs");
        // Without this the lights would already be neutral and the checks after the run would
        // prove nothing.
        MainWindow::setDockAbiStatus(regs, true, false);
        MainWindow::setDockStackStatus(regs, true, false);
        // A successful build puts the status bar back to normal, so the error state found below
        // must come from the run.
        emit f.controller<BuildController>()->buildFinished(true);
        // The width check further down needs a window that is really laid out, at a known size.
        f.window->resize(1280, 800);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));

        f.run(entry);
        const QString consoles = f.pane("appOutput") + "\n" + f.pane("terminalOutput");
        QVERIFY2(f.light("DockAbiCircle") == neutralLight, qPrintable(consoles));
        QVERIFY2(f.light("DockStackCircle") == neutralLight, qPrintable(consoles));
        auto *statusText = f.named<QLabel>("lblStatusText");
        // Only the beginning is compared, so the status line may add details after it.
        QVERIFY2(statusText->text().startsWith(status), qPrintable(statusText->text() + "\n" + consoles));
        QCOMPARE(f.named<QWidget>("customStatusBar")->property("status").toString(), QString("error"));
        // The whole text shows, in the font the error rule gives it.
        QTRY_VERIFY2(statusText->width() >= statusText->fontMetrics().horizontalAdvance(statusText->text()),
                     qPrintable(QString("%1 < %2")
                                    .arg(statusText->width())
                                    .arg(statusText->fontMetrics().horizontalAdvance(statusText->text()))));

        // Another project: neutral until its own run.
        MainWindow::setDockAbiStatus(regs, true, false);
        MainWindow::setDockStackStatus(regs, true, false);
        // Read while the project is still open, for use after it has been closed.
        const QString folder = f.project()->getProjectPath();
        QVERIFY(f.project()->closeProject());
        QVERIFY(f.project()->openProject(folder));
        QCOMPARE(f.light("DockAbiCircle"), neutralLight);
        QCOMPARE(f.light("DockStackCircle"), neutralLight);
    }

    // A normal end through a system call gives no verdict either, but is no error.
    void exitThroughSystemCallIsNoError()
    {
        Fixture f;
        // On AArch64 Linux, system call 93 is exit. The process ends inside main with code 0, so
        // main never returns and there is no state at its return to judge.
        f.open(".text\n.globl main\nmain:\n  mov x0, #0\n  mov x8, #93\n  svc #0\n");
        emit f.controller<BuildController>()->buildFinished(true);
        f.run();
        QCOMPARE(f.light("DockAbiCircle"), neutralLight);
        QCOMPARE(f.light("DockStackCircle"), neutralLight);
        QCOMPARE(f.named<QWidget>("customStatusBar")->property("status").toString(), QString("normal"));
    }

    void realCrashSelectsItsRow()
    {
        Fixture f;
        // ldxr 8 bytes into main (which sits at 0x4) on a misaligned address.
        f.open(".text\nhelper:\n  ret\n.globl main\n.type main, %function\nmain:\n  mov x1, sp\n"
               "  add x1, x1, #1\n  ldxr x0, [x1]\n  ret\n");
        QSignalSpy highlighted(f.controller<ExecutionController>(), &ExecutionController::requestHighlightLine);
        f.run();
        // One crash asks for one highlight, not several.
        QCOMPARE(highlighted.count(), 1);
        auto *table = f.named<QTableWidget>("tabAsm");
        QTRY_VERIFY(table->currentItem());
        QCOMPARE(table->currentItem()->column(), 0);
        // Column 0 begins with the address and column 2 holds the mnemonic, so the two checks
        // together tie the selected row to the faulting instruction.
        QVERIFY2(table->currentItem()->text().startsWith("0x000000000000000c"),
                 qPrintable(table->currentItem()->text()));
        QCOMPARE(table->item(table->currentRow(), 2)->text(), QString("ldxr"));
    }

    void highlightInLinkedProgram_data()
    {
        QTest::addColumn<quint64>("textAddress");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("selected"); // empty: nothing changes

        // 0x234 bytes in: row 141, so on the second page of 100 rows.
        QTest::newRow("4660") << quint64(0x1000) << 1 << 4660 << "0x0000000000001234";
        // The signal's int holds -2147478988 here. It has to be read back as an unsigned 32-bit
        // value; widened with its sign it would become 0xffffffff80001234, which no row has.
        QTest::newRow("above 2 GiB, negative as an int")
            << quint64(0x80001000) << 1 << int(0x80001234u) << "0x0000000080001234";
        // The program is 201 instructions of 4 bytes, 0x324 in all, so it ends at 0x1324 and
        // 0x9998 lies outside.
        QTest::newRow("no such address") << quint64(0x1000) << 1 << 0x9998 << "";
        // The row exists on page 1 while page 0 shows: the highlight neither turns the page nor
        // selects another row.
        QTest::newRow("row on another page") << quint64(0x1000) << 0 << 4660 << "";
    }
    void highlightInLinkedProgram()
    {
        QFETCH(quint64, textAddress);
        QFETCH(int, page);
        QFETCH(int, index);
        QFETCH(QString, selected);
        Fixture f;
        f.open(".text\n.globl main\nmain:\n  ret\n");
        // With 200 nops and the ret there are 201 rows, enough for more than one page.
        f.analyseLinked(".text\n.globl main\nmain:\n.rept 200\n  nop\n.endr\n  ret\n", textAddress);
        auto *table = f.named<QTableWidget>("tabAsm");
        f.controller<debugcontroller>()->goToPage(page);
        QCOMPARE(int(f.controller<debugcontroller>()->page()), page);
        // Loading or paging may leave a current cell; clearing it makes any later selection the
        // signal's doing.
        table->setCurrentItem(nullptr);

        // The checks follow without a wait, so the reaction has to happen within the emit.
        emit f.controller<ExecutionController>()->requestHighlightLine(index);
        if (selected.isEmpty()) {
            QVERIFY(!table->currentItem());
            return;
        }
        QVERIFY(table->currentItem());
        QCOMPARE(table->currentItem()->text(), selected);
    }

    void filterEmptyShowsEveryBlock()
    {
        Fixture f;
        auto *consoles = f.named<QTabWidget>("consoleTab");
        consoles->setCurrentIndex(int(ProjectController::ConsoleTab::CompileLog));
        auto *compile = f.named<QPlainTextEdit>("compileOutput");
        compile->setPlainText("[INF] as main.s\n[ERR] main.s:4: bad\n[OK] done");
        auto *filter = f.named<QLineEdit>("filterEdit");
        // Filtered lines stay in the document with their block hidden, so toPlainText() would
        // still return them; the visible blocks are collected instead.
        const auto visible = [compile] {
            QStringList shown;
            for (QTextBlock b = compile->document()->begin(); b.isValid(); b = b.next())
                if (b.isVisible())
                    shown << b.text();
            return shown;
        };
        // Lower case finds [ERR], so the filter ignores case. Neither of the other two lines
        // contains these letters.
        filter->setText("err");
        QCOMPARE(visible(), QStringList{"[ERR] main.s:4: bad"});
        // A new line on the pane is filtered as it comes.
        compile->appendPlainText("[INF] later");
        QCOMPARE(visible(), QStringList{"[ERR] main.s:4: bad"});
        filter->clear();
        // The three first lines and the appended one, which was hidden when it came and must show
        // up as well.
        QCOMPARE(visible().size(), 4);
    }
};

QUORLIX_TEST_MAIN(TestMainWindowReactions)
#include "tst_mainwindowreactions.moc"
