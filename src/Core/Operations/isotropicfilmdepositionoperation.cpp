#include "Core/Operations/isotropicfilmdepositionoperation.h"

#include "Core/Operations/isotropicfilmdeposition.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

int IsotropicFilmDepositionOperation::instanceCount = 0;

IsotropicFilmDepositionOperation::IsotropicFilmDepositionOperation(OperationContext *c)
    : FilmStepOperation("Isotropic Deposition", OperationIds::CVD, c,
                        QStringLiteral("IsotropicDeposition"), instanceCount++)
{
}

IsotropicFilmDepositionOperation::~IsotropicFilmDepositionOperation() = default;

bool IsotropicFilmDepositionOperation::runAlgorithm()
{
    IsotropicFilmDeposition algorithm(volume.get(), material, thickness);
    return algorithm.runDeposition();
}

} // namespace Operations
} // namespace Core
