#ifndef CORE_OPERATIONS_MOORENEIGHBORHOODETCHING_H
#define CORE_OPERATIONS_MOORENEIGHBORHOODETCHING_H

#include "Core/Operations/MooreNeighborhood/moorelayers.h"

namespace Core {
namespace Operations {

// Removes, in each step, every cell of the etched material that touches (by
// face, edge or corner) the empty region or the cells removed in the step
// before: a number of cell layers. Only materials are read and written.
class MooreNeighborhoodEtching : public MooreLayers<MooreNeighborhoodEtching>
{
public:
    // steps: the etch depth in cell layers.
    MooreNeighborhoodEtching(Model::Automaton::TotalVolume *volume, int material, int steps);

    // False when the volume's cell sizes are not finite and positive. A
    // material of 0 would only walk the empty region: only the start pass runs.
    bool runEtching();
    void runPartialEtchingStep(int x0, int x1, unsigned slab);
    void addEtchableNeighbours(int cell, int x0, int x1, unsigned slab, std::vector<int> &newFront);

private:
    friend class FrontPropagation<MooreNeighborhoodEtching>;
    friend class MooreLayers<MooreNeighborhoodEtching>;

    bool takes(const Voxel &cell) const { return cell.material == material; }
    bool startsFront(const Voxel &neighbour) const { return neighbour.material == 0; }
    int layerMaterial() const { return 0; }
};

} // namespace Operations
} // namespace Core

#endif
