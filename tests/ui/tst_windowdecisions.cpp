// The window's decisions from plain values: lights, address cells, languages, export name.
#include "projectconfig.h"
#include "testenv.h"
#include "windowdecisions.h"

// Feeds rows of plain values to the static functions of WindowDecisions and compares what comes
// back, without opening a window. A slot ending in _data fills a table, and Qt Test then runs the
// slot of the same name once for each row. The rows are independent of one another, so a new case
// needs only a new row.
class TestWindowDecisions : public QObject
{
    Q_OBJECT

private slots:
    void abiLight_data()
    {
        // The values streamed into a row must follow the order and the exact types of these
        // columns, and QFETCH must name the same type again.
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("trampoline");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("neutral");
        // Over these rows ok follows status 0 alone, while neutral is false only when strict and
        // trampoline are both on and status is 0 or 1.
        QTest::newRow("strict, kept") << true << true << 0 << true << false;
        QTest::newRow("strict, broken") << true << true << 1 << false << false;
        QTest::newRow("strict, no verdict") << true << true << 2 << false << true;
        QTest::newRow("not strict, kept") << false << true << 0 << true << true;
        QTest::newRow("not strict, broken") << false << true << 1 << false << true;
        QTest::newRow("no trampoline, broken") << true << false << 1 << false << true;
        QTest::newRow("neither, kept") << false << false << 0 << true << true;
    }
    void abiLight()
    {
        QFETCH(bool, strict);
        QFETCH(bool, trampoline);
        QFETCH(int, status);
        ProjectConfig cfg;
        cfg.strictABI = strict;
        cfg.trampoline = trampoline;
        const WindowDecisions::Light light = WindowDecisions::abiLight(cfg, status);
        QTEST(light.ok, "ok");
        QTEST(light.neutral, "neutral");
    }

    void addressCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint64>("address");
        QTest::addColumn<bool>("match");
        QTest::newRow("bare") << "0x0000000000401000" << quint64(0x401000) << true;
        QTest::newRow("label") << "0x0000000000401000 [_start]" << quint64(0x401000) << true;
        // The address exceeds the signed 64-bit range, so a signed conversion on the way would
        // show here.
        QTest::newRow("top bit") << "0xffffffff00000010" << quint64(0xffffffff00000010ULL) << true;
        QTest::newRow("other address") << "0x0000000000401004" << quint64(0x401000) << false;
        // Seventeen digits: the first eighteen characters are exactly the cell for 0x401000, so a
        // plain prefix test would wrongly accept it.
        QTest::newRow("longer address") << "0x00000000004010000" << quint64(0x401000) << false;
        QTest::newRow("unclosed label") << "0x0000000000401000 [_start" << quint64(0x401000) << false;
        QTest::newRow("glued suffix") << "0x0000000000401000[_start]" << quint64(0x401000) << false;
        // Equal as a number but still refused: the cell must carry sixteen zero-padded digits, and
        // lower-case ones, as the next row shows.
        QTest::newRow("short form") << "0x401000" << quint64(0x401000) << false;
        QTest::newRow("upper case") << "0x0000000000ABCDEF" << quint64(0xabcdef) << false;
        // Address 0 is chosen because a failed number conversion also yields 0, which must not
        // count as a match.
        QTest::newRow("empty") << "" << quint64(0) << false;
    }
    void addressCell()
    {
        QFETCH(QString, text);
        QFETCH(quint64, address);
        QTEST(WindowDecisions::isAddressCell(text, address), "match");
    }

    void languages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::newRow("fr") << "fr" << 0;
        QTest::newRow("en") << "en" << 1;
        QTest::newRow("es") << "es" << 2;
        QTest::newRow("de") << "de" << 3;
        QTest::newRow("no action") << "it" << -1;
        // Codes match whole: "fr_FR" is not shortened to "fr".
        QTest::newRow("full locale") << "fr_FR" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void languages()
    {
        QFETCH(QString, code);
        QFETCH(int, index);
        QCOMPARE(WindowDecisions::languageIndex(code), index);
        // The way back is checked only for known codes, since -1 has no code to return.
        if (index >= 0)
            QCOMPARE(WindowDecisions::languageCode(index), code);
    }
    void languageOutsideMenu()
    {
        QVERIFY(WindowDecisions::languageCode(-1).isEmpty());
        // The size is one past the last valid index, and stays so when a language is added.
        QVERIFY(WindowDecisions::languageCode(int(WindowDecisions::languageCodes().size())).isEmpty());
    }

    void exportBaseName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("baseName");
        QTest::newRow("project") << "QUORLIX - demo"
                                 << "QUORLIX";
        // The cut is at the first dash, so the dashes inside the project name play no part.
        QTest::newRow("project with dashes") << "QUORLIX - my-first-demo"
                                             << "QUORLIX";
        QTest::newRow("window") << "QUORLIX - AArch64 Assembly Development Environment"
                                << "QUORLIX";
        QTest::newRow("no project") << "QUORLIX"
                                    << "QUORLIX";
        // Without a dash the title itself is not used: the fixed name comes back.
        QTest::newRow("no dash") << "Plain title"
                                 << "QUORLIX";
        QTest::newRow("blank first") << " Alpha - more words"
                                     << "Alpha";
        // A dash in front leaves an empty name, with no fallback to the fixed one.
        QTest::newRow("leading dash") << "- demo"
                                      << "";
    }
    void exportBaseName()
    {
        QFETCH(QString, title);
        QTEST(WindowDecisions::exportBaseName(title), "baseName");
    }
};

// The .moc file included after this line holds the meta-object code of a Q_OBJECT class defined in
// a .cpp file; without it the test does not link.
QUORLIX_TEST_MAIN(TestWindowDecisions)
#include "tst_windowdecisions.moc"
