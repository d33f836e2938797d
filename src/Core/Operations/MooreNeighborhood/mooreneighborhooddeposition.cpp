/*
 * Grows a film by whole cell layers. The loop itself is inherited: runDeposition logs the setup
 * and starts it, while this class contributes only the rule that empty cells are taken and turn
 * into the deposited material. The two remaining methods expose one slab's step and the queueing
 * of one cell's neighbours under names that fit deposition.
 */
#include "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition.h"

#include "Util/logcategories.h"

namespace Core {
namespace Operations {

MooreNeighborhoodDeposition::MooreNeighborhoodDeposition(Model::Automaton::TotalVolume *volume, int material,
                                                         int steps)
    : MooreLayers<MooreNeighborhoodDeposition>(volume, material, steps)
{
}

bool MooreNeighborhoodDeposition::runDeposition()
{
    const unsigned threads = getThreadCount();
    qCDebug(Util::lcProcess) << "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition" << __LINE__
                             << Q_FUNC_INFO << "Steps to run " << steps;
    qCDebug(Util::lcProcess) << "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition" << __LINE__
                             << Q_FUNC_INFO << "Threads " << threads;
    // Integer division: 256 cells over 6 threads are logged as 42, without the remainder.
    qCDebug(Util::lcProcess) << "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition" << __LINE__
                             << Q_FUNC_INFO << "Strips per thread " << unsigned(sizeX) / threads;
    qCDebug(Util::lcProcess) << "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition" << __LINE__
                             << Q_FUNC_INFO << "Deposited material id " << material;
    return runLayers();
}

void MooreNeighborhoodDeposition::runPartialDepositionStep(int x0, int x1, unsigned slab)
{
    iterateSlab(x0, x1, slab);
}

void MooreNeighborhoodDeposition::addEmptyNeighbours(int cell, int x0, int x1, unsigned slab,
                                                     std::vector<int> &newFront)
{
    // Which neighbours count as empty is decided by takes(), through queues() of the base class.
    addNeighbours(cell, x0, x1, slab, newFront);
}

} // namespace Operations
} // namespace Core
