#pragma once

#include <QFrame>
#include <memory>

namespace Ui {
class AsmSearchPanel;
}

// Floating find / replace bar of a code editor. It only turns clicks and
// Return into signals; the editor does the searching.
class AsmSearchPanel : public QFrame
{
    Q_OBJECT

public:
    explicit AsmSearchPanel(QWidget *parent = nullptr);
    ~AsmSearchPanel() override;

    void setReplaceMode(bool replaceMode);

signals:
    void findNext(const QString &text, bool forward);
    void replaceRequested(const QString &search, const QString &replace);
    void closed();
    void textChanged(const QString &text);

private:
    std::unique_ptr<Ui::AsmSearchPanel> ui;
};
