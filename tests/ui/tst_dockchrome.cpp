// Dock headers, status strips, lights, resize handles and tinted icons.
#include "dockheaderwidget.h"
#include "mainwindow.h"
#include "resizeabledockwidget.h"
#include "stylemanager.h"
#include "testenv.h"
#include "tintedsvgicon.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

// Checks the pieces that dress a dock by building them on a small main window or on a bare widget,
// without a project. Most tests call a static MainWindow helper or create a ResizeableDockWidget,
// then find the resulting children by object name or by type and compare geometry, colour and
// visibility. Colours come from the dark_memory.qss sheet, so the widget has to be styled before
// its palette says anything. Tests about floating also show the window, since docking states
// change through real window events.
class TestDockChrome : public QObject
{
    Q_OBJECT

    struct Window
    {
        // Owns the dock, which is its child, so `dock` is a plain pointer that is valid as long as
        // the Window is.
        QMainWindow main;
        QDockWidget *dock;
        Window()
        {
            dock = new QDockWidget(&main);
            dock->setObjectName("dockTest");
            dock->setWindowTitle("Memory");
            auto *content = new QWidget;
            new QVBoxLayout(content);
            dock->setWidget(content);
            main.setCentralWidget(new QWidget);
            main.addDockWidget(Qt::LeftDockWidgetArea, dock);
            main.resize(600, 400);
            // As the window styles its docks.
            StyleManager::applyStyleSheet(dock, "dark_memory.qss");
        }
    };

    // The colour the docks' sheet gives a light in its current state.
    static QColor lightColour(QWidget *indicator, const char *name)
    {
        auto *circle = indicator->findChild<QLabel *>(name);
        // A style sheet reaches a widget when it is polished, normally on first show. These
        // widgets may never be shown, so polishing is forced before the palette is read.
        circle->ensurePolished();
        return circle->palette().color(QPalette::Window);
    }
    static QColor headerColour(QWidget *header)
    {
        header->ensurePolished();
        return header->palette().color(QPalette::Window);
    }

private slots:
    void tintedIconTakesTheColour()
    {
        const QColor colour(10, 200, 30);
        const QIcon icon = tintedSvgIcon(":/icons/ic_home_tb.svg", colour, QSize(24, 24));
        // The pixmap is drawn at twice the requested size: 24 by 24 becomes 48 by 48.
        QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(48, 48)}));
        const QImage image = icon.pixmap(QSize(48, 48)).toImage();
        QCOMPARE(image.size(), QSize(48, 48));
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 0)
                    continue;
                ++opaque;
                // Only fully opaque pixels must match exactly. On soft edges the colour is scaled
                // by its alpha and can come back slightly rounded.
                if (pixel.alpha() == 255)
                    QCOMPARE(pixel.rgb(), colour.rgb());
            }
        // Without this count a completely blank image would pass the loop above.
        QVERIFY(opaque > 0);

        // Not an SVG: the plain icon, untinted.
        const QIcon plain = tintedSvgIcon(":/icons/none.svg", colour, QSize(24, 24));
        // The path names no resource; the result is an icon with no sizes, not an error.
        QVERIFY(plain.availableSizes().isEmpty());
    }

    void everyIconRenders_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *name :
             {"ic_build", "ic_start", "ic_stop", "ic_eraser", "ic_settings", "ic_search", "ic_close", "ic_floppy",
              "ic_export", "ic_collapse", "ic_new_file", "ic_new_folder", "ic_home_tb", "ic_folder_code_tb",
              "ic_help_tb", "ic_toolchain", "ic_arrow_down_withe_s1", "ic_trash"})
            QTest::newRow(name) << QString(":/icons/%1.svg").arg(name);
    }
    void everyIconRenders()
    {
        QFETCH(QString, path);
        // Checked before rendering, so that a resource missing from the build is told apart from a
        // file that is not valid SVG.
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. Clearing it makes any visible pixel proof that the
        // renderer drew something.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        // Ends the painting before the pixels are read.
        painter.end();
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(drawn);
    }

    void headerWithoutAction()
    {
        Window w;
        MainWindow::setupDockHeader(w.dock, QColor(220, 220, 220, 180), {});
        auto *header = qobject_cast<DockHeaderWidget *>(w.dock->titleBarWidget());
        QVERIFY(header);
        QCOMPARE(header->objectName(), QString("CustomDockHeader"));
        // The current and the minimum height agree, so a layout cannot squeeze the header below 29
        // pixels.
        QCOMPARE(header->height(), 29);
        QCOMPARE(header->minimumHeight(), 29);
        auto *layout = qobject_cast<QHBoxLayout *>(header->layout());
        QVERIFY(layout);
        QCOMPARE(layout->count(), 4); // re-dock button, title, stretch, placeholder
        auto *redock = qobject_cast<QToolButton *>(layout->itemAt(0)->widget());
        QCOMPARE(redock->objectName(), QString("dockIcon"));
        // isHidden is used because the window is never shown here: isVisible would be false for
        // every child, hidden on purpose or not.
        QVERIFY(redock->isHidden());
        auto *title = qobject_cast<QLabel *>(layout->itemAt(1)->widget());
        QCOMPARE(title->objectName(), QString("title"));
        QVERIFY(title->text().isEmpty() && title->isHidden());
        QVERIFY(layout->itemAt(2)->spacerItem());
        QWidget *placeholder = layout->itemAt(3)->widget();
        QCOMPARE(placeholder->size(), QSize(26, 26));
        // The re-dock button is the only one, as the action list was empty.
        QVERIFY(header->findChildren<QToolButton *>().size() == 1);

        MainWindow::setupDockHeader(nullptr, Qt::white, {}); // nothing to decorate
    }

    void headerButtonsRunTheirCallback()
    {
        Window w;
        int exports = 0, collapses = 0;
        // Three actions: two that count their clicks, and one with neither a usable icon nor a
        // callback, to cover both gaps at once.
        MainWindow::setupDockHeader(w.dock, QColor(220, 220, 220, 180),
                                    {{":/icons/ic_export.svg", "Exporter", [&] { ++exports; }},
                                     {":/icons/ic_collapse.svg", "Tout replier", [&] { ++collapses; }},
                                     {":/icons/missing.svg", "Sans icône", {}}});
        QList<QToolButton *> buttons;
        // findChildren returns the buttons in the order they were added, so the indexes follow the
        // action list once the re-dock button is left out.
        for (QToolButton *button : w.dock->titleBarWidget()->findChildren<QToolButton *>())
            if (button->objectName() != "dockIcon")
                buttons << button;
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[0]->toolTip(), QString("Exporter"));
        QCOMPARE(buttons[0]->iconSize(), QSize(18, 18));
        QVERIFY(!buttons[0]->icon().isNull());
        QVERIFY(buttons[2]->icon().isNull()); // no pixmap, no icon
        buttons[0]->click();
        buttons[1]->click();
        buttons[1]->click();
        buttons[2]->click(); // empty callback: nothing happens
        QCOMPARE(exports, 1);
        // The buttons are clicked a different number of times, once and twice, so swapped
        // callbacks would show.
        QCOMPARE(collapses, 2);
    }

    void doubleClickOnHeaderFloatsTheDock()
    {
        Window w;
        MainWindow::setupDockHeader(w.dock, Qt::white, {});
        w.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.main));
        QWidget *header = w.dock->titleBarWidget();
        // The point lies inside the 29 pixel high header, near its left end and away from the
        // edges.
        QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(40, 10));
        QTRY_VERIFY(w.dock->isFloating());
    }

    void floatingSwitchesHeaderAndHandles()
    {
        Window w;
        MainWindow::setupDockHeader(w.dock, Qt::white, {});
        // Created after the header, so the title and the re-dock button already exist when the
        // dock starts to float.
        new ResizeableDockWidget(w.dock);
        w.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.main));
        // The handle has no meta-object of its own.
        QList<ResizeableDockWidget::ResizeHandle *> handles;
        for (QWidget *child : w.dock->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (auto *handle = dynamic_cast<ResizeableDockWidget::ResizeHandle *>(child))
                handles << handle;
        // Four edges and four corners. The checks below rely on their creation order: 0 is the
        // left edge, 3 the bottom one and 7 the bottom-right corner.
        QCOMPARE(handles.size(), 8);
        for (auto *handle : handles)
            QVERIFY(handle->isHidden());

        w.dock->setFloating(true);
        w.dock->resize(100, 80);
        // A floating dock is a window of its own, and its new size may arrive only after some
        // events.
        QTRY_COMPARE(w.dock->size(), QSize(100, 80));
        QWidget *header = w.dock->titleBarWidget();
        QVERIFY(!header->findChild<QLabel *>("title")->isHidden());
        QVERIFY(!header->findChild<QToolButton *>("dockIcon")->isHidden());
        QCOMPARE(headerColour(header), QColor("#222222"));

        for (auto *handle : handles)
            QVERIFY(!handle->isHidden());
        // Edges are 6 pixels thick and leave 12 at each end for the corners. For a 100 by 80 dock
        // the left one is 80 - 24 = 56 high, the bottom one starts at 80 - 6 = 74 and is 100 - 24
        // = 76 wide, and the last corner starts at 100 - 12 = 88 and 80 - 12 = 68.
        QCOMPARE(handles[0]->geometry(), QRect(0, 12, 6, 56));   // left
        QCOMPARE(handles[3]->geometry(), QRect(12, 74, 76, 6));  // bottom
        QCOMPARE(handles[7]->geometry(), QRect(88, 68, 12, 12)); // bottom-right
        QCOMPARE(handles[0]->cursor().shape(), Qt::SizeHorCursor);
        QCOMPARE(handles[2]->cursor().shape(), Qt::SizeVerCursor);
        // The two diagonal cursors lean opposite ways, so neighbouring corners need different
        // ones.
        QCOMPARE(handles[4]->cursor().shape(), Qt::SizeFDiagCursor);
        QCOMPARE(handles[5]->cursor().shape(), Qt::SizeBDiagCursor);

        // The offscreen window system refuses a system resize: the press
        // falls through and the dock stays as it was.
        QTest::mousePress(handles[7], Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(handles[7], Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(w.dock->isFloating());
        QCOMPARE(w.dock->size(), QSize(100, 80));

        // The re-dock button brings it back; the docked state hides it all.
        header->findChild<QToolButton *>("dockIcon")->click();
        QTRY_VERIFY(!w.dock->isFloating());
        QVERIFY(header->findChild<QLabel *>("title")->isHidden());
        QVERIFY(header->findChild<QToolButton *>("dockIcon")->isHidden());
        // The header colour depends on the state, so the sheet has to be applied again after
        // docking; a stale style would still give the floating #222222.
        QCOMPARE(headerColour(header), QColor("#2D2D2D"));
        for (auto *handle : handles)
            QVERIFY(handle->isHidden());
    }

    void floatingDockShownAgainGetsAFrame()
    {
        Window w;
        new ResizeableDockWidget(w.dock);
        w.main.show();
        w.dock->setFloating(true);
        QTRY_VERIFY(w.dock->isWindow());
        w.dock->hide();
        // Set while the dock is hidden, so the next show is the moment at which the flag has to be
        // noticed and dropped.
        w.dock->setWindowFlag(Qt::FramelessWindowHint, true);
        w.dock->show();
        QTRY_VERIFY(!w.dock->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Changing window flags hides a widget in Qt, so the dock has to be shown again after its
        // frame is restored.
        QTRY_VERIFY(w.dock->isVisible());

        // Without the frameless flag only the chrome is applied again.
        w.dock->hide();
        w.dock->show();
        // No waiting here: with the flag already gone, the dock is visible as soon as show
        // returns.
        QVERIFY(w.dock->isVisible());
        QVERIFY(!w.dock->windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void lights_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("neutral");
        QTest::addColumn<QString>("colour");
        QTest::newRow("ok") << true << false << "#3DDC5C";
        QTest::newRow("fault") << false << false << "#FF5F56";
        // Neutral takes precedence: the light is grey for either value of ok.
        QTest::newRow("neutral whatever ok says") << true << true << "#666666";
        QTest::newRow("neutral fault") << false << true << "#666666";
    }
    void lights()
    {
        QFETCH(bool, ok);
        QFETCH(bool, neutral);
        QFETCH(QString, colour);
        QWidget dock;
        // The sheet is set on the parent and reaches the circles by inheritance, so the indicator
        // is created as its child.
        StyleManager::applyStyleSheet(&dock, "dark_memory.qss");
        QWidget *indicator = MainWindow::createAbiStatusWidget(&dock);
        QCOMPARE(indicator->objectName(), QString("DockAbiStatus"));
        // Before any run neither light has a verdict to show.
        const QColor start("#666666");
        QCOMPARE(lightColour(indicator, "DockAbiCircle"), start);
        QCOMPARE(lightColour(indicator, "DockStackCircle"), start);

        MainWindow::setDockAbiStatus(indicator, ok, neutral);
        QCOMPARE(lightColour(indicator, "DockAbiCircle"), QColor(colour));
        // The two lights are independent: setting the ABI one leaves the stack one at its starting
        // grey.
        QCOMPARE(lightColour(indicator, "DockStackCircle"), start);
        MainWindow::setDockStackStatus(indicator, ok, neutral);
        QCOMPARE(lightColour(indicator, "DockStackCircle"), QColor(colour));
        // A later verdict replaces the earlier one.
        MainWindow::setDockAbiStatus(indicator, !ok, false);
        // The opposite verdict is set, so a row with ok true expects the fault red here and a row
        // with ok false the green.
        QCOMPARE(lightColour(indicator, "DockAbiCircle"), QColor(ok ? "#FF5F56" : "#3DDC5C"));
        MainWindow::setDockAbiStatus(indicator, ok, true);
        QCOMPARE(lightColour(indicator, "DockAbiCircle"), start);

        // A null indicator and a widget without circles are both ignored; returning normally is
        // the check.
        MainWindow::setDockAbiStatus(nullptr, ok, neutral);
        QWidget noCircle;
        MainWindow::setDockStackStatus(&noCircle, ok, neutral);
    }

    void lightsLayout()
    {
        // Created without a parent, so the test has to delete it, which the unique_ptr does.
        std::unique_ptr<QWidget> indicator(MainWindow::createAbiStatusWidget(nullptr));
        auto *layout = qobject_cast<QHBoxLayout *>(indicator->layout());
        QStringList order;
        // A layout item without a widget is recorded as spacing, so the gap between the two pairs
        // is checked along with their order.
        for (int i = 0; i < layout->count(); ++i)
            order << (layout->itemAt(i)->widget() ? layout->itemAt(i)->widget()->objectName() : "spacing");
        QCOMPARE(order, QStringList({"DockAbiCircle", "DockAbiLabel", "spacing", "DockStackCircle", "DockStackLabel"}));
        QCOMPARE(indicator->findChild<QLabel *>("DockAbiLabel")->text(), QString("ABI"));
        QCOMPARE(indicator->findChild<QLabel *>("DockStackLabel")->text(), QString("STACK"));
        QCOMPARE(indicator->findChild<QLabel *>("DockAbiCircle")->size(), QSize(10, 10));
    }

    void statusStrip_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("leading");
        QTest::newRow("explorer: visible label") << true << false;
        QTest::newRow("registers: visible lights") << true << true;
        QTest::newRow("right docks: hidden label") << false << false;
    }
    void statusStrip()
    {
        QFETCH(bool, visible);
        QFETCH(bool, leading);
        Window w;
        // Taken before the call, because afterwards the dock's widget is a new container with this
        // one inside it.
        QWidget *content = w.dock->widget();
        // Has no parent yet. The status bar adopts it, as the parent check below confirms, so the
        // test does not delete it.
        QWidget *lights = leading ? MainWindow::createAbiStatusWidget(nullptr) : nullptr;
        MainWindow::setupDockStatusBar(w.dock, visible, lights);
        QWidget *container = w.dock->widget();
        QVERIFY(container != content);
        QCOMPARE(content->parentWidget(), container);
        auto *strip = container->findChild<QWidget *>("DockStatusBar");
        QVERIFY(strip);
        QCOMPARE(strip->maximumHeight(), 22);
        QCOMPARE(strip->isHidden(), !visible);
        auto *column = qobject_cast<QVBoxLayout *>(container->layout());
        QCOMPARE(column->itemAt(0)->widget(), content);
        // The content takes all the spare height, while the strip stays within its 22 pixels.
        QCOMPARE(column->stretch(0), 1);
        QCOMPARE(column->itemAt(1)->widget(), strip);
        if (leading) {
            QCOMPARE(lights->parentWidget(), strip);
            // Lights take the place of the text label: a strip holds one or the other, never both.
            QVERIFY(!strip->findChild<QLabel *>("DockStatusLabel"));
        } else {
            QVERIFY(strip->findChild<QLabel *>("DockStatusLabel"));
        }

        MainWindow::setupDockStatusBar(nullptr, true, nullptr);
        QDockWidget empty;
        MainWindow::setupDockStatusBar(&empty, true, nullptr);
        // A dock without content is left as it is, with no container built around nothing.
        QVERIFY(!empty.widget());
    }
};

QUORLIX_TEST_MAIN(TestDockChrome)
#include "tst_dockchrome.moc"
