/*
 * Drives a dialogue in which an Enter leads to proceed(), and stage decides what that call means:
 * take the selection, ask for the displacement, or finish. The derived class supplies
 * takeObjects() and apply(); this class handles the prompts and the way out. requestDisplacement()
 * hands out the addresses of members to be filled in later, so both end() and cancel() withdraw
 * the point requests and reset the console.
 */
#include "Core/Operations/displacementoperation.h"

#include "Core/operationcontext.h"
#include "Model/object.h"

namespace Core {
namespace Operations {

DisplacementOperation::DisplacementOperation(const std::string &name, int id, OperationContext *c,
                                             const std::string &prefix, const std::string &selectPrompt,
                                             const std::string &doneMessage)
    : ObjectOperation(name, id),
      context(c),
      stage(0),
      prefix(prefix),
      selectPrompt(selectPrompt),
      doneMessage(doneMessage),
      vectorEntered(false),
      clickPending(0)
{
}

DisplacementOperation::~DisplacementOperation() = default;

// Asks for the triple; an Enter or an unreadable line comes back here through
// the Enter request and asks again.
void DisplacementOperation::requestDisplacement()
{
    auto &console = context->getConsole();
    console.writeMessage(prefix + ": Left click or enter the distance into the console (x, y, z):");
    clickPending = 3;
    context->getViewInputState().requestClickPoint(this, &startPoint, &clickPending);
    // Cleared for each request, so a triple left from an earlier round cannot make proceed()
    // finish.
    vectorEntered = false;
    console.requestVector(this, &displacement, &vectorEntered);
    console.waitForEnter(this);
}

void DisplacementOperation::proceed()
{
    if (stage == 0) {
        const auto selected = context->getViewInputState().getSelectedObjects();
        if (selected.empty()) {
            // stage stays 0, so the next call reads the selection afresh.
            context->getConsole().writeMessage(selectPrompt);
            context->getConsole().waitForEnter(this);
            context->getSelection().setSelectionMode(true);
            return;
        }
        // takeObjects() has already cancelled when it gives false, so nothing more may be started
        // here.
        if (!takeObjects(selected))
            return;
        requestDisplacement();
        stage = 1;
        context->getSelection().setSelectionMode(false);
        Util::notifyObservers(context->getUpdateObservers());
    } else if (stage == 1) {
        if (vectorEntered) {
            // Has to be set before end(), which cancels at every other stage.
            stage = 3;
            end();
            return;
        }
        requestDisplacement();
    }
}

void DisplacementOperation::end()
{
    // Reached before the triple arrived (another operation took the console):
    // nothing changes.
    if (stage != 3) {
        cancel();
        return;
    }
    // The document changes before the observers are notified, so they see the result.
    apply();
    context->getSelection().clear();
    context->getViewInputState().cancelPointRequests();
    context->getConsole().resetInput();
    context->getConsole().writeMessage(doneMessage);
    context->operationEnded(this);
    Util::notifyObservers(context->getUpdateObservers());
}

void DisplacementOperation::cancel()
{
    context->getViewInputState().cancelPointRequests();
    context->getConsole().resetInput();
    context->getConsole().writeMessage(prefix + ": Operation canceled");
    context->operationCanceled(this);
}

} // namespace Operations
} // namespace Core
