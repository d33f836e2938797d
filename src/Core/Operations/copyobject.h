#ifndef CORE_OPERATIONS_COPYOBJECT_H
#define CORE_OPERATIONS_COPYOBJECT_H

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

// Adds copies of the selected objects, translated by a displacement typed
// into the console. The clones live with the operation until they are added.
class CopyObject : public ObjectOperation
{
public:
    explicit CopyObject(OperationContext *context);
    ~CopyObject() override;

    void proceed() override;
    void cancel() override;
    void end() override;
    int undo() override;
    int redo() override;

private:
    void requestDisplacement();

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
