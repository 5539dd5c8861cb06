#pragma once

#include <QString>
#include <QStringList>

// The documentation's small Markdown subset turned into HTML: level 1 to 3
// headings, paragraph lines, **bold** and leading blanks kept. Everything
// else passes through as it is, so HTML written in a document renders.
class MarkdownConverter
{
public:
    struct Document
    {
        QString html;
        // The level-2 headings in document order: the table of contents.
        QStringList sections;
    };

    static Document convert(const QString &text);

    // What every converted page starts with.
    static const QString head;
};
