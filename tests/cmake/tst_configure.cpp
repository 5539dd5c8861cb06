/*
 * Runs the real cmake program as a child process and checks what it refuses: the build driver's
 * own folder as a build tree, and unfit web site addresses. Each test runs once per row of its
 * _data slot and judges cmake by its exit code and by the text it prints. Standard output and
 * error are merged, so a message is found on either stream.
 */
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The habit of "cmake -B build" must not turn the build driver's source
// folder into a build tree. Runs on a copy of the top-level project file,
// which stops before it needs anything else.
class TestConfigure : public QObject
{
    Q_OBJECT

private slots:
    void sourceBuildFolderIsRefused_data()
    {
        QTest::addColumn<QString>("binaryDir");
        QTest::newRow("build") << "build";
        // This spelling and the link below both reach the same folder as plain "build", so
        // comparing the text of the argument alone would not catch them.
        QTest::newRow("build/.") << "build/.";
        QTest::newRow("through a link") << "link-to-build";
    }
    void sourceBuildFolderIsRefused()
    {
        QFETCH(QString, binaryDir);
        QTemporaryDir source;
        QVERIFY(QFile::copy(QStringLiteral(QUORLIX_SOURCE_DIR "/CMakeLists.txt"), source.filePath("CMakeLists.txt")));
        QVERIFY(QDir(source.path()).mkdir("build"));
        QFile driver(source.filePath("build/CMakeLists.txt"));
        QVERIFY(driver.open(QIODevice::WriteOnly));
        driver.write("# build driver\n");
        driver.close();
        QVERIFY(QFile::link(source.filePath("build"), source.filePath("link-to-build")));

        QProcess cmake;
        // The relative -S and -B arguments resolve against this folder, which keeps the run on the
        // copy.
        cmake.setWorkingDirectory(source.path());
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(CMAKE_PROGRAM), {"-S", ".", "-B", binaryDir});
        QVERIFY(cmake.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(cmake.readAll());
        // A failure alone proves little, as the copy stands without the rest of the project; the
        // two messages show that cmake stopped for the expected reason.
        QVERIFY2(cmake.exitCode() != 0, qPrintable(output));
        QVERIFY2(output.contains("cannot be a build folder"), qPrintable(output));
        QVERIFY2(output.contains("-B _build"), qPrintable(output));
        QVERIFY(driver.open(QIODevice::ReadOnly));
        QCOMPARE(driver.readAll(), QByteArray("# build driver\n"));
    }

    // The welcome page's web site is given at configure time; only an https
    // address with a plain host gets through.
    void websiteAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("none") << "" << true;
        QTest::newRow("https") << "https://quorlix.example" << true;
        QTest::newRow("https with port, path and query") << "https://quorlix.example:8443/fr/?a=1&b=2#x" << true;
        QTest::newRow("http") << "http://quorlix.example" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "https://" << false;
        // What stands before the @ is user information, so the host is the name after it.
        QTest::newRow("user part") << "https://quorlix.example@evil.example" << false;
        QTest::newRow("quote") << "https://quorlix.example/\"onclick" << false;
        QTest::newRow("blank") << "https://quorlix.example/a b" << false;
    }
    void websiteAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        // The -D argument must come before -P, or the script runs without the variable.
        cmake.start(QStringLiteral(CMAKE_PROGRAM), {"-DQUORLIX_WEBSITE_URL=" + address, "-P",
                                                    QStringLiteral(QUORLIX_SOURCE_DIR "/cmake/QuorlixWebsite.cmake")});
        QVERIFY(cmake.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(cmake.readAll());
        // A crash also counts as not accepted here; the message checked next tells a real refusal
        // from other failures.
        QVERIFY2((cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0) == accepted, qPrintable(output));
        if (!accepted)
            QVERIFY2(output.contains("QUORLIX_WEBSITE_URL must be empty or an https:// address"), qPrintable(output));
    }
};

QUORLIX_TEST_MAIN_APP(TestConfigure, QCoreApplication)
#include "tst_configure.moc"
