// The documentation carried in ":/docs/": every language has the three
// documents, each with the French document's chapters, written only in
// what the help page's Markdown converter understands.
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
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
};

QUORLIX_TEST_MAIN_APP(TestDocs, QCoreApplication)
#include "tst_docs.moc"
