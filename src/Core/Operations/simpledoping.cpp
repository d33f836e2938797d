/*
 * Gathers the ids of the materials that may be doped and drives the shared front propagation with
 * them. The constructor turns one process's compatible materials into a set and a byte table;
 * runDoping starts the base's run, and the two partial methods pass a slab's x range on to the
 * base.
 */
#include "Core/Operations/simpledoping.h"

#include "Model/Process/processfactory.h"

#include <algorithm>

namespace Core {
namespace Operations {

SimpleDoping::SimpleDoping(Model::Automaton::TotalVolume *volume, int dopedMaterial, float depth)
    : FrontPropagation<SimpleDoping>(volume, depth), dopedMaterial(dopedMaterial), largeIds(false)
{
    // Ids up to this bound are looked up in a table; a registry's ids are far below it.
    const unsigned tableIds = 65536;
    const Model::Process::Process process =
        Model::Process::ProcessFactory::instance()->getProcess(QStringLiteral("Simple Doping"));
    for (const Model::Materials::Material &m : process.getCompatibleMaterials())
        dopableMaterials.insert(m.getId());
    // The set is ordered, so its last id is the largest: ids 3 and 7 give a table of 8 entries. An
    // empty set has no last element to read.
    if (!dopableMaterials.empty())
        dopableTable.resize(std::min(size_t(*dopableMaterials.rbegin()) + 1, size_t(tableIds)), 0);
    for (unsigned id : dopableMaterials) {
        if (id < tableIds)
            dopableTable[id] = 1;
        else
            largeIds = true;
    }
}

bool SimpleDoping::runDoping()
{
    return run();
}

void SimpleDoping::runPartialInitialization(int x0, int x1, unsigned slab)
{
    initializeSlab(x0, x1, slab);
}

void SimpleDoping::runPartialDopingStep(int x0, int x1, unsigned slab)
{
    iterateSlab(x0, x1, slab);
}

} // namespace Operations
} // namespace Core
