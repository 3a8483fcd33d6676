#include "mdns/dns.h"
#include "mdns/server.h"
#include "mdns/server_p.h"

#include "tests/netns/linktap.h"
#include "tests/netns/netnsguard.h"
#include "tests/netns/netnspeer.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>
#include <algorithm>

using namespace Mdns;

namespace {

// A response with one A record, as hex.
const QByteArray answerHex = "000084000000000100000000"
                             "0161056c6f63616c00 0001 8001 00000078 0004 c6120002";

bool ip(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("ip"), args) == 0;
}

QStringList peerDatagram(const QStringList &args)
{
    return QStringList{QStringLiteral("/usr/bin/python3"),
                       NetnsPeer::sourceDir() + QStringLiteral("/tests/netns/mdns-datagram")}
    + args;
}

struct Received
{
    QString iface;
    QHostAddress sender;
    quint16 port;
    int records;
};

} // namespace

class tst_Server : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void socketsPerUsableInterface();
    void receivesOnBothFamilies();
    void sendsToBothGroups();
    void longMessageInDatagramsEachLinkCarries_data();
    void longMessageInDatagramsEachLinkCarries();
    void datagramTaggedWithArrivalInterface();
    void interfaceDownAndUpAgain();
    void socketRetriedOnceAddressArrives();
    void stopClosesEverything();
    void portHeldElsewhereIsToldAndRetried();

private:
    ServerPrivate *priv() const { return server->findChild<ServerPrivate *>(); }
    bool sendFromPeer(const QList<QByteArray> &hex, QByteArray *said = nullptr);
    bool afterLooks(
            const std::function<bool()> &condition,
            const std::function<bool()> &system = [] { return true; });
    bool sentBoth(const QList<QByteArray> &v4, const QList<QByteArray> &v6, int from);
    int withRecords(int records) const;

    std::unique_ptr<NetnsCapture::LinkTap> tap;
    Server *server = nullptr;
    QList<Received> received;
};

void tst_Server::initTestCase()
{
    KA_REQUIRE_NETNS();
}

// Has the peer send the datagrams (given in hex) on both families, and lets
// the transport take them once they have crossed the link: what it made of
// them is in received, no wait needed. said is what the peer printed.
bool tst_Server::sendFromPeer(const QList<QByteArray> &hex, QByteArray *said)
{
    const int from = tap->mark();
    QStringList args{QStringLiteral("send")};
    QList<QByteArray> payloads;
    for (const QByteArray &h : hex) {
        args << QString::fromLatin1(h);
        payloads << QByteArray::fromHex(h);
    }
    const QByteArray out = NetnsPeer::run(peerDatagram(args));
    if (said)
        *said = out;
    if (!out.startsWith("sent")) {
        qWarning("mdns-datagram said: %s", out.constData());
        return false;
    }
    const auto crossed = [&] {
        for (const QByteArray &payload : qAsConst(payloads)) {
            for (const bool v6 : {false, true}) {
                const QList<NetnsCapture::Seen> &all = tap->seen();
                const bool found = std::any_of(all.cbegin() + from, all.cend(),
                                               [&](const NetnsCapture::Seen &seen) {
                                                   return !seen.sent && seen.datagram.ipv6 == v6
                                                           && seen.datagram.payload == payload;
                                               });
                if (!found)
                    return false;
            }
        }
        return true;
    };
    // Sent before the peer said so: on the link already, or within moments.
    if (!tap->waitFor(crossed, [] { return false; })) {
        qWarning("the peer's datagrams did not cross the link; %s",
                 qPrintable(tap->describe(from)));
        return false;
    }
    tap->settle();
    return true;
}

namespace {

// Whether the system lists the interface as one the transport serves; its
// view of a link that went up or down may lag a second behind the change.
bool usableNow(const QString &name)
{
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(name);
    return iface.isValid() && iface.flags().testFlag(QNetworkInterface::IsUp)
            && iface.flags().testFlag(QNetworkInterface::CanMulticast);
}

bool hasIpv4(const QString &name)
{
    const QList<QNetworkAddressEntry> entries
            = QNetworkInterface::interfaceFromName(name).addressEntries();
    return std::any_of(entries.cbegin(), entries.cend(), [](const QNetworkAddressEntry &e) {
        return e.ip().protocol() == QAbstractSocket::IPv4Protocol;
    });
}

// The links on which this namespace holds the mDNS groups, as the kernel
// lists them: "veth0 v4" for 224.0.0.251, "veth0 v6" for ff02::fb.
QStringList mdnsMemberships()
{
    QStringList held;
    QFile igmp(QStringLiteral("/proc/net/igmp"));
    if (igmp.open(QIODevice::ReadOnly)) {
        QString device;
        for (const QByteArray &line : igmp.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (line.startsWith('\t') && fields.value(0) == "FB0000E0")
                held << device + QStringLiteral(" v4");
            else if (!line.startsWith('\t') && fields.size() > 1)
                device = QString::fromLatin1(fields.at(1));
        }
    }
    QFile igmp6(QStringLiteral("/proc/net/igmp6"));
    if (igmp6.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : igmp6.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.value(2) == "ff0200000000000000000000000000fb")
                held << QString::fromLatin1(fields.at(1)) + QStringLiteral(" v6");
        }
    }
    held.sort();
    return held;
}

} // namespace

// Waits until condition() holds, or the transport has looked at the links
// three times since the system lists them as condition() needs
// (system()) without it holding, or stopped looking.
bool tst_Server::afterLooks(const std::function<bool()> &condition,
                            const std::function<bool()> &system)
{
    QSignalSpy looks(&priv()->timer, &QTimer::timeout);
    int looksWhenListed = -1;
    return QTest::qWaitFor(
                   [&] {
                       if (condition() || !priv()->timer.isActive())
                           return true;
                       if (looksWhenListed < 0 && system())
                           looksWhenListed = looks.count();
                       return looksWhenListed >= 0 && looks.count() >= looksWhenListed + 3;
                   },
                   PeerWait::remainingMs())
            && condition();
}

// Whether our side sent the datagrams on the link from the mark from on:
// v4 over IPv4 and v6 over IPv6, each whole.
bool tst_Server::sentBoth(const QList<QByteArray> &v4, const QList<QByteArray> &v6, int from)
{
    tap->settle();
    QList<QByteArray> sent4;
    QList<QByteArray> sent6;
    const QList<NetnsCapture::Seen> &all = tap->seen();
    for (int i = from; i < all.size(); ++i) {
        if (all.at(i).sent)
            (all.at(i).datagram.ipv6 ? sent6 : sent4) << all.at(i).datagram.payload;
    }
    return sent4 == v4 && sent6 == v6;
}

int tst_Server::withRecords(int records) const
{
    return int(std::count_if(received.cbegin(), received.cend(),
                             [records](const Received &r) { return r.records == records; }));
}

void tst_Server::init()
{
    received.clear();
    tap = std::make_unique<NetnsCapture::LinkTap>();
    QVERIFY2(tap->start(), qPrintable(tap->error()));
    server = new Server(nullptr, 200);
    connect(server, &AbstractServer::messageReceived, this,
            [this](const Message &m, const QNetworkInterface &iface) {
                received.append({iface.name(), m.address(), m.port(), int(m.records().size())});
            });
}

void tst_Server::cleanup()
{
    delete server;
    server = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tap.reset();
    // A case that failed half-way leaves the others the links they expect.
    if (QNetworkInterface::interfaceFromName(QStringLiteral("veth1")).isValid())
        ip({"link", "del", "veth1"});
}

void tst_Server::socketsPerUsableInterface()
{
    const ServerPrivate *d = priv();
    QCOMPARE(d->ifaces.keys(), QStringList{QStringLiteral("veth0")});
    const ServerPrivate::Entry entry = d->ifaces.value(QStringLiteral("veth0"));
    QVERIFY(entry.ipv4);
    QVERIFY(entry.ipv6);
    QCOMPARE(entry.ipv4->localPort(), MdnsPort);
    QCOMPARE(entry.ipv6->localPort(), MdnsPort);
    QCOMPARE(entry.ipv4->localAddress(), QHostAddress(QHostAddress::AnyIPv4));
    QCOMPARE(entry.ipv6->localAddress(), QHostAddress(QHostAddress::AnyIPv6));
    QCOMPARE(mdnsMemberships(), (QStringList{"veth0 v4", "veth0 v6"}));
}

void tst_Server::receivesOnBothFamilies()
{
    // The short datagram goes first and is dropped without a signal.
    QByteArray out;
    QVERIFY(sendFromPeer({"0000840000", answerHex}, &out));
    // "sent <v4 port> <v6 port>": where the peer sent from, which a reply
    // to the asker goes back to.
    const QList<QByteArray> ports = out.trimmed().split(' ');
    QCOMPARE(ports.size(), 3);
    QCOMPARE(received.size(), 2);
    QStringList senders;
    for (const Received &r : qAsConst(received)) {
        QCOMPARE(r.iface, QStringLiteral("veth0"));
        QCOMPARE(r.records, 1);
        const bool v4 = r.sender.protocol() == QAbstractSocket::IPv4Protocol;
        QCOMPARE(QByteArray::number(r.port), ports.at(v4 ? 1 : 2));
        senders << (v4 ? r.sender.toString() : QStringLiteral("v6"));
    }
    senders.sort();
    QCOMPARE(senders, (QStringList{"198.18.0.2", "v6"}));
}

void tst_Server::sendsToBothGroups()
{
    QProcess listener;
    QVERIFY(NetnsPeer::start(listener, peerDatagram({"listen", "2"})));
    QByteArray said;
    QVERIFY2(PeerWait::waitForLine(listener, said, "listening"),
             qPrintable(PeerWait::report(QStringLiteral("mdns-datagram"), listener, said)));

    Message message;
    Query query;
    query.setName("_orbeta-tessal-mb._tcp.local.");
    query.setType(PTR);
    message.addQuery(query);
    QByteArray packet;
    QVERIFY(toPacket(message, packet));
    const int from = tap->mark();
    server->sendMessageToAll(message);
    QVERIFY2(sentBoth({packet}, {packet}, from), qPrintable(tap->describe(from)));
    // It ends once both have come, or after 15 s of its own.
    QVERIFY2(PeerWait::waitFor(
                     listener, QProcess::StandardOutput, said,
                     [&](const QByteArray &) { return listener.state() == QProcess::NotRunning; }),
             qPrintable(PeerWait::report(QStringLiteral("mdns-datagram"), listener, said)));
    said.remove(0, said.indexOf('\n') + 1);
    QStringList lines = QString::fromLatin1(said).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    QCOMPARE(lines,
             (QStringList{"v4 " + QString::fromLatin1(packet.toHex()),
                          "v6 " + QString::fromLatin1(packet.toHex())}));
}

void tst_Server::longMessageInDatagramsEachLinkCarries_data()
{
    QTest::addColumn<int>("records");

    QTest::newRow("one IPv4 datagram, two IPv6 ones") << 30;
    QTest::newRow("several of each") << 56;
}

// A message too long for one datagram goes out in datagrams that each
// family's links carry whole (1472 bytes of IPv4 payload, 1232 of IPv6),
// all with the hop limit 255, as the listener sees them.
void tst_Server::longMessageInDatagramsEachLinkCarries()
{
    QFETCH(int, records);

    Message message;
    message.setResponse(true);
    const QByteArray type = "_orbeta-tessal-mb._tcp.local.";
    for (int i = 0; i < records; ++i) {
        Record record;
        record.setName(type);
        record.setType(PTR);
        record.setTtl(4500);
        record.setTarget("Tessal-ACIN module number " + QByteArray::number(i) + '.' + type);
        message.addRecord(record);
    }
    QList<QByteArray> v4;
    QList<QByteArray> v6;
    QVERIFY(toPackets(message, MaxIpv4Payload, v4));
    QVERIFY(toPackets(message, MaxIpv6Payload, v6));
    // The message is chosen so that the families differ.
    QVERIFY2(v6.size() > v4.size(),
             qPrintable(QStringLiteral("%1 %2").arg(v4.size()).arg(v6.size())));
    QStringList expected;
    for (const QByteArray &d : qAsConst(v4))
        expected << QStringLiteral("v4 255 %1").arg(d.size());
    for (const QByteArray &d : qAsConst(v6))
        expected << QStringLiteral("v6 255 %1").arg(d.size());

    QProcess listener;
    QVERIFY(NetnsPeer::start(listener,
                             peerDatagram({"listen-sizes", QString::number(expected.size())})));
    QByteArray said;
    QVERIFY2(PeerWait::waitForLine(listener, said, "listening"),
             qPrintable(PeerWait::report(QStringLiteral("mdns-datagram"), listener, said)));
    const int from = tap->mark();
    server->sendMessageToAll(message);
    QVERIFY2(sentBoth(v4, v6, from), qPrintable(tap->describe(from)));
    // It ends once all have come, or after 15 s of its own.
    QVERIFY2(PeerWait::waitFor(
                     listener, QProcess::StandardOutput, said,
                     [&](const QByteArray &) { return listener.state() == QProcess::NotRunning; }),
             qPrintable(PeerWait::report(QStringLiteral("mdns-datagram"), listener, said)));
    said.remove(0, said.indexOf('\n') + 1);
    // Each family in its order; the two interleave as they come.
    QStringList got = QString::fromLatin1(said).split('\n', Qt::SkipEmptyParts);
    std::stable_sort(got.begin(), got.end(),
                     [](const QString &a, const QString &b) { return a.left(2) < b.left(2); });
    QCOMPARE(got, expected);
}

void tst_Server::datagramTaggedWithArrivalInterface()
{
    // A second usable pair of interfaces here, so three sockets of each family
    // share the port and all see every group datagram.
    QVERIFY(ip({"link", "add", "veth1", "type", "veth", "peer", "name", "veth2"}));
    QVERIFY(ip({"addr", "add", "198.18.1.1/24", "dev", "veth1"}));
    QVERIFY(ip({"addr", "add", "198.18.1.2/24", "dev", "veth2"}));
    QVERIFY(ip({"link", "set", "veth1", "up"}));
    QVERIFY(ip({"link", "set", "veth2", "up"}));
    QVERIFY(afterLooks(
            [this] {
                return priv()->ifaces.size() == 3 && priv()->ifaces.value("veth2").ipv6
                        && priv()->ifaces.value("veth1").ipv6;
            },
            [] { return usableNow("veth1") && usableNow("veth2"); }));
    // Each link holds both groups: a socket joined on another link would
    // leave this one deaf.
    QCOMPARE(mdnsMemberships(),
             (QStringList{"veth0 v4", "veth0 v6", "veth1 v4", "veth1 v6", "veth2 v4", "veth2 v6"}));

    QVERIFY(sendFromPeer({answerHex}));
    QCOMPARE(withRecords(1), 2);
    QCOMPARE(received.size(), 2);
    for (const Received &r : qAsConst(received))
        QCOMPARE(r.iface, QStringLiteral("veth0"));

    QVERIFY(ip({"link", "del", "veth1"}));
    QVERIFY(afterLooks([this] { return priv()->ifaces.keys() == QStringList{"veth0"}; },
                       [] { return !usableNow("veth1") && !usableNow("veth2"); }));
}

void tst_Server::interfaceDownAndUpAgain()
{
    QPointer<QUdpSocket> oldSocket = priv()->ifaces.value("veth0").ipv4;
    QVERIFY(ip({"link", "set", "veth0", "down"}));
    QVERIFY(afterLooks([this] { return priv()->ifaces.isEmpty(); },
                       [] { return !usableNow("veth0"); }));
    QTRY_VERIFY_WITH_TIMEOUT(oldSocket.isNull(), 1000);
    QVERIFY(ip({"link", "set", "veth0", "up"}));
    QVERIFY(afterLooks(
            [this] {
                return priv()->ifaces.value("veth0").ipv4 && priv()->ifaces.value("veth0").ipv6;
            },
            [] { return usableNow("veth0") && hasIpv4("veth0"); }));

    QVERIFY(sendFromPeer({answerHex}));
    QCOMPARE(received.size(), 2);
}

void tst_Server::socketRetriedOnceAddressArrives()
{
    QVERIFY(ip({"addr", "del", "198.18.0.1/24", "dev", "veth0"}));
    QVERIFY(ip({"link", "set", "veth0", "down"}));
    QVERIFY(afterLooks([this] { return priv()->ifaces.isEmpty(); },
                       [] { return !usableNow("veth0"); }));
    QVERIFY(ip({"link", "set", "veth0", "up"}));
    // Without an IPv4 address only the IPv6 socket can join.
    QVERIFY(afterLooks([this] { return bool(priv()->ifaces.value("veth0").ipv6); },
                       [] { return usableNow("veth0"); }));
    QVERIFY(!priv()->ifaces.value("veth0").ipv4);
    QVERIFY(ip({"addr", "add", "198.18.0.1/24", "dev", "veth0"}));
    QVERIFY(ip({"route", "replace", "224.0.0.0/4", "dev", "veth0"}));
    QVERIFY(afterLooks([this] { return bool(priv()->ifaces.value("veth0").ipv4); },
                       [] { return hasIpv4("veth0"); }));

    QVERIFY(sendFromPeer({answerHex}));
    QVERIFY(std::any_of(received.cbegin(), received.cend(),
                        [](const Received &r) { return r.sender == QHostAddress("198.18.0.2"); }));
}

void tst_Server::stopClosesEverything()
{
    server->stop();
    QVERIFY(priv()->ifaces.isEmpty());
    QVERIFY(!priv()->timer.isActive());
    Message message;
    server->sendMessageToAll(message);
    // The sockets go by deferred deletion; with no timer armed no re-check
    // can bring them back.
    QTRY_VERIFY(server->findChildren<QUdpSocket *>().isEmpty());
    QVERIFY(!priv()->timer.isActive());
    QVERIFY(priv()->ifaces.isEmpty());
}

// A port another program holds for itself cannot be shared: the transport
// says why, serves the family it can, and takes the port once it is free.
void tst_Server::portHeldElsewhereIsToldAndRetried()
{
    delete server;
    server = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto holder = std::make_unique<QUdpSocket>();
    QVERIFY2(holder->bind(QHostAddress(QHostAddress::AnyIPv4), MdnsPort,
                          QUdpSocket::DontShareAddress),
             qPrintable(holder->errorString()));
    QUdpSocket probe;
    QVERIFY(!probe.bind(QHostAddress(QHostAddress::AnyIPv4), MdnsPort,
                        QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    const QString why = probe.errorString();

    server = new Server(nullptr, 200);
    QSignalSpy errors(server, &AbstractServer::error);
    QVERIFY(!priv()->ifaces.value("veth0").ipv4);
    QVERIFY(priv()->ifaces.value("veth0").ipv6);
    // Tried again at each look at the links, and told again.
    QSignalSpy looks(&priv()->timer, &QTimer::timeout);
    QVERIFY2(afterLooks([&] { return looks.count() >= 2; }), "the links are no longer looked at");
    QVERIFY2(errors.count() >= 2,
             qPrintable(QStringLiteral("%1 failures told in %2 looks at the links")
                                .arg(errors.count())
                                .arg(looks.count())));
    QCOMPARE(errors.first().first().toString(), why);
    QVERIFY(!priv()->ifaces.value("veth0").ipv4);

    holder.reset();
    QVERIFY2(afterLooks([this] { return bool(priv()->ifaces.value("veth0").ipv4); }),
             "the freed port was not taken");
    const int told = errors.count();
    QVERIFY(priv()->ifaces.value("veth0").ipv6);
    // Both sockets in place: the next looks at the links fail no more.
    looks.clear();
    QVERIFY2(afterLooks([&] { return looks.count() >= 2; }), "the links are no longer looked at");
    QCOMPARE(errors.count(), told);
}

QTEST_GUILESS_MAIN(tst_Server)
#include "tst_server.moc"
