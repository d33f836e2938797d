#ifndef CORE_OPERATIONCONTEXT_H
#define CORE_OPERATIONCONTEXT_H

#include "Core/Operations/cellvolumestatetable.h"
#include "Core/iconsole.h"
#include "Core/selection.h"
#include "Core/undoredostack.h"
#include "Core/viewinputstate.h"
#include "Model/Persistence/archiverregistry.h"
#include "Model/document.h"
#include "Util/notifyobservers.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace Ui {
namespace Console {
class ConsoleModel;
}
} // namespace Ui

namespace Core {

namespace Operations {
class IOperationFactory;
class Operation;
} // namespace Operations

// The per-window hub every operation works through. Main thread only.
class OperationContext
{
public:
    OperationContext();
    ~OperationContext();

    // Cancels the current operation, creates the one of the id and proceeds it.
    // An id the factory does not know only cancels.
    void activateOperation(unsigned id);
    // The current operation's cancel records the cancellation itself.
    void cancelCurrentOperation();

    // Called by an operation from its own end or cancel, with itself. A call
    // from an operation that is not the current one changes nothing.
    void operationEnded(Operations::Operation *caller);
    void operationCanceled(Operations::Operation *caller);
    // The end of an object operation that cannot be undone after all (its
    // undo record could not be written): nothing is pushed.
    void operationEndedOutsideUndo(Operations::Operation *caller);

    // Called by a step that changed cells outside the undo records (one that
    // is not an object operation, or a film step whose record could not be
    // written) before it records its end, and after a batch run: the film
    // steps undo by restoring whole-volume records, so every older entry
    // would silently discard this change. Empties the undo and redo stacks
    // and, when that drops an entry, tells the user under the step's name.
    void cellsChangedOutsideUndo(const std::string &name);

    boost::shared_ptr<Operations::Operation> getCurrentOperation() const;

    // The console as the operations and the document reader use it.
    IConsole &getConsole();
    // The same console model, for its window and the tests.
    Ui::Console::ConsoleModel &getConsoleModel();
    ViewInputState &getViewInputState();
    Model::Document &getDocument();
    UndoRedoStack &getUndoRedoStack();
    Util::ObserverList &getUpdateObservers();
    Selection &getSelection();
    Model::Persistence::ArchiverRegistry &getArchiverRegistry();
    Operations::CellVolumeStateTable &getCellVolumeStateTable();
    void setOperationFactory(const boost::shared_ptr<Operations::IOperationFactory> &factory);

private:
    OperationContext(const OperationContext &) = delete;
    OperationContext &operator=(const OperationContext &) = delete;

    void recordFinish(Operations::Operation *caller, bool ended, bool pushed);

    // Construction order matters: the selection works over the document and
    // the view input state, and the stack points back here.
    boost::shared_ptr<Operations::Operation> currentOperation;
    // Held by pointer so that only this class's source knows its type.
    const std::unique_ptr<Ui::Console::ConsoleModel> consoleModel;
    ViewInputState viewInputState;
    Model::Document document;
    UndoRedoStack undoRedoStack;
    Util::ObserverList updateObservers;
    Selection selection;
    Model::Persistence::ArchiverRegistry archiverRegistry;
    Operations::CellVolumeStateTable cellVolumeStateTable;
    boost::shared_ptr<Operations::IOperationFactory> operationFactory;
};

} // namespace Core

#endif
