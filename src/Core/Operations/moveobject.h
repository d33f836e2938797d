#ifndef CORE_OPERATIONS_MOVEOBJECT_H
#define CORE_OPERATIONS_MOVEOBJECT_H

#include "Core/Operations/displacementoperation.h"

namespace Core {
namespace Operations {

// Translates the selected objects by a displacement typed into the console.
class MoveObject : public DisplacementOperation
{
public:
    explicit MoveObject(OperationContext *context);
    ~MoveObject() override;

    void cancel() override;
    int undo() override;
    int redo() override;

private:
    bool takeObjects(const std::vector<boost::shared_ptr<Model::Object>> &selected) override;
    void apply() override;
    void moveBy(const Util::Vector3D &offset);
};

} // namespace Operations
} // namespace Core

#endif
