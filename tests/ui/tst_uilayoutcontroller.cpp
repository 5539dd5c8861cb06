// Page switching and the remembered dock arrangement.
#include "testenv.h"
#include "uilayoutcontroller.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QStackedWidget>

// Each test makes its own Window, so no page, dock or remembered state carries over. Page 1 is the
// one that shows the docks: leaving it stores their arrangement and coming back applies it. Stored
// states are compared byte for byte with saveState(0) of the window.
class TestUILayoutController : public QObject
{
    Q_OBJECT

    struct Window
    {
        // Declared before the layout controller, so destroyed after it: the controller holds
        // pointers to this window and its stack.
        QMainWindow main;
        QStackedWidget *stack;
        QList<QDockWidget *> docks;
        QAction *view;
        QAction *home, *project, *help, *settings;
        std::unique_ptr<UILayoutController> layout;

        Window()
        {
            stack = new QStackedWidget;
            for (int i = 0; i < 3; ++i)
                stack->addWidget(new QWidget);
            // Starts on page 1 so that the move to page 0 by the controller can be seen.
            stack->setCurrentIndex(1);
            main.setCentralWidget(stack);
            for (const char *name : {"dockStore", "dockRegs", "dockSymbole", "dockMemory", "dockInspection"}) {
                auto *dock = new QDockWidget(name, &main);
                // saveState() and restoreState() tell docks apart by object name; without one a
                // dock could not be put back.
                dock->setObjectName(name);
                dock->setWidget(new QWidget);
                docks << dock;
            }
            main.addDockWidget(Qt::LeftDockWidgetArea, docks[0]);
            main.addDockWidget(Qt::LeftDockWidgetArea, docks[1]);
            for (int i = 2; i < 5; ++i)
                main.addDockWidget(Qt::RightDockWidgetArea, docks[i]);
            // All hidden at the start, so a dock that shows later was shown by the controller.
            for (QDockWidget *dock : docks)
                dock->hide();
            view = new QAction("View", &main);
            home = navAction("Home", 0, true);
            project = navAction("Project", 1, false);
            help = navAction("Help", 2, true);
            // Unlike the other three it has no page type and cannot be checked, so only its
            // isAlwaysEnabled property and the page decide its state.
            settings = new QAction("Settings", &main);
            settings->setProperty("isAlwaysEnabled", true);
            layout = std::make_unique<UILayoutController>(&main, stack);
            for (QDockWidget *dock : docks)
                layout->registerDock(dock);
            // A null dock and one registered already are handed in as well, so every test runs on
            // a controller that has had to cope with both.
            layout->registerDock(nullptr);
            layout->registerDock(docks[0]);
            layout->setViewMenuAction(view);
            layout->setNavActions({home, project, help, settings});
            main.resize(900, 600);
            main.show();
        }
        QAction *navAction(const char *text, int page, bool always)
        {
            auto *action = new QAction(text, &main);
            action->setCheckable(true);
            action->setProperty("pageType", page);
            if (always)
                action->setProperty("isAlwaysEnabled", true);
            action->setEnabled(always);
            return action;
        }
        // Asks each dock for its own hidden flag, which does not depend on the window being
        // exposed on screen.
        QList<bool> shown() const
        {
            QList<bool> result;
            for (QDockWidget *dock : docks)
                result << !dock->isHidden();
            return result;
        }
    };

private slots:
    void startsOnWelcomePage()
    {
        Window w;
        QCOMPARE(w.stack->currentIndex(), 0);
        QCOMPARE(w.layout->getCurrentPage(), 0);
        QVERIFY(w.layout->getSavedState().isEmpty());
        // The page already shown: nothing is touched.
        w.view->setVisible(true);
        // These states differ from what a real switch leaves, which would enable the project
        // action and check the home action. If they survive, the call returned early.
        w.project->setEnabled(false);
        w.layout->switchToPage(0);
        QVERIFY(w.view->isVisible());
        QVERIFY(!w.project->isEnabled());
        QVERIFY(!w.home->isChecked());
    }

    void firstProjectPageShowsEveryDock()
    {
        Window w;
        // A dock that has left every area comes back on the left.
        w.main.removeDockWidget(w.docks[3]);
        QCOMPARE(w.main.dockWidgetArea(w.docks[3]), Qt::NoDockWidgetArea);
        w.layout->switchToPage(1);
        QCOMPARE(w.stack->currentIndex(), 1);
        QCOMPARE(w.shown(), QList<bool>(5, true));
        QCOMPARE(w.main.dockWidgetArea(w.docks[3]), Qt::LeftDockWidgetArea);
        // The arrangement is already remembered on arrival, before the page is left for the first
        // time.
        QCOMPARE(w.layout->getSavedState(), w.main.saveState(0));
        QVERIFY(w.view->isVisible());
    }

    void projectPageGetsItsArrangementBack()
    {
        Window w;
        w.layout->switchToPage(1);
        w.docks[2]->hide();
        w.main.addDockWidget(Qt::LeftDockWidgetArea, w.docks[4]);
        // Here true, true, false, true, true. Leaving must store this before it hides the docks,
        // or all five would come back hidden.
        const QList<bool> before = w.shown();
        w.layout->switchToPage(2);
        QCOMPARE(w.shown(), QList<bool>(5, false));
        QVERIFY(!w.view->isVisible());
        w.layout->switchToPage(1);
        QCOMPARE(w.shown(), before);
        QCOMPARE(w.main.dockWidgetArea(w.docks[4]), Qt::LeftDockWidgetArea);
    }

    // A state with content is only kept; the following call with an empty one applies what was
    // kept.
    void sessionStateWaitsForTheNextApply()
    {
        Window w;
        w.layout->switchToPage(1);
        w.docks[1]->hide();
        const QByteArray session = w.main.saveState(0);
        // Shown again so that the live window differs from the session state and applying it has a
        // visible effect.
        w.docks[1]->show();
        w.layout->restoreLayout(session);
        QCOMPARE(w.layout->getSavedState(), session);
        QVERIFY(!w.docks[1]->isHidden()); // nothing applied yet
        w.layout->restoreLayout(QByteArray());
        QVERIFY(w.docks[1]->isHidden());
    }

    void refusedStateLeavesDocks()
    {
        Window w;
        w.layout->switchToPage(1);
        const QList<bool> before = w.shown();
        // Stored like any other bytes, but QMainWindow refuses them when they are applied, so the
        // docks stay as they were.
        w.layout->restoreLayout(QByteArray("not a window state"));
        w.layout->restoreLayout(QByteArray());
        QCOMPARE(w.shown(), before);
    }

    void actionsFollowThePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("settingsAlways");
        QTest::addColumn<bool>("settingsEnabled");
        QTest::newRow("help, always enabled") << 2 << true << true;
        QTest::newRow("help, not always enabled") << 2 << false << false;
        // The project page enables the settings action even without the property; the row above
        // shows the same action disabled on page 2.
        QTest::newRow("project enables all") << 1 << false << true;
    }
    void actionsFollowThePage()
    {
        QFETCH(int, page);
        QFETCH(bool, settingsAlways);
        QFETCH(bool, settingsEnabled);
        Window w;
        // Changed after the actions were handed over, so the second row passes only if the
        // property is read later than that, at the switch.
        w.settings->setProperty("isAlwaysEnabled", settingsAlways);
        w.layout->switchToPage(page);
        // An action with a page type is enabled on every page.
        for (QAction *action : {w.home, w.project, w.help}) {
            QVERIFY(action->isEnabled());
            // Exactly one of the three is checked: for page 2 it is help, for page 1 project.
            QCOMPARE(action->isChecked(), action->property("pageType").toInt() == page);
        }
        QCOMPARE(w.settings->isEnabled(), settingsEnabled);
    }

    void clearThenLeaveRemembersThatMoment()
    {
        Window w;
        w.layout->switchToPage(1);
        w.docks[0]->hide();
        // Taken before the clearing, which empties the remembered state but leaves the docks
        // alone. Leaving the page then stores the same arrangement again.
        const QByteArray moment = w.main.saveState(0);
        w.layout->clearLayout();
        QVERIFY(w.layout->getSavedState().isEmpty());
        w.layout->switchToPage(0);
        QCOMPARE(w.layout->getSavedState(), moment);
    }

    void sessionSaveOnlyOnProjectPage()
    {
        Window w;
        // Still on page 0, where the docks are hidden, so saving must not store anything.
        w.layout->saveStateForSession();
        QVERIFY(w.layout->getSavedState().isEmpty());
        w.layout->switchToPage(1);
        w.docks[2]->hide();
        w.layout->saveStateForSession();
        QCOMPARE(w.layout->getSavedState(), w.main.saveState(0));
    }

    void withoutWindowOrStack()
    {
        QStackedWidget stack;
        stack.addWidget(new QWidget);
        stack.addWidget(new QWidget);
        UILayoutController noWindow(nullptr, &stack);
        // Without a window there is nothing to restore into and the bytes are not even kept, while
        // switching pages still works on the stack.
        noWindow.restoreLayout(QByteArray("x"));
        QVERIFY(noWindow.getSavedState().isEmpty());
        noWindow.switchToPage(1);
        QCOMPARE(stack.currentIndex(), 1);
        UILayoutController noStack(nullptr, nullptr);
        noStack.switchToPage(1);
        // Without a stack the page number stays at 0 instead of claiming a switch that did not
        // happen.
        QCOMPARE(noStack.getCurrentPage(), 0);
    }
};

QUORLIX_TEST_MAIN(TestUILayoutController)
#include "tst_uilayoutcontroller.moc"
