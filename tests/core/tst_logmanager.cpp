#include "logmanager.h"
#include "testenv.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QThread>
#include <QtConcurrent>

class TestLogManager : public QObject
{
    Q_OBJECT

private slots:
    void formatsExactHtml()
    {
        QCOMPARE(LogManager::formatLine("09:05:03", LogLevel::OK, "a < b"),
                 QStringLiteral("<span style='color: #666666;'>09:05:03</span><span style='color: #A3BE8C; "
                                "font-weight: bold;'> [OK] </span><span style='color: #D4D4D4;'> a &lt; b</span>"));
    }

    void levelTable_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("colour");
        QTest::newRow("OK") << 0 << "[OK] "
                            << "#A3BE8C";
        QTest::newRow("ERR") << 1 << "[ERR] "
                             << "#FF5F56";
        QTest::newRow("WRN") << 2 << "[WRN] "
                             << "#F59E0B";
        QTest::newRow("RUN") << 3 << "[RUN] "
                             << "#61AFEF";
        QTest::newRow("INF") << 4 << "[INF] "
                             << "#81A1C1";
        QTest::newRow("DBG") << 5 << "[DBG] "
                             << "#B48EAD";
        QTest::newRow("PLG") << 6 << "[PLG] "
                             << "#B48EAD";
        QTest::newRow("7 falls back") << 7 << "[INF] "
                                      << "#81A1C1";
        QTest::newRow("-1 falls back") << -1 << "[INF] "
                                       << "#81A1C1";
    }
    void levelTable()
    {
        QFETCH(int, level);
        QFETCH(QString, tag);
        QFETCH(QString, colour);
        const QString html = LogManager::formatLine("00:00:00", static_cast<LogLevel>(level), "x");
        QVERIFY(html.contains(QStringLiteral("color: %1; font-weight: bold;'> %2</span>").arg(colour, tag)));
    }

    void writesToRegisteredPaneOnly()
    {
        QPlainTextEdit compile, general;
        LogManager::instance()->log(LogChannel::Issues, LogLevel::ERR, "nobody listens");
        LogManager::instance()->registerConsole(LogChannel::Compile, &compile);
        QVERIFY(compile.isReadOnly());
        QCOMPARE(compile.lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(!compile.isUndoRedoEnabled());
        LogManager::instance()->log(LogChannel::Compile, LogLevel::OK, "built");
        QCOMPARE(compile.document()->blockCount(), 1);
        QVERIFY(compile.toPlainText().contains(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d \\[OK\\]\\s+built$")));
        QVERIFY(general.toPlainText().isEmpty());

        // A second pane for the channel takes every later line.
        LogManager::instance()->registerConsole(LogChannel::Compile, &general);
        LogManager::instance()->log(LogChannel::Compile, LogLevel::INF, "second");
        QCOMPARE(compile.document()->blockCount(), 1);
        QVERIFY(general.toPlainText().contains("second"));
    }

    void destroyedPaneCountsAsUnregistered()
    {
        auto *pane = new QPlainTextEdit;
        LogManager::instance()->registerConsole(LogChannel::Application, pane);
        delete pane;
        LogManager::instance()->log(LogChannel::Application, LogLevel::OK, "lost");
        LogManager::instance()->registerConsole(LogChannel::Application, nullptr);
    }

    void capsAtFiveThousandLines()
    {
        QPlainTextEdit pane;
        LogManager::instance()->registerConsole(LogChannel::General, &pane);
        for (int i = 0; i < 5001; ++i)
            LogManager::instance()->log(LogChannel::General, LogLevel::INF, QString("line %1").arg(i));
        QCOMPARE(pane.document()->blockCount(), 5000);
        QVERIFY(pane.document()->firstBlock().text().endsWith("line 1"));
        QVERIFY(pane.document()->lastBlock().text().endsWith("line 5000"));
    }

    void workerThreadLinesArriveInOrder()
    {
        QPlainTextEdit pane;
        LogManager::instance()->registerConsole(LogChannel::Issues, &pane);
        QFuture<void> f = QtConcurrent::run([] {
            for (int i = 0; i < 200; ++i)
                LogManager::instance()->log(LogChannel::Issues, LogLevel::WRN, QString("w%1").arg(i));
        });
        f.waitForFinished();
        // Nothing touched the widget from the worker; the lines wait for the GUI thread.
        QCOMPARE(pane.document()->toPlainText(), QString());
        QTRY_COMPARE(pane.document()->blockCount(), 200);
        for (int i = 0; i < 200; ++i)
            QVERIFY(pane.document()->findBlockByNumber(i).text().endsWith(QString(" w%1").arg(i)));
    }
};

QUORLIX_TEST_MAIN(TestLogManager)
#include "tst_logmanager.moc"
