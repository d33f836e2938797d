/*
 * Keeps the window's one current operation from its start to its finish and hands out the state
 * that operations share. activateOperation cancels the old operation, then creates and proceeds
 * the new one. An operation reports its own finish through one of three methods, which all meet in
 * recordFinish; there it may enter the undo stack, is released, and the selection is cleared
 * before the update observers hear of it.
 */
#include "Core/operationcontext.h"

#include "Core/Operations/ioperationfactory.h"
#include "Core/Operations/objectoperation.h"
#include "Core/Operations/operation.h"
#include "UI/Console/consolemodel.h"

#include <boost/pointer_cast.hpp>

namespace Core {

// The stack's constructor only stores the pointer to this context, so it does not matter that
// later members are not built yet.
OperationContext::OperationContext()
    : consoleModel(new Ui::Console::ConsoleModel()), undoRedoStack(this), selection(&document, &viewInputState)
{
}

OperationContext::~OperationContext()
{
    // The factory goes first and the current operation last, as the members
    // are declared; nothing more to do here.
}

void OperationContext::activateOperation(unsigned id)
{
    cancelCurrentOperation();
    boost::shared_ptr<Operations::Operation> created;
    if (operationFactory)
        created = operationFactory->createOperation(id);
    // Made current before it proceeds, because recordFinish ignores a caller that is not current
    // and an operation may finish within proceed. The local reference keeps it alive if that
    // happens.
    currentOperation = created;
    if (created)
        created->proceed();
}

void OperationContext::cancelCurrentOperation()
{
    // Held here: the cancel releases the context's own reference.
    const boost::shared_ptr<Operations::Operation> operation = currentOperation;
    if (operation)
        operation->cancel();
}

void OperationContext::operationEnded(Operations::Operation *caller)
{
    recordFinish(caller, true, true);
}

void OperationContext::operationCanceled(Operations::Operation *caller)
{
    recordFinish(caller, false, false);
}

void OperationContext::operationEndedOutsideUndo(Operations::Operation *caller)
{
    recordFinish(caller, true, false);
}

void OperationContext::recordFinish(Operations::Operation *caller, bool ended, bool pushed)
{
    // This also makes a second report from the same operation harmless, as the first one has
    // already released it.
    if (!currentOperation || currentOperation.get() != caller)
        return;
    // The caller is usually still running its own end or cancel, so this reference holds it until
    // the method returns.
    const boost::shared_ptr<Operations::Operation> operation = currentOperation;
    if (ended && pushed) {
        // Gives null for an operation that is not an object operation; it then ends without an
        // undo entry.
        const auto undoable = boost::dynamic_pointer_cast<Operations::ObjectOperation>(operation);
        if (undoable)
            undoRedoStack.push(undoable);
    }
    // Released before the selection is cleared and the observers run, so they find no current
    // operation. The stack's observers, told during the push above, still find this one.
    currentOperation.reset();
    selection.clear();
    Util::notifyObservers(updateObservers);
}

void OperationContext::cellsChangedOutsideUndo(const std::string &name)
{
    if (undoRedoStack.clear())
        consoleModel->writeMessage(name + ": This step cannot be undone; the undo history was cleared.");
}

boost::shared_ptr<Operations::Operation> OperationContext::getCurrentOperation() const
{
    return currentOperation;
}

IConsole &OperationContext::getConsole()
{
    return *consoleModel;
}

Ui::Console::ConsoleModel &OperationContext::getConsoleModel()
{
    return *consoleModel;
}

ViewInputState &OperationContext::getViewInputState()
{
    return viewInputState;
}

Model::Document &OperationContext::getDocument()
{
    return document;
}

UndoRedoStack &OperationContext::getUndoRedoStack()
{
    return undoRedoStack;
}

Util::ObserverList &OperationContext::getUpdateObservers()
{
    return updateObservers;
}

Selection &OperationContext::getSelection()
{
    return selection;
}

Model::Persistence::ArchiverRegistry &OperationContext::getArchiverRegistry()
{
    return archiverRegistry;
}

Operations::CellVolumeStateTable &OperationContext::getCellVolumeStateTable()
{
    return cellVolumeStateTable;
}

void OperationContext::setOperationFactory(const boost::shared_ptr<Operations::IOperationFactory> &factory)
{
    operationFactory = factory;
}

} // namespace Core
