#pragma once

#include <QWidget>

class AsmCodeEditor;

// The line-number gutter on the left of a code editor; the editor paints it.
class LineNumberArea : public QWidget
{
    Q_OBJECT

public:
    explicit LineNumberArea(AsmCodeEditor *editor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AsmCodeEditor *codeEditor;
};
