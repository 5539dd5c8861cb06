// The run actions on widgets of their own, without the window.
#include "dockchrome.h"
#include "runactions.h"
#include "runending.h"
#include "testenv.h"
#include "uiconstants.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

// Calls the build and run notifications of RunActions by hand and checks what they leave in plain
// widgets: enabled actions, front console, status and badge. Each test makes a Form, which owns
// the widgets and hands RunActions pointers to them, so the Form must outlive the object that
// actions() returns. The RunEnding is shared both ways: a test notes an error in it, and the
// actions forget it or show it. No build or program is started.
class TestRunActions : public QObject
{
    Q_OBJECT

    struct Form
    {
        QAction run, build, clean, stop;
        QTabWidget consoles;
        QPlainTextEdit *compile = new QPlainTextEdit;
        QWidget statusBar;
        QLabel *statusText = new QLabel(&statusBar);
        QTableWidget disassembly;
        QTreeWidget registers;
        QDockWidget dock;
        RunEnding ending;
        QList<QPair<int, int>> badges;
        int shownAnalyses = 0;

        Form()
        {
            // The compile pane goes in at index 3, the tab that the failure row and the badge
            // check expect. The tab widget takes ownership of the pages.
            for (int tab = 0; tab < 5; ++tab)
                consoles.addTab(tab == 3 ? compile : new QWidget, QString::number(tab));
            dock.setWidget(new QWidget);
            DockChrome::setupDockStatusBar(&dock, true, DockChrome::createAbiStatusWidget(nullptr));
        }

        RunActions actions()
        {
            RunActions::Widgets widgets;
            widgets.run = &run;
            widgets.build = &build;
            widgets.clean = &clean;
            widgets.stop = &stop;
            widgets.consoleTabs = &consoles;
            widgets.compileOutput = compile;
            widgets.statusBar = &statusBar;
            widgets.statusText = statusText;
            widgets.disassembly = &disassembly;
            widgets.registerTree = &registers;
            widgets.registerDock = &dock;
            RunActions::Window window;
            window.clearConsoles = [] {};
            // The callbacks only record: badges as pairs of tab and count, pending analyses as a
            // counter. They keep the address of this Form.
            window.setBadge = [this](int tab, int count) { badges.append({tab, count}); };
            window.showPendingAnalysis = [this] { ++shownAnalyses; };
            return RunActions(widgets, {}, window, ending);
        }
    };

private slots:
    void buildFinished_data()
    {
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("tab");
        QTest::newRow("success, no run") << true << false << "normal" << 0;
        QTest::newRow("success, its run going") << true << true << "normal" << 0;
        QTest::newRow("failure") << false << false << "error" << 3;
    }

    void buildFinished()
    {
        QFETCH(bool, success);
        QFETCH(bool, running);
        QFETCH(QString, status);
        QFETCH(int, tab);
        Form form;
        // The starting state is that of a build in progress. An enabled stop action stands for a
        // run still going.
        form.run.setEnabled(false);
        form.stop.setEnabled(running);
        // One error line in the pane gives the badge something to count; after a success the count
        // must be 0.
        if (!success)
            form.compile->setPlainText(QStringLiteral("a.s:3: Error: unknown mnemonic\n"));
        form.actions().buildFinished(success);

        // Run comes back only when no run is going.
        QCOMPARE(form.run.isEnabled(), !running);
        QCOMPARE(form.statusBar.property(UiConstants::statusProperty).toString(), status);
        QCOMPARE(form.consoles.currentIndex(), tab);
        // The badge is set exactly once, even on success, so an old count does not stay.
        QCOMPARE(form.badges.size(), 1);
        QCOMPARE(form.badges.first().first, 3);
        QCOMPARE(form.badges.first().second > 0, !success);
    }

    void runStartedForgetsTheLastEnding()
    {
        Form form;
        RunActions actions = form.actions();
        // An error left from an earlier run. If it survived runStarted(), the next run could be
        // shown as ending with it.
        form.ending.note(LogLevel::ERR, QStringLiteral("earlier"));
        actions.runStarted();
        QVERIFY(form.ending.text().isEmpty());
        QVERIFY(!form.run.isEnabled() && !form.build.isEnabled() && !form.clean.isEnabled());
        QVERIFY(form.stop.isEnabled());
        actions.runFinished();
        QVERIFY(form.run.isEnabled() && form.build.isEnabled() && form.clean.isEnabled());
        QVERIFY(!form.stop.isEnabled());
    }

    void runWithoutRegistersShowsHowItEnded_data()
    {
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing said") << QString() << "Exécution interrompue : aucun verdict";
        QTest::newRow("an error said") << "Segmentation fault"
                                       << "Segmentation fault";
    }

    void runWithoutRegistersShowsHowItEnded()
    {
        QFETCH(QString, said);
        QFETCH(QString, expected);
        Form form;
        // The text left by the build must give way to the ending. With nothing noted, the fallback
        // sentence is expected; otherwise the noted error, word for word.
        form.statusText->setText(QStringLiteral("Assemblage terminé"));
        if (!said.isEmpty())
            form.ending.note(LogLevel::ERR, said);
        form.actions().populateRegisterTree(CpuState());
        // The analysis waiting for its views comes first.
        QCOMPARE(form.shownAnalyses, 1);
        QCOMPARE(form.statusText->text(), expected);
        QCOMPARE(form.statusBar.property(UiConstants::statusProperty).toString(), QStringLiteral("error"));
    }
};

QUORLIX_TEST_MAIN(TestRunActions)
#include "tst_runactions.moc"
