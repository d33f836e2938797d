#ifndef CORE_OPERATIONS_ANISOTROPICFILMDEPOSITION_H
#define CORE_OPERATIONS_ANISOTROPICFILMDEPOSITION_H

#include "Core/Operations/frontpropagation.h"

namespace Core {
namespace Operations {

// Grows a film into the empty cells above the exposed top surfaces, below the
// exposed bottom surfaces, or both. Lateral steps cost the cell size divided
// by the horizontal ratio, so the film reaches the thickness vertically but
// only about thickness × ratio sideways. A vector is the displacement from
// the source surface to the cell.
class AnisotropicFilmDeposition : public FrontPropagation<AnisotropicFilmDeposition>
{
public:
    static const bool QueuesFaceNeighbours = true;

    // thickness: a world length (the unit of the cell sizes); horizontalRatio: a factor
    // without unit; depositSide: 1 top, 2 bottom, 3 both.
    AnisotropicFilmDeposition(Model::Automaton::TotalVolume *volume, int material, float thickness,
                              float horizontalRatio, int depositSide);

    // A ratio that is not finite and above 0 gives no steps to measure by.
    static bool validRatio(float horizontalRatio);

    // False, with no cell touched, for a ratio that validRatio refuses or
    // cell sizes that are not finite and positive.
    bool runDeposition();
    void runPartialInitialization(int x0, int x1, unsigned slab);
    void runPartialDepositionStep(int x0, int x1, unsigned slab);

private:
    friend class FrontPropagation<AnisotropicFilmDeposition>;

    // Sources are the solids exposed on the deposited side (the volume's
    // boundary is no empty space); the front starts at the empty cells with a
    // solid face neighbour.
    void initializeSlab(int x0, int x1, unsigned slab);

    bool queues(const Voxel &neighbour) const { return neighbour.material == 0; }
    void convert(const Voxel &cell, Voxel &next) const
    {
        if (cell.material == 0)
            next.material = material;
    }

    int material;
    int depositSide;
    float horizontalRatio;
    float stepX, stepY, stepZ;
};

} // namespace Operations
} // namespace Core

#endif
