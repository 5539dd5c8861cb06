#include "testenv.h"
#include "toolchainscanner.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

toolInfo entry(const QList<toolInfo> &list, const QString &name)
{
    for (const toolInfo &t : list)
        if (t.name == name)
            return t;
    return toolInfo();
}

void makeTool(const QString &folder, const QString &name)
{
    QFile f(folder + "/" + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho " + name.toUtf8() + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestToolchain : public QObject
{
    Q_OBJECT

private slots:
    // Every name the build asks for is in the list, found or not.
    void everyRegistryNameIsListed()
    {
        QTemporaryDir empty;
        const QList<toolInfo> list = ToolchainScanner::scan({empty.path()});
        for (const char *name : {"GNU AS", "CLANG ASM", "NASM", "FASM", "GNU LD", "LLVM LLD", "CLANG LINK",
                                 "GNU AR", "WIN SDK", "MINGW GCC"}) {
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
        QTest::newRow("GNU AS") << "GNU AS" << QStringList{"aarch64-linux-gnu-as", "as"};
        QTest::newRow("CLANG ASM") << "CLANG ASM" << QStringList{"clang"};
        QTest::newRow("NASM") << "NASM" << QStringList{"nasm"};
        QTest::newRow("FASM") << "FASM" << QStringList{"fasm"};
        QTest::newRow("GNU LD") << "GNU LD" << QStringList{"aarch64-linux-gnu-ld", "ld"};
        QTest::newRow("LLVM LLD") << "LLVM LLD" << QStringList{"ld.lld"};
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
        for (const QString &p : programs)
            if (expected.isEmpty())
                expected = QStandardPaths::findExecutable(p);
        if (expected.isEmpty())
            QSKIP("not installed here");
        const toolInfo t = entry(ToolchainScanner::scan(), name);
        QVERIFY(t.available);
        QCOMPARE(QDir(t.directory).filePath(t.executable), expected);
        QProcess run;
        run.start(QDir(t.directory).filePath(t.executable), name == "FASM" ? QStringList() : QStringList{"--version"});
        QVERIFY(run.waitForFinished(10000));
        QVERIFY(!run.readAll().isEmpty());
    }

    void preferenceOrderAndLinkNamesKept()
    {
        QTemporaryDir first, second;
        makeTool(second.path(), "as");
        makeTool(second.path(), "aarch64-linux-gnu-as");
        makeTool(first.path(), "as");
        makeTool(first.path(), "clang-15");
        QVERIFY(QFile::link(first.path() + "/clang-15", first.path() + "/ld.lld"));
        const QList<toolInfo> list = ToolchainScanner::scan({first.path(), second.path()});
        // The main target's assembler wins over the host's, wherever it is.
        QCOMPARE(entry(list, "GNU AS").directory, second.path());
        QCOMPARE(entry(list, "GNU AS").executable, QString("aarch64-linux-gnu-as"));
        QCOMPARE(entry(list, "CLANG ASM").executable, QString("clang-15"));
        // A link keeps its own name: lld picks its flavour from it.
        QCOMPARE(entry(list, "LLVM LLD").executable, QString("ld.lld"));
        QVERIFY(!entry(list, "NASM").available);
        QCOMPARE(entry(list, "NASM").name, QString("NASM"));
    }
};

QUORLIX_TEST_MAIN_APP(TestToolchain, QCoreApplication)
#include "tst_toolchain.moc"
