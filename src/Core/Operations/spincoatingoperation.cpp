/*
 * Collects the material and the height from its setters and, in end, hands them to the shared spin
 * coating step as one set of values.
 */
#include "Core/Operations/spincoatingoperation.h"

#include "Core/Operations/operationids.h"
#include "Core/Operations/processsteps.h"
#include "Core/Operations/spincoating.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/material.h"

namespace Core {
namespace Operations {

SpinCoatingOperation::SpinCoatingOperation(OperationContext *c)
    : ProcessStep<Operation>("Spin Coating", OperationIds::SpinCoating, c),
      material(0), height(0), heightSet(false), materialSet(false)
{
}

void SpinCoatingOperation::setMaterial(int m)
{
    material = m;
    materialSet = true;
}

void SpinCoatingOperation::setHeight(unsigned h)
{
    height = h;
    heightSet = true;
}

unsigned SpinCoatingOperation::getVolumeHeight() const
{
    return volume ? volume->getSizeZ() : 0;
}

void SpinCoatingOperation::end()
{
    // The flags tell a value that was set from the initial 0, which is also a height a caller can
    // set.
    if (!heightSet || !materialSet) {
        cancel();
        return;
    }
    // Stage 1: a volume was taken.
    const ProcessSteps::SpinCoating::Values values{material, height};
    // The lambda holds its own copy of the values but reaches the volume through this, so the
    // operation must be alive when it runs. The lattice argument is worked out before endStep
    // starts.
    endStep(
        VolumeTakenStage, [this, values]() { return ProcessSteps::SpinCoating::run(volume.get(), values); },
        ProcessSteps::SpinCoating::siLatticeStale(values));
}

} // namespace Operations
} // namespace Core
