#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetchingoperation.h"

#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetching.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

int MooreNeighborhoodEtchingOperation::instanceCount = 0;

MooreNeighborhoodEtchingOperation::MooreNeighborhoodEtchingOperation(OperationContext *c)
    : MooreNeighborhoodOperation(OperationIds::MooreEtching, c, QStringLiteral("MooreFilmEtch"), instanceCount++)
{
}

MooreNeighborhoodEtchingOperation::~MooreNeighborhoodEtchingOperation() = default;

bool MooreNeighborhoodEtchingOperation::runAlgorithm()
{
    MooreNeighborhoodEtching algorithm(volume.get(), material, steps);
    return algorithm.runEtching();
}

} // namespace Operations
} // namespace Core
