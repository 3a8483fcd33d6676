// The responder side over real multicast: python3-zeroconf in the peer
// namespace browses for what our provider announces and holds a name that
// our prober must not take.
#include "mdns/hostname.h"
#include "mdns/provider.h"
#include "mdns/server.h"
#include "mdns/service.h"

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
