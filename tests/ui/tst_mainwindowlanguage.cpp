// Which language action the window checks, for the locale CTest gives it
// (LC_ALL) and an optional stored choice.
#include "mainwindow.h"
#include "testenv.h"
#include "windowhost.h"
#include "zuhost.h"

#include <QAction>
#include <QSettings>

// Builds the main window on a settings store prepared from environment variables and compares the
// language actions it checks with the expected one. The store is cleared, given the optional
// choice and synced before the window exists, so the window starts from that state alone.
class TestMainWindowLanguage : public QObject
{
    Q_OBJECT

private slots:
    void checkedLanguage()
    {
        const QString stored = qEnvironmentVariable("QUORLIX_STORED_LANGUAGE");
        const QString expected = qEnvironmentVariable("QUORLIX_EXPECTED_ACTION");
        QSettings store("quorlix", "quorlix-App");
        store.clear();
        if (!stored.isEmpty())
            store.setValue("preferredLanguage", stored);
        store.sync();
        zuhost host;
        deployBundlePlugins(host);
        MainWindow window(nullptr, &host);
        QVERIFY(waitUntilAssembled(window));
        QStringList checked;
        for (const char *name : {"actionFrancais", "actionAnglais", "actionEspagnol", "actionAllemand"})
            if (window.findChild<QAction *>(name)->isChecked())
                checked << name;
        // An empty expectation means none of the four may be checked. Comparing lists also catches
        // two checked at once.
        QCOMPARE(checked, expected.isEmpty() ? QStringList() : QStringList({expected}));
    }
};

QUORLIX_TEST_MAIN(TestMainWindowLanguage)
#include "tst_mainwindowlanguage.moc"
