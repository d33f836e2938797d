/*
 * Takes the selected objects out of the document and keeps shared pointers to them for undo. With
 * nothing selected, proceed asks for a selection and waits for Enter; a later proceed reads the
 * selection again. Once objects are taken it runs the end itself, and the taken flag tells the end
 * whether to delete or to cancel.
 */
#include "Core/Operations/deleteobject.h"

#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Model/object.h"

namespace Core {
namespace Operations {

DeleteObject::DeleteObject(OperationContext *c)
    : ObjectOperation("Delete Objects", OperationIds::Delete), context(c), taken(false)
{
}

DeleteObject::~DeleteObject() = default;

void DeleteObject::proceed()
{
    // Without this a repeated proceed could replace the stored objects, and undo would no longer
    // restore those that were deleted.
    if (taken)
        return;
    const auto selected = context->getViewInputState().getSelectedObjects();
    if (selected.empty()) {
        context->getConsole().writeMessage("Delete: Select the objects to be deleted and press Return/Enter");
        context->getConsole().waitForEnter(this);
        context->getSelection().setSelectionMode(true);
        return;
    }
    // The objects are stored before the selection is cleared, and the selection is emptied before
    // they leave the document.
    objects = selected;
    context->getSelection().clear();
    context->getSelection().setSelectionMode(false);
    // This has to precede the call, since end would otherwise take the cancel path.
    taken = true;
    end();
}

void DeleteObject::end()
{
    if (taken) {
        auto &document = context->getDocument();
        for (const auto &object : objects)
            document.removeObject(object);
        Util::notifyObservers(context->getUpdateObservers());
        context->getConsole().writeMessage("Delete: objects deleted.");
        context->operationEnded(this);
        return;
    }
    Util::notifyObservers(context->getUpdateObservers());
    context->getConsole().resetInput();
    context->getConsole().writeMessage("Delete: Operation canceled, no selected objects.");
    context->operationCanceled(this);
}

void DeleteObject::cancel()
{
    Util::notifyObservers(context->getUpdateObservers());
    context->getConsole().resetInput();
    context->getConsole().writeMessage("Delete: Operation canceled.");
    context->operationCanceled(this);
}

int DeleteObject::undo()
{
    // The same objects return, not copies, so pointers to them held by other operations still
    // match.
    auto &document = context->getDocument();
    for (const auto &object : objects)
        document.addObject(object);
    Util::notifyObservers(context->getUpdateObservers());
    return 1;
}

int DeleteObject::redo()
{
    auto &document = context->getDocument();
    for (const auto &object : objects)
        document.removeObject(object);
    Util::notifyObservers(context->getUpdateObservers());
    return 1;
}

} // namespace Operations
} // namespace Core
