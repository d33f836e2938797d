#ifndef CORE_OPERATIONS_DOPINGOPERATION_H
#define CORE_OPERATIONS_DOPINGOPERATION_H

#include "Core/Operations/processstepoperation.h"
#include "Core/Operations/totalvolumeundoredohelper.h"

namespace Core {
namespace Operations {

// "Doping": turns the dopable material near the empty region of the selected
// cell volume into the doped material.
class DopingOperation : public ProcessStepOperation
{
public:
    explicit DopingOperation(OperationContext *context);
    ~DopingOperation() override;

    // Runs once the depth and the doped material are set. A doped material of
    // 0 would empty every dopable cell within reach: refused.
    void end() override;
    int undo() override;
    int redo() override;

    void setDopedMaterial(int material);
    void setDepth(float depth);
    const TotalVolumeUndoRedoHelper &getUndoHelper() const { return undoHelper; }

private:
    int dopedMaterial;
    float depth;
    bool materialSet;
    bool depthSet;
    TotalVolumeUndoRedoHelper undoHelper;

    static int instanceCount;
};

} // namespace Operations
} // namespace Core

#endif
