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

QByteArray hex(const char *s)
{
    return QByteArray::fromHex(QByteArray(s).replace(' ', "").replace('|', ""));
}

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
    RequestHeader h;
    h.requestHandle = handle;
    h.timeoutHint = timeoutHint;
    return h;
}

const char nullHeaderHex[] = "00 00 | 0000000000000000 | 01000000 | 00000000 | ffffffff | 10270000 "
                             "| 000000";
// Response header: handle 5, given result, no diagnostics, empty string table.
QByteArray responseHeader(quint32 result = 0)
{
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

QByteArray withType(quint32 typeId, const QByteArray &rest)
{
    QByteArray out;
    BinaryWriter w(&out);
    encodeTypeId(w, typeId);
    return out + rest;
}

} // namespace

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
};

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

    const QByteArray eBytes = hex("0000 7e80 03000000 626164");

    BinaryReader e(eBytes);
    const ErrorMessage err = ErrorMessage::decode(e);
    QVERIFY(e.ok());
    QCOMPARE(err.error, StatusCode(StatusCode::BadTcpMessageTypeInvalid));
    QCOMPARE(err.reason, QStringLiteral("bad"));
}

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
    body.clear();
    req.encode(w);
    const QByteArray renew = enc.encodeOpen(2, body);
    const QByteArray rBytes = renew.mid(8);
    BinaryReader r(rBytes);
    QCOMPARE(r.readUInt32(), 7u);
    QCOMPARE(renew.mid(71, 8), hex("02000000 02000000"));
}

void tst_ServiceMessages::openSecureChannelResponse()
{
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
    CloseSecureChannelRequest c;
    c.header = header(1);
    MessageEncoder enc;
    enc.setChannel(7, 3);
    QByteArray body;
    BinaryWriter w(&body);
    c.encode(w);
    const QByteArray chunk = enc.encodeClose(9, body);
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
    const QByteArray expected = hex("01 00 cd 01")
            + hex("00 00 0000000000000000 02000000 00000000 ffffffff 10270000 000000")
            + hex("05000000 75726e3a63 ffffffff 00 01000000 ffffffff ffffffff 00000000")
            + hex("ffffffff 0d000000 6f70632e7463703a2f2f683a31 01000000 73") + hex("20000000")
            + QByteArray(32, '\x11') + hex("ffffffff 00000000004ced40 00000000");
    QCOMPARE(encoded(req).toHex(' '), expected.toHex(' '));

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
    const QByteArray expected = hex("01 00 d3 01")
            + hex("05 01 00 04000000 c0ffee00 0000000000000000 03000000 00000000 ffffffff "
                  "10270000 000000")
            + hex("ffffffff ffffffff | 00000000 | 00000000")
            + hex("01 00 41 01 01 0D 00 00 00 09 00 00 00 61 6E 6F 6E 79 6D 6F 75 73")
            + hex("ffffffff ffffffff");
    QCOMPARE(encoded(req).toHex(' '), expected.toHex(' '));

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
    QCOMPARE(encoded(req).toHex(' '),
             (hex("01 00 d9 01 00 00 0000000000000000 04000000 00000000 ffffffff 10270000 000000")
              + hex("01"))
                     .toHex(' '));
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
    QVERIFY(!rr.results[1].value.toBoolean(&enabled));
    QCOMPARE(rr.results[2].status, StatusCode(StatusCode::BadNodeIdUnknown));
}

void tst_ServiceMessages::readAsksForTheTimestampsChosen_data()
{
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
    QByteArray bytes = responseHeader();
    BinaryWriter w(&bytes);
    w.writeInt32(count);
    bytes += QByteArray(count, '\0');
    w.writeInt32(-1);
    BinaryReader r(bytes);
    const ReadResponse rr = ReadResponse::decode(r);
    QCOMPARE(r.status().code(), status);
    QCOMPARE(rr.results.size(), status == 0 ? count : 0);
}

void tst_ServiceMessages::createSubscription()
{
    CreateSubscriptionRequest req;
    req.header = header(7);
    req.requestedPublishingInterval = 50;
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
    QCOMPARE(encoded(req).toHex(' '),
             (hex("01 00 ef 02 00 00 0000000000000000 08000000 00000000 ffffffff 10270000 000000")
              + hex("0b000000 00000000 01000000")
              + hex("01 01 f0 13 0d000000 ffffffff 0000 ffffffff")
              + hex("02000000 01000000 0000000000004940 000000 64000000 00"))
                     .toHex(' '));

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
    QTest::newRow("status change")
            << hex("01000000 01 00 34 03 01 05000000 00002880 00") << 0 << true << true;
    QTest::newRow("unknown notification skipped, data change kept")
            << (hex("02000000 01 00 94 03 01 03000000 aabbcc") + dataChange) << 2 << true << false;
}

void tst_ServiceMessages::publishResponse()
{
    QFETCH(QByteArray, notifications);
    QFETCH(int, changes);
    QFETCH(bool, hasData);
    QFETCH(bool, statusChange);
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
    QCOMPARE(encoded(ds).toHex(' '),
             (hex("01 00 4f 03 00 00 0000000000000000 0b000000 00000000 ffffffff 10270000 000000")
              + hex("01000000 0b000000"))
                     .toHex(' '));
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
    const QByteArray bytes
            = withType(TypeId::ServiceFault, responseHeader(StatusCode::BadSessionIdInvalid));
    BinaryReader r(bytes);
    QCOMPARE(decodeTypeId(r), quint32(TypeId::ServiceFault));
    const ServiceFault f = ServiceFault::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(f.header.serviceResult, StatusCode(StatusCode::BadSessionIdInvalid));

    const QByteArray stringIdBytes = hex("03 00 00 01000000 41");

    BinaryReader stringId(stringIdBytes);
    QCOMPARE(decodeTypeId(stringId), 0u);
}

QTEST_APPLESS_MAIN(tst_ServiceMessages)
#include "tst_servicemessages.moc"
