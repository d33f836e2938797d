/*
 * Strips a material layer by layer, as the mirror image of the Moore deposition: the front starts
 * at empty cells and moves into the etched material, with the loops supplied by the base class.
 */
#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetching.h"

namespace Core {
namespace Operations {

MooreNeighborhoodEtching::MooreNeighborhoodEtching(Model::Automaton::TotalVolume *volume, int material, int steps)
    : FrontPropagation<MooreNeighborhoodEtching>(volume, 0.0f), material(material), steps(steps)
{
}

bool MooreNeighborhoodEtching::runEtching()
{
    // For material 0 the etched and the empty cells would be the same.
    return runIterations(material == 0 ? 0 : steps);
}

void MooreNeighborhoodEtching::runPartialInitialization(int x0, int x1, unsigned slab)
{
    initializeSlab(x0, x1, slab);
}

void MooreNeighborhoodEtching::runPartialEtchingStep(int x0, int x1, unsigned slab)
{
    iterateSlab(x0, x1, slab);
}

void MooreNeighborhoodEtching::addEtchableNeighbours(int cell, int x0, int x1, unsigned slab,
                                                      std::vector<int> &newFront)
{
    addNeighbours(cell, x0, x1, slab, newFront);
}

} // namespace Operations
} // namespace Core
