// Request encodings and response decodings of every service the client uses,
// on byte fixtures.
#include "statuscodetesting.h"

#include "opcua/attributeservices.h"
#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"
#include "opcua/messageencoder.h"
#include "opcua/securechannelmessages.h"
#include "opcua/sessionservices.h"
#include "opcua/subscriptionservices.h"
#include "opcua/transportmessages.h"

#include <QtTest>

using namespace OpcUa;

namespace {

// Turns a readable hex fixture into bytes. Spaces and '|' are removed first, so fixtures can group
// their fields with them while fromHex still reads unbroken digit pairs.
QByteArray hex(const char *s)
{
    return QByteArray::fromHex(QByteArray(s).replace(' ', "").replace('|', ""));
}

// Returns exactly the bytes a value writes through encode(). The writer appends to the empty array
// it is handed, so nothing else ends up in the result.
template<typename T>
QByteArray encoded(const T &v)
{
    QByteArray out;
    BinaryWriter w(&out);
    v.encode(w);
    return out;
}

// Request header with a null token, as the first requests of a session carry it.
RequestHeader header(quint32 handle, quint32 timeoutHint = 10000)
{
    // Only the handle and timeout are set. Every other field keeps its default, so with handle 1
    // and the default timeout these bytes equal nullHeaderHex.
    RequestHeader h;
    h.requestHandle = handle;
    h.timeoutHint = timeoutHint;
    return h;
}

// Holds the bytes of header(1) with the default timeout only. The fields are a two-byte null node
// id, a zero timestamp, handle 1, no diagnostics asked, a null audit id (-1), timeout 10000
// written little-endian as 10 27 00 00, and a three-byte null additional header. Any other handle
// or timeout needs its own bytes.
const char nullHeaderHex[] = "00 00 | 0000000000000000 | 01000000 | 00000000 | ffffffff | 10270000 "
                             "| 000000";
// Response header: handle 5, given result, no diagnostics, empty string table.
QByteArray responseHeader(quint32 result = 0)
{
    // The handle is always 5, and the decode tests check for it. A zero diagnostic mask byte and a
    // zero-length string table keep the header at its smallest size. The closing 000000 is an
    // empty additional header.
    QByteArray out;
    BinaryWriter w(&out);
    w.writeInt64(DateTime::fromUnixMs(0));
    w.writeUInt32(5);
    w.writeUInt32(result);
    w.writeByte(0);
    w.writeInt32(0);
    w.writeRaw(hex("000000"));
    return out;
}

// Prefixes the bytes with a type id as encodeTypeId writes it, so a test can read the id back with
// decodeTypeId before the body.
QByteArray withType(quint32 typeId, const QByteArray &rest)
{
    QByteArray out;
    BinaryWriter w(&out);
    encodeTypeId(w, typeId);
    return out + rest;
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name.
class tst_ServiceMessages : public QObject
{
    Q_OBJECT

private slots:
    void hello();
    void acknowledgeAndError();
    void openSecureChannelRequest();
    void openSecureChannelResponse();
    void closeSecureChannel();
    void getEndpoints();
    void createSession();
    void activateSession();
    void closeSession();
    void read();
    void readAsksForTheTimestampsChosen_data();
    void readAsksForTheTimestampsChosen();
    void readResultsAreBounded_data();
    void readResultsAreBounded();
    void createSubscription();
    void createMonitoredItems();
    void publishRequest();
    void publishResponse_data();
    void publishResponse();
    void republish();
    void deleteRequests();
    void serviceFault();
    void headersEveryField();
    void secureChannelEveryField();
    void transportEveryField();
    void endpointsEveryField();
    void anonymousPolicyChoice_data();
    void anonymousPolicyChoice();
    void sessionAnswersSkipWhatTheyDoNotKeep();
    void itemRequestsEveryField();
    void notificationMessageEveryField();
    void smallestElementsCountPairs_data();
    void smallestElementsCountPairs();
};

// The message is 51 bytes: 8 for type and size, 4 for the protocol version, 16 for the four sizes,
// and a 4-byte length plus 19 characters for the URL. The size field 33 00 00 00 must equal that
// total.
void tst_ServiceMessages::hello()
{
    // Sizes that differ from each other, so that one written in another's
    // place shows.
    HelloMessage h;
    h.receiveBufferSize = 65536;
    h.sendBufferSize = 32768;
    h.maxMessageSize = 16777216;
    h.maxChunkCount = 1024;
    h.endpointUrl = QStringLiteral("opc.tcp://host:4840");
    const QByteArray expected
            = hex("48 45 4c 46 33 00 00 00 | 00 00 00 00 | 00 00 01 00 | 00 80 00 00 "
                  "| 00 00 00 01 | 00 04 00 00 13 00 00 00 6f 70 63 2e 74 63 70 3a "
                  "2f 2f 68 6f 73 74 3a 34 38 34 30");
    // Comparing the hex renderings rather than the raw arrays makes a failure print the two byte
    // sequences side by side.
    QCOMPARE(h.encode().toHex(' '), expected.toHex(' '));
    QCOMPARE(h.encode().size(), 51);
}

void tst_ServiceMessages::acknowledgeAndError()
{
    // Receive and send buffer sizes that differ, as a server may give them.
    const QByteArray aBytes = hex("00000000 00000100 00800000 00000001 00010000");
    BinaryReader a(aBytes);
    const AcknowledgeMessage ack = AcknowledgeMessage::decode(a);
    QVERIFY(a.ok());
    QCOMPARE(ack.receiveBufferSize, 65536u);
    QCOMPARE(ack.sendBufferSize, 32768u);
    QCOMPARE(ack.maxMessageSize, 16777216u);
    QCOMPARE(ack.maxChunkCount, 256u);

    // The status bytes 00 00 7e 80 read little-endian as 0x807e0000. The reason is a 3-byte
    // string.
    const QByteArray eBytes = hex("0000 7e80 03000000 626164");

    BinaryReader e(eBytes);
    const ErrorMessage err = ErrorMessage::decode(e);
    QVERIFY(e.ok());
    QCOMPARE(err.error, StatusCode(StatusCode::BadTcpMessageTypeInvalid));
    QCOMPARE(err.reason, QStringLiteral("bad"));
}

// Expected size: 132 = 8 for type and size, 4 for channel id 0, 4 + 47 for the policy URI, 8 for
// two null certificate fields, 8 for sequence number and request id (both 1), 4 for the type id,
// 29 for the header, and 20 for the body. In the body, 3600000 = 0x36ee80 is written as 80 ee 36
// 00.
void tst_ServiceMessages::openSecureChannelRequest()
{
    OpenSecureChannelRequest req;
    req.header = header(1);
    req.requestedLifetime = 3600000;
    QByteArray body;
    BinaryWriter w(&body);
    req.encode(w);
    MessageEncoder enc;
    const QByteArray chunk = enc.encodeOpen(1, body);
    const QByteArray expected = hex("4f 50 4e 46 84 00 00 00 00 00 00 00 2f 00 00 00")
            + QByteArray("http://opcfoundation.org/UA/SecurityPolicy#None")
            + hex("ff ff ff ff ff ff ff ff 01 00 00 00 01 00 00 00 01 00 be 01")
            + hex(nullHeaderHex)
            + hex("00 00 00 00 | 00 00 00 00 | 01 00 00 00 | ff ff ff ff | 80 ee 36 00");
    QCOMPARE(chunk.size(), 132);
    QCOMPARE(chunk.toHex(' '), expected.toHex(' '));

    // A renewal names the channel and the next sequence number.
    enc.setChannel(7, 1);
    req.requestType = OpenSecureChannelRequest::Renew;
    // The writer still points at body, so clearing it is what keeps the renewal from being
    // appended after the first request.
    body.clear();
    req.encode(w);
    const QByteArray renew = enc.encodeOpen(2, body);
    // mid(8) skips the message type and size, so the first UInt32 read is the channel id.
    const QByteArray rBytes = renew.mid(8);
    BinaryReader r(rBytes);
    QCOMPARE(r.readUInt32(), 7u);
    // Offset 71 = 8 header + 4 channel + 4 length + 47 URI + 8 for the two null fields, which
    // lands on the sequence number and request id. Both must be 2 here: the request id from the
    // call, the sequence number because it is the encoder's second chunk.
    QCOMPARE(renew.mid(71, 8), hex("02000000 02000000"));
}

void tst_ServiceMessages::openSecureChannelResponse()
{
    // After the header come protocol version 0, channel 7, token 1, a creation time whose ticks
    // decode to the Unix epoch, lifetime 3600000 and a null nonce. The reader must end exactly
    // after the nonce.
    const QByteArray bytes = responseHeader()
            + hex("00000000 | 07000000 | 01000000 | "
                  "00803ed5deb19d01 | 80ee3600 | ffffffff");
    BinaryReader r(bytes);
    const OpenSecureChannelResponse o = OpenSecureChannelResponse::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(o.header.requestHandle, 5u);
    QCOMPARE(o.securityToken.channelId, 7u);
    QCOMPARE(o.securityToken.tokenId, 1u);
    QCOMPARE(o.securityToken.createdAt, DateTime::fromUnixMs(0));
    QCOMPARE(o.securityToken.revisedLifetime, 3600000u);
}

void tst_ServiceMessages::closeSecureChannel()
{
    // A close chunk carries the token id instead of the policy URI. Its size is 57 = 8 + 4 channel
    // + 4 token + 8 sequence and request id + 4 type id + 29 header.
    CloseSecureChannelRequest c;
    c.header = header(1);
    MessageEncoder enc;
    enc.setChannel(7, 3);
    QByteArray body;
    BinaryWriter w(&body);
    c.encode(w);
    const QByteArray chunk = enc.encodeClose(9, body);
    // The sequence number is 1 because this is the first chunk of a fresh encoder. The request id
    // 9 comes from the call and the token 3 from setChannel.
    QCOMPARE(chunk.toHex(' '),
             (hex("43 4c 4f 46 39 00 00 00 07000000 03000000 01000000 09000000 "
                  "01 00 c4 01")
              + hex(nullHeaderHex))
                     .toHex(' '));
}

void tst_ServiceMessages::getEndpoints()
{
    GetEndpointsRequest req;
    req.header = header(1);
    req.endpointUrl = QStringLiteral("opc.tcp://h:1");
    // After the 13-character URL come two empty arrays, written as count 0 rather than -1.
    QCOMPARE(encoded(req).toHex(' '),
             (hex("01 00 ac 01") + hex(nullHeaderHex)
              + hex("0d000000 6f70632e7463703a2f2f683a31 00000000 00000000"))
                     .toHex(' '));

    // Two endpoints: a signed one, then None/None with user name and anonymous tokens.
    auto endpoint = [](qint32 mode, const char *policy, const QByteArray &tokens, int count) {
        QByteArray e;
        BinaryWriter w(&e);
        w.writeString(QStringLiteral("opc.tcp://h:1"));
        ApplicationDescription app;
        app.applicationUri = QStringLiteral("urn:x");
        app.applicationType = 0;
        app.encode(w);
        w.writeByteString(QByteArray(), true);
        w.writeInt32(mode);
        w.writeString(QLatin1String(policy));
        w.writeInt32(count);
        w.writeRaw(tokens);
        w.writeString(QLatin1String(Uri::transportBinary));
        w.writeByte(0);
        return e;
    };
    // Builds one token policy: the id, the token type, then three null strings for the issued
    // token type, issuer URL and policy.
    auto token = [](const char *id, qint32 type) {
        QByteArray t;
        BinaryWriter w(&t);
        w.writeString(QLatin1String(id));
        w.writeInt32(type);
        w.writeNullString();
        w.writeNullString();
        w.writeNullString();
        return t;
    };
    // The first endpoint offers an anonymous-typed token but uses mode 2 and another policy. The
    // chosen id must therefore come from the second endpoint's second token, which also shows that
    // a user name token ahead of it is passed over.
    const QByteArray bytes = responseHeader() + hex("02000000")
            + endpoint(2, "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256",
                       token("anon-signed", 0), 1)
            + endpoint(1, Uri::securityPolicyNone, token("user", 1) + token("anon", 0), 2);
    BinaryReader r(bytes);
    const GetEndpointsResponse g = GetEndpointsResponse::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(g.endpoints.size(), 2);
    QCOMPARE(g.endpoints[1].userIdentityTokens.size(), 2);
    QCOMPARE(g.anonymousPolicyId(), QStringLiteral("anon"));

    // With no endpoints the result must be a null string, not an empty one, so a caller can tell
    // that no anonymous policy was found.
    GetEndpointsResponse none;
    QVERIFY(none.anonymousPolicyId().isNull());
}

void tst_ServiceMessages::createSession()
{
    CreateSessionRequest req;
    req.header = header(2);
    req.clientDescription.applicationUri = QStringLiteral("urn:c");
    req.endpointUrl = QStringLiteral("opc.tcp://h:1");
    req.sessionName = QStringLiteral("s");
    req.clientNonce = QByteArray(32, '\x11');
    req.requestedSessionTimeout = 60000;
    // Between the header and the URL sits the client description: URI "urn:c", null product URI, a
    // name with an empty mask, type 1, two null URIs and an empty URL list. Then come a null
    // server URI, the URL, the name "s", a nonce of length 0x20 = 32, a null certificate, 60000.0
    // as a double and a zero response size limit.
    const QByteArray expected = hex("01 00 cd 01")
            + hex("00 00 0000000000000000 02000000 00000000 ffffffff 10270000 000000")
            + hex("05000000 75726e3a63 ffffffff 00 01000000 ffffffff ffffffff 00000000")
            + hex("ffffffff 0d000000 6f70632e7463703a2f2f683a31 01000000 73") + hex("20000000")
            + QByteArray(32, '\x11') + hex("ffffffff 00000000004ced40 00000000");
    QCOMPARE(encoded(req).toHex(' '), expected.toHex(' '));

    // The session id uses the full numeric form (namespace 1, id 0x3e8 = 1000), and the token is
    // an opaque id of 4 bytes. After the 32-byte nonce come a null certificate, no endpoints, no
    // software certificates, a null signature algorithm and value, and a request size limit of
    // 0x00100000.
    const QByteArray bytes = responseHeader()
            + hex("02 01 00 e8030000 | 05 01 00 04000000 c0ffee00 | 00000000004ced40 "
                  "| 20000000")
            + QByteArray(32, '\x22')
            + hex("ffffffff | 00000000 | 00000000 | ffffffff ffffffff | 00001000");
    BinaryReader r(bytes);
    const CreateSessionResponse c = CreateSessionResponse::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(c.sessionId, NodeId(1, 1000));
    QCOMPARE(c.authenticationToken, NodeId::opaque(1, hex("c0ffee00")));
    QCOMPARE(c.revisedSessionTimeout, 60000.0);
    QCOMPARE(c.serverNonce, QByteArray(32, '\x22'));
    QCOMPARE(c.maxRequestMessageSize, 0x100000u);
}

void tst_ServiceMessages::activateSession()
{
    ActivateSessionRequest req;
    req.header = header(3);
    req.header.authenticationToken = NodeId::opaque(1, hex("c0ffee00"));
    req.anonymousPolicyId = QStringLiteral("anonymous");
    // The user token is an extension object: a four-byte type id, encoding 01 (binary), a body
    // length of 0x0d = 13 (4-byte length plus the 9 characters of "anonymous"), then the policy
    // id. It is followed by a null token signature.
    const QByteArray expected = hex("01 00 d3 01")
            + hex("05 01 00 04000000 c0ffee00 0000000000000000 03000000 00000000 ffffffff "
                  "10270000 000000")
            + hex("ffffffff ffffffff | 00000000 | 00000000")
            + hex("01 00 41 01 01 0D 00 00 00 09 00 00 00 61 6E 6F 6E 79 6D 6F 75 73")
            + hex("ffffffff ffffffff");
    QCOMPARE(encoded(req).toHex(' '), expected.toHex(' '));

    // A 32-byte nonce, then one result that is Good, then an empty diagnostics array, which must
    // be consumed for atEnd to hold.
    const QByteArray rBytes = responseHeader() + hex("20000000") + QByteArray(32, '\x33')
            + hex("01000000 00000000 00000000");

    BinaryReader r(rBytes);
    const ActivateSessionResponse a = ActivateSessionResponse::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(a.results, QVector<StatusCode>{StatusCode::Good});
}

void tst_ServiceMessages::closeSession()
{
    CloseSessionRequest req;
    req.header = header(4);
    // The trailing 01 is deleteSubscriptions, which is true by default. Setting it false yields
    // 00, as shown further on.
    QCOMPARE(encoded(req).toHex(' '),
             (hex("01 00 d9 01 00 00 0000000000000000 04000000 00000000 ffffffff 10270000 000000")
              + hex("01"))
                     .toHex(' '));
    // A close answer is only the header, so the reader must be at its end straight after it.
    const QByteArray rBytes = responseHeader();
    BinaryReader r(rBytes);
    QCOMPARE(CloseSessionResponse::decode(r).header.requestHandle, 5u);
    QVERIFY(r.atEnd());
}

void tst_ServiceMessages::read()
{
    ReadRequest req;
    req.header = header(6);
    ReadValueId enabledNode;
    enabledNode.nodeId = NodeId(1, 4992);
    ReadValueId freqNode;
    freqNode.nodeId = NodeId(1, 4994);
    req.nodesToRead = {enabledNode, freqNode};
    // Max age 0.0, timestamps 3 and two nodes follow the header. Each node id uses the four-byte
    // form for namespace 1 (0x1380 = 4992, 0x1382 = 4994). Then come attribute 13, a null index
    // range and an empty qualified name.
    const QByteArray expected = hex("01 00 77 02")
            + hex("00 00 0000000000000000 06000000 00000000 ffffffff 10270000 000000")
            + hex("0000000000000000 03000000 02000000")
            + hex("01 01 80 13 0d000000 ffffffff 0000 ffffffff")
            + hex("01 01 82 13 0d000000 ffffffff 0000 ffffffff");
    QCOMPARE(encoded(req).toHex(' '), expected.toHex(' '));

    // A Boolean, a Double and a bad status, then no diagnostics.
    const QByteArray bytes = responseHeader()
            + hex("03000000 | 01 01 01 | 01 0b 0000000000000000 | 02 00003480 | ffffffff");
    BinaryReader r(bytes);
    const ReadResponse rr = ReadResponse::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(rr.results.size(), 3);
    bool enabled = false;
    QVERIFY(rr.results[0].value.toBoolean(&enabled));
    QVERIFY(enabled);
    double freq = -1;
    QVERIFY(rr.results[1].value.toDouble(&freq));
    QCOMPARE(freq, 0.0);
    // A Double is not turned into a Boolean: the conversion reports failure.
    QVERIFY(!rr.results[1].value.toBoolean(&enabled));
    QCOMPARE(rr.results[2].status, StatusCode(StatusCode::BadNodeIdUnknown));
}

void tst_ServiceMessages::readAsksForTheTimestampsChosen_data()
{
    // Each enumerator must be written as its Int32 value, 0 through 3.
    QTest::addColumn<int>("timestamps");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("source") << int(TimestampsToReturn::Source) << hex("00000000");
    QTest::newRow("server") << int(TimestampsToReturn::Server) << hex("01000000");
    QTest::newRow("both") << int(TimestampsToReturn::Both) << hex("02000000");
    QTest::newRow("neither") << int(TimestampsToReturn::Neither) << hex("03000000");
}

void tst_ServiceMessages::readAsksForTheTimestampsChosen()
{
    QFETCH(int, timestamps);
    QFETCH(QByteArray, wire);
    ReadRequest req;
    req.header = header(6);
    req.timestampsToReturn = TimestampsToReturn(timestamps);
    const QByteArray expected = hex("01 00 77 02")
            + hex("00 00 0000000000000000 06000000 00000000 ffffffff 10270000 000000")
            + hex("0000000000000000") + wire + hex("00000000");
    QCOMPARE(encoded(req).toHex(' '), expected.toHex(' '));
}

void tst_ServiceMessages::readResultsAreBounded_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("status");
    // Each result needs one byte at least (an empty DataValue): without a
    // bound a 16 MiB answer would make 16 million values.
    QTest::newRow("at the bound") << ReadResponse::maxResults << 0u;
    QTest::newRow("one more") << ReadResponse::maxResults + 1
                              << quint32(StatusCode::BadEncodingLimitsExceeded);
    QTest::newRow("a million") << 1000000 << quint32(StatusCode::BadEncodingLimitsExceeded);
}

void tst_ServiceMessages::readResultsAreBounded()
{
    QFETCH(int, count);
    QFETCH(quint32, status);
    // Writes the count, then that many zero bytes (each an empty DataValue), then a null
    // diagnostics array. The writer still points at bytes after they grow, so the -1 lands at the
    // very end.
    QByteArray bytes = responseHeader();
    BinaryWriter w(&bytes);
    w.writeInt32(count);
    bytes += QByteArray(count, '\0');
    w.writeInt32(-1);
    BinaryReader r(bytes);
    const ReadResponse rr = ReadResponse::decode(r);
    // Over the bound the reader must report BadEncodingLimitsExceeded and the results must stay
    // empty, even though the bytes for every element are present.
    QCOMPARE(r.status().code(), status);
    QCOMPARE(rr.results.size(), status == 0 ? count : 0);
}

void tst_ServiceMessages::createSubscription()
{
    CreateSubscriptionRequest req;
    req.header = header(7);
    req.requestedPublishingInterval = 50;
    // 50.0 is written as the double 0x4049000000000000. Lifetime count 10000, keep-alive 10, no
    // notification limit, publishing enabled (01) and priority 0 keep their defaults.
    QCOMPARE(encoded(req).toHex(' '),
             (hex("01 00 13 03 00 00 0000000000000000 07000000 00000000 ffffffff 10270000 000000")
              + hex("0000000000004940 10270000 0a000000 00000000 01 00"))
                     .toHex(' '));
    const QByteArray rBytes = responseHeader() + hex("0b000000 0000000000004940 10270000 0a000000");
    BinaryReader r(rBytes);
    const CreateSubscriptionResponse c = CreateSubscriptionResponse::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(c.subscriptionId, 11u);
    QCOMPARE(c.revisedPublishingInterval, 50.0);
    QCOMPARE(c.revisedLifetimeCount, 10000u);
    QCOMPARE(c.revisedMaxKeepAliveCount, 10u);
}

void tst_ServiceMessages::createMonitoredItems()
{
    CreateMonitoredItemsRequest req;
    req.header = header(8);
    req.subscriptionId = 11;
    MonitoredItemCreateRequest item;
    item.itemToMonitor.nodeId = NodeId(1, 5104);
    item.requestedParameters.clientHandle = 1;
    item.requestedParameters.samplingInterval = 50;
    item.requestedParameters.queueSize = 100;
    item.requestedParameters.discardOldest = false;
    req.itemsToCreate = {item};
    // Subscription 11, timestamps 0 by default, one item on node 0x13f0 = 5104 with attribute 13.
    // Then come monitoring mode 2, client handle 1, sampling 50.0, an empty filter object, queue
    // size 0x64 = 100 and discardOldest 00.
    QCOMPARE(encoded(req).toHex(' '),
             (hex("01 00 ef 02 00 00 0000000000000000 08000000 00000000 ffffffff 10270000 000000")
              + hex("0b000000 00000000 01000000")
              + hex("01 01 f0 13 0d000000 ffffffff 0000 ffffffff")
              + hex("02000000 01000000 0000000000004940 000000 64000000 00"))
                     .toHex(' '));

    // The first result is Good with id 0x2a = 42. The second carries status 0x80340000 with zeros
    // and an empty filter result. A zero diagnostics count ends the answer.
    const QByteArray rBytes = responseHeader()
            + hex("02000000 | 00000000 2a000000 0000000000004940 64000000 000000 | "
                  "00003480 00000000 0000000000000000 00000000 000000 | 00000000");

    BinaryReader r(rBytes);
    const CreateMonitoredItemsResponse c = CreateMonitoredItemsResponse::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(c.results.size(), 2);
    QCOMPARE(c.results[0].statusCode, StatusCode(StatusCode::Good));
    QCOMPARE(c.results[0].monitoredItemId, 42u);
    QCOMPARE(c.results[0].revisedSamplingInterval, 50.0);
    QCOMPARE(c.results[0].revisedQueueSize, 100u);
    QCOMPARE(c.results[1].statusCode, StatusCode(StatusCode::BadNodeIdUnknown));
}

void tst_ServiceMessages::publishRequest()
{
    PublishRequest req;
    req.header = header(9, 60000);
    req.acknowledgements = {{11, 3}, {11, 4}};
    // The timeout hint 60000 = 0xea60 appears as 60 ea 00 00. Each acknowledgement is a
    // subscription id followed by a sequence number.
    QCOMPARE(encoded(req).toHex(' '),
             (hex("01 00 3a 03 00 00 0000000000000000 09000000 00000000 ffffffff 60ea0000 000000")
              + hex("02000000 0b000000 03000000 0b000000 04000000"))
                     .toHex(' '));
}

void tst_ServiceMessages::publishResponse_data()
{
    QTest::addColumn<QByteArray>("notifications");
    QTest::addColumn<int>("changes");
    QTest::addColumn<bool>("hasData");
    QTest::addColumn<bool>("statusChange");
    // DataChangeNotification body: two items, then no diagnostics.
    const QByteArray dataChange = hex("01 00 2b 03 01 2b000000 02000000 "
                                      "01000000 05 86 02000000 10000000 20000000 00803ed5deb19d01 "
                                      "02000000 02 80040000 "
                                      "ffffffff");
    QTest::newRow("data change, two items") << (hex("01000000") + dataChange) << 2 << true << false;
    QTest::newRow("keep-alive") << hex("00000000") << 0 << false << false;
    // The status change body is 5 bytes: a 4-byte status code and an empty diagnostic mask.
    QTest::newRow("status change")
            << hex("01000000 01 00 34 03 01 05000000 00002880 00") << 0 << true << true;
    // An unknown type id with a 3-byte body must be stepped over by its length so that the data
    // change after it is still read.
    QTest::newRow("unknown notification skipped, data change kept")
            << (hex("02000000 01 00 94 03 01 03000000 aabbcc") + dataChange) << 2 << true << false;
}

void tst_ServiceMessages::publishResponse()
{
    QFETCH(QByteArray, notifications);
    QFETCH(int, changes);
    QFETCH(bool, hasData);
    QFETCH(bool, statusChange);
    // Subscription 11, one available sequence number (7), moreNotifications false, sequence 7 and
    // an epoch publish time come before the notifications. One Good result and an empty
    // diagnostics array come after them.
    const QByteArray bytes = responseHeader() + hex("0b000000 01000000 07000000 00 07000000")
            + hex("00803ed5deb19d01") + notifications + hex("01000000 00000000 00000000");
    BinaryReader r(bytes);
    const PublishResponse p = PublishResponse::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(p.subscriptionId, 11u);
    QCOMPARE(p.availableSequenceNumbers, QVector<quint32>{7});
    QCOMPARE(p.notificationMessage.sequenceNumber, 7u);
    QCOMPARE(p.notificationMessage.dataChanges.size(), changes);
    QCOMPARE(p.notificationMessage.hasData, hasData);
    QCOMPARE(p.notificationMessage.hasStatusChange, statusChange);
    QCOMPARE(p.results, QVector<StatusCode>{StatusCode::Good});
    if (changes) {
        const MonitoredItemNotification &first = p.notificationMessage.dataChanges[0];
        QCOMPARE(first.clientHandle, 1u);
        QCOMPARE(first.value.value.int32Values(), (QVector<qint32>{16, 32}));
        QCOMPARE(first.value.sourceTimestamp, DateTime::fromUnixMs(0));
        const MonitoredItemNotification &second = p.notificationMessage.dataChanges[1];
        QCOMPARE(second.clientHandle, 2u);
        QVERIFY(second.value.status.isOverflow());
    }
    if (statusChange)
        QCOMPARE(p.notificationMessage.statusChange,
                 StatusCode(StatusCode::BadSubscriptionIdInvalid));
}

void tst_ServiceMessages::republish()
{
    RepublishRequest req;
    req.header = header(12);
    req.subscriptionId = 11;
    req.retransmitSequenceNumber = 7;
    // Only the subscription id and the sequence number to resend follow the header.
    QCOMPARE(encoded(req).toHex(' '),
             (hex("01 00 40 03 00 00 0000000000000000 0c000000 00000000 ffffffff 10270000 000000")
              + hex("0b000000 07000000"))
                     .toHex(' '));
    // The message again: sequence number 7, one data change of one item.
    const QByteArray dataChange = hex("01 00 2b 03 01 16000000 01000000 "
                                      "01000000 01 86 01000000 10000000 ffffffff");
    const QByteArray bytes
            = responseHeader() + hex("07000000 00803ed5deb19d01 01000000") + dataChange;
    BinaryReader r(bytes);
    const RepublishResponse rr = RepublishResponse::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(rr.notificationMessage.sequenceNumber, 7u);
    QVERIFY(rr.notificationMessage.hasData);
    QCOMPARE(rr.notificationMessage.dataChanges.size(), 1);
    QCOMPARE(rr.notificationMessage.dataChanges[0].value.value.int32Values(), QVector<qint32>{16});
}

void tst_ServiceMessages::deleteRequests()
{
    DeleteMonitoredItemsRequest dm;
    dm.header = header(10);
    dm.subscriptionId = 11;
    dm.monitoredItemIds = {42, 43};
    QCOMPARE(encoded(dm).toHex(' '),
             (hex("01 00 0d 03 00 00 0000000000000000 0a000000 00000000 ffffffff 10270000 000000")
              + hex("0b000000 02000000 2a000000 2b000000"))
                     .toHex(' '));
    DeleteSubscriptionsRequest ds;
    ds.header = header(11);
    ds.subscriptionIds = {11};
    // Both delete requests share one header layout and differ only in type id and body. Each id
    // list is a count followed by UInt32 ids.
    QCOMPARE(encoded(ds).toHex(' '),
             (hex("01 00 4f 03 00 00 0000000000000000 0b000000 00000000 ffffffff 10270000 000000")
              + hex("01000000 0b000000"))
                     .toHex(' '));
    // A single DeleteResponse type decodes both answers. Here it holds two results, the second
    // 0x80420000, with null diagnostics.
    const QByteArray rBytes = responseHeader() + hex("02000000 00000000 00004280 ffffffff");
    BinaryReader r(rBytes);
    const DeleteResponse d = DeleteResponse::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(d.results,
             (QVector<StatusCode>{StatusCode::Good, StatusCode(StatusCode::Bad | 0x00420000u)}));
}

void tst_ServiceMessages::serviceFault()
{
    // A fault is a type id followed by nothing but a response header. Its service result is the
    // status the header carries.
    const QByteArray bytes
            = withType(TypeId::ServiceFault, responseHeader(StatusCode::BadSessionIdInvalid));
    BinaryReader r(bytes);
    QCOMPARE(decodeTypeId(r), quint32(TypeId::ServiceFault));
    const ServiceFault f = ServiceFault::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(f.header.serviceResult, StatusCode(StatusCode::BadSessionIdInvalid));

    // A string node id (encoding byte 03) is not a numeric type id, so decodeTypeId must return 0
    // for it.
    const QByteArray stringIdBytes = hex("03 00 00 01000000 41");

    BinaryReader stringId(stringIdBytes);
    QCOMPARE(decodeTypeId(stringId), 0u);
}

void tst_ServiceMessages::headersEveryField()
{
    // Every field its own value, so that one read or written in its
    // neighbour's place shows.
    RequestHeader req;
    // Each field gets a distinct value. If two were swapped in the writer, the bytes would differ.
    req.authenticationToken = NodeId::opaque(1, hex("c0ffee00"));
    req.timestamp = 0x0102030405060708LL;
    req.requestHandle = 0x21;
    req.returnDiagnostics = 0x3FF;
    req.auditEntryId = QStringLiteral("x");
    req.timeoutHint = 1500;
    req.additionalHeader = ExtensionObject::binary(NodeId(0, 5), hex("7f"));
    // The timestamp bytes come out reversed because integers are written little-endian. 1500 =
    // 0x5dc is dc 05 00 00. The additional header uses the two-byte node id form for id 5, binary
    // encoding, and a 1-byte body.
    QCOMPARE(encoded(req).toHex(' '),
             hex("05 0100 04000000 c0ffee00 | 0807060504030201 | 21000000 | ff030000 | "
                 "01000000 78 | dc050000 | 00 05 01 01000000 7f")
                     .toHex(' '));

    // The diagnostic mask 01 carries only the symbolic id 9. The string table holds two strings,
    // "a" and "bc". The additional header has type 6 and body 7e.
    const QByteArray bytes = hex("1817161514131211 | 31000000 | 00003480 | 01 09000000 | "
                                 "02000000 01000000 61 02000000 6263 | 00 06 01 01000000 7e");
    BinaryReader r(bytes);
    const ResponseHeader h = ResponseHeader::decode(r);
    QCOMPARE(r.status(), StatusCode(StatusCode::Good));
    QVERIFY(r.atEnd());
    QCOMPARE(h.timestamp, 0x1112131415161718LL);
    QCOMPARE(h.requestHandle, 0x31u);
    QCOMPARE(h.serviceResult, StatusCode(StatusCode::BadNodeIdUnknown));
    QCOMPARE(h.serviceDiagnostics.symbolicId, 9);
    QCOMPARE(h.stringTable, (QStringList{QStringLiteral("a"), QStringLiteral("bc")}));
    QCOMPARE(h.additionalHeader.typeId, NodeId(0, 6));
    QCOMPARE(int(h.additionalHeader.encoding), int(ExtensionObject::Binary));
    QCOMPARE(h.additionalHeader.body, hex("7e"));
    // Encoding the decoded header must give back the same bytes, so every field is kept in full
    // and in order.
    QCOMPARE(encoded(h).toHex(' '), bytes.toHex(' '));

    // A type id is a numeric node id of namespace 0; anything else is none.
    struct Case
    {
        const char *bytes;
        quint32 typeId;
        bool ok;
    };
    // Only numeric ids of namespace 0, in the two-byte, four-byte or full form, yield their
    // number. Namespace 1 or a string id yields 0 but leaves the reader ok. A four-byte id cut
    // short yields 0 and marks the reader failed.
    const Case cases[] = {
            {"01 00 77 02", 631, true},          {"00 0d", 13, true},
            {"02 00 00 77 02 00 00", 631, true}, {"01 01 77 02", 0, true},
            {"03 00 00 01000000 41", 0, true},   {"01 00 77", 0, false},
    };
    for (const Case &c : cases) {
        const QByteArray b = hex(c.bytes);
        BinaryReader t(b);
        QCOMPARE(decodeTypeId(t), c.typeId);
        QCOMPARE(t.ok(), c.ok);
    }
}

void tst_ServiceMessages::secureChannelEveryField()
{
    OpenSecureChannelRequest req;
    req.header = header(1);
    req.clientProtocolVersion = 2;
    req.requestType = OpenSecureChannelRequest::Renew;
    req.securityMode = 3;
    req.clientNonce = hex("abcd");
    req.requestedLifetime = 600000;
    // Renew is written as 1 and security mode 3 as its number. The 2-byte nonce gets a length
    // prefix. 600000 = 0x927c0 appears as c0 27 09 00.
    QCOMPARE(encoded(req).toHex(' '),
             (hex("01 00 be 01") + hex(nullHeaderHex)
              + hex("02000000 | 01000000 | 03000000 | 02000000 abcd | c0270900"))
                     .toHex(' '));
    // The defaults: protocol 0, a new token, mode None, no nonce, one hour.
    OpenSecureChannelRequest plain;
    plain.header = header(1);
    QCOMPARE(encoded(plain).toHex(' '),
             (hex("01 00 be 01") + hex(nullHeaderHex)
              + hex("00000000 | 00000000 | 01000000 | ffffffff | 80ee3600"))
                     .toHex(' '));

    // The creation time differs from the epoch fixture by 0xa710 - 0x8000 = 10000 ticks, which
    // must decode as 1 ms. The server nonce is 1 byte.
    const QByteArray bytes = responseHeader()
            + hex("03000000 | 07000000 | 09000000 | 10a73ed5deb19d01 | c0270900 | 01000000 ef");
    BinaryReader r(bytes);
    const OpenSecureChannelResponse o = OpenSecureChannelResponse::decode(r);
    QCOMPARE(r.status(), StatusCode(StatusCode::Good));
    QVERIFY(r.atEnd());
    QCOMPARE(o.serverProtocolVersion, 3u);
    QCOMPARE(o.securityToken.channelId, 7u);
    QCOMPARE(o.securityToken.tokenId, 9u);
    QCOMPARE(o.securityToken.createdAt, DateTime::fromUnixMs(1));
    QCOMPARE(o.securityToken.revisedLifetime, 600000u);
    QCOMPARE(o.serverNonce, hex("ef"));
}

void tst_ServiceMessages::transportEveryField()
{
    HelloMessage h;
    h.protocolVersion = 1;
    h.receiveBufferSize = 8192;
    h.sendBufferSize = 8193;
    h.maxMessageSize = 3;
    h.maxChunkCount = 4;
    // With a null URL (-1) the hello is 32 = 0x20 bytes: 8 + 5 × 4 + 4.
    QCOMPARE(h.encode().toHex(' '),
             hex("48454c46 20000000 01000000 00200000 01200000 03000000 04000000 ffffffff")
                     .toHex(' '));
    // The defaults: 64 KiB each way, no limit on messages or chunks.
    QCOMPARE(HelloMessage().encode().toHex(' '),
             hex("48454c46 20000000 00000000 00000100 00000100 00000000 00000000 ffffffff")
                     .toHex(' '));

    // Each field differs from its neighbours, so reading any field from the wrong position shows
    // up.
    const QByteArray aBytes = hex("05000000 01200000 02200000 03200000 04200000");
    BinaryReader a(aBytes);
    const AcknowledgeMessage ack = AcknowledgeMessage::decode(a);
    QVERIFY(a.ok());
    QVERIFY(a.atEnd());
    QCOMPARE(ack.protocolVersion, 5u);
    QCOMPARE(ack.receiveBufferSize, 8193u);
    QCOMPARE(ack.sendBufferSize, 8194u);
    QCOMPARE(ack.maxMessageSize, 8195u);
    QCOMPARE(ack.maxChunkCount, 8196u);

    // A reason of length -1 must decode as a null string, not an empty one.
    const QByteArray eBytes = hex("0000 8180 ffffffff");
    BinaryReader e(eBytes);
    const ErrorMessage err = ErrorMessage::decode(e);
    QVERIFY(e.ok());
    QCOMPARE(err.error, StatusCode(StatusCode::BadTcpNotEnoughResources));
    QVERIFY(err.reason.isNull());
    // One byte short of the last field: decoding must leave the reader in BadDecodingError rather
    // than returning a partial value as good.
    const QByteArray shortAck = hex("05000000 01200000 02200000 03200000 042000");
    BinaryReader s(shortAck);
    AcknowledgeMessage::decode(s);
    QCOMPARE(s.status(), StatusCode(StatusCode::BadDecodingError));
}

namespace {

// A length-prefixed UTF-8 string as the writer produces it, so fixtures can be built from
// literals.
QByteArray str(const char *s)
{
    QByteArray out;
    BinaryWriter w(&out);
    w.writeString(QString::fromUtf8(s));
    return out;
}

// An endpoint of the given mode, policy and transport with its tokens
// (already encoded) and a server description of one field each.
QByteArray endpointBytes(qint32 mode, const char *policy, const char *transport,
                         const QByteArray &tokens, int tokenCount)
{
    QByteArray e;
    BinaryWriter w(&e);
    w.writeRaw(str("opc.tcp://e:1"));
    w.writeRaw(str("urn:a") + str("urn:p") + hex("03") + str("de") + str("Name"));
    w.writeInt32(2);
    w.writeRaw(str("urn:g") + str("urn:d") + hex("02000000") + str("u1") + str("u2"));
    w.writeRaw(hex("02000000 cc01"));
    w.writeInt32(mode);
    w.writeRaw(policy ? str(policy) : hex("ffffffff"));
    w.writeInt32(tokenCount);
    w.writeRaw(tokens);
    w.writeRaw(transport ? str(transport) : hex("ffffffff"));
    w.writeByte(7);
    return e;
}

// A null policy id is written as length -1. The three trailing strings fill issuedTokenType,
// issuerEndpointUrl and securityPolicyUri in that order.
QByteArray tokenBytes(const char *policyId, qint32 type)
{
    QByteArray t;
    BinaryWriter w(&t);
    w.writeRaw(policyId ? str(policyId) : hex("ffffffff"));
    w.writeInt32(type);
    w.writeRaw(str("it") + str("ie") + str("sp"));
    return t;
}

} // namespace

void tst_ServiceMessages::endpointsEveryField()
{
    // One endpoint whose every field has a distinct value. Each check below then proves that field
    // lands in its own member.
    const QByteArray bytes = responseHeader() + hex("01000000")
            + endpointBytes(1, Uri::securityPolicyNone, Uri::transportBinary,
                            tokenBytes("pid", UserTokenPolicy::IssuedToken), 1);
    BinaryReader r(bytes);
    const GetEndpointsResponse g = GetEndpointsResponse::decode(r);
    QCOMPARE(r.status(), StatusCode(StatusCode::Good));
    QVERIFY(r.atEnd());
    QCOMPARE(g.endpoints.size(), 1);
    const EndpointDescription &e = g.endpoints.first();
    QCOMPARE(e.endpointUrl, QStringLiteral("opc.tcp://e:1"));
    QCOMPARE(e.server.applicationUri, QStringLiteral("urn:a"));
    QCOMPARE(e.server.productUri, QStringLiteral("urn:p"));
    QCOMPARE(e.server.applicationName.locale, QStringLiteral("de"));
    QCOMPARE(e.server.applicationName.text, QStringLiteral("Name"));
    QCOMPARE(e.server.applicationType, 2);
    QCOMPARE(e.server.gatewayServerUri, QStringLiteral("urn:g"));
    QCOMPARE(e.server.discoveryProfileUri, QStringLiteral("urn:d"));
    QCOMPARE(e.server.discoveryUrls, (QStringList{QStringLiteral("u1"), QStringLiteral("u2")}));
    QCOMPARE(e.serverCertificate, hex("cc01"));
    QCOMPARE(e.securityMode, 1);
    QCOMPARE(e.securityPolicyUri, QLatin1String(Uri::securityPolicyNone));
    QCOMPARE(e.userIdentityTokens.size(), 1);
    const UserTokenPolicy &t = e.userIdentityTokens.first();
    QCOMPARE(t.policyId, QStringLiteral("pid"));
    QCOMPARE(t.tokenType, qint32(UserTokenPolicy::IssuedToken));
    QCOMPARE(t.issuedTokenType, QStringLiteral("it"));
    QCOMPARE(t.issuerEndpointUrl, QStringLiteral("ie"));
    QCOMPARE(t.securityPolicyUri, QStringLiteral("sp"));
    QCOMPARE(e.transportProfileUri, QLatin1String(Uri::transportBinary));
    QCOMPARE(int(e.securityLevel), 7);

    // The client's description, written field by field.
    ApplicationDescription app;
    app.applicationUri = QStringLiteral("urn:a");
    app.productUri = QStringLiteral("urn:p");
    app.applicationName.locale = QStringLiteral("de");
    app.applicationName.text = QStringLiteral("Name");
    app.applicationType = 2;
    app.gatewayServerUri = QStringLiteral("urn:g");
    app.discoveryProfileUri = QStringLiteral("urn:d");
    app.discoveryUrls = QStringList{QStringLiteral("u1"), QStringLiteral("u2")};
    QCOMPARE(encoded(app).toHex(' '),
             (str("urn:a") + str("urn:p") + hex("03") + str("de") + str("Name") + hex("02000000")
              + str("urn:g") + str("urn:d") + hex("02000000") + str("u1") + str("u2"))
                     .toHex(' '));
    // A client by default, with nothing else set.
    QCOMPARE(encoded(ApplicationDescription()).toHex(' '),
             hex("ffffffff ffffffff 00 01000000 ffffffff ffffffff 00000000").toHex(' '));
}

void tst_ServiceMessages::anonymousPolicyChoice_data()
{
    QTest::addColumn<QByteArray>("endpoints");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("policyId");
    const char *none = Uri::securityPolicyNone;
    const char *binary = Uri::transportBinary;
    const QByteArray anon = tokenBytes("anon", UserTokenPolicy::Anonymous);
    const QString noPolicy;
    // The rows show the rules: mode must be 1, the policy None, the transport binary or absent,
    // and the token type anonymous (type 0 also counts). The first endpoint that fits wins, and
    // tokens of other types are passed over.
    QTest::newRow("None, binary, anonymous")
            << endpointBytes(1, none, binary, anon, 1) << 1 << QStringLiteral("anon");
    QTest::newRow("no transport named")
            << endpointBytes(1, none, nullptr, anon, 1) << 1 << QStringLiteral("anon");
    QTest::newRow("mode Sign") << endpointBytes(2, none, binary, anon, 1) << 1 << noPolicy;
    QTest::newRow("mode invalid") << endpointBytes(0, none, binary, anon, 1) << 1 << noPolicy;
    QTest::newRow("another policy") << endpointBytes(
            1, "http://opcfoundation.org/UA/SecurityPolicy#Basic256", binary, anon, 1)
                                    << 1 << noPolicy;
    QTest::newRow("another transport") << endpointBytes(
            1, none, "http://opcfoundation.org/UA-Profile/Transport/https-uabinary", anon, 1)
                                       << 1 << noPolicy;
    QTest::newRow("user name and certificate only")
            << endpointBytes(1, none, binary,
                             tokenBytes("user", UserTokenPolicy::UserName)
                                     + tokenBytes("cert", UserTokenPolicy::Certificate),
                             2)
            << 1 << noPolicy;
    QTest::newRow("anonymous after a user name") << endpointBytes(
            1, none, binary, tokenBytes("user", UserTokenPolicy::UserName) + anon, 2)
                                                 << 1 << QStringLiteral("anon");
    // An anonymous token without an id gives an empty but non-null string. It is found, unlike the
    // rows where nothing fits.
    QTest::newRow("anonymous without an id")
            << endpointBytes(1, none, binary, tokenBytes(nullptr, UserTokenPolicy::Anonymous), 1)
            << 1 << QString(QLatin1String(""));
    QTest::newRow("the first endpoint that fits")
            << (endpointBytes(2, none, binary, tokenBytes("signed", 0), 1)
                + endpointBytes(1, none, binary, tokenBytes("first", 0), 1)
                + endpointBytes(1, none, binary, tokenBytes("second", 0), 1))
            << 3 << QStringLiteral("first");
}

void tst_ServiceMessages::anonymousPolicyChoice()
{
    QFETCH(QByteArray, endpoints);
    QFETCH(int, count);
    QFETCH(QString, policyId);
    QByteArray bytes = responseHeader();
    BinaryWriter w(&bytes);
    // The endpoint count is written after the header, and the rows' bytes are appended after it.
    w.writeInt32(count);
    bytes += endpoints;
    BinaryReader r(bytes);
    const GetEndpointsResponse g = GetEndpointsResponse::decode(r);
    QCOMPARE(r.status(), StatusCode(StatusCode::Good));
    QVERIFY(r.atEnd());
    QCOMPARE(g.endpoints.size(), count);
    const QString got = g.anonymousPolicyId();
    QCOMPARE(got, policyId);
    // QCOMPARE treats a null and an empty QString as equal, so null-ness is checked on its own.
    QCOMPARE(got.isNull(), policyId.isNull());
}

void tst_ServiceMessages::sessionAnswersSkipWhatTheyDoNotKeep()
{
    // A session answer with a certificate, an endpoint, two software
    // certificates and a signature, each of which must be stepped over
    // exactly for the last field to be read.
    const QByteArray bytes = responseHeader()
            + hex("01 01 e9 03 | 01 02 07 00 | 000000000000f03f | 01000000 aa | 02000000 bbcc")
            + hex("01000000")
            + endpointBytes(1, Uri::securityPolicyNone, Uri::transportBinary, tokenBytes("anon", 0),
                            1)
            + hex("02000000 01000000 01 02000000 0203 | 00000000 ffffffff") + str("alg")
            + hex("03000000 040506") + hex("78563412");
    BinaryReader r(bytes);
    const CreateSessionResponse c = CreateSessionResponse::decode(r);
    QCOMPARE(r.status(), StatusCode(StatusCode::Good));
    QVERIFY(r.atEnd());
    QCOMPARE(c.sessionId, NodeId(1, 1001));
    QCOMPARE(c.authenticationToken, NodeId(2, 7));
    QCOMPARE(c.revisedSessionTimeout, 1.0);
    QCOMPARE(c.serverNonce, hex("aa"));
    QCOMPARE(c.serverCertificate, hex("bbcc"));
    QCOMPARE(c.serverEndpoints.size(), 1);
    QCOMPARE(c.serverEndpoints.first().userIdentityTokens.first().policyId, QStringLiteral("anon"));
    QCOMPARE(c.maxRequestMessageSize, 0x12345678u);

    // An Uncertain service result is data, not a decoding failure, so the reader stays Good. Two
    // diagnostic entries (empty, then symbolic id 9) must be consumed for atEnd to hold.
    const QByteArray aBytes = responseHeader(StatusCode::Uncertain)
            + hex("02000000 5566 | 02000000 00000000 00003480 | 02000000 00 01 09000000");
    BinaryReader a(aBytes);
    const ActivateSessionResponse act = ActivateSessionResponse::decode(a);
    QCOMPARE(a.status(), StatusCode(StatusCode::Good));
    QVERIFY(a.atEnd());
    QCOMPARE(act.header.serviceResult, StatusCode(StatusCode::Uncertain));
    QCOMPARE(act.serverNonce, hex("5566"));
    QCOMPARE(act.results,
             (QVector<StatusCode>{StatusCode::Good, StatusCode(StatusCode::BadNodeIdUnknown)}));

    ActivateSessionRequest req;
    req.header = header(1);
    req.localeIds = QStringList{QStringLiteral("de")};
    req.anonymousPolicyId = QStringLiteral("0");
    // One locale is written as a string array. The token body is 5 bytes: a 4-byte length and the
    // one character of the id "0".
    QCOMPARE(encoded(req).toHex(' '),
             (hex("01 00 d3 01") + hex(nullHeaderHex) + hex("ffffffff ffffffff | 00000000")
              + hex("01000000") + str("de") + hex("01 00 41 01 01 05000000 01000000 30")
              + hex("ffffffff ffffffff"))
                     .toHex(' '));

    CloseSessionRequest keep;
    keep.header = header(4);
    keep.deleteSubscriptions = false;
    QCOMPARE(encoded(keep).right(1), hex("00"));
}

void tst_ServiceMessages::itemRequestsEveryField()
{
    ReadRequest read;
    read.header = header(6);
    read.maxAge = 500;
    read.timestampsToReturn = TimestampsToReturn::Server;
    ReadValueId node;
    node.nodeId = NodeId(2, 9);
    node.attributeId = AttributeId::DisplayName;
    node.indexRange = QStringLiteral("1:2");
    node.dataEncoding.namespaceIndex = 3;
    node.dataEncoding.name = QStringLiteral("B");
    read.nodesToRead = {node};
    // 500.0 is 0x407f400000000000 and Server is 1. The node id takes the four-byte form for
    // namespace 2, id 9. Then come attribute 4, a 3-byte index range and a qualified name with
    // namespace 3 and name "B".
    QCOMPARE(encoded(read).toHex(' '),
             (hex("01 00 77 02")
              + hex("00 00 0000000000000000 06000000 00000000 ffffffff "
                    "10270000 000000")
              + hex("0000000000407f40 01000000 01000000")
              + hex("01 02 0900 04000000 03000000 313a32 0300 01000000 42"))
                     .toHex(' '));
    // Read asks for no timestamps by default, and for the value attribute.
    ReadRequest plain;
    plain.header = header(6);
    plain.nodesToRead = {ReadValueId{}};
    // The tail is 24 bytes: 4 for timestamps, 4 for the count, 2 for the null node id, 4 for
    // attribute 13, 4 for the null range, 2 for the namespace and 4 for the null name.
    QCOMPARE(encoded(plain).right(4 + 4 + 2 + 4 + 4 + 2 + 4).toHex(' '),
             hex("03000000 01000000 00 00 0d000000 ffffffff 0000 ffffffff").toHex(' '));

    CreateMonitoredItemsRequest req;
    req.header = header(8);
    req.subscriptionId = 0x0102;
    req.timestampsToReturn = TimestampsToReturn::Both;
    MonitoredItemCreateRequest item;
    item.itemToMonitor.nodeId = NodeId(1, 5104);
    item.monitoringMode = MonitoringMode::Sampling;
    item.requestedParameters.clientHandle = 5;
    item.requestedParameters.samplingInterval = 12.5;
    item.requestedParameters.filter = ExtensionObject::binary(NodeId(0, 724), hex("ab"));
    item.requestedParameters.queueSize = 3;
    item.requestedParameters.discardOldest = true;
    req.itemsToCreate = {item};
    // Subscription 0x0102 appears as 02 01 00 00 and Both as 2. 12.5 is 0x4029000000000000. The
    // filter is a binary extension object of type 0x2d4 = 724 with a 1-byte body.
    QCOMPARE(encoded(req).toHex(' '),
             (hex("01 00 ef 02")
              + hex("00 00 0000000000000000 08000000 00000000 ffffffff "
                    "10270000 000000")
              + hex("02010000 02000000 01000000")
              + hex("01 01 f0 13 0d000000 ffffffff 0000 ffffffff")
              + hex("01000000 05000000 0000000000002940 01 00 d4 02 01 01000000 ab 03000000 01"))
                     .toHex(' '));
    // An item reports by default, sampled at the publishing rate, one value
    // queued and the oldest dropped.
    MonitoredItemCreateRequest plainItem;
    // By default the mode is 2, the handle 0, the sampling interval -1.0 (bf f0 as the high
    // bytes), the filter empty, the queue 1 and discardOldest 01.
    QCOMPARE(encoded(plainItem).toHex(' '),
             hex("00 00 0d000000 ffffffff 0000 ffffffff | 02000000 00000000 000000000000f0bf "
                 "000000 01000000 01")
                     .toHex(' '));

    // A result with a filter result is read to its end.
    const QByteArray rBytes = responseHeader()
            + hex("01000000 | 00003480 07000000 0000000000002940 03000000 01 00 d4 02 01 "
                  "02000000 cdef | ffffffff");
    BinaryReader r(rBytes);
    const CreateMonitoredItemsResponse c = CreateMonitoredItemsResponse::decode(r);
    QCOMPARE(r.status(), StatusCode(StatusCode::Good));
    QVERIFY(r.atEnd());
    QCOMPARE(c.results.size(), 1);
    QCOMPARE(c.results[0].statusCode, StatusCode(StatusCode::BadNodeIdUnknown));
    QCOMPARE(c.results[0].monitoredItemId, 7u);
    QCOMPARE(c.results[0].revisedSamplingInterval, 12.5);
    QCOMPARE(c.results[0].revisedQueueSize, 3u);
    QCOMPARE(c.results[0].filterResult.typeId, NodeId(0, 724));
    QCOMPARE(c.results[0].filterResult.body, hex("cdef"));

    CreateSubscriptionRequest sub;
    sub.header = header(7);
    sub.requestedPublishingInterval = 12.5;
    sub.requestedLifetimeCount = 3;
    sub.requestedMaxKeepAliveCount = 4;
    sub.maxNotificationsPerPublish = 5;
    sub.publishingEnabled = false;
    sub.priority = 6;
    QCOMPARE(encoded(sub).toHex(' '),
             (hex("01 00 13 03")
              + hex("00 00 0000000000000000 07000000 00000000 ffffffff "
                    "10270000 000000")
              + hex("0000000000002940 03000000 04000000 05000000 00 06"))
                     .toHex(' '));
    // Four notices a second by default.
    CreateSubscriptionRequest plainSub;
    plainSub.header = header(7);
    // The last 22 bytes are 8 + 4 + 4 + 4 + 1 + 1. The default interval 250.0 is
    // 0x406f400000000000.
    QCOMPARE(encoded(plainSub).right(22).toHex(' '),
             hex("0000000000406f40 10270000 0a000000 00000000 01 00").toHex(' '));
}

void tst_ServiceMessages::notificationMessageEveryField()
{
    // A data change in another namespace, one in XML, one without a body, and
    // one that counts: each is a notification, only the last is read.
    const QByteArray count = hex("01000000 03000000 01 0d 0800000000000000 ffffffff");
    // Four notifications. The first is in namespace 1 and the second uses encoding 02 with a
    // 1-byte body; both are skipped by their lengths. The third has no body. Only the fourth is
    // decoded. The sequence numbers are [8, 9], moreNotifications is 01 and there are two results.
    const QByteArray bytes = responseHeader()
            + hex("0c000000 | 02000000 08000000 09000000 | 01 | 09000000 | 10a73ed5deb19d01")
            + hex("04000000 | 01 01 2b 03 01 01000000 00 | 01 00 2b 03 02 01000000 3c | "
                  "01 00 2b 03 00")
            + hex("01 00 2b 03 01") + hex("16000000") + count
            + hex("02000000 00000000 00002880 | ffffffff");
    BinaryReader r(bytes);
    const PublishResponse p = PublishResponse::decode(r);
    QCOMPARE(r.status(), StatusCode(StatusCode::Good));
    QVERIFY(r.atEnd());
    QCOMPARE(p.subscriptionId, 12u);
    QCOMPARE(p.availableSequenceNumbers, (QVector<quint32>{8, 9}));
    QVERIFY(p.moreNotifications);
    const NotificationMessage &m = p.notificationMessage;
    QCOMPARE(m.sequenceNumber, 9u);
    QCOMPARE(m.publishTime, DateTime::fromUnixMs(1));
    QVERIFY(m.hasData);
    QVERIFY(!m.hasStatusChange);
    QCOMPARE(m.dataChanges.size(), 1);
    QCOMPARE(m.dataChanges[0].clientHandle, 3u);
    QVERIFY(m.dataChanges[0].value.hasValue);
    QVERIFY(!m.dataChanges[0].value.hasStatus);
    QCOMPARE(m.dataChanges[0].value.value.integerValues(), QVector<qint64>{8});
    QCOMPARE(int(m.dataChanges[0].value.value.type()), int(BuiltinType::DateTime));
    QCOMPARE(p.results,
             (QVector<StatusCode>{StatusCode::Good,
                                  StatusCode(StatusCode::BadSubscriptionIdInvalid)}));

    // Only notifications without a body: data all the same, none kept.
    const QByteArray empty = responseHeader() + hex("05000000 10a73ed5deb19d01 01000000 000000");
    BinaryReader e(empty);
    const RepublishResponse rr = RepublishResponse::decode(e);
    QVERIFY(e.ok());
    QVERIFY(e.atEnd());
    QCOMPARE(rr.header.requestHandle, 5u);
    QCOMPARE(rr.notificationMessage.sequenceNumber, 5u);
    QCOMPARE(rr.notificationMessage.publishTime, DateTime::fromUnixMs(1));
    QVERIFY(rr.notificationMessage.hasData);
    QVERIFY(rr.notificationMessage.dataChanges.isEmpty());

    // A data change body that runs short fails the whole answer.
    const QByteArray broken = responseHeader()
            + hex("05000000 10a73ed5deb19d01 01000000 01 00 2b 03 01 05000000 02000000 01");
    BinaryReader b(broken);
    RepublishResponse::decode(b);
    QCOMPARE(b.status(), StatusCode(StatusCode::BadDecodingError));
}

void tst_ServiceMessages::smallestElementsCountPairs_data()
{
    // An array's count is checked against the bytes left at its element's
    // smallest size: eight of the smallest are taken; one more is refused.
    QTest::addColumn<QString>("what");
    QTest::newRow("monitored item results") << QStringLiteral("items");
    QTest::newRow("data changes") << QStringLiteral("changes");
    QTest::newRow("notifications") << QStringLiteral("notifications");
    QTest::newRow("user token policies") << QStringLiteral("tokens");
}

void tst_ServiceMessages::smallestElementsCountPairs()
{
    QFETCH(QString, what);
    constexpr int n = 8;
    // Builds an answer that claims count elements of the smallest size for the chosen kind but
    // always holds n of them, followed by whatever trails the array in that message.
    const auto build = [&](int count) {
        QByteArray bytes = responseHeader();
        BinaryWriter w(&bytes);
        if (what == QLatin1String("items")) {
            w.writeInt32(count);
            for (int i = 0; i < n; ++i)
                w.writeRaw(hex("00000000 01000000 0000000000000000 00000000 000000"));
            w.writeInt32(-1);
        } else if (what == QLatin1String("changes")) {
            QByteArray body;
            BinaryWriter b(&body);
            b.writeInt32(count);
            for (int i = 0; i < n; ++i)
                b.writeRaw(hex("01000000 00"));
            b.writeInt32(-1);
            w.writeRaw(hex("05000000 10a73ed5deb19d01 01000000 01 00 2b 03 01"));
            w.writeByteString(body);
        } else if (what == QLatin1String("notifications")) {
            w.writeRaw(hex("05000000 10a73ed5deb19d01"));
            w.writeInt32(count);
            for (int i = 0; i < n; ++i)
                w.writeRaw(hex("000000"));
        } else {
            // Each token has a null id, type 0 and three null strings. The endpoint gets a null
            // transport, so no more than these bytes and the level follow the tokens.
            QByteArray tokens;
            for (int i = 0; i < n; ++i)
                tokens += hex("ffffffff 00000000 ffffffff ffffffff ffffffff");
            w.writeInt32(1);
            w.writeRaw(endpointBytes(1, Uri::securityPolicyNone, nullptr, tokens, count));
        }
        return bytes;
    };
    const auto decodedCount = [&](const QByteArray &bytes, StatusCode *status) {
        BinaryReader r(bytes);
        int got = -1;
        if (what == QLatin1String("items")) {
            got = CreateMonitoredItemsResponse::decode(r).results.size();
        } else if (what == QLatin1String("changes")) {
            got = RepublishResponse::decode(r).notificationMessage.dataChanges.size();
        } else if (what == QLatin1String("notifications")) {
            const RepublishResponse rr = RepublishResponse::decode(r);
            got = rr.notificationMessage.hasData ? n : 0;
        } else {
            const GetEndpointsResponse g = GetEndpointsResponse::decode(r);
            got = g.endpoints.isEmpty() ? 0 : g.endpoints.first().userIdentityTokens.size();
        }
        // If decoding succeeds but bytes remain, elements were read at a size other than the one
        // built. The value -2 makes that case fail the count comparison.
        if (r.ok() && !r.atEnd())
            got = -2; // not read to its end
        *status = r.status();
        return got;
    };
    StatusCode status;
    QCOMPARE(decodedCount(build(n), &status), n);
    QCOMPARE(status, StatusCode(StatusCode::Good));
    // At n + 1 the count check must refuse the array with BadDecodingError before reading runs
    // past the buffer.
    decodedCount(build(n + 1), &status);
    QCOMPARE(status, StatusCode(StatusCode::BadDecodingError));
}

// The tests need no Qt application object. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_APPLESS_MAIN(tst_ServiceMessages)
#include "tst_servicemessages.moc"
