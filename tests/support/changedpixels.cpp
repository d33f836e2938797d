/*
 * Sums the coordinates of all differing pixels to get their count, mean position and bounding box.
 */
#include "changedpixels.h"

#include <QImage>

ChangedPixels::ChangedPixels(const QImage &before, const QImage &after) : centre(-1, -1)
{
    long sumX = 0, sumY = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) {
                sumX += x;
                sumY += y;
                ++count;
                box |= QRect(x, y, 1, 1);
            }
    // Without this check, equal frames would divide by zero.
    if (count > 0)
        centre = QPoint(int(sumX / count), int(sumY / count));
}
