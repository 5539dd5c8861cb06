// Times Build & Run of one AArch64 source (clang + ld.lld + runner_v2), from
// ExecutionController::execute to the register tree updated, against the
// same three commands started back to back with QProcess. Median of 10
// paired runs; target: at most 1.2 times the bare commands.
#include "buildcontroller.h"
#include "executioncontroller.h"
#include "logmanager.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "registercontroller.h"
#include "settingscontroller.h"
#include "targetvocabulary.h"
#include "testenv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace TV = TargetVocabulary;

namespace {

struct Command
{
    QString program;
    QStringList arguments;
};

// "<prefix> program arg arg ..." of the compile console; the paths here hold no blank.
Command commandAfter(const QString &console, const QString &prefix)
{
    for (const QString &line : console.split('\n')) {
        const qsizetype at = line.indexOf(prefix);
        if (at < 0)
            continue;
        QStringList parts = line.mid(at + prefix.size()).trimmed().split(' ', Qt::SkipEmptyParts);
        if (parts.isEmpty())
            break;
        const QString program = parts.takeFirst();
        return {program, parts};
    }
    return {};
}

bool runCommand(const Command &c, const QString &workFolder)
{
    QProcess p;
    p.setWorkingDirectory(workFolder);
    p.start(c.program, c.arguments);
    p.closeWriteChannel();
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    testenv::isolate();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString clang = QStandardPaths::findExecutable("clang");
    const QString lld = QStandardPaths::findExecutable("ld.lld");
    const QString runner = QString::fromUtf8(QUORLIX_RUNNER_PATH);
    if (clang.isEmpty() || lld.isEmpty()) {
        out << "bench_buildandrun: clang and ld.lld are needed\n";
        return 1;
    }

    QTemporaryDir dir;
    SettingsController settings;
    ProjectController project(&settings, nullptr);
    QPlainTextEdit compile;
    QPlainTextEdit application;
    LogManager::instance()->registerConsole(LogChannel::Compile, &compile);
    LogManager::instance()->registerConsole(LogChannel::Application, &application);

    ProjectConfig cfg;
    cfg.name = "demo";
    cfg.path = dir.path();
    cfg.arch = "ARM64 / ARMv8-A (Standard)";
    cfg.cpu = "Cortex-A72 (RPi 4)";
    cfg.format = TV::ELF_LINUX;
    cfg.abi = TV::ABI_AAPCS_ARM64;
    cfg.type = TV::PROJ_EXE;
    cfg.syntax = TV::SYN_UAL;
    cfg.assembler = TV::ASM_CLANG;
    cfg.linkerEngine = TV::LINKER_LLVM_LLD;
    cfg.trampoline = true;
    cfg.strictABI = true;
    cfg.runnerMode = 1;
    cfg.customRunnerPath = runner;
    if (!project.createProject(cfg)) {
        out << "bench_buildandrun: cannot create the project\n";
        return 1;
    }
    const auto tool = [](const QString &name, const QString &program) {
        const QFileInfo f(program);
        return toolInfo{name, f.absolutePath(), f.fileName(), QString(), QString(), true, QString(), QString()};
    };
    project.onInstructionsReceived(
        QVariantMap{{"payload", QVariant::fromValue(QList<toolInfo>{tool("CLANG ASM", clang), tool("LLVM LLD", lld)})}},
        QVariant());
    ProjectModel *model = project.getModel();
    ProjectNode *src = model->findChild("src", NodeType::Folder, nullptr, false);
    if (!src)
        src = model->nodeFromIndex(model->addFolder(QModelIndex(), "src"));
    ProjectNode *node = model->nodeFromIndex(model->addFile(model->indexFromNode(src), "main.s"));
    project.getStore()->createFile(node->storeId + ".s", ".text\n.globl main\nmain:\n  mov x0, #3\n  ret\n");

    BuildController build(&project, &settings);
    ExecutionController execution(&project, &build, &settings);
    QTreeWidget tree;
    RegisterController registers(&tree);
    QObject::connect(&execution, &ExecutionController::executionFinished, &registers,
                     &RegisterController::updateRegisters);
    int shown = 0;
    QObject::connect(&registers, &RegisterController::abiStatusChanged, [&] { ++shown; });

    // One run through the controller, until the tree shows its state.
    const auto controllerRun = [&]() -> qint64 {
        const int before = shown;
        QEventLoop loop;
        const QMetaObject::Connection done =
            QObject::connect(&registers, &RegisterController::abiStatusChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        if (!execution.execute(node, true, {}))
            return -1;
        loop.exec();
        QObject::disconnect(done);
        return shown == before ? -1 : t.elapsed();
    };
    if (controllerRun() < 0 || !application.toPlainText().contains("ABI : Convention d'appel respectée")) {
        out << "bench_buildandrun: the warm-up run failed\n" << compile.toPlainText() << application.toPlainText();
        return 1;
    }
    const Command assemble = commandAfter(compile.toPlainText(), "[DEBUG CMD] ");
    const Command link = commandAfter(compile.toPlainText(), "[DEBUG LINK] ");
    const Command run{runner, {build.buildDirectory() + "/demo", "main", "--introspection", "--verify-abi"}};
    if (assemble.program.isEmpty() || link.program.isEmpty()) {
        out << "bench_buildandrun: the build commands were not logged\n";
        return 1;
    }
    const auto bareRun = [&]() -> qint64 {
        QElapsedTimer t;
        t.start();
        for (const Command &c : {assemble, link, run})
            if (!runCommand(c, dir.path()))
                return -1;
        return t.elapsed();
    };
    bareRun();

    const int pairs = 10;
    QList<qint64> controllerMs;
    QList<qint64> bareMs;
    for (int i = 0; i < pairs; ++i) {
        compile.clear();
        application.clear();
        const qint64 c = controllerRun();
        const qint64 b = bareRun();
        if (c < 0 || b < 0) {
            out << "bench_buildandrun: a run failed\n";
            return 1;
        }
        controllerMs << c;
        bareMs << b;
    }
    const qint64 cm = median(controllerMs);
    const qint64 bm = median(bareMs);
    const double ratio = double(cm) / double(std::max<qint64>(bm, 1));
    out << "Build & Run of one AArch64 source (clang, ld.lld, runner_v2): ExecutionController " << cm
        << " ms, the three commands " << bm << " ms (median of " << pairs << " paired runs)\n";
    out << "ratio ExecutionController / bare commands = " << QString::number(ratio, 'f', 2) << " (target <= 1.20) "
        << (ratio <= 1.2 ? "PASS" : "FAIL") << "\n";
    return ratio <= 1.2 ? 0 : 2;
}
