// The responder side over real multicast: python3-zeroconf in the peer
// namespace browses for what our provider announces and holds a name that
// our prober must not take.
#include "mdns/dns.h"
#include "mdns/hostname.h"
#include "mdns/provider.h"
#include "mdns/server.h"
#include "mdns/service.h"

#include "tests/netns/linktap.h"
#include "tests/netns/netnsguard.h"
#include "tests/netns/netnspeer.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace Mdns;

namespace {

const QByteArray type = "_ka-test._tcp.local.";

Service service(const QByteArray &name, quint16 port)
{
    Service s;
    s.setType(type);
    s.setName(name);
    s.setPort(port);
    s.setAttributes({{"serial", QByteArray("42")}, {"flag", std::nullopt}});
    return s;
}

// What the peer says it saw: the JSON after "seen added <full name> ".
QJsonObject seen(const QByteArray &line, const QByteArray &fullName)
{
    const QByteArray prefix = "seen added " + fullName + ' ';
    if (!line.startsWith(prefix))
        return {};
    return QJsonDocument::fromJson(line.mid(prefix.size())).object();
}

// The records of the service fullName (and of its type) that our side sent,
// one line per datagram: "response P4500 S120 T4500", "query S120", with B
// for the browse PTR; empty lines for datagrams without them.
QStringList sentRecords(const QList<NetnsCapture::Seen> &all, const QByteArray &fullName)
{
    QStringList lines;
    for (const NetnsCapture::Seen &seen : all) {
        if (!seen.sent || !seen.decoded)
            continue;
        const Message &m = seen.message;
        QString line;
        for (const Record &r : m.records()) {
            QChar kind;
            if (r.type() == PTR && r.name() == MdnsServiceTypeEnumeration && r.target() == type)
                kind = QLatin1Char('B');
            else if (r.type() == PTR && r.name() == type && r.target() == fullName)
                kind = QLatin1Char('P');
            else if (r.type() == SRV && r.name() == fullName)
                kind = QLatin1Char('S');
            else if (r.type() == TXT && r.name() == fullName)
                kind = QLatin1Char('T');
            else
                continue;
            line += QStringLiteral(" %1%2").arg(kind).arg(r.ttl());
        }
        if (!line.isEmpty())
            lines << (m.isResponse() ? QStringLiteral("response") : QStringLiteral("query")) + line;
    }
    return lines;
}

// Whether a message of ours announces fullName (live) or says goodbye to it.
bool announces(const Message &m, const QByteArray &fullName, bool goodbye = false)
{
    if (!m.isResponse())
        return false;
    for (const Record &r : m.records()) {
        if (r.type() == SRV && r.name() == fullName && (r.ttl() == 0) == goodbye)
            return true;
    }
    return false;
}

// Our side's time to announce: a host name claimed in 2 s, then a probe of
// 2 s, with room for a slow build and a busy machine.
int announceMs()
{
    return int(PeerWait::scaledMs(12000));
}

// The peer hears IPv4 only.
constexpr auto peerFamily = QAbstractSocket::IPv4Protocol;

} // namespace

class tst_ProviderPeer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void announcedThenGoodbye();
    void takenNameGetsSuffix();

private:
    NetnsPeer::Zeroconf peer;
};

void tst_ProviderPeer::initTestCase()
{
    KA_REQUIRE_NETNS();
    QVERIFY2(peer.start(), qPrintable(peer.error()));
    QVERIFY(peer.command({{"op", "browse"}, {"name", "watch"}, {"type", "_ka-test._tcp"}}));
}

void tst_ProviderPeer::announcedThenGoodbye()
{
    NetnsCapture::LinkTap tap;
    QVERIFY2(tap.start(), qPrintable(tap.error()));
    Server server(nullptr, 5000);
    Hostname hostname(&server, QStringLiteral("ka-provider"));
    auto provider = std::make_unique<Provider>(&server, &hostname);
    QSignalSpy announced(provider.get(), &Provider::announced);
    provider->update(service("KA Test", 5020));

    const QByteArray full = "KA Test." + type;
    QVERIFY2(tap.waitFor([&] { return !announced.isEmpty(); }, [] { return false; }, nullptr,
                         announceMs()),
             qPrintable("the provider did not announce; " + tap.describe()));
    QVERIFY(provider->isAnnounced());
    tap.settle();
    QVERIFY2(tap.weSent([&](const Message &m) { return announces(m, full); }, 0, peerFamily),
             qPrintable("announced, but not on the link to the peer; " + tap.describe()));
    const QByteArray line = peer.waitForLine(QString::fromUtf8("seen added " + full),
                                             NetnsCapture::peerAnswersMs());
    QVERIFY2(!line.isEmpty(), "the peer did not see the service");
    const QJsonObject info = seen(line, full);
    QCOMPARE(info.value("port").toInt(), 5020);
    QCOMPARE(info.value("server").toString(), QStringLiteral("ka-provider.local."));
    QCOMPARE(info.value("txt").toObject().value("serial").toString(), QStringLiteral("42"));
    QVERIFY(info.value("txt").toObject().contains("flag"));

    provider.reset(); // says goodbye
    tap.settle();
    QVERIFY2(tap.weSent([&](const Message &m) { return announces(m, full, true); }, 0, peerFamily),
             qPrintable("no goodbye on the link to the peer; " + tap.describe()));
    QVERIFY(peer.waitFor(QString::fromUtf8("seen removed " + full), NetnsCapture::peerAnswersMs()));

    // On the wire: records a host name depends on (the SRV) live 120 s, the
    // others 4500 s, in the probe, the announcement and every answer; the
    // goodbye withdraws all three at TTL 0, the last of what was sent.
    const QStringList sent = sentRecords(tap.seen(), full);
    const QString said = sent.join(QStringLiteral("; "));
    const QHash<QChar, QString> ttl{{QLatin1Char('B'), QStringLiteral("4500")},
                                    {QLatin1Char('P'), QStringLiteral("4500")},
                                    {QLatin1Char('S'), QStringLiteral("120")},
                                    {QLatin1Char('T'), QStringLiteral("4500")}};
    QSet<QChar> live;
    for (const QString &line : sent) {
        const QStringList fields = line.split(QLatin1Char(' '));
        for (const QString &field : fields.mid(1)) {
            const QString value = field.mid(1);
            if (value == QLatin1String("0"))
                continue;
            QVERIFY2(
                    value == ttl.value(field.at(0)),
                    qPrintable(QStringLiteral("%1 of \"%2\" sent with TTL %3, not %4; all sent: %5")
                                       .arg(field.at(0))
                                       .arg(line)
                                       .arg(value, ttl.value(field.at(0)), said)));
            live.insert(field.at(0));
        }
    }
    QVERIFY2(live.contains(QLatin1Char('P')) && live.contains(QLatin1Char('S'))
                     && live.contains(QLatin1Char('T')),
             qPrintable(QStringLiteral("the link lacks a live PTR, SRV or TXT of ours: ") + said));
    QVERIFY2(!sent.isEmpty() && sent.last() == QLatin1String("response P0 S0 T0"),
             qPrintable(QStringLiteral("no goodbye last: ") + said));
}

void tst_ProviderPeer::takenNameGetsSuffix()
{
    QVERIFY(peer.command({{"op", "register"},
                          {"type", "_ka-test._tcp"},
                          {"name", "Taken"},
                          {"host", "peer-host.local."},
                          {"port", 5021},
                          {"txt", QJsonObject{{"serial", "7"}}}}));
    NetnsCapture::LinkTap tap;
    QVERIFY2(tap.start(), qPrintable(tap.error()));
    Server server(nullptr, 5000);
    Hostname hostname(&server, QStringLiteral("ka-provider"));
    Provider provider(&server, &hostname);
    QSignalSpy announced(&provider, &Provider::announced);
    provider.update(service("Taken", 5022));
    QVERIFY2(tap.waitFor([&] { return !announced.isEmpty(); }, [] { return false; }, nullptr,
                         announceMs()),
             qPrintable("the provider did not announce; " + tap.describe()));
    QCOMPARE(announced.count(), 1);
    const QByteArray full = "Taken-2." + type;
    QCOMPARE(announced.first().first().toByteArray(), full);
    tap.settle();
    QVERIFY2(tap.weSent([&](const Message &m) { return announces(m, full); }, 0, peerFamily),
             qPrintable("announced, but not on the link to the peer; " + tap.describe()));
    const QByteArray line = peer.waitForLine("seen added " + QString::fromUtf8(full),
                                             NetnsCapture::peerAnswersMs());
    QCOMPARE(seen(line, full).value("port").toInt(), 5022);
}

QTEST_GUILESS_MAIN(tst_ProviderPeer)
#include "tst_providerpeer.moc"
