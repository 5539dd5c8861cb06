#include "plaintextlayout.h"

PlainTextLayout::PlainTextLayout(QTextDocument *document) : QPlainTextDocumentLayout(document) {}

void PlainTextLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // The text from `from` on is the new text; at least its first line is
    // laid out again, also after a pure removal.
    Q_UNUSED(charsRemoved);
    QPlainTextDocumentLayout::documentChanged(from, 0, qMax(charsAdded, 1));
}
