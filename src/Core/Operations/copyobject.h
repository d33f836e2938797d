#ifndef CORE_OPERATIONS_COPYOBJECT_H
#define CORE_OPERATIONS_COPYOBJECT_H

#include "Core/Operations/displacementoperation.h"

namespace Core {
namespace Operations {

// Adds copies of the selected objects, translated by a displacement typed
// into the console. The clones live with the operation until they are added.
class CopyObject : public DisplacementOperation
{
public:
    explicit CopyObject(OperationContext *context);
    ~CopyObject() override;

    int undo() override;
    int redo() override;

private:
    bool takeObjects(const std::vector<boost::shared_ptr<Model::Object>> &selected) override;
    void apply() override;
};

} // namespace Operations
} // namespace Core

#endif
