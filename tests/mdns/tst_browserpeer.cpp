// Browsing over real multicast against python3-zeroconf in the peer namespace.
#include "mdns/browser.h"
#include "mdns/cache.h"
#include "mdns/resolver.h"
#include "mdns/server.h"

#include "tests/netns/netnsguard.h"
#include "tests/netns/netnspeer.h"

#include <QtTest>

using namespace Mdns;

class tst_BrowserPeer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addedUpdatedRemoved();
};

void tst_BrowserPeer::initTestCase()
{
    KA_REQUIRE_NETNS();
}

void tst_BrowserPeer::addedUpdatedRemoved()
{
    Server server(nullptr, 5000);
    Cache cache;
    Browser browser(&server, "_orbeta-tessal-mb._tcp.local.", &cache);
    QList<Service> added;
    QList<Service> updated;
    QList<Service> removed;
    QString addedIface;
    connect(&browser, &Browser::serviceAdded, this,
            [&](const Service &s, const QNetworkInterface &iface) {
                added << s;
                addedIface = iface.name();
            });
    connect(&browser, &Browser::serviceUpdated, this,
            [&](const Service &s, const QNetworkInterface &) { updated << s; });
    connect(&browser, &Browser::serviceRemoved, this, [&](const Service &s) { removed << s; });

    NetnsPeer::Zeroconf peer;
    QVERIFY2(peer.start(), qPrintable(peer.error()));
    const QJsonObject txt{
            {"serial", "000123"}, {"fwver", "0.0.12"}, {"devtype_id", "2"}, {"flag", QJsonValue()}};
    QVERIFY(peer.command({{"op", "register"},
                          {"type", "_orbeta-tessal-mb._tcp"},
                          {"name", "Tessal ACIN 123"},
                          {"host", "tessal-123.local."},
                          {"port", 502},
                          {"txt", txt}}));
    QTRY_COMPARE_WITH_TIMEOUT(added.size(), 1, PeerWait::tryMs());
    const Service s = added.first();
    QCOMPARE(s.name(), QByteArray("Tessal ACIN 123"));
    QCOMPARE(s.type(), QByteArray("_orbeta-tessal-mb._tcp.local."));
    QCOMPARE(s.hostname(), QByteArray("tessal-123.local."));
    QCOMPARE(s.port(), quint16(502));
    QCOMPARE(s.attributes().value("serial"), std::optional<QByteArray>("000123"));
    QCOMPARE(s.attributes().value("fwver"), std::optional<QByteArray>("0.0.12"));
    QVERIFY(s.attributes().contains("flag"));
    QCOMPARE(addedIface, QStringLiteral("veth0"));

    Resolver resolver(&server, s.hostname(), &cache);
    QList<QHostAddress> addresses;
    connect(&resolver, &Resolver::resolved, this, [&](const QHostAddress &a) { addresses << a; });
    QTRY_VERIFY_WITH_TIMEOUT(addresses.contains(QHostAddress("198.18.0.2")), PeerWait::tryMs());

    QJsonObject changed = txt;
    changed.insert("fwver", "0.0.13");
    QVERIFY(peer.command({{"op", "update"}, {"name", "Tessal ACIN 123"}, {"txt", changed}}));
    QTRY_VERIFY_WITH_TIMEOUT(!updated.isEmpty()
                                     && updated.last().attributes().value("fwver")
                                             == std::optional<QByteArray>("0.0.13"),
                             PeerWait::tryMs());
    QCOMPARE(removed.size(), 0);
    QCOMPARE(added.size(), 1);

    QVERIFY(peer.command({{"op", "unregister"}, {"name", "Tessal ACIN 123"}}));
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, PeerWait::tryMs());
    QCOMPARE(removed.first().name(), QByteArray("Tessal ACIN 123"));
    // A later service as a fence: once it is found, the repeated goodbyes
    // and any late answer about the first one have been handled.
    QVERIFY(peer.command({{"op", "register"},
                          {"type", "_orbeta-tessal-mb._tcp"},
                          {"name", "Fence"},
                          {"host", "fence.local."},
                          {"port", 503},
                          {"txt", QJsonObject{}}}));
    QTRY_COMPARE_WITH_TIMEOUT(added.size(), 2, PeerWait::tryMs());
    QCOMPARE(added.last().name(), QByteArray("Fence"));
    added.removeLast();
    QCOMPARE(added.size(), 1);
    QCOMPARE(removed.size(), 1);
}

QTEST_GUILESS_MAIN(tst_BrowserPeer)
#include "tst_browserpeer.moc"
