#ifndef UI_CONSOLE_CONSOLEMODEL_H
#define UI_CONSOLE_CONSOLEMODEL_H

#include "Core/iconsole.h"
#include "Util/iobserver.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>
#include <vector>

namespace Core {
namespace Operations {
class Operation;
}
} // namespace Core

namespace Util {
class Vector4D;
}

namespace Ui {
namespace Console {

// The widget-free half of a window's command console: operations write their
// messages here and register when they wait for a typed triple, a text or
// just Enter; each entered line resumes the waiting operation.
//
// The model never owns the waiting operation. It keeps a weak reference and
// a strong one for the duration of each call into it, so an operation that
// is gone is never called and one released by its own call survives it.
class ConsoleModel : public Core::IConsole
{
public:
    enum InputMode { VectorMode, TextMode, NoMode };

    ConsoleModel();
    ~ConsoleModel() override;

    // Each request first ends another operation that is still waiting.
    void requestVector(Core::Operations::Operation *operation, Util::Vector4D *target, bool *entered) override;
    void requestText(Core::Operations::Operation *operation, std::string *target) override;
    void waitForEnter(Core::Operations::Operation *operation) override;
    // Nobody waits any more: no mode, no Enter request.
    void resetInput() override;

    // One line from the console window, also an empty one.
    void lineEntered(const std::string &line);

    // Stores the text; a non-empty one is told to the message observers.
    void writeMessage(const std::string &text) override;
    std::string getLastMessage() const;
    void addObserver(const boost::shared_ptr<Util::IObserver> &observer);

    // The operation that waits for input, or null.
    Core::Operations::Operation *getWaitingOperation() const;
    InputMode getInputMode() const;
    bool isWaitingForEnter() const;

private:
    ConsoleModel(const ConsoleModel &) = delete;
    ConsoleModel &operator=(const ConsoleModel &) = delete;

    // The waiting operation, alive, or empty when none waits (or it is gone).
    boost::shared_ptr<Core::Operations::Operation> lockWaiting() const;
    // Ends the waiting operation first when it is not the requester.
    void endOtherWaiting(Core::Operations::Operation *requester);
    void setWaiting(Core::Operations::Operation *operation);
    // Takes the waiting operation out of the model, then resumes it.
    void resumeWaiting();
    void enterPath();
    bool readVector(const std::string &line);

    Core::Operations::Operation *waitingOperation;
    boost::weak_ptr<Core::Operations::Operation> waitingReference;
    std::string *textTarget;
    Util::Vector4D *vectorTarget;
    InputMode inputMode;
    bool *enteredFlag;
    bool waitingForEnter;
    std::string lastMessage;
    std::vector<boost::shared_ptr<Util::IObserver>> messageObservers;
};

} // namespace Console
} // namespace Ui

#endif
