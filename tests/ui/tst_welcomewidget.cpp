/*
 * Checks the welcome page by itself, and at the end inside the real main window. The tests feed it
 * project paths or link texts, look up its widgets by object name and watch the request signals it
 * sends out, since the page asks for an action instead of doing it. Labels hold rich text, so they
 * are laid out first and then compared by the lines, links and images a reader would get, not by
 * their HTML. All project folders lie under one temporary root that lasts for the whole run.
 */
#include "mainwindow.h"
#include "settingscontroller.h"
#include "stylemanager.h"
#include "testenv.h"
#include "welcomewidget.h"
#include "zuhost.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

// What a rich text shows: its plain lines, the links it carries and whether
// it pulls in an image.
struct Rendered
{
    QStringList lines;
    QStringList links;
    bool image = false;
    bool firstLineBold = false;
};

// Lays the HTML out in a QTextDocument and walks its fragments, so that markup which slipped in
// through a name or an address shows up as a link, an image or a missing line.
Rendered render(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    Rendered shown;
    // A line break inside a paragraph can be held as U+2028 and a new paragraph as a newline;
    // splitting at both treats them alike.
    shown.lines = document.toPlainText().split(QRegularExpression(QStringLiteral("[\\n\\x{2028}]")));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of text in one format. A link whose text changes format halfway is
        // therefore listed once per run, which matters to callers that compare the whole list.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                shown.image = true;
            if (format.isAnchor())
                shown.links << format.anchorHref();
        }
    }
    // Only the first run of text decides, so a first line that turns bold later on does not count.
    const QTextCharFormat first = document.begin().begin().fragment().charFormat();
    shown.firstLineBold = first.fontWeight() >= QFont::Bold;
    return shown;
}

} // namespace

// The welcome page: its recent list, the clear question, the styling routine
// and the product link.
class TestWelcomeWidget : public QObject
{
    Q_OBJECT

    QTemporaryDir work;

    // Logs the name of a missing child, because the null pointer alone would not tell a failed
    // test which one was looked for.
    template <typename T> static T *child(WelcomeWidget &page, const char *name)
    {
        T *found = page.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qWarning("missing child %s", name);
        return found;
    }

    // A folder under the temporary root, created unless `create` is false.
    QString folder(const QString &name, bool create = true)
    {
        // An existing folder is fine for mkpath(), so a name may be used twice. The root is shared
        // by all tests, however, so a name meant to be missing must not be created by any of them.
        const QString path = work.filePath(name);
        if (create)
            QDir().mkpath(path);
        return path;
    }

    // Reads the numbers as shown in the first column, which also gives the number of rows and
    // their order.
    static QStringList rowNumbers(QTreeWidget *tree)
    {
        QStringList numbers;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            numbers << tree->topLevelItem(i)->text(0);
        return numbers;
    }

    // The name and path of a row are drawn by a label set over the second column. The result is
    // null when the row has no such widget.
    static QLabel *rowLabel(QTreeWidget *tree, int row)
    {
        return qobject_cast<QLabel *>(tree->itemWidget(tree->topLevelItem(row), 1));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        // The fonts are registered before the style manager is given the family name and before
        // any page is built. The bold face is among them for the weights checked in styleButton().
        QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Regular.ttf");
        QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Bold.ttf");
        QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Light.ttf");
        StyleManager::init(QStringLiteral("Inter"), QStringLiteral("JetBrains Mono"));
    }

    // A link text counts only when it matches exactly: "Open" and "create " with a blank at the
    // end request nothing, and neither does an address.
    void emptyListLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("opens");
        QTest::addColumn<int>("creates");
        QTest::newRow("open") << "open" << 1 << 0;
        QTest::newRow("create") << "create" << 0 << 1;
        QTest::newRow("other case") << "Open" << 0 << 0;
        QTest::newRow("trailing blank") << "create " << 0 << 0;
        QTest::newRow("address") << "file:///etc/passwd" << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0;
    }
    void emptyListLinks()
    {
        QFETCH(QString, link);
        QFETCH(int, opens);
        QFETCH(int, creates);
        WelcomeWidget page;
        page.updateRecentProjects({});
        auto *label = child<QLabel>(page, "noRecentLabel");
        auto *tree = child<QTreeWidget>(page, "treeRecentProjects");
        QVERIFY(label && tree);
        // The page itself is never shown here, so isVisible() would be false for everything;
        // isVisibleTo() tells what would appear if it were.
        QVERIFY(label->isVisibleTo(&page));
        QVERIFY(!tree->isVisibleTo(&page));
        QVERIFY(!child<QPushButton>(page, "btnClearProject")->isVisibleTo(&page));
        // Without this flag the links would be drawn but could not be clicked.
        QVERIFY(label->textInteractionFlags() & Qt::LinksAccessibleByMouse);
        const Rendered shown = render(label->text());
        QCOMPARE(shown.links, QStringList({"open", "create"}));

        QSignalSpy open(&page, &WelcomeWidget::requestOpenProject);
        QSignalSpy create(&page, &WelcomeWidget::requestNewProject);
        // Emitted by hand, since a real click could only deliver the two links the label really
        // has.
        emit label->linkActivated(link);
        QCOMPARE(open.count(), opens);
        QCOMPARE(create.count(), creates);
    }

    // A vanished path takes no number; a double click on the name opens the
    // row's own path, through the label drawn over it.
    void missingPathsAreSkipped()
    {
        WelcomeWidget page;
        const QString first = folder("first");
        const QString third = folder("third");
        page.updateRecentProjects({first, folder("second", false), third});
        auto *tree = child<QTreeWidget>(page, "treeRecentProjects");
        // Three paths go in and the second has no folder, so the third gets "2." and not "3.".
        QCOMPARE(rowNumbers(tree), QStringList({"1.", "2."}));
        // The full path is stored with the row, so opening it does not depend on the row number,
        // which shifts when a path is skipped.
        QCOMPARE(tree->topLevelItem(0)->data(1, Qt::UserRole).toString(), first);
        QCOMPARE(tree->topLevelItem(1)->data(1, Qt::UserRole).toString(), third);
        QVERIFY(!child<QLabel>(page, "noRecentLabel")->isVisibleTo(&page));
        QVERIFY(child<QPushButton>(page, "btnClearProject")->isVisibleTo(&page));
        QVERIFY(rowLabel(tree, 1));
        QCOMPARE(render(rowLabel(tree, 1)->text()).lines, QStringList({"third", third}));

        // Row rectangles and mouse positions mean something only once the page is laid out and on
        // screen.
        page.resize(1100, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QSignalSpy opened(&page, &WelcomeWidget::requestOpenRecent);
        const QRect row = tree->visualItemRect(tree->topLevelItem(1));
        // 40 pixels into the second column and halfway down the row, which is a point covered by
        // the label.
        const QPoint onName(tree->columnViewportPosition(1) + 40, row.center().y());
        // No child is found there although the label lies on top: it lets mouse events through, so
        // the tree receives them.
        QCOMPARE(tree->viewport()->childAt(onName), nullptr);
        // A click selects the row first, as the first half of a real double click does.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, onName);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, onName);
        // The single click and the double click together open the project once.
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().toString(), third);

        // A row without a stored path opens nothing.
        auto *bare = new QTreeWidgetItem(tree, QStringList({"3.", "bare"}));
        emit tree->itemActivated(bare, 1);
        QCOMPARE(opened.count(), 1);
    }

    // Not the empty-list text: the list was not empty, its projects are gone.
    void allPathsMissing()
    {
        WelcomeWidget page;
        page.updateRecentProjects({folder("gone-1", false), folder("gone-2", false)});
        auto *tree = child<QTreeWidget>(page, "treeRecentProjects");
        // Both folders are gone, so there are no rows, yet the button stays available to clear the
        // history that still lists them.
        QVERIFY(child<QPushButton>(page, "btnClearProject")->isVisibleTo(&page));
        QVERIFY(tree->isVisibleTo(&page));
        QCOMPARE(tree->topLevelItemCount(), 0);
        QVERIFY(!child<QLabel>(page, "noRecentLabel")->isVisibleTo(&page));
    }

    void clearQuestion_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("declined") << false;
        QTest::newRow("accepted") << true;
    }
    void clearQuestion()
    {
        QFETCH(bool, accept);
        WelcomeWidget page;
        page.updateRecentProjects({folder("kept-1"), folder("kept-2")});
        auto *tree = child<QTreeWidget>(page, "treeRecentProjects");
        auto *label = child<QLabel>(page, "noRecentLabel");
        QSignalSpy deleted(&page, &WelcomeWidget::requestHistoryDeletion);
        // Shows that the question really came up; without it the declined case would also pass if
        // the button did nothing at all.
        bool asked = false;
        // Queued before the click, as the checks right after the click expect the answer to have
        // been given.
        testenv::onNextDialog([&](QDialog *dialog) {
            asked = true;
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            // Inside the lambda this returns from the lambda only; the test function goes on.
            QVERIFY(buttons);
            buttons->button(accept ? QDialogButtonBox::Yes : QDialogButtonBox::No)->click();
        });
        child<QPushButton>(page, "btnClearProject")->click();
        QVERIFY(asked);
        if (accept) {
            QCOMPARE(deleted.count(), 1);
            // The test does not update the list itself: after a Yes the page empties it and goes
            // back to the text with the two links.
            QCOMPARE(tree->topLevelItemCount(), 0);
            QVERIFY(!tree->isVisibleTo(&page));
            QVERIFY(label->isVisibleTo(&page));
            QCOMPARE(render(label->text()).links, QStringList({"open", "create"}));
        } else {
            // After a No neither the rows nor the numbers change and no request goes out.
            QCOMPARE(deleted.count(), 0);
            QCOMPARE(rowNumbers(tree), QStringList({"1.", "2."}));
            QVERIFY(!label->isVisibleTo(&page));
        }
    }

    void styleButton_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<int>("pixels");
        // The text-only themes draw no box; any other theme its raised one.
        const QColor plain(Qt::transparent);
        const QColor box("#2D2D2D");
        QTest::newRow("vert") << "vert" << 11 << false << plain << 11;
        // Theme names are compared with their case, so "Vert" is an unknown theme and gets the
        // box.
        QTest::newRow("letter case") << "Vert" << 11 << false << box << 11;
        // A size of 0, like the negative one in the next row, falls back to 11 pixels; 48 is taken
        // as given.
        QTest::newRow("transparent, size 0") << "transparent" << 0 << false << plain << 11;
        QTest::newRow("negative size") << "bleu" << -4 << false << plain << 11;
        QTest::newRow("bold title") << "orange" << 48 << true << plain << 48;
        QTest::newRow("unknown theme") << "rouge" << 16 << true << box << 16;
    }
    void styleButton()
    {
        QFETCH(QString, theme);
        QFETCH(int, size);
        QFETCH(bool, bold);
        QFETCH(QColor, background);
        QFETCH(int, pixels);
        WelcomeWidget page;
        // As the window styles the page.
        StyleManager::applyStyleSheet(&page, "dark_memory.qss");
        QPushButton button(&page);
        page.styleButton(&button, theme, "gris", size, bold);
        // A widget that is never shown is not polished by itself, and until then its palette and
        // font do not reflect the style sheet.
        button.ensurePolished();
        // Compared as rgba() values, which leaves aside how each QColor stores its colour.
        QCOMPARE(button.palette().color(QPalette::Button).rgba(), background.rgba());
        QCOMPARE(button.property("theme").toString(), theme);
        QCOMPARE(button.property("color").toString(), QString("gris"));
        QCOMPARE(button.font().pixelSize(), pixels);
        QCOMPARE(button.font().weight(), bold ? QFont::Bold : QFont::Normal);
        QCOMPARE(button.font().capitalization(), QFont::MixedCase);
        // A theme given again later restyles the button.
        const QColor box("#2D2D2D");
        const QColor plain(Qt::transparent);
        // The "vert" row changes to "rouge" and must gain the box; the "rouge" and "Vert" rows
        // change to "vert" and must lose it.
        page.styleButton(&button, theme == "vert" ? "rouge" : "vert", "gris", size, bold);
        QCOMPARE(button.palette().color(QPalette::Button).rgba(), (theme == "vert" ? box : plain).rgba());
        // A null button has to be accepted without a crash.
        page.styleButton(nullptr, theme, "gris", size, bold);
    }

    void namesShownLiterally_data()
    {
        QTest::addColumn<QString>("name");
        // If the label text were filled in by chained arg() calls, a name containing "%2" would be
        // replaced by the path.
        QTest::newRow("placeholder") << "%2";
        QTest::newRow("both placeholders") << "%1 %2";
        // Taken as markup, this would read "ac" with a bold c.
        QTest::newRow("markup") << "a<b>c";
        QTest::newRow("ampersand") << "x & y";
        QTest::newRow("image") << "<img src='x.png'>";
    }
    void namesShownLiterally()
    {
        QFETCH(QString, name);
        WelcomeWidget page;
        const QString path = folder(name);
        page.updateRecentProjects({path});
        auto *tree = child<QTreeWidget>(page, "treeRecentProjects");
        QCOMPARE(tree->topLevelItemCount(), 1);
        QLabel *label = rowLabel(tree, 0);
        QVERIFY(label);
        // Set explicitly, as automatic detection would let the text itself decide how it is read.
        QCOMPARE(label->textFormat(), Qt::RichText);
        const Rendered shown = render(label->text());
        // The folder path ends in the same name, so both lines have to be escaped, not just the
        // first.
        QCOMPARE(shown.lines, QStringList({name, path}));
        QVERIFY(shown.firstLineBold);
        QVERIFY(!shown.image);
        QCOMPARE(tree->topLevelItem(0)->data(1, Qt::UserRole).toString(), path);
    }

    // An address becomes a link only with the https scheme, a host and no user part; in all other
    // rows the name is shown as plain text.
    void productLink_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("none") << "" << QStringList();
        QTest::newRow("https") << "https://quorlix.example/fr/" << QStringList({"https://quorlix.example/fr/"});
        // The ampersand in the query must survive being written into HTML and read back unchanged.
        QTest::newRow("https with port and query")
            << "https://quorlix.example:8443/?a=1&b=2" << QStringList({"https://quorlix.example:8443/?a=1&b=2"});
        QTest::newRow("http") << "http://quorlix.example" << QStringList();
        QTest::newRow("file") << "file:///etc/passwd" << QStringList();
        QTest::newRow("script") << "javascript:alert(1)" << QStringList();
        QTest::newRow("no host") << "https:///path" << QStringList();
        // What stands before the @ is a user name, so the real host is the one after it.
        QTest::newRow("user part") << "https://quorlix.example@evil.example" << QStringList();
        // A quote put unescaped into the link would end the address there and let the image in.
        QTest::newRow("quote") << "https://quorlix.example/\"><img src='x.png'>" << QStringList();
    }
    void productLink()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, links);
        const Rendered shown = render(WelcomeWidget::productLink(address));
        // Refused or not, the visible text is the same single line.
        QCOMPARE(shown.lines, QStringList({"QUORLIX"}));
        QCOMPARE(shown.links, links);
        QVERIFY(!shown.image);
    }

    // The page links to the site this build was configured with, and leaves
    // the opening to the label.
    void pageShowsTheConfiguredSite()
    {
        WelcomeWidget page;
        auto *link = child<QLabel>(page, "lnkWelcomeActions");
        QVERIFY(link);
        // Compared with the result of the same function, so the check holds for whatever address
        // was configured.
        QCOMPARE(link->text(), WelcomeWidget::productLink(QStringLiteral(QUORLIX_WEBSITE_URL)));
        QVERIFY(link->openExternalLinks());
        QVERIFY(!child<QPushButton>(page, "btnUpdate")->isVisibleTo(&page));
        // Covers nested widgets too, and the object name in the message tells which one lacks the
        // property.
        for (QWidget *widget : page.findChildren<QWidget *>())
            QVERIFY2(widget->property("isPersistent").toBool(), qPrintable(widget->objectName()));
    }

    // What a user sees at start with a few recent projects: the real window
    // on its welcome page.
    void capture()
    {
        SettingsController settings;
        // Recorded before the window exists. The window is not handed this object, so the rows
        // must come from what the settings keep. One of the four folders is never created, which
        // leaves the three numbers expected below.
        for (const QString &name : {"x & y <tests>", "cortex_m0_blink", "gone", "hello_aarch64"})
            settings.addRecentProject(folder(name, name != QLatin1String("gone")));
        zuhost host;
        MainWindow window(nullptr, &host);
        // The page and its tree are looked up only after the window has finished building itself.
        QVERIFY(waitUntilAssembled(window));
        window.resize(1400, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *page = window.findChild<WelcomeWidget *>("mainWelcome");
        QVERIFY(page && page->isVisible());
        auto *tree = page->findChild<QTreeWidget *>("treeRecentProjects");
        QCOMPARE(rowNumbers(tree), QStringList({"1.", "2.", "3."}));
        const QString dir = QStringLiteral(QUORLIX_ARTEFACT_DIR "/../welcome");
        QVERIFY(QDir().mkpath(dir));
        // Draws the window into an image directly, so no screen is needed to get the picture.
        const QImage image = window.grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(dir + "/welcome_recent_offscreen.png"));
    }
};

QUORLIX_TEST_MAIN(TestWelcomeWidget)
#include "tst_welcomewidget.moc"
