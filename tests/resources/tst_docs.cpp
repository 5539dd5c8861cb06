// The documentation carried in ":/docs/": every language has the three
// documents, each with the French document's chapters, written only in
// what the help page's Markdown converter understands.
#include "documentationwidget.h"
#include "mainwindow.h"
#include "settingsstores.h"
#include "testenv.h"
#include "zuhost.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QStringList kLanguages = {"fr", "en", "es", "de"};
const QStringList kDocuments = {"user_guide.md", "core_innovations.md", "arm_reference.md"};

QString readDoc(const QString &lang, const QString &name, bool *ok)
{
    QFile file(QStringLiteral(":/docs/%1/%2").arg(lang, name));
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    *ok = !decoder.hasError();
    return text;
}

// The texts the converter turns into level-2 headings and table-of-contents entries.
QStringList chapterTitles(const QString &text)
{
    QStringList titles;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("## ")))
            titles << t.mid(3).trimmed();
    }
    return titles;
}

// The image sources in document order.
QStringList imageSources(const QString &text)
{
    static const QRegularExpression img(QStringLiteral("<img\\s[^>]*src='([^']*)'"));
    QStringList sources;
    for (auto it = img.globalMatch(text); it.hasNext();)
        sources << it.next().captured(1);
    return sources;
}

// The first column of the first table after the chapter whose title starts with `chapter`.
QStringList firstColumnAfter(const QString &text, const QString &chapter)
{
    const int at = text.indexOf(QStringLiteral("\n## ") + chapter);
    if (at < 0)
        return {};
    const int start = text.indexOf(QStringLiteral("<table"), at);
    const int end = text.indexOf(QStringLiteral("</table>"), start);
    if (start < 0 || end < 0)
        return {};
    static const QRegularExpression row(QStringLiteral("<tr><td>([^<]*)</td>"));
    QStringList cells;
    for (auto it = row.globalMatch(text.mid(start, end - start)); it.hasNext();)
        cells << it.next().captured(1).trimmed();
    return cells;
}

// The help page as the window shows it, in one language.
struct HelpPage
{
    explicit HelpPage(const QString &lang)
    {
        QSettings(SettingsStores::appOrganisation, SettingsStores::appName)
            .setValue(QStringLiteral("preferredLanguage"), lang);
        widget.loadDocumentation();
        widget.resize(1000, 700);
        widget.show();
    }
    QComboBox *documents() const { return widget.findChild<QComboBox *>(QStringLiteral("comboSections")); }
    QTreeWidget *contents() const { return widget.findChild<QTreeWidget *>(QStringLiteral("helpTocView")); }
    QTextBrowser *browser() const { return widget.findChild<QTextBrowser *>(QStringLiteral("helpDocView")); }
    // Shows the document of that file name; false when the list lacks it.
    bool show(const QString &name)
    {
        for (int i = 0; i < documents()->count(); ++i) {
            if (documents()->itemData(i).toString().endsWith(QLatin1Char('/') + name)) {
                documents()->setCurrentIndex(i);
                widget.loadMarkdown(documents()->itemData(i).toString());
                return true;
            }
        }
        return false;
    }
    DocumentationWidget widget;
};

} // namespace

class TestDocs : public QObject
{
    Q_OBJECT

private slots:
    void languagesAreTheCarriedOnes()
    {
        // A folder without its translation would silently fall back to English.
        QStringList found;
        QDir docs(QStringLiteral(":/docs"));
        for (const QString &entry : docs.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (entry != QLatin1String("img"))
                found << entry;
        found.sort();
        QStringList expected = kLanguages;
        expected.sort();
        QCOMPARE(found, expected);
    }

    void document_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("name");
        for (const QString &lang : kLanguages)
            for (const QString &name : kDocuments)
                QTest::newRow(qPrintable(lang + QLatin1Char('/') + name)) << lang << name;
    }

    void document()
    {
        QFETCH(QString, lang);
        QFETCH(QString, name);
        bool ok = false;
        const QString text = readDoc(lang, name, &ok);
        QVERIFY2(ok, "missing or not UTF-8");
        bool frOk = false;
        const QString french = readDoc(QStringLiteral("fr"), name, &frOk);
        QVERIFY(frOk);

        // Same chapters as the French source, numbered 1., 2., ... in order.
        const QStringList titles = chapterTitles(text);
        QVERIFY(!titles.isEmpty());
        QCOMPARE(titles.size(), chapterTitles(french).size());
        for (int i = 0; i < titles.size(); ++i)
            QVERIFY2(titles.at(i).startsWith(QStringLiteral("%1. ").arg(i + 1)), qPrintable(titles.at(i)));

        // The same images as the French document, in the same order, from this language's folder.
        QStringList names;
        for (const QString &source : imageSources(text)) {
            QVERIFY2(source.startsWith(QStringLiteral(":/docs/img/%1/").arg(lang)), qPrintable(source));
            names << source.section(QLatin1Char('/'), -1);
        }
        QStringList frenchNames;
        for (const QString &source : imageSources(french))
            frenchNames << source.section(QLatin1Char('/'), -1);
        QCOMPARE(names, frenchNames);

        // A click in the table of contents lands on the first occurrence of
        // the title, case-insensitively: it must be the heading itself.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString &title : titles) {
            for (const QString &line : lines) {
                if (line.trimmed().startsWith(QLatin1String("## ")) && line.trimmed().mid(3).trimmed() == title)
                    break;
                QVERIFY2(!line.contains(title, Qt::CaseInsensitive),
                         qPrintable(QStringLiteral("'%1' occurs before its heading: %2").arg(title, line)));
            }
        }

        // Only headings, paragraphs, bold, leading blanks and one-line HTML.
        static const QRegularExpression listLine(QStringLiteral("^([-*+]|\\d+[.)])\\s"));
        static const QRegularExpression strayAngle(
            QStringLiteral("<(?!/?(b|i|code|table|tr|th|td|img|br|span|div)[\\s>/])"));
        static const QRegularExpression link(QStringLiteral("\\]\\(|!\\[|<https?:|^\\[[^\\]]+\\]:"));
        for (int i = 0; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            const QString t = line.trimmed();
            const QByteArray where = QStringLiteral("line %1: %2").arg(i + 1).arg(line).toUtf8();
            QVERIFY2(!line.contains(QLatin1Char('`')), where.constData());
            QVERIFY2(!listLine.match(t).hasMatch(), where.constData());
            QVERIFY2(!link.match(t).hasMatch(), where.constData());
            QVERIFY2(!t.startsWith(QLatin1Char('>')) && !t.startsWith(QLatin1String("---")), where.constData());
            // Every line ends in a line break, so an HTML block split over lines breaks apart.
            QCOMPARE(line.count(QStringLiteral("<table")), line.count(QStringLiteral("</table>")));
            // Text is not escaped: a bare "<" (as in "x1 < 10") would start a tag.
            QVERIFY2(!strayAngle.match(line).hasMatch(), where.constData());
            QVERIFY2(line.count(QStringLiteral("**")) % 2 == 0, where.constData());
        }
    }

    void shownDocument_data() { document_data(); }

    // What the help page shows: every image loads, every contents entry lands on its heading.
    void shownDocument()
    {
        QFETCH(QString, lang);
        QFETCH(QString, name);
        HelpPage page(lang);
        QVERIFY(page.show(name));
        QTextDocument *document = page.browser()->document();

        int images = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.isImageFormat())
                    continue;
                ++images;
                const QString source = format.toImageFormat().name();
                const QVariant data = document->resource(QTextDocument::ImageResource, QUrl(source));
                QImage image = qvariant_cast<QImage>(data);
                if (image.isNull())
                    image = qvariant_cast<QPixmap>(data).toImage();
                if (image.isNull())
                    image = QImage::fromData(data.toByteArray());
                QVERIFY2(!image.isNull(), qPrintable(source));
                QVERIFY2(image.width() <= 900, qPrintable(source));
                QVERIFY2(format.toImageFormat().width() > 0 && format.toImageFormat().width() <= image.width(),
                         qPrintable(source));
            }
        }
        bool ok = false;
        QCOMPARE(images, imageSources(readDoc(lang, name, &ok)).size());

        QVERIFY2(!document->toPlainText().contains(QLatin1Char('`')), "a backtick is shown");
        QTreeWidget *contents = page.contents();
        QVERIFY(contents->topLevelItemCount() > 0);
        for (int i = 0; i < contents->topLevelItemCount(); ++i) {
            QTreeWidgetItem *entry = contents->topLevelItem(i);
            contents->setCurrentItem(entry);
            emit contents->itemClicked(entry, 0);
            const QTextBlock landed = page.browser()->textCursor().block();
            QVERIFY2(landed.blockFormat().headingLevel() == 2 && landed.text() == entry->text(0),
                     qPrintable(QStringLiteral("'%1' lands on '%2'").arg(entry->text(0), landed.text())));
        }
    }

    void windowShortcuts_data()
    {
        QTest::addColumn<QString>("lang");
        for (const QString &lang : kLanguages)
            QTest::newRow(qPrintable(lang)) << lang;
    }

    // The guide's window table lists exactly the keys the window's actions carry.
    void windowShortcuts()
    {
        QFETCH(QString, lang);
        static QStringList actual;
        if (actual.isEmpty()) {
            zuhost host;
            MainWindow window(nullptr, &host);
            QVERIFY(waitUntilAssembled(window));
            for (const QAction *action : window.findChildren<QAction *>())
                for (const QKeySequence &key : action->shortcuts())
                    actual << key.toString(QKeySequence::PortableText);
            actual.removeDuplicates();
            actual.sort();
            window.close();
        }
        QVERIFY(!actual.isEmpty());
        bool ok = false;
        QStringList documented =
            firstColumnAfter(readDoc(lang, QStringLiteral("user_guide.md"), &ok), QStringLiteral("7. "));
        QVERIFY(ok);
        for (QString &key : documented)
            key = QKeySequence(key, QKeySequence::PortableText).toString(QKeySequence::PortableText);
        documented.sort();
        QCOMPARE(documented, actual);
    }
};

QUORLIX_TEST_MAIN(TestDocs)
#include "tst_docs.moc"
