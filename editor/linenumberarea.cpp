/*
 * Leaves width and painting to the code editor, so the gutter keeps no line data itself.
 */
#include "linenumberarea.h"

#include "asmcodeeditor.h"

LineNumberArea::LineNumberArea(AsmCodeEditor *editor) : QWidget(editor), codeEditor(editor) {}

QSize LineNumberArea::sizeHint() const
{
    return QSize(codeEditor->lineNumberAreaWidth(), 0);
}

void LineNumberArea::paintEvent(QPaintEvent *event)
{
    codeEditor->lineNumberAreaPaintEvent(event);
}
