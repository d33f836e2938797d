#ifndef CORE_OPERATIONS_PROCESSSTEPOPERATION_H
#define CORE_OPERATIONS_PROCESSSTEPOPERATION_H

#include "Core/Operations/processstep.h"

#include <functional>
#include <string>

namespace Core {
namespace Operations {

class TotalVolumeUndoRedoHelper;

// An undoable step on one selected cell volume, undone and redone through
// whole-volume records.
class ProcessStepOperation : public ProcessStep<ObjectOperation>
{
public:
    ProcessStepOperation(const std::string &name, int id, OperationContext *context);
    ~ProcessStepOperation() override;

protected:
    // The end of a film step: the guard, then the undo record, the algorithm,
    // the painter rebuild, the redo record, the lattice mark when asked and
    // the recorded end. A record that cannot be written is said at once, and
    // the step then ends outside undo: the stacks are emptied, nothing pushed.
    void endFilmStep(int threshold, TotalVolumeUndoRedoHelper &undoHelper,
                     const std::function<bool()> &runAlgorithm, bool siLatticeStale);
    // Loads the undo or redo record into the volume and repaints: 1. A record
    // that is missing or unreadable changes no cell, writes "<name>: Undo
    // failed." or "<name>: Redo failed." and gives 0, so the operation stays
    // on the side it was on.
    int loadFilmState(TotalVolumeUndoRedoHelper &undoHelper, bool undoRecord);

private:
    void reportUnrecorded();
};

} // namespace Operations
} // namespace Core

#endif
