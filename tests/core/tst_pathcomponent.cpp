/*
 * Checks which names isSafePathComponent accepts as a single entry in a folder, one run per row.
 * Separators, the two dot entries and names without a visible character are refused.
 */
#include "pathcomponent.h"
#include "testenv.h"

#include <QCoreApplication>

class TestPathComponent : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");

        QTest::newRow("plain") << "main.s" << true;
        QTest::newRow("blanks inside and around") << " my src " << true;
        // Dots matter only when they are the whole name, so looking for ".." anywhere would refuse
        // too much.
        QTest::newRow("dots inside") << "a..b" << true;
        QTest::newRow("leading dots") << "..x" << true;
        QTest::newRow("hidden") << ".memo" << true;
        QTest::newRow("accents") << "données" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("current") << "." << false;
        QTest::newRow("parent") << ".." << false;
        // Blanks do not disguise a dot entry, although a normal name may have them around it.
        QTest::newRow("parent with blanks") << " .. " << false;
        QTest::newRow("current with tab") << ".\t" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("parent path") << "../out" << false;
        QTest::newRow("absolute") << "/etc" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        // Joined from pieces because a zero character inside a plain literal would end the string
        // after "a".
        QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafePathComponent(name), safe);
    }
};

QUORLIX_TEST_MAIN_APP(TestPathComponent, QCoreApplication)
#include "tst_pathcomponent.moc"
