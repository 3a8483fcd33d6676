#pragma once

#include "opcua/statuscode.h"

#include <QString>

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
    TcpTransport() = default;
    ~TcpTransport();
    TcpTransport(const TcpTransport &) = delete;
    TcpTransport &operator=(const TcpTransport &) = delete;

    // Host name or address; the connect is bounded by timeoutMs (a name is
    // looked up first). BadTimeout, or BadConnectionRejected.
    StatusCode open(const QString &host, quint16 port, int timeoutMs);
    bool isOpen() const { return m_fd >= 0; }
    // Sends everything, waiting for room at most timeoutMs in all.
    // BadTimeout, or BadConnectionClosed when the link broke.
    StatusCode send(const char *data, int size, int timeoutMs);
    // Hands what the kernel holds for the socket to decoder, without
    // waiting: the bytes taken, 0 for none, -1 when the peer closed or the
    // link broke.
    int receive(MessageDecoder *decoder);
    // Waits at most timeoutMs until bytes or the end of the stream can be
    // read; false on time-out.
    bool waitReadable(int timeoutMs);
    // Sends what is queued and the end of the stream, then closes.
    void shutdown();
    // Closes at once.
    void close();

private:
    int m_fd = -1;
    // Reused for every read; large enough for a few notification messages.
    std::vector<char> m_buffer;
};

} // namespace OpcUa
