/*
 * Builds the footer from its generated form, gives it a style and a fixed height, and hands out
 * the form's slider, buttons and label, which stay owned by the form; no signal is connected here.
 */
#include "inspectionfooter.h"

#include "stylemanager.h"
#include "ui_inspectionfooter.h"

InspectionFooter::InspectionFooter(QWidget *parent) : QWidget(parent), ui(new Ui::InspectionFooter)
{
    ui->setupUi(this);
    StyleManager::applyStyleSheet(this, QStringLiteral("dark_memory.qss"));
    StyleManager::applyFontRecursive(this, StyleManager::MonoFamily, 12);
    setFixedHeight(38);
}

InspectionFooter::~InspectionFooter()
{
    delete ui;
}

QSlider *InspectionFooter::slider() const
{
    return ui->pageSlider;
}

QPushButton *InspectionFooter::prevButton() const
{
    return ui->btnPrev;
}

QPushButton *InspectionFooter::nextButton() const
{
    return ui->btnNext;
}

QLabel *InspectionFooter::pageLabel() const
{
    return ui->lblPageInfo;
}

QString InspectionFooter::pageText(int page, int pages)
{
    // Zero-padded to two digits: 3 and 12 give "Page 03/12", and longer numbers are not cut.
    return QStringLiteral("Page %1/%2").arg(page, 2, 10, QLatin1Char('0')).arg(pages, 2, 10, QLatin1Char('0'));
}
