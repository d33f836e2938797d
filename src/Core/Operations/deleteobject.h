#ifndef CORE_OPERATIONS_DELETEOBJECT_H
#define CORE_OPERATIONS_DELETEOBJECT_H

#include "Core/Operations/objectoperation.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {
class Object;
}

namespace Core {

class OperationContext;

namespace Operations {

// Removes the selected objects from the document; they live on with the
// operation so that undo can put the same objects back.
class DeleteObject : public ObjectOperation
{
public:
    explicit DeleteObject(OperationContext *context);
    ~DeleteObject() override;

    void proceed() override;
    void cancel() override;
    void end() override;
    int undo() override;
    int redo() override;

private:
    OperationContext *context;
    bool taken;
    std::vector<boost::shared_ptr<Model::Object>> objects;
};

} // namespace Operations
} // namespace Core

#endif
