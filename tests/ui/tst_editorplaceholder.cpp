// The editor tabs' placeholder page: there while the tabs are empty, gone beside a file.
#include "editorplaceholder.h"
#include "testenv.h"

#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

// Drives EditorPlaceholder on a bare QTabWidget, without the main window: isDue tells whether the
// tabs need a change, update makes it, and indexIn finds the page or gives -1. Each test ends by
// checking that nothing more is due or added.
class TestEditorPlaceholder : public QObject
{
    Q_OBJECT

    static QStringList titles(const QTabWidget &tabs)
    {
        QStringList result;
        for (int i = 0; i < tabs.count(); ++i)
            result << tabs.tabText(i);
        return result;
    }

private slots:
    void emptyTabsGetOnePlaceholder()
    {
        QTabWidget tabs;
        tabs.setTabsClosable(true);
        QVERIFY(EditorPlaceholder::isDue(&tabs));
        EditorPlaceholder::update(&tabs);
        QCOMPARE(titles(tabs), QStringList({"Bienvenue"}));
        QCOMPARE(EditorPlaceholder::indexIn(&tabs), 0);
        // The tabs are closable, yet the placeholder must carry no close button on this side.
        QCOMPARE(tabs.tabBar()->tabButton(0, QTabBar::RightSide), nullptr);
        // Alone it stays, and a second update adds no other.
        QVERIFY(!EditorPlaceholder::isDue(&tabs));
        EditorPlaceholder::update(&tabs);
        QCOMPARE(tabs.count(), 1);
    }

    void fileTabsPushItOut_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("placeholderAt");
        QTest::newRow("file after") << QStringList{"main.s"} << 0;
        QTest::newRow("file before") << QStringList{"main.s"} << 1;
        // After the update a tab titled "Bienvenue" remains while indexIn must give -1, so the
        // page cannot be recognised by its title.
        QTest::newRow("file named like it") << QStringList{"Bienvenue"} << 0;
        QTest::newRow("between two files") << QStringList{"a.s", "b.s"} << 1;
    }
    void fileTabsPushItOut()
    {
        QFETCH(QStringList, files);
        QFETCH(int, placeholderAt);
        QTabWidget tabs;
        for (const QString &file : files)
            tabs.addTab(new QWidget, file);
        // Removing a tab does not delete its widget. The QPointer turns null only on deletion, so
        // the check below, made without an event loop, needs update to delete the page at once.
        QPointer<QWidget> page = EditorPlaceholder::buildPage();
        tabs.insertTab(placeholderAt, page, "Bienvenue");
        QCOMPARE(EditorPlaceholder::indexIn(&tabs), placeholderAt);
        QVERIFY(EditorPlaceholder::isDue(&tabs));
        EditorPlaceholder::update(&tabs);
        QCOMPARE(titles(tabs), files);
        QVERIFY(page.isNull());
        QCOMPARE(EditorPlaceholder::indexIn(&tabs), -1);
        QVERIFY(!EditorPlaceholder::isDue(&tabs));
    }
};

QUORLIX_TEST_MAIN(TestEditorPlaceholder)
#include "tst_editorplaceholder.moc"
