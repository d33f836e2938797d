/*
 * Forwards the public calls for a conformal film to the front propagation base, which calls back
 * into the cell rules of the class. The film thickness becomes the distance limit of the front.
 */
#include "Core/Operations/isotropicfilmdeposition.h"

namespace Core {
namespace Operations {

IsotropicFilmDeposition::IsotropicFilmDeposition(Model::Automaton::TotalVolume *volume, int material,
                                                 float thickness)
    : FrontPropagation<IsotropicFilmDeposition>(volume, thickness), material(material)
{
}

bool IsotropicFilmDeposition::runDeposition()
{
    return run();
}

// Handles only the columns with x from x0 up to, but not including, x1.
void IsotropicFilmDeposition::runPartialInitialization(int x0, int x1, unsigned slab)
{
    initializeSlab(x0, x1, slab);
}

void IsotropicFilmDeposition::runPartialDepositionStep(int x0, int x1, unsigned slab)
{
    iterateSlab(x0, x1, slab);
}

} // namespace Operations
} // namespace Core
