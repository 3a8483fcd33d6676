/*
 * Forwards SIGTERM and SIGINT into the Qt event loop through a socket pair: the handler writes one
 * byte to one end, and a QSocketNotifier on the other end calls readSignal, which reads a byte and
 * emits terminationRequested. The pair and handlers are static state shared by every watcher. The
 * destructor restores default handling and closes both ends.
 */
#include "application/unixsignalwatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The self-pipe: the handler may only write a byte.
int signalFds[2] = {-1, -1};

void handleSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(signalFds[0], &byte, 1);
    Q_UNUSED(written)
}

} // namespace

bool UnixSignalWatcher::catchSignals()
{
    // Already set up: a later call or watcher reuses the same pair and handlers.
    if (signalFds[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalFds) != 0)
        return false;
    // A burst of signals nobody reads yet must not block the handler.
    ::fcntl(signalFds[0], F_SETFL, ::fcntl(signalFds[0], F_GETFL) | O_NONBLOCK);

    struct sigaction action
    {
    };
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // Calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return true;
}

UnixSignalWatcher::UnixSignalWatcher(QObject *parent)
    : QObject(parent)
{
    if (!catchSignals())
        return;
    m_notifier = new QSocketNotifier(signalFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalWatcher::readSignal);
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    if (signalFds[0] < 0)
        return;
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
    ::close(signalFds[0]);
    ::close(signalFds[1]);
    signalFds[0] = signalFds[1] = -1;
}

void UnixSignalWatcher::readSignal()
{
    char byte = 0;
    const ssize_t got = ::read(signalFds[1], &byte, 1);
    Q_UNUSED(got)
    emit terminationRequested();
}
