#ifndef TESTS_SUPPORT_CHANGEDPIXELS_H
#define TESTS_SUPPORT_CHANGEDPIXELS_H

#include <QPoint>
#include <QRect>

class QImage;

// The pixels that differ between two frames of one size, walked over after's
// size: how many, their middle and their bounding box.
struct ChangedPixels
{
    ChangedPixels(const QImage &before, const QImage &after);

    long count = 0;
    // (-1, -1) when no pixel differs.
    QPoint centre;
    QRect box;
};

#endif
