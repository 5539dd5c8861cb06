/*
 * Checks the help page from the outside, finding its widgets by object name and comparing what
 * they show with what MarkdownConverter returns for the same text. Several cases write a document
 * into the temporary folder, load it into a fresh page and read back the table of contents and the
 * browser. initTestCase() compiles and registers a resource tree under /docs that the language
 * cases read, and cleanupTestCase() takes it out again. The preferredLanguage setting outlives a
 * single page, so init() removes it before each row.
 */
#include "documentationwidget.h"
#include "markdownconverter.h"
#include "testenv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>

using testenv::writeFile;

// The help page: its Markdown converter on documents written by each case,
// the language rule on a documentation tree made with Qt's resource compiler,
// and the table of contents.
class TestDocumentationWidget : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    // Stays empty until the resource compiler has succeeded, which is how cleanupTestCase() knows
    // whether there is anything to unregister.
    QString resourceFile;

    // Each call makes a temporary object that writes its changes out when it is destroyed at the
    // end of the statement, so a page built afterwards sees them.
    static QSettings appStore() { return QSettings("quorlix", "quorlix-App"); }

    static QStringList tocEntries(DocumentationWidget &page)
    {
        // Only top-level entries are read. A page without the view gives an empty list instead of
        // a crash.
        auto *toc = page.findChild<QTreeWidget *>("helpTocView");
        QStringList entries;
        for (int i = 0; toc && i < toc->topLevelItemCount(); ++i)
            entries << toc->topLevelItem(i)->text(0);
        return entries;
    }

    static QString body(const QString &html)
    {
        // Strips the fixed frame, so that the rows need to state only what their own text
        // produces. A page with another frame yields a marker that no row expects, and the
        // comparison fails with a readable message.
        const QString end = "</body></html>";
        if (!html.startsWith(MarkdownConverter::head) || !html.endsWith(end))
            return "<no page>";
        return html.mid(MarkdownConverter::head.size(), html.size() - MarkdownConverter::head.size() - end.size());
    }

    QString writeDocument(const QString &name, const QString &text)
    {
        const QString path = work.filePath(name);
        writeFile(path, text.toUtf8());
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        // A small documentation tree: French and English complete, "zz" with
        // one document only. Where the application's own resources hold the
        // same paths, the rule reads the same.
        const QStringList files{"fr/user_guide.md", "fr/core_innovations.md", "fr/arm_reference.md",
                                "en/user_guide.md", "en/core_innovations.md", "en/arm_reference.md",
                                "zz/user_guide.md"};
        // With this prefix the file fr/user_guide.md is reached as :/docs/fr/user_guide.md, the
        // form of path that languageRule() expects in the combo box.
        QString qrc = "<RCC><qresource prefix=\"/docs\">";
        for (const QString &file : files) {
            // Each file names itself in its level 2 heading, so the table of contents tells which
            // one was loaded: en/user_guide.md gives the entry "1. en/user_guide.md".
            writeFile(work.filePath("docs/" + file), ("# " + file + "\n## 1. " + file + "\ntexte\n").toUtf8());
            qrc += "<file>" + file + "</file>";
        }
        qrc += "</qresource></RCC>";
        writeFile(work.filePath("docs/docs.qrc"), qrc.toUtf8());
        const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/rcc";
        QProcess process;
        // The relative names given to the compiler, docs.qrc and docs.rcc, are resolved in this
        // folder.
        process.setWorkingDirectory(work.filePath("docs"));
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The binary form can be registered while the program runs; without that option the
        // compiler would write C++ source.
        process.start(rcc, {"--binary", "docs.qrc", "-o", "docs.rcc"});
        // A compiler that cannot be started skips the whole class, whereas one that starts and
        // reports an error makes it fail with its merged output as the message.
        if (!process.waitForStarted(5000))
            QSKIP(qPrintable("Qt's resource compiler cannot start: " + rcc));
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAll().constData());
        resourceFile = work.filePath("docs/docs.rcc");
        QVERIFY(QResource::registerResource(resourceFile));
    }
    void cleanupTestCase()
    {
        if (!resourceFile.isEmpty())
            QResource::unregisterResource(resourceFile);
    }
    void init() { appStore().remove("preferredLanguage"); }

    void converter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("toc");
        // What an empty line turns into; a line holding only blanks gives the same.
        const QString spacer = "<div style='height: 6px;'></div>";
        QTest::newRow("hash without blank") << "#Title"
                                            << "#Title<br>" << QStringList();
        QTest::newRow("four hashes") << "#### x"
                                     << "#### x<br>" << QStringList();
        // Blanks on both sides of a heading are dropped, from the page as well as from the table
        // of contents.
        QTest::newRow("indented level 2") << "   ## H  "
                                          << "<h2>H</h2>" << QStringList{"H"};
        // Level 2 headings alone enter the table of contents, so this row expects none although it
        // has two headings.
        QTest::newRow("level 1 and 3") << "# Guide\n### Détail"
                                       << "<h1>Guide</h1><h3>Détail</h3>" << QStringList();
        QTest::newRow("numbered, accented")
            << "## 3. Éditeur\n## 4. Build"
            << "<h2>3. Éditeur</h2><h2>4. Build</h2>" << QStringList{"3. Éditeur", "4. Build"};
        // Leading blanks become one non-breaking space each, three here, because HTML would
        // otherwise collapse them.
        QTest::newRow("blanks and bold") << "   **b**"
                                         << "&nbsp;&nbsp;&nbsp;<b>b</b><br>" << QStringList();
        // Each ** switches bold on or off in turn: the first opens, the second closes, and the
        // third opens a tag that nothing closes.
        QTest::newRow("three markers") << "a **b** c **d"
                                       << "a <b>b</b> c <b>d<br>" << QStringList();
        QTest::newRow("blank line") << "a\n   \nb"
                                    << "a<br>" + spacer + "b<br>" << QStringList();
        QTest::newRow("list line") << "- item"
                                   << "- item<br>" << QStringList();
        // Markup and special characters pass through unescaped, so a document may contain its own
        // HTML.
        QTest::newRow("html passes") << "x < y & <code>mov x0, #1</code>"
                                     << "x < y & <code>mov x0, #1</code><br>" << QStringList();
        QTest::newRow("tab is not a blank") << "\tcode"
                                            << "\tcode<br>" << QStringList();
        // The text after the last line feed counts as a line of its own: "a\n" splits into "a" and
        // an empty line, which becomes the spacer.
        QTest::newRow("final line feed") << "a\n"
                                         << "a<br>" + spacer << QStringList();
    }
    void converter()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QFETCH(QStringList, toc);
        const MarkdownConverter::Document document = MarkdownConverter::convert(text);
        QCOMPARE(body(document.html), html);
        QCOMPARE(document.sections, toc);

        // The page reads the same from a file, UTF-8 included.
        DocumentationWidget page;
        page.loadMarkdown(writeDocument("row.md", text));
        QCOMPARE(tocEntries(page), toc);
        // The browser rewrites the HTML it is given, so both sides go through a text document and
        // are compared as plain text.
        QTextDocument expected;
        expected.setHtml(document.html);
        QCOMPARE(page.findChild<QTextBrowser *>("helpDocView")->toPlainText(), expected.toPlainText());
    }

    void unreadablePathChangesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << work.filePath("missing.md");
        QTest::newRow("missing resource") << ":/docs/fr/missing.md";
        QTest::newRow("folder") << work.path();
    }
    void unreadablePathChangesNothing()
    {
        QFETCH(QString, path);
        DocumentationWidget page;
        // A readable document is shown first, so that there is something to lose: after the failed
        // load both the page and its table of contents must still be those of this one.
        page.loadMarkdown(writeDocument("shown.md", "# Titre\n## 1. Un\ntexte"));
        auto *browser = page.findChild<QTextBrowser *>("helpDocView");
        const QString shown = browser->toHtml();
        page.loadMarkdown(path);
        QCOMPARE(browser->toHtml(), shown);
        QCOMPARE(tocEntries(page), QStringList{"1. Un"});
    }

    void languageRule_data()
    {
        // A QVariant can be invalid, which stands for a setting that is absent and not merely
        // empty.
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<QStringList>("folders"); // per document, in combo order
        const QStringList fr{"fr", "fr", "fr"};
        const QStringList en{"en", "en", "en"};
        // Only the part before the underscore chooses the folder. An unset language reads French,
        // and one without a folder reads English. The choice is made for each document: zz has
        // only the user guide, so the other two come from en.
        QTest::newRow("fr_CA") << QVariant("fr_CA") << fr;
        QTest::newRow("unset") << QVariant() << fr;
        QTest::newRow("en_US") << QVariant("en_US") << en;
        QTest::newRow("no folder") << QVariant("it") << en;
        QTest::newRow("one document") << QVariant("zz") << QStringList{"zz", "en", "en"};
    }
    void languageRule()
    {
        QFETCH(QVariant, setting);
        QFETCH(QStringList, folders);
        // For the unset row nothing is written, and the key stays removed as init() left it.
        if (setting.isValid())
            appStore().setValue("preferredLanguage", setting);
        DocumentationWidget page;
        auto *combo = page.findChild<QComboBox *>("comboSections");
        // Nothing is read before the page is first shown.
        QCOMPARE(combo->count(), 0);
        QVERIFY(tocEntries(page).isEmpty());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QStringList names{"user_guide.md", "core_innovations.md", "arm_reference.md"};
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentIndex(), 0);
        // In the zz row, for instance, entry 0 is :/docs/zz/user_guide.md and entry 1 is
        // :/docs/en/core_innovations.md.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(combo->itemData(i).toString(), ":/docs/" + folders.at(i) + "/" + names.at(i));
        QCOMPARE(combo->itemText(0), QString("USER GUIDE"));
        QCOMPARE(combo->itemText(1), QString("CORE INNOVATIONS"));
        QCOMPARE(combo->itemText(2), QString("ARM REFERENCE"));

        // The first document is shown, and another one on choice.
        const auto sectionsOf = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly)
                       ? MarkdownConverter::convert(QString::fromUtf8(file.readAll())).sections
                       : QStringList{"<unreadable>"};
        };
        QCOMPARE(tocEntries(page), sectionsOf(combo->itemData(0).toString()));
        combo->setCurrentIndex(2);
        QCOMPARE(tocEntries(page), sectionsOf(combo->itemData(2).toString()));
    }

    void pageAsBuilt()
    {
        QWidget parent;
        // The page must take over its parent's style sheet text as its own, which the comparison
        // below checks.
        parent.setStyleSheet("QWidget { color: #BBBBBB; }");
        DocumentationWidget page(&parent);
        QCOMPARE(page.objectName(), QString("DocumentationWidget"));
        QCOMPARE(page.styleSheet(), parent.styleSheet());
        QCOMPARE(page.findChild<QLabel *>("lblTitle")->text(), QString("Documentation"));
        QCOMPARE(page.findChild<QLabel *>("lblSubtitle")->text(), QString("v0.9"));
        // A project close resets views but spares every widget of this page.
        const QList<QWidget *> children = page.findChildren<QWidget *>();
        QVERIFY(!children.isEmpty());
        for (QWidget *child : children)
            QVERIFY2(child->property("isPersistent").toBool(), qPrintable(child->objectName()));
        auto *combo = page.findChild<QComboBox *>("comboSections");
        QVERIFY(combo->view()->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(page.findChild<QTextBrowser *>("helpDocView")->placeholderText(),
                 QString("Chargement de la documentation..."));
    }

    void applyStyle_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("sheet");
        const QString plain = "background-color: transparent; border: none;";
        // The four rows with a known theme get the transparent, borderless ending. The name is
        // compared with its letter case, so "Orange" is treated like the unknown "rouge" and goes
        // without it. A size of 0 or below, as in the rows with 0 and -3, falls back to 12 pixels.
        QTest::newRow("transparent") << "transparent" << 38 << "font-size: 38px; font-weight: normal;" + plain;
        QTest::newRow("vert") << "vert" << 11 << "font-size: 11px; font-weight: normal;" + plain;
        QTest::newRow("orange, size 0") << "orange" << 0 << "font-size: 12px; font-weight: normal;" + plain;
        QTest::newRow("bleu") << "bleu" << 12 << "font-size: 12px; font-weight: normal;" + plain;
        QTest::newRow("other theme") << "rouge" << 14 << "font-size: 14px; font-weight: normal;";
        QTest::newRow("letter case") << "Orange" << -3 << "font-size: 12px; font-weight: normal;";
    }
    void applyStyle()
    {
        QFETCH(QString, theme);
        QFETCH(int, size);
        QFETCH(QString, sheet);
        DocumentationWidget page;
        QLabel label;
        page.applyStyle(&label, theme, "blanc", size);
        QCOMPARE(label.styleSheet(), sheet);
        QCOMPARE(label.property("theme").toString(), theme);
        QCOMPARE(label.property("color").toString(), QString("blanc"));
        // A null label must be accepted; the case passes if the call simply returns.
        page.applyStyle(nullptr, theme, "blanc", size);
    }

    void sectionClickGoesToFirstOccurrence_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("headingLevel"); // of the block the cursor lands in
        QTest::newRow("unique heading") << "2. Suite" << 2;
        // The title holds "1. démarrage" in lower case, ahead of the real section. The search
        // ignores case and starts from the top, so the click lands in the level 1 title.
        QTest::newRow("also in the title") << "1. Démarrage" << 1;
    }
    void sectionClickGoesToFirstOccurrence()
    {
        QFETCH(QString, entry);
        QFETCH(int, headingLevel);
        DocumentationWidget page;
        // At a height of 500 the 80 lines before each section do not fit, so reaching "2. Suite"
        // requires scrolling.
        page.resize(865, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QString text = "# Guide : 1. démarrage\n";
        for (int i = 0; i < 80; ++i)
            text += "Ligne de texte " + QString::number(i) + "\n";
        text += "## 1. Démarrage\nPremier pas\n";
        for (int i = 0; i < 80; ++i)
            text += "Autre ligne " + QString::number(i) + "\n";
        text += "## 2. Suite\nFin\n";
        page.loadMarkdown(writeDocument("click.md", text));

        auto *toc = page.findChild<QTreeWidget *>("helpTocView");
        auto *browser = page.findChild<QTextBrowser *>("helpDocView");
        const QList<QTreeWidgetItem *> items = toc->findItems(entry, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // The rectangle is in the viewport's coordinates, which is why the click goes to the
        // viewport. It is empty for an item that is not laid out, so the page has to be shown
        // first.
        const QRect rect = toc->visualItemRect(items.first());
        QVERIFY(!rect.isEmpty());
        QTest::mouseClick(toc->viewport(), Qt::LeftButton, {}, rect.center());

        const QTextCursor cursor = browser->textCursor();
        QVERIFY(cursor.hasSelection());
        // The match may differ from the entry in letter case, as "1. démarrage" does from "1.
        // Démarrage", so both are lowered before comparing.
        QCOMPARE(cursor.selectedText().toLower(), entry.toLower());
        // Plain text uses one character for each break between blocks, so an index in it is also a
        // cursor position in this document.
        const int first = browser->toPlainText().indexOf(entry, 0, Qt::CaseInsensitive);
        QCOMPARE(cursor.selectionStart(), first);
        QCOMPARE(cursor.block().blockFormat().headingLevel(), headingLevel);
        if (headingLevel == 2) // far down: scrolled to
            QVERIFY(browser->verticalScrollBar()->value() > 0);
        // The picture is kept for viewing only; whether it could be saved does not affect the
        // result.
        QDir().mkpath(QStringLiteral(QUORLIX_ARTEFACT_DIR));
        page.grab().save(QStringLiteral(QUORLIX_ARTEFACT_DIR "/section-%1.png").arg(QTest::currentDataTag()));
    }
};

QUORLIX_TEST_MAIN(TestDocumentationWidget)
#include "tst_documentationwidget.moc"
