// Browsing over real multicast against python3-zeroconf in the peer namespace.
#include "mdns/browser.h"
#include "mdns/cache.h"
#include "mdns/resolver.h"
#include "mdns/server.h"

#include "tests/netns/linktap.h"
#include "tests/netns/netnsguard.h"
#include "tests/netns/netnspeer.h"

#include <QtTest>

using namespace Mdns;

// Runs the browser and a resolver over a real multicast link against a zeroconf peer driven by
// JSON commands, and follows one service from its announcement through a TXT change to its
// goodbye. After each command the test waits on two things: the browser's signal, and what the
// link tap saw the peer send, which the failure message then describes. The signals only append to
// lists, so the counts checked after each step show what the browser told, and how often.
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

// Each wait ends once the peer's answer has crossed the link and the
// browser has had its turn, found or not.
void tst_BrowserPeer::addedUpdatedRemoved()
{
    NetnsCapture::LinkTap tap;
    // The tap starts before the peer does, so the peer's first announcement is among what it
    // records.
    QVERIFY2(tap.start(), qPrintable(tap.error()));
    Server server(nullptr, 5000);
    Cache cache;
    const QByteArray type = "_orbeta-tessal-mb._tcp.local.";
    Browser browser(&server, type, &cache);
    QList<Service> added;
    QList<Service> updated;
    QList<Service> removed;
    QString addedIface;
    // The interface is kept to check that the service was heard on the link to the peer.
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
    // The null value puts a key without a value into TXT; only its presence is checked below.
    const QJsonObject txt{
            {"serial", "000123"}, {"fwver", "0.0.12"}, {"devtype_id", "2"}, {"flag", QJsonValue()}};
    const QByteArray full = "Tessal ACIN 123." + type;
    QVERIFY(peer.command({{"op", "register"},
                          {"type", "_orbeta-tessal-mb._tcp"},
                          {"name", "Tessal ACIN 123"},
                          {"host", "tessal-123.local."},
                          {"port", 502},
                          {"txt", txt}}));
    QVERIFY2(tap.waitFor([&] { return !added.isEmpty(); }, [&] { return tap.peerAnnounced(full); }),
             qPrintable("the announced service was not found; " + tap.describe()));
    QCOMPARE(added.size(), 1);
    const Service s = added.first();
    QCOMPARE(s.name(), QByteArray("Tessal ACIN 123"));
    QCOMPARE(s.type(), type);
    QCOMPARE(s.hostname(), QByteArray("tessal-123.local."));
    QCOMPARE(s.port(), quint16(502));
    // Attribute values compare as optionals, so a missing key and an empty value are told apart.
    QCOMPARE(s.attributes().value("serial"), std::optional<QByteArray>("000123"));
    QCOMPARE(s.attributes().value("fwver"), std::optional<QByteArray>("0.0.12"));
    QVERIFY(s.attributes().contains("flag"));
    QCOMPARE(addedIface, QStringLiteral("veth0"));

    // The resolver shares the cache the browser filled, and asks for the hostname the service
    // named.
    Resolver resolver(&server, s.hostname(), &cache);
    QList<QHostAddress> addresses;
    connect(&resolver, &Resolver::resolved, this, [&](const QHostAddress &a) { addresses << a; });
    const QHostAddress peerAddress(QStringLiteral("198.18.0.2"));
    QVERIFY2(tap.waitFor([&] { return addresses.contains(peerAddress); },
                         [&] { return tap.peerAddressed(s.hostname(), peerAddress); }),
             qPrintable("the host's address was not reported; " + tap.describe()));

    QJsonObject changed = txt;
    changed.insert("fwver", "0.0.13");
    // The mark limits the tap to packets sent from here on, so the first announcement's TXT cannot
    // satisfy the wait.
    int from = tap.mark();
    QVERIFY(peer.command({{"op", "update"}, {"name", "Tessal ACIN 123"}, {"txt", changed}}));
    const auto newFirmware = [](const Service &service) {
        return service.attributes().value("fwver") == std::optional<QByteArray>("0.0.13");
    };
    // The last update must carry the new firmware, since an earlier update may still hold the old
    // TXT.
    QVERIFY2(tap.waitFor([&] { return !updated.isEmpty() && newFirmware(updated.last()); },
                         [&] { return tap.peerSentTxt(full, "fwver", "0.0.13", from); }),
             qPrintable("the new TXT data were not told; " + tap.describe(from)));
    // A TXT change must be told as an update, not as a removal followed by an add.
    QCOMPARE(removed.size(), 0);
    QCOMPARE(added.size(), 1);

    // A new mark, so only a goodbye sent after this command counts.
    from = tap.mark();
    QVERIFY(peer.command({{"op", "unregister"}, {"name", "Tessal ACIN 123"}}));
    QVERIFY2(tap.waitFor([&] { return !removed.isEmpty(); },
                         [&] { return tap.peerWithdrew(full, from); }),
             qPrintable("the goodbye was not told; " + tap.describe(from)));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().name(), QByteArray("Tessal ACIN 123"));
    // A later service as a fence: once it is found, the repeated goodbyes
    // and any late answer about the first one have been handled.
    from = tap.mark();
    QVERIFY(peer.command({{"op", "register"},
                          {"type", "_orbeta-tessal-mb._tcp"},
                          {"name", "Fence"},
                          {"host", "fence.local."},
                          {"port", 503},
                          {"txt", QJsonObject{}}}));
    QVERIFY2(tap.waitFor([&] { return added.size() >= 2; },
                         [&] { return tap.peerAnnounced("Fence." + type, from); }),
             qPrintable("the fence service was not found; " + tap.describe(from)));
    // Exactly two adds and still one removal: the repeated goodbyes neither removed the service
    // twice nor brought it back.
    QCOMPARE(added.size(), 2);
    QCOMPARE(added.last().name(), QByteArray("Fence"));
    QCOMPARE(removed.size(), 1);
}

QTEST_GUILESS_MAIN(tst_BrowserPeer)
#include "tst_browserpeer.moc"
