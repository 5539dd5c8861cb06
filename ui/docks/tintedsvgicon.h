#pragma once

#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>

// An SVG drawn at twice the logical size with every opaque pixel in the
// colour (alpha kept). An SVG that cannot be loaded gives the plain icon.
QIcon tintedSvgIcon(const QString &svgPath, const QColor &colour, const QSize &logicalSize);

// The icon drawn at twice the logical size, with a dimmed copy as its
// disabled mode: the style's own disabled pixmap of a light icon is brighter
// than the enabled icons on a dark bar. A null icon stays null.
QIcon withDimmedDisabledMode(const QIcon &icon, const QSize &logicalSize);
