/*
 * Builds outgoing chunks: encodeOpen writes the asymmetric header for policy None, encodeMessage
 * splits a body into MSG chunks sized to the server's buffer, and encodeClose writes one CLO
 * chunk. All three draw from one sequence counter, and the symmetric chunks carry the channel and
 * token ids last given to setChannel.
 */
#include "opcua/messageencoder.h"

#include "opcua/binarywriter.h"
#include "opcua/securemessage.h"
#include "opcua/sessionservices.h"
#include "opcua/statuscode.h"

namespace OpcUa {

namespace {
constexpr quint32 symmetricOverhead = 24; // header 12, token 4, sequence 8
} // namespace

void MessageEncoder::setLimits(quint32 sendChunkSize, quint32 maxMessageSize, quint32 maxChunkCount)
{
    // Below 8192 the server broke the rules; stay at the minimum every peer takes.
    m_chunkSize = qMax<quint32>(sendChunkSize, 8192);
    m_maxMessageSize = maxMessageSize;
    m_maxChunkCount = maxChunkCount;
}

quint32 MessageEncoder::nextSequence()
{
    // Starts at 1 and goes back to 1 once the counter has passed legacySequenceWrapLimit.
    m_seq = m_seq > legacySequenceWrapLimit ? 1 : m_seq + 1;
    return m_seq;
}

QByteArray MessageEncoder::encodeOpen(quint32 requestId, const QByteArray &body)
{
    QByteArray out;
    BinaryWriter w(&out);
    w.writeRaw("OPNF", 4);
    // Size placeholder, patched at offset 4 once the whole chunk is built.
    w.writeUInt32(0);
    w.writeUInt32(m_channelId);
    w.writeByteString(QByteArray(Uri::securityPolicyNone));
    w.writeNullString(); // no certificate
    w.writeNullString(); // no thumbprint
    w.writeUInt32(nextSequence());
    w.writeUInt32(requestId);
    w.writeRaw(body);
    w.patchUInt32(4, quint32(out.size()));
    return out;
}

void MessageEncoder::appendSymmetric(QByteArray &out, const char type[3], char final,
                                     quint32 requestId, const char *body, int size)
{
    BinaryWriter w(&out);
    w.writeRaw(type, 3);
    w.writeByte(quint8(final));
    // Chunk size: the 24 fixed bytes plus the body.
    w.writeUInt32(symmetricOverhead + quint32(size));
    w.writeUInt32(m_channelId);
    w.writeUInt32(m_tokenId);
    w.writeUInt32(nextSequence());
    w.writeUInt32(requestId);
    w.writeRaw(body, size);
}

QByteArray MessageEncoder::encodeMessage(quint32 requestId, const QByteArray &body,
                                         StatusCode *status)
{
    *status = StatusCode::Good;
    // Unsigned: a peer may acknowledge any buffer size up to 2^32 - 1.
    const quint32 capacity = m_chunkSize - symmetricOverhead;
    const quint32 size = quint32(body.size());
    // E.g. with 8192-byte chunks the capacity is 8168, so a 20000-byte body takes three chunks of
    // 8168, 8168 and 3664 bytes; an empty body still makes one 24-byte chunk.
    const quint32 chunks = size == 0 ? 1 : quint32((quint64(size) + capacity - 1) / capacity);
    // Checked before any chunk is written, so a rejected request uses no sequence numbers.
    if ((m_maxMessageSize && size > m_maxMessageSize)
        || (m_maxChunkCount && chunks > m_maxChunkCount)) {
        *status = StatusCode::BadRequestTooLarge;
        return QByteArray();
    }
    QByteArray out;
    out.reserve(body.size() + int(chunks * symmetricOverhead));
    quint32 from = 0;
    for (quint32 i = 0; i < chunks; ++i) {
        const quint32 part = qMin(capacity, size - from);
        appendSymmetric(out, "MSG", i + 1 == chunks ? 'F' : 'C', requestId, body.constData() + from,
                        int(part));
        from += part;
    }
    return out;
}

QByteArray MessageEncoder::encodeClose(quint32 requestId, const QByteArray &body)
{
    QByteArray out;
    appendSymmetric(out, "CLO", 'F', requestId, body.constData(), body.size());
    return out;
}

} // namespace OpcUa
