#include "Core/Operations/processstepoperation.h"

#include "Core/Operations/totalvolumeundoredohelper.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/logcategories.h"

namespace Core {
namespace Operations {

ProcessStepOperation::ProcessStepOperation(const std::string &name, int id, OperationContext *c)
    : ProcessStep<ObjectOperation>(name, id, c)
{
}

ProcessStepOperation::~ProcessStepOperation() = default;

void ProcessStepOperation::endFilmStep(int threshold, TotalVolumeUndoRedoHelper &undoHelper,
                                       const std::function<bool()> &runAlgorithm, bool siLatticeStale)
{
    if (!beginEnd(threshold))
        return;
    // Without both records the step would go onto the stack and fail there
    // later; it runs as a step outside undo instead.
    bool recorded = undoHelper.saveUndoState(volume);
    if (!recorded) {
        qCDebug(Util::lcModel) << "Core/Operations/processstepoperation" << __LINE__ << Q_FUNC_INFO
                               << "undo record not written";
        reportUnrecorded();
    }
    if (!runAlgorithm()) {
        // A run cut short keeps the cells it changed: the record puts them
        // back; without one, no undo may revert them.
        if (!(recorded && undoHelper.loadUndoState(volume))) {
            context->cellsChangedOutsideUndo(getName());
            if (siLatticeStale)
                context->getCellVolumeStateTable().setSiLatticeStale(true, unsigned(volume->getId()));
            volume->getPainter().rebuild();
        }
        refuseForMemory();
        return;
    }
    if (!volume->getPainter().rebuild()) {
        // The cells have changed, but no undo entry will tell.
        context->cellsChangedOutsideUndo(getName());
        refuseForMemory();
        return;
    }
    if (recorded && !undoHelper.saveRedoState(volume)) {
        qCDebug(Util::lcModel) << "Core/Operations/processstepoperation" << __LINE__ << Q_FUNC_INFO
                               << "redo record not written";
        recorded = false;
        reportUnrecorded();
    }
    if (!recorded)
        context->cellsChangedOutsideUndo(getName());
    reportEnd(siLatticeStale, recorded);
}

void ProcessStepOperation::reportUnrecorded()
{
    context->getConsole().writeMessage(getName()
                                            + ": The undo record could not be written; this step cannot be undone.");
}

int ProcessStepOperation::loadFilmState(TotalVolumeUndoRedoHelper &undoHelper, bool undoRecord)
{
    const bool loaded = undoRecord ? undoHelper.loadUndoState(volume) : undoHelper.loadRedoState(volume);
    if (!loaded) {
        qCDebug(Util::lcModel) << "Core/Operations/processstepoperation" << __LINE__ << Q_FUNC_INFO
                               << (undoRecord ? "no undo record" : "no redo record") << undoHelper.getName()
                               << undoHelper.getId();
        context->getConsole().writeMessage(getName() + (undoRecord ? ": Undo failed." : ": Redo failed."));
        return 0;
    }
    Util::notifyObservers(context->getUpdateObservers());
    return 1;
}

} // namespace Operations
} // namespace Core
