#ifndef CORE_OPERATIONS_SIMPLEREACTIVEIONETCHINGOPERATION_H
#define CORE_OPERATIONS_SIMPLEREACTIVEIONETCHINGOPERATION_H

#include "Core/Operations/processstep.h"

#include <cstdint>

namespace Core {
namespace Operations {

// Etches one material of the selected volume vertically, from the top, the
// bottom or both. Not undoable: it drops the undo and redo stacks, whose
// records predate it.
class SimpleReactiveIonEtchingOperation : public ProcessStep<Operation>
{
public:
    explicit SimpleReactiveIonEtchingOperation(OperationContext *context);

    void setDepth(double depth);
    void setMaterial(int material);
    void setEtchFromTop(bool on);
    void setEtchFromBottom(bool on);

    void end() override;

private:
    int material;
    double depth;
    uint8_t directionFlags;
    bool materialSet;
    bool depthSet;
};

} // namespace Operations
} // namespace Core

#endif
