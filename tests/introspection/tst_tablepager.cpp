/*
 * Checks the page arithmetic as plain functions. Each data row runs the whole chain: rows and page
 * size give a page count, the asked page is clamped to it, and the clamped page gives its
 * neighbours and its range of rows. No widget is involved, so a core application is enough.
 */
#include "tablepager.h"
#include "testenv.h"

#include <QtTest>

// The page decisions of the paged tables, without a footer.
class TestTablePager : public QObject
{
    Q_OBJECT

private slots:
    void decisions_data()
    {
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<quint32>("perPage");
        QTest::addColumn<qint64>("asked");
        QTest::addColumn<quint32>("pages");
        QTest::addColumn<quint32>("page");
        QTest::addColumn<quint32>("next");
        QTest::addColumn<quint32>("previous");
        QTest::addColumn<qint64>("first");
        // One past the last row shown, so end minus first is the number of rows on the page: 250 -
        // 200 = 50 for the short last page of 250 rows.
        QTest::addColumn<qint64>("end");
        // rows, per page, asked page -> pages, page shown, next, previous, its rows
        QTest::newRow("first of three") << 250ll << 100u << 0ll << 3u << 0u << 1u << 0u << 0ll << 100ll;
        QTest::newRow("middle") << 250ll << 100u << 1ll << 3u << 1u << 2u << 0u << 100ll << 200ll;
        QTest::newRow("last, short") << 250ll << 100u << 2ll << 3u << 2u << 2u << 1u << 200ll << 250ll;
        QTest::newRow("past the end") << 250ll << 100u << 7ll << 3u << 2u << 2u << 1u << 200ll << 250ll;
        // This page number does not fit in 32 bits, which is why the asked page is a signed 64-bit
        // value.
        QTest::newRow("past an int") << 250ll << 100u << 5000000000ll << 3u << 2u << 2u << 1u << 200ll << 250ll;
        QTest::newRow("before the first") << 250ll << 100u << -1ll << 3u << 0u << 1u << 0u << 0ll << 100ll;
        QTest::newRow("exactly one page") << 100ll << 100u << 1ll << 1u << 0u << 0u << 0u << 0ll << 100ll;
        QTest::newRow("one row over") << 101ll << 100u << 1ll << 2u << 1u << 1u << 0u << 100ll << 101ll;
        // 70000 rows make 700 pages numbered 0 to 699, so the last one starts at 699 * 100 =
        // 69900.
        QTest::newRow("large section") << 70000ll << 100u << 699ll << 700u << 699u << 699u << 698u << 69900ll
                                       << 70000ll;
        QTest::newRow("no rows") << 0ll << 100u << 3ll << 0u << 0u << 0u << 0u << 0ll << 0ll;
        // A page size of zero must give no pages instead of dividing by zero.
        QTest::newRow("no rows a page") << 50ll << 0u << 1ll << 0u << 0u << 0u << 0u << 0ll << 0ll;
    }
    void decisions()
    {
        QFETCH(qint64, rows);
        QFETCH(quint32, perPage);
        QFETCH(qint64, asked);
        const quint32 pages = TablePager::pageCount(rows, perPage);
        QTEST(pages, "pages");
        const quint32 page = TablePager::clamp(asked, pages);
        QTEST(page, "page");
        QTEST(TablePager::next(page, pages), "next");
        QTEST(TablePager::previous(page), "previous");
        QTEST(qint64(TablePager::firstRow(page, perPage, rows)), "first");
        QTEST(qint64(TablePager::endRow(page, perPage, rows)), "end");
    }
};

QUORLIX_TEST_MAIN_APP(TestTablePager, QCoreApplication)
#include "tst_tablepager.moc"
