/*
 * Builds a hidden, frameless notice once and slides it into view at each showNotification(). The
 * restart button only emits a signal, leaving the action to whoever is connected, and the close
 * button hides the notice so that it can be shown again.
 */
#include "updateinfo.h"
#include "ui_updateinfo.h"

#include "stylemanager.h"

#include <QEasingCurve>
#include <QPropertyAnimation>

namespace {
constexpr int edgeMargin = 40;
constexpr int startBelow = 50;
constexpr int slideMs = 400;
} // namespace

updateInfo::updateInfo(QWidget *parent) : QWidget(parent), ui(new Ui_updateInfo)
{
    ui->setupUi(this);
    StyleManager::applyStyleSheet(this, QStringLiteral("dark_memory.qss"));
    // Qt::Tool makes this a window of its own despite its parent, so its position is in screen
    // coordinates.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
    adjustSize();
    StyleManager::applyFontRecursive(this, StyleManager::MonoFamily, 12);
    connect(ui->btnRestart, &QPushButton::clicked, this, &updateInfo::restartRequested);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::hide);
}

updateInfo::~updateInfo()
{
    delete ui;
}

void updateInfo::showNotification()
{
    // The size has to be settled first, as both end points are computed from it.
    adjustSize();
    QWidget *owner = parentWidget();
    if (!owner)
        return;
    const QPoint corner = owner->mapToGlobal(QPoint(0, 0));
    // Slides up from below the parent's bottom edge to its bottom right corner.
    const int x = corner.x() + owner->width() - width() - edgeMargin;
    // For a 1000 by 800 parent at (100, 100) and a 300 by 120 notice, the slide runs from (760,
    // 950) to (760, 740).
    const QPoint start(x, corner.y() + owner->height() + startBelow);
    const QPoint end(x, corner.y() + owner->height() - height() - edgeMargin);
    move(start);
    show();
    auto *slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(slideMs);
    slide->setStartValue(start);
    slide->setEndValue(end);
    slide->setEasingCurve(QEasingCurve::OutQuad);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}
