#pragma once

#include "inspectionfooter.h"

#include <QPushButton>
#include <QSlider>
#include <QtGlobal>

class QWidget;

// The paging of a long table under an InspectionFooter: the page decisions
// (pages counted from 0) and the footer's set-up, shared by the disassembly
// view and the symbol table.
class TablePager
{
public:
    // ceiling(rows / rowsPerPage); 0 without rows or with 0 rows a page.
    static quint32 pageCount(qsizetype rows, quint32 rowsPerPage);
    // The page nearest to `page` among `pages`; 0 when there are none.
    static quint32 clamp(qint64 page, quint32 pages);
    // The page after `page`, or `page` itself on the last one.
    static quint32 next(quint32 page, quint32 pages);
    // The page before `page`, or `page` itself on the first one.
    static quint32 previous(quint32 page);
    // The first row of `page` and the one past its last, within `rows`.
    static qsizetype firstRow(quint32 page, quint32 rowsPerPage, qsizetype rows);
    static qsizetype endRow(quint32 page, quint32 rowsPerPage, qsizetype rows);

    // A hidden footer added to the container's layout, its slider stepping
    // one page at a time, connected to the receiver's go-to, previous and
    // next; null without a container with a layout.
    template <typename Receiver>
    static InspectionFooter *attach(QWidget *container, Receiver *receiver, void (Receiver::*goTo)(int),
                                    void (Receiver::*previous)(), void (Receiver::*next)())
    {
        InspectionFooter *footer = createFooter(container);
        if (!footer)
            return nullptr;
        QObject::connect(footer->slider(), &QSlider::valueChanged, receiver, goTo);
        QObject::connect(footer->prevButton(), &QPushButton::clicked, receiver, previous);
        QObject::connect(footer->nextButton(), &QPushButton::clicked, receiver, next);
        return footer;
    }

    // Enabled, shown from two pages on, the slider on `page` (without its
    // signal) and the label "Page 01/07".
    static void showPage(InspectionFooter *footer, quint32 page, quint32 pages);
    // Nothing to page: slider at 0 (without its signal), "Page ../..",
    // disabled and hidden.
    static void reset(InspectionFooter *footer);

private:
    static InspectionFooter *createFooter(QWidget *container);
};
