/*
 * Turns text into one HTML page in a single pass over its lines. Each line is classified by its
 * trimmed start as a heading, a gap or a paragraph line, and appended to the page that begins with
 * the fixed head. Level-2 headings are also collected, in the same pass, for the table of
 * contents. Bold and leading blanks are handled in paragraph lines alone, so "**" in a heading
 * stays as typed.
 */
#include "markdownconverter.h"

// Leaves html and body open; convert appends the closing tags.
const QString MarkdownConverter::head = QStringLiteral(
    "<html><head><style>body { padding: 10px; line-height: 1.3; font-family: 'JetBrains Mono'; font-size: 12px; "
    "background-color: #161616; color: #BBBBBB; }h1 { color: #FFFFFF; font-size: 18px; margin: 0 0 10px 0; "
    "border-bottom: 1px solid #333; text-transform: uppercase; }h2 { color: #2E8B57; margin: 15px 0 5px 0; "
    "font-size: 16px; font-weight: bold; border-bottom: 1px solid #222; }h3 { color: #2E8B57; margin: 10px 0 2px 0; "
    "font-size: 14px; font-style: italic; }b { color: #FFFFFF; }li { color: #2E8B57; margin-bottom: 5px; }code { "
    "background-color: #222; color: #E8912D; padding: 2px; }</style></head><body>");

namespace {

const QString boldMarker = QStringLiteral("**");

// Markers pair from left to right; an odd last one stays an open "<b>".
void replaceBold(QString &line)
{
    // Each replacement uses up one marker and inserts none, so the loop ends: "a **b** c" becomes
    // "a <b>b</b> c".
    while (line.contains(boldMarker)) {
        line.replace(line.indexOf(boldMarker), boldMarker.size(), QStringLiteral("<b>"));
        if (!line.contains(boldMarker))
            return;
        line.replace(line.indexOf(boldMarker), boldMarker.size(), QStringLiteral("</b>"));
    }
}

// HTML collapses ordinary blanks, so two leading ones become "&nbsp;&nbsp;". Counting stops at the
// first other character, a tab included.
void keepLeadingBlanks(QString &line)
{
    qsizetype blanks = 0;
    while (blanks < line.size() && line.at(blanks) == QLatin1Char(' '))
        ++blanks;
    if (blanks > 0)
        line.replace(0, blanks, QStringLiteral("&nbsp;").repeated(blanks));
}

} // namespace

MarkdownConverter::Document MarkdownConverter::convert(const QString &text)
{
    Document document;
    QString &html = document.html;
    html = head;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        // The blank after the marks is part of the test, so "## x" does not match "# " and the
        // order of the branches is free. "#x" and "#### x" end up as paragraph lines.
        if (t.startsWith(QLatin1String("# "))) {
            html += QStringLiteral("<h1>") + t.mid(2).trimmed() + QStringLiteral("</h1>");
        } else if (t.startsWith(QLatin1String("## "))) {
            const QString heading = t.mid(3).trimmed();
            // The same trimmed text goes into the list and the h2, so an entry can be matched to
            // its heading.
            document.sections << heading;
            html += QStringLiteral("<h2>") + heading + QStringLiteral("</h2>");
        } else if (t.startsWith(QLatin1String("### "))) {
            html += QStringLiteral("<h3>") + t.mid(4).trimmed() + QStringLiteral("</h3>");
        } else if (t.isEmpty()) {
            html += QStringLiteral("<div style='height: 6px;'></div>");
        } else {
            // Starts from the untrimmed line, since trimming would lose the indentation to keep.
            QString s = line;
            replaceBold(s);
            keepLeadingBlanks(s);
            html += s + QStringLiteral("<br>");
        }
    }
    html += QStringLiteral("</body></html>");
    return document;
}
