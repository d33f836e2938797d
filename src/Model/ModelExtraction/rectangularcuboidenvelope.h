#ifndef MODEL_MODELEXTRACTION_RECTANGULARCUBOIDENVELOPE_H
#define MODEL_MODELEXTRACTION_RECTANGULARCUBOIDENVELOPE_H

#include <cstdint>

namespace Model {
namespace ModelExtraction {

// A box of cells of one material. Faces: 0 at x (-x), 1 at x + sizeX (+x),
// 2 at y (-y), 3 at y + sizeY (+y), 4 at z (-z), 5 at z + sizeZ (+z). The
// neighbours do not own; the list that holds the envelopes keeps them alive.
class RectangularCuboidEnvelope
{
public:
    enum Face { MinusX = 0, PlusX = 1, MinusY = 2, PlusY = 3, MinusZ = 4, PlusZ = 5 };

    RectangularCuboidEnvelope(int32_t x, int32_t y, int32_t z, int32_t sizeX, int32_t sizeY, int32_t sizeZ,
                              int32_t material);

    int32_t getX() const { return x; }
    int32_t getY() const { return y; }
    int32_t getZ() const { return z; }
    int32_t getSizeX() const { return sizeX; }
    int32_t getSizeY() const { return sizeY; }
    int32_t getSizeZ() const { return sizeZ; }
    int32_t getMaterial() const { return material; }
    int32_t getNeighbourCount() const { return neighbourCount; }
    // Null for an empty face or a face index outside 0..5.
    RectangularCuboidEnvelope *getNeighbour(int face) const;
    // The count follows the filled slots; an index outside 0..5 is ignored.
    void setNeighbour(int face, RectangularCuboidEnvelope *neighbour);

private:
    int32_t x, y, z;
    int32_t sizeX, sizeY, sizeZ;
    int32_t material;
    RectangularCuboidEnvelope *neighbours[6];
    int32_t neighbourCount;
};

} // namespace ModelExtraction
} // namespace Model

#endif
