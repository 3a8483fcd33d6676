/*
 * Frames the server's byte stream: append adds bytes, next cuts whole chunks by the size in their
 * eight-byte header and hands each to decodeChunk, which checks type, final flag and sequence
 * number and joins MSG chunks per request id until the final one. The first failure is kept in
 * m_status; from then on append ignores data and next returns false until reset.
 */
#include "opcua/messagedecoder.h"

#include "opcua/binaryreader.h"
#include "opcua/securemessage.h"

#include <cstring>

namespace OpcUa {

namespace {

constexpr int headerSize = 8;

} // namespace

void MessageDecoder::append(const char *data, int size)
{
    if (m_status != StatusCode::Good || size <= 0)
        return;
    // The consumed prefix is dropped only once it reaches 64 KiB or half the buffer, so bytes are
    // moved rarely; e.g. 60 consumed of 100 are removed, 40 of 100 are not.
    if (m_pos > 0 && (m_pos >= 65536 || m_pos * 2 >= m_buf.size())) {
        m_buf.remove(0, m_pos);
        m_pos = 0;
    }
    m_buf.append(data, size);
}

void MessageDecoder::reset()
{
    m_buf.clear();
    m_pos = 0;
    m_status = StatusCode::Good;
    m_haveSequence = false;
    m_lastSequence = 0;
    m_partial.clear();
    m_partialBytes = 0;
}

bool MessageDecoder::fail(StatusCode status)
{
    // The first failure wins; partial messages are dropped in any case.
    if (m_status == StatusCode::Good)
        m_status = status;
    m_partial.clear();
    m_partialBytes = 0;
    return false;
}

bool MessageDecoder::checkSequence(quint32 seq)
{
    if (m_haveSequence) {
        const bool next = seq == m_lastSequence + 1;
        // Besides the next number, a restart below 1024 is accepted only after the last number
        // passed legacySequenceWrapLimit; the first message sets the start.
        const bool wrapped = m_lastSequence > legacySequenceWrapLimit && seq < 1024;
        if (!next && !wrapped)
            return fail(StatusCode::BadSequenceNumberInvalid);
    }
    m_haveSequence = true;
    m_lastSequence = seq;
    return true;
}

bool MessageDecoder::next(SecureMessage *out)
{
    while (m_status == StatusCode::Good) {
        const int avail = m_buf.size() - m_pos;
        if (avail < headerSize)
            return false;
        const char *h = m_buf.constData() + m_pos;
        BinaryReader hr(h + 4, 4);
        // The size field at offset 4 counts the whole chunk, header included.
        const quint32 size = hr.readUInt32();
        if (size < headerSize)
            return fail(StatusCode::BadTcpMessageTypeInvalid);
        if (size > m_limits.receiveBufferSize)
            return fail(StatusCode::BadTcpMessageTooLarge);
        if (quint32(avail) < size)
            return false;
        // Consumed before decoding; h still points into m_buf, which is not changed until the next
        // append.
        m_pos += int(size);
        bool complete = false;
        if (!decodeChunk(h, int(size), out, &complete))
            return false;
        // An intermediate chunk loops on to the next one in the buffer.
        if (complete)
            return true;
    }
    return false;
}

bool MessageDecoder::decodeChunk(const char *chunk, int size, SecureMessage *out, bool *complete)
{
    // Compared in place: this runs for every chunk.
    const auto isType = [chunk](const char *type) {
        return std::memcmp(chunk, type, 3) == 0;
    };
    const char final = chunk[3];
    BinaryReader r(chunk + headerSize, size - headerSize);
    *out = SecureMessage();

    // ACK and ERR carry no security header and no sequence number, and must come in one final
    // chunk.
    if (isType("ACK") || isType("ERR")) {
        if (final != 'F')
            return fail(StatusCode::BadTcpMessageTypeInvalid);
        if (isType("ACK")) {
            out->kind = SecureMessage::Acknowledge;
            out->ack = AcknowledgeMessage::decode(r);
        } else {
            out->kind = SecureMessage::Error;
            out->error = ErrorMessage::decode(r);
        }
        if (!r.ok())
            return fail(StatusCode::BadDecodingError);
        *complete = true;
        return true;
    }

    const bool isOpen = isType("OPN");
    const bool isMsg = isType("MSG");
    if (!isOpen && !isMsg && !isType("CLO"))
        return fail(StatusCode::BadTcpMessageTypeInvalid);
    // Only MSG may be split ('C') or aborted ('A').
    if (final != 'F' && !(isMsg && (final == 'C' || final == 'A')))
        return fail(StatusCode::BadTcpMessageTypeInvalid);

    out->channelId = r.readUInt32();
    if (isOpen) {
        const qint32 uriLen = r.readInt32();
        if (uriLen < 0 || uriLen > 255)
            return fail(StatusCode::BadDecodingError);
        out->securityPolicyUri = QString::fromUtf8(r.readRawBytes(uriLen));
        // Lengths of -1 or 0 skip nothing.
        for (int i = 0; i < 2; ++i) { // certificate, thumbprint
            const qint32 len = r.readInt32();
            if (len > 0)
                r.skip(len);
        }
    } else {
        out->tokenId = r.readUInt32();
    }
    out->sequenceNumber = r.readUInt32();
    out->requestId = r.readUInt32();
    if (!r.ok())
        return fail(StatusCode::BadDecodingError);
    // Sequence numbers are checked for OPN, MSG and CLO alike, across all request ids.
    if (!checkSequence(out->sequenceNumber))
        return false;
    const char *body = chunk + headerSize + r.position();
    const int bodySize = r.remaining();

    if (!isMsg) {
        out->kind = isOpen ? SecureMessage::Open : SecureMessage::Close;
        out->body = QByteArray(body, bodySize);
        *complete = true;
        return true;
    }

    auto it = m_partial.find(out->requestId);
    // An abort drops what was gathered for its request and reports the server's error.
    if (final == 'A') {
        if (it != m_partial.end()) {
            m_partialBytes -= it->body.size();
            m_partial.erase(it);
        }
        BinaryReader ar(body, bodySize);
        out->kind = SecureMessage::Abort;
        out->error = ErrorMessage::decode(ar);
        if (!ar.ok())
            return fail(StatusCode::BadDecodingError);
        *complete = true;
        return true;
    }

    const qint64 sofar = it != m_partial.end() ? it->body.size() : 0;
    const quint32 chunks = (it != m_partial.end() ? it->chunks : 0) + 1;
    // sofar and chunks include this chunk's predecessors; a limit of 0 turns the check off.
    if (m_limits.maxMessageSize && sofar + bodySize > qint64(m_limits.maxMessageSize))
        return fail(StatusCode::BadResponseTooLarge);
    if (m_limits.maxChunkCount && chunks > m_limits.maxChunkCount)
        return fail(StatusCode::BadResponseTooLarge);

    if (final == 'F') {
        out->kind = SecureMessage::Message;
        if (it != m_partial.end()) {
            // Taken over, not copied: the earlier chunks may be megabytes.
            m_partialBytes -= it->body.size();
            out->body = std::move(it->body);
            out->body.append(body, bodySize);
            m_partial.erase(it);
        } else {
            out->body = QByteArray(body, bodySize);
        }
        *complete = true;
        return true;
    }

    // Intermediate chunk: keep for its request.
    if (it == m_partial.end()) {
        // A new request in reassembly counts against maxPendingRequests.
        if (m_partial.size() >= m_limits.maxPendingRequests)
            return fail(StatusCode::BadTcpNotEnoughResources);
        it = m_partial.insert(out->requestId, Partial());
    }
    // Across all requests at most twice maxMessageSize may wait; with 16 MiB that is 32 MiB.
    if (m_limits.maxMessageSize && m_partialBytes + bodySize > qint64(m_limits.maxMessageSize) * 2)
        return fail(StatusCode::BadTcpNotEnoughResources);
    it->body.append(body, bodySize);
    it->chunks = chunks;
    m_partialBytes += bodySize;
    *complete = false;
    return true;
}

} // namespace OpcUa
