/*
 * Tests a text line by line against a label pattern and collects the matching indices.
 */
#include "labelsearch.h"

QRegularExpression LabelSearch::definitionPattern(const QString &symbol)
{
    // Escaping makes a dot in a symbol like ".loop" match only a dot.
    return QRegularExpression(QRegularExpression::escape(symbol) + QStringLiteral("\\s*:"));
}

QList<int> LabelSearch::matchingLines(const QString &text, const QRegularExpression &pattern)
{
    QList<int> lines;
    if (text.isEmpty())
        return lines;
    int index = 0;
    for (QStringView piece : QStringView(text).split(u'\n')) {
        if (pattern.match(piece).hasMatch())
            lines.append(index);
        ++index;
    }
    return lines;
}
