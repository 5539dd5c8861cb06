/*
 * Checks how ReportWriter keeps program output apart from its own report lines on one shared
 * stream. Text from the program is split into lines, a line that could pass for a report line gets
 * a "> " prefix, and the amount is capped so that the report still fits. Most tests run a writer
 * on a temporary file through capture() and compare the exact bytes.
 */
#include "reportwriter.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QTemporaryFile>

#include <unistd.h>

class TestReportWriter : public QObject
{
    Q_OBJECT

private:
    // Everything the writer put on a file descriptor.
    static QByteArray capture(const std::function<void(ReportWriter &)> &body)
    {
        QTemporaryFile file;
        if (!file.open())
            return QByteArray();
        {
            // The inner scope destroys the writer before the file is read, so whatever it does at
            // its end is included.
            ReportWriter w(file.handle());
            body(w);
        }
        // Writing through the descriptor moved the file position, so reading has to start again
        // from 0.
        file.seek(0);
        return file.readAll();
    }

private slots:
    void neutralise_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("changed");
        QTest::newRow("register") << QByteArray("REG:X0:1") << true;
        QTest::newRow("after white space") << QByteArray("  \tERR:CRASH:x at 0x0") << true;
        QTest::newRow("end line") << QByteArray("---QUORLIX_RESULT_END---") << true;
        QTest::newRow("entry") << QByteArray("INF:ENTRY:400000") << true;
        QTest::newRow("vector") << QByteArray("SIMD:0:0") << true;
        // White space is more than ASCII here: a reader that trims Unicode spaces would otherwise
        // see a report line.
        QTest::newRow("after a no-break space") << QByteArray("\xc2\xa0REG:X0:1") << true;
        QTest::newRow("after an ideographic space") << QByteArray("\xe3\x80\x80"
                                                                  "ERR:ABI:0")
                                                    << true;
        QTest::newRow("other INF") << QByteArray("INF:OTHER") << false;
        QTest::newRow("prefix later in the line") << QByteArray("hello REG:X0:1") << false;
        QTest::newRow("lower case") << QByteArray("reg:x0:1") << false;
    }

    void neutralise()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, changed);
        const QByteArray out = ReportWriter::neutralise(line);
        QCOMPARE(out != line, changed);
        // The prefix is put before the whole line, leading white space included, and the rest
        // stays as it was.
        if (changed)
            QCOMPARE(out, "> " + line);
    }

    void splitsProgramOutputIntoLines()
    {
        const QByteArray out = capture([](ReportWriter &w) {
            // "tw" has no line end yet, so it must be held until the next call completes it to
            // "two". Ending the output supplies the line feed missing after "last".
            w.programOutput("one\ntw", 6);
            w.programOutput("o\nREG:X1:5\nlast", 15);
            w.endProgramOutput();
        });
        QCOMPARE(out, QByteArray("one\ntwo\n> REG:X1:5\nlast\n"));
    }

    // A quoted name holding a line feed cannot start a report line.
    void notesKeepEmbeddedLinesNeutral()
    {
        const QByteArray out =
            capture([](ReportWriter &w) { w.note(QStringLiteral("entry 'f\nERR:ABI:0' not found")); });
        QCOMPARE(out, QByteArray("[runner] entry 'f\n> ERR:ABI:0' not found\n"));
    }

    // Terminal text is cut early enough that the report lines still fit the
    // reader's 20480-byte limit.
    void keepsRoomForTheReport()
    {
        // With its line feed a line is 100 bytes, so 400 of them make 40000, about twice the
        // limit.
        const QByteArray line(99, 'a');
        const QByteArray out = capture([&](ReportWriter &w) {
            for (int i = 0; i < 400; ++i)
                w.programOutput((line + '\n').constData(), line.size() + 1);
            // These lines add about 3.6 KB after the cap has been reached, and all 70 must survive
            // along with the end line.
            for (int i = 0; i < 70; ++i)
                w.report("REG:X1:0000000000000001 padding to fifty bytes ....");
            w.report("---QUORLIX_RESULT_END---");
        });
        QVERIFY(out.size() <= ReportWriter::kTotalLimit);
        QVERIFY(out.contains("program output truncated"));
        QVERIFY(out.endsWith("---QUORLIX_RESULT_END---\n"));
        QCOMPARE(out.count("REG:X1:"), 70);
    }
};

QUORLIX_TEST_MAIN_APP(TestReportWriter, QCoreApplication)

#include "tst_reportwriter.moc"
