/*
 * Translates the selected objects by the entered displacement and can reverse or repeat that.
 * Apply, undo and redo all go through moveBy, so they share one object list and one displacement,
 * and each marks the moved cell volumes' lattices stale.
 */
#include "Core/Operations/moveobject.h"

#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Model/object.h"

namespace Core {
namespace Operations {

MoveObject::MoveObject(OperationContext *c)
    : DisplacementOperation("Move Objects", OperationIds::Move, c,
                            "Move", "Move: Select the object(s) to be copied and press Enter/Return.",
                            "Move: Object(s) moved")
{
}

MoveObject::~MoveObject() = default;

bool MoveObject::takeObjects(const std::vector<boost::shared_ptr<Model::Object>> &selected)
{
    objects.insert(objects.end(), selected.begin(), selected.end());
    return true;
}

void MoveObject::apply()
{
    moveBy(displacement);
}

void MoveObject::cancel()
{
    // At stage 3 a cancel is ignored and the base class's cancel is not reached.
    if (stage == 3)
        return;
    DisplacementOperation::cancel();
}

int MoveObject::undo()
{
    // A displacement of (5, 0, 0) is undone by moving (-5, 0, 0); the stored value stays unchanged
    // for redo.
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
