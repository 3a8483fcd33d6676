// Framing of the secure channel: chunk checks, reassembly, limits, sequence
// numbers and aborts on the decoder side, chunk splitting on the encoder side.
#include "statuscodetesting.h"

#include "opcua/binarywriter.h"
#include "opcua/messagedecoder.h"
#include "opcua/messageencoder.h"
#include "opcua/securemessage.h"

#include <QtTest>

using namespace OpcUa;

namespace {

// Strips the spaces first, so the byte groups in the rows are only for reading; the joined digits
// then go to QByteArray::fromHex.
QByteArray hex(const char *s)
{
    return QByteArray::fromHex(QByteArray(s).replace(' ', ""));
}

// Builds one chunk with channel 7 and token 1. The header is 24 bytes: 3 type bytes, the final
// char, the size, channel, token, sequence number and request id. So a 6-byte body such as "hello
// " gives a chunk of 30 bytes.
QByteArray chunk(const char *type, char final, quint32 seq, quint32 requestId,
                 const QByteArray &body)
{
    QByteArray out;
    BinaryWriter w(&out);
    w.writeRaw(type, 3);
    w.writeByte(quint8(final));
    // The size counts the whole chunk, header included, which is what the decoder compares against
    // receiveBufferSize.
    w.writeUInt32(quint32(24 + body.size()));
    w.writeUInt32(7); // channel
    w.writeUInt32(1); // token
    w.writeUInt32(seq);
    w.writeUInt32(requestId);
    w.writeRaw(body);
    return out;
}

// Builds an open chunk whose policy URI is uriLength bytes of 'u'. It has no token field: after
// the channel come the URI, a null certificate, a 3-byte thumbprint, then the sequence number,
// request id 1 and "body". A negative uriLength writes the length alone with no bytes, which is
// how the null-URI row is made.
QByteArray openChunk(quint32 seq, qint32 uriLength)
{
    QByteArray out;
    BinaryWriter w(&out);
    w.writeRaw("OPNF", 4);
    // Size placeholder, filled by patchUInt32 once every field is written.
    w.writeUInt32(0);
    w.writeUInt32(7);
    w.writeInt32(uriLength);
    w.writeRaw(QByteArray(qMax(uriLength, 0), 'u'));
    w.writeInt32(-1);
    w.writeInt32(3);
    w.writeRaw("abc", 3);
    w.writeUInt32(seq);
    w.writeUInt32(1);
    w.writeRaw("body", 4);
    // Offset 4 is the size field after the 4 type bytes. For uriLength 47 the total is 12 + 4 + 47
    // + 4 + 4 + 3 + 4 + 4 + 4 = 86.
    w.patchUInt32(4, quint32(out.size()));
    return out;
}

// Collects every message complete so far. next returns false both when the bytes are still short
// and once the decoder is broken, so the loop ends in either case.
QList<SecureMessage> drain(MessageDecoder &d)
{
    QList<SecureMessage> out;
    SecureMessage m;
    while (d.next(&m))
        out.append(m);
    return out;
}

// Used by broken and resetStartsAfresh. 1200 body bytes exceed the 1000 limit, a fourth chunk
// exceeds the count of 3, and a third request id held in reassembly exceeds 2.
MessageDecoder::Limits smallLimits()
{
    MessageDecoder::Limits l;
    l.receiveBufferSize = 8192;
    l.maxMessageSize = 1000;
    l.maxChunkCount = 3;
    l.maxPendingRequests = 2;
    return l;
}

// Chunks of MSG with running sequence numbers, by request id and body size.
struct Wire
{
    // The chunks appended so far, in order.
    QByteArray bytes;
    // The last sequence number used. Every chunk pre-increments it, so numbers run 1, 2, 3…
    // without gaps across add, abort and message.
    quint32 seq = 0;

    Wire &add(char final, quint32 requestId, int bodySize)
    {
        // Under boundaryLimits a bodySize of 8168 fills a chunk to exactly 8192 bytes.
        bytes += chunk("MSG", final, ++seq, requestId, QByteArray(bodySize, 'x'));
        return *this;
    }
    // The Abort of what requestId had sent so far.
    Wire &abort(quint32 requestId)
    {
        // An abort body is a status code followed by a string, the same layout abortDropsPartial
        // builds by hand.
        QByteArray reason;
        BinaryWriter w(&reason);
        w.writeUInt32(StatusCode::BadResponseTooLarge);
        w.writeString(QStringLiteral("too big"));
        bytes += chunk("MSG", 'A', ++seq, requestId, reason);
        return *this;
    }
    // One message of chunks carrying these body sizes, the last one final.
    Wire &message(quint32 requestId, const QList<int> &sizes)
    {
        // Only the last size gets 'F'. For {8168, 1832} that is one 'C' chunk and one 'F' chunk,
        // 10000 body bytes in all.
        for (int i = 0; i < sizes.size(); ++i)
            add(i + 1 == sizes.size() ? 'F' : 'C', requestId, sizes[i]);
        return *this;
    }
};

// 8192-byte chunks carry 8168 body bytes; messages up to 10000 bytes in up
// to 3 chunks; up to 3 messages in reassembly, 20000 bytes at most.
MessageDecoder::Limits boundaryLimits()
{
    MessageDecoder::Limits l;
    l.receiveBufferSize = 8192;
    l.maxMessageSize = 10000;
    l.maxChunkCount = 3;
    // Three messages in reassembly at once is the most; the 20000-byte total in the comment above
    // is checked by the limits rows.
    l.maxPendingRequests = 3;
    return l;
}

} // namespace

// Each private slot is one QTest case. Each slot ending in _data fills the table rows that the
// slot of the same name reads with QFETCH.
class tst_MessageDecoder : public QObject
{
    Q_OBJECT

private slots:
    void encoderSplitsAndDecoderJoins();
    void encoderChunkSizes_data();
    void encoderChunkSizes();
    void byteByByte();
    void interleavedRequests();
    void abortDropsPartial();
    void openResponseHeaders();
    void acknowledgeAndError();
    void broken_data();
    void broken();
    void limits_data();
    void limits();
    void sequenceWrap();
    void requestTooLarge();
    void sequenceWrapBoundaries_data();
    void sequenceWrapBoundaries();
    void headerBoundaries_data();
    void headerBoundaries();
    void everyKindCarriesItsHeader();
    void resetStartsAfresh();
    void zeroLimitsAreNoLimits();
    void encodedChunkHeaders();
    void encoderLimitBoundaries();
};

void tst_MessageDecoder::encoderSplitsAndDecoderJoins()
{
    MessageEncoder enc;
    enc.setChannel(7, 1);
    enc.setLimits(8192, 0, 0);
    // 20000 bytes at 8168 per 8192-byte chunk split as 8168, 8168 and 3664, giving three chunks
    // and 20072 wire bytes.
    QByteArray body(20000, '\0');
    // A byte pattern that varies with position, so a misplaced or repeated chunk would make the
    // final comparison fail.
    for (int i = 0; i < body.size(); ++i)
        body[i] = char(i * 7);
    // Starts as a non-Good value so the check below shows encodeMessage wrote Good itself.
    StatusCode status(1u);
    const QByteArray wire = enc.encodeMessage(5, body, &status);
    QCOMPARE(status.code(), 0u);
    QCOMPARE(wire.size(), 20000 + 3 * 24);
    QCOMPARE(wire.mid(0, 4), QByteArray("MSGC"));
    // Chunks are laid end to end, so the second starts at 8192 and the third at 16384.
    QCOMPARE(wire.mid(8192, 4), QByteArray("MSGC"));
    QCOMPARE(wire.mid(2 * 8192, 4), QByteArray("MSGF"));
    QCOMPARE(enc.lastSequenceNumber(), 3u);

    MessageDecoder dec;
    dec.append(wire);
    const QList<SecureMessage> msgs = drain(dec);
    QCOMPARE(dec.status().code(), 0u);
    QCOMPARE(msgs.size(), 1);
    QCOMPARE(msgs[0].kind, SecureMessage::Message);
    QCOMPARE(msgs[0].requestId, 5u);
    QCOMPARE(msgs[0].channelId, 7u);
    QCOMPARE(msgs[0].tokenId, 1u);
    // A reassembled message carries the sequence number of its final chunk.
    QCOMPARE(msgs[0].sequenceNumber, 3u);
    QVERIFY(msgs[0].body == body);
}

void tst_MessageDecoder::encoderChunkSizes_data()
{
    QTest::addColumn<quint32>("chunkSize");
    QTest::addColumn<int>("chunks");
    // 20000 body bytes; a chunk carries its size less 24 header bytes.
    QTest::newRow("below the minimum, taken as 8192") << 1024u << 3;
    QTest::newRow("8192") << 8192u << 3;
    QTest::newRow("65536") << 65536u << 1;
    QTest::newRow("2^31") << 0x80000000u << 1;
    QTest::newRow("2^32 - 1") << 0xFFFFFFFFu << 1;
}

void tst_MessageDecoder::encoderChunkSizes()
{
    QFETCH(quint32, chunkSize);
    QFETCH(int, chunks);
    MessageEncoder enc;
    enc.setChannel(7, 1);
    enc.setLimits(chunkSize, 0, 0);
    const QByteArray body(20000, 'b');
    StatusCode status(1u);
    const QByteArray wire = enc.encodeMessage(5, body, &status);
    QCOMPARE(status, StatusCode(StatusCode::Good));
    // Every chunk adds a 24-byte header, so the wire length tells the chunk count.
    QCOMPARE(wire.size(), body.size() + chunks * 24);
    QCOMPARE(enc.lastSequenceNumber(), quint32(chunks));
    MessageDecoder dec;
    dec.append(wire);
    const QList<SecureMessage> msgs = drain(dec);
    QCOMPARE(msgs.size(), 1);
    QVERIFY(msgs[0].body == body);
}

void tst_MessageDecoder::byteByByte()
{
    // Two chunks of 30 and 29 bytes, fed one byte at a time.
    const QByteArray wire = chunk("MSG", 'C', 1, 9, "hello ") + chunk("MSG", 'F', 2, 9, "world");
    MessageDecoder dec;
    QList<SecureMessage> msgs;
    // The decoder must keep partial bytes across appends and emit nothing until the last byte of
    // the final chunk arrives.
    for (char c : wire) {
        dec.append(&c, 1);
        msgs += drain(dec);
    }
    QCOMPARE(dec.status().code(), 0u);
    QCOMPARE(msgs.size(), 1);
    QCOMPARE(msgs[0].body, QByteArray("hello world"));
}

void tst_MessageDecoder::interleavedRequests()
{
    MessageDecoder dec;
    // One sequence runs over both request ids (1 to 4), and each id gathers its own parts.
    dec.append(chunk("MSG", 'C', 1, 1, "a1") + chunk("MSG", 'C', 2, 2, "b1")
               + chunk("MSG", 'F', 3, 2, "b2") + chunk("MSG", 'F', 4, 1, "a2"));
    const QList<SecureMessage> msgs = drain(dec);
    QCOMPARE(dec.status().code(), 0u);
    QCOMPARE(msgs.size(), 2);
    // Messages come out in the order their final chunks arrive, so id 2 comes before id 1.
    QCOMPARE(msgs[0].requestId, 2u);
    QCOMPARE(msgs[0].body, QByteArray("b1b2"));
    QCOMPARE(msgs[1].requestId, 1u);
    QCOMPARE(msgs[1].body, QByteArray("a1a2"));
}

void tst_MessageDecoder::abortDropsPartial()
{
    MessageDecoder dec;
    QByteArray reason;
    BinaryWriter w(&reason);
    w.writeUInt32(StatusCode::BadResponseTooLarge);
    w.writeString(QStringLiteral("too big"));
    // The abort chunk uses sequence number 2 like any other chunk. The 'F' chunk after it must
    // then follow as 3.
    dec.append(chunk("MSG", 'C', 1, 4, "part") + chunk("MSG", 'A', 2, 4, reason)
               + chunk("MSG", 'F', 3, 4, "fresh"));
    const QList<SecureMessage> msgs = drain(dec);
    QCOMPARE(dec.status().code(), 0u);
    QCOMPARE(msgs.size(), 2);
    QCOMPARE(msgs[0].kind, SecureMessage::Abort);
    QCOMPARE(msgs[0].error.error, StatusCode(StatusCode::BadResponseTooLarge));
    QCOMPARE(msgs[0].error.reason, QStringLiteral("too big"));
    // The aborted part is not glued to the next message of the same id.
    QCOMPARE(msgs[1].body, QByteArray("fresh"));
}

// A 47-byte URI is within the 255-byte bound that the policy-URI rows check.
void tst_MessageDecoder::openResponseHeaders()
{
    MessageDecoder dec;
    dec.append(openChunk(1, 47));
    const QList<SecureMessage> msgs = drain(dec);
    QCOMPARE(dec.status().code(), 0u);
    QCOMPARE(msgs.size(), 1);
    QCOMPARE(msgs[0].kind, SecureMessage::Open);
    QCOMPARE(msgs[0].securityPolicyUri, QString(47, 'u'));
    QCOMPARE(msgs[0].body, QByteArray("body"));
}

void tst_MessageDecoder::acknowledgeAndError()
{
    MessageDecoder dec;
    // Non-MSG kinds appended in separate calls still come out from one buffer, in arrival order.
    dec.append(hex("41434b46 1c000000 00000000 00000100 00000100 00000000 00000000"));
    dec.append(hex("45525246 14000000 0000 8380 04000000 6e6f7065"));
    const QList<SecureMessage> msgs = drain(dec);
    QCOMPARE(msgs.size(), 2);
    QCOMPARE(msgs[0].kind, SecureMessage::Acknowledge);
    QCOMPARE(msgs[0].ack.receiveBufferSize, 65536u);
    QCOMPARE(msgs[1].kind, SecureMessage::Error);
    QCOMPARE(msgs[1].error.error, StatusCode(StatusCode::BadTcpEndpointUrlInvalid));
    QCOMPARE(msgs[1].error.reason, QStringLiteral("nope"));
}

// Each row runs under smallLimits. messagesBefore counts the messages delivered before the fault;
// for the sequence rows that is the first, valid chunk.
void tst_MessageDecoder::broken_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<int>("messagesBefore");
    const quint32 type = StatusCode::BadTcpMessageTypeInvalid;
    QTest::newRow("size below header") << hex("4d534746 04000000") << type << 0;
    QTest::newRow("chunk above buffer size")
            << hex("4d534746 01200000") << quint32(StatusCode::BadTcpMessageTooLarge) << 0;
    QTest::newRow("hello from a server") << hex("48454c46 08000000") << type << 0;
    QTest::newRow("unknown type") << hex("58595a46 08000000") << type << 0;
    // Replacing the byte at offset 3 turns the final char of "OPNF" into 'C'. An open chunk may
    // only come as final.
    QTest::newRow("intermediate open") << openChunk(1, 47).replace(3, 1, "C") << type << 0;
    QTest::newRow("intermediate close") << chunk("CLO", 'C', 1, 1, "") << type << 0;
    QTest::newRow("final char X") << chunk("MSG", 'X', 1, 1, "") << type << 0;
    // 300 exceeds the 255-byte bound on the policy URI, which is a decoding error rather than a
    // type error.
    QTest::newRow("policy uri over 255")
            << openChunk(1, 300) << quint32(StatusCode::BadDecodingError) << 0;
    QTest::newRow("secure header truncated") << hex("4d534746 10000000 07000000 01000000")
                                             << quint32(StatusCode::BadDecodingError) << 0;
    QTest::newRow("acknowledge truncated")
            << hex("41434b46 0c000000 00000000") << quint32(StatusCode::BadDecodingError) << 0;
    // 1 followed by 3 skips a number. In the next row the first chunk starts at 5, so any start is
    // taken, but a repeat of 5 is not.
    QTest::newRow("sequence gap") << chunk("MSG", 'F', 1, 1, "") + chunk("MSG", 'F', 3, 2, "")
                                  << quint32(StatusCode::BadSequenceNumberInvalid) << 1;
    QTest::newRow("sequence repeated") << chunk("MSG", 'F', 5, 1, "") + chunk("MSG", 'F', 5, 2, "")
                                       << quint32(StatusCode::BadSequenceNumberInvalid) << 1;
    // 600 + 600 = 1200 exceeds maxMessageSize 1000, so no message is delivered.
    QTest::newRow("message over max size") << chunk("MSG", 'C', 1, 1, QByteArray(600, 'x'))
                    + chunk("MSG", 'F', 2, 1, QByteArray(600, 'x'))
                                           << quint32(StatusCode::BadResponseTooLarge) << 0;
    // Four chunks for one request exceed maxChunkCount 3, even though the bodies are only 4 bytes.
    QTest::newRow("more chunks than allowed")
            << chunk("MSG", 'C', 1, 1, "a") + chunk("MSG", 'C', 2, 1, "b")
                    + chunk("MSG", 'C', 3, 1, "c") + chunk("MSG", 'F', 4, 1, "d")
            << quint32(StatusCode::BadResponseTooLarge) << 0;
    // No chunk here is final. The third request id in reassembly exceeds maxPendingRequests 2.
    QTest::newRow("too many messages in reassembly")
            << chunk("MSG", 'C', 1, 1, "a") + chunk("MSG", 'C', 2, 2, "b")
                    + chunk("MSG", 'C', 3, 3, "c")
            << quint32(StatusCode::BadTcpNotEnoughResources) << 0;
    // An empty abort body lacks even the status code.
    QTest::newRow("abort without reason")
            << chunk("MSG", 'A', 1, 1, "") << quint32(StatusCode::BadDecodingError) << 0;
}

void tst_MessageDecoder::broken()
{
    QFETCH(QByteArray, wire);
    QFETCH(quint32, status);
    QFETCH(int, messagesBefore);
    MessageDecoder dec;
    dec.setLimits(smallLimits());
    dec.append(wire);
    QCOMPARE(drain(dec).size(), messagesBefore);
    QCOMPARE(dec.status().code(), status);
    // Broken stays broken: good bytes after it yield nothing.
    dec.append(chunk("MSG", 'F', 100, 1, "x"));
    QCOMPARE(drain(dec).size(), 0);
    QCOMPARE(dec.status().code(), status);
}

// Each limit at its value and one past it.
void tst_MessageDecoder::limits_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<int>("messages");
    QTest::addColumn<quint32>("status");
    const quint32 good = StatusCode::Good;
    const quint32 tooLarge = StatusCode::BadResponseTooLarge;
    const quint32 resources = StatusCode::BadTcpNotEnoughResources;
    // 8168 + 24 = 8192, exactly receiveBufferSize. With 8169 the chunk itself is refused with the
    // chunk-level status, not the message-level one.
    QTest::newRow("chunk of the buffer size") << Wire().add('F', 1, 8168).bytes << 1 << good;
    QTest::newRow("chunk a byte over the buffer size")
            << Wire().add('F', 1, 8169).bytes << 0 << quint32(StatusCode::BadTcpMessageTooLarge);
    // 8168 + 1832 = 10000 is maxMessageSize; 1833 makes 10001.
    QTest::newRow("message of the largest size")
            << Wire().message(1, {8168, 1832}).bytes << 1 << good;
    QTest::newRow("message a byte over the largest size")
            << Wire().message(1, {8168, 1833}).bytes << 0 << tooLarge;
    // Three chunks equal maxChunkCount 3; a fourth is one too many.
    QTest::newRow("message of the most chunks") << Wire().message(1, {1, 1, 1}).bytes << 1 << good;
    QTest::newRow("message of a chunk more")
            << Wire().message(1, {1, 1, 1, 1}).bytes << 0 << tooLarge;
    // Two messages in reassembly, of 10000 and of 9999 bytes so far.
    Wire held;
    // Id 1 holds 10000 bytes and id 2 holds 9999, 19999 in all, across four non-final chunks with
    // sequence numbers 1 to 4.
    held.add('C', 1, 8168).add('C', 1, 1832).add('C', 2, 8168).add('C', 2, 1831);
    QTest::newRow("reassembly of twice the largest message")
            << Wire(held).add('C', 3, 1).bytes << 0 << good;
    QTest::newRow("reassembly of a byte more") << Wire(held).add('C', 3, 2).bytes << 0 << resources;
    // What a message held in reassembly is freed when it ends, however it
    // ends: a decoder that kept counting it would refuse the last rows.
    Wire completed;
    // Six whole 10000-byte messages pass first. Ids 7 and 8 then hold 20000 bytes, exactly the
    // cap, so any byte still counted for ids 1 to 6 would tip it over.
    for (quint32 id = 1; id <= 6; ++id)
        completed.message(id, {8168, 1832});
    completed.add('C', 7, 8168).add('C', 7, 1832).add('C', 8, 8168).add('C', 8, 1832);
    QTest::newRow("completed messages leave nothing in reassembly") << completed.bytes << 6 << good;
    Wire aborted;
    for (quint32 id = 1; id <= 6; ++id)
        aborted.add('C', id, 8168).abort(id);
    aborted.add('C', 7, 8168).add('C', 7, 1832).add('C', 8, 8168).add('C', 8, 1832);
    QTest::newRow("aborted messages leave nothing in reassembly") << aborted.bytes << 6 << good;
}

void tst_MessageDecoder::limits()
{
    QFETCH(QByteArray, wire);
    QFETCH(int, messages);
    QFETCH(quint32, status);
    MessageDecoder dec;
    dec.setLimits(boundaryLimits());
    dec.append(wire);
    QCOMPARE(drain(dec).size(), messages);
    // Compares whole StatusCode values, so a Good row fails on any stored error.
    QCOMPARE(dec.status(), StatusCode(status));
}

void tst_MessageDecoder::sequenceWrap()
{
    MessageDecoder dec;
    // Default limits. Sequence number 3 after this high number is taken as the next one, not as a
    // gap.
    dec.append(chunk("MSG", 'F', 4294966280u, 1, "a") + chunk("MSG", 'F', 3, 2, "b"));
    QCOMPARE(drain(dec).size(), 2);
    QCOMPARE(dec.status().code(), 0u);
}

void tst_MessageDecoder::requestTooLarge()
{
    MessageEncoder enc;
    // The arguments are chunk size, message size limit and chunk count limit. A zero limit is not
    // enforced, as the setLimits(8192, 0, 0) calls elsewhere show.
    enc.setLimits(8192, 10000, 0);
    StatusCode status;
    // A refused request yields an empty byte array and BadRequestTooLarge.
    QVERIFY(enc.encodeMessage(1, QByteArray(10001, 'x'), &status).isEmpty());
    QCOMPARE(status, StatusCode(StatusCode::BadRequestTooLarge));
    // The largest message the server takes goes out, in two chunks.
    QCOMPARE(enc.encodeMessage(1, QByteArray(10000, 'x'), &status).size(), 10000 + 2 * 24);
    QCOMPARE(status.code(), 0u);
    enc.setLimits(8192, 0, 2);
    // 3 × 8168 bytes need three chunks, one more than the limit of 2; 2 × 8168 fills exactly two.
    QVERIFY(enc.encodeMessage(1, QByteArray(3 * 8168, 'x'), &status).isEmpty());
    QCOMPARE(status, StatusCode(StatusCode::BadRequestTooLarge));
    QVERIFY(!enc.encodeMessage(1, QByteArray(2 * 8168, 'x'), &status).isEmpty());
    QCOMPARE(status.code(), 0u);
    // Nothing was sent for the refused requests: no sequence numbers used.
    QCOMPARE(enc.lastSequenceNumber(), 4u);
}

namespace {

// A chunk of the given channel and token, unlike the helper's 7 and 1.
QByteArray chunkOf(const char *type, char final, quint32 channel, quint32 token, quint32 seq,
                   quint32 requestId, const QByteArray &body)
{
    // Same layout as chunk, with channel and token as arguments.
    QByteArray out;
    BinaryWriter w(&out);
    w.writeRaw(type, 3);
    w.writeByte(quint8(final));
    w.writeUInt32(quint32(24 + body.size()));
    w.writeUInt32(channel);
    w.writeUInt32(token);
    w.writeUInt32(seq);
    w.writeUInt32(requestId);
    w.writeRaw(body);
    return out;
}

} // namespace

void tst_MessageDecoder::sequenceWrapBoundaries_data()
{
    QTest::addColumn<quint32>("last");
    QTest::addColumn<quint32>("seq");
    QTest::addColumn<bool>("accepted");
    const quint32 limit = legacySequenceWrapLimit;
    // legacySequenceWrapLimit followed by the one after it is plain succession. A jump to 1 is
    // refused while the last number is the limit itself.
    QTest::newRow("next after the limit") << limit << limit + 1 << true;
    QTest::newRow("small after the limit itself") << limit << 1u << false;
    // Once the last number is past the limit, 1023 is taken as a wrap and 1024 is not.
    QTest::newRow("1023 after a number past the limit") << limit + 1 << 1023u << true;
    QTest::newRow("1024 after a number past the limit") << limit + 1 << 1024u << false;
    // From the top of the range, 0 is taken as the next number.
    QTest::newRow("0 after 2^32 - 1") << 0xFFFFFFFFu << 0u << true;
    QTest::newRow("one back") << 10u << 9u << false;
    QTest::newRow("one skipped") << 10u << 12u << false;
}

void tst_MessageDecoder::sequenceWrapBoundaries()
{
    QFETCH(quint32, last);
    QFETCH(quint32, seq);
    QFETCH(bool, accepted);
    MessageDecoder dec;
    // The first chunk of a fresh decoder is taken at any number, so only the second chunk is under
    // test.
    dec.append(chunk("MSG", 'F', last, 1, "a") + chunk("MSG", 'F', seq, 2, "b"));
    const QList<SecureMessage> msgs = drain(dec);
    QCOMPARE(msgs.size(), accepted ? 2 : 1);
    QCOMPARE(dec.status(),
             accepted ? StatusCode(StatusCode::Good)
                      : StatusCode(StatusCode::BadSequenceNumberInvalid));
    // An accepted wrap reports the number as sent.
    if (accepted)
        QCOMPARE(msgs[1].sequenceNumber, seq);
}

// These rows use the default limits, with a 65536-byte receive buffer.
void tst_MessageDecoder::headerBoundaries_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<int>("messages");
    const quint32 good = StatusCode::Good;
    // Seven bytes fall short of the 8-byte chunk header, which is reported as a type error.
    QTest::newRow("size 7") << hex("4d534746 07000000")
                            << quint32(StatusCode::BadTcpMessageTypeInvalid) << 0;
    // Eight bytes are a whole chunk header, short of its secure header.
    QTest::newRow("size 8") << hex("4d534746 08000000") << quint32(StatusCode::BadDecodingError)
                            << 0;
    // 65512 body bytes plus 24 header bytes is exactly 65536; one body byte more is refused.
    QTest::newRow("chunk of exactly the default buffer")
            << chunk("MSG", 'F', 1, 1, QByteArray(65536 - 24, 'x')) << good << 1;
    QTest::newRow("chunk a byte over the default buffer")
            << chunk("MSG", 'F', 1, 1, QByteArray(65536 - 23, 'x'))
            << quint32(StatusCode::BadTcpMessageTooLarge) << 0;
    // A policy URI of 255 bytes is the largest taken and an empty one is taken too; 256 and a null
    // URI are decoding errors.
    QTest::newRow("policy uri of 255") << openChunk(1, 255) << good << 1;
    QTest::newRow("policy uri of 256")
            << openChunk(1, 256) << quint32(StatusCode::BadDecodingError) << 0;
    QTest::newRow("policy uri empty") << openChunk(1, 0) << good << 1;
    QTest::newRow("policy uri null")
            << openChunk(1, -1) << quint32(StatusCode::BadDecodingError) << 0;
    const quint32 type = StatusCode::BadTcpMessageTypeInvalid;
    // Only MSG chunks take 'C' or 'A'. The acknowledge, error, open and close rows refuse them as
    // type errors.
    QTest::newRow("intermediate acknowledge")
            << hex("41434b43 1c000000 00000000 00000100 00000100 00000000 00000000") << type << 0;
    QTest::newRow("aborted error") << hex("45525241 10000000 0000 8380 ffffffff") << type << 0;
    QTest::newRow("aborted open") << openChunk(1, 47).replace(3, 1, "A") << type << 0;
    QTest::newRow("aborted close") << chunk("CLO", 'A', 1, 1, "") << type << 0;
    QTest::newRow("error truncated") << hex("45525246 0e000000 0000 8380 ffff")
                                     << quint32(StatusCode::BadDecodingError) << 0;
}

void tst_MessageDecoder::headerBoundaries()
{
    QFETCH(QByteArray, wire);
    QFETCH(quint32, status);
    QFETCH(int, messages);
    MessageDecoder dec;
    dec.append(wire);
    QCOMPARE(drain(dec).size(), messages);
    QCOMPARE(dec.status(), StatusCode(status));
}

// Every kind keeps its own channel, token, sequence number and request id. The numbers 41 to 45
// run on across all kinds, so one sequence spans Open, Message, Abort and Close alike.
void tst_MessageDecoder::everyKindCarriesItsHeader()
{
    MessageDecoder dec;
    QByteArray reason;
    BinaryWriter w(&reason);
    w.writeUInt32(StatusCode::BadTimeout);
    // A null reason string must come out as a null QString, which the isNull check below looks
    // for.
    w.writeNullString();
    dec.append(openChunk(41, 3));
    // Two chunks of one message, 42 and 43, give "abcd" with sequence number 43, the final
    // chunk's.
    dec.append(chunkOf("MSG", 'C', 0x0a, 0x0b, 42, 0x0c, "ab"));
    dec.append(chunkOf("MSG", 'F', 0x0a, 0x0b, 43, 0x0c, "cd"));
    dec.append(chunkOf("MSG", 'A', 0x1a, 0x1b, 44, 0x1c, reason));
    dec.append(chunkOf("CLO", 'F', 0x2a, 0x2b, 45, 0x2c, "bye"));
    const QList<SecureMessage> msgs = drain(dec);
    QCOMPARE(dec.status(), StatusCode(StatusCode::Good));
    QCOMPARE(msgs.size(), 4);

    // The open chunk's certificate (null) and thumbprint (3 bytes) are stepped over.
    QCOMPARE(msgs[0].kind, SecureMessage::Open);
    // The open chunk has no token field, so only the channel and request id written by openChunk
    // are checked.
    QCOMPARE(msgs[0].channelId, 7u);
    QCOMPARE(msgs[0].securityPolicyUri, QStringLiteral("uuu"));
    QCOMPARE(msgs[0].sequenceNumber, 41u);
    QCOMPARE(msgs[0].requestId, 1u);
    QCOMPARE(msgs[0].body, QByteArray("body"));

    QCOMPARE(msgs[1].kind, SecureMessage::Message);
    QCOMPARE(msgs[1].channelId, 0x0au);
    QCOMPARE(msgs[1].tokenId, 0x0bu);
    QCOMPARE(msgs[1].sequenceNumber, 43u);
    QCOMPARE(msgs[1].requestId, 0x0cu);
    QCOMPARE(msgs[1].body, QByteArray("abcd"));

    QCOMPARE(msgs[2].kind, SecureMessage::Abort);
    QCOMPARE(msgs[2].channelId, 0x1au);
    QCOMPARE(msgs[2].tokenId, 0x1bu);
    QCOMPARE(msgs[2].sequenceNumber, 44u);
    QCOMPARE(msgs[2].requestId, 0x1cu);
    QCOMPARE(msgs[2].error.error, StatusCode(StatusCode::BadTimeout));
    QVERIFY(msgs[2].error.reason.isNull());

    QCOMPARE(msgs[3].kind, SecureMessage::Close);
    QCOMPARE(msgs[3].channelId, 0x2au);
    QCOMPARE(msgs[3].tokenId, 0x2bu);
    QCOMPARE(msgs[3].sequenceNumber, 45u);
    QCOMPARE(msgs[3].requestId, 0x2cu);
    QCOMPARE(msgs[3].body, QByteArray("bye"));

    // The acknowledge with every size its own.
    MessageDecoder ackDec;
    // Each size field differs, so a field read from the wrong offset would show in one of the
    // comparisons below.
    ackDec.append(hex("41434b46 1c000000 01000000 01200000 02200000 03200000 04200000"));
    const QList<SecureMessage> acks = drain(ackDec);
    QCOMPARE(acks.size(), 1);
    QCOMPARE(acks[0].kind, SecureMessage::Acknowledge);
    QCOMPARE(acks[0].ack.protocolVersion, 1u);
    QCOMPARE(acks[0].ack.receiveBufferSize, 8193u);
    QCOMPARE(acks[0].ack.sendBufferSize, 8194u);
    QCOMPARE(acks[0].ack.maxMessageSize, 8195u);
    QCOMPARE(acks[0].ack.maxChunkCount, 8196u);
}

void tst_MessageDecoder::resetStartsAfresh()
{
    MessageDecoder dec;
    dec.setLimits(smallLimits());
    // The gap from 10 to 12 breaks the decoder before the final chunk of id 2 is handed on, so
    // nothing comes out.
    dec.append(chunk("MSG", 'C', 10, 1, "old") + chunk("MSG", 'F', 12, 2, ""));
    QCOMPARE(drain(dec).size(), 0);
    QCOMPARE(dec.status(), StatusCode(StatusCode::BadSequenceNumberInvalid));
    dec.reset();
    QCOMPARE(dec.status(), StatusCode(StatusCode::Good));
    // Half a chunk left from before is gone too.
    dec.append(chunk("MSG", 'C', 20, 1, "x").left(10));
    dec.reset();
    // A new connection: its sequence starts anywhere, and nothing of the
    // old one is glued to a message of the same request id.
    dec.append(chunk("MSG", 'C', 3, 1, "new") + chunk("MSG", 'F', 4, 1, "!"));
    const QList<SecureMessage> msgs = drain(dec);
    QCOMPARE(dec.status(), StatusCode(StatusCode::Good));
    QCOMPARE(msgs.size(), 1);
    QCOMPARE(msgs[0].body, QByteArray("new!"));
    QCOMPARE(msgs[0].sequenceNumber, 4u);
    // The limits set before a reset stay: a third message in reassembly is
    // one too many.
    dec.append(chunk("MSG", 'C', 5, 7, "a") + chunk("MSG", 'C', 6, 8, "b")
               + chunk("MSG", 'C', 7, 9, "c"));
    QCOMPARE(drain(dec).size(), 0);
    QCOMPARE(dec.status(), StatusCode(StatusCode::BadTcpNotEnoughResources));
}

void tst_MessageDecoder::zeroLimitsAreNoLimits()
{
    MessageDecoder::Limits l;
    l.receiveBufferSize = 8192;
    l.maxMessageSize = 0;
    l.maxChunkCount = 0;
    MessageDecoder dec;
    dec.setLimits(l);
    Wire wire;
    // Five full chunks, 40840 bytes, pass with message size and chunk count both 0.
    // maxPendingRequests keeps its default.
    wire.message(1, {8168, 8168, 8168, 8168, 8168});
    dec.append(wire.bytes);
    const QList<SecureMessage> msgs = drain(dec);
    QCOMPARE(dec.status(), StatusCode(StatusCode::Good));
    QCOMPARE(msgs.size(), 1);
    QCOMPARE(msgs[0].body.size(), 5 * 8168);
    // The defaults: 64 KiB chunks, 16 MiB and 1024 chunks a message.
    const MessageDecoder::Limits d;
    QCOMPARE(d.receiveBufferSize, 65536u);
    QCOMPARE(d.maxMessageSize, 16u * 1024 * 1024);
    QCOMPARE(d.maxChunkCount, 1024u);
    // maxPendingRequests is an int while the other limits are unsigned.
    QCOMPARE(d.maxPendingRequests, 64);
}

void tst_MessageDecoder::encodedChunkHeaders()
{
    MessageEncoder enc;
    // A renewed token comes in through setChannel with the same channel id.
    enc.setChannel(0x0a0b, 0x0c);
    QCOMPARE(enc.channelId(), 0x0a0bu);
    enc.setLimits(8192, 0, 0);
    // The first chunk carries 8168 'y' bytes and the second carries only the 'z'. The wire is 8192
    // + 25 bytes.
    QByteArray body(8169, 'y');
    body[8168] = 'z';
    StatusCode status(1u);
    const QByteArray wire = enc.encodeMessage(0x0d, body, &status);
    QCOMPARE(status, StatusCode(StatusCode::Good));
    QCOMPARE(wire.size(), 8192 + 25);
    // toHex(' ') on both sides makes a failed comparison print readable bytes.
    QCOMPARE(wire.left(24).toHex(' '),
             hex("4d534743 00200000 0b0a0000 0c000000 01000000 0d000000").toHex(' '));
    QCOMPARE(wire.mid(8192).toHex(' '),
             hex("4d534746 19000000 0b0a0000 0c000000 02000000 0d000000 7a").toHex(' '));
    // An empty body is one final chunk of the header alone.
    const QByteArray empty = enc.encodeMessage(0x0e, QByteArray(), &status);
    QCOMPARE(empty.toHex(' '),
             hex("4d534746 18000000 0b0a0000 0c000000 03000000 0e000000").toHex(' '));
    // A renewed token is carried from the next chunk on; the sequence goes on.
    enc.setChannel(0x0a0b, 0x0f);
    // Close uses sequence number 4 and the open chunk uses 5, so close and open chunks draw on the
    // same counter as messages.
    QCOMPARE(enc.encodeClose(0x10, "c").toHex(' '),
             hex("434c4f46 19000000 0b0a0000 0f000000 04000000 10000000 63").toHex(' '));
    const QByteArray open = enc.encodeOpen(0x11, "o");
    // Only the first 12 and the last 9 bytes of the open chunk are compared; the security header
    // between them is not.
    QCOMPARE(open.left(12).toHex(' '), hex("4f504e46 50000000 0b0a0000").toHex(' '));
    QCOMPARE(open.right(9).toHex(' '), hex("05000000 11000000 6f").toHex(' '));
    QCOMPARE(enc.lastSequenceNumber(), 5u);
}

void tst_MessageDecoder::encoderLimitBoundaries()
{
    MessageEncoder enc;
    StatusCode status;
    // The chunk size: at 8192 a chunk carries 8168 body bytes, one more
    // needs a second chunk; at 8193 that byte fits.
    enc.setLimits(8192, 0, 0);
    // 8168 + 24 fills an 8192-byte chunk. One more byte needs a second chunk, adding another
    // 24-byte header: 8169 + 48.
    QCOMPARE(enc.encodeMessage(1, QByteArray(8168, 'x'), &status).size(), 8192);
    QCOMPARE(enc.encodeMessage(1, QByteArray(8169, 'x'), &status).size(), 8169 + 48);
    enc.setLimits(8193, 0, 0);
    // At 8193 the 8169 bytes fit one chunk of exactly 8193.
    QCOMPARE(enc.encodeMessage(1, QByteArray(8169, 'x'), &status).size(), 8193);
    enc.setLimits(8191, 0, 0);
    // 8191 is below the minimum and treated as 8192, so the same two chunks result.
    QCOMPARE(enc.encodeMessage(1, QByteArray(8169, 'x'), &status).size(), 8169 + 48);
    // The largest message the server takes goes out; a byte more does not.
    enc.setLimits(8192, 10000, 0);
    // 10000 bytes go out in two chunks of 8168 and 1832; 10001 exceeds the server's message size.
    QCOMPARE(enc.encodeMessage(1, QByteArray(10000, 'x'), &status).size(), 10000 + 48);
    QCOMPARE(status, StatusCode(StatusCode::Good));
    QVERIFY(enc.encodeMessage(1, QByteArray(10001, 'x'), &status).isEmpty());
    QCOMPARE(status, StatusCode(StatusCode::BadRequestTooLarge));
    // As many chunks as the server takes, and one more.
    enc.setLimits(8192, 0, 3);
    // 24504 bytes fill three chunks exactly; one byte more needs a fourth, beyond the limit of 3.
    QCOMPARE(enc.encodeMessage(1, QByteArray(3 * 8168, 'x'), &status).size(), 3 * 8192);
    QCOMPARE(status, StatusCode(StatusCode::Good));
    QVERIFY(enc.encodeMessage(1, QByteArray(3 * 8168 + 1, 'x'), &status).isEmpty());
    QCOMPARE(status, StatusCode(StatusCode::BadRequestTooLarge));
}

// A main with no QApplication object. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_APPLESS_MAIN(tst_MessageDecoder)
#include "tst_messagedecoder.moc"
