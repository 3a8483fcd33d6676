#include "opcua/messageencoder.h"

#include "opcua/binarywriter.h"
#include "opcua/securemessage.h"
#include "opcua/sessionservices.h"
#include "opcua/statuscode.h"

namespace OpcUa {

namespace {
constexpr int symmetricOverhead = 24; // header 12, token 4, sequence 8
} // namespace

void MessageEncoder::setLimits(quint32 sendChunkSize, quint32 maxMessageSize, quint32 maxChunkCount)
{
    // Below 8192 the server broke the rules; stay at the minimum every peer takes.
    m_chunkSize = sendChunkSize >= 8192 ? sendChunkSize : 8192;
    m_maxMessageSize = maxMessageSize;
    m_maxChunkCount = maxChunkCount;
}

quint32 MessageEncoder::nextSequence()
{
    m_seq = m_seq > legacySequenceWrapLimit ? 1 : m_seq + 1;
    return m_seq;
}

QByteArray MessageEncoder::encodeOpen(quint32 requestId, const QByteArray &body)
{
    QByteArray out;
    BinaryWriter w(&out);
    w.writeRaw("OPNF", 4);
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
    w.writeUInt32(quint32(symmetricOverhead + size));
    w.writeUInt32(m_channelId);
    w.writeUInt32(m_tokenId);
    w.writeUInt32(nextSequence());
    w.writeUInt32(requestId);
    w.writeRaw(body, size);
}

QByteArray MessageEncoder::encodeMessage(quint32 requestId, const QByteArray &body, quint32 *status)
{
    *status = StatusCode::Good;
    const int capacity = int(m_chunkSize) - symmetricOverhead;
    const int chunks = body.isEmpty() ? 1 : (body.size() + capacity - 1) / capacity;
    if ((m_maxMessageSize && quint32(body.size()) > m_maxMessageSize)
        || (m_maxChunkCount && quint32(chunks) > m_maxChunkCount)) {
        *status = StatusCode::BadRequestTooLarge;
        return QByteArray();
    }
    QByteArray out;
    out.reserve(body.size() + chunks * symmetricOverhead);
    for (int i = 0; i < chunks; ++i) {
        const int from = i * capacity;
        const int size = qMin(capacity, body.size() - from);
        appendSymmetric(out, "MSG", i + 1 == chunks ? 'F' : 'C', requestId, body.constData() + from,
                        size);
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
