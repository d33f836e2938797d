/*
 * Turns each notification from the console model into one log line, taking whatever message is
 * last at that moment.
 */
#include "recordingobservers.h"

#include "UI/Console/consolemodel.h"

ConsoleRecorder::ConsoleRecorder(Ui::Console::ConsoleModel *m, QStringList *l) : model(m), log(l) {}

void ConsoleRecorder::update()
{
    log->append(QString::fromStdString(model->getLastMessage()));
}
