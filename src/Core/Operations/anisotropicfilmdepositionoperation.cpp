/*
 * Gathers four values for a directional film on the selected cell volume and runs the step once
 * all are present. Each setter stores its value, marks it as given and raises the inherited stage,
 * so the setters do not depend on each other's order. The end passes the values to the shared film
 * step together with the undo helper, and undo and redo load their states through that same
 * helper.
 */
#include "Core/Operations/anisotropicfilmdepositionoperation.h"

#include "Core/Operations/anisotropicfilmdeposition.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/processsteps.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/material.h"

namespace Core {
namespace Operations {

namespace {

// The volume taken and two values given; end checks all four itself first.
const int EndStage = 3;

} // namespace

// Numbers the undo helpers: the first operation of this type takes 0, the next 1, so no two share
// a number under the common key.
int AnisotropicFilmDepositionOperation::instanceCount = 0;

AnisotropicFilmDepositionOperation::AnisotropicFilmDepositionOperation(OperationContext *c)
    : ProcessStepOperation("Isotropic Deposition", OperationIds::PVDType, c),
      material(0), thickness(0.0f), horizontalRatio(0.0f),
      depositSide(0), thicknessSet(false), materialSet(false), ratioSet(false), sideSet(false),
      undoHelper(QStringLiteral("AnisotropicDeposition"), instanceCount++, c)
{
}

AnisotropicFilmDepositionOperation::~AnisotropicFilmDepositionOperation() = default;

std::string AnisotropicFilmDepositionOperation::volumeSelectedMessage() const
{
    return getName() + ": Isotropic Deposition: Cell volume selected.";
}

void AnisotropicFilmDepositionOperation::setThickness(float t)
{
    thickness = t;
    thicknessSet = true;
    ++stage;
}

void AnisotropicFilmDepositionOperation::setMaterial(int m)
{
    material = m;
    materialSet = true;
    ++stage;
}

void AnisotropicFilmDepositionOperation::setHorizontalRatio(float r)
{
    horizontalRatio = r;
    ratioSet = true;
    ++stage;
}

void AnisotropicFilmDepositionOperation::setDepositSide(int s)
{
    depositSide = s;
    sideSet = true;
    ++stage;
}

void AnisotropicFilmDepositionOperation::end()
{
    if (!thicknessSet || !materialSet || !ratioSet || !sideSet) {
        cancel();
        return;
    }
    // This comes before endFilmStep, so a refused ratio never reaches the deposition or the undo
    // helper.
    if (volume && !AnisotropicFilmDeposition::validRatio(horizontalRatio)) {
        context->getConsole().writeMessage(getName() +
                                                ": The horizontal ratio must be finite and above 0; "
                                                "the step is refused.");
        cancel();
        return;
    }
    // The lambda holds its own copy of the values but reads volume through this, so the operation
    // must still exist when it runs.
    const ProcessSteps::AnisotropicDeposition::Values values{material, thickness, horizontalRatio, depositSide};
    endFilmStep(
        EndStage, undoHelper, [this, values]() { return ProcessSteps::AnisotropicDeposition::run(volume.get(), values); },
        ProcessSteps::AnisotropicDeposition::siLatticeStale(values));
}

int AnisotropicFilmDepositionOperation::undo()
{
    return loadFilmState(undoHelper, true);
}

int AnisotropicFilmDepositionOperation::redo()
{
    return loadFilmState(undoHelper, false);
}

} // namespace Operations
} // namespace Core
