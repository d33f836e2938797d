/*
 * Forwards the public calls for uniform etching to the front propagation base, with the etch depth
 * as the distance limit. The base calls back into the cell rules of the class.
 */
#include "Core/Operations/isotropicfilmetching.h"

namespace Core {
namespace Operations {

IsotropicFilmEtching::IsotropicFilmEtching(Model::Automaton::TotalVolume *volume, int material,
                                           float thickness)
    : FrontPropagation<IsotropicFilmEtching>(volume, thickness), material(material)
{
}

bool IsotropicFilmEtching::runEtching()
{
    return run();
}

void IsotropicFilmEtching::runPartialInitialization(int x0, int x1, unsigned slab)
{
    initializeSlab(x0, x1, slab);
}

// Advances the front of one slab by a single iteration.
void IsotropicFilmEtching::runPartialEtchingStep(int x0, int x1, unsigned slab)
{
    iterateSlab(x0, x1, slab);
}

} // namespace Operations
} // namespace Core
