/*
 * Checks the settings class against the real QSettings store it reads and writes. The store is
 * emptied before every test function and data row, so each case starts from defaults. Some cases
 * seed or inspect the store directly through a second QSettings object, which ties the tests to
 * the exact key names as well as to the getters.
 */
#include "settingscontroller.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QSplitter>

class TestSettingsController : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again before each data row, so a folder name
    // stored by one row can't reach the next.
    void init() { QSettings("org.quorlix", "quorlixEnv").clear(); }

    void defaultsOnEmptyStore()
    {
        SettingsController s;
        QCOMPARE(s.buildDir(), QString(".quorlix_build"));
        QCOMPARE(s.srcFolderName(), QString("src"));
        QCOMPARE(s.headersFolderName(), QString("headers"));
        QCOMPARE(s.chronosFolderName(), QString("chronos"));
        QCOMPARE(s.buildFolderName(), QString("build"));
        QCOMPARE(s.templatesFolderName(), QString("templates"));
        QVERIFY(s.recentProjects().isEmpty());
        // With no saved geometry the restore must leave the widget alone, so an unusual size has
        // to survive the call.
        QWidget w;
        w.resize(321, 123);
        s.restoreWindowGeometry(&w);
        QCOMPARE(w.size(), QSize(321, 123));
    }

    void folderNameFallback_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "sources"
                               << "sources";
        QTest::newRow("spaces kept") << " my src "
                                     << " my src ";
        QTest::newRow("empty") << ""
                               << "src";
        QTest::newRow("dot") << "."
                             << "src";
        QTest::newRow("dotdot") << ".."
                                << "src";
        QTest::newRow("absolute") << "/etc"
                                  << "src";
        QTest::newRow("slash") << "a/b"
                               << "src";
        QTest::newRow("backslash") << "a\\b"
                                   << "src";
        // Built from pieces because a plain literal would end at the embedded null character.
        QTest::newRow("nul") << QString("a") + QChar(0) + "b"
                             << "src";
    }
    void folderNameFallback()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QSettings("org.quorlix", "quorlixEnv").setValue("project/src_folder", value);
        SettingsController s;
        // A warning naming the key is due only when the stored value is rejected. It must be
        // announced before the getter runs, and QtTest fails the row if it never arrives.
        if (expected != value)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("project/src_folder"));
        QCOMPARE(s.srcFolderName(), expected);
    }

    void recentProjectRules()
    {
        SettingsController s;
        const QString base = QDir::tempPath();
        // The relative "proj" below resolves against the current directory, so all four spellings
        // must collapse into one absolute entry.
        QDir::setCurrent(base);
        s.addRecentProject("proj");
        s.addRecentProject(base + "/proj");
        s.addRecentProject(base + "/proj/");
        s.addRecentProject(base + "/./x/../proj");
        QCOMPARE(s.recentProjects(), QStringList{base + "/proj"});

        // Paths differing only in case count as separate projects.
        s.addRecentProject(base + "/Proj");
        QCOMPARE(s.recentProjects().size(), 2);

        s.clearRecentProjects();
        for (int i = 0; i < 11; ++i)
            s.addRecentProject(QString("/p%1").arg(i));
        // Eleven entries went in, /p0 to /p10. The list keeps ten, newest first, so /p0 drops off.
        QStringList list = s.recentProjects();
        QCOMPARE(list.size(), 10);
        QCOMPARE(list.first(), QString("/p10"));
        QVERIFY(!list.contains("/p0"));

        // Index 4 holds /p6. Adding it again moves it to the front without growing the list.
        s.addRecentProject(list.at(4));
        QCOMPARE(s.recentProjects().size(), 10);
        QCOMPARE(s.recentProjects().first(), list.at(4));

        s.clearRecentProjects();
        QVERIFY(s.recentProjects().isEmpty());
        // Clearing keeps the key in the store rather than removing it.
        QVERIFY(QSettings("org.quorlix", "quorlixEnv").contains("recent/projects"));
    }

    void splitterKeyIsVerbatim()
    {
        SettingsController s;
        QSplitter splitter;
        s.saveSplitterState("workspace", &splitter);
        QVERIFY(QSettings("org.quorlix", "quorlixEnv").contains("splitter/workspace"));
    }
};

QUORLIX_TEST_MAIN(TestSettingsController)
#include "tst_settingscontroller.moc"
