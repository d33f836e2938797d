/*
 * Passes a box of cell limits to the painter of the selected volume and has it redrawn. Limits may
 * be set repeatedly, with or without an immediate preview, and the end requires that they were set
 * at least once.
 */
#include "Core/Operations/cutcellvolumeoperation.h"

#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/notifyobservers.h"

namespace Core {
namespace Operations {

CutCellVolumeOperation::CutCellVolumeOperation(OperationContext *context)
    : ProcessStep<Operation>("Change Cut Planes", OperationIds::CutCellVolumeType, context), applied(false)
{
}

void CutCellVolumeOperation::cancel()
{
    context->getConsole().writeMessage(getName() + ": Operation Canceled!");
    context->getConsole().resetInput();
    context->operationCanceled(this);
}

bool CutCellVolumeOperation::getCutPlanes(Limits &lower, Limits &upper, Limits &counts) const
{
    if (!volume)
        return false;
    counts = {{volume->getSizeX(), volume->getSizeY(), volume->getSizeZ()}};
    if (counts[0] == 0 || counts[1] == 0 || counts[2] == 0)
        return false;
    volume->getPainter().getCutLimits(lower, upper);
    return true;
}

void CutCellVolumeOperation::setCutPlanes(const Limits &lower, const Limits &upper, bool apply)
{
    if (stage == 0 || !volume)
        return;
    volume->getPainter().setCutLimits(lower, upper);
    // Only the latest call counts: a preview followed by a call without apply leaves this false,
    // so the end still has to rebuild.
    applied = apply;
    if (apply) {
        volume->getPainter().rebuild();
        Util::notifyObservers(context->getUpdateObservers());
    }
    stage = LimitsSet;
}

void CutCellVolumeOperation::end()
{
    // LimitsSet is reached only with a volume present, so the code below can use it without
    // another check.
    if (stage != LimitsSet) {
        cancel();
        return;
    }
    // After a preview the painter already shows these limits, and a second rebuild would be wasted
    // work.
    if (!applied) {
        volume->getPainter().rebuild();
        Util::notifyObservers(context->getUpdateObservers());
    }
    context->getConsole().writeMessage(getName() + ": Cut planes changed.");
    context->operationEnded(this);
}

} // namespace Operations
} // namespace Core
