/*
 * Each builder hands makeCellVolume a function from cell coordinates to a material number, with 0
 * for cells that belong to no shape. The tests inside it run in order, so where two shapes overlap
 * the first match decides the material.
 */
#include "extractionvolumes.h"

namespace {

// Upper bounds are exclusive: 10, 30 covers x 10..29, so boxes that share a bound never share a
// cell.
bool inBox(int x, int y, int z, int x0, int x1, int y0, int y1, int z0, int z1)
{
    return x >= x0 && x < x1 && y >= y0 && y < y1 && z >= z0 && z < z1;
}

} // namespace

VolumePtr cantileverVolume(int beam, float cellSizeX)
{
    return makeCellVolume(
        30, 10, 10,
        [beam](int x, int y, int z) { return x < 10 ? 1 : inBox(x, y, z, 10, 30, 3, 7, 4, 6) ? beam : 0; },
        cellSizeX);
}

VolumePtr mirroredCantileverVolume(int beam)
{
    return makeCellVolume(30, 10, 10, [beam](int x, int y, int z) {
        return x >= 20 ? 1 : inBox(x, y, z, 0, 20, 3, 7, 4, 6) ? beam : 0;
    });
}

VolumePtr twoCantileverVolume(int beam)
{
    return makeCellVolume(30, 10, 10, [beam](int x, int y, int z) {
        // Must come before the beam test, whose box runs through the support: x = 15 is silicon,
        // not beam.
        if (x >= 10 && x < 20)
            return 1;
        return inBox(x, y, z, 0, 30, 3, 7, 4, 6) ? beam : 0;
    });
}

VolumePtr segmentedCantileverVolume(int beam)
{
    return makeCellVolume(30, 10, 10, [beam](int x, int y, int z) {
        if (x < 10 || inBox(x, y, z, 20, 25, 8, 10, 0, 2))
            return 1;
        return inBox(x, y, z, 10, 30, 3, 7, 4, 6) ? beam : 0;
    });
}

VolumePtr freeBarVolume(int beam)
{
    return makeCellVolume(30, 10, 10, [beam](int x, int y, int z) {
        if (inBox(x, y, z, 10, 20, 8, 10, 0, 2))
            return 1;
        return inBox(x, y, z, 0, 30, 3, 7, 4, 6) ? beam : 0;
    });
}

VolumePtr releasedCantileverVolume(int beam)
{
    return makeCellVolume(40, 16, 12, [beam](int x, int y, int z) {
        if (z < 4)
            return 1;
        if (inBox(x, y, z, 4, 10, 6, 10, 4, 6))
            return 3;
        // The box starts at z = 6, so beyond the anchor z 4..5 stays 0.
        return inBox(x, y, z, 4, 32, 6, 10, 6, 8) ? beam : 0;
    });
}
