#ifndef CORE_OPERATIONS_SPINCOATINGOPERATION_H
#define CORE_OPERATIONS_SPINCOATINGOPERATION_H

#include "Core/Operations/processstep.h"

namespace Core {
namespace Operations {

// Pours a material into the selected volume up to a height. Not undoable: it
// drops the undo and redo stacks, whose records predate it.
class SpinCoatingOperation : public ProcessStep<Operation>
{
public:
    explicit SpinCoatingOperation(OperationContext *context);

    void setMaterial(int material);
    void setHeight(unsigned height);
    // The selected volume's height, 0 before a volume was taken.
    unsigned getVolumeHeight() const;

    void end() override;

private:
    int material;
    unsigned height;
    bool heightSet;
    bool materialSet;
};

} // namespace Operations
} // namespace Core

#endif
