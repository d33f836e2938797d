#ifndef CORE_OPERATIONS_ISOTROPICFILMETCHINGOPERATION_H
#define CORE_OPERATIONS_ISOTROPICFILMETCHINGOPERATION_H

#include "Core/Operations/processstepoperation.h"
#include "Core/Operations/totalvolumeundoredohelper.h"

namespace Core {
namespace Operations {

// "Isotropic Etching": empties a material to a uniform depth below the
// surface of the selected cell volume; undone through whole-volume records.
class IsotropicFilmEtchingOperation : public ProcessStepOperation
{
public:
    explicit IsotropicFilmEtchingOperation(OperationContext *context);
    ~IsotropicFilmEtchingOperation() override;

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
