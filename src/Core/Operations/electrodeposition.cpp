/*
 * Sets up the plating rules and passes the work on to the front propagation engine.
 */
#include "Core/Operations/electrodeposition.h"

#include <cmath>

namespace Core {
namespace Operations {

Electrodeposition::Electrodeposition(Model::Automaton::TotalVolume *volume, int material, int conductingMaterial,
                                     float thickness)
    : FrontPropagation<Electrodeposition>(volume, thickness), material(material),
      conductingMaterial(conductingMaterial)
{
    // The base constructor has filled in signed steps. With cells of size 1, a path out, up and
    // back in x gives (2, 0, 1), length about 2.24; signed steps would give (0, 0, 1), length 1,
    // and hide the detour.
    for (auto &step : faceSteps)
        for (float &component : step)
            component = std::fabs(component);
}

bool Electrodeposition::runDeposition()
{
    // Also false when the engine cannot allocate its mark per cell.
    return run();
}

void Electrodeposition::runPartialInitialization(int x0, int x1, unsigned slab)
{
    initializeSlab(x0, x1, slab);
}

void Electrodeposition::runPartialDepositionStep(int x0, int x1, unsigned slab)
{
    iterateSlab(x0, x1, slab);
}

} // namespace Operations
} // namespace Core
