/*
 * Runs the project's format.sh under bash and judges it by exit code, printed text and the bytes
 * left on disk. The main test builds a small source tree in a temporary folder, so the real
 * sources stay out of it, then goes through check, format and check again on that same tree; each
 * step relies on the state the one before left. The helpers at the top write and read files and
 * start processes.
 */
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray unformatted = "int  f( ){return 0;}\n";

bool write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Run
{
    // Stays -1 when the program cannot start, crashes or runs past the 60-second limit, so it
    // matches none of the codes 0, 1 and 2 the tests expect.
    int code = -1;
    QString output;
};

Run run(const QString &folder, const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    Run r;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

} // namespace

class TestFormatScript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip here skips every test in the class, the usage one too.
        if (QStandardPaths::findExecutable("clang-format-14").isEmpty() &&
            QStandardPaths::findExecutable("clang-format").isEmpty())
            QSKIP("clang-format is not installed here");
    }

    // The check fails on the project's own files only, and formatting leaves
    // build trees and generated files as they are.
    void formatsOnlyOwnFiles_data()
    {
        QTest::addColumn<bool>("git");
        QTest::newRow("git work tree") << true;
        QTest::newRow("plain folder") << false;
    }
    void formatsOnlyOwnFiles()
    {
        QFETCH(bool, git);
        if (git && QStandardPaths::findExecutable("git").isEmpty())
            QSKIP("git is not installed here");
        QTemporaryDir dir;
        const QString root = dir.path();
        QVERIFY(QDir().mkpath(root + "/scripts"));
        QVERIFY(QFile::copy(QStringLiteral(QUORLIX_SOURCE_DIR "/scripts/format.sh"), root + "/scripts/format.sh"));
        QVERIFY(write(root + "/.clang-format", "BasedOnStyle: LLVM\n"));
        // In the git row build/driver.h is staged while core/own.cpp stays untracked, and the
        // check must report both. In the plain row nothing is asserted about build/driver.h.
        const QStringList own{"core/own.cpp", "build/driver.h"};
        const QStringList foreign{"_out/gen.cpp", "_out/ui_window.h", "core/core_autogen/moc_own.cpp"};
        for (const QString &f : own + foreign)
            QVERIFY(write(root + "/" + f, unformatted));
        // Build trees: the one beside the sources and one configured into
        // the source folder "build" by mistake.
        QVERIFY(write(root + "/_out/CMakeCache.txt", "# cache\n"));
        QVERIFY(write(root + "/build/CMakeCache.txt", "# cache\n"));
        if (git) {
            QCOMPARE(run(root, "git", {"init", "-q"}).code, 0);
            // Staging needs no user identity, unlike a commit, so it works with an isolated git
            // configuration.
            QCOMPARE(run(root, "git", {"add", "build/driver.h"}).code, 0);
        }

        const Run check = run(root, "bash", {"scripts/format.sh", "--check"});
        QCOMPARE(check.code, 1);
        // The folder is part of the search because own.cpp alone would also match moc_own.cpp, a
        // generated file.
        QVERIFY2(check.output.contains("core/own.cpp"), qPrintable(check.output));
        for (const QString &f : foreign)
            QVERIFY2(!check.output.contains(QFileInfo(f).fileName()), qPrintable(check.output));
        if (git)
            QVERIFY2(check.output.contains("build/driver.h"), qPrintable(check.output));

        const Run format = run(root, "bash", {"scripts/format.sh"});
        QVERIFY2(format.code == 0, qPrintable(format.output));
        QCOMPARE(read(root + "/core/own.cpp"), QByteArray("int f() { return 0; }\n"));
        for (const QString &f : foreign)
            QCOMPARE(read(root + "/" + f), unformatted);
        // The foreign files are still unformatted here, so exit code 0 also shows that the check
        // passes over them.
        const Run again = run(root, "bash", {"scripts/format.sh", "--check"});
        QVERIFY2(again.code == 0, qPrintable(again.output));
    }

    void unknownOptionIsRefused()
    {
        const Run r = run(QStringLiteral(QUORLIX_SOURCE_DIR), "bash", {"scripts/format.sh", "--frobnicate"});
        QCOMPARE(r.code, 2);
        QVERIFY(r.output.contains("usage"));
    }
};

QUORLIX_TEST_MAIN_APP(TestFormatScript, QCoreApplication)
#include "tst_formatscript.moc"
