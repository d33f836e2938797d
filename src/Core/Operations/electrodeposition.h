#ifndef CORE_OPERATIONS_ELECTRODEPOSITION_H
#define CORE_OPERATIONS_ELECTRODEPOSITION_H

#include "Core/Operations/frontpropagation.h"

namespace Core {
namespace Operations {

// Grows a film only from the cells of a conducting material, through empty
// cells. Every other solid neither grows the film nor lets it pass. The face
// steps are all positive: a vector sums, per axis, the cell sizes crossed on
// its way, so the film grows thinner around a blocking solid.
class Electrodeposition : public FrontPropagation<Electrodeposition>
{
public:
    // thickness: a world length (the unit of the cell sizes).
    Electrodeposition(Model::Automaton::TotalVolume *volume, int material, int conductingMaterial, float thickness);

    // False when the volume's cell sizes are not finite and positive.
    bool runDeposition();
    void runPartialInitialization(int x0, int x1, unsigned slab);
    void runPartialDepositionStep(int x0, int x1, unsigned slab);

private:
    friend class FrontPropagation<Electrodeposition>;

    bool initializeCell(int index, int, int, int)
    {
        const int m = cells[index].material;
        if (m == conductingMaterial) {
            setSource(index);
            return false;
        }
        if (m != 0) {
            setBlocked(index);
            return false;
        }
        setFree(index);
        return true;
    }
    bool startsFront(const Voxel &neighbour) const { return neighbour.material == conductingMaterial; }
    bool queues(const Voxel &neighbour) const { return neighbour.material == 0; }
    void convert(const Voxel &cell, Voxel &next) const
    {
        if (cell.material == 0)
            next.material = material;
    }

    int material;
    int conductingMaterial;
};

} // namespace Operations
} // namespace Core

#endif
