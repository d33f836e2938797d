#ifndef CORE_OPERATIONS_ANISOTROPICFILMDEPOSITIONOPERATION_H
#define CORE_OPERATIONS_ANISOTROPICFILMDEPOSITIONOPERATION_H

#include "Core/Operations/processstepoperation.h"
#include "Core/Operations/totalvolumeundoredohelper.h"

namespace Core {
namespace Operations {

// The PVD step: a directional film on the top surfaces, the bottom surfaces
// or both of the selected cell volume. It carries the isotropic deposition's
// name and type id; its undo records have a key of their own.
class AnisotropicFilmDepositionOperation : public ProcessStepOperation
{
public:
    explicit AnisotropicFilmDepositionOperation(OperationContext *context);
    ~AnisotropicFilmDepositionOperation() override;

    // Runs once all four values are set; a ratio that is not finite and above
    // 0 is refused.
    void end() override;
    int undo() override;
    int redo() override;

    void setThickness(float thickness);
    void setMaterial(int material);
    void setHorizontalRatio(float ratio);
    void setDepositSide(int side);

    float getThickness() const { return thickness; }
    int getMaterial() const { return material; }
    const TotalVolumeUndoRedoHelper &getUndoHelper() const { return undoHelper; }

protected:
    std::string volumeSelectedMessage() const override;

private:
    int material;
    float thickness;
    float horizontalRatio;
    int depositSide;
    // One flag per value: the stage alone would let a repeated setter stand
    // in for a missing one.
    bool thicknessSet, materialSet, ratioSet, sideSet;
    TotalVolumeUndoRedoHelper undoHelper;

    static int instanceCount;
};

} // namespace Operations
} // namespace Core

#endif
