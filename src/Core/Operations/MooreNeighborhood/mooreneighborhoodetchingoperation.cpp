#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetchingoperation.h"

#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetching.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/processsteps.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

// Counted apart from the deposition's instances, whose records carry another name.
int MooreNeighborhoodEtchingOperation::instanceCount = 0;

MooreNeighborhoodEtchingOperation::MooreNeighborhoodEtchingOperation(OperationContext *c)
    : MooreNeighborhoodOperation(OperationIds::MooreEtching, c, QStringLiteral("MooreFilmEtch"), instanceCount++)
{
}

MooreNeighborhoodEtchingOperation::~MooreNeighborhoodEtchingOperation() = default;

bool MooreNeighborhoodEtchingOperation::runAlgorithm()
{
    return ProcessSteps::MooreEtching::run(volume.get(), {material, steps});
}

bool MooreNeighborhoodEtchingOperation::siLatticeStale() const
{
    return ProcessSteps::MooreEtching::siLatticeStale({material, steps});
}

} // namespace Operations
} // namespace Core
