#include "Core/Operations/processstepoperation.h"

#include "Core/Operations/totalvolumeundoredohelper.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"

#include <QDebug>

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
    if (!undoHelper.saveUndoState(volume))
        qDebug() << "Core/Operations/processstepoperation" << __LINE__ << Q_FUNC_INFO
                 << "undo record not written";
    if (!runAlgorithm()) {
        refuseForMemory();
        return;
    }
    if (!volume->getPainter().rebuild()) {
        // The cells have changed, but no undo entry will tell.
        context->cellsChangedOutsideUndo();
        refuseForMemory();
        return;
    }
    if (!undoHelper.saveRedoState(volume))
        qDebug() << "Core/Operations/processstepoperation" << __LINE__ << Q_FUNC_INFO
                 << "redo record not written";
    reportEnd(siLatticeStale);
}

int ProcessStepOperation::loadFilmState(TotalVolumeUndoRedoHelper &undoHelper, bool undoRecord)
{
    const bool loaded = undoRecord ? undoHelper.loadUndoState(volume) : undoHelper.loadRedoState(volume);
    if (!loaded) {
        qDebug() << "Core/Operations/processstepoperation" << __LINE__ << Q_FUNC_INFO
                 << (undoRecord ? "no undo record" : "no redo record") << undoHelper.getName() << undoHelper.getId();
        context->getConsoleModel().writeMessage(getName() + (undoRecord ? ": Undo failed." : ": Redo failed."));
        return 0;
    }
    Util::notifyObservers(context->getUpdateObservers());
    return 1;
}

} // namespace Operations
} // namespace Core
