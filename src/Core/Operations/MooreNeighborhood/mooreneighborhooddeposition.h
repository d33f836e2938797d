#ifndef CORE_OPERATIONS_MOORENEIGHBORHOODDEPOSITION_H
#define CORE_OPERATIONS_MOORENEIGHBORHOODDEPOSITION_H

#include "Core/Operations/frontpropagation.h"

namespace Core {
namespace Operations {

// Fills, in each step, every empty cell that touches (by face, edge or
// corner) the solid region or the cells filled in the step before: a film of
// a number of cell layers. Only materials are read and written.
class MooreNeighborhoodDeposition : public FrontPropagation<MooreNeighborhoodDeposition>
{
public:
    // steps: the film's thickness in cell layers.
    MooreNeighborhoodDeposition(Model::Automaton::TotalVolume *volume, int material, int steps);

    // False when the volume's cell sizes are not finite and positive. A
    // material of 0 would fill nothing: only the start pass runs.
    bool runDeposition();
    void runPartialInitialization(int x0, int x1, unsigned slab);
    void runPartialDepositionStep(int x0, int x1, unsigned slab);
    void addEmptyNeighbours(int cell, int x0, int x1, unsigned slab, std::vector<int> &newFront);

private:
    friend class FrontPropagation<MooreNeighborhoodDeposition>;

    bool initializeCell(int index, int, int, int) const { return cells[index].material == 0; }
    bool startsFront(const Voxel &neighbour) const { return neighbour.material != 0; }
    bool queues(const Voxel &neighbour) const { return neighbour.material == 0; }

    // A front cell still empty takes the material and queues its empty
    // neighbours; a cell filled the step before has nothing left to queue
    // that the new layer does not queue itself.
    void stepCell(int c, int x, int y, int z, int x0, int x1, unsigned slab, std::vector<int> &newFront)
    {
        if (cells[c].material != 0)
            return;
        nextCells[c].material = material;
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
