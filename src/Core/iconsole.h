#ifndef CORE_ICONSOLE_H
#define CORE_ICONSOLE_H

#include <string>

namespace Util {
class Vector4D;
}

namespace Core {

namespace Operations {
class Operation;
}

// What the operations and the document reader use of a window's command
// console: its messages and the input an operation waits for. The console
// model behind it belongs to the user interface.
class IConsole
{
public:
    virtual ~IConsole();

    // Each request first ends another operation that is still waiting.
    virtual void requestVector(Operations::Operation *operation, Util::Vector4D *target, bool *entered) = 0;
    virtual void requestText(Operations::Operation *operation, std::string *target) = 0;
    virtual void waitForEnter(Operations::Operation *operation) = 0;
    // Nobody waits any more.
    virtual void resetInput() = 0;
    virtual void writeMessage(const std::string &text) = 0;
};

} // namespace Core

#endif
