#pragma once

#include <QPlainTextDocumentLayout>

// The code editor's document layout. After a change it lays out again only
// the lines that now hold the changed text: the layout it derives from also
// counts the removed characters past them, so that recolouring one line, or
// typing in it, cleared the lines below and repainted the whole view.
class PlainTextLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    explicit PlainTextLayout(QTextDocument *document);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
};
