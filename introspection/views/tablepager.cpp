/*
 * Works out page numbers and row ranges with plain arithmetic and brings the footer into line with
 * them. Pages count from 0 here and from 1 in the label. showPage and reset change the slider with
 * its signals blocked, so a caller has to fill or empty its table itself.
 */
#include "tablepager.h"

#include <QLabel>
#include <QLayout>
#include <QSignalBlocker>

#include <algorithm>

quint32 TablePager::pageCount(qsizetype rows, quint32 rowsPerPage)
{
    if (rowsPerPage == 0 || rows <= 0)
        return 0;
    // The sum is taken in 64 bits, so adding rowsPerPage cannot wrap: 250 rows at 100 a page give
    // 349 / 100 = 3.
    return quint32((quint64(rows) + rowsPerPage - 1) / rowsPerPage);
}

quint32 TablePager::clamp(qint64 page, quint32 pages)
{
    if (pages == 0 || page <= 0)
        return 0;
    return quint32(std::min<qint64>(page, qint64(pages) - 1));
}

quint32 TablePager::next(quint32 page, quint32 pages)
{
    return quint64(page) + 1 < pages ? page + 1 : page;
}

quint32 TablePager::previous(quint32 page)
{
    return page >= 1 ? page - 1 : page;
}

qsizetype TablePager::firstRow(quint32 page, quint32 rowsPerPage, qsizetype rows)
{
    // A page past the end starts at rows, and endRow then gives rows too, so the range is empty,
    // not negative.
    return std::min(qsizetype(page) * qsizetype(rowsPerPage), std::max<qsizetype>(rows, 0));
}

qsizetype TablePager::endRow(quint32 page, quint32 rowsPerPage, qsizetype rows)
{
    return std::min(firstRow(page, rowsPerPage, rows) + qsizetype(rowsPerPage), std::max<qsizetype>(rows, 0));
}

InspectionFooter *TablePager::createFooter(QWidget *container)
{
    if (!container || !container->layout())
        return nullptr;
    auto *footer = new InspectionFooter(container);
    container->layout()->addWidget(footer);
    footer->hide();
    QSlider *slider = footer->slider();
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setTickInterval(1);
    return footer;
}

void TablePager::showPage(InspectionFooter *footer, quint32 page, quint32 pages)
{
    if (!footer)
        return;
    footer->setEnabled(true);
    footer->setVisible(pages >= 2);
    {
        const QSignalBlocker block(footer->slider());
        // With no pages the maximum is still 0, so the range stays valid.
        footer->slider()->setRange(0, int(std::max(pages, 1u)) - 1);
        footer->slider()->setValue(int(page));
    }
    footer->pageLabel()->setText(InspectionFooter::pageText(int(page) + 1, int(pages)));
}

void TablePager::reset(InspectionFooter *footer)
{
    if (!footer)
        return;
    {
        const QSignalBlocker block(footer->slider());
        footer->slider()->setRange(0, 0);
        footer->slider()->setValue(0);
    }
    footer->pageLabel()->setText(QStringLiteral("Page ../.."));
    footer->setEnabled(false);
    footer->hide();
}
