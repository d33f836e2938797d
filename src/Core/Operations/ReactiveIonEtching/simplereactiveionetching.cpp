/*
 * Runs the vertical etch by passing a bounded step count to the base class's iterations; the two
 * partial methods forward a slab to the base's initialisation and iteration.
 */
#include "Core/Operations/ReactiveIonEtching/simplereactiveionetching.h"

#include <algorithm>

namespace Core {
namespace Operations {

SimpleReactiveIonEtching::SimpleReactiveIonEtching(Model::Automaton::TotalVolume *volume, int material, int depth,
                                                   int directionFlags)
    : FrontPropagation<SimpleReactiveIonEtching>(volume, 0.0f), material(material), depth(depth),
      directionFlags(directionFlags)
{
}

// With 50 layers, a depth of 80 asks for 50 iterations and a negative depth for 0.
bool SimpleReactiveIonEtching::runEtching()
{
    // A column cannot lose more layers than it has.
    return runIterations(std::max(0, std::min(depth, sizeZ)));
}

void SimpleReactiveIonEtching::runPartialInitialization(int x0, int x1, unsigned slab)
{
    initializeSlab(x0, x1, slab);
}

void SimpleReactiveIonEtching::runPartialEtchingStep(int x0, int x1, unsigned slab)
{
    iterateSlab(x0, x1, slab);
}

} // namespace Operations
} // namespace Core
