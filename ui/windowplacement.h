#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where the window opens when no geometry is saved, and how wide its side
// docks start, so that the central column stays usable on small screens.
class WindowPlacement
{
public:
    static constexpr double screenShare = 0.85;
    static constexpr int centralMinimum = 560;

    // The larger of the form's size and the share of the available area,
    // never beyond that area, centred in it.
    static QRect firstStart(const QSize &form, const QRect &available);

    // The left and right dock widths out of the wanted ones that leave the
    // central column `centralMinimum` in a window `windowWidth` wide, of
    // which `reserved` goes to tool bars and splitters. The left dock gives
    // way last, down to two fifths of the room.
    static QList<int> dockWidths(int windowWidth, int reserved, int wantedLeft, int wantedRight);
};
