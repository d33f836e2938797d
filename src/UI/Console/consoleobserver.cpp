/*
 * On each update, fetches the model's last message and emits it as a Qt string, skipping an empty
 * one.
 */
#include "UI/Console/consoleobserver.h"

#include "UI/Console/consolemodel.h"

namespace Ui {
namespace Console {

ConsoleObserver::ConsoleObserver(ConsoleModel *model)
    : QObject(nullptr)
    , model(model)
{
}

void ConsoleObserver::update()
{
    const std::string message = model->getLastMessage();
    if (!message.empty())
        emit messageWritten(QString::fromStdString(message));
}

} // namespace Console
} // namespace Ui
