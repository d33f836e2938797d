/*
 * Collects a material and a depth, then runs the doping step on the selected volume. Two flags,
 * not a count in stage, record which values have arrived, so the setters may come in either order
 * or be repeated. end() checks them and hands the run to endFilmStep(); undo() and redo() load
 * states through undoHelper.
 */
#include "Core/Operations/dopingoperation.h"

#include "Core/Operations/operationids.h"
#include "Core/Operations/processsteps.h"
#include "Core/Operations/simpledoping.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

int DopingOperation::instanceCount = 0;

DopingOperation::DopingOperation(OperationContext *c)
    : ProcessStepOperation("Doping", OperationIds::Doping, c),
      dopedMaterial(0), depth(0.0f), materialSet(false), depthSet(false),
      undoHelper(QStringLiteral("Doping"), instanceCount++, c)
{
}

DopingOperation::~DopingOperation() = default;

void DopingOperation::setDopedMaterial(int m)
{
    dopedMaterial = m;
    materialSet = true;
}

void DopingOperation::setDepth(float d)
{
    depth = d;
    depthSet = true;
}

void DopingOperation::end()
{
    if (!materialSet || !depthSet || !volume) {
        cancel();
        return;
    }
    if (dopedMaterial == 0) {
        context->getConsole().writeMessage(getName() + ": No doped material was chosen; the step is refused.");
        cancel();
        return;
    }
    const ProcessSteps::Doping::Values values{dopedMaterial, depth};
    // The lambda holds its own copy of the values but reaches volume through this, so the
    // operation must outlive the run.
    endFilmStep(
        AnyStage, undoHelper, [this, values]() { return ProcessSteps::Doping::run(volume.get(), values); },
        ProcessSteps::Doping::siLatticeStale(values));
}

int DopingOperation::undo()
{
    return loadFilmState(undoHelper, true);
}

int DopingOperation::redo()
{
    return loadFilmState(undoHelper, false);
}

} // namespace Operations
} // namespace Core
