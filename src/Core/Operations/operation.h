#ifndef CORE_OPERATIONS_OPERATION_H
#define CORE_OPERATIONS_OPERATION_H

#include <boost/enable_shared_from_this.hpp>

#include <string>

namespace Core {
namespace Operations {

// One user action that advances as its input arrives and finishes by ending
// or by being cancelled. Operations are always held by shared pointers: the
// context, the console and the undo stack keep one while they call in, so an
// operation may be released by its own end or cancel without being used after.
class Operation : public boost::enable_shared_from_this<Operation>
{
public:
    Operation(const std::string &name, int id);
    virtual ~Operation();

    // Called once on activation and again whenever awaited input arrives.
    virtual void proceed() = 0;
    virtual void cancel() = 0;
    // Applies the result and records the end; cancels when input is missing.
    virtual void end() = 0;

    std::string getName() const;
    int getId() const;

private:
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

    std::string name;
    int id;
};

} // namespace Operations
} // namespace Core

#endif
