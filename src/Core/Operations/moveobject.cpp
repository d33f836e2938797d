#include "Core/Operations/moveobject.h"

#include "Core/operationcontext.h"
#include "Model/object.h"

namespace Core {
namespace Operations {

MoveObject::MoveObject(OperationContext *c)
    : ObjectOperation("Move Objects", 7), context(c), stage(0), vectorEntered(false), clickPending(0)
{
}

MoveObject::~MoveObject() = default;

// Asks for the triple; an Enter or an unreadable line comes back here through
// the Enter request and asks again.
void MoveObject::requestDisplacement()
{
    auto &console = context->getConsoleModel();
    console.writeMessage("Move: Left click or enter the distance into the console (x, y, z):");
    clickPending = 3;
    context->getViewInputState().requestClickPoint(this, &startPoint, &clickPending);
    vectorEntered = false;
    console.requestVector(this, &displacement, &vectorEntered);
    console.waitForEnter(this);
}

void MoveObject::proceed()
{
    if (stage == 0) {
        const auto selected = context->getViewInputState().getSelectedObjects();
        if (selected.empty()) {
            context->getConsoleModel().writeMessage(
                "Move: Select the object(s) to be copied and press Enter/Return.");
            context->getConsoleModel().waitForEnter(this);
            context->getSelection().setSelectionMode(true);
            return;
        }
        objects.insert(objects.end(), selected.begin(), selected.end());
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

void MoveObject::end()
{
    if (stage != 3) {
        cancel();
        return;
    }
    moveBy(displacement);
    context->getSelection().clear();
    context->getViewInputState().cancelPointRequests();
    context->getConsoleModel().resetInput();
    context->getConsoleModel().writeMessage("Move: Object(s) moved");
    context->operationEnded(this);
    Util::notifyObservers(context->getUpdateObservers());
}

void MoveObject::cancel()
{
    if (stage == 3)
        return;
    context->getViewInputState().cancelPointRequests();
    context->getConsoleModel().resetInput();
    context->getConsoleModel().writeMessage("Move: Operation canceled");
    context->operationCanceled(this);
}

int MoveObject::undo()
{
    moveBy(Util::Vector3D(-1.0 * displacement));
    return 1;
}

int MoveObject::redo()
{
    moveBy(displacement);
    return 1;
}

// A volume's silicon lattice keeps world positions, so the next atomistic
// step has to rebuild it.
void MoveObject::moveBy(const Util::Vector3D &offset)
{
    auto &states = context->getCellVolumeStateTable();
    for (const auto &object : objects) {
        object->translate(offset);
        if (object->getType() == Model::Object::CellVolumeType)
            states.setSiLatticeStale(true, static_cast<unsigned>(object->getId()));
    }
}

} // namespace Operations
} // namespace Core
