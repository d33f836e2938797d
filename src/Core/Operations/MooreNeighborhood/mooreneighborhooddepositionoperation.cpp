/*
 * Ties the layer deposition to the undoable Moore operation: the base class gathers material and
 * steps, and its end calls runAlgorithm, which builds the algorithm for that single run.
 */
#include "Core/Operations/MooreNeighborhood/mooreneighborhooddepositionoperation.h"

#include "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

// Only ever incremented, so each instance gets its own record id.
int MooreNeighborhoodDepositionOperation::instanceCount = 0;

MooreNeighborhoodDepositionOperation::MooreNeighborhoodDepositionOperation(OperationContext *c)
    : MooreNeighborhoodOperation(18, c, QStringLiteral("MooreFilmDep"), instanceCount++)
{
}

MooreNeighborhoodDepositionOperation::~MooreNeighborhoodDepositionOperation() = default;

bool MooreNeighborhoodDepositionOperation::runAlgorithm()
{
    MooreNeighborhoodDeposition algorithm(volume.get(), material, steps);
    return algorithm.runDeposition();
}

} // namespace Operations
} // namespace Core
