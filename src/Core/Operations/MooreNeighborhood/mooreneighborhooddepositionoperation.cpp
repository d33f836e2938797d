/*
 * Connects the deposition to the operations by forwarding to the process step; the run and the
 * question whether the silicon lattice is stale get the same material and steps, so the answer
 * belongs to that run.
 */
#include "Core/Operations/MooreNeighborhood/mooreneighborhooddepositionoperation.h"

#include "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/processsteps.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

// Counts up only: the first instance gets 0, and numbers of destroyed ones are not reused.
int MooreNeighborhoodDepositionOperation::instanceCount = 0;

MooreNeighborhoodDepositionOperation::MooreNeighborhoodDepositionOperation(OperationContext *c)
    : MooreNeighborhoodOperation(OperationIds::MooreDeposition, c, QStringLiteral("MooreFilmDep"), instanceCount++)
{
}

MooreNeighborhoodDepositionOperation::~MooreNeighborhoodDepositionOperation() = default;

bool MooreNeighborhoodDepositionOperation::runAlgorithm()
{
    return ProcessSteps::MooreDeposition::run(volume.get(), {material, steps});
}

bool MooreNeighborhoodDepositionOperation::siLatticeStale() const
{
    return ProcessSteps::MooreDeposition::siLatticeStale({material, steps});
}

} // namespace Operations
} // namespace Core
