#ifndef CORE_OPERATIONS_SPINCOATING_H
#define CORE_OPERATIONS_SPINCOATING_H

#include "Model/Automaton/voxel.h"

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {
namespace Operations {

// Pours a material into every empty cell below a height, as a liquid would
// fill the structure up to that level (sealed cavities too), in x slabs on
// the pool.
class SpinCoating
{
public:
    // height: in cells along z. A height above the volume's height is taken
    // as its height.
    SpinCoating(Model::Automaton::TotalVolume *volume, int material, unsigned height);

    void runSpinCoating();
    // One slab's work (a pool task).
    void runPartialFilling(int x0, int x1, unsigned slab);
    // Gives the empty cells of x0 <= x < x1, any y, z < height the poured
    // material in both arrays; solid cells and every other field stay.
    void fillSlab(unsigned x0, unsigned x1, unsigned height);

private:
    Model::Automaton::TotalVolume *volume;
    int material;
    unsigned height;
    unsigned sizeX, sizeY, sizeZ;
    Model::Automaton::Voxel *cells;
    Model::Automaton::Voxel *nextCells;
    unsigned threadCount;
};

} // namespace Operations
} // namespace Core

#endif
