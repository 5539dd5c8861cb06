/*
 * Checks how zuhost::readPluginMetadata finds the JSON between "@METADATA:" and "@" in a plug-in
 * file. Each data row becomes either a real object file, built with the system assembler, or a
 * plain Lua script, and the object read back is compared with the expected bytes. An empty
 * expectation means that no metadata may be found.
 */
#include "testenv.h"
#include "zuhost.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

class TestZuhostDeployment : public QObject
{
    Q_OBJECT

    QTemporaryDir work;

    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // An object file assembled here, carrying the given bytes in its data.
    QString assemble(const QString &name, const QByteArray &data)
    {
        const QString source = work.filePath(name + ".s");
        QByteArray text = ".text\n.globl wakeup\nwakeup:\n ret\n.section .rodata\n";
        // Backslashes are doubled before quotes are escaped; the other order would double the
        // backslashes just added. The text "x" with its quotes becomes \"x\".
        if (!data.isEmpty())
            text += ".ascii \"" + QByteArray(data).replace("\\", "\\\\").replace("\"", "\\\"") + "\"\n";
        // Zero bytes follow the text, so the unterminated row has no closing @ right after its
        // brace.
        text += ".fill 64, 1, 0\n";
        write(source, text);
        const QString object = work.filePath(name + ".o");
        QProcess as;
        as.start("as", {"-o", object, source});
        if (!as.waitForFinished(10000) || as.exitCode() != 0)
            return QString();
        return object;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
    }

    void readPluginMetadata_data()
    {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QByteArray>("expected");
        // The keys stand in alphabetical order without spaces, because QJsonObject sorts its keys
        // and the compact form is compared byte for byte.
        const QByteArray json =
            "{\"id\":\"com.quorlix.core.network\",\"name\":\"Network Engine\",\"origin\":\"core\",\"tag\":\"network.http\",\"type\":\"native\",\"version\":\"3.5.1002\"}";
        QTest::newRow("object file") << "@METADATA:" + json + "@" << true << json;
        QTest::newRow("no marker") << QByteArray("plain data") << true << QByteArray();
        QTest::newRow("}@ inside the object") << QByteArray("@METADATA:{\"id\":\"a}@b\"}@") << true << QByteArray();
        QTest::newRow("unterminated") << QByteArray("@METADATA:{\"id\":\"x\"}") << true << QByteArray();
        QTest::newRow("script") << "-- @METADATA:" + json + "@\n" + QByteArray(80, '-') << false << QByteArray();
    }
    void readPluginMetadata()
    {
        QFETCH(QByteArray, marker);
        QFETCH(bool, binary);
        QFETCH(QByteArray, expected);
        QString path;
        if (binary) {
            // The row name becomes the file name, so rows need distinct names without a slash.
            path = assemble(QTest::currentDataTag(), marker);
            QVERIFY2(!path.isEmpty(), "as failed");
        } else {
            path = work.filePath("com.quorlix.tool.lua");
            write(path, marker);
        }
        zuhost host;
        const QJsonObject object = host.readPluginMetadata(path);
        // An empty object would print as {}, so it is turned into empty bytes to match the rows.
        QCOMPARE(object.isEmpty() ? QByteArray() : QJsonDocument(object).toJson(QJsonDocument::Compact), expected);
    }

    void readPluginMetadataOfMissingFile()
    {
        zuhost host;
        QVERIFY(host.readPluginMetadata(work.filePath("missing.so")).isEmpty());
    }
};

QUORLIX_TEST_MAIN(TestZuhostDeployment)
#include "tst_zuhostdeployment.moc"
