#include "Core/Operations/MooreNeighborhood/mooreneighborhooddepositionoperation.h"

#include "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

int MooreNeighborhoodDepositionOperation::instanceCount = 0;

MooreNeighborhoodDepositionOperation::MooreNeighborhoodDepositionOperation(OperationContext *c)
    : MooreNeighborhoodOperation(OperationIds::MooreDeposition, c, QStringLiteral("MooreFilmDep"), instanceCount++)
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
