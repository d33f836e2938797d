/*
 * Hands the inherited material and thickness to ProcessSteps, which deposits the film on the
 * volume; whether the silicon lattice became stale is worked out from the same two values.
 */
#include "Core/Operations/isotropicfilmdepositionoperation.h"

#include "Core/Operations/isotropicfilmdeposition.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/processsteps.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

int IsotropicFilmDepositionOperation::instanceCount = 0;

// The post-increment gives the first operation number 0 and the next one 1; a cancelled operation
// has still used up its number.
IsotropicFilmDepositionOperation::IsotropicFilmDepositionOperation(OperationContext *c)
    : FilmStepOperation("Isotropic Deposition", OperationIds::CVD, c,
                        QStringLiteral("IsotropicDeposition"), instanceCount++)
{
}

IsotropicFilmDepositionOperation::~IsotropicFilmDepositionOperation() = default;

bool IsotropicFilmDepositionOperation::runAlgorithm()
{
    return ProcessSteps::IsotropicDeposition::run(volume.get(), {material, thickness});
}

bool IsotropicFilmDepositionOperation::siLatticeStale() const
{
    return ProcessSteps::IsotropicDeposition::siLatticeStale({material, thickness});
}

} // namespace Operations
} // namespace Core
