/*
 * Builds the ordered regular expressions that colour one assembly family. Strings, labels and
 * numbers use fixed patterns, while word lists from AsmVocabulary become alternations. The order
 * of the appends is part of the result, so moving a rule can change the colours.
 */
#include "highlightrules.h"

#include <algorithm>

namespace {

enum Token
{
    Comment = 0,
    String = 1,
    Mnemonic = 2,
    Directive = 3,
    Label = 4,
    Register = 5,
    Number = 7
};

// Longest first, each word taken literally.
QString alternation(QStringList list)
{
    // Branches are tried from left to right, so a short word such as b must not come before bl. An
    // empty list would give (?:), which matches nothing at every position; the directive, register
    // and mnemonic lists are therefore tested before use.
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (QString &word : list)
        word = QRegularExpression::escape(word);
    return QStringLiteral("(?:") + list.join(u'|') + u')';
}

HighlightRule make(const QString &pattern, int format, bool caseInsensitive = false)
{
    QRegularExpression re(pattern, caseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                   : QRegularExpression::NoPatternOption);
    re.optimize();
    return {re, format};
}

// Code before a marker: whole string or character literals, or any other
// character, so that a marker inside a literal never starts a comment.
const char *const codePrefix = R"(^(?:"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)'|[^"'])*?\K)";

} // namespace

QList<HighlightRule> highlightRulesFor(AsmVocabulary::Family family)
{
    using namespace AsmVocabulary;
    QList<HighlightRule> rules;
    // The closing double quote is optional, so an unfinished string is still coloured; a character
    // literal needs both quotes.
    rules << make(R"("(?:[^"\\]|\\.)*"?)", String) << make(R"('(?:[^'\\]|\\.)')", String);
    rules << make(R"(/\*.*?(?:\*/|$))", Comment)
          << make(QString::fromLatin1(codePrefix) + alternation(lineCommentMarkers(family)) + QStringLiteral(".*"),
                  Comment);
    // Digits alone are accepted before the colon, for numeric local labels such as 1:.
    rules << make(R"(^\s*\K(?:[A-Za-z_.$][\w.$]*|\d+)\s*:)", Label);

    // Names with a leading dot are covered by the general pattern below, so only the others need a
    // word list.
    QStringList bareDirectives;
    for (const QString &d : directives(family)) {
        if (!d.startsWith(u'.'))
            bareDirectives << d;
    }
    rules << make(R"((?<![\w.$%])\.[A-Za-z_][\w]*)", Directive);
    if (!bareDirectives.isEmpty())
        rules << make(QStringLiteral("(?<![\\w.$%])") + alternation(bareDirectives) + QStringLiteral("(?![\\w.])"),
                      Directive, true);

    const QStringList regs = registers(family);
    if (!regs.isEmpty()) {
        const QString sigil = family == Family::X86_64 ? QStringLiteral("%?") : QString();
        rules << make(QStringLiteral("(?<![\\w.$%])") + sigil + alternation(regs) + QStringLiteral("(?![\\w])"),
                      Register, true);
    }
    // The \K drops an optional leading label from the match, so only the mnemonic after it is
    // coloured. The anchor keeps operands out.
    const QStringList ops = mnemonics(family);
    if (!ops.isEmpty())
        rules << make(QStringLiteral(R"(^\s*(?:[A-Za-z_.$][\w.$]*\s*:\s*)?\K)") + alternation(ops) +
                          QStringLiteral(R"((?![\w.]))"),
                      Mnemonic, true);

    QString number = QStringLiteral(R"((?<![\w.$])[#$]?-?(?:0[xX][0-9A-Fa-f]+|0[bB][01]+|\d+)(?![\w.]))");
    // The h suffix form must start with a digit: 0FFh is a number, while FFh could be a name.
    if (family == Family::X86_64)
        number =
            QStringLiteral(R"((?<![\w.$])[#$]?-?(?:0[xX][0-9A-Fa-f]+|0[bB][01]+|[0-9][0-9A-Fa-f]*[hH]|\d+)(?![\w.]))");
    rules << make(number, Number);
    return rules;
}
