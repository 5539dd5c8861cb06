/*
 * Takes each trimmed line apart into label, mnemonic, operands and comment, then joins the parts
 * again with tabs. The comment is cut off first, so later searches for a colon or blank see code
 * only, and each search uses a fresh QuoteTracker to pass over literals. The one state kept
 * between lines is whether a block comment is open.
 */
#include "asmformatter.h"

namespace {

// Walks a line of code keeping track of string and character literals, so
// that markers inside them are not taken for syntax.
class QuoteTracker
{
public:
    // Feeds the character at i; true when it lies outside every literal and
    // is not a quote itself.
    bool outside(const QString &text, int i)
    {
        // State carries over between calls, so a caller feeds characters from index 0 without
        // skipping one.
        const QChar c = text.at(i);
        // The character after a backslash is consumed here, so an escaped quote does not close the
        // literal.
        if (escaped) {
            escaped = false;
            return false;
        }
        if (quote != QChar()) {
            if (c == u'\\')
                escaped = true;
            else if (c == quote)
                quote = QChar();
            return false;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            return false;
        }
        return true;
    }

private:
    QChar quote;
    bool escaped = false;
};

struct CommentSplit
{
    QString code;
    QString comment;
};

// In mov al, ';' ; x the semicolon at 9 is inside a literal, so the cut is made at 12: the code
// keeps the quoted one and the comment becomes "; x".
CommentSplit splitComment(const QString &t)
{
    QuoteTracker quotes;
    for (int i = 0; i < t.size(); ++i) {
        if (!quotes.outside(t, i))
            continue;
        const bool slashes = t.at(i) == u'/' && i + 1 < t.size() && t.at(i + 1) == u'/';
        if (!slashes && t.at(i) != u';')
            continue;
        QString body = t.mid(i).trimmed();
        QString prefix;
        int skip = 0;
        // Repeated markers collapse: "//// note" becomes "// note", while ";;// x" becomes "; //
        // x".
        if (slashes) {
            while (skip < body.size() && (body.at(skip) == u'/' || body.at(skip) == u';' || body.at(skip).isSpace()))
                ++skip;
            prefix = QStringLiteral("// ");
        } else {
            // ';' separates statements for some assemblers and starts a comment
            // for others: keep it, and keep any "//" or "/*" that follows it.
            while (skip < body.size() && (body.at(skip) == u';' || body.at(skip).isSpace()))
                ++skip;
            prefix = QStringLiteral("; ");
        }
        return {t.left(i).trimmed(), prefix + body.mid(skip)};
    }
    return {t, QString()};
}

// Index of the first character outside literals that satisfies the test, or -1.
template <typename Test> int findOutside(const QString &text, Test test)
{
    QuoteTracker quotes;
    for (int i = 0; i < text.size(); ++i) {
        if (quotes.outside(text, i) && test(text.at(i)))
            return i;
    }
    return -1;
}

QString tabs(int n)
{
    return QString(n, u'\t');
}

QString formatCodeLine(const QString &t)
{
    const CommentSplit split = splitComment(t);
    QString label;
    QString rest = split.code;
    const int colon = findOutside(split.code, [](QChar c) { return c == u':'; });
    if (colon != -1) {
        label = split.code.left(colon + 1).trimmed();
        rest = split.code.mid(colon + 1).trimmed();
    }
    QString mnemonic = rest;
    QString operands;
    const int space = findOutside(rest, [](QChar c) { return c == u' ' || c == u'\t'; });
    if (space != -1) {
        mnemonic = rest.left(space).trimmed();
        operands = rest.mid(space).trimmed();
    }

    QString r;
    if (label.isEmpty() && mnemonic.isEmpty()) {
        r.clear();
    } else if (label.isEmpty()) {
        r = u'\t' + mnemonic;
    } else {
        // The label "loop:" has 5 characters and gets two tabs; from 8 characters on, one is
        // enough.
        r = label;
        if (!mnemonic.isEmpty())
            r += tabs(label.size() < 8 ? 2 : 1) + mnemonic;
    }
    if (!operands.isEmpty() && !mnemonic.isEmpty())
        r += (operands.startsWith(u'"') ? QStringLiteral(" ") : QStringLiteral("\t")) + operands;

    if (!split.comment.isEmpty()) {
        if (r.isEmpty()) {
            r = tabs(3) + split.comment;
        } else {
            // Each tab counts as one character here: a tab, "mov", a tab and "eax, 1" make 11, so
            // three tabs precede the comment.
            const int n = r.size();
            r += tabs(n < 8 ? 4 : n < 16 ? 3 : n < 24 ? 2 : 1) + split.comment;
        }
    }
    return r;
}

} // namespace

QStringList AsmFormatter::formatLines(const QStringList &lines)
{
    QStringList out;
    out.reserve(lines.size());
    bool inBlockComment = false;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty()) {
            out.append(QString());
            continue;
        }
        if (inBlockComment || t.startsWith(QLatin1String("/*"))) {
            out.append(u'\t' + t);
            inBlockComment = !t.contains(QLatin1String("*/"));
            continue;
        }
        out.append(formatCodeLine(t));
        inBlockComment = false;
    }
    return out;
}

QString AsmFormatter::formatText(const QString &text)
{
    return formatLines(text.split(u'\n')).join(u'\n');
}
