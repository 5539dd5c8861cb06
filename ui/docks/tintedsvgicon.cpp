/*
 * Both functions paint into a transparent pixmap and return it as a new icon; nothing is cached,
 * so each call draws again.
 */
#include "tintedsvgicon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon tintedSvgIcon(const QString &svgPath, const QColor &colour, const QSize &logicalSize)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        return QIcon(svgPath);
    // A logical size of 18 by 18 gives 36 by 36 pixels.
    QPixmap pixmap(QSize(qRound(logicalSize.width() * 2.0), qRound(logicalSize.height() * 2.0)));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(pixmap.rect()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    painter.end();
    return QIcon(pixmap);
}

QIcon withDimmedDisabledMode(const QIcon &icon, const QSize &logicalSize)
{
    const QPixmap normal = icon.pixmap(logicalSize * 2);
    if (normal.isNull())
        return icon;
    // An icon may give a smaller pixmap than asked for, so the copy follows the real size.
    QPixmap dimmed(normal.size());
    dimmed.fill(Qt::transparent);
    QPainter painter(&dimmed);
    painter.setOpacity(0.3);
    painter.drawPixmap(0, 0, normal);
    painter.end();
    // Both modes get a pixmap of their own, so the style needn't make a disabled one.
    QIcon result;
    result.addPixmap(normal, QIcon::Normal);
    result.addPixmap(dimmed, QIcon::Disabled);
    return result;
}
