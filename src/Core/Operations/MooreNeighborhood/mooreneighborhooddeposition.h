#ifndef CORE_OPERATIONS_MOORENEIGHBORHOODDEPOSITION_H
#define CORE_OPERATIONS_MOORENEIGHBORHOODDEPOSITION_H

#include "Core/Operations/MooreNeighborhood/moorelayers.h"

namespace Core {
namespace Operations {

// Fills, in each step, every empty cell that touches (by face, edge or
// corner) the solid region or the cells filled in the step before: a film of
// a number of cell layers. Only materials are read and written.
class MooreNeighborhoodDeposition : public MooreLayers<MooreNeighborhoodDeposition>
{
public:
    // steps: the film's thickness in cell layers.
    MooreNeighborhoodDeposition(Model::Automaton::TotalVolume *volume, int material, int steps);

    // False when the volume's cell sizes are not finite and positive. A
    // material of 0 would fill nothing: only the start pass runs.
    bool runDeposition();
    void runPartialDepositionStep(int x0, int x1, unsigned slab);
    void addEmptyNeighbours(int cell, int x0, int x1, unsigned slab, std::vector<int> &newFront);

private:
    friend class FrontPropagation<MooreNeighborhoodDeposition>;
    friend class MooreLayers<MooreNeighborhoodDeposition>;

    bool takes(const Voxel &cell) const { return cell.material == 0; }
    bool startsFront(const Voxel &neighbour) const { return neighbour.material != 0; }
    int layerMaterial() const { return material; }
};

} // namespace Operations
} // namespace Core

#endif
