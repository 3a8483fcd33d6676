// The OPC UA client against a real, independent server (node-opcua): the
// connection and its renewals, the services, the errors a server gives, and
// a cancel.
#include "callduringwait.h"
#include "clienttesting.h"
#include "opcuatestproxy.h"
#include "opcuatestserver.h"
#include "opcuateststatuscodes.h"
#include "statuscodetesting.h"

#include "opcua/binaryreader.h"
#include "opcua/client.h"
#include "opcua/extensionobject.h"
#include "opcua/logging.h"
#include "opcua/securechannelmessages.h"
#include "opcua/serviceheaders.h"
#include "opcua/subscriptionservices.h"
#include "tests/peers/machinelateness.h"
#include "tests/peers/peerwait.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace OpcUa;
using namespace ClientTesting;

class tst_Client : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsParameters_data();
    void readsParameters();
    void renewsSecureChannel();
    void renewsAtThreeQuartersOfTheLifetime();
    void refusedConnection();
    void unansweredConnectTimesOut();
    void urlWithoutPortGoesToPort4840();
    void hugeAcknowledgedBuffersAreHandled();
    void acknowledgedSizesAreTakenEachWay_data();
    void acknowledgedSizesAreTakenEachWay();
    void multiChunkAnswersLeaveNothingPending();
    void badServiceResultIsTheCallsResult_data();
    void badServiceResultIsTheCallsResult();
    void readAnswerShortOfAResultIsRefused();
    void readOfTheMostNodesGoesOut();
    void wireDumpMasksTheSessionToken();
    void requestsCarryTheirSettings_data();
    void requestsCarryTheirSettings();
    void serverErrorIsTheResult_data();
    void serverErrorIsTheResult();
    void serverRefusesWhatItCannotTake_data();
    void serverRefusesWhatItCannotTake();
    void secureChannelOfAnotherPolicyIsRefused_data();
    void secureChannelOfAnotherPolicyIsRefused();
    void timedOutRequestGivesTheConnectionUp();
    void cancelEndsTheWaitUnderWay_data();
    void cancelEndsTheWaitUnderWay();

private:
    // A status of the standard by its name, as node-opcua tells it.
    StatusCode standard(const QString &name) const { return StatusCode(m_standard.code(name)); }

    OpcUaTestStatusCodes m_standard;
    OpcUaTestServer m_server;
};

void tst_Client::initTestCase()
{
    const QString started = startServer(&m_server);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QVERIFY2(m_standard.load(), qPrintable(m_standard.error()));
}

void tst_Client::readsParameters_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("address") << QStringLiteral("127.0.0.1");
    // Looked up first; the name's other addresses may refuse.
    QTest::newRow("host name") << QStringLiteral("localhost");
}

void tst_Client::readsParameters()
{
    QFETCH(QString, host);
    Client client;
    const QString url = QStringLiteral("opc.tcp://%1:%2").arg(host).arg(m_server.port());
    QCOMPARE(client.connect(url), StatusCode(StatusCode::Good));
    QVERIFY(client.isConnected());
    QVector<DataValue> values;
    const QVector<ReadValueId> nodes{valueOf(4992), valueOf(4994), valueOf(4995),
                                     valueOf(4996), valueOf(4997), valueOf(4998),
                                     valueOf(4999), valueOf(6016), valueOf(4242)};
    QCOMPARE(client.read(nodes, &values), StatusCode(StatusCode::Good));
    QCOMPARE(values.size(), nodes.size());
    bool enabled = false;
    QVERIFY(values[0].value.toBoolean(&enabled));
    QVERIFY(enabled);
    const double expected[] = {25600, 25600, 0.0625, 0.5, 2, -1};
    for (int i = 0; i < 6; ++i) {
        double v = 0;
        QVERIFY2(values[1 + i].value.toDouble(&v), qPrintable(QString::number(i)));
        QCOMPARE(v, expected[i]);
    }
    QVERIFY(values[7].value.toBoolean(&enabled));
    QVERIFY(!enabled);
    // An unknown node fails alone, with its own status.
    QCOMPARE(values[8].status.condition(), StatusCode(StatusCode::BadNodeIdUnknown));
    client.disconnect();
    QVERIFY(!client.isConnected());
    QCOMPARE(client.read(nodes, &values), StatusCode(StatusCode::BadServerNotConnected));
}

void tst_Client::renewsSecureChannel()
{
    ClientConfig config;
    config.secureChannelLifetimeMs = 1000;
    Client client(config);
    QCOMPARE(client.connect(m_server.endpointUrl()), StatusCode(StatusCode::Good));
    const quint32 firstToken = client.secureChannelTokenId();
    const QDeadlineTimer until = PeerWait::deadline();
    // Reads keep going across renewals of the token.
    QVector<DataValue> values;
    while (!until.hasExpired() && client.secureChannelRenewals() < 2) {
        QCOMPARE(client.runIterate(100), StatusCode(StatusCode::Good));
        QCOMPARE(client.read({valueOf(4994)}, &values), StatusCode(StatusCode::Good));
    }
    QVERIFY2(client.secureChannelRenewals() >= 2,
             qPrintable(QString::number(client.secureChannelRenewals())));
    QVERIFY(client.secureChannelTokenId() != firstToken);
    QVERIFY(client.isConnected());
}

// The client asks for a new token once three quarters of the lifetime the
// server granted have passed since the last one came: not before, and not
// much later (what the machine withheld from this process aside).
void tst_Client::renewsAtThreeQuartersOfTheLifetime()
{
    ClientConfig config;
    config.secureChannelLifetimeMs = 2000;
    MachineLateness lateness;
    QStringList log;
    QVector<qint64> times;
    WireCapture capture(&log, &times);
    StatusCode st;
    {
        Client client(config);
        st = client.connect(m_server.endpointUrl());
        const QDeadlineTimer until = PeerWait::deadline();
        while (st == StatusCode::Good && client.secureChannelRenewals() < 3 && !until.hasExpired())
            st = client.runIterate(20);
    }
    capture.stop();
    QCOMPARE(st, StatusCode(StatusCode::Good));

    // Each token that came, and the request for the next one.
    int renewals = 0;
    qint64 grantedAt = -1;
    quint32 lifetime = 0;
    for (int i = 0; i < log.size(); ++i) {
        const QString &dump = log[i];
        const QStringList bytes = dumpBytes(dump);
        if (dump.startsWith(QLatin1String("<- OPN"))) {
            const QByteArray body = PublishTrace::bytesOf(bytes);
            BinaryReader r(body);
            QCOMPARE(decodeTypeId(r), quint32(TypeId::OpenSecureChannelResponse));
            lifetime = OpenSecureChannelResponse::decode(r).securityToken.revisedLifetime;
            QVERIFY(r.ok());
            grantedAt = times[i];
        } else if (dump.startsWith(QLatin1String("->"))
                   && bytes.mid(0, 4).join(QLatin1Char(' ')) == QLatin1String("4f 50 4e 46")
                   && grantedAt >= 0) {
            ++renewals;
            const qint64 due = qint64(lifetime) * 3 / 4;
            const qint64 after = times[i] - grantedAt;
            // Timed from the token's log line, a little before the client
            // takes it: never less; a millisecond for whole-millisecond clocks.
            const qint64 bound = lateness.allowedMs(due + PeerWait::scaledMs(200, lifetime / 4),
                                                    grantedAt, times[i]);
            QVERIFY2(after >= due - 1 && after <= bound,
                     qPrintable(QStringLiteral("renewal %1 asked %2 ms after a token of %3 ms "
                                               "came, due at %4; %5")
                                        .arg(renewals)
                                        .arg(after)
                                        .arg(lifetime)
                                        .arg(due)
                                        .arg(lateness.describe(grantedAt, times[i]))));
            grantedAt = -1;
        }
    }
    QVERIFY2(renewals >= 3, qPrintable(QString::number(renewals)));
}

void tst_Client::refusedConnection()
{
    Client client;
    QElapsedTimer t;
    t.start();
    // Port 1 of the loopback listens nowhere.
    const StatusCode st = client.connect(QStringLiteral("opc.tcp://127.0.0.1:1"));
    QCOMPARE(st, StatusCode(StatusCode::BadConnectionRejected));
    // Refused at once, not after the connect time-out.
    QVERIFY2(t.elapsed() < PeerWait::scaledMs(3000, ClientConfig().timeoutMs),
             qPrintable(QString::number(t.elapsed())));
    QCOMPARE(client.connect(QStringLiteral("http://127.0.0.1:4840")),
             StatusCode(StatusCode::BadTcpEndpointUrlInvalid));
    // A URL of 4095 bytes is tried (and refused by the port), one of 4096
    // is not taken at all.
    const QString base = QStringLiteral("opc.tcp://127.0.0.1:1/");
    const QString longest = base + QString(4095 - base.size(), QLatin1Char('p'));
    const StatusCode tried = client.connect(longest);
    QVERIFY(tried.isBad());
    QVERIFY2(tried != StatusCode::BadTcpEndpointUrlInvalid, qPrintable(tried.toString()));
    QCOMPARE(client.connect(longest + QLatin1Char('p')),
             StatusCode(StatusCode::BadTcpEndpointUrlInvalid));
}

// A listener whose queue is full answers no more connection requests: the
// connect gets no answer at all and ends with the time-out, told as such,
// where a refused one (above) is told as refused.
void tst_Client::unansweredConnectTimesOut()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(fd >= 0);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(sa);
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&sa), len) == 0);
    QVERIFY(::listen(fd, 0) == 0);
    QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len) == 0);
    const quint16 port = ntohs(sa.sin_port);
    // The one connection the queue holds; it is never accepted.
    QTcpSocket filler;
    filler.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(filler.waitForConnected(int(PeerWait::scaledMs(2000))));
    ClientConfig config;
    config.timeoutMs = 300;
    Client client(config);
    QElapsedTimer t;
    t.start();
    const StatusCode st = client.connect(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(port));
    QCOMPARE(st, StatusCode(StatusCode::BadTimeout));
    QVERIFY2(t.elapsed() >= config.timeoutMs - 1, qPrintable(QString::number(t.elapsed())));
}

// The listener sits on an address of its own in the loopback range, so that
// the well-known port is free there whatever else runs on the machine. It
// never answers: the Hello that reaches it is what the test looks at.
void tst_Client::urlWithoutPortGoesToPort4840()
{
    QTcpServer listener;
    QString host;
    for (int i = 0; i < 8 && !listener.isListening(); ++i) {
        QRandomGenerator *rng = QRandomGenerator::global();
        host = QStringLiteral("127.%1.%2.%3")
                       .arg(rng->bounded(1, 255))
                       .arg(rng->bounded(1, 255))
                       .arg(rng->bounded(1, 255));
        listener.listen(QHostAddress(host), 4840);
    }
    QVERIFY2(listener.isListening(), qPrintable(listener.errorString()));
    ClientConfig config;
    config.timeoutMs = 300;
    Client client(config);
    const QString url = QStringLiteral("opc.tcp://%1/ka").arg(host);
    QCOMPARE(client.connect(url), StatusCode(StatusCode::BadTimeout));
    QVERIFY2(listener.waitForNewConnection(int(PeerWait::scaledMs(2000))),
             "no connection came to port 4840");
    QTcpSocket *peer = listener.nextPendingConnection();
    QVERIFY(peer);
    QByteArray hello = peer->readAll();
    const QDeadlineTimer until(PeerWait::scaledMs(2000));
    while (!hello.endsWith(url.toUtf8()) && !until.hasExpired() && peer->waitForReadyRead(100))
        hello += peer->readAll();
    QCOMPARE(hello.left(4), QByteArray("HELF"));
    QVERIFY2(hello.endsWith(url.toUtf8()), hello.toHex(' ').constData());
}

void tst_Client::hugeAcknowledgedBuffersAreHandled()
{
    // 2^31 and more: chunk sizes are the smaller of the client's and the server's.
    OpcUaTestProxy::Rules rules;
    rules.ackReceiveBufferSize = 0x80000000u;
    rules.ackSendBufferSize = 0xFFFFFFFFu;
    Proxied s(m_server.port(), rules);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
    QVector<DataValue> values;
    QCOMPARE(client.read({valueOf(4994)}, &values), StatusCode(StatusCode::Good));
    SampleWatch watch;
    QCOMPARE(streamThrough(client, proxy, 5, watch), StatusCode(StatusCode::Good));
    QVERIFY(watch.samples >= 5 * 1280);
    QCOMPARE(watch.jumps, 0);

    // Below the minimum of 8192 bytes the connection is refused, with the reason.
    rules.ackReceiveBufferSize = 4096;
    proxy.setRules(rules);
    Client small;
    QCOMPARE(small.connect(proxy.endpointUrl()), StatusCode(StatusCode::BadOutOfRange));
}

void tst_Client::acknowledgedSizesAreTakenEachWay_data()
{
    QTest::addColumn<quint32>("ackReceive"); // what the server takes
    QTest::addColumn<quint32>("ackSend"); // what it sends
    QTest::addColumn<int>("nodes"); // read in one request
    QTest::addColumn<quint32>("connected");
    QTest::addColumn<quint32>("largestChunk"); // of the client; 0: not looked at
    // 1000 nodes make a request of some 18 kB: in chunks of the server's
    // receive buffer, filled to the byte, never in one of its send buffer.
    QTest::newRow("unequal, 8192 taken, 65536 sent")
            << 8192u << 65536u << 1000 << quint32(StatusCode::Good) << 8192u;
    QTest::newRow("receive buffer a byte below the minimum")
            << 8191u << 65536u << 1 << quint32(StatusCode::BadOutOfRange) << 0u;
    QTest::newRow("send buffer a byte below the minimum")
            << 65536u << 8191u << 1 << quint32(StatusCode::BadOutOfRange) << 0u;
}

// The Acknowledge names the server's receive buffer first and its send
// buffer second; the proxy holds the client to the first as the server would.
void tst_Client::acknowledgedSizesAreTakenEachWay()
{
    QFETCH(quint32, ackReceive);
    QFETCH(quint32, ackSend);
    QFETCH(int, nodes);
    QFETCH(quint32, connected);
    QFETCH(quint32, largestChunk);
    OpcUaTestProxy::Rules rules;
    rules.ackReceiveBufferSize = ackReceive;
    rules.ackSendBufferSize = ackSend;
    Proxied s(m_server.port(), rules);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(connected));
    if (connected != StatusCode::Good)
        return;
    // The parameters of channel 0, over and over.
    QVector<ReadValueId> many;
    for (int i = 0; i < nodes; ++i)
        many.append(valueOf(4994 + quint32(i % 6)));
    QVector<DataValue> values;
    QCOMPARE(client.read(many, &values), StatusCode(StatusCode::Good));
    QCOMPARE(values.size(), nodes);
    for (const DataValue &v : qAsConst(values))
        QCOMPARE(v.status, StatusCode(StatusCode::Good));
    QCOMPARE(proxy.refusedChunks(), 0);
    if (largestChunk)
        QCOMPARE(proxy.largestClientChunk(), largestChunk);
    QVERIFY(client.isConnected());
}

// Answers in several chunks, many more bytes in all than the client keeps in
// reassembly at once: each answer's bytes are freed when it is complete.
void tst_Client::multiChunkAnswersLeaveNothingPending()
{
    ClientConfig config;
    config.receiveBufferSize = 8192;
    config.maxMessageSize = 65536; // at most 128 kB in reassembly
    Proxied s(m_server.port(), OpcUaTestProxy::Rules(), config);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
    // Four arrays of 1280 samples: some 20 kB, three chunks of 8192 bytes.
    const QVector<ReadValueId> arrays(4, valueOf(5104));
    QVector<DataValue> values;
    constexpr int reads = 40;
    for (int i = 0; i < reads; ++i) {
        const StatusCode st = client.read(arrays, &values);
        QVERIFY2(st == StatusCode::Good,
                 qPrintable(QStringLiteral("read %1 of %2: %3, %4 intermediate chunks so far")
                                    .arg(i + 1)
                                    .arg(reads)
                                    .arg(st.toString())
                                    .arg(proxy.serverIntermediateChunks())));
        QCOMPARE(values.size(), 4);
        QCOMPARE(values[3].value.int32Values().size(), 1280);
    }
    QVERIFY2(proxy.serverIntermediateChunks() >= 2 * reads,
             qPrintable(QString::number(proxy.serverIntermediateChunks())));
    QVERIFY(client.isConnected());
}

void tst_Client::badServiceResultIsTheCallsResult_data()
{
    QTest::addColumn<quint16>("answer"); // encoding id of the answer's type
    QTest::addColumn<int>("step"); // of the calls below, the one refused
    QTest::newRow("CreateSession") << quint16(TypeId::CreateSessionResponse) << 0;
    QTest::newRow("ActivateSession") << quint16(TypeId::ActivateSessionResponse) << 0;
    QTest::newRow("Read") << quint16(TypeId::ReadResponse) << 1;
    QTest::newRow("CreateSubscription") << quint16(TypeId::CreateSubscriptionResponse) << 2;
    QTest::newRow("CreateMonitoredItems") << quint16(TypeId::CreateMonitoredItemsResponse) << 3;
    QTest::newRow("DeleteMonitoredItems") << quint16(TypeId::DeleteMonitoredItemsResponse) << 4;
    QTest::newRow("DeleteSubscriptions") << quint16(TypeId::DeleteSubscriptionsResponse) << 5;
}

// An answer of the right type whose header carries a Bad service result is
// a refusal: the call returns that status and takes nothing from the body.
void tst_Client::badServiceResultIsTheCallsResult()
{
    QFETCH(quint16, answer);
    QFETCH(int, step);
    const StatusCode refused(StatusCode::BadTooManyOperations);
    OpcUaTestProxy::Rules rules;
    rules.serviceResults.insert(answer, refused.code());
    const auto expected = [&](int at) {
        return at == step ? refused : StatusCode(StatusCode::Good);
    };
    Proxied s(m_server.port(), rules);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), expected(0));
    QCOMPARE(client.isConnected(), step != 0);
    if (step == 0)
        return;

    QVector<DataValue> values;
    QCOMPARE(client.read({valueOf(4994)}, &values), expected(1));
    QCOMPARE(values.size(), step == 1 ? 0 : 1);

    SubscriptionParameters params;
    params.publishingInterval = 50;
    SubscriptionInfo info;
    QCOMPARE(client.createSubscription(params, &info), expected(2));
    if (step == 2) {
        // No subscription 0 for which Publish requests would go out.
        QCOMPARE(info.subscriptionId, 0u);
        QCOMPARE(client.outstandingPublishRequests(), 0);
        QCOMPARE(client.runIterate(100), StatusCode(StatusCode::Good));
        QCOMPARE(proxy.publishRequests(), 0);
        DataChangeItem item;
        item.item = valueOf(5104);
        QCOMPARE(client.createDataChanges(0, TimestampsToReturn::Source, {item}, nullptr),
                 StatusCode(StatusCode::BadSubscriptionIdInvalid));
        QCOMPARE(proxy.rewrittenResults(), 1);
        return;
    }
    QVERIFY(info.subscriptionId != 0);

    int calls = 0;
    DataChangeItem item;
    item.item = valueOf(5104);
    item.samplingInterval = 50;
    item.callback = [&calls](quint32, quint32, const DataValue &) {
        ++calls;
    };
    QVector<MonitoredItemCreateResult> created;
    QCOMPARE(client.createDataChanges(info.subscriptionId, TimestampsToReturn::Source, {item},
                                      &created),
             expected(3));
    if (step == 3) {
        // The item is not kept: nothing of it is called.
        QVERIFY(created.isEmpty());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(client.runIterate(100), StatusCode(StatusCode::Good));
        QCOMPARE(calls, 0);
        QCOMPARE(proxy.rewrittenResults(), 1);
        return;
    }
    QCOMPARE(created.size(), 1);

    QVector<StatusCode> deleted;
    QCOMPARE(client.deleteMonitoredItems(info.subscriptionId, {created[0].monitoredItemId},
                                         &deleted),
             expected(4));
    QCOMPARE(deleted.size(), step == 4 ? 0 : 1);
    QCOMPARE(client.deleteSubscription(info.subscriptionId), expected(5));
    QCOMPARE(proxy.rewrittenResults(), 1);
}

// A Read answer with fewer results than nodes asked for cannot say which is
// missing: it is refused as a whole.
void tst_Client::readAnswerShortOfAResultIsRefused()
{
    OpcUaTestProxy::Rules rules;
    rules.dropLastReadResult = true;
    Proxied s(m_server.port(), rules);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
    // The unknown node's result is a status alone, the one the proxy drops.
    const QVector<ReadValueId> nodes{valueOf(4994), valueOf(4995), valueOf(4242)};
    QVector<DataValue> values;
    QCOMPARE(client.read(nodes, &values), StatusCode(StatusCode::BadUnknownResponse));
    QCOMPARE(proxy.shortenedReads(), 1);
    QVERIFY(values.isEmpty());
    // As the server sent it, the answer is taken.
    proxy.setRules(OpcUaTestProxy::Rules());
    QCOMPARE(client.read(nodes, &values), StatusCode(StatusCode::Good));
    QCOMPARE(values.size(), 3);
    QCOMPARE(values[2].status.condition(), StatusCode(StatusCode::BadNodeIdUnknown));
}

// A Read of as many nodes as an answer may hold results goes to the server;
// one of a node more is refused here, before it is sent.
void tst_Client::readOfTheMostNodesGoesOut()
{
    Proxied s(m_server.port());
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
    QVector<ReadValueId> nodes(ReadResponse::maxResults, valueOf(4994));
    QVector<DataValue> values;
    const StatusCode most = client.read(nodes, &values);
    QCOMPARE(proxy.requestsOfType(TypeId::ReadRequest), 1);
    // What the server makes of it is its own affair; taken, it is whole.
    if (most == StatusCode::Good)
        QCOMPARE(values.size(), nodes.size());
    nodes.append(valueOf(4994));
    QCOMPARE(client.read(nodes, &values), StatusCode(StatusCode::BadTooManyOperations));
    QCOMPARE(proxy.requestsOfType(TypeId::ReadRequest), 1);
    QVERIFY(client.isConnected());
}

void tst_Client::wireDumpMasksTheSessionToken()
{
    QCOMPARE(hexDump(QByteArray("MSGF\x01\x02", 6), 4, 5),
             QStringLiteral("000000  4d 53 47 46 ** 02                                MSGF*."));
    QStringList log;
    WireCapture capture(&log);
    {
        Client client;
        QCOMPARE(client.connect(m_server.endpointUrl()), StatusCode(StatusCode::Good));
        QVector<DataValue> values;
        QCOMPARE(client.read({valueOf(4994)}, &values), StatusCode(StatusCode::Good));
    }
    capture.stop();

    int requests = 0;
    int sessionAnswers = 0;
    for (const QString &dump : qAsConst(log)) {
        const QStringList bytes = dumpBytes(dump);
        if (dump.startsWith(QLatin1String("->"))
            && bytes.mid(0, 4).join(QLatin1Char(' ')) == QLatin1String("4d 53 47 46")) {
            // A request's token follows the header (24 bytes) and the type id (4).
            ++requests;
            QCOMPARE(bytes.value(28), QStringLiteral("**"));
            QVERIFY(bytes.value(27) != QLatin1String("**"));
        }
        if (dump.startsWith(QLatin1String("<- MSG"))
            && bytes.mid(0, 4).join(QLatin1Char(' ')) == QLatin1String("01 00 d0 01")) {
            // The CreateSession answer: the token comes after the session id.
            ++sessionAnswers;
            QVERIFY(bytes.count(QStringLiteral("**")) >= 2);
        }
    }
    // GetEndpoints, CreateSession, ActivateSession, Read, CloseSession.
    QVERIFY2(requests >= 5, qPrintable(QString::number(requests)));
    QCOMPARE(sessionAnswers, 1);
}

namespace {

// The bytes a "->" dump wrote, and where the token mask hid them.
struct Written
{
    QByteArray bytes;
    int maskedFrom = -1;
    int maskedTo = -1;
};

Written writtenBytes(const QString &dump)
{
    Written w;
    const QStringList hex = dumpBytes(dump);
    for (int i = 0; i < hex.size(); ++i) {
        if (hex[i] == QLatin1String("**")) {
            if (w.maskedFrom < 0)
                w.maskedFrom = i;
            w.maskedTo = i + 1;
        }
        w.bytes.append(char(hex[i].toInt(nullptr, 16)));
    }
    return w;
}

// A request's header past its (masked) token: the fields a client sets.
struct SentHeader
{
    qint64 timestamp = 0;
    quint32 requestHandle = 0;
    quint32 timeoutHint = 0;
};

SentHeader readRequestHeader(BinaryReader &r, const Written &w, int bodyStart)
{
    if (w.maskedFrom == bodyStart + r.position())
        r.skip(w.maskedTo - w.maskedFrom);
    else
        NodeId::decode(r);
    SentHeader h;
    h.timestamp = r.readInt64();
    h.requestHandle = r.readUInt32();
    r.readUInt32(); // diagnostics
    r.readString(); // audit entry
    h.timeoutHint = r.readUInt32();
    ExtensionObject::decode(r);
    return h;
}

} // namespace

void tst_Client::requestsCarryTheirSettings_data()
{
    QTest::addColumn<bool>("defaults");
    QTest::newRow("defaults") << true;
    QTest::newRow("each setting its own value") << false;
}

// What the client asks of the server is what it was configured with, or
// its defaults: read back from its own wire dump of every request.
void tst_Client::requestsCarryTheirSettings()
{
    QFETCH(bool, defaults);
    ClientConfig config;
    SubscriptionParameters params;
    DataChangeItem item;
    item.item.nodeId = NodeId(1, 4994);
    if (!defaults) {
        config.timeoutMs = 4321;
        config.secureChannelLifetimeMs = 700000;
        config.sessionTimeoutMs = 45000;
        config.receiveBufferSize = 40000;
        config.sendBufferSize = 50000;
        config.maxMessageSize = 9000000;
        config.maxChunkCount = 500;
        config.applicationUri = QStringLiteral("urn:test:app");
        config.productUri = QStringLiteral("urn:test:product");
        config.applicationName = QStringLiteral("Test name");
        params.publishingInterval = 100;
        params.lifetimeCount = 300;
        params.maxKeepAliveCount = 7;
        params.maxNotificationsPerPublish = 5;
        params.priority = 2;
        item.mode = MonitoringMode::Sampling;
        item.samplingInterval = 20;
        item.queueSize = 4;
        item.discardOldest = false;
    }
    QStringList log;
    WireCapture capture(&log);
    const qint64 before = DateTime::now();
    StatusCode connected(StatusCode::Bad);
    StatusCode subscribed(StatusCode::Bad);
    StatusCode created(StatusCode::Bad);
    StatusCode read(StatusCode::Bad);
    {
        Client client(config);
        connected = client.connect(m_server.endpointUrl());
        SubscriptionInfo info;
        subscribed = client.createSubscription(params, &info);
        QVector<MonitoredItemCreateResult> results;
        created = client.createDataChanges(info.subscriptionId, TimestampsToReturn::Server, {item},
                                           &results);
        QVector<DataValue> values;
        read = defaults ? client.read({valueOf(4994)}, &values)
                        : client.read({valueOf(4994)}, &values, TimestampsToReturn::Both);
    }
    const qint64 after = DateTime::now();
    capture.stop();
    QCOMPARE(connected, StatusCode(StatusCode::Good));
    QCOMPARE(subscribed, StatusCode(StatusCode::Good));
    QCOMPARE(created, StatusCode(StatusCode::Good));
    QCOMPARE(read, StatusCode(StatusCode::Good));

    QSet<quint32> seen;
    quint32 lastHandle = 0;
    for (const QString &dump : qAsConst(log)) {
        if (!dump.startsWith(QLatin1String("->")))
            continue;
        const Written w = writtenBytes(dump);
        const QByteArray kind = w.bytes.left(4);
        if (kind == "HELF") {
            BinaryReader r(w.bytes);
            r.skip(8);
            QCOMPARE(r.readUInt32(), 0u);
            QCOMPARE(r.readUInt32(), config.receiveBufferSize);
            QCOMPARE(r.readUInt32(), config.sendBufferSize);
            QCOMPARE(r.readUInt32(), config.maxMessageSize);
            QCOMPARE(r.readUInt32(), config.maxChunkCount);
            QCOMPARE(r.readString(), m_server.endpointUrl());
            QVERIFY(r.ok() && r.atEnd());
            seen.insert(0);
            continue;
        }
        int bodyStart = 24;
        if (kind == "OPNF") {
            BinaryReader h(w.bytes);
            h.skip(12);
            h.readByteString();
            h.readByteString();
            h.readByteString();
            h.skip(8);
            bodyStart = h.position();
        } else if (kind != "MSGF") {
            continue;
        }
        const QByteArray body = w.bytes.mid(bodyStart);
        BinaryReader r(body);
        const quint32 type = decodeTypeId(r);
        const SentHeader h = readRequestHeader(r, w, bodyStart);
        QVERIFY2(h.timestamp >= before - 10000 && h.timestamp <= after + 10000,
                 qPrintable(QString::number(type)));
        // Every request its own handle.
        QVERIFY2(h.requestHandle > lastHandle, qPrintable(QString::number(type)));
        lastHandle = h.requestHandle;
        if (type != TypeId::PublishRequest && type != TypeId::CloseSessionRequest
            && type != TypeId::CloseSecureChannelRequest)
            QCOMPARE(h.timeoutHint, quint32(config.timeoutMs));
        seen.insert(type);
        if (type == TypeId::OpenSecureChannelRequest) {
            QCOMPARE(r.readUInt32(), 0u); // protocol version
            QCOMPARE(r.readInt32(), qint32(OpenSecureChannelRequest::Issue));
            QCOMPARE(r.readInt32(), 1); // None
            bool nullNonce = false;
            r.readByteString(&nullNonce);
            QCOMPARE(r.readUInt32(), config.secureChannelLifetimeMs);
        } else if (type == TypeId::CreateSessionRequest) {
            QCOMPARE(r.readString(), config.applicationUri);
            QCOMPARE(r.readString(), config.productUri);
            const LocalizedText name = LocalizedText::decode(r);
            QCOMPARE(name.text, config.applicationName);
            QCOMPARE(r.readInt32(), 1); // a client
            r.readString();
            r.readString();
            r.readStringArray();
            r.readString(); // server uri
            QCOMPARE(r.readString(), m_server.endpointUrl());
            QCOMPARE(r.readString(), config.applicationName);
            QCOMPARE(r.readByteString().size(), 32);
            r.readByteString();
            QCOMPARE(r.readDouble(), config.sessionTimeoutMs);
            QCOMPARE(r.readUInt32(), config.maxMessageSize);
        } else if (type == TypeId::CreateSubscriptionRequest) {
            QCOMPARE(r.readDouble(), params.publishingInterval);
            QCOMPARE(r.readUInt32(), params.lifetimeCount);
            QCOMPARE(r.readUInt32(), params.maxKeepAliveCount);
            QCOMPARE(r.readUInt32(), params.maxNotificationsPerPublish);
            QCOMPARE(r.readBoolean(), params.publishingEnabled);
            QCOMPARE(r.readByte(), params.priority);
        } else if (type == TypeId::CreateMonitoredItemsRequest) {
            r.readUInt32(); // subscription
            QCOMPARE(r.readInt32(), qint32(TimestampsToReturn::Server));
            QCOMPARE(r.readInt32(), 1);
            QCOMPARE(NodeId::decode(r), item.item.nodeId);
            QCOMPARE(r.readUInt32(), quint32(AttributeId::Value));
            r.readString();
            QualifiedName::decode(r);
            QCOMPARE(r.readInt32(), qint32(item.mode));
            r.readUInt32(); // client handle
            QCOMPARE(r.readDouble(), item.samplingInterval);
            ExtensionObject::decode(r);
            QCOMPARE(r.readUInt32(), item.queueSize);
            QCOMPARE(r.readBoolean(), item.discardOldest);
        } else if (type == TypeId::ReadRequest) {
            QCOMPARE(r.readDouble(), 0.0);
            QCOMPARE(r.readInt32(),
                     defaults ? qint32(TimestampsToReturn::Neither)
                              : qint32(TimestampsToReturn::Both));
        } else if (type == TypeId::CloseSessionRequest) {
            QCOMPARE(r.readBoolean(), true); // subscriptions deleted with it
        } else {
            continue;
        }
        QVERIFY2(r.ok(), qPrintable(QString::number(type)));
    }
    for (const quint32 type :
         {0u, quint32(TypeId::OpenSecureChannelRequest), quint32(TypeId::CreateSessionRequest),
          quint32(TypeId::CreateSubscriptionRequest), quint32(TypeId::CreateMonitoredItemsRequest),
          quint32(TypeId::ReadRequest), quint32(TypeId::CloseSessionRequest)})
        QVERIFY2(seen.contains(type),
                 qPrintable(QStringLiteral("no request of type %1").arg(type)));
}

void tst_Client::serverErrorIsTheResult_data()
{
    QTest::addColumn<int>("at"); // the request the proxy ends the connection at; -1: none
    QTest::addColumn<quint32>("error"); // the status of its Error message; 0: none sent
    QTest::addColumn<QString>("expected"); // by the standard's name
    QTest::addColumn<int>("step"); // 0 the connect, 1 a read, 2 an iteration, hears it

    const int hello = OpcUaTestProxy::helloRequest;
    const auto code = [this](const char *name) {
        return m_standard.code(QLatin1String(name));
    };
    QTest::newRow("too busy, at the Hello")
            << hello << code("BadTcpServerTooBusy") << "BadTcpServerTooBusy" << 0;
    QTest::newRow("endpoint refused, at the Hello")
            << hello << code("BadTcpEndpointUrlInvalid") << "BadTcpEndpointUrlInvalid" << 0;
    QTest::newRow("secure channel refused")
            << int(TypeId::OpenSecureChannelRequest) << code("BadSecurityChecksFailed")
            << "BadSecurityChecksFailed" << 0;
    QTest::newRow("an error in place of a Read answer")
            << int(TypeId::ReadRequest) << code("BadTcpInternalError") << "BadTcpInternalError"
            << 1;
    // A connection closed without a word is noticed at once, not at the end
    // of the call's time-out or the link's silence limit.
    QTest::newRow("closed at the Hello") << hello << 0u << "BadConnectionClosed" << 0;
    QTest::newRow("closed at a Read")
            << int(TypeId::ReadRequest) << 0u << "BadConnectionClosed" << 1;
    QTest::newRow("closed while nothing is asked") << -1 << 0u << "BadConnectionClosed" << 2;
}

// A server that ends the connection with an Error message is heard with
// that message's status, where the client meets it; one that closes it
// without a word, as closed. Nothing more goes over it.
void tst_Client::serverErrorIsTheResult()
{
    QFETCH(int, at);
    QFETCH(quint32, error);
    QFETCH(QString, expected);
    QFETCH(int, step);
    const StatusCode status = standard(expected);
    OpcUaTestProxy::Rules rules;
    if (at >= 0)
        rules.endAtRequest.insert(quint16(at), error);
    Proxied s(m_server.port(), rules);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), step == 0 ? status : StatusCode(StatusCode::Good));
    if (step == 0) {
        QVERIFY(!client.isConnected());
        QCOMPARE(proxy.endedConnections(), 1);
        return;
    }
    QVector<DataValue> values;
    if (step == 1) {
        QCOMPARE(client.read({valueOf(4994)}, &values), status);
    } else {
        proxy.closeConnections();
        // The first iteration hears it, without waiting out its time.
        QCOMPARE(client.runIterate(int(PeerWait::scaledMs(5000))), status);
    }
    QCOMPARE(proxy.endedConnections(), 1);
    QCOMPARE(client.connectionStatus(), status);
    QVERIFY(!client.isConnected());
    QCOMPARE(client.read({valueOf(4994)}, &values), status);
    QCOMPARE(proxy.requestsOfType(TypeId::ReadRequest), step == 1 ? 1 : 0);
}

void tst_Client::serverRefusesWhatItCannotTake_data()
{
    QTest::addColumn<quint32>("receiveBuffer");
    QTest::addColumn<quint32>("sendBuffer");
    QTest::addColumn<int>("urlBytes"); // 0: the server's own URL
    QTest::addColumn<QString>("expected"); // by the standard's name
    // What the server says in an Error message of its own.
    QTest::newRow("the smallest buffers") << 8192u << 8192u << 0 << "Good";
    QTest::newRow("receive buffer a byte below the smallest")
            << 8191u << 65536u << 0 << "BadConnectionRejected";
    QTest::newRow("send buffer a byte below the smallest")
            << 65536u << 8191u << 0 << "BadConnectionRejected";
    QTest::newRow("a Hello larger than the server takes")
            << 65536u << 65536u << 4095 << "BadTcpMessageTooLarge";
}

// The server (node-opcua itself) refuses a Hello with an Error message:
// the connect reports that message's status.
void tst_Client::serverRefusesWhatItCannotTake()
{
    QFETCH(quint32, receiveBuffer);
    QFETCH(quint32, sendBuffer);
    QFETCH(int, urlBytes);
    QFETCH(QString, expected);
    ClientConfig config;
    config.receiveBufferSize = receiveBuffer;
    config.sendBufferSize = sendBuffer;
    Client client(config);
    QString url = m_server.endpointUrl();
    if (urlBytes > 0)
        url += QLatin1Char('/') + QString(urlBytes - url.size() - 1, QLatin1Char('p'));
    QCOMPARE(client.connect(url), standard(expected));
    QCOMPARE(client.isConnected(), expected == QLatin1String("Good"));
    if (!client.isConnected())
        return;
    QVector<DataValue> values;
    QCOMPARE(client.read({valueOf(4994)}, &values), StatusCode(StatusCode::Good));
}

void tst_Client::secureChannelOfAnotherPolicyIsRefused_data()
{
    QTest::addColumn<QByteArray>("policy");
    QTest::addColumn<QString>("expected"); // by the standard's name
    const QByteArray prefix("http://opcfoundation.org/UA/SecurityPolicy#");
    const QString refused = QStringLiteral("BadSecurityPolicyRejected");
    QTest::newRow("None") << prefix + "None" << QStringLiteral("Good");
    QTest::newRow("Basic256Sha256") << prefix + "Basic256Sha256" << refused;
    QTest::newRow("Aes128_Sha256_RsaOaep") << prefix + "Aes128_Sha256_RsaOaep" << refused;
}

// A secure channel that the server opens under another policy than None,
// which the client cannot keep, is refused before anything goes over it.
void tst_Client::secureChannelOfAnotherPolicyIsRefused()
{
    QFETCH(QByteArray, policy);
    QFETCH(QString, expected);
    OpcUaTestProxy::Rules rules;
    rules.securityPolicyUri = policy;
    Proxied s(m_server.port(), rules);
    auto &[proxy, client] = s;
    const bool accepted = expected == QLatin1String("Good");
    QCOMPARE(s.connect(), standard(expected));
    QCOMPARE(client.isConnected(), accepted);
    QCOMPARE(proxy.requestsOfType(TypeId::GetEndpointsRequest), accepted ? 1 : 0);
}

// A request that gets no answer in time gives the connection up: the late
// server is not trusted with the next request, which is not sent.
void tst_Client::timedOutRequestGivesTheConnectionUp()
{
    ClientConfig config;
    config.timeoutMs = int(PeerWait::scaledMs(1000));
    Proxied s(m_server.port(), OpcUaTestProxy::Rules(), config);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
    OpcUaTestProxy::Rules rules;
    rules.delayRequests = {quint16(TypeId::ReadRequest)};
    rules.delayMs = config.timeoutMs * 2;
    proxy.setRules(rules);
    QVector<DataValue> values;
    QCOMPARE(client.read({valueOf(4994)}, &values), StatusCode(StatusCode::BadTimeout));
    QCOMPARE(proxy.delayedRequests(), 1);
    QCOMPARE(client.connectionStatus(), StatusCode(StatusCode::BadTimeout));
    QVERIFY(!client.isConnected());
    QTRY_COMPARE_WITH_TIMEOUT(proxy.connectionsClosedByClient(), 1, PeerWait::tryMs());
    QCOMPARE(client.read({valueOf(4994)}, &values), StatusCode(StatusCode::BadTimeout));
    QCOMPARE(proxy.requestsOfType(TypeId::ReadRequest), 1);
    QVERIFY(values.isEmpty());
}

void tst_Client::cancelEndsTheWaitUnderWay_data()
{
    // 0 an iteration, 1 a read, 2 the connect, 3 a subscription's creation
    QTest::addColumn<int>("waiting");
    QTest::addColumn<bool>("answers"); // the server answers within the grace
    QTest::newRow("an iteration, at once") << 0 << true;
    QTest::newRow("a call, answered within the grace") << 1 << true;
    QTest::newRow("a call, unanswered: given up after the grace") << 1 << false;
    QTest::newRow("a connect whose handshake does not end, at once") << 2 << false;
    QTest::newRow("a subscription answered within the grace, nothing more asked") << 3 << true;
}

// A cancel from another thread ends the wait under way: at once where
// nothing is owed, after the answer or the grace where a call waits for
// one. The client is cancelled for good: a connect then goes nowhere.
void tst_Client::cancelEndsTheWaitUnderWay()
{
    QFETCH(int, waiting);
    QFETCH(bool, answers);
    // The calls that wait for an answer owed.
    const bool call = waiting == 1 || waiting == 3;
    const int graceMs = int(PeerWait::scaledMs(2000));
    // At once: well within the grace, whatever the machine's load.
    const qint64 atOnceMs = PeerWait::scaledMs(300, graceMs);
    OpcUaTestProxy::Rules rules;
    if (call && answers) {
        rules.delayRequests
                = {quint16(waiting == 1 ? TypeId::ReadRequest : TypeId::CreateSubscriptionRequest)};
        rules.delayMs = graceMs / 4;
    }
    // The grace, not a call's own time-out, ends what is not answered.
    ClientConfig config;
    config.timeoutMs = graceMs * 2;
    Proxied s(m_server.port(), rules, config);
    auto &[proxy, client] = s;
    if (waiting == 2) {
        QVERIFY(proxy.listen());
        proxy.hang();
    } else {
        QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
        if (!answers)
            proxy.hang();
    }
    const MachineLateness lateness;
    StatusCode st;
    QVector<DataValue> values;
    qint64 cancelledAt = -1;
    {
        const CallDuringWait cancel([&s, graceMs] { s.client.cancel(graceMs); });
        if (waiting == 0)
            st = client.runIterate(int(PeerWait::scaledMs(20000)));
        else if (waiting == 1)
            st = client.read({valueOf(4994)}, &values);
        else if (waiting == 2)
            st = client.connect(proxy.endpointUrl());
        else
            st = client.createSubscription(SubscriptionParameters(), nullptr);
        const qint64 returnedAt = MachineLateness::nowMs();
        cancelledAt = cancel.calledAtMs();
        QVERIFY(cancelledAt >= 0);
        const qint64 after = returnedAt - cancelledAt;
        const QString figures
                = QStringLiteral("returned %1 ms after the cancel, %2; %3")
                          .arg(after)
                          .arg(st.toString(), lateness.describe(cancelledAt, returnedAt));
        // A call waits for its answer, which comes after the proxy's delay,
        // or the grace; the others end at once.
        const qint64 waitsMs = call ? (answers ? rules.delayMs : graceMs) : 0;
        QVERIFY2(after >= (call && !answers ? graceMs - 1 : 0)
                         && after
                                 <= lateness.allowedMs(waitsMs + atOnceMs, cancelledAt, returnedAt),
                 qPrintable(figures));
    }
    if (call && answers) {
        // The answer owed came within the grace, and counts.
        QCOMPARE(st, StatusCode(StatusCode::Good));
        QCOMPARE(values.size(), waiting == 1 ? 1 : 0);
        QCOMPARE(proxy.delayedRequests(), 1);
        QCOMPARE(client.runIterate(int(PeerWait::scaledMs(20000))),
                 StatusCode(StatusCode::BadRequestCancelledByClient));
    } else {
        QCOMPARE(st, StatusCode(StatusCode::BadRequestCancelledByClient));
    }
    // A session that answers is closed within the grace; one that does not
    // is given up, its socket closed.
    QCOMPARE(client.isConnected(), answers);
    if (answers) {
        client.disconnect();
        QCOMPARE(proxy.requestsOfType(TypeId::CloseSessionRequest), 1);
        // Nothing new was asked before it: no Publish request for the
        // subscription (the proxy has seen all that came before the close).
        QCOMPARE(proxy.requestsOfType(TypeId::PublishRequest), 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(proxy.openConnections(), 0, PeerWait::tryMs());
    QCOMPARE(proxy.connectionsClosedByClient(), 1);
    const int made = proxy.connectionsMade();
    QCOMPARE(client.connect(proxy.endpointUrl()),
             StatusCode(StatusCode::BadRequestCancelledByClient));
    QCOMPARE(client.read({valueOf(4994)}, &values), StatusCode(StatusCode::BadServerNotConnected));
    QCOMPARE(proxy.connectionsMade(), made);
}

QTEST_GUILESS_MAIN(tst_Client)
#include "tst_client.moc"
