#pragma once

#include <QWidget>

namespace Ui {
class DocumentationWidget;
}

// The help page: the documentation carried in the resources for the
// interface language, one document at a time, with a table of contents of
// its level-2 headings.
class DocumentationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentationWidget(QWidget *parent = nullptr);
    ~DocumentationWidget() override;

    // Fills the document list and shows the first document. The page does it
    // itself when first shown, if nobody did before.
    void loadDocumentation();
    // Shows one document and rebuilds the table of contents; a path that
    // does not open changes nothing.
    void loadMarkdown(const QString &path);
    void applyStyle(QWidget *widget, const QString &theme, const QString &color, int fontSize);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void onSectionClicked();

private:
    Ui::DocumentationWidget *ui;
    bool documentationLoaded = false;
};
