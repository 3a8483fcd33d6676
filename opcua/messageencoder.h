#pragma once

#include <QByteArray>

namespace OpcUa {

class StatusCode;

// Frames request bodies into secure-channel chunks (policy None): OPN in one
// chunk with the asymmetric header, MSG split to the server's buffer size,
// CLO in one chunk. Keeps the channel's outgoing sequence numbers.
class MessageEncoder
{
public:
    void setChannel(quint32 channelId, quint32 tokenId)
    {
        m_channelId = channelId;
        m_tokenId = tokenId;
    }
    // The server's limits from its Acknowledge (0 = none).
    void setLimits(quint32 sendChunkSize, quint32 maxMessageSize, quint32 maxChunkCount);

    QByteArray encodeOpen(quint32 requestId, const QByteArray &body);
    // MSG (chunked when needed); empty with *status set when the request
    // exceeds the server's limits.
    QByteArray encodeMessage(quint32 requestId, const QByteArray &body, StatusCode *status);
    QByteArray encodeClose(quint32 requestId, const QByteArray &body);

    quint32 channelId() const { return m_channelId; }
    quint32 lastSequenceNumber() const { return m_seq; }

private:
    quint32 nextSequence();
    void appendSymmetric(QByteArray &out, const char type[3], char final, quint32 requestId,
                         const char *body, int size);

    quint32 m_channelId = 0;
    quint32 m_tokenId = 0;
    quint32 m_seq = 0;
    quint32 m_chunkSize = 8192;
    quint32 m_maxMessageSize = 0;
    quint32 m_maxChunkCount = 0;
};

} // namespace OpcUa
