/*
 * Holds one box's position, size and material, with one link per face to another box. A link runs
 * one way: setting it here leaves the other box unchanged.
 */
#include "Model/ModelExtraction/rectangularcuboidenvelope.h"

namespace Model {
namespace ModelExtraction {

RectangularCuboidEnvelope::RectangularCuboidEnvelope(int32_t x, int32_t y, int32_t z, int32_t sizeX, int32_t sizeY,
                                                     int32_t sizeZ, int32_t material)
    : x(x), y(y), z(z), sizeX(sizeX), sizeY(sizeY), sizeZ(sizeZ), material(material),
      neighbours{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, neighbourCount(0)
{
}

RectangularCuboidEnvelope *RectangularCuboidEnvelope::getNeighbour(int face) const
{
    if (face < 0 || face > 5)
        return nullptr;
    return neighbours[face];
}

void RectangularCuboidEnvelope::setNeighbour(int face, RectangularCuboidEnvelope *neighbour)
{
    if (face < 0 || face > 5)
        return;
    // Only a change between null and non-null moves the count; swapping one neighbour for another,
    // or setting null on an empty face, leaves it alone.
    if (!neighbours[face] && neighbour)
        ++neighbourCount;
    else if (neighbours[face] && !neighbour)
        --neighbourCount;
    neighbours[face] = neighbour;
}

} // namespace ModelExtraction
} // namespace Model
