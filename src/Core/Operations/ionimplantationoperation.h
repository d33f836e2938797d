#ifndef CORE_OPERATIONS_IONIMPLANTATIONOPERATION_H
#define CORE_OPERATIONS_IONIMPLANTATIONOPERATION_H

#include "Core/Operations/processstep.h"

namespace Core {
namespace Operations {

// "Ion Implantation": implants and anneals a doped material in the selected
// volume. Not undoable.
class IonImplantationOperation : public ProcessStep<Operation>
{
public:
    explicit IonImplantationOperation(OperationContext *context);
    ~IonImplantationOperation() override;

    void cancel() override;
    void end() override;

    void setDopedMaterial(int material);
    void setImplantationDepth(float depth);
    void setAnnealingDistance(float distance);

private:
    int dopedMaterial;
    float implantationDepth;
    float annealingDistance;
    bool depthSet, distanceSet, materialSet;
};

} // namespace Operations
} // namespace Core

#endif
