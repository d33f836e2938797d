#ifndef CORE_OPERATIONS_PLANARIZATION_H
#define CORE_OPERATIONS_PLANARIZATION_H

#include "Model/Automaton/voxel.h"

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {
namespace Operations {

// Empties every cell below the minimum height and at or above the maximum
// height, in x slabs on the pool; only the band minimum <= z < maximum keeps
// its materials.
class Planarization
{
public:
    // Heights: in cells along z. Heights above the volume's height are taken
    // as its height.
    Planarization(Model::Automaton::TotalVolume *volume, unsigned maximumHeight, unsigned minimumHeight);

    void runPlanarization();
    // One slab's work (a pool task).
    void planarizeSlice(int x0, int x1, unsigned slab);
    // Empties the materials of x0 <= x < x1, any y, z0 <= z < z1, in both
    // arrays; flags, vectors and atom counts stay.
    void removeLayers(unsigned x0, unsigned x1, unsigned z0, unsigned z1);

private:
    Model::Automaton::TotalVolume *volume;
    unsigned maximumHeight;
    unsigned minimumHeight;
    unsigned sizeX, sizeY, sizeZ;
    Model::Automaton::Voxel *cells;
    Model::Automaton::Voxel *nextCells;
    unsigned threadCount;
};

} // namespace Operations
} // namespace Core

#endif
