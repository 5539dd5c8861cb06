/*
 * Checks which line numbers, counted from 0, the label pattern finds in a text, with one table row
 * per case.
 */
#include "labelsearch.h"
#include "testenv.h"

class TestLabelSearch : public QObject
{
    Q_OBJECT

private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("definition") << "loop"
                                    << "start:\n  nop\nloop:\n  b loop" << QList<int>{2};
        // Matching is purely textual: myloop: counts because it ends in loop:, a space before the
        // colon is allowed, and comments are not skipped. The last line has no colon, so the
        // result is 0, 1 and 2.
        QTest::newRow("longer name, spaces, comment")
            << "loop"
            << "myloop:\nloop :\n// jump to loop: later\nb loop" << QList<int>{0, 1, 2};
        QTest::newRow("empty lines count") << "x"
                                           << "\n\n\nx:\n"
                                           << QList<int>{3};
        QTest::newRow("case-sensitive") << "Loop"
                                        << "loop:" << QList<int>{};
        QTest::newRow("dot is literal") << ".Lend"
                                        << "aLend:\n.Lend:" << QList<int>{1};
        QTest::newRow("dollar is literal") << "a$b"
                                           << "ab:\na$b:" << QList<int>{1};
        QTest::newRow("empty text") << "x"
                                    << "" << QList<int>{};
    }
    void matches()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, text);
        QFETCH(QList<int>, lines);
        QCOMPARE(LabelSearch::matchingLines(text, LabelSearch::definitionPattern(symbol)), lines);
    }
};

QUORLIX_TEST_MAIN(TestLabelSearch)
#include "tst_labelsearch.moc"
