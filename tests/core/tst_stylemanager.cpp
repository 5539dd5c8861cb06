/*
 * Tests fonts, style sheets and window chrome on real widgets, reading results back from their
 * fonts, palettes, geometry and properties. The fonts are registered and StyleManager is
 * initialised once, before any test, and the font cases depend on that. The style sheet cases look
 * at colours only after polishing, because that is when Qt resolves a sheet into a widget's
 * palette. Tests that replace the application's style or sheet put a plain one back at the end,
 * since that state is shared by the whole run.
 */
#include "stylemanager.h"
#include "testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

// Counts how often the application style polishes each widget.
class PolishCounter : public QProxyStyle
{
public:
    using QProxyStyle::polish;
    using QProxyStyle::QProxyStyle;
    // Only the widget overload is counted. The using declaration above keeps the palette and
    // application overloads visible, which this override would otherwise hide. The base call does
    // the actual polishing.
    void polish(QWidget *widget) override
    {
        // A missing key starts at zero, so the first polish gives 1.
        ++counts[widget];
        QProxyStyle::polish(widget);
    }
    // Keys serve only as identities and are not dereferenced, but an address can be reused once
    // its widget is gone, so read a count while the widget is alive.
    QHash<const QWidget *, int> counts;
};

class TestStyleManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // addApplicationFont returns -1 on failure. Checking here stops a missing font from
        // showing up later as a confusing family mismatch caused by substitution.
        QVERIFY(QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Regular.ttf") >= 0);
        QVERIFY(QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Bold.ttf") >= 0);
        QVERIFY(QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Light.ttf") >= 0);
        QVERIFY(QFontDatabase::addApplicationFont(":/fonts/fonts/JetBrainsMono-Regular.ttf") >= 0);
        // The first family becomes code 0 and the second code 1 in the applyFont calls below. The
        // first also becomes the application font, at 11 pixels.
        StyleManager::init("Inter", "JetBrains Mono");
        QCOMPARE(QApplication::font().family(), QString("Inter"));
        QCOMPARE(QApplication::font().pixelSize(), 11);
    }

    // The platform padding applies to each of the main window's tool bars,
    // whatever its name, and to none inside a dock.
    void mainWindowToolBarPadding_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("padded");
        QTest::newRow("macos") << "macos" << true;
        QTest::newRow("linux") << "linux" << true;
        QTest::newRow("windows") << "windows" << true;
        QTest::newRow("none") << "" << false;
    }
    // Compares where the first button sits inside three bars: two in the main window and one in a
    // dock. Padding shows up as a shifted button, so no pixel amount is fixed here.
    void mainWindowToolBarPadding()
    {
        QFETCH(QString, platform);
        QFETCH(bool, padded);
        QMainWindow window;
        // Set before the sheet is applied, so the first polish already sees it. The "none" row
        // leaves the property unset.
        if (!platform.isEmpty())
            window.setProperty("platform", platform);
        QList<QToolBar *> bars;
        for (const char *name : {"mainToolBar", "buildToolBar", "logToolBar"}) {
            auto *bar = new QToolBar(QString::fromLatin1(name));
            bar->setObjectName(QString::fromLatin1(name));
            // A movable bar in a main window draws a drag handle ahead of its buttons, which would
            // shift them even without padding.
            bar->setMovable(false);
            bar->addAction(QStringLiteral("A"));
            bars << bar;
        }
        window.addToolBar(bars[0]);
        window.addToolBarBreak();
        window.addToolBar(bars[1]);
        auto *dock = new QDockWidget(QStringLiteral("Console"), &window);
        dock->setWidget(bars[2]);
        window.addDockWidget(Qt::BottomDockWidgetArea, dock);
        window.setCentralWidget(new QWidget);
        StyleManager::applyStyleSheet(&window, "dark_mainwindow.qss");
        window.resize(600, 400);
        window.show();
        // Button positions are only settled once the window has been shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDir().mkpath(QStringLiteral(QUORLIX_ARTEFACT_DIR));
        // Saves a picture for each row for viewing by eye; the result isn't checked and doesn't
        // affect the test.
        window.grab().save(QStringLiteral(QUORLIX_ARTEFACT_DIR "/toolbar-padding-%1.png")
                               .arg(platform.isEmpty() ? QStringLiteral("none") : platform));
        QPoint offset[3];
        for (int i = 0; i < 3; ++i) {
            QWidget *button = bars[i]->widgetForAction(bars[i]->actions().first());
            QVERIFY(button);
            offset[i] = button->pos();
        }
        // Both main window bars must agree in every row, though their names and rows differ. The
        // docked bar is the unpadded reference: its offset differs from theirs exactly when a
        // platform is set.
        QCOMPARE(offset[1], offset[0]);
        QCOMPARE(offset[0] != offset[2], padded);
    }

    void weights_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("weight");
        QTest::newRow("light") << 0 << 300;
        QTest::newRow("regular") << 1 << 400;
        QTest::newRow("bold") << 2 << 700;
        // Codes outside 0 to 2 fall back to regular on either side of the range.
        QTest::newRow("3 is regular") << 3 << 400;
        QTest::newRow("-1 is regular") << -1 << 400;
    }
    // The pixel size is checked along with the weight, so a fallback weight can't disturb the
    // size.
    void weights()
    {
        QFETCH(int, code);
        QFETCH(int, weight);
        QLabel label;
        StyleManager::applyFont(&label, 0, 13, code);
        QCOMPARE(static_cast<int>(label.font().weight()), weight);
        QCOMPARE(label.font().pixelSize(), 13);
    }

    void families_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("ui") << 0 << "Inter" << false;
        QTest::newRow("mono") << 1 << "JetBrains Mono" << true;
        // An unknown family code falls back to the interface font, which is not fixed pitch.
        QTest::newRow("other code") << 5 << "Inter" << false;
    }
    void families()
    {
        QFETCH(int, family);
        QFETCH(QString, name);
        QFETCH(bool, fixed);
        QLabel label;
        // The same label is styled twice. The second call must turn capitals on over the first
        // result, so both values of the last argument are exercised.
        StyleManager::applyFont(&label, family, 12, 1, QFont::StyleItalic, false);
        QCOMPARE(label.font().family(), name);
        QCOMPARE(label.font().fixedPitch(), fixed);
        QCOMPARE(label.font().style(), QFont::StyleItalic);
        QCOMPARE(label.font().capitalization(), QFont::MixedCase);
        StyleManager::applyFont(&label, family, 12, 1, QFont::StyleNormal, true);
        QCOMPARE(label.font().capitalization(), QFont::AllUppercase);
        // A null widget must be tolerated.
        StyleManager::applyFont(nullptr, family, 12);
    }

    // The style travels as a plain number; one outside QFont::Style must not
    // reach the font as an invalid enum value.
    void styleNumbers_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("expected");
        QTest::newRow("normal") << 0 << int(QFont::StyleNormal);
        QTest::newRow("italic") << 1 << int(QFont::StyleItalic);
        QTest::newRow("oblique") << 2 << int(QFont::StyleOblique);
        QTest::newRow("3 is normal") << 3 << int(QFont::StyleNormal);
        QTest::newRow("-1 is normal") << -1 << int(QFont::StyleNormal);
    }
    void styleNumbers()
    {
        QFETCH(int, style);
        QFETCH(int, expected);
        QLabel label;
        // Bold is passed next to each style number, so the weight check below shows that an
        // out-of-range style resets only the style.
        StyleManager::applyFont(&label, 0, 12, 2, style, false);
        QCOMPARE(int(label.font().style()), expected);
        QCOMPARE(static_cast<int>(label.font().weight()), 700);
    }

    // The recursive call must reach labels, combo boxes and parts Qt creates internally, while
    // skipping plain text editors and the widget it is called on.
    void recursiveLeavesEditorsAndRoot()
    {
        QDialog dialog;
        const QFont before = dialog.font();
        auto *layout = new QVBoxLayout(&dialog);
        auto *label = new QLabel("x");
        auto *combo = new QComboBox;
        auto *editor = new QPlainTextEdit;
        auto *table = new QTableView;
        layout->addWidget(label);
        layout->addWidget(combo);
        layout->addWidget(editor);
        layout->addWidget(table);
        // Taken once the editor sits in the dialog, because joining a parent can change an
        // inherited font. After this, only the recursive call can account for a difference.
        const QFont editorBefore = editor->font();
        StyleManager::applyFontRecursive(&dialog, 1, 17);
        QCOMPARE(label->font().pixelSize(), 17);
        QCOMPARE(combo->font().pixelSize(), 17);
        // The combo box's drop-down list and the table's headers are widgets of their own, so each
        // needs the font as well.
        QCOMPARE(combo->view()->font().pixelSize(), 17);
        QCOMPARE(table->horizontalHeader()->font().pixelSize(), 17);
        QCOMPARE(table->verticalHeader()->font().pixelSize(), 17);
        QCOMPARE(editor->font(), editorBefore);
        QCOMPARE(dialog.font(), before);

        // Without children there is nothing to change, and the root still keeps its own font.
        QWidget lonely;
        const QFont lonelyFont = lonely.font();
        StyleManager::applyFontRecursive(&lonely, 1, 30);
        QCOMPARE(lonely.font(), lonelyFont);
    }

    void styleSheets()
    {
        QWidget w;
        w.setStyleSheet("QWidget { color: red; }");
        // A sheet that can't be found must leave the current one in place rather than clear it.
        StyleManager::applyStyleSheet(&w, "no_such_sheet.qss");
        QCOMPARE(w.styleSheet(), QString("QWidget { color: red; }"));
        StyleManager::applyStyleSheet(&w, "dark_mainwindow.qss");
        // Each sheet is recognised by a piece of text it contains, which also shows that the
        // second call replaced or extended the first.
        QVERIFY(w.styleSheet().contains("#1A1A1A"));
        StyleManager::applyStyleSheet(&w, "dark_memory.qss");
        QVERIFY(w.styleSheet().contains("asmEditor"));
    }

    // Each hook on a widget of the kind the application builds, under the
    // sheet it gets there; a selector naming the wrong class never matches.
    void sheetHooksReachTheirWidgets_data()
    {
        QTest::addColumn<QString>("hook");
        QTest::addColumn<QString>("value");
        // The role travels as a plain int and is cast back to a palette role for the comparison.
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("disassembly after a run") << "tabAsm"
                                                 << "normal" << int(QPalette::Highlight) << QColor("#A56200");
        QTest::newRow("disassembly after a crash") << "tabAsm"
                                                   << "error" << int(QPalette::Highlight) << QColor(255, 45, 45);
        QTest::newRow("completion popup") << "suggestMePopup"
                                          << "" << int(QPalette::Base) << QColor("#2D2D2D");
        QTest::newRow("status text after a build") << "customStatusBar"
                                                   << "normal" << int(QPalette::WindowText) << QColor("#FFFFFF");
        // The label stays white in both states, so this row expects the same colour as the one
        // above.
        QTest::newRow("status text after a failure") << "customStatusBar"
                                                     << "error" << int(QPalette::WindowText) << QColor("#FFFFFF");
        QTest::newRow("code editor") << "asmEditor"
                                     << "" << int(QPalette::Base) << QColor("#111111");
        QTest::newRow("colour on a welcome label") << "color"
                                                   << "bleu" << int(QPalette::WindowText) << QColor("#569CD6");
    }
    // Builds the widget a hook is meant for, sets the name or property, applies the sheet, and
    // reads one palette colour. A selector that doesn't match leaves a different colour in that
    // role.
    void sheetHooksReachTheirWidgets()
    {
        QFETCH(QString, hook);
        QFETCH(QString, value);
        QFETCH(int, role);
        QFETCH(QColor, colour);

        // The page stands for the dock or page that gets the sheet; the popup
        // gets it itself, as the completion proxy does.
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        QCompleter completer(QStringList{"mov"});
        QWidget *target = nullptr;
        // The popup is not a child of the page, so the page's sheet would not reach it.
        if (hook == "suggestMePopup") {
            target = completer.popup();
            target->setObjectName(hook);
            StyleManager::applyStyleSheet(target, "dark_memory.qss");
        } else if (hook == "customStatusBar") {
            // The name and status sit on the bar, while the colour is read from the label inside
            // it, so the rule has to reach a descendant.
            auto *bar = new QWidget;
            bar->setObjectName(hook);
            bar->setProperty("status", value);
            auto *row = new QHBoxLayout(bar);
            target = new QLabel("Assemblage terminé");
            row->addWidget(target);
            layout->addWidget(bar);
        } else {
            if (hook == "tabAsm")
                target = new QTableWidget(2, 4);
            else if (hook == "asmEditor")
                target = new QPlainTextEdit;
            else
                target = new QLabel("QUORLIX");
            // This hook is a property called "color" rather than an object name; for example,
            // "bleu" must give #569CD6.
            if (hook == "color")
                target->setProperty("color", value);
            else
                target->setObjectName(hook);
            if (hook == "tabAsm")
                target->setProperty("status", value);
            layout->addWidget(target);
        }
        StyleManager::applyStyleSheet(&page, "dark_memory.qss");
        // The widget is never shown, so polishing has to be forced before its palette can be read.
        target->ensurePolished();
        // The active group is named explicitly because a widget that isn't shown doesn't count as
        // active.
        QCOMPARE(target->palette().color(QPalette::Active, QPalette::ColorRole(role)), colour);
    }

    // The same sheet applied again after a property change reaches the
    // children that were already polished under it.
    void sheetAgainAfterAPropertyChange()
    {
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *table = new QTableWidget(2, 4);
        table->setObjectName("tabAsm");
        table->setProperty("status", "normal");
        layout->addWidget(table);
        StyleManager::applyStyleSheet(&page, "dark_memory.qss");
        // Polishes the page and its children, so the table has already settled on its "normal"
        // colour before the property changes.
        page.ensurePolished();
        QCOMPARE(table->palette().color(QPalette::Active, QPalette::Highlight), QColor("#A56200"));

        // Changing a property doesn't make Qt evaluate the sheet's selectors again. The second
        // applyStyleSheet call has to do that even though the sheet text is the same, taking the
        // highlight from #A56200 to 255, 45, 45.
        table->setProperty("status", "error");
        StyleManager::applyStyleSheet(&page, "dark_memory.qss");
        QCOMPARE(table->palette().color(QPalette::Active, QPalette::Highlight), QColor(255, 45, 45));
    }

    // A window not shown yet is polished once, when it is, under the sheet it
    // was given: its palette and its widgets' are the sheet's.
    void sheetOnAWindowNotYetShown()
    {
        auto *counter = new PolishCounter(QStyleFactory::create("Fusion"));
        // The application takes ownership of the counter, so the pointer is valid only until
        // another style is set at the end of this test.
        QApplication::setStyle(counter);
        {
            // This scope destroys the window before the counting style is replaced.
            QMainWindow window;
            auto *central = new QWidget;
            auto *row = new QVBoxLayout(central);
            auto *edit = new QLineEdit;
            row->addWidget(edit);
            window.setCentralWidget(central);
            StyleManager::applyStyleSheet(&window, "dark_mainwindow.qss");
            QVERIFY(window.styleSheet().contains("#1A1A1A"));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Exactly one polish is expected: two would mean that applying the sheet early caused
            // extra work, and zero that the widget was missed.
            QCOMPARE(counter->counts.value(&window), 1);
            QCOMPARE(counter->counts.value(edit), 1);
            QCOMPARE(window.palette().color(QPalette::Active, QPalette::Window), QColor("#1A1A1A"));
            QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), QColor("#1E1E1E"));

            // Shown, it and its widgets follow a sheet put on it later at once.
            StyleManager::applyStyleSheet(&window, "dark_memory.qss");
            // Once shown, a new sheet must cause another polish straight away, without a further
            // show or ensurePolished call.
            QVERIFY(counter->counts.value(&window) > 1);
            QVERIFY(counter->counts.value(edit) > 1);
            // Only a change away from the old colour is required, so the other sheet's exact value
            // isn't fixed here.
            QVERIFY(edit->palette().color(QPalette::Active, QPalette::Base) != QColor("#1E1E1E"));
        }
        // Deletes the counter and gives later tests an ordinary Fusion style.
        QApplication::setStyle(QStyleFactory::create("Fusion"));
    }

    // The application takes the window's sheet; the window's polished widgets
    // keep following it, and widgets made afterwards outside the window get it.
    void windowSheetSharedWithTheApplication()
    {
        QMainWindow window;
        auto *central = new QWidget;
        auto *row = new QVBoxLayout(central);
        auto *edit = new QLineEdit;
        auto *table = new QTableWidget(2, 2);
        row->addWidget(edit);
        row->addWidget(table);
        window.setCentralWidget(central);
        StyleManager::applyStyleSheet(&window, "dark_mainwindow.qss");
        // Polishing first gives the line edit its sheet colour, which is the baseline for the
        // check after sharing.
        window.ensurePolished();
        const QColor base = edit->palette().color(QPalette::Active, QPalette::Base);
        QCOMPARE(base, QColor("#1E1E1E"));

        StyleManager::shareStyleSheetWithApplication(&window);
        QCOMPARE(qApp->styleSheet(), window.styleSheet());
        // Checked right after sharing: the polished flag must still be set, even on the table's
        // internal scroll bar, which shows that the window's widgets were not left waiting for
        // another polish.
        QVERIFY(edit->testAttribute(Qt::WA_WState_Polished));
        QVERIFY(table->verticalScrollBar()->testAttribute(Qt::WA_WState_Polished));
        QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), base);
        // This dialog has no parent and no sheet of its own, so its background can only come from
        // the application's sheet.
        QDialog dialog;
        dialog.ensurePolished();
        QCOMPARE(dialog.palette().color(QPalette::Active, QPalette::Window), QColor("#121212"));

        // Another application sheet is replaced the ordinary way.
        QWidget other;
        other.setStyleSheet("QWidget { color: red; }");
        StyleManager::shareStyleSheetWithApplication(&other);
        QCOMPARE(qApp->styleSheet(), other.styleSheet());
        // A null window must be tolerated.
        StyleManager::shareStyleSheetWithApplication(nullptr);
        // Clears the application sheet so that later tests don't inherit it.
        qApp->setStyleSheet(QString());
    }

    void windowChromeBeforeFirstShow()
    {
        QWidget w;
        // A plain widget has no native window handle yet. Applying the chrome has to create one,
        // because the appearance property is stored on the handle rather than on the widget.
        QVERIFY(!w.windowHandle());
        StyleManager::applyWindowChrome(&w, "Titre");
        QCOMPARE(w.windowTitle(), QString("Titre"));
        QCOMPARE(w.property("platform").toString(), QString("macos"));
        QVERIFY(w.windowHandle());
        QCOMPARE(w.windowHandle()->property("appearance").toString(), QString("NSAppearanceNameVibrantDark"));
        StyleManager::applyWindowChrome(nullptr, "x");
    }

    void windowChromeWithIconAndFlag_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::newRow("flag off") << false;
        QTest::newRow("flag on") << true;
    }
    // The icon and the flag are accepted but must not alter the dialog's icon or window flags,
    // whichever value the flag has. The title, platform and appearance are still applied.
    void windowChromeWithIconAndFlag()
    {
        QFETCH(bool, flag);
        QDialog dialog;
        const QIcon before = dialog.windowIcon();
        const Qt::WindowFlags flagsBefore = dialog.windowFlags();
        StyleManager::applyWindowChrome(&dialog, "Propriétés : demo", QIcon(":/icons/ic_dialog_warning.svg"), flag);
        QCOMPARE(dialog.windowTitle(), QString("Propriétés : demo"));
        QCOMPARE(dialog.property("platform").toString(), QString("macos"));
        QVERIFY(dialog.windowHandle());
        QCOMPARE(dialog.windowHandle()->property("appearance").toString(), QString("NSAppearanceNameVibrantDark"));
        // QIcon has no equality operator, so the cache key stands in for comparing the two icons.
        QCOMPARE(dialog.windowIcon().cacheKey(), before.cacheKey());
        QCOMPARE(dialog.windowFlags(), flagsBefore);
        StyleManager::applyWindowChrome(nullptr, "x", QIcon(), flag);
    }

    void foreignHandleIsIgnored()
    {
        // A handle that is none of our windows must not be touched.
        applyMacWindowEffects(0);
        applyMacWindowEffects(0xdeadbeefULL);
        QWidget w;
        // Asking for the id forces the native window into being, so windowHandle() below is not
        // null.
        w.winId();
        // Derived from a real id but not equal to it, so a lookup has to match the id exactly.
        applyMacWindowEffects(static_cast<quint64>(w.windowHandle()->winId()) + 0x1000);
        // An invalid value means the property was never set, so the real window was left alone.
        QVERIFY(!w.windowHandle()->property("appearance").isValid());
    }
};

QUORLIX_TEST_MAIN(TestStyleManager)
#include "tst_stylemanager.moc"
