#pragma once

#include <QString>
#include <QStringList>

// Rewrites assembly lines into fixed tab columns: labels at the margin,
// mnemonics one tab in, operands after them, end-of-line comments in a column
// chosen from the line's length. Purely textual, so it serves every
// architecture; it never turns code into a comment or a comment into code.
class AsmFormatter
{
public:
    // One output line per input line.
    static QStringList formatLines(const QStringList &lines);
    // Splits at line feeds (empty pieces kept), formats, joins with line feeds.
    static QString formatText(const QString &text);
};
