// How the stream client sizes its streams when it starts: the block of each
// channel, the rings, and what it asks the server for (sampling and
// publishing intervals, queue sizes). What it asks is read off the wire by a
// proxy between the client and a real OPC UA server (node-opcua).
#include "opcuatestserver.h"

#include "measurement/module/kaerrors.h"
#include "measurement/module/kamoduleopcuaconnection.h"
#include "opcua/binaryreader.h"
#include "opcua/extensionobject.h"
#include "opcua/nodeid.h"
#include "tests/peers/peerwait.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace TkMeas;

namespace {

struct SubscriptionRequest
{
    double publishingInterval = 0;
    quint32 lifetimeCount = 0;
    quint32 maxKeepAliveCount = 0;
    quint32 maxNotificationsPerPublish = 0;
    bool publishingEnabled = false;
    quint8 priority = 0;
};

struct ItemRequest
{
    quint16 ns = 0;
    quint32 node = 0;
    quint32 attribute = 0;
    qint32 mode = 0;
    double samplingInterval = 0;
    quint32 queueSize = 0;
    bool discardOldest = true;
};

struct ItemsRequest
{
    qint32 timestamps = -1;
    QList<ItemRequest> items;
};

// What the client asked the server, read from its requests.
struct Asked
{
    QList<SubscriptionRequest> subscriptions;
    QList<ItemsRequest> itemRequests;
};

void skipRequestHeader(OpcUa::BinaryReader &r)
{
    OpcUa::NodeId::decode(r); // authentication token
    r.readInt64(); // time stamp
    r.readUInt32(); // request handle
    r.readUInt32(); // return diagnostics
    r.readString(); // audit entry id
    r.readUInt32(); // time-out hint
    OpcUa::ExtensionObject::decode(r); // additional header
}

// One request body of a MSG chunk: the two create requests are kept.
void readRequest(const QByteArray &body, Asked &asked)
{
    OpcUa::BinaryReader r(body);
    const OpcUa::NodeId type = OpcUa::NodeId::decode(r);
    if (type.namespaceIndex() != 0 || (type.numeric() != 787 && type.numeric() != 751))
        return;
    skipRequestHeader(r);
    if (type.numeric() == 787) {
        SubscriptionRequest s;
        s.publishingInterval = r.readDouble();
        s.lifetimeCount = r.readUInt32();
        s.maxKeepAliveCount = r.readUInt32();
        s.maxNotificationsPerPublish = r.readUInt32();
        s.publishingEnabled = r.readBoolean();
        s.priority = r.readByte();
        if (r.ok())
            asked.subscriptions << s;
        return;
    }
    ItemsRequest req;
    r.readUInt32(); // subscription id
    req.timestamps = r.readInt32();
    const int count = r.readArrayLength(1);
    for (int i = 0; i < count && r.ok(); ++i) {
        ItemRequest item;
        const OpcUa::NodeId node = OpcUa::NodeId::decode(r);
        item.ns = node.namespaceIndex();
        item.node = node.numeric();
        item.attribute = r.readUInt32();
        r.readString(); // index range
        r.readUInt16(); // data encoding: namespace
        r.readString(); // and name
        item.mode = r.readInt32();
        r.readUInt32(); // client handle
        item.samplingInterval = r.readDouble();
        OpcUa::ExtensionObject::decode(r); // filter
        item.queueSize = r.readUInt32();
        item.discardOldest = r.readBoolean();
        req.items << item;
    }
    if (r.ok())
        asked.itemRequests << req;
}

// A TCP proxy in a thread of its own: forwards both ways and reads the
// client's messages as they pass.
class RecordingProxy : public QObject
{
    Q_OBJECT
public:
    explicit RecordingProxy(quint16 serverPort)
        : m_serverPort(serverPort)
    {
        moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(this, &RecordingProxy::listen, Qt::BlockingQueuedConnection);
    }
    ~RecordingProxy() override
    {
        QMetaObject::invokeMethod(this, &RecordingProxy::closeAll, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }
    Asked asked() const
    {
        QMutexLocker locker(&m_mutex);
        return m_asked;
    }

private:
    void listen()
    {
        m_listener = new QTcpServer(this);
        m_listener->listen(QHostAddress::LocalHost, 0);
        m_port = m_listener->serverPort();
        connect(m_listener, &QTcpServer::newConnection, this, &RecordingProxy::accept);
    }
    void closeAll()
    {
        delete m_listener;
        m_listener = nullptr;
        qDeleteAll(findChildren<QTcpSocket *>());
    }
    void accept()
    {
        QTcpSocket *client = m_listener->nextPendingConnection();
        client->setParent(this);
        auto *server = new QTcpSocket(this);
        auto pending = std::make_shared<QByteArray>();
        connect(client, &QTcpSocket::readyRead, this, [this, client, server, pending] {
            const QByteArray bytes = client->readAll();
            read(*pending, bytes);
            server->write(bytes);
        });
        connect(server, &QTcpSocket::readyRead, this,
                [client, server] { client->write(server->readAll()); });
        connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
        connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        server->connectToHost(QHostAddress::LocalHost, m_serverPort);
    }
    // Cuts the client's stream into chunks; single-chunk MSG bodies are read.
    void read(QByteArray &pending, const QByteArray &bytes)
    {
        pending += bytes;
        while (pending.size() >= 8) {
            OpcUa::BinaryReader head(pending.constData() + 4, 4);
            const quint32 size = head.readUInt32();
            if (size < 8 || size > (1u << 24))
                return; // not a stream we can follow; forwarding goes on
            if (quint32(pending.size()) < size)
                return;
            const QByteArray chunk = pending.left(int(size));
            pending.remove(0, int(size));
            if (chunk.startsWith("MSGF") && chunk.size() > 24) {
                QMutexLocker locker(&m_mutex);
                readRequest(chunk.mid(24), m_asked);
            }
        }
    }

    quint16 m_serverPort;
    QThread m_thread;
    QTcpServer *m_listener = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    Asked m_asked;
};

// Sample nodes of channels 0 to 3.
quint32 samplesNode(int ch)
{
    return 4994 + 1024 * ch + 110;
}

} // namespace

class tst_KaModuleOpcUaStreamSizing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sizing_data();
    void sizing();
    void ringHoldsTheSpan();
    void ringHoldsTwoBlocksAtLeast_data();
    void ringHoldsTwoBlocksAtLeast();

private:
    OpcUaTestServer m_server;
};

void tst_KaModuleOpcUaStreamSizing::initTestCase()
{
    QVERIFY2(m_server.start(R"([
        {"enabled":true,"rate":25600},
        {"enabled":true,"rate":1000},
        {"enabled":true,"rate":1000000},
        {"enabled":true,"rate":12800}])"),
             qPrintable(m_server.error()));
    const QString first = m_server.firstExchange();
    QVERIFY2(first.isEmpty(), qPrintable(first));
}

void tst_KaModuleOpcUaStreamSizing::sizing_data()
{
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<quint32>("blockMs");
    // Per stream: channel, samples per block, block ms, queue size.
    QTest::addColumn<QList<QList<int>>>("streams");
    QTest::newRow("25600 Hz, 50 ms blocks")
            << 0b0001u << 50u << QList<QList<int>>{{0, 1280, 50, 100}};
    QTest::newRow("1 MHz: 12800 samples, 13 ms")
            << 0b0100u << 50u << QList<QList<int>>{{2, 12800, 13, 384}};
    QTest::newRow("two channels, the first sets the publishing interval")
            << 0b0101u << 50u << QList<QList<int>>{{0, 1280, 50, 100}, {2, 12800, 13, 384}};
    QTest::newRow("1 MHz first") << 0b1100u << 20u
                                 << QList<QList<int>>{{2, 12800, 13, 384}, {3, 256, 20, 250}};
    QTest::newRow("two blocks in the span: queue of 4")
            << 0b0010u << 2000u << QList<QList<int>>{{1, 2000, 2000, 4}};
}

void tst_KaModuleOpcUaStreamSizing::sizing()
{
    QFETCH(quint32, mask);
    QFETCH(quint32, blockMs);
    QFETCH(QList<QList<int>>, streams);
    RecordingProxy proxy(m_server.port());
    QVERIFY(proxy.port());
    KaModuleOpcUaConnection c;
    TkError err;
    c.connect(QStringLiteral("127.0.0.1"), proxy.port(), err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QList<KaModuleOpcUaChParams> params;
    c.start(mask, blockMs, params, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));

    QCOMPARE(params.size(), streams.size());
    for (int i = 0; i < streams.size(); ++i) {
        QCOMPARE(int(params[i].channel), streams[i][0]);
        QCOMPARE(params[i].samplesPerBlock, streams[i][1]);
        QCOMPARE(params[i].blockDurMs, streams[i][2]);
    }

    const Asked asked = proxy.asked();
    QCOMPARE(asked.subscriptions.size(), 1);
    const SubscriptionRequest &s = asked.subscriptions.first();
    QCOMPARE(s.publishingInterval, double(streams.first()[2]));
    QCOMPARE(s.lifetimeCount, 10000u);
    QCOMPARE(s.maxKeepAliveCount, 10u);
    QCOMPARE(s.maxNotificationsPerPublish, 0u);
    QVERIFY(s.publishingEnabled);
    QCOMPARE(s.priority, quint8(0));

    QCOMPARE(asked.itemRequests.size(), 1); // all items in one request
    const ItemsRequest &req = asked.itemRequests.first();
    QCOMPARE(req.timestamps, 0); // source time stamps
    QCOMPARE(req.items.size(), streams.size());
    for (int i = 0; i < streams.size(); ++i) {
        const ItemRequest &item = req.items[i];
        QCOMPARE(item.ns, quint16(1));
        QCOMPARE(item.node, samplesNode(streams[i][0]));
        QCOMPARE(item.attribute, 13u); // Value
        QCOMPARE(item.mode, 2); // Reporting
        QCOMPARE(item.samplingInterval, double(streams[i][2]));
        QCOMPARE(item.queueSize, quint32(streams[i][3]));
        QVERIFY(!item.discardOldest);
    }
    c.stop();
    c.disconnect();
}

// The ring of a stream holds the span in whole blocks: by default 5000 ms,
// here 1000 ms, 20 blocks of 640 samples at 12800 Hz. A receive that waits
// well past the span gets the full ring and no more; the samples that did
// not fit are reported as lost by the receive whose run covers the gap.
void tst_KaModuleOpcUaStreamSizing::ringHoldsTheSpan()
{
    KaModuleOpcUaConnection c;
    QCOMPARE(c.spanMs(), 5000);
    const int spanMs = 1000;
    c.setSpanMs(spanMs);
    TkError err;
    c.connect(QStringLiteral("127.0.0.1"), m_server.port(), err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QList<KaModuleOpcUaChParams> params;
    c.start(0b1000, 50, params, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(params.first().samplesPerBlock, 640);
    QCOMPARE(c.spanMs(), spanMs);
    const int ring = spanMs / 50 * 640;
    QVector<qint32> dst(2 * ring);
    int received = 0;
    // Past the span by 1.5 s, so the ring has overflowed on any machine.
    c.receive(0, dst.data(), dst.size(), spanMs + 1500, received, nullptr, err);
    QCOMPARE(received, ring);
    if (err.isSuccess())
        c.receive(0, dst.data(), 640, 5000, received, nullptr, err);
    QCOMPARE(err.code(), KaErrors::streamDataOverflow().code());
    c.stop();
}

// However short the span, a ring holds two blocks, so that one fills while
// the other is read: blocks of 640 samples, 50 ms at 12800 Hz, up to the
// first span that holds more than the two.
void tst_KaModuleOpcUaStreamSizing::ringHoldsTwoBlocksAtLeast_data()
{
    QTest::addColumn<int>("spanMs");
    QTest::addColumn<int>("blocks");
    QTest::newRow("a span of one block") << 50 << 2;
    QTest::newRow("a span just short of two blocks") << 99 << 2;
    QTest::newRow("a span of three blocks, the first above two") << 150 << 3;
}

void tst_KaModuleOpcUaStreamSizing::ringHoldsTwoBlocksAtLeast()
{
    QFETCH(int, spanMs);
    QFETCH(int, blocks);
    KaModuleOpcUaConnection c;
    c.setSpanMs(spanMs);
    TkError err;
    c.connect(QStringLiteral("127.0.0.1"), m_server.port(), err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QList<KaModuleOpcUaChParams> params;
    c.start(0b1000, 50, params, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(params.first().samplesPerBlock, 640);
    QCOMPARE(params.first().blockDurMs, 50);
    const int ring = blocks * 640;
    QVector<qint32> dst(4 * ring);
    int received = 0;
    // Many blocks past the ring's span, so that it is full on any machine.
    c.receive(0, dst.data(), dst.size(), int(spanMs + PeerWait::scaledMs(1500)), received, nullptr,
              err);
    QCOMPARE(received, ring);
    // What did not fit is told by the next receive, whose run covers the gap.
    if (err.isSuccess())
        c.receive(0, dst.data(), 640, 5000, received, nullptr, err);
    QCOMPARE(err.code(), KaErrors::streamDataOverflow().code());
    c.stop();
}

QTEST_GUILESS_MAIN(tst_KaModuleOpcUaStreamSizing)
#include "tst_kamoduleopcuastreamsizing.moc"
