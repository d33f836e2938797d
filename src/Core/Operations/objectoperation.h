#ifndef CORE_OPERATIONS_OBJECTOPERATION_H
#define CORE_OPERATIONS_OBJECTOPERATION_H

#include "Core/Operations/operation.h"

namespace Core {
namespace Operations {

// An operation that the undo and redo stack keeps after it ended.
class ObjectOperation : public Operation
{
public:
    ObjectOperation(const std::string &name, int id);
    ~ObjectOperation() override;

    // 1: reverted, moves to the redo side; 0: stays on the undo side.
    virtual int undo() = 0;
    // 1: applied again, moves to the undo side; 0: stays on the redo side.
    virtual int redo() = 0;
};

} // namespace Operations
} // namespace Core

#endif
