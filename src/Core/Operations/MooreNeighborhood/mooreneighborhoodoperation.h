#ifndef CORE_OPERATIONS_MOORENEIGHBORHOODOPERATION_H
#define CORE_OPERATIONS_MOORENEIGHBORHOODOPERATION_H

#include "Core/Operations/processstepoperation.h"
#include "Core/Operations/totalvolumeundoredohelper.h"

#include <QString>

namespace Core {
namespace Operations {

// What the Moore deposition and etching share: a material, a number of cell
// layers, the guard on both, the records and the lattice mark for silicon.
class MooreNeighborhoodOperation : public ProcessStepOperation
{
public:
    MooreNeighborhoodOperation(int id, OperationContext *context, const QString &recordName, int recordId);
    ~MooreNeighborhoodOperation() override;

    void end() override;
    int undo() override;
    int redo() override;

    void setMaterial(int material);
    void setSteps(int steps);

    int getMaterial() const { return material; }
    const TotalVolumeUndoRedoHelper &getUndoHelper() const { return undoHelper; }

protected:
    // Builds the step's algorithm on the stack and runs it.
    virtual bool runAlgorithm() = 0;
    // Whether the step, with the values it took, marks the lattice stale.
    virtual bool siLatticeStale() const = 0;

    int material;
    int steps;
    bool materialSet;
    bool stepsSet;
    TotalVolumeUndoRedoHelper undoHelper;
};

} // namespace Operations
} // namespace Core

#endif
