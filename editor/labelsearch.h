#pragma once

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

// Finds the lines of assembly texts that define a symbol as a label.
class LabelSearch
{
public:
    // The symbol taken literally, then optional white space and a colon;
    // case-sensitive and anywhere in a line.
    static QRegularExpression definitionPattern(const QString &symbol);

    // 0-based indices, ascending, of the pieces of text (split at line
    // feeds, empty pieces counted) that match the pattern.
    static QList<int> matchingLines(const QString &text, const QRegularExpression &pattern);
};

// Store identifier of a source file -> its matching line indices.
using LabelSearchResults = QMap<QString, QList<int>>;
