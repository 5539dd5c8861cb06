#pragma once

#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>

// An SVG drawn at twice the logical size with every opaque pixel in the
// colour (alpha kept). An SVG that cannot be loaded gives the plain icon.
QIcon tintedSvgIcon(const QString &svgPath, const QColor &colour, const QSize &logicalSize);
