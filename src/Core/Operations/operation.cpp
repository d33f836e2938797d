/*
 * Keeps the name and id of an operation, which are set at construction and only read afterwards.
 */
#include "Core/Operations/operation.h"

namespace Core {
namespace Operations {

Operation::Operation(const std::string &n, int i) : name(n), id(i) {}

Operation::~Operation() = default;

std::string Operation::getName() const
{
    return name;
}

int Operation::getId() const
{
    return id;
}

} // namespace Operations
} // namespace Core
