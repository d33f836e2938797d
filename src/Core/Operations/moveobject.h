#ifndef CORE_OPERATIONS_MOVEOBJECT_H
#define CORE_OPERATIONS_MOVEOBJECT_H

#include "Core/Operations/objectoperation.h"
#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {
class Object;
}

namespace Core {

class OperationContext;

namespace Operations {

// Translates the selected objects by a displacement typed into the console.
class MoveObject : public ObjectOperation
{
public:
    explicit MoveObject(OperationContext *context);
    ~MoveObject() override;

    void proceed() override;
    void cancel() override;
    void end() override;
    int undo() override;
    int redo() override;

private:
    void requestDisplacement();
    void moveBy(const Util::Vector3D &offset);

    OperationContext *context;
    std::vector<boost::shared_ptr<Model::Object>> objects;
    // 0 waiting for a selection, 1 waiting for the displacement, 3 complete.
    int stage;
    bool vectorEntered;
    Util::Vector3D startPoint;
    Util::Vector3D displacement;
    int clickPending;
};

} // namespace Operations
} // namespace Core

#endif
