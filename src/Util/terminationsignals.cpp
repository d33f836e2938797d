/*
 * Moves a signal out of its handler into the event loop: writeSignal puts the number into one end
 * of a socket pair, and readSignal takes it from the other, arms the handler again and emits
 * received. The sockets, the earlier handlers and the installed flags are file-wide, since a
 * signal handler gets no object pointer.
 */
#include "Util/terminationsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Util {

namespace {

const int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};
const int handledCount = int(sizeof(handledSignals) / sizeof(handledSignals[0]));

// [0] is written by the handler, [1] read by the notifier.
int sockets[2] = {-1, -1};
struct sigaction previous[handledCount];
bool installed[handledCount];

extern "C" void writeSignal(int signalNumber)
{
    // The handler can interrupt code that is about to read errno, which a failed write would
    // overwrite.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full socket already holds a signal to take: nothing is lost.
    ssize_t written;
    do
        written = ::write(sockets[0], &number, 1);
    while (written < 0 && errno == EINTR);
    errno = savedErrno;
}

// One-shot (SA_RESETHAND): the handler is armed again once the event loop has
// taken the signal.
bool arm(int signalNumber, struct sigaction *old)
{
    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    return ::sigaction(signalNumber, &action, old) == 0;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // A second object finds the sockets open and stays without a notifier, so its destructor
    // leaves the first one's handlers and sockets alone.
    if (sockets[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return;
    ::fcntl(sockets[0], F_SETFL, ::fcntl(sockets[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(sockets[1], F_SETFL, ::fcntl(sockets[1], F_GETFL) | O_NONBLOCK);
    notifier = new QSocketNotifier(sockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    for (int i = 0; i < handledCount; ++i) {
        installed[i] = false;
        struct sigaction current = {};
        if (::sigaction(handledSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        installed[i] = arm(handledSignals[i], &previous[i]);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier)
        return;
    // Handlers go back before the sockets close, or a late signal would write to a closed
    // descriptor.
    for (int i = 0; i < handledCount; ++i) {
        if (installed[i])
            ::sigaction(handledSignals[i], &previous[i], nullptr);
    }
    delete notifier;
    ::close(sockets[0]);
    ::close(sockets[1]);
    sockets[0] = sockets[1] = -1;
}

void TerminationSignals::readSignal()
{
    unsigned char number;
    while (::read(sockets[1], &number, 1) == 1) {
        // Armed before received is emitted, so the same signal arriving during the slots is queued
        // instead of ending the process. The null leaves previous as the constructor saved it.
        for (int i = 0; i < handledCount; ++i) {
            if (installed[i] && handledSignals[i] == number)
                arm(number, nullptr);
        }
        emit received(number);
    }
}

} // namespace Util
