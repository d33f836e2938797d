/*
 * Passes the inherited material and etch depth to ProcessSteps, both to etch the volume and to
 * decide whether its silicon lattice has become stale.
 */
#include "Core/Operations/isotropicfilmetchingoperation.h"

#include "Core/Operations/isotropicfilmetching.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/processsteps.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

// Only the constructor advances this counter and nothing lowers it, so the numbers 0, 1, 2 are not
// given out again after an operation ends.
int IsotropicFilmEtchingOperation::instanceCount = 0;

IsotropicFilmEtchingOperation::IsotropicFilmEtchingOperation(OperationContext *c)
    : FilmStepOperation("Isotropic Etching", OperationIds::IsotropicFilmEtching, c,
                        QStringLiteral("IsotropicEtching"), instanceCount++)
{
}

IsotropicFilmEtchingOperation::~IsotropicFilmEtchingOperation() = default;

bool IsotropicFilmEtchingOperation::runAlgorithm()
{
    return ProcessSteps::IsotropicEtching::run(volume.get(), {material, thickness});
}

bool IsotropicFilmEtchingOperation::siLatticeStale() const
{
    return ProcessSteps::IsotropicEtching::siLatticeStale({material, thickness});
}

} // namespace Operations
} // namespace Core
