/*
 * Passes name and id to the base; subclasses supply undo and redo.
 */
#include "Core/Operations/objectoperation.h"

namespace Core {
namespace Operations {

ObjectOperation::ObjectOperation(const std::string &name, int id) : Operation(name, id) {}

ObjectOperation::~ObjectOperation() = default;

} // namespace Operations
} // namespace Core
