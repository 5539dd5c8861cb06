// Times BuildController::buildAll on a generated project of 50 AArch64
// sources and 20 headers (CLANG + LLVM lld) against the same 51 commands
// run back to back with QProcess, paired, and prints the median ratio of
// three pairs. Target: at most 1.15 times the reference.
#include "benchstats.h"
#include "buildcommandlines.h"
#include "buildcontroller.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "settingscontroller.h"
#include "targetvocabulary.h"
#include "toolchainscanner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// Sets up a throwaway home and project, fills it with generated assembly through the project model
// and store, and then times two lambdas that do the same work. One drives the controller through
// its event loop, the other runs a command list built from the same nodes and configuration. The
// tool scan feeds the project controller and the command list alike, so it comes first. The
// command list needs the project's files to be in the store, because it takes their physical paths
// from there. Both lambdas yield milliseconds, or -1 for a failed build, which ends the run before
// any ratio is printed.
constexpr int sourceCount = 50;
constexpr int headerCount = 20;

struct Command
{
    QString program;
    QStringList arguments;
};

// Adds the entry to the model first, because the store's file name is built from the storeId of
// the new node plus the suffix of the visible name. The returned node is what later leads back to
// the file on disk.
ProjectNode *addFile(ProjectController &pc, ProjectNode *folder, const QString &name, const QByteArray &content)
{
    ProjectModel *model = pc.getModel();
    ProjectNode *node = model->nodeFromIndex(model->addFile(model->indexFromNode(folder), name));
    pc.getStore()->createFile(node->storeId + "." + QFileInfo(name).suffix(), QString::fromUtf8(content));
    return node;
}

} // namespace

// Exits with 0 when the median ratio meets the target, 2 when it is over, and 1 when a tool is
// missing, the project cannot be created or a build fails.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The variables are changed before QApplication and the settings object exist, so that paths
    // Qt derives from them fall inside the temporary folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QApplication app(argc, argv);
    QTextStream out(stdout);

    const QList<toolInfo> tools = ToolchainScanner::scan();
    auto available = [&](const char *name) {
        for (const toolInfo &t : tools)
            if (t.name == QLatin1String(name))
                return t.available;
        return false;
    };
    if (!available("CLANG ASM") || !available("LLVM LLD")) {
        out << "bench_build: clang and ld.lld are needed\n";
        return 1;
    }

    QTemporaryDir dir;
    // Declared before the two controllers that are given its address, so it is destroyed after
    // them.
    SettingsController settings;
    ProjectController pc(&settings, nullptr);
    ProjectConfig cfg;
    cfg.name = "bench";
    cfg.path = dir.path();
    cfg.arch = "ARM64 / ARMv8-A (Standard)";
    cfg.cpu = "Cortex-A72 (RPi 4)";
    cfg.format = TargetVocabulary::ELF_LINUX;
    cfg.abi = TargetVocabulary::ABI_AAPCS_ARM64;
    cfg.type = TargetVocabulary::PROJ_EXE;
    cfg.syntax = TargetVocabulary::SYN_UAL;
    cfg.assembler = "CLANG";
    cfg.linkerEngine = "LLVM lld";
    if (!pc.createProject(cfg)) {
        out << "bench_build: cannot create the project\n";
        return 1;
    }
    pc.onInstructionsReceived(QVariantMap{{"payload", QVariant::fromValue(tools)}}, QVariant());
    ProjectModel *model = pc.getModel();
    ProjectNode *headers = model->findChild(settings.headersFolderName(), NodeType::Folder);
    ProjectNode *src = model->findChild("src", NodeType::Folder);
    for (int h = 0; h < headerCount; ++h)
        addFile(pc, headers, QString("h%1.inc").arg(h), QString(".equ VALUE_%1, %1\n").arg(h).toUtf8());
    QList<ProjectNode *> sources;
    for (int i = 0; i < sourceCount; ++i) {
        // Headers are shared in turn: source 25 includes h5.inc and loads VALUE_5, so each header
        // serves two or three sources. The function name carries the source's own number, which
        // keeps the global symbols distinct at link time.
        const int h = i % headerCount;
        QByteArray body = QString(".include \"h%1.inc\"\n.text\n.globl f%2\nf%2:\n  mov x0, #VALUE_%1\n  ret\n")
                              .arg(h)
                              .arg(i)
                              .toUtf8();
        // Only the first source defines main, since a second definition would make the link fail.
        if (i == 0)
            body += ".globl main\nmain:\n  mov x0, #0\n  mov x8, #93\n  svc #0\n";
        sources << addFile(pc, src, QString("s%1.s").arg(i, 2, 10, QChar('0')), body);
    }

    BuildController build(&pc, &settings);
    bool lastResult = false;
    QObject::connect(&build, &BuildController::buildFinished, [&](bool ok) { lastResult = ok; });
    // The local loop ends on buildFinished, and its connection goes away with it, so repeated
    // calls do not pile up connections. The handler that stores lastResult was connected earlier
    // and therefore runs before quit.
    auto driverBuild = [&]() -> qint64 {
        QEventLoop loop;
        QObject::connect(&build, &BuildController::buildFinished, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        build.buildAll();
        loop.exec();
        return lastResult ? t.elapsed() : -1;
    };

    // The reference: the driver's own command lines, run back to back.
    const ProjectConfig config = pc.getConfig();
    const QString buildDir = build.buildDirectory();
    const QString include = buildDir + "/" + settings.headersFolderName();
    // Takes the first entry of that name, as the availability check does, so the path belongs to
    // the entry that was checked.
    auto program = [&](const char *name) {
        for (const toolInfo &t : tools)
            if (t.name == QLatin1String(name))
                return pc.toolExecutablePath(t);
        return QString();
    };
    QList<Command> commands;
    QStringList objects;
    for (ProjectNode *node : sources) {
        BuildCommandLines::AssemblerInputs in;
        in.config = config;
        in.source = pc.getStore()->getPhysicalPath(node->storeId);
        in.object = buildDir + "/" + QFileInfo(node->name).completeBaseName() + ".o";
        in.includeDir = include;
        in.includeHasFiles = true;
        objects << in.object;
        commands.append({program("CLANG ASM"), BuildCommandLines::assemblerArguments(in)});
    }
    BuildCommandLines::LinkInputs link;
    link.config = config;
    link.objects = objects;
    link.output = buildDir + "/bench";
    link.engine = "LLVM LLD";
    // The link goes last because it reads the objects that the commands before it write.
    commands.append({program("LLVM LLD"), BuildCommandLines::linkArguments(link)});
    auto referenceBuild = [&]() -> qint64 {
        QElapsedTimer t;
        t.start();
        for (const Command &c : commands) {
            QProcess p;
            p.start(c.program, c.arguments);
            // A child that reads its standard input gets end of file at once instead of waiting.
            p.closeWriteChannel();
            if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                return -1;
            p.readAll();
        }
        return t.elapsed();
    };

    // Warm-up: the driver's first build also makes the include folder the
    // reference reads.
    if (driverBuild() < 0 || referenceBuild() < 0) {
        out << "bench_build: a build failed\n";
        return 1;
    }
    QList<qint64> driverTimes;
    QList<qint64> referenceTimes;
    QList<qint64> ratiosPermille;
    for (int pair = 0; pair < 3; ++pair) {
        qint64 d = 0;
        qint64 r = 0;
        // The order alternates, with the driver first in pairs 0 and 2 and the reference first in
        // pair 1, so neither side always runs on what the other has just left in the cache.
        if (pair % 2 == 0) {
            d = driverBuild();
            r = referenceBuild();
        } else {
            r = referenceBuild();
            d = driverBuild();
        }
        // A reference time of 0 ms is refused too, because it is the divisor below.
        if (d < 0 || r <= 0) {
            out << "bench_build: a build failed\n";
            return 1;
        }
        driverTimes << d;
        referenceTimes << r;
        // Whole thousandths, rounded down: 460 ms against 400 ms gives 460000 / 400 = 1150,
        // printed as 1.150 and still within the target.
        ratiosPermille << d * 1000 / r;
    }
    const double ratio = median(ratiosPermille) / 1000.0;
    out << "bench_build: " << sourceCount << " sources, " << headerCount << " headers, " << commands.size()
        << " commands\n";
    out << "  BuildController::buildAll   median " << median(driverTimes) << " ms\n";
    out << "  QProcess back to back (ref) median " << median(referenceTimes) << " ms\n";
    out << "  ratio (median of 3 pairs)   " << QString::number(ratio, 'f', 3) << " (target <= 1.15) "
        << (ratio <= 1.15 ? "OK" : "OVER") << "\n";
    return ratio <= 1.15 ? 0 : 2;
}
