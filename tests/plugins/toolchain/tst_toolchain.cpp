#include "testenv.h"
#include "toolchainscanner.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The first entry of that name wins. A missing name gives a default toolInfo, so a caller that
// cares about presence has to compare the name as well.
toolInfo entry(const QList<toolInfo> &list, const QString &name)
{
    for (const toolInfo &t : list)
        if (t.name == name)
            return t;
    return toolInfo();
}

// A failing QVERIFY leaves just this helper: the calling test is marked as failed but runs on. The
// owner's execute permission is what makes the file count as a program.
void writeProgram(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// For "as" the script prints "as", so it can be started on any system with /bin/sh.
void makeTool(const QString &folder, const QString &name)
{
    writeProgram(folder + "/" + name, "#!/bin/sh\necho " + name.toUtf8() + "\n");
}

// The first bytes of an ELF program for a machine number no kernel knows.
QByteArray foreignElf(char elfClass)
{
    // The file is this header and nothing else; bytes not set below stay zero.
    QByteArray header(64, '\0');
    header.replace(0, 4, "\177ELF");
    header[4] = elfClass;
    header[5] = 1; // little endian
    header[6] = 1;
    header[16] = 2; // executable
    // Both bytes are equal, so the machine number reads 0x7777 in either byte order.
    header[18] = char(0x77);
    header[19] = char(0x77);
    return header;
}

// Why this machine cannot start the program, asked of the system directly.
QString startHere(const QString &program, const QStringList &arguments = {})
{
    // An empty result means the program started. How it goes on or ends plays no part.
    QProcess run;
    // A program that reads its standard input gets end of file at once instead of waiting.
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(program, arguments);
    // An empty error text would read as success, so a fixed text takes its place.
    if (!run.waitForStarted(10000))
        return run.errorString().isEmpty() ? QStringLiteral("cannot start") : run.errorString();
    // Starting was the whole question, so the program is ended, and waited for so that no process
    // is left behind.
    run.kill();
    run.waitForFinished(10000);
    return QString();
}

} // namespace

class TestToolchain : public QObject
{
    Q_OBJECT

private slots:
    // Every name the build asks for is in the list, found or not.
    void everyRegistryNameIsListed()
    {
        // An empty folder as the one place to search makes the outcome independent of the tools
        // installed here.
        QTemporaryDir empty;
        const QList<toolInfo> list = ToolchainScanner::scan({empty.path()});
        for (const char *name : {"GNU AS", "CLANG ASM", "NASM", "FASM", "GNU LD", "LLVM LLD", "LLVM LLD MACHO",
                                 "CLANG LINK", "GNU AR", "WIN SDK", "MINGW GCC"}) {
            const toolInfo t = entry(list, name);
            QCOMPARE(t.name, QString(name));
            QVERIFY(!t.available);
            QVERIFY(t.directory.isEmpty() && t.executable.isEmpty());
        }
    }

    // The tools installed on this machine are found where the PATH has them,
    // and they really run.
    void findsInstalledTools_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("programs");
        // Programs stand in order of preference: where both are installed, aarch64-linux-gnu-as is
        // the one expected and as is not.
        QTest::newRow("GNU AS") << "GNU AS" << QStringList{"aarch64-linux-gnu-as", "as"};
        QTest::newRow("CLANG ASM") << "CLANG ASM" << QStringList{"clang"};
        QTest::newRow("NASM") << "NASM" << QStringList{"nasm"};
        QTest::newRow("FASM") << "FASM" << QStringList{"fasm"};
        QTest::newRow("GNU LD") << "GNU LD" << QStringList{"aarch64-linux-gnu-ld", "ld"};
        QTest::newRow("LLVM LLD") << "LLVM LLD" << QStringList{"ld.lld"};
        QTest::newRow("LLVM LLD MACHO") << "LLVM LLD MACHO" << QStringList{"ld64.lld", "ld64.lld-14"};
        QTest::newRow("LLD LINK") << "LLD LINK" << QStringList{"lld-link"};
        QTest::newRow("CLANG LINK") << "CLANG LINK" << QStringList{"clang"};
        QTest::newRow("GNU AR") << "GNU AR" << QStringList{"aarch64-linux-gnu-ar", "ar"};
        QTest::newRow("riscv as") << "GNU AS riscv64-linux-gnu" << QStringList{"riscv64-linux-gnu-as"};
        QTest::newRow("arm ld") << "GNU LD arm-linux-gnueabihf" << QStringList{"arm-linux-gnueabihf-ld"};
    }
    void findsInstalledTools()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, programs);
        QString expected;
        // Keeps the first hit; the names after it are no longer looked up.
        for (const QString &p : programs)
            if (expected.isEmpty())
                expected = QStandardPaths::findExecutable(p);
        if (expected.isEmpty())
            QSKIP("not installed here");
        const toolInfo t = entry(ToolchainScanner::scan(), name);
        // The system's own answer picks the branch: a program that cannot start must be turned
        // down with a reason, one that can must be offered.
        const QString cannotStart = startHere(expected);
        if (!cannotStart.isEmpty()) {
            // Installed but not startable here (a 32-bit program on a 64-bit
            // only kernel): never offered.
            QVERIFY(!t.available);
            QVERIFY(!t.reservedText3.isEmpty());
            QSKIP(qPrintable(expected + " cannot be started on this machine: " + cannotStart));
        }
        QVERIFY2(t.available, qPrintable(t.reservedText3));
        QCOMPARE(QDir(t.directory).filePath(t.executable), expected);
        QProcess run;
        // FASM is run without arguments, the others with --version. readAll takes standard output
        // here, so the program must print something there.
        run.start(QDir(t.directory).filePath(t.executable), name == "FASM" ? QStringList() : QStringList{"--version"});
        QVERIFY(run.waitForFinished(10000));
        QVERIFY(!run.readAll().isEmpty());
    }

    // Only programs this machine can start are offered; the others say why.
    void startableProgramsOnly_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("reason");
        // The bytes of a program known to run on this machine, written again under the name nasm
        // by the test.
        QFile host("/bin/true");
        QVERIFY(host.open(QIODevice::ReadOnly));
        QTest::newRow("host program") << host.readAll() << true << QString();
        QTest::newRow("other machine") << foreignElf(2) << false << QString();
        QTest::newRow("other class") << foreignElf(1) << false << QString();
        QTest::newRow("not a program") << QByteArray("just some text\n") << false << QString();
        QTest::newRow("script") << QByteArray("#!/bin/sh\nexit 0\n") << true << QString();
        QTest::newRow("script with argument") << QByteArray("#! /bin/sh -e\nexit 0\n") << true << QString();
        QTest::newRow("interpreter missing")
            << QByteArray("#!/nonexistent/quorlix-sh\nexit 0\n") << false << "/nonexistent/quorlix-sh";
        QTest::newRow("env, interpreter missing")
            << QByteArray("#!/usr/bin/env quorlix-no-such-shell\n") << false << "quorlix-no-such-shell";
        // The temporary folder is not known yet when the rows are built, so the test puts its path
        // in place of %DIR%. The script then names the foreign ELF file as its interpreter.
        QTest::newRow("interpreter cannot start") << QByteArray("#!%DIR%/foreign\n") << false << QString();
    }
    void startableProgramsOnly()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, available);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        writeProgram(dir.filePath("foreign"), foreignElf(2));
        // The replacement changes content itself, so the check of its first characters further
        // down sees the final text.
        writeProgram(dir.filePath("nasm"), content.replace("%DIR%", dir.path().toUtf8()));
        const toolInfo t = entry(ToolchainScanner::scan({dir.path()}), "NASM");
        QCOMPARE(t.available, available);
        // A reason is given exactly when the program is not offered.
        QCOMPARE(t.reservedText3.isEmpty(), available);
        // Every text contains the empty string, so rows without a reason pass here whatever the
        // scanner wrote.
        QVERIFY2(t.reservedText3.contains(reason), qPrintable(t.reservedText3));
        // The scanner agrees with the system itself (env starts, then fails
        // to find what it is asked for).
        if (!content.startsWith("#!/usr/bin/env"))
            QCOMPARE(startHere(dir.filePath("nasm")).isEmpty(), available);
    }

    // A program built for another machine that never ends by itself: the
    // check starts it at most once and never waits for it to finish.
    void foreignProgramThatNeverEnds()
    {
        const QString as = QStandardPaths::findExecutable("aarch64-linux-gnu-as");
        const QString ld = QStandardPaths::findExecutable("aarch64-linux-gnu-ld");
        if (as.isEmpty() || ld.isEmpty())
            QSKIP("aarch64-linux-gnu binutils not installed here");
        QTemporaryDir dir;
        // A single branch to itself needs no library and makes no system call. It is linked under
        // the name nasm so that the scanner picks it up.
        writeProgram(dir.filePath("loop.s"), ".global _start\n_start:\n    b _start\n");
        QCOMPARE(QProcess::execute(as, {dir.filePath("loop.s"), "-o", dir.filePath("loop.o")}), 0);
        QCOMPARE(QProcess::execute(ld, {dir.filePath("loop.o"), "-o", dir.filePath("nasm")}), 0);
        // Can be either answer: the loop starts on an aarch64 machine or through an emulator set
        // up in the system, and fails elsewhere.
        const QString cannotStart = startHere(dir.filePath("nasm"));
        const toolInfo t = entry(ToolchainScanner::scan({dir.path()}), "NASM");
        QCOMPARE(t.available, cannotStart.isEmpty());
        // A second scan of the unchanged file must come to the same answer as the first.
        QCOMPARE(entry(ToolchainScanner::scan({dir.path()}), "NASM").available, t.available);
    }

    // A name that cannot start gives way to the next one that can.
    void laterNameAnswers()
    {
        QTemporaryDir dir;
        writeProgram(dir.filePath("aarch64-linux-gnu-as"), foreignElf(2));
        makeTool(dir.path(), "as");
        const toolInfo t = entry(ToolchainScanner::scan({dir.path()}), "GNU AS");
        QVERIFY(t.available);
        QCOMPARE(t.executable, QString("as"));
        // The refusal of the preferred name must not stay behind in an entry that is available.
        QVERIFY(t.reservedText3.isEmpty());
    }

    void preferenceOrderAndLinkNamesKept()
    {
        QTemporaryDir first, second;
        // The first folder has just as, the second has both names. The result must come from the
        // second, so the order of names outranks the order of folders.
        makeTool(second.path(), "as");
        makeTool(second.path(), "aarch64-linux-gnu-as");
        makeTool(first.path(), "as");
        makeTool(first.path(), "clang-15");
        // If the scanner resolved the link, the linker's entry would show clang-15 instead of
        // ld.lld.
        QVERIFY(QFile::link(first.path() + "/clang-15", first.path() + "/ld.lld"));
        const QList<toolInfo> list = ToolchainScanner::scan({first.path(), second.path()});
        // The main target's assembler wins over the host's, wherever it is.
        QCOMPARE(entry(list, "GNU AS").directory, second.path());
        QCOMPARE(entry(list, "GNU AS").executable, QString("aarch64-linux-gnu-as"));
        // There is no plain clang in either folder, so a name with a version number has to be
        // accepted.
        QCOMPARE(entry(list, "CLANG ASM").executable, QString("clang-15"));
        // A link keeps its own name: lld picks its flavour from it.
        QCOMPARE(entry(list, "LLVM LLD").executable, QString("ld.lld"));
        QVERIFY(!entry(list, "NASM").available);
        QCOMPARE(entry(list, "NASM").name, QString("NASM"));
    }
};

QUORLIX_TEST_MAIN_APP(TestToolchain, QCoreApplication)
#include "tst_toolchain.moc"
