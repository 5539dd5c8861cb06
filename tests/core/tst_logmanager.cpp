/*
 * Checks the HTML that LogManager makes for a line, which pane a channel's lines reach, the cap on
 * lines, and logging from another thread. The manager is one shared instance, so a registration
 * made in one test lasts into the next ones until it is replaced or its pane is destroyed. The
 * last test logs a burst through the manager, replays the same lines one at a time into a
 * reference pane with appendOnItsOwn, and compares both panes down to cursor and scroll bars.
 */
#include "logmanager.h"
#include "testenv.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QThread>
#include <QtTest>

#include <thread>

namespace {

// One line appended the way the console wrote each line on its own.
void appendOnItsOwn(QPlainTextEdit &pane, const QString &html)
{
    // Updates stay off until the end, so the steps in between are not painted.
    pane.setUpdatesEnabled(false);
    pane.appendHtml(html);
    QTextCursor cursor = pane.textCursor();
    // End alone would leave the cursor behind the last character. Going on to the start of the
    // line puts it at the left edge; in a wrapping pane that is the start of the last visual line,
    // not of the whole block.
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfLine);
    pane.setTextCursor(cursor);
    pane.ensureCursorVisible();
    // This comes after ensureCursorVisible, which may scroll either way: the final position is the
    // bottom and the left edge whatever it did.
    pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->maximum());
    pane.horizontalScrollBar()->setValue(pane.horizontalScrollBar()->minimum());
    pane.setUpdatesEnabled(true);
}

} // namespace

class TestLogManager : public QObject
{
    Q_OBJECT

private slots:
    void formatsExactHtml()
    {
        // The whole string is compared, blanks included: the tag carries one on each side and the
        // message has one in front. The message is escaped, so "<" arrives as "&lt;" and cannot
        // open a tag.
        QCOMPARE(LogManager::formatLine("09:05:03", LogLevel::OK, "a < b"),
                 QStringLiteral("<span style='color: #666666;'>09:05:03</span><span style='color: #A3BE8C; "
                                "font-weight: bold;'> [OK] </span><span style='color: #D4D4D4;'> a &lt; b</span>"));
    }

    void levelTable_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("colour");
        // Levels are given as plain numbers, so a change in the order of LogLevel shows up as a
        // wrong tag or colour.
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
        // PLG shares its colour with DBG; only the tag tells them apart.
        QTest::newRow("PLG") << 6 << "[PLG] "
                             << "#B48EAD";
        // 7 and -1 lie just beyond either end of the table and must both give the INF tag and
        // colour.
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
        // The bold style occurs in the tag's span only, so the pattern cannot match the time or
        // the message by mistake.
        QVERIFY(html.contains(QStringLiteral("color: %1; font-weight: bold;'> %2</span>").arg(colour, tag)));
    }

    void writesToRegisteredPaneOnly()
    {
        QPlainTextEdit compile, general;
        // A line for a channel without a pane has to be dropped quietly; the test passes this
        // point simply by going on.
        LogManager::instance()->log(LogChannel::Issues, LogLevel::ERR, "nobody listens");
        LogManager::instance()->registerConsole(LogChannel::Compile, &compile);
        QVERIFY(compile.isReadOnly());
        QCOMPARE(compile.lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(!compile.isUndoRedoEnabled());
        LogManager::instance()->log(LogChannel::Compile, LogLevel::OK, "built");
        // An empty document already has one block, and the first line has to fill it rather than
        // leave a blank line above.
        QCOMPARE(compile.document()->blockCount(), 1);
        // The tag ends with a blank and the message starts with one; \s+ leaves open how many
        // remain once the HTML is laid out.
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
        // The manager is not told that the pane goes away, so it has to notice the deletion by
        // itself before the next line.
        LogManager::instance()->registerConsole(LogChannel::Application, pane);
        delete pane;
        LogManager::instance()->log(LogChannel::Application, LogLevel::OK, "lost");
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
        // A thread of its own: waiting on a pooled task that has not started
        // yet runs it on the waiting (GUI) thread.
        std::thread worker([] {
            for (int i = 0; i < 200; ++i)
                LogManager::instance()->log(LogChannel::Issues, LogLevel::WRN, QString("w%1").arg(i));
        });
        // join blocks without running the event loop, so lines queued for this thread cannot be
        // delivered before the next check.
        worker.join();
        // Nothing touched the widget from the worker; the lines wait for the GUI thread.
        QCOMPARE(pane.document()->toPlainText(), QString());
        // QTRY_COMPARE runs the event loop while it waits, which is what lets the queued lines
        // reach the pane.
        QTRY_COMPARE(pane.document()->blockCount(), 200);
        for (int i = 0; i < 200; ++i)
            QVERIFY(pane.document()->findBlockByNumber(i).text().endsWith(QString(" w%1").arg(i)));
    }

    // Lines given together go in as one edit and leave the document, cursor
    // and scrolling exactly as appending them one by one did.
    void burstMatchesLineByLine_data()
    {
        QTest::addColumn<int>("earlier");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("cap");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("userCursor");
        const QStringList burst{"assemble <main.s>",
                                "link & go",
                                "run",
                                "a line much longer than the pane is wide, as a logged command line is",
                                "exit 0",
                                "done"};
        QTest::newRow("one line") << 0 << QStringList{"alone"} << 5000 << false << false;
        QTest::newRow("one line after earlier lines") << 3 << QStringList{"alone"} << 5000 << false << false;
        // Three lines for a cap of two: the single line must push out the oldest one.
        QTest::newRow("one line over the cap") << 2 << QStringList{"alone"} << 2 << false << false;
        QTest::newRow("a burst") << 0 << burst << 5000 << false << false;
        QTest::newRow("after earlier lines") << 3 << burst << 5000 << false << false;
        // Two earlier lines and six new ones meet a cap of 4, so the earlier ones and the first
        // two of the burst are dropped, leaving "run" to "done".
        QTest::newRow("over the cap") << 2 << burst << 4 << false << false;
        QTest::newRow("cursor left elsewhere") << 3 << burst << 5000 << false << true;
        QTest::newRow("wrapping pane") << 2 << burst << 5000 << true << false;
        // Separator characters inside a message might be taken for line ends, so these two rows
        // check that a burst treats them as single appends do.
        QTest::newRow("line separator") << 1 << QStringList{"a", QString("b") + QChar::LineSeparator + "c", "d"} << 5000
                                        << false << false;
        QTest::newRow("paragraph separator")
            << 1 << QStringList{"a", QString("b") + QChar::ParagraphSeparator + "c", "d"} << 5000 << false << false;
    }
    void burstMatchesLineByLine()
    {
        QFETCH(int, earlier);
        QFETCH(QStringList, messages);
        QFETCH(int, cap);
        QFETCH(bool, wrap);
        QFETCH(bool, userCursor);
        QPlainTextEdit pane;
        QPlainTextEdit reference;
        for (QPlainTextEdit *p : {&pane, &reference}) {
            p->resize(400, 120);
            p->show();
        }
        // Wrapping and scroll ranges depend on the real size of the viewport, so the pane has to
        // be on screen before lines are written.
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        LogManager::instance()->registerConsole(LogChannel::Application, &pane);
        // Registering sets a line wrap mode of its own, so the row's settings must follow it. The
        // reference is never registered and gets the same settings by hand.
        for (QPlainTextEdit *p : {&pane, &reference}) {
            p->setReadOnly(true);
            p->setUndoRedoEnabled(false);
            p->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            p->document()->setMaximumBlockCount(cap);
        }
        QStringList all;
        for (int i = 0; i < earlier; ++i)
            all << QString("earlier %1 with a long tail so that a narrow pane wraps it once or twice").arg(i);
        for (int i = 0; i < earlier; ++i)
            LogManager::instance()->log(LogChannel::Application, LogLevel::INF, all[i]);
        // Leaves a selection in the first line, as a user would, so the burst starts with the
        // cursor away from the end.
        if (userCursor) {
            QTextCursor selection(pane.document());
            selection.setPosition(2);
            selection.setPosition(9, QTextCursor::KeepAnchor);
            pane.setTextCursor(selection);
        }
        // Created after the earlier lines, so it counts the burst alone.
        QSignalSpy written(LogManager::instance(), &LogManager::lineWritten);
        QList<LogManager::Line> burst;
        for (const QString &message : messages)
            burst.append({LogLevel::RUN, message});
        LogManager::instance()->log(LogChannel::Application, burst);
        all << messages;
        // The burst is one edit in the document, yet lineWritten must still come once per message
        // and in order, with the message as third argument.
        QCOMPARE(written.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QCOMPARE(written.at(i).at(2).toString(), messages[i]);

        // The reference gets the same lines one by one, with the times they were given.
        QStringList times;
        // The clock may tick between the lines, so the times are read back from the pane. Only
        // blocks that begin with a time count; any others add nothing to the list.
        for (QTextBlock block = pane.document()->begin(); block.isValid(); block = block.next())
            if (QRegularExpression("^\\d\\d:\\d\\d:\\d\\d").match(block.text()).hasMatch())
                times << block.text().left(8);
        QVERIFY(!times.isEmpty());
        // Lines dropped by the cap left no time behind. With 8 lines and a cap of 4, four copies
        // of the oldest time are put in front; their value does not matter, since the reference
        // drops those lines too.
        while (times.size() < all.size())
            times.prepend(times.first());
        // Lines up the ends of both lists; the padding above keeps the offset from going below
        // zero.
        times = times.mid(times.size() - all.size());
        for (int i = 0; i < all.size(); ++i) {
            // The same selection is made at the same moment as in the pane, after the earlier
            // lines and before the first one of the burst.
            if (i == earlier && userCursor) {
                QTextCursor selection(reference.document());
                selection.setPosition(2);
                selection.setPosition(9, QTextCursor::KeepAnchor);
                reference.setTextCursor(selection);
            }
            appendOnItsOwn(reference,
                           LogManager::formatLine(times[i], i < earlier ? LogLevel::INF : LogLevel::RUN, all[i]));
        }
        QCOMPARE(pane.document()->blockCount(), reference.document()->blockCount());
        QCOMPARE(pane.toPlainText(), reference.toPlainText());
        // The HTML also covers colours and weights, which the plain text comparison cannot see.
        QCOMPARE(pane.document()->toHtml(), reference.document()->toHtml());
        QCOMPARE(pane.textCursor().position(), reference.textCursor().position());
        // Writing has to clear the selection made in the user cursor row.
        QCOMPARE(pane.textCursor().hasSelection(), false);
        // Scroll bars come and go on later turns: compare them once both settled.
        QTest::qWait(20);
        for (const QScrollBar *bar : {pane.verticalScrollBar(), pane.horizontalScrollBar()}) {
            const QScrollBar *twin =
                bar->orientation() == Qt::Vertical ? reference.verticalScrollBar() : reference.horizontalScrollBar();
            QCOMPARE(bar->maximum(), twin->maximum());
            QCOMPARE(bar->value(), twin->value());
            QCOMPARE(bar->isVisible(), twin->isVisible());
        }
        QCOMPARE(pane.horizontalScrollBar()->value(), 0);
    }
};

QUORLIX_TEST_MAIN(TestLogManager)
#include "tst_logmanager.moc"
