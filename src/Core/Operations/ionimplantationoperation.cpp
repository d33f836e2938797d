/*
 * Collects material, depth and annealing distance through setters and applies the implantation to
 * the taken volume in end(). Each setter also raises a flag, and end() cancels unless all three
 * are up. The new cells are reported as a change outside undo before the painter is rebuilt and
 * the observers are notified.
 */
#include "Core/Operations/ionimplantationoperation.h"

#include "Core/Operations/ionimplantation.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/processsteps.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/iobserver.h"

namespace Core {
namespace Operations {

IonImplantationOperation::IonImplantationOperation(OperationContext *c)
    : ProcessStep<Operation>("Ion Implantation", OperationIds::IonImplantation, c),
      dopedMaterial(0), implantationDepth(0.0f),
      annealingDistance(0.0f), depthSet(false), distanceSet(false), materialSet(false)
{
}

IonImplantationOperation::~IonImplantationOperation() = default;

void IonImplantationOperation::cancel()
{
    context->getConsole().writeMessage(getName() + ": Operation Canceled!");
    context->getConsole().resetInput();
    context->operationCanceled(this);
}

// The flag is needed because the value alone cannot tell a chosen 0 from the initial 0; the two
// setters below work the same way.
void IonImplantationOperation::setDopedMaterial(int material)
{
    dopedMaterial = material;
    materialSet = true;
}

void IonImplantationOperation::setImplantationDepth(float depth)
{
    implantationDepth = depth;
    depthSet = true;
}

void IonImplantationOperation::setAnnealingDistance(float distance)
{
    annealingDistance = distance;
    distanceSet = true;
}

void IonImplantationOperation::end()
{
    if (!depthSet || !distanceSet || !materialSet) {
        cancel();
        return;
    }
    // Material 0 would turn the implanted layer into voids.
    if (dopedMaterial == 0 && volume) {
        context->getConsole().writeMessage(getName() + ": No doped material available.");
        cancel();
        return;
    }
    // Material 0 without a volume also gets this far, so this check has to stop the run before
    // volume is used below.
    if (!beginEnd(VolumeTakenStage))
        return;
    const ProcessSteps::IonImplantation::Values values{dopedMaterial, implantationDepth, annealingDistance};
    // A refused run returns before the change is reported, so neither the painter nor the lattice
    // state is touched.
    if (!ProcessSteps::IonImplantation::run(volume.get(), values)) {
        refuseForMemory();
        return;
    }
    context->cellsChangedOutsideUndo(getName());
    volume->getPainter().rebuild();
    // The lattice is marked stale for this volume's id only, and only when the values call for it.
    if (ProcessSteps::IonImplantation::siLatticeStale(values))
        context->getCellVolumeStateTable().setSiLatticeStale(true, unsigned(volume->getId()));
    Util::notifyObservers(context->getUpdateObservers());
    // The end is recorded first; the finished line follows it, and the
    // console input stays as it is.
    context->operationEnded(this);
    context->getConsole().writeMessage(getName() + ": Operation finished.");
}

} // namespace Operations
} // namespace Core
