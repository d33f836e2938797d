#include "Core/Operations/isotropicfilmdepositionoperation.h"

#include "Core/Operations/isotropicfilmdeposition.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

int IsotropicFilmDepositionOperation::instanceCount = 0;

IsotropicFilmDepositionOperation::IsotropicFilmDepositionOperation(OperationContext *c)
    : ProcessStepOperation("Isotropic Deposition", 13, c), material(0), thickness(0.0f),
      undoHelper(QStringLiteral("IsotropicDeposition"), instanceCount++, c)
{
}

IsotropicFilmDepositionOperation::~IsotropicFilmDepositionOperation() = default;

void IsotropicFilmDepositionOperation::setThickness(float t)
{
    thickness = t;
    ++stage;
}

void IsotropicFilmDepositionOperation::setMaterial(int m)
{
    material = m;
    ++stage;
}

void IsotropicFilmDepositionOperation::end()
{
    endFilmStep(
        3, undoHelper,
        [this]() {
            IsotropicFilmDeposition algorithm(volume.get(), material, thickness);
            return algorithm.runDeposition();
        },
        material == 1);
}

int IsotropicFilmDepositionOperation::undo()
{
    loadFilmState(undoHelper, true);
    return 1;
}

void IsotropicFilmDepositionOperation::redo()
{
    loadFilmState(undoHelper, false);
}

} // namespace Operations
} // namespace Core
