#ifndef UI_CONSOLE_CONSOLEOBSERVER_H
#define UI_CONSOLE_CONSOLEOBSERVER_H

#include "Util/iobserver.h"

#include <QObject>
#include <QString>

namespace Ui {
namespace Console {

class ConsoleModel;

// Carries each new console message into a Qt signal.
class ConsoleObserver : public QObject, public Util::IObserver
{
    Q_OBJECT

public:
    explicit ConsoleObserver(ConsoleModel *model);

    void update() override;

signals:
    void messageWritten(QString message);

private:
    ConsoleModel *model;
};

} // namespace Console
} // namespace Ui

#endif
