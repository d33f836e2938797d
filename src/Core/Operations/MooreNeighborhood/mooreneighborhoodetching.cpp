/*
 * Removes a material by whole cell layers through the inherited layer loop, the mirror image of
 * the deposition: here cells of the etched material are taken and become empty.
 */
#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetching.h"

namespace Core {
namespace Operations {

MooreNeighborhoodEtching::MooreNeighborhoodEtching(Model::Automaton::TotalVolume *volume, int material, int steps)
    : MooreLayers<MooreNeighborhoodEtching>(volume, material, steps)
{
}

bool MooreNeighborhoodEtching::runEtching()
{
    return runLayers();
}

void MooreNeighborhoodEtching::runPartialEtchingStep(int x0, int x1, unsigned slab)
{
    iterateSlab(x0, x1, slab);
}

void MooreNeighborhoodEtching::addEtchableNeighbours(int cell, int x0, int x1, unsigned slab,
                                                      std::vector<int> &newFront)
{
    // Only neighbours of the etched material qualify, so other solids act as a mask.
    addNeighbours(cell, x0, x1, slab, newFront);
}

} // namespace Operations
} // namespace Core
