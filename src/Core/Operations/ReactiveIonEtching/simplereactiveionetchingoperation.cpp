#include "Core/Operations/ReactiveIonEtching/simplereactiveionetchingoperation.h"

#include "Core/Operations/ReactiveIonEtching/simplereactiveionetching.h"
#include "Core/Operations/processsteps.h"
#include "Core/Operations/iterationcount.h"
#include "Core/Operations/operationids.h"
#include "Model/Materials/material.h"

namespace Core {
namespace Operations {

SimpleReactiveIonEtchingOperation::SimpleReactiveIonEtchingOperation(OperationContext *c)
    : ProcessStep<Operation>("Simple RIE", OperationIds::SimpleRIE, c), material(0), depth(0.0),
      directionFlags(SimpleReactiveIonEtching::FromTop), materialSet(false), depthSet(false)
{
}

void SimpleReactiveIonEtchingOperation::setDepth(double d)
{
    depth = d;
    depthSet = true;
}

void SimpleReactiveIonEtchingOperation::setMaterial(int m)
{
    material = m;
    materialSet = true;
}

// The two directions are independent bits, so switching one leaves the other alone. With both off,
// no cell qualifies as a surface cell and the etch removes nothing.
void SimpleReactiveIonEtchingOperation::setEtchFromTop(bool on)
{
    if (on)
        directionFlags |= SimpleReactiveIonEtching::FromTop;
    else
        directionFlags &= uint8_t(~SimpleReactiveIonEtching::FromTop);
}

void SimpleReactiveIonEtchingOperation::setEtchFromBottom(bool on)
{
    if (on)
        directionFlags |= SimpleReactiveIonEtching::FromBottom;
    else
        directionFlags &= uint8_t(~SimpleReactiveIonEtching::FromBottom);
}

void SimpleReactiveIonEtchingOperation::end()
{
    if (!materialSet || !depthSet) {
        cancel();
        return;
    }
    // Stage 1: a volume was taken. The depth in whole layers, never out of
    // the int range.
    const ProcessSteps::SimpleRIE::Values values{material, IterationCount::clamp(depth), directionFlags};
    endStep(
        VolumeTakenStage, [this, values]() { return ProcessSteps::SimpleRIE::run(volume.get(), values); },
        ProcessSteps::SimpleRIE::siLatticeStale(values));
}

} // namespace Operations
} // namespace Core
