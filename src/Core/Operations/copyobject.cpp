/*
 * Clones the selected objects, moves the clones by the displacement and adds them to the document.
 * The clones are made when the selection is taken and moved only in apply; undo and redo then
 * remove and add these same clones.
 */
#include "Core/Operations/copyobject.h"

#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/object.h"

namespace Core {
namespace Operations {

CopyObject::CopyObject(OperationContext *c)
    : DisplacementOperation("Copy Objects", OperationIds::Copy, c,
                            "Copy", "Copy: Select the object(s) to be copied and press Enter",
                            "Copy: Object(s) copied")
{
}

CopyObject::~CopyObject() = default;

bool CopyObject::takeObjects(const std::vector<boost::shared_ptr<Model::Object>> &selected)
{
    // An object of another kind without a clone is skipped and the rest are still copied, but a
    // cell volume without one drops the clones made so far and cancels everything.
    for (const auto &object : selected) {
        Model::Object *copy = object->clone();
        if (copy) {
            objects.push_back(boost::shared_ptr<Model::Object>(copy));
        } else if (dynamic_cast<Model::Automaton::TotalVolume *>(object.get())) {
            // Objects of other kinds may have no copy at all; a cell volume
            // without one ran out of memory.
            objects.clear();
            context->getConsole().writeMessage(
                "Copy: not enough memory to copy the object(s); nothing was copied.");
            cancel();
            return false;
        }
    }
    return true;
}

void CopyObject::apply()
{
    auto &document = context->getDocument();
    for (const auto &copy : objects) {
        copy->translate(displacement);
        document.addObject(copy);
    }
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
    // No translation here: the clones kept their place from apply, and a second one would shift
    // them twice.
    for (const auto &copy : objects)
        document.addObject(copy);
    return 1;
}

} // namespace Operations
} // namespace Core
