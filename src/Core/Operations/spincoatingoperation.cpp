#include "Core/Operations/spincoatingoperation.h"

#include "Core/Operations/operationids.h"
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
    if (!heightSet || !materialSet) {
        cancel();
        return;
    }
    // Stage 1: a volume was taken. Poured Si is new silicon for the lattice.
    endStep(
        VolumeTakenStage,
        [this]() {
            SpinCoating algorithm(volume.get(), material, height);
            algorithm.runSpinCoating();
            return true;
        },
        material == Model::Materials::Material::SiliconId);
}

} // namespace Operations
} // namespace Core
