#ifndef CORE_OPERATIONS_ISOTROPICFILMDEPOSITION_H
#define CORE_OPERATIONS_ISOTROPICFILMDEPOSITION_H

#include "Core/Operations/frontpropagation.h"

namespace Core {
namespace Operations {

// Fills every empty cell within the film thickness of the solid cells with
// the deposited material (a conformal film, rounded at outer corners).
class IsotropicFilmDeposition : public FrontPropagation<IsotropicFilmDeposition>
{
public:
    // thickness: a world length (the unit of the cell sizes).
    IsotropicFilmDeposition(Model::Automaton::TotalVolume *volume, int material, float thickness);

    // False when the volume's cell sizes are not finite and positive.
    bool runDeposition();
    void runPartialInitialization(int x0, int x1, unsigned slab);
    void runPartialDepositionStep(int x0, int x1, unsigned slab);

private:
    friend class FrontPropagation<IsotropicFilmDeposition>;

    // Solid cells are the sources; empty cells next to one start the front.
    bool initializeCell(int index, int, int, int)
    {
        if (cells[index].material != 0) {
            setSource(index);
            return false;
        }
        setFree(index);
        return true;
    }
    bool startsFront(const Voxel &neighbour) const { return neighbour.material != 0; }
    bool queues(const Voxel &neighbour) const { return neighbour.material == 0; }
    void convert(const Voxel &cell, Voxel &next) const
    {
        if (cell.material == 0)
            next.material = material;
    }

    int material;
};

} // namespace Operations
} // namespace Core

#endif
