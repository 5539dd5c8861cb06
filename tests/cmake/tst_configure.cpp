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
        cmake.setWorkingDirectory(source.path());
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(CMAKE_PROGRAM), {"-S", ".", "-B", binaryDir});
        QVERIFY(cmake.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(cmake.readAll());
        QVERIFY2(cmake.exitCode() != 0, qPrintable(output));
        QVERIFY2(output.contains("cannot be a build folder"), qPrintable(output));
        QVERIFY2(output.contains("-B _build"), qPrintable(output));
        QVERIFY(driver.open(QIODevice::ReadOnly));
        QCOMPARE(driver.readAll(), QByteArray("# build driver\n"));
    }
};

QUORLIX_TEST_MAIN_APP(TestConfigure, QCoreApplication)
#include "tst_configure.moc"
