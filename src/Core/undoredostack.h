#ifndef CORE_UNDOREDOSTACK_H
#define CORE_UNDOREDOSTACK_H

#include "Util/iobserver.h"

#include <boost/shared_ptr.hpp>

#include <deque>
#include <string>
#include <vector>

namespace Core {

class OperationContext;

namespace Operations {
class ObjectOperation;
}

// The ended object operations of one window, to revert and re-apply them.
// The back of each deque is its top. No size limit.
class UndoRedoStack
{
public:
    explicit UndoRedoStack(OperationContext *owner);
    ~UndoRedoStack();

    // Empties the redo side.
    void push(const boost::shared_ptr<Operations::ObjectOperation> &operation);
    // False when the stack to take from is empty. Both cancel the current
    // operation before they act.
    bool undo();
    bool redo();
    // True when it dropped an entry.
    bool clear();

    // The name of the top operation, empty when that side is empty.
    std::string getUndoName() const;
    std::string getRedoName() const;

    void addUndoObserver(const boost::shared_ptr<Util::IObserver> &observer);
    void addRedoObserver(const boost::shared_ptr<Util::IObserver> &observer);

private:
    UndoRedoStack(const UndoRedoStack &) = delete;
    UndoRedoStack &operator=(const UndoRedoStack &) = delete;

    OperationContext *owner;
    std::deque<boost::shared_ptr<Operations::ObjectOperation>> undoStack;
    std::deque<boost::shared_ptr<Operations::ObjectOperation>> redoStack;
    std::vector<boost::shared_ptr<Util::IObserver>> undoObservers;
    std::vector<boost::shared_ptr<Util::IObserver>> redoObservers;
};

} // namespace Core

#endif
