// The responder side over real multicast: python3-zeroconf in the peer
// namespace browses for what our provider announces and holds a name that
// our prober must not take.
#include "mdns/dns.h"
#include "mdns/hostname.h"
#include "mdns/provider.h"
#include "mdns/server.h"
#include "mdns/service.h"

#include "tests/netns/mdnscapture.h"
#include "tests/netns/netnsguard.h"
#include "tests/netns/netnspeer.h"

#include <QJsonDocument>
#include <QNetworkInterface>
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

// The addresses our side sends from, as the capture shows them.
QSet<QString> ourAddresses()
{
    QSet<QString> ours;
    const QNetworkInterface veth = QNetworkInterface::interfaceFromName(QStringLiteral("veth0"));
    for (const QNetworkAddressEntry &entry : veth.addressEntries()) {
        QHostAddress address = entry.ip();
        address.setScopeId(QString()); // captured addresses carry no scope
        ours.insert(address.toString());
    }
    return ours;
}

// The records of the service fullName (and of its type) that our side sent,
// one line per datagram: "response P4500 S120 T4500", "query S120", with B
// for the browse PTR; empty lines for datagrams without them.
QStringList sentRecords(const QList<NetnsCapture::Datagram> &all, const QByteArray &fullName)
{
    const QSet<QString> ours = ourAddresses();
    QStringList lines;
    for (const NetnsCapture::Datagram &d : all) {
        Message m;
        if (!ours.contains(d.source.toString()) || !fromPacket(d.payload, m))
            continue;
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
    NetnsCapture::Capture capture;
    QVERIFY2(capture.start(), qPrintable(capture.error()));
    Server server(nullptr, 5000);
    Hostname hostname(&server, QStringLiteral("ka-provider"));
    auto provider = std::make_unique<Provider>(&server, &hostname);
    provider->update(service("KA Test", 5020));

    const QByteArray full = "KA Test." + type;
    const QByteArray line = peer.waitForLine(QString::fromUtf8("seen added " + full), 20000);
    QVERIFY2(!line.isEmpty(), "the peer did not see the service");
    QVERIFY(provider->isAnnounced());
    const QJsonObject info = seen(line, full);
    QCOMPARE(info.value("port").toInt(), 5020);
    QCOMPARE(info.value("server").toString(), QStringLiteral("ka-provider.local."));
    QCOMPARE(info.value("txt").toObject().value("serial").toString(), QStringLiteral("42"));
    QVERIFY(info.value("txt").toObject().contains("flag"));

    provider.reset(); // says goodbye
    QVERIFY(peer.waitFor(QString::fromUtf8("seen removed " + full), 15000));

    // On the wire: records a host name depends on (the SRV) live 120 s, the
    // others 4500 s, in the probe, the announcement and every answer; the
    // goodbye withdraws all three at TTL 0, the last of what was sent.
    // tcpdump hands on what it caught in blocks: the goodbye may come late.
    QTRY_VERIFY_WITH_TIMEOUT(
            sentRecords(capture.sofar(), full).contains(QLatin1String("response P0 S0 T0")),
            PeerWait::tryMs());
    const QStringList sent = sentRecords(capture.stop(), full);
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
             qPrintable(QStringLiteral("the capture lacks a live PTR, SRV or TXT: ") + said));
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
    Server server(nullptr, 5000);
    Hostname hostname(&server, QStringLiteral("ka-provider"));
    Provider provider(&server, &hostname);
    QSignalSpy announced(&provider, &Provider::announced);
    provider.update(service("Taken", 5022));
    QTRY_COMPARE_WITH_TIMEOUT(announced.count(), 1, PeerWait::tryMs());
    QCOMPARE(announced.first().first().toByteArray(), "Taken-2." + type);
    const QByteArray line
            = peer.waitForLine("seen added Taken-2." + QString::fromUtf8(type), 15000);
    QCOMPARE(seen(line, "Taken-2." + type).value("port").toInt(), 5022);
}

QTEST_GUILESS_MAIN(tst_ProviderPeer)
#include "tst_providerpeer.moc"
