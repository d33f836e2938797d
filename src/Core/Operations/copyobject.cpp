#include "Core/Operations/copyobject.h"

#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/object.h"

namespace Core {
namespace Operations {

CopyObject::CopyObject(OperationContext *c)
    : ObjectOperation("Copy Objects", 1), context(c), stage(0), vectorEntered(false), clickPending(0)
{
}

CopyObject::~CopyObject() = default;

// Asks for the triple; an Enter or an unreadable line comes back here through
// the Enter request and asks again.
void CopyObject::requestDisplacement()
{
    auto &console = context->getConsoleModel();
    console.writeMessage("Copy: Left click or enter the distance into the console (x, y, z):");
    clickPending = 3;
    context->getViewInputState().requestClickPoint(this, &startPoint, &clickPending);
    vectorEntered = false;
    console.requestVector(this, &displacement, &vectorEntered);
    console.waitForEnter(this);
}

void CopyObject::proceed()
{
    if (stage == 0) {
        const auto selected = context->getViewInputState().getSelectedObjects();
        if (selected.empty()) {
            context->getConsoleModel().writeMessage("Copy: Select the object(s) to be copied and press Enter");
            context->getConsoleModel().waitForEnter(this);
            context->getSelection().setSelectionMode(true);
            return;
        }
        for (const auto &object : selected) {
            Model::Object *copy = object->clone();
            if (copy) {
                objects.push_back(boost::shared_ptr<Model::Object>(copy));
            } else if (dynamic_cast<Model::Automaton::TotalVolume *>(object.get())) {
                // Objects of other kinds may have no copy at all; a cell
                // volume without one ran out of memory.
                objects.clear();
                context->getConsoleModel().writeMessage(
                    "Copy: not enough memory to copy the object(s); nothing was copied.");
                cancel();
                return;
            }
        }
        requestDisplacement();
        stage = 1;
        context->getSelection().setSelectionMode(false);
        Util::notifyObservers(context->getUpdateObservers());
    } else if (stage == 1) {
        if (vectorEntered) {
            stage = 3;
            end();
            return;
        }
        requestDisplacement();
    }
}

void CopyObject::end()
{
    // Reached before the triple arrived (another operation took the console):
    // nothing is added.
    if (stage != 3) {
        cancel();
        return;
    }
    auto &document = context->getDocument();
    for (const auto &copy : objects) {
        copy->translate(displacement);
        document.addObject(copy);
    }
    context->getSelection().clear();
    context->getViewInputState().cancelPointRequests();
    context->getConsoleModel().resetInput();
    context->getConsoleModel().writeMessage("Copy: Object(s) copied");
    context->operationEnded(this);
    Util::notifyObservers(context->getUpdateObservers());
}

void CopyObject::cancel()
{
    context->getViewInputState().cancelPointRequests();
    context->getConsoleModel().resetInput();
    context->getConsoleModel().writeMessage("Copy: Operation canceled");
    context->operationCanceled(this);
}

int CopyObject::undo()
{
    auto &document = context->getDocument();
    for (const auto &copy : objects)
        document.removeObject(copy);
    return 1;
}

int CopyObject::redo()
{
    auto &document = context->getDocument();
    for (const auto &copy : objects)
        document.addObject(copy);
    return 1;
}

} // namespace Operations
} // namespace Core
