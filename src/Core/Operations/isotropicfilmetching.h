#ifndef CORE_OPERATIONS_ISOTROPICFILMETCHING_H
#define CORE_OPERATIONS_ISOTROPICFILMETCHING_H

#include "Core/Operations/frontpropagation.h"

namespace Core {
namespace Operations {

// Empties every cell of the etched material within the etch depth of the
// empty cells. The depth is measured through every solid material: cells of
// other materials take the new vectors but keep their material.
class IsotropicFilmEtching : public FrontPropagation<IsotropicFilmEtching>
{
public:
    // thickness: the etch depth, a world length (the unit of the cell sizes).
    IsotropicFilmEtching(Model::Automaton::TotalVolume *volume, int material, float thickness);

    // False when the volume's cell sizes are not finite and positive.
    bool runEtching();
    void runPartialInitialization(int x0, int x1, unsigned slab);
    void runPartialEtchingStep(int x0, int x1, unsigned slab);

private:
    friend class FrontPropagation<IsotropicFilmEtching>;

    // Empty cells are the sources; solid cells next to one start the front.
    bool initializeCell(int index, int, int, int)
    {
        if (cells[index].material == 0) {
            setSource(index);
            return false;
        }
        setFree(index);
        return true;
    }
    bool startsFront(const Voxel &neighbour) const { return neighbour.material == 0; }
    bool queues(const Voxel &neighbour) const { return neighbour.material != 0; }
    void convert(const Voxel &cell, Voxel &next) const
    {
        if (cell.material == material)
            next.material = 0;
    }

    int material;
};

} // namespace Operations
} // namespace Core

#endif
