#pragma once

#include "opcua/statuscode.h"

#include <QByteArray>
#include <QHash>

namespace OpcUa {

struct SecureMessage;

// Cuts the byte stream from a server into messages: checks every header,
// size and sequence number, and reassembles chunked MSG messages per request
// id within the size and count limits. Pure: no I/O, fed by the caller.
class MessageDecoder
{
public:
    struct Limits
    {
        quint32 receiveBufferSize = 65536; // largest chunk accepted
        quint32 maxMessageSize = 16 * 1024 * 1024;
        quint32 maxChunkCount = 1024;
        int maxPendingRequests = 64; // messages in reassembly at once
    };

    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }

    void append(const char *data, int size);
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }

    // Takes the next complete message. False when none is complete yet or the
    // stream is broken: status() is then non-zero and stays so.
    bool next(SecureMessage *out);
    StatusCode status() const { return m_status; }
    void reset();

private:
    struct Partial
    {
        QByteArray body;
        quint32 chunks = 0;
    };

    bool fail(StatusCode status);
    bool checkSequence(quint32 seq);
    bool decodeChunk(const char *chunk, int size, SecureMessage *out, bool *complete);

    Limits m_limits;
    QByteArray m_buf;
    int m_pos = 0;
    StatusCode m_status;
    bool m_haveSequence = false;
    quint32 m_lastSequence = 0;
    QHash<quint32, Partial> m_partial;
    qint64 m_partialBytes = 0;
};

} // namespace OpcUa
