#include "Core/Operations/ioperationfactory.h"

namespace Core {
namespace Operations {

IOperationFactory::~IOperationFactory() = default;

} // namespace Operations
} // namespace Core
