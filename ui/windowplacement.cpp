/*
 * Pure size arithmetic for the window's first rectangle and its starting dock widths.
 */
#include "windowplacement.h"

#include <algorithm>

QRect WindowPlacement::firstStart(const QSize &form, const QRect &available)
{
    if (available.isEmpty())
        return QRect(QPoint(0, 0), form);
    const QSize share(int(available.width() * screenShare), int(available.height() * screenShare));
    // On a 1920 by 1080 area the share is 1632 by 918, so a 1200 by 700 form grows to that.
    const QSize size = form.expandedTo(share).boundedTo(available.size());
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(available.center());
    return placed;
}

QList<int> WindowPlacement::dockWidths(int windowWidth, int reserved, int wantedLeft, int wantedRight)
{
    const int room = std::max(0, windowWidth - reserved - centralMinimum);
    if (wantedLeft + wantedRight <= room)
        return {wantedLeft, wantedRight};
    // With 600 of room, wanted widths 300 and 400 become 240 and 360; a left dock wanting 200
    // keeps it and the right gets 400.
    const int left = std::min(wantedLeft, room * 2 / 5);
    return {left, std::max(0, room - left)};
}
