/*
 * Runs the build controller against small shell scripts that stand in for the assembler and the
 * linker, and checks which commands it starts, what it logs and what it leaves on disk. A test
 * gets a project and its fake tools from setup(), adds sources and headers, starts a build and
 * waits for the finished signal through the fixture. The scripts append each call to a log beside
 * themselves, and runsOf() turns that log back into argument lists. The scripts live in one folder
 * shared by the whole test class, so each setup needs tool names of its own.
 */
#include "buildfixture.h"
#include "testenv.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>

#include <functional>

namespace TV = TargetVocabulary;

namespace {

// A stand-in tool: records its arguments (one per line, after a "---"
// line per run) and the "headers" variable in <tool>.log, writes its "-o"
// file unless told not to, and exits with the given code.
struct FakeTool
{
    int exitCode = 0;
    bool writeOutput = true;
    // These lines run after the call has been logged and before the output is written. A tool that
    // sleeps here therefore already counts as one run, which closingMidStepEndsTheBuild() waits
    // for.
    QByteArray before; // shell lines run first
};

// Builds the script in a fixed order: log the call, run the extra lines, write the output, exit.
// The extra lines may exit early, and then neither the output step nor the exit code given here is
// reached.
QString makeTool(const QString &folder, const QString &name, const FakeTool &tool = FakeTool())
{
    const QString path = QDir(folder).filePath(name);
    // $0 is the path the script was started with, so the log lands beside the tool as <tool>.log.
    // Both files are opened for appending: a second build with the same tool adds to them.
    QByteArray script = "#!/bin/sh\n"
                        "log=\"$0.log\"\n"
                        "echo --- >> \"$log\"\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n"
                        "echo \"headers=$headers\" >> \"$0.env\"\n";
    script += tool.before;
    // The loop remembers the previous argument and writes to the one that follows "-o". For "-I
    // inc -o out/a.o a.s" prev is "-o" when the loop reaches out/a.o, so that file receives "obj".
    // A call without "-o" writes nothing.
    if (tool.writeOutput)
        script += "prev=\nfor a in \"$@\"; do [ \"$prev\" = -o ] && printf obj > \"$a\"; prev=\"$a\"; done\n";
    // The explicit exit keeps the status of the loop above from becoming the tool's exit code.
    script += "exit " + QByteArray::number(tool.exitCode) + "\n";
    testenv::writeFile(path, script);
    // The owner's execute bit is what lets the script be started as a program;
    // missingOrUnstartableTool() uses a file without it for the opposite case.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The runs of a fake tool, each its argument list.
QList<QStringList> runsOf(const QString &tool)
{
    QList<QStringList> runs;
    // A tool that was never started has no log and counts as zero runs. Empty lines are dropped,
    // so an empty argument would not show up in a run.
    for (const QString &line : QString::fromUtf8(testenv::readFile(tool + ".log")).split('\n', Qt::SkipEmptyParts)) {
        if (line == "---")
            runs.append(QStringList());
        else if (!runs.isEmpty())
            runs.last() << line;
    }
    return runs;
}

// Splits the program's path into its folder and its file name, which the tool entry holds apart:
// "/t/as1" becomes "/t" and "as1". The name is what the controller picks a tool by.
toolInfo entry(const QString &name, const QString &program)
{
    const QFileInfo f(program);
    return toolInfo{name, f.absolutePath(), f.fileName(), QString(), QString(), true, QString(), QString()};
}

const char *const aarch64 = "ARM64 / ARMv8-A (Standard)";

} // namespace

// Qt Test calls each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. toolDir lives as long as the test object, so scripts and logs of earlier
// tests are still there when later ones run.
class TestBuildController : public QObject
{
    Q_OBJECT

    QTemporaryDir toolDir;

    // A project on AArch64 Linux with GNU as and the clang driver as
    // fake tools.
    struct Setup
    {
        std::unique_ptr<BuildFixture> f;
        QString as;
        QString ld;
    };
    // Returns a ready project whose tools are scripts with the given behaviour. The static counter
    // gives each call its own names (as1 and clang1, then as2 and clang2). With a reused name the
    // appended log would still hold the runs of an earlier test and spoil the counts.
    Setup setup(const FakeTool &as = FakeTool(), const FakeTool &ld = FakeTool())
    {
        static int n = 0;
        ++n;
        Setup s;
        ProjectConfig c = BuildFixture::defaultConfig();
        c.arch = aarch64;
        c.cpu = "Cortex-A72 (RPi 4)";
        c.format = TV::ELF_LINUX;
        s.f = std::make_unique<BuildFixture>(c);
        s.as = makeTool(toolDir.path(), QString("as%1").arg(n), as);
        s.ld = makeTool(toolDir.path(), QString("clang%1").arg(n), ld);
        s.f->setTools({entry("GNU AS", s.as), entry("CLANG LINK", s.ld)});
        return s;
    }

private slots:
    // Runs before each test and each data row, so settings saved by one cannot change the tools or
    // options of the next.
    void init() { QSettings("org.quorlix", "quorlixEnv").clear(); }

    // Follows a whole successful build: tool choice, argument lists, log order and the entries
    // shown in the tree. Two assembler entries are listed, and the one named after the target
    // triple must get both calls while the plain one gets none.
    void twoSourcesBuildInOrder()
    {
        Setup s = setup();
        BuildFixture &f = *s.f;
        // The entry for the target's own binutils answers before the plain one.
        const QString cross = makeTool(toolDir.path(), "as-cross");
        f.setTools({entry("GNU AS", s.as), entry("GNU AS aarch64-linux-gnu", cross), entry("CLANG LINK", s.ld)});
        ProjectNode *a = f.source("a.s", "nop\n");
        f.source("b.s", "nop\n");
        QSignalSpy tabs(&f.project, &ProjectController::requestSwitchConsoleTab);
        f.build->buildAll();
        QVERIFY(f.waitFinished());
        // A build that succeeds asks for no console tab; a failing step does, as
        // failingStepStopsTheBuild() checks.
        QCOMPARE(tabs.count(), 0);

        const QString out = f.build->buildDirectory();
        QCOMPARE(out, QDir::cleanPath(f.path() + "/.quorlix_build"));
        const QString inc = out + "/headers";
        // The assembler is given the file's physical path in the store, while the object is named
        // after the tree name: a.s gives a.o whatever the stored file is called.
        const QString srcA = f.project.getStore()->getPhysicalPath(a->storeId);
        QCOMPARE(runsOf(s.as).size(), 0);
        const QList<QStringList> asRuns = runsOf(cross);
        QCOMPARE(asRuns.size(), 2);
        QCOMPARE(asRuns.first(), (QStringList{"-I", inc, "-o", out + "/a.o", srcA}));
        // The fake driver knows no C runtime: the program is linked without one.
        QCOMPARE(runsOf(s.ld), (QList<QStringList>{{"-target", "aarch64-linux-gnu", "-print-file-name=crt1.o"},
                                                   {"-target", "aarch64-linux-gnu", "-static", "-nostdlib", "-e",
                                                    "main", out + "/a.o", out + "/b.o", "-o", out + "/demo"}}));

        // These are fragments, not whole lines. The last one stops inside the elapsed time, since
        // the digits after it differ from run to run.
        const QStringList expected{"[RUN] Lancement du build complet...",
                                   "[INF] [DEBUG CMD] " + cross + " -I " + inc + " -o " + out + "/a.o " + srcA,
                                   "[RUN] Assemblage (GNU AS) : a.s",
                                   "[RUN] Assemblage (GNU AS) : b.s",
                                   "[RUN] Liaison (PROJ_EXE) : demo",
                                   "[INF] [DEBUG LINK] " + s.ld + " -target aarch64-linux-gnu",
                                   "[OK] Build termine : 00:0"};
        const QStringList lines = f.lines();
        // The position never moves back, so each fragment must be found at or after the line that
        // held the one before. Other lines may lie in between without failing the test.
        int at = 0;
        for (const QString &want : expected) {
            while (at < lines.size() && !lines.at(at).contains(want))
                ++at;
            QVERIFY2(at < lines.size(), qPrintable("missing in order: " + want + "\n" + lines.join('\n')));
        }
        QCOMPARE(f.treeOutputs(), (QStringList{"a.o", "b.o", "demo"}));
    }

    // The fake assembler still writes its object, so the exit code alone has to fail the step.
    // With two sources the count of one assembler run shows that b.s was not tried after a.s, and
    // the linker is not reached.
    void failingStepStopsTheBuild()
    {
        FakeTool failing;
        failing.exitCode = 2;
        failing.before = "echo 'a.s:1: Error: bad instruction' >&2\n";
        Setup s = setup(failing);
        BuildFixture &f = *s.f;
        f.source("a.s", "bad\n");
        f.source("b.s", "nop\n");
        QSignalSpy tabs(&f.project, &ProjectController::requestSwitchConsoleTab);
        f.build->buildAll();
        QVERIFY(!f.waitFinished());
        // A false result from the wait could also mean that no signal came. The count of one shows
        // that the build really ended, and ended once.
        QCOMPARE(f.finished->count(), 1);
        QCOMPARE(runsOf(s.as).size(), 1);
        QCOMPARE(runsOf(s.ld).size(), 0);
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(tabs.first().first().value<ProjectController::ConsoleTab>(),
                 ProjectController::ConsoleTab::CompileLog);
        QVERIFY(f.logged("[ERR] a.s:1: Error: bad instruction"));
        QVERIFY(f.logged("[ERR] Echec de l'etape actuelle. Build interrompu."));
    }

    void missingOrUnstartableTool_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("error");
        // With no matching entry the tool has no name, so the message has nothing between its
        // quotes. The other text stops after the opening quote because the path in it changes with
        // each run.
        QTest::newRow("not in the list") << false << "[ERR] L'outil '' est introuvable sur ce système.";
        QTest::newRow("cannot start") << true << "[ERR] Impossible de lancer '";
    }
    // Covers the two ways a step can fail before any tool runs, then builds again with working
    // tools. The second build shows that the failure left the controller ready for a new request.
    void missingOrUnstartableTool()
    {
        QFETCH(bool, listed);
        QFETCH(QString, error);
        Setup s = setup();
        BuildFixture &f = *s.f;
        // A file that exists but is no program.
        const QString notProgram = toolDir.filePath("not-a-program");
        testenv::writeFile(notProgram, "just text\n");
        QFile::setPermissions(notProgram, QFile::ReadOwner | QFile::WriteOwner);
        // No linker is listed in either case: the build has to end at the first assembler step, so
        // a linker would not be asked for.
        f.setTools(listed ? QList<toolInfo>{entry("GNU AS", notProgram)} : QList<toolInfo>{});
        f.source("a.s", "nop\n");
        f.source("b.s", "nop\n");
        QSignalSpy tabs(&f.project, &ProjectController::requestSwitchConsoleTab);
        f.build->buildAll();
        QVERIFY(!f.waitFinished());
        QCOMPARE(f.finished->count(), 1);
        QCOMPARE(tabs.count(), 0);
        QVERIFY2(f.logged(error), qPrintable(f.console.toPlainText()));
        // The next build is not refused as busy.
        f.setTools({entry("GNU AS", s.as), entry("CLANG LINK", s.ld)});
        // Drops the signal of the failed build, so that the wait below is about the second one.
        f.finished->clear();
        f.build->buildAll();
        QVERIFY(f.waitFinished());
    }

    // Goes through requests that are refused before a build begins, then through those that arrive
    // while one runs. In both groups the caller gets no finished signal for the refused request.
    void refusedRequestsEmitNothing()
    {
        // The second of sleep keeps the first build running while the three further requests are
        // made.
        FakeTool slow;
        slow.before = "sleep 1\n";
        Setup s = setup(slow);
        BuildFixture &f = *s.f;
        ProjectNode *notes = f.source("notes.txt", "text\n");
        f.build->assembleFile(nullptr);
        f.build->assembleFile(f.folder("src"));
        f.build->assembleFile(notes);
        QVERIFY(f.logged("[ERR] Format de fichier invalide pour l'assemblage : notes.txt"));
        // Only a Markdown file under src: the folder is emptied, a warning, no signal.
        testenv::writeFile(f.build->buildDirectory() + "/stale.o", "old");
        f.source("readme.md", "# x\n");
        f.build->buildAll();
        QVERIFY(f.logged("[WRN] Aucun fichier ASM a assembler."));
        QVERIFY(!QFileInfo::exists(f.build->buildDirectory() + "/stale.o"));
        // Gives signals still waiting in the event queue time to arrive before the test states
        // that there were none.
        QTest::qWait(100);
        QCOMPARE(f.finished->count(), 0);

        // Busy: the second request is ignored and only the first build ends.
        ProjectNode *mainS = f.source("main.S", "nop\n");
        f.build->assembleFile(mainS);
        f.build->buildAll();
        f.build->assembleFile(mainS);
        f.build->startBuild({mainS});
        QVERIFY(f.waitFinished());
        // Four requests for main.S were made, directly or through a full build, and the assembler
        // ran once.
        QCOMPARE(runsOf(s.as).size(), 1);

        // defs.inc is assembled like a source.
        f.finished->clear();
        f.build->assembleFile(f.file(f.folder("headers"), "defs.inc", ".equ X, 1\n"));
        QVERIFY(f.waitFinished());
        QVERIFY(runsOf(s.as).last().contains(f.build->buildDirectory() + "/defs.o"));
    }

    // The two assemblers learn of the header folder in different ways: the GNU row must leave the
    // "headers" variable empty, the FASM row must set it to the mirrored folder.
    void headersAreMirrored_data()
    {
        QTest::addColumn<QString>("assembler");
        QTest::newRow("GNU AS") << "GNU AS (gas)";
        QTest::newRow("FASM") << "FASM";
    }
    void headersAreMirrored()
    {
        QFETCH(QString, assembler);
        Setup s = setup();
        BuildFixture &f = *s.f;
        // setup() numbers its own two tools only, so this third one takes the current time in
        // milliseconds to get a name, and thus a log, apart from the other row's.
        const QString fasm = makeTool(toolDir.path(), "fasm-" + QString::number(QDateTime::currentMSecsSinceEpoch()));
        f.setTools({entry("GNU AS", s.as), entry("FASM", fasm), entry("CLANG LINK", s.ld)});
        f.configure([&](ProjectConfig &c) { c.assembler = assembler; });
        ProjectNode *headers = f.folder("headers");
        f.file(headers, "macros.inc", "MACROS");
        f.file(f.folder("sys", headers), "regs.inc", "REGS");
        // A folder named like the headers folder adds no level.
        f.file(f.folder("headers", f.folder("nested", headers)), "deep.inc", "DEEP");
        f.source("a.s", "nop\n");
        f.build->buildAll();
        // The result is not checked, only that the build ended once. The copied headers, the
        // single assembler run and its environment are what this test is about.
        f.waitFinished();
        QCOMPARE(f.finished->count(), 1);
        const QString inc = f.build->buildDirectory() + "/headers";
        QCOMPARE(testenv::readFile(inc + "/macros.inc"), QByteArray("MACROS"));
        QCOMPARE(testenv::readFile(inc + "/sys/regs.inc"), QByteArray("REGS"));
        // In the tree the file is headers/nested/headers/deep.inc; in the build folder the inner
        // "headers" level is gone.
        QCOMPARE(testenv::readFile(inc + "/nested/deep.inc"), QByteArray("DEEP"));
        const QString ran = assembler == "FASM" ? fasm : s.as;
        QCOMPARE(runsOf(ran).size(), 1);
        // Each run adds one line to this file. With a single source there is one line, so the
        // whole content can be compared.
        const QByteArray env = testenv::readFile(ran + ".env");
        QCOMPARE(env, assembler == "FASM" ? ("headers=" + inc + "\n").toUtf8() : QByteArray("headers=\n"));
    }

    // A received project may link its build folder anywhere: nothing there
    // is deleted and the build fails.
    void linkedBuildFolderIsRefused_data()
    {
        QTest::addColumn<bool>("viaCleanAction");
        QTest::newRow("build") << false;
        QTest::newRow("Clean Build") << true;
    }
    void linkedBuildFolderIsRefused()
    {
        QFETCH(bool, viaCleanAction);
        Setup s = setup();
        BuildFixture &f = *s.f;
        QTemporaryDir outside;
        testenv::writeFile(outside.filePath("canary.txt"), "alive");
        const QString buildDir = f.build->buildDirectory();
        // The real folder has to go first, because a link cannot be created under a name that is
        // taken.
        QVERIFY(QDir(buildDir).removeRecursively());
        QVERIFY(QFile::link(outside.path(), buildDir));
        f.source("a.s", "nop\n");
        QSignalSpy tabs(&f.project, &ProjectController::requestSwitchConsoleTab);
        // Cleaning directly and cleaning as part of a build must refuse alike: one finished signal
        // that reports failure, one tab request, one message, and no assembler run.
        if (viaCleanAction)
            QVERIFY(!f.build->cleanBuildDirectory());
        else
            f.build->buildAll();
        QVERIFY(!f.waitFinished());
        QCOMPARE(f.finished->count(), 1);
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(testenv::readFile(outside.filePath("canary.txt")), QByteArray("alive"));
        QVERIFY(f.logged("[ERR] Dossier de build refusé : " + buildDir));
        QCOMPARE(runsOf(s.as).size(), 0);
    }

    // Unlike a linked build folder, a link in place of the header folder does not fail the build.
    // The link is removed and a real folder takes its place, while the folder it pointed to keeps
    // its content.
    void linkedIncludeFolderIsOnlyUnlinked()
    {
        Setup s = setup();
        BuildFixture &f = *s.f;
        QTemporaryDir outside;
        testenv::writeFile(outside.filePath("canary.txt"), "alive");
        const QString inc = f.build->buildDirectory() + "/headers";
        QVERIFY(QFile::link(outside.path(), inc));
        f.source("a.s", "nop\n");
        f.build->buildAll();
        QVERIFY(f.waitFinished());
        QCOMPARE(testenv::readFile(outside.filePath("canary.txt")), QByteArray("alive"));
        // isDir() follows links and would also be true for the link itself, so the link has to be
        // ruled out first.
        QVERIFY(!QFileInfo(inc).isSymLink());
        QVERIFY(QFileInfo(inc).isDir());
    }

    // Puts the name into the project file on disk, since that is the way a received project brings
    // it. The project is closed before the edit and opened again after it, so that the changed
    // file is what gets loaded.
    void projectNameOutsideIsRefused()
    {
        Setup s = setup();
        BuildFixture &f = *s.f;
        f.source("a.s", "nop\n");
        // The name as a received project file may carry it.
        const QString folder = f.path();
        QVERIFY(f.project.closeProject());
        const QString file = folder + "/.quorlix_project";
        QJsonObject json = QJsonDocument::fromJson(testenv::readFile(file)).object();
        json["name"] = "../x";
        testenv::writeFile(file, QJsonDocument(json).toJson());
        QVERIFY(f.project.openProject(folder));
        // Opening keeps the name as it is, which shows that the refusal below comes from the
        // build.
        QCOMPARE(f.project.getConfig().name, QString("../x"));
        QSignalSpy tabs(&f.project, &ProjectController::requestSwitchConsoleTab);
        f.build->buildAll();
        QVERIFY(!f.waitFinished());
        QVERIFY(f.logged("[ERR] Nom de projet refusé : ../x"));
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(runsOf(s.ld).size(), 0);
        // The build folder lies directly in the project folder, so "../x" seen from there is x in
        // the project folder. Both checks look at that place.
        QVERIFY(!QFileInfo::exists(f.path() + "/x"));
        QVERIFY(!QFileInfo::exists(f.build->buildDirectory() + "/../x"));
    }

    // Sets the names on the nodes after they were created, as a loaded tree could hold them. A
    // refused header is skipped with a warning, the others are still copied, and the build
    // succeeds.
    void craftedHeaderNameIsSkipped()
    {
        Setup s = setup();
        BuildFixture &f = *s.f;
        ProjectNode *headers = f.folder("headers");
        f.file(headers, "good.inc", "GOOD");
        f.file(headers, "evil.inc", "EVIL")->name = "../evil.inc";
        f.folder("sub", headers)->name = "..";
        f.source("a.s", "nop\n");
        f.build->buildAll();
        QVERIFY(f.waitFinished());
        // Copied under the name "../evil.inc", the file would leave the headers folder and land
        // here, one level up.
        QVERIFY(!QFileInfo::exists(f.build->buildDirectory() + "/evil.inc"));
        QVERIFY(f.logged("[WRN] En-tête ignoré, nom refusé : ../evil.inc"));
        QVERIFY(f.logged("[WRN] En-tête ignoré, nom refusé : .."));
        QCOMPARE(testenv::readFile(f.build->buildDirectory() + "/headers/good.inc"), QByteArray("GOOD"));
    }

    void refusedStoreIdFails()
    {
        Setup s = setup();
        BuildFixture &f = *s.f;
        // The store id is what the physical path is made from, so changing it on the node points
        // the source at a path outside the store. The build has to stop before the assembler sees
        // it.
        f.source("a.s", "nop\n")->storeId = "../../.bashrc";
        f.build->buildAll();
        QVERIFY(!f.waitFinished());
        QVERIFY(f.logged("[ERR] Source refusée par le stockage : a.s"));
        QCOMPARE(runsOf(s.as).size(), 0);
    }

    // The flag says which tool still works: false silences the assembler, so a.o is missing; true
    // silences the linker, so demo is missing.
    void exitZeroWithoutOutputFails_data()
    {
        QTest::addColumn<bool>("assemblerWrites");
        QTest::newRow("assembler") << false;
        QTest::newRow("linker") << true;
    }
    // An exit code of 0 is not enough for a step to succeed: the output file has to be there as
    // well. The message names the full path of the file that was not produced.
    void exitZeroWithoutOutputFails()
    {
        QFETCH(bool, assemblerWrites);
        FakeTool silent;
        silent.writeOutput = false;
        Setup s = assemblerWrites ? setup(FakeTool(), silent) : setup(silent);
        BuildFixture &f = *s.f;
        f.source("a.s", "nop\n");
        // A stale output of an earlier build must not count.
        testenv::writeFile(f.build->buildDirectory() + "/demo", "old");
        QSignalSpy tabs(&f.project, &ProjectController::requestSwitchConsoleTab);
        f.build->buildAll();
        QVERIFY(!f.waitFinished());
        const QString missing = f.build->buildDirectory() + (assemblerWrites ? "/demo" : "/a.o");
        QVERIFY2(f.logged("[ERR] L'outil s'est terminé sans produire " + missing + "."),
                 qPrintable(f.console.toPlainText()));
        QCOMPARE(tabs.count(), 1);
    }

    // The tool's standard input is closed: a tool that reads it ends.
    void toolReadingStandardInputEnds()
    {
        Setup s = setup();
        BuildFixture &f = *s.f;
        f.configure([](ProjectConfig &c) {
            c.assembler = "Custom";
            c.customPath = "/bin/sh";
            // The quoted part reaches sh as the single script argument of -c. "read" returns at
            // once at the end of input and the object is written; if standard input stayed open,
            // it would wait and the build would not end.
            c.asmFlags = "-c \"read line; printf obj > $OUTPATH\" sh $SRCPATH";
        });
        f.source("a.s", "nop\n");
        f.build->buildAll();
        QVERIFY(f.waitFinished(10000));
        QVERIFY(QFileInfo::exists(f.build->buildDirectory() + "/a.o"));
    }

    // Closing the project frees the nodes the build holds: the build ends
    // at once and touches none of them (AddressSanitizer watches).
    void closingMidStepEndsTheBuild()
    {
        FakeTool slow;
        slow.before = "sleep 3\n";
        Setup s = setup(slow);
        BuildFixture &f = *s.f;
        f.source("a.s", "nop\n");
        f.source("b.s", "nop\n");
        f.build->buildAll();
        // Keeps the event loop turning until the first step is under way. The script logs its call
        // before it sleeps, so the project is closed in the middle of that step.
        QTRY_COMPARE(runsOf(s.as).size(), 1);
        QVERIFY(f.project.closeProject());
        // Checked straight after closeProject(), with no event loop in between: the finished
        // signal has to come during the call itself.
        QCOMPARE(f.finished->count(), 1);
        QCOMPARE(f.finished->first().first().toBool(), false);
        QVERIFY(f.logged("[ERR] Build interrompu : le projet a été fermé."));
        // Leaves time for late events of the stopped step. They must neither signal a second end
        // nor start the assembler for b.s.
        QTest::qWait(300);
        QCOMPARE(f.finished->count(), 1);
        QCOMPARE(runsOf(s.as).size(), 1);
    }

    // a.s and deep/a.asm both lead to a.o. The build warns and goes on, and the object must be on
    // the link line once, since naming it twice would define its symbols twice.
    void sameBaseNameWarns()
    {
        Setup s = setup();
        BuildFixture &f = *s.f;
        f.source("a.s", "nop\n");
        f.file(f.folder("deep", f.folder("src")), "a.asm", "nop\n");
        f.build->buildAll();
        QVERIFY(f.waitFinished());
        QVERIFY(f.logged("[WRN] Deux sources produisent le même objet a.o : seul le dernier sera lié."));
        const QString obj = f.build->buildDirectory() + "/a.o";
        QCOMPARE(runsOf(s.ld).last().count(obj), 1);
        // Both sources show an entry; the model keeps tree names unique.
        QCOMPARE(f.treeOutputs().size(), 3);
        QCOMPARE(f.treeOutputs().first(), QString("a.o"));
    }

    // A relative library path is looked up from the project folder and handed to the linker as
    // written. One that is not found is left out of the link with a warning, and the build still
    // succeeds.
    void relativeLibraryIsFoundInTheProject()
    {
        Setup s = setup();
        BuildFixture &f = *s.f;
        testenv::writeFile(f.path() + "/libs/extra.a", "!<arch>\n");
        f.configure([](ProjectConfig &c) { c.libraries = {"libs/extra.a", "nope.a"}; });
        f.source("a.s", "nop\n");
        f.build->buildAll();
        QVERIFY(f.waitFinished());
        QVERIFY(runsOf(s.ld).last().contains("libs/extra.a"));
        QVERIFY(!runsOf(s.ld).last().contains("nope.a"));
        QVERIFY(f.logged("[WRN] Bibliothèque introuvable : nope.a"));
    }

    // The runner runs static programs only: a Linux target links statically,
    // with its C runtime where the driver finds one, else without it. The
    // driver is asked once.
    void linuxTargetLinksStatically_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("C runtime installed") << true;
        QTest::newRow("no C runtime") << false;
    }
    void linuxTargetLinksStatically()
    {
        QFETCH(bool, installed);
        // The driver's answer is a path, so the file is created for real: an answer that names no
        // existing file would not show an installed runtime.
        const QString crt = toolDir.filePath("crt1.o");
        testenv::writeFile(crt, "");
        FakeTool driver;
        // The case matches the query for crt1.o alone, so the later link call prints nothing
        // extra.
        if (installed)
            driver.before = "case \"$*\" in *-print-file-name=crt1.o*) echo '" + crt.toUtf8() + "';; esac\n";
        Setup s = setup(FakeTool(), driver);
        BuildFixture &f = *s.f;
        f.source("a.s", "nop\n");
        // Two builds in a row must give three driver calls: one query and two links. The answer to
        // the query is kept for the second build.
        for (int build = 0; build < 2; ++build) {
            f.finished->clear();
            f.build->buildAll();
            QVERIFY(f.waitFinished());
        }
        const QString out = f.build->buildDirectory();
        const QStringList link = QStringList{"-target", "aarch64-linux-gnu", "-static"} +
                                 (installed ? QStringList() : QStringList{"-nostdlib"}) +
                                 QStringList{"-e", "main", out + "/a.o", "-o", out + "/demo"};
        QCOMPARE(runsOf(s.ld),
                 (QList<QStringList>{{"-target", "aarch64-linux-gnu", "-print-file-name=crt1.o"}, link, link}));
        const QString warning = "[WRN] Pas de bibliothèque C pour la cible aarch64-linux-gnu sur ce système : "
                                "liaison statique sans elle (-static -nostdlib)";
        // The query is made once, yet the warning belongs to each build, so it is expected twice
        // after two builds.
        QCOMPARE(f.console.toPlainText().count(warning), installed ? 0 : 2);
    }

    // A link that fails on a missing C runtime or library names the setting to change.
    void missingLibraryNamesTheSetting_data()
    {
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<bool>("hint");
        QTest::newRow("GNU ld, start file")
            << QByteArray("/usr/bin/aarch64-linux-gnu-ld: cannot find Scrt1.o: No such file or directory") << true;
        QTest::newRow("GNU ld, library") << QByteArray("/usr/bin/ld: cannot find -lgcc_s: No such file or directory")
                                         << true;
        QTest::newRow("ld.lld, library") << QByteArray("ld.lld: error: unable to find library -lc") << true;
        QTest::newRow("ld.lld, start file")
            << QByteArray("ld.lld: error: cannot open crtbeginS.o: No such file") << true;
        QTest::newRow("undefined symbol") << QByteArray("ld.lld: error: undefined symbol: printf") << false;
    }
    void missingLibraryNamesTheSetting()
    {
        QFETCH(QByteArray, error);
        QFETCH(bool, hint);
        FakeTool driver;
        // The query ends early with success and no answer, so the error text and exit code 1 come
        // from the link step alone.
        driver.before = "case \"$*\" in *-print-file-name*) exit 0;; esac\necho '" + error + "' >&2\nexit 1\n";
        Setup s = setup(FakeTool(), driver);
        BuildFixture &f = *s.f;
        f.source("a.s", "nop\n");
        f.build->buildAll();
        QVERIFY(!f.waitFinished());
        const QString line = "[ERR] Bibliothèque C ou bibliothèque introuvable pour la cible : installez-la, ou, si le "
                             "programme fournit son propre _start, ajoutez -nostdlib -static aux Drapeaux Linker "
                             "(Propriétés du projet, onglet Liaison).";
        // The hint must appear once for a missing start file or library and not at all for an
        // undefined symbol, which no installed package would cure.
        QCOMPARE(f.console.toPlainText().count(line), hint ? 1 : 0);
        QVERIFY(f.logged("[ERR] Echec de l'etape actuelle. Build interrompu."));
    }

    // A Build or Run refused while a single-file build runs leaves that
    // build's export list alone.
    void refusedRequestKeepsTheExports()
    {
        // The exports are read from the object's symbols, so a real object is needed here; the
        // fake tool's usual "obj" text holds none.
        const QString clang = QStandardPaths::findExecutable("clang");
        if (clang.isEmpty())
            QSKIP("clang is not installed");
        const QString object = toolDir.filePath("compute.obj");
        const QString source = toolDir.filePath("compute.s");
        testenv::writeFile(source, ".text\n.globl compute\ncompute:\n  ret\n");
        QProcess cc;
        cc.start(clang, {"-target", "x86_64-pc-windows-msvc", "-c", source, "-o", object});
        QVERIFY(cc.waitForFinished(20000) && cc.exitCode() == 0);

        FakeTool slow;
        // Turned off because the usual output step runs after these lines and would overwrite the
        // copied object with "obj".
        slow.writeOutput = false;
        slow.before = "sleep 0.5\nprev=\nfor a in \"$@\"; do [ \"$prev\" = -o ] && cp '" + object.toUtf8() +
                      "' \"$a\"; prev=\"$a\"; done\n";
        Setup s = setup(slow);
        BuildFixture &f = *s.f;
        f.configure([](ProjectConfig &c) {
            c.arch = "x86_64 (PC / Desktop)";
            c.cpu = "Generic x86_64";
            c.format = TV::PE;
            c.abi = TV::ABI_X64_MSVC;
            c.type = TV::PROJ_DLL;
            c.exportGlobal = true;
        });
        ProjectNode *main = f.source("main.s", "nop\n");
        // The first request is accepted and returns true. The full build and the repeated request
        // come during the half second of sleep and must not touch the list of exports being
        // collected.
        QVERIFY(f.build->assembleFile(main));
        f.build->buildAll();
        QVERIFY(!f.build->assembleFile(main));
        QVERIFY(f.waitFinished());
        QCOMPARE(runsOf(s.as).size(), 1);
        // The single-file build of a DLL goes on to a link, and its command has to carry the
        // symbol found in the copied object.
        QVERIFY2(runsOf(s.ld).last().contains("/EXPORT:compute"), qPrintable(runsOf(s.ld).last().join(' ')));
    }

    // A character split across two chunks of output is shown whole.
    void outputIsDecodedAcrossChunks()
    {
        FakeTool speaking;
        // The letter é is the two bytes 303 251 in octal UTF-8. The pause between them makes the
        // controller receive the bytes in separate reads.
        speaking.before = "printf 'caf\\303' >&2; sleep 0.3; printf '\\251 warning\\n' >&2\n";
        Setup s = setup(speaking);
        BuildFixture &f = *s.f;
        f.source("a.s", "nop\n");
        f.build->buildAll();
        QVERIFY(f.waitFinished());
        QVERIFY2(f.logged(QString::fromUtf8("\xc3\xa9 warning")), qPrintable(f.console.toPlainText()));
        // A chunk decoded by itself would turn each half of the letter into a replacement
        // character.
        QVERIFY(!f.console.toPlainText().contains(QChar::ReplacementCharacter));
    }
};

QUORLIX_TEST_MAIN(TestBuildController)
#include "tst_buildcontroller.moc"
