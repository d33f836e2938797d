/*
 * Moves finished operations between an undo and a redo deque as they are reverted and re-applied.
 * undo and redo take the top entry, cancel the owner's current operation, run the step and let its
 * result decide where the entry goes. A push makes the redo entries obsolete and drops them.
 * Observers are told after the deques have changed, so they can read the new top names.
 */
#include "Core/undoredostack.h"

#include "Core/Operations/objectoperation.h"
#include "Core/operationcontext.h"
#include "Util/notifyobservers.h"

namespace Core {

UndoRedoStack::UndoRedoStack(OperationContext *o) : owner(o) {}

UndoRedoStack::~UndoRedoStack() = default;

void UndoRedoStack::push(const boost::shared_ptr<Operations::ObjectOperation> &operation)
{
    undoStack.push_back(operation);
    // Released outside the container, in case a release reaches back here.
    std::deque<boost::shared_ptr<Operations::ObjectOperation>> dropped;
    dropped.swap(redoStack);
    dropped.clear();
    Util::notifyObservers(undoObservers);
    Util::notifyObservers(redoObservers);
}

bool UndoRedoStack::undo()
{
    if (undoStack.empty())
        return false;
    const boost::shared_ptr<Operations::ObjectOperation> operation = undoStack.back();
    // Taken off before the cancel and the step run, so neither stack holds the entry meanwhile;
    // the local reference keeps it alive.
    undoStack.pop_back();
    owner->cancelCurrentOperation();
    const int result = operation->undo();
    // 0 puts the entry back for another try and 1 moves it to the redo side. With another result,
    // such as 2, it goes on neither stack and is dropped.
    if (result == 0) {
        undoStack.push_back(operation);
    } else if (result == 1) {
        redoStack.push_back(operation);
        Util::notifyObservers(redoObservers);
    }
    Util::notifyObservers(undoObservers);
    // Says only that there was an entry to take, not that its undo succeeded.
    return true;
}

bool UndoRedoStack::redo()
{
    if (redoStack.empty())
        return false;
    const boost::shared_ptr<Operations::ObjectOperation> operation = redoStack.back();
    redoStack.pop_back();
    owner->cancelCurrentOperation();
    // Unlike in undo, no result drops the entry: whatever is not 1 returns it to the redo side.
    if (operation->redo() == 1) {
        undoStack.push_back(operation);
        Util::notifyObservers(undoObservers);
    } else {
        redoStack.push_back(operation);
    }
    Util::notifyObservers(redoObservers);
    return true;
}

bool UndoRedoStack::clear()
{
    // Has to be read before the swaps, which leave both deques empty.
    const bool dropped = !undoStack.empty() || !redoStack.empty();
    std::deque<boost::shared_ptr<Operations::ObjectOperation>> droppedRedo;
    std::deque<boost::shared_ptr<Operations::ObjectOperation>> droppedUndo;
    droppedRedo.swap(redoStack);
    droppedUndo.swap(undoStack);
    droppedRedo.clear();
    droppedUndo.clear();
    Util::notifyObservers(redoObservers);
    Util::notifyObservers(undoObservers);
    return dropped;
}

std::string UndoRedoStack::getUndoName() const
{
    return undoStack.empty() ? std::string() : undoStack.back()->getName();
}

std::string UndoRedoStack::getRedoName() const
{
    return redoStack.empty() ? std::string() : redoStack.back()->getName();
}

void UndoRedoStack::addUndoObserver(const boost::shared_ptr<Util::IObserver> &observer)
{
    undoObservers.push_back(observer);
}

void UndoRedoStack::addRedoObserver(const boost::shared_ptr<Util::IObserver> &observer)
{
    redoObservers.push_back(observer);
}

} // namespace Core
