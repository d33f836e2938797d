#include "Core/Operations/Planarization/planarizationoperation.h"

#include "Core/Operations/Planarization/planarization.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/processsteps.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

PlanarizationOperation::PlanarizationOperation(OperationContext *c)
    : ProcessStep<Operation>("Planarization", OperationIds::Planarization, c),
      maximumHeight(0), minimumHeight(0), maximumSet(false),
      minimumSet(false)
{
}

void PlanarizationOperation::setMaximumHeight(unsigned height)
{
    maximumHeight = height;
    maximumSet = true;
}

void PlanarizationOperation::setMinimumHeight(unsigned height)
{
    minimumHeight = height;
    minimumSet = true;
}

unsigned PlanarizationOperation::getVolumeHeight() const
{
    return volume ? volume->getSizeZ() : 0;
}

void PlanarizationOperation::cancel()
{
    context->getConsole().writeMessage(getName() + ": Operation canceled!");
    context->getConsole().resetInput();
    context->operationCanceled(this);
}

void PlanarizationOperation::end()
{
    if (!maximumSet || !minimumSet) {
        cancel();
        return;
    }
    // Stage 1: a volume was taken.
    const ProcessSteps::Planarization::Values values{maximumHeight, minimumHeight};
    endStep(
        VolumeTakenStage, [this, values]() { return ProcessSteps::Planarization::run(volume.get(), values); },
        ProcessSteps::Planarization::siLatticeStale(values));
}

} // namespace Operations
} // namespace Core
