#ifndef CORE_OPERATIONS_FILMSTEPOPERATION_H
#define CORE_OPERATIONS_FILMSTEPOPERATION_H

#include "Core/Operations/processstepoperation.h"
#include "Core/Operations/totalvolumeundoredohelper.h"

#include <QString>

namespace Core {
namespace Operations {

// An undoable step with one thickness and one material: ends once both
// arrived after the selection, and marks the lattice stale when the material
// is silicon.
class FilmStepOperation : public ProcessStepOperation
{
public:
    FilmStepOperation(const std::string &name, int id, OperationContext *context, const QString &recordName,
                      int recordId);
    ~FilmStepOperation() override;

    void end() override;
    int undo() override;
    int redo() override;

    void setThickness(float thickness);
    void setMaterial(int material);

    float getThickness() const { return thickness; }
    int getMaterial() const { return material; }
    const TotalVolumeUndoRedoHelper &getUndoHelper() const { return undoHelper; }

protected:
    // Builds the step's algorithm on the stack and runs it; false when it
    // could not run.
    virtual bool runAlgorithm() = 0;
    // Whether the step, with the values it took, marks the lattice stale.
    virtual bool siLatticeStale() const = 0;

    int material;
    float thickness;
    TotalVolumeUndoRedoHelper undoHelper;
};

} // namespace Operations
} // namespace Core

#endif
