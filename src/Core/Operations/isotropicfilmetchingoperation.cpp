#include "Core/Operations/isotropicfilmetchingoperation.h"

#include "Core/Operations/isotropicfilmetching.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

int IsotropicFilmEtchingOperation::instanceCount = 0;

IsotropicFilmEtchingOperation::IsotropicFilmEtchingOperation(OperationContext *c)
    : ProcessStepOperation("Isotropic Etching", 14, c), material(0), thickness(0.0f),
      undoHelper(QStringLiteral("IsotropicEtching"), instanceCount++, c)
{
}

IsotropicFilmEtchingOperation::~IsotropicFilmEtchingOperation() = default;

void IsotropicFilmEtchingOperation::setThickness(float t)
{
    thickness = t;
    ++stage;
}

void IsotropicFilmEtchingOperation::setMaterial(int m)
{
    material = m;
    ++stage;
}

void IsotropicFilmEtchingOperation::end()
{
    endFilmStep(
        3, undoHelper,
        [this]() {
            IsotropicFilmEtching algorithm(volume.get(), material, thickness);
            return algorithm.runEtching();
        },
        material == 1);
}

int IsotropicFilmEtchingOperation::undo()
{
    loadFilmState(undoHelper, true);
    return 1;
}

void IsotropicFilmEtchingOperation::redo()
{
    loadFilmState(undoHelper, false);
}

} // namespace Operations
} // namespace Core
