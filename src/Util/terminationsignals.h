#ifndef UTIL_TERMINATIONSIGNALS_H
#define UTIL_TERMINATIONSIGNALS_H

#include <QObject>

class QSocketNotifier;

namespace Util {

// Turns SIGTERM, SIGINT and SIGHUP into the Qt signal received(), emitted by
// the event loop of the thread that made this object: the handler only
// writes the number to a socket pair, which a socket notifier reads. A
// signal that the process ignored when this was made stays ignored. Until
// the event loop has taken a signal, the same signal again ends the process
// at once, so a program whose loop is busy can still be stopped.
// One object at a time; its destructor puts the previous handlers back.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private slots:
    void readSignal();

private:
    QSocketNotifier *notifier = nullptr;
};

} // namespace Util

#endif
