#include "Core/Operations/isotropicfilmetchingoperation.h"

#include "Core/Operations/isotropicfilmetching.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

int IsotropicFilmEtchingOperation::instanceCount = 0;

IsotropicFilmEtchingOperation::IsotropicFilmEtchingOperation(OperationContext *c)
    : FilmStepOperation("Isotropic Etching", OperationIds::IsotropicFilmEtching, c,
                        QStringLiteral("IsotropicEtching"), instanceCount++)
{
}

IsotropicFilmEtchingOperation::~IsotropicFilmEtchingOperation() = default;

bool IsotropicFilmEtchingOperation::runAlgorithm()
{
    IsotropicFilmEtching algorithm(volume.get(), material, thickness);
    return algorithm.runEtching();
}

} // namespace Operations
} // namespace Core
