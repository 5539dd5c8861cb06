#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace Ui {
class InspectionFooter;
}

// Footer that pages a long table: a page label, a slider, a previous and a
// next button. Its users connect to the slider and the buttons.
class InspectionFooter : public QWidget
{
    Q_OBJECT

public:
    explicit InspectionFooter(QWidget *parent = nullptr);
    ~InspectionFooter() override;

    QSlider *slider() const;
    QPushButton *prevButton() const;
    QPushButton *nextButton() const;
    QLabel *pageLabel() const;

    // "Page %1/%2", each number at least two digits.
    static QString pageText(int page, int pages);

signals:
    void pageRequested(int pageIndex);

private:
    Ui::InspectionFooter *ui;
};
