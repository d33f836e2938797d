#ifndef CORE_OPERATIONS_ISOTROPICFILMDEPOSITIONOPERATION_H
#define CORE_OPERATIONS_ISOTROPICFILMDEPOSITIONOPERATION_H

#include "Core/Operations/processstepoperation.h"
#include "Core/Operations/totalvolumeundoredohelper.h"

namespace Core {
namespace Operations {

// "Isotropic Deposition": deposits a film of uniform thickness on the selected cell volume; undone
// through whole-volume records.
class IsotropicFilmDepositionOperation : public ProcessStepOperation
{
public:
    explicit IsotropicFilmDepositionOperation(OperationContext *context);
    ~IsotropicFilmDepositionOperation() override;

    void end() override;
    int undo() override;
    void redo() override;

    void setThickness(float thickness);
    void setMaterial(int material);

    float getThickness() const { return thickness; }
    int getMaterial() const { return material; }
    const TotalVolumeUndoRedoHelper &getUndoHelper() const { return undoHelper; }

private:
    int material;
    float thickness;
    TotalVolumeUndoRedoHelper undoHelper;

    static int instanceCount;
};

} // namespace Operations
} // namespace Core

#endif
