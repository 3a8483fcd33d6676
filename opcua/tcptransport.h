#pragma once

#include "opcua/statuscode.h"

#include <QString>

#include <atomic>
#include <vector>

namespace OpcUa {

class MessageDecoder;

// A TCP connection driven by the client's own thread on a non-blocking
// descriptor: one system call per send, read or wait. A stream that runs for
// hours wakes up some twenty times a second, and what each wake-up costs
// beyond the data grows with the load of the machine.
class TcpTransport
{
public:
    TcpTransport();
    ~TcpTransport();
    TcpTransport(const TcpTransport &) = delete;
    TcpTransport &operator=(const TcpTransport &) = delete;

    // Safe from any thread while the transport lives: the wait under way
    // wakes at once, and every wait from now on ends within graceMs; past
    // them open, send and the waits fail at once. For good: a transport
    // cancelled is not used again.
    void cancel(int graceMs);
    bool isCancelled() const { return m_cancelDueMs.load() >= 0; }
    // The grace of the cancel has run out.
    bool isCancelDue() const;

    // Host name or address; the connect is bounded by timeoutMs (a name is
    // looked up first). BadTimeout, BadConnectionRejected, or
    // BadRequestCancelledByClient once cancelled.
    StatusCode open(const QString &host, quint16 port, int timeoutMs);
    bool isOpen() const { return m_fd >= 0; }
    // Sends everything, waiting for room at most timeoutMs in all.
    // BadTimeout, BadConnectionClosed when the link broke, or
    // BadRequestCancelledByClient once the cancel's grace ran out.
    StatusCode send(const char *data, int size, int timeoutMs);
    // Hands what the kernel holds for the socket to decoder, without
    // waiting: the bytes taken, 0 for none, -1 when the peer closed or the
    // link broke.
    int receive(MessageDecoder *decoder);
    // Waits at most timeoutMs until bytes or the end of the stream can be
    // read; false on time-out, or when a cancel woke it.
    bool waitReadable(int timeoutMs);
    // Sends what is queued and the end of the stream, then closes.
    void shutdown();
    // Closes at once.
    void close();

private:
    // Events seen on fd within timeoutMs and the cancel's grace; 0 on
    // time-out, -1 when a cancel woke the wait or its grace ran out.
    int pollFor(int fd, short events, int timeoutMs);
    int boundedMs(int timeoutMs) const;

    int m_fd = -1;
    // Written once by cancel(), from any thread: it wakes the wait under way.
    int m_wakeFd = -1;
    std::atomic<qint64> m_cancelDueMs{-1}; // on the monotonic clock
    // Reused for every read; large enough for a few notification messages.
    std::vector<char> m_buffer;
};

} // namespace OpcUa
