/*
 * Builds small assembly programs with the real tools, runs them through the execution controller,
 * and checks both consoles, the emitted signals, the register state and the register tree. The
 * host, dispatcher, settings, project controller and consoles are set up once and shared, so each
 * test opens its own project, clears the consoles and closes the project at the end. Controllers
 * and signal spies are created per run, which lets the tests check exact signal counts. Rows whose
 * assembler or linker is unavailable are skipped, and a last test checks that a linked work folder
 * stops the run.
 */
#include "buildcommandlines.h"
#include "buildcontroller.h"
#include "executioncontroller.h"
#include "logmanager.h"
#include "plugindeployment.h"
#include "plugindispatcher.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "registercontroller.h"
#include "settingscontroller.h"
#include "stylemanager.h"
#include "targetvocabulary.h"
#include "testenv.h"
#include "zuhost.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace TV = TargetVocabulary;

namespace {

// Fills in what the configurations have in common. The trampoline shows up in the runner's
// arguments as --introspection: rows that keep it expect "main --introspection --verify-abi", the
// one that clears it expects "main --verify-abi".
ProjectConfig target(const QString &arch, const QString &cpu, const char *format, const char *abi,
                     const QString &assembler, const QString &linker)
{
    ProjectConfig c;
    c.name = QStringLiteral("demo");
    c.arch = arch;
    c.cpu = cpu;
    c.format = format;
    c.abi = abi;
    c.type = TV::PROJ_EXE;
    c.syntax = TV::SYN_UAL;
    c.assembler = assembler;
    c.linkerEngine = linker;
    c.trampoline = true;
    c.strictABI = true;
    c.autoDetect = true;
    return c;
}

ProjectConfig aarch64()
{
    return target("ARM64 / ARMv8-A (Standard)", "Cortex-A72 (RPi 4)", TV::ELF_LINUX, TV::ABI_AAPCS_ARM64, "CLANG",
                  "LLVM lld");
}

// The untouched defaults of a new project.
ProjectConfig cortexM0()
{
    return target("ARMv7-M (32-bit)", "Cortex-M0", TV::ELF, TV::ABI_AAPCS_ARM, TV::ASM_GNU_AS, TV::LINKER_CLANG);
}

ProjectConfig x86()
{
    return target("x86_64 (PC / Desktop)", "Generic x86_64", TV::ELF_LINUX, TV::ABI_SYSV_X86, "NASM", "GNU ld");
}

ProjectConfig riscv()
{
    return target("RISC-V (Open ISA)", "RV64GC (Linux-ready)", TV::ELF, TV::ABI_EABI, "CLANG", "LLVM lld");
}

ProjectConfig macho()
{
    ProjectConfig c = target("ARMv8 / ARM64 / Apple Silicon", "Apple M1 (Tonga)", TV::MACHO, TV::ABI_AAPCS_ARM64,
                             "CLANG", TV::LINKER_CLANG);
    // "LLVM lld" always adds -lSystem, which no SDK here provides.
    c.linkFlags = QStringLiteral("-fuse-ld=lld -nostdlib");
    return c;
}

// Takes the configuration by value and returns the changed copy, so a row can alter one or two
// fields inline without affecting the others.
ProjectConfig with(ProjectConfig c, const std::function<void(ProjectConfig &)> &change)
{
    change(c);
    return c;
}

// These directives emit no bytes, so the code after them starts at offset 0, which the crash
// address in the invalid read row relies on.
const QByteArray thumbHead = ".syntax unified\n.cpu cortex-m0\n.thumb\n.text\n";

// What a run that returns normally and keeps the ABI prints. run() also compares a row's list with
// this one to decide whether the stack must be reported as balanced, so a row with its own list
// does not get that check.
QStringList cleanRunLines()
{
    return {"Analyse du binaire : demo",
            "Mode Auto : symbole 'main' détecté (Score max).",
            "Watchdog enabled: 4500ms limit.",
            "[Runner] Arguments : main --introspection --verify-abi",
            "Exécution terminée avec succès.",
            "Pile : Équilibrée (SP correctement restauré).",
            "ABI : Convention d'appel respectée (Registres préservés)."};
}

// Fragments that must be absent when the program crashes, is stopped or exits by itself, since it
// never returns to a point where stack and registers could be judged.
const QStringList noVerdicts{"Pile :", "ABI :", "CRITIQUE"};

} // namespace

// Build & Run end to end, as a new user's first start has it: the delivered
// bundle deployed, the toolchain list from the real plug-in, a new project
// with one source, the real tools and runner_v2.
class TestBuildAndRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void run_data();
    void run();
    void linkedWorkFolderIsRefused();

private:
    QString skipReason(const ProjectConfig &cfg) const;

    // These four are created in this order in initTestCase() and owned by the test; each later one
    // is handed one or more of the earlier ones, except settings.
    zuhost *host = nullptr;
    PluginDispatcher *dispatcher = nullptr;
    SettingsController *settings = nullptr;
    ProjectController *project = nullptr;
    // LogManager is given the addresses of both consoles, so they are members that last through
    // all tests instead of locals of one run.
    QPlainTextEdit compile;
    QPlainTextEdit application;
};

void TestBuildAndRun::initTestCase()
{
    // The application's fonts, as the start-up registers them, for the captures.
    for (const char *font : {"Inter-Regular", "Inter-Bold", "Inter-Light", "JetBrainsMono-Regular"})
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/fonts/%1.ttf").arg(QLatin1String(font)));
    StyleManager::init(QStringLiteral("Inter"), QStringLiteral("JetBrains Mono"));
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QCoreApplication::setOrganizationName("quorlix");
    QCoreApplication::setApplicationName("Core");
    const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
    host = new zuhost;
    // The plug-ins and the runner must be in the host's folder before the registries are loaded
    // and the folder is scanned.
    QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host->pluginRoot()));
    QVERIFY(QFileInfo(host->pluginRoot() + "core/" + PluginDeployment::runnerFileName).isExecutable());
    host->loadRegistries();
    host->scanPlugins();
    host->reconcileCatalogue();
    dispatcher = new PluginDispatcher(host);
    host->dispatcher = dispatcher;
    settings = new SettingsController;
    // The wait below must succeed before a row runs: with no tool information yet, skipReason()
    // would find nothing available and skip the row as "not installed".
    project = new ProjectController(settings, host);
    // The toolchain plug-in answers over the bus.
    QTRY_VERIFY_WITH_TIMEOUT(!project->getToolInfo("GNU AS").name.isEmpty(), 10000);
    LogManager::instance()->registerConsole(LogChannel::Compile, &compile);
    LogManager::instance()->registerConsole(LogChannel::Application, &application);
}

void TestBuildAndRun::cleanupTestCase()
{
    // The project controller goes first because it was given both settings and host; the host goes
    // last because the dispatcher was built on it. This also runs after a failed initTestCase(),
    // where the host already exists and pointers not yet set are null, which delete accepts.
    delete project;
    host->sleepAll();
    delete dispatcher;
    delete settings;
    delete host;
}

// Returns an empty string when the row can run. The assembler and the linker each need one
// available candidate, and the first of the two without one supplies the reason.
QString TestBuildAndRun::skipReason(const ProjectConfig &cfg) const
{
    for (const QString &name : {BuildCommandLines::assemblerToolName(cfg), BuildCommandLines::linkerToolName(cfg)}) {
        QString reason = name + ": not installed";
        bool available = false;
        // Goes through the whole candidate list, so one available tool is enough even if another
        // left a reason. When none is available, the last non-empty text replaces the default "not
        // installed".
        for (const QString &candidate : BuildCommandLines::toolCandidates(name, cfg)) {
            const toolInfo t = project->getToolInfo(candidate);
            available = available || t.available;
            if (!t.reservedText3.isEmpty())
                reason = t.name + ": " + t.reservedText3;
        }
        if (!available)
            return reason;
    }
    return {};
}

void TestBuildAndRun::run_data()
{
    QTest::addColumn<ProjectConfig>("cfg");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("appHas");
    QTest::addColumn<QStringList>("appLacks");
    QTest::addColumn<QStringList>("terminalHas");
    QTest::addColumn<int>("row"); // register row that holds the result; -1: empty state
    // Compared with the full 64-bit register value, and only when the row number is not negative.
    QTest::addColumn<quint64>("value");
    // The rows expect 0 for a clean run, 1 for a register not restored and 2 when the runner's
    // time limit ends the program.
    QTest::addColumn<int>("abi");       // abiStatusChanged; -1: not checked
    // The number expected is the code offset of the faulting instruction, the same one the
    // terminal shows as "Dylib Addr".
    QTest::addColumn<int>("highlight"); // requestHighlightLine; -1: none
    QTest::addColumn<QString>("redRow");
    QTest::addColumn<QString>("capture");

    const QStringList none;
    const QByteArray a64 = ".text\n.globl main\nmain:\n  mov x0, #3\n  ret\n";
    QTest::newRow("AArch64 Linux ELF") << aarch64() << a64 << cleanRunLines() << none << none << 0 << quint64(3) << 0
                                       << -1 << ""
                                       << "register-tree-aarch64.png";
    QTest::newRow("ARMv7-M") << cortexM0()
                             << thumbHead + ".globl main\n.type main, %function\n.thumb_func\nmain:\n"
                                            "  movs r0, #3\n  bx lr\n"
                             << cleanRunLines() << none << none << 0 << quint64(3) << 0 << -1 << ""
                             << "";
    // Writing eax clears the upper half of rax, so the 64-bit value is exactly 3. The result is
    // expected in row 0, as for x0.
    const QByteArray nasm = "section .text\nglobal main\nmain:\n  mov eax, 3\n  ret\n";
    QTest::newRow("x86_64 ELF") << x86() << nasm << cleanRunLines() << none << none << 0 << quint64(3) << 0 << -1 << ""
                                << "register-tree-x86_64.png";
    // a0 is register x10 on RISC-V, hence row 10 for the result.
    QTest::newRow("RISC-V") << riscv() << QByteArray(".text\n.globl main\nmain:\n  li a0, 3\n  ret\n")
                            << cleanRunLines() << none << none << 10 << quint64(3) << 0 << -1 << ""
                            << "";
    // Mach-O C symbols carry a leading underscore, so the source defines _main, while the console
    // line is still expected to say 'main'.
    QTest::newRow("Mach-O arm64") << macho() << QByteArray(".text\n.globl _main\n_main:\n  mov x0, #3\n  ret\n")
                                  << cleanRunLines() << none << none << 0 << quint64(3) << 0 << -1 << ""
                                  << "";

    const QString x19 = "⚠️ CRITIQUE : Violation ABI sur X19 (non restaurés).";
    QTest::newRow("x19 not restored") << aarch64()
                                      << QByteArray(".text\n.globl main\nmain:\n  mov x19, #5\n  mov x0, #3\n  ret\n")
                                      << QStringList{x19, "Pile : Équilibrée (SP correctement restauré)."} << none
                                      << none << 0 << quint64(3) << 1 << -1 << "x19"
                                      << "";
    // The console and the tree show rbx under the name x19, so this row shares its message with
    // the AArch64 one; only the runner's terminal line uses the real name.
    QTest::newRow("rbx not restored") << x86()
                                      << QByteArray("section .text\nglobal main\nmain:\n  mov rbx, 5\n"
                                                    "  mov eax, 3\n  ret\n")
                                      << QStringList{x19} << none << QStringList{"[runner] ABI: rbx not restored"} << 0
                                      << quint64(3) << 1 << -1 << "x19"
                                      << "";

    // ldxr 8 bytes into main, which sits at 0x4.
    QTest::newRow("misaligned ldxr")
        << aarch64()
        << QByteArray(".text\nhelper:\n  ret\n.globl main\n.type main, %function\nmain:\n  mov x1, sp\n"
                      "  add x1, x1, #1\n  ldxr x0, [x1]\n  ret\n")
        << QStringList{"Crash du programme : Bus Error (SIGBUS : Alignement mémoire incorrect)"} << noVerdicts
        << QStringList{"CRASH DETECTED: SIGBUS at 0x", "(misaligned memory access) [Dylib Addr: 0xC]"} << -1
        << quint64(0) << -1 << 0xC << ""
        << "";
    // Thumb instructions here take 2 bytes each: helper is at 0x0, main at 0x2, the shift at 0x4
    // and the load at 0x6, the address expected. Shifting 7 left by 28 gives 0x70000000, the
    // address that is read.
    QTest::newRow("Cortex-M0 invalid read")
        << cortexM0()
        << thumbHead + ".thumb_func\nhelper:\n  bx lr\n.globl main\n.type main, %function\n.thumb_func\nmain:\n"
                       "  movs r0, #7\n  lsls r0, r0, #28\n  ldr r0, [r0]\n  bx lr\n"
        << QStringList{"Crash du programme : Segmentation Fault (SIGSEGV : Accès mémoire invalide)"} << noVerdicts
        << QStringList{"CRASH DETECTED: SIGSEGV at 0x", "[Dylib Addr: 0x6]"} << -1 << quint64(0) << -1 << 0x6 << ""
        << "";

    const QByteArray loop = ".text\n.globl main\nmain:\n  b main\n";
    // The runner stops the program itself and exits with 124, so a register state still arrives,
    // unlike in the watchdog row.
    QTest::newRow("endless loop, runner time limit")
        << with(aarch64(), [](ProjectConfig &c) { c.customRunnerArgs = "--time-limit=300"; }) << loop
        << QStringList{"Le programme s'est terminé avec le code : 124"} << noVerdicts
        << QStringList{"[runner] time limit of 300 ms reached"} << 0 << quint64(0) << 2 << -1 << ""
        << "";
    QTest::newRow("endless loop, watchdog")
        << with(aarch64(),
                [](ProjectConfig &c) {
                    // Far above the watchdog's 500 ms, so that the watchdog ends the run first and
                    // not the runner's own limit.
                    c.customRunnerArgs = "--time-limit=10000";
                    c.watchdogMs = 500;
                })
        << loop << QStringList{"Execution limit exceeded: Runner process terminated."} << noVerdicts << none << -1
        << quint64(0) << 0 << -1 << ""
        << "";

    // The program writes 9 bytes, "REG:X0:1" and a line break, to standard output. That looks like
    // a register report, yet row 0 must still hold the 3 returned by main and the text must appear
    // as ordinary output.
    QTest::newRow("program prints a report line")
        << aarch64()
        << QByteArray(".text\n.globl main\nmain:\n  mov x0, #1\n  adr x1, text\n  mov x2, #9\n  mov x8, #64\n"
                      "  svc #0\n  mov x0, #3\n  ret\ntext:\n  .ascii \"REG:X0:1\\n\"\n")
        << cleanRunLines() << none << QStringList{"> REG:X0:1"} << 0 << quint64(3) << 0 << -1 << ""
        << "";
    // System call 93 ends the process with x0 as exit code, so main never returns: the code is 3
    // and no verdict may appear.
    QTest::newRow("trampoline off, exit through a system call")
        << with(aarch64(), [](ProjectConfig &c) { c.trampoline = false; })
        << QByteArray(".text\n.globl main\nmain:\n  mov x0, #3\n  mov x8, #93\n  svc #0\n")
        << QStringList{"Le programme s'est terminé avec le code : 3", "[Runner] Arguments : main --verify-abi"}
        << noVerdicts << none << 0 << quint64(3) << -1 << -1 << ""
        << "register-tree-no-verdict.png";
}

void TestBuildAndRun::run()
{
    QFETCH(ProjectConfig, cfg);
    QFETCH(QByteArray, source);
    QFETCH(QStringList, appHas);
    QFETCH(QStringList, appLacks);
    QFETCH(QStringList, terminalHas);
    QFETCH(int, row);
    QFETCH(quint64, value);
    QFETCH(int, abi);
    QFETCH(int, highlight);
    QFETCH(QString, redRow);
    QFETCH(QString, capture);

    // Checked before a project is created, so a skipped row leaves nothing open for the next one.
    const QString reason = skipReason(cfg);
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));

    // Declared before the controllers, so it is destroyed after them and the folder exists as long
    // as they do.
    QTemporaryDir dir;
    cfg.path = dir.path();
    QVERIFY(project->createProject(cfg));
    ProjectModel *model = project->getModel();
    // The new project may or may not already have this folder; it is added only when the search
    // finds none.
    ProjectNode *src = model->findChild("src", NodeType::Folder, nullptr, false);
    if (!src)
        src = model->nodeFromIndex(model->addFolder(QModelIndex(), "src"));
    ProjectNode *node = model->nodeFromIndex(model->addFile(model->indexFromNode(src), "main.s"));
    QVERIFY(node);
    // The stored file is named after the node's storeId, not "main.s". An empty result means that
    // the file was not created.
    QVERIFY(!project->getStore()->createFile(node->storeId + ".s", QString::fromUtf8(source)).isEmpty());

    compile.clear();
    application.clear();
    BuildController build(project, settings);
    ExecutionController execution(project, &build, settings);
    QTreeWidget tree;
    RegisterController registers(&tree);
    // Done before the status spies exist, so whatever the reset emits is not counted as a result
    // of the run.
    registers.resetTree();
    // Connected ahead of the spy on the same signal. Direct connections run in the order they were
    // made, so the tree is up to date by the time the spy counts.
    connect(&execution, &ExecutionController::executionFinished, &registers, &RegisterController::updateRegisters);
    QSignalSpy finished(&execution, &ExecutionController::executionFinished);
    QSignalSpy analysed(&execution, &ExecutionController::symbolAnalysisFinished);
    QSignalSpy terminal(&execution, &ExecutionController::terminalOutputReady);
    QSignalSpy highlights(&execution, &ExecutionController::requestHighlightLine);
    QSignalSpy abiStatus(&registers, &RegisterController::abiStatusChanged);
    QSignalSpy stackStatus(&registers, &RegisterController::stackStatusChanged);

    QVERIFY(execution.execute(node, true, {}));
    // Build and run go on after execute() returns, hence the wait. On a timeout both consoles are
    // printed, as they are the only trace of where it stopped.
    QVERIFY2(QTest::qWaitFor([&] { return finished.count() > 0; }, 60000),
             qPrintable(compile.toPlainText() + application.toPlainText()));
    // Gives a repeated or late signal time to arrive, since the checks below want exact counts.
    QTest::qWait(50);
    const QString compileText = compile.toPlainText();
    const QString appText = application.toPlainText();
    QStringList shown;
    for (const QList<QVariant> &args : terminal)
        shown << args.first().toString();
    // Added to failure messages, so a missing line can be compared with what was really shown.
    const QString context = appText + "\n--- terminal:\n" + shown.join('\n');

    QCOMPARE(finished.count(), 1);
    // One marker each for the assembler command, the linker command and the finished build, so a
    // failure in the build is told apart from one in the run.
    for (const char *line : {"[DEBUG CMD]", "[DEBUG LINK]", "Build termine : "})
        QVERIFY2(compileText.contains(line), qPrintable(compileText));
    QCOMPARE(analysed.count(), 1);
    QVERIFY(analysed.first().first().value<BinaryFileDetails>().valid);
    for (const QString &line : appHas)
        QVERIFY2(appText.contains(line), qPrintable(line + "\n" + context));
    for (const QString &line : appLacks)
        QVERIFY2(!appText.contains(line), qPrintable(line + "\n" + context));
    for (const QString &part : terminalHas)
        QVERIFY2(shown.join('\n').contains(part), qPrintable(part + "\n" + context));

    const CpuState state = finished.first().first().value<CpuState>();
    // A crash or a watchdog stop delivers no registers at all; otherwise there are 34 entries
    // whatever the architecture.
    if (row < 0) {
        QVERIFY(state.registers.isEmpty());
    } else {
        QCOMPARE(state.registers.size(), 34);
        QCOMPARE(state.registers[row].value, value);
    }
    // One status of each kind is expected per run, after a crash or a stop as well.
    QCOMPARE(abiStatus.count(), 1);
    QCOMPARE(stackStatus.count(), 1);
    if (abi >= 0)
        QCOMPARE(abiStatus.first().first().toInt(), abi);
    if (appHas == cleanRunLines())
        QCOMPARE(stackStatus.first().first().toBool(), true);
    // Only the two crash rows ask the editor to highlight something; elsewhere a single request is
    // a failure.
    QCOMPARE(highlights.count(), highlight < 0 ? 0 : 1);
    if (highlight >= 0)
        QCOMPARE(highlights.first().first().toInt(), highlight);
    if (!redRow.isEmpty()) {
        // Registers sit below group items, so the search has to be recursive. The name is in
        // column 0 and the colour is checked on column 1.
        const QList<QTreeWidgetItem *> rows = tree.findItems(redRow, Qt::MatchExactly | Qt::MatchRecursive, 0);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()->foreground(1).color(), QColor(255, 95, 86));
    }

    if (!capture.isEmpty()) {
        // Needed only by rows that name a capture; for those a missing variable is a failure, not
        // a skip.
        const QString folder = qEnvironmentVariable("QUORLIX_RUN_ARTEFACT_DIR");
        QVERIFY(!folder.isEmpty());
        QDir().mkpath(folder);
        // As the Registers dock shows it: the window's sheet for the whole
        // application, the docks' sheet and the tree's font.
        QWidget window;
        // The window is never shown. It only receives the sheet, whose text is then set on the
        // whole application.
        StyleManager::applyStyleSheet(&window, QStringLiteral("dark_mainwindow.qss"));
        QVERIFY(!window.styleSheet().isEmpty());
        qApp->setStyleSheet(window.styleSheet());
        // A failed check returns from the function at once; the guard removes the application-wide
        // sheet in that case too, so later rows do not inherit it.
        const auto plainSheet = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        StyleManager::applyStyleSheet(&tree, QStringLiteral("dark_memory.qss"));
        StyleManager::applyFont(&tree, StyleManager::MonoFamily, 12, StyleManager::Light);
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            tree.topLevelItem(i)->setExpanded(true);
        tree.resize(440, 400);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // Tall enough for every row of the expanded groups.
        tree.resize(440, 4000);
        QCoreApplication::processEvents();
        // Follows the last child down through expanded items to the lowest visible row. The tree
        // is made very tall first so that this row is laid out inside the viewport.
        QTreeWidgetItem *last = tree.topLevelItem(tree.topLevelItemCount() - 1);
        while (last->childCount() > 0 && last->isExpanded())
            last = last->child(last->childCount() - 1);
        // Cuts the height back to that row: a bottom edge at 900 with a frame width of 1 gives 900
        // + 2 + 4 = 906.
        tree.resize(440, tree.visualItemRect(last).bottom() + 2 * tree.frameWidth() + 4);
        QCoreApplication::processEvents();
        QVERIFY(tree.grab().save(folder + "/" + capture));
    }
    // The controller is shared, so the project is closed before the next row creates its own and
    // before the temporary folder is removed.
    QVERIFY(project->closeProject());
}

// A received project whose sandbox folder links outside it: the program,
// which creates a file where it runs, is never started.
void TestBuildAndRun::linkedWorkFolderIsRefused()
{
    ProjectConfig cfg = aarch64();
    const QString reason = skipReason(cfg);
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    // Makes the run use the project's Work folder, the one replaced by a link below.
    cfg.useSandbox = true;
    QTemporaryDir dir;
    QTemporaryDir outside;
    cfg.path = dir.path();
    QVERIFY(project->createProject(cfg));
    ProjectModel *model = project->getModel();
    ProjectNode *src = model->findChild("src", NodeType::Folder, nullptr, false);
    QVERIFY(src);
    ProjectNode *node = model->nodeFromIndex(model->addFile(model->indexFromNode(src), "main.s"));
    QVERIFY(node);
    // openat(AT_FDCWD, "escaped.txt", O_WRONLY | O_CREAT, 0644)
    const QString source = ".text\n.globl main\nmain:\n  mov x0, #-100\n  adr x1, name\n  mov x2, #0x41\n"
                           "  mov x3, #0x1a4\n  mov x8, #56\n  svc #0\n  mov x0, #3\n  ret\n"
                           "name:\n  .asciz \"escaped.txt\"\n";
    QVERIFY(!project->getStore()->createFile(node->storeId + ".s", source).isEmpty());
    const QString work = project->getProjectPath() + "/Work";
    // The real folder has to go first, because QFile::link() fails when the name already exists.
    // This comes after createProject(), so the link is what the run finds.
    QVERIFY(QDir(work).removeRecursively());
    QVERIFY(QFile::link(outside.path(), work));

    compile.clear();
    application.clear();
    BuildController build(project, settings);
    ExecutionController execution(project, &build, settings);
    QSignalSpy started(&execution, &ExecutionController::executionStarted);
    QSignalSpy finished(&execution, &ExecutionController::executionFinished);
    // The request itself is accepted; the refusal comes later, as a line in the application
    // console.
    QVERIFY(execution.execute(node, true, {}));
    // The message names the link inside the project, not the folder it points to.
    const QString refusal = "[ERR] Dossier d'exécution refusé : " + work;
    QVERIFY2(QTest::qWaitFor([&] { return application.toPlainText().contains(refusal); }, 60000),
             qPrintable(compile.toPlainText() + application.toPlainText()));
    // The checks that follow expect nothing to have happened, so a late start gets time to show
    // itself first.
    QTest::qWait(200);
    QCOMPARE(started.count(), 0);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!application.toPlainText().contains("Exécution isolée"));
    // The program opens "escaped.txt" by a relative name, so a run through the link would leave
    // the file here.
    QVERIFY(QDir(outside.path()).isEmpty());
    // The refusal must leave the link as it was, neither deleted nor replaced by a real folder.
    QVERIFY(QFileInfo(work).isSymLink());
    QVERIFY(project->closeProject());
}

QUORLIX_TEST_MAIN(TestBuildAndRun)
#include "tst_buildandrun.moc"
