#ifndef CORE_OPERATIONS_MOORENEIGHBORHOODETCHING_H
#define CORE_OPERATIONS_MOORENEIGHBORHOODETCHING_H

#include "Core/Operations/frontpropagation.h"

namespace Core {
namespace Operations {

// Removes, in each step, every cell of the etched material that touches (by
// face, edge or corner) the empty region or the cells removed in the step
// before: a number of cell layers. Only materials are read and written.
class MooreNeighborhoodEtching : public FrontPropagation<MooreNeighborhoodEtching>
{
public:
    // steps: the etch depth in cell layers.
    MooreNeighborhoodEtching(Model::Automaton::TotalVolume *volume, int material, int steps);

    // False when the volume's cell sizes are not finite and positive. A
    // material of 0 would only walk the empty region: only the start pass runs.
    bool runEtching();
    void runPartialInitialization(int x0, int x1, unsigned slab);
    void runPartialEtchingStep(int x0, int x1, unsigned slab);
    void addEtchableNeighbours(int cell, int x0, int x1, unsigned slab, std::vector<int> &newFront);

private:
    friend class FrontPropagation<MooreNeighborhoodEtching>;

    bool initializeCell(int index, int, int, int) const { return cells[index].material == material; }
    bool startsFront(const Voxel &neighbour) const { return neighbour.material == 0; }
    bool queues(const Voxel &neighbour) const { return neighbour.material == material; }

    // A front cell still of the material is removed and queues its etchable
    // neighbours; a cell removed the step before has nothing left to queue
    // that the new layer does not queue itself.
    void stepCell(int c, int x, int y, int z, int x0, int x1, unsigned slab, std::vector<int> &newFront)
    {
        if (cells[c].material != material)
            return;
        nextCells[c].material = 0;
        markReached(slab, c);
        addNeighboursAt(c, x, y, z, x0, x1, slab, newFront);
    }
    void commitCell(int c) { cells[c].material = nextCells[c].material; }

    int material;
    int steps;
};

} // namespace Operations
} // namespace Core

#endif
