#include "tintedsvgicon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon tintedSvgIcon(const QString &svgPath, const QColor &colour, const QSize &logicalSize)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        return QIcon(svgPath);
    QPixmap pixmap(QSize(qRound(logicalSize.width() * 2.0), qRound(logicalSize.height() * 2.0)));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(pixmap.rect()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    painter.end();
    return QIcon(pixmap);
}
