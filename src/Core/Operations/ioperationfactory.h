#ifndef CORE_OPERATIONS_IOPERATIONFACTORY_H
#define CORE_OPERATIONS_IOPERATIONFACTORY_H

#include <boost/shared_ptr.hpp>

namespace Core {
namespace Operations {

class Operation;

// Creates the operation of an operation id, with its observer already attached.
class IOperationFactory
{
public:
    virtual ~IOperationFactory();
    // Empty for an id that creates nothing.
    virtual boost::shared_ptr<Operation> createOperation(unsigned id) = 0;
};

} // namespace Operations
} // namespace Core

#endif
