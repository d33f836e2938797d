/*
 * Keeps at most one waiting operation and routes typed lines to it. A request stores the
 * operation, its target pointer and a mode; lineEntered reads the line by that mode, writes
 * through the target and calls proceed on the operation, which may register its next request from
 * inside that call. Messages take a separate path, from writeMessage to the observers.
 */
#include "UI/Console/consolemodel.h"

#include "Core/Operations/operation.h"
#include "Util/logcategories.h"
#include "Util/vector4d.h"


#include <locale>
#include <sstream>

namespace Ui {
namespace Console {

ConsoleModel::ConsoleModel()
    : waitingOperation(nullptr),
      textTarget(nullptr),
      vectorTarget(nullptr),
      inputMode(NoMode),
      enteredFlag(nullptr),
      waitingForEnter(false)
{
}

ConsoleModel::~ConsoleModel() = default;

boost::shared_ptr<Core::Operations::Operation> ConsoleModel::lockWaiting() const
{
    if (!waitingOperation)
        return boost::shared_ptr<Core::Operations::Operation>();
    return waitingReference.lock();
}

void ConsoleModel::endOtherWaiting(Core::Operations::Operation *requester)
{
    // One operation may combine requests, for example requestVector and then waitForEnter, so that
    // either a triple or a plain Enter resumes it.
    if (!waitingOperation || waitingOperation == requester)
        return;
    const boost::shared_ptr<Core::Operations::Operation> other = lockWaiting();
    if (other) {
        other->end();
    } else {
        qCDebug(Util::lcShell) << "UI/Console/consolemodel" << __LINE__ << Q_FUNC_INFO
                               << "the waiting operation is gone without resetting the console input";
    }
}

void ConsoleModel::setWaiting(Core::Operations::Operation *operation)
{
    waitingOperation = operation;
    // weak_from_this gives an empty reference unless a shared_ptr already owns the operation, and
    // lockWaiting would then find nothing to resume.
    waitingReference = operation ? operation->weak_from_this()
                                 : boost::weak_ptr<Core::Operations::Operation>();
}

void ConsoleModel::requestVector(Core::Operations::Operation *operation, Util::Vector4D *target,
                                 bool *entered)
{
    // Must come before the new request is stored: ending the other operation may call resetInput,
    // which would wipe it.
    endOtherWaiting(operation);
    enteredFlag = entered;
    // Lets the operation tell a typed triple from a plain Enter, as the flag turns true only after
    // a successful parse.
    if (enteredFlag)
        *enteredFlag = false;
    setWaiting(operation);
    vectorTarget = target;
    inputMode = VectorMode;
}

void ConsoleModel::requestText(Core::Operations::Operation *operation, std::string *target)
{
    endOtherWaiting(operation);
    textTarget = target;
    setWaiting(operation);
    inputMode = TextMode;
}

void ConsoleModel::waitForEnter(Core::Operations::Operation *operation)
{
    endOtherWaiting(operation);
    setWaiting(operation);
    waitingForEnter = true;
}

void ConsoleModel::resetInput()
{
    setWaiting(nullptr);
    inputMode = NoMode;
    // A cancelled Enter request must not resume the next operation that waits.
    waitingForEnter = false;
    textTarget = nullptr;
    vectorTarget = nullptr;
    enteredFlag = nullptr;
}

void ConsoleModel::resumeWaiting()
{
    const boost::shared_ptr<Core::Operations::Operation> operation = lockWaiting();
    // Cleared before proceed, so that a request made inside proceed survives; the local shared_ptr
    // keeps the operation alive meanwhile.
    setWaiting(nullptr);
    if (operation) {
        operation->proceed();
    } else {
        qCDebug(Util::lcShell) << "UI/Console/consolemodel" << __LINE__ << Q_FUNC_INFO
                               << "the waiting operation is gone without resetting the console input";
    }
}

void ConsoleModel::enterPath()
{
    if (!waitingForEnter)
        return;
    waitingForEnter = false;
    resumeWaiting();
}

bool ConsoleModel::readVector(const std::string &line)
{
    std::istringstream in(line);
    // The classic locale fixes the decimal point as a dot and leaves the comma free as separator:
    // "1.5, 2, 3" gives 1.5, 2 and 3, while "1 2 3" fails because the skip to a comma runs to the
    // end of the line.
    in.imbue(std::locale::classic());
    for (int component = 0; component < 3; ++component) {
        if (component > 0)
            in.ignore(100, ',');
        double value = 0.0;
        in >> value;
        if (in.fail())
            return false;
        (*vectorTarget)[component] = value;
    }
    return true;
}

void ConsoleModel::lineEntered(const std::string &line)
{
    if (!waitingOperation)
        return;
    if (line.empty()) {
        enterPath();
        return;
    }
    switch (inputMode) {
    case VectorMode:
        if (vectorTarget && readVector(line)) {
            inputMode = NoMode;
            if (enteredFlag)
                *enteredFlag = true;
            resumeWaiting();
        } else {
            writeMessage("Invalid entry. Enter the x, y, z coordinates.");
            // VectorMode stays on for another try, unless Enter is awaited too; then the bad line
            // counts as Enter.
            enterPath();
        }
        break;
    case TextMode:
        if (textTarget)
            *textTarget = line;
        inputMode = NoMode;
        resumeWaiting();
        break;
    case NoMode:
        enterPath();
        break;
    }
}

void ConsoleModel::writeMessage(const std::string &text)
{
    lastMessage = text;
    if (text.empty())
        return;
    // Looping over a copy keeps the iterators valid when an observer adds another during its
    // update.
    const auto observers = messageObservers;
    for (const auto &observer : observers)
        observer->update();
}

std::string ConsoleModel::getLastMessage() const
{
    return lastMessage;
}

void ConsoleModel::addObserver(const boost::shared_ptr<Util::IObserver> &observer)
{
    if (observer)
        messageObservers.push_back(observer);
}

Core::Operations::Operation *ConsoleModel::getWaitingOperation() const
{
    return waitingOperation;
}

ConsoleModel::InputMode ConsoleModel::getInputMode() const
{
    return inputMode;
}

bool ConsoleModel::isWaitingForEnter() const
{
    return waitingForEnter;
}

} // namespace Console
} // namespace Ui
