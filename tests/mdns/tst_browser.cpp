#include "mdns/browser.h"
#include "mdns/browser_p.h"
#include "mdns/cache.h"
#include "mdns/cache_p.h"
#include "mdns/dns.h"

#include "fakeserver.h"
#include "tests/peers/machinelateness.h"
#include "tests/peers/peerwait.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace Mdns;
using namespace Fixture;

namespace {

const QByteArray type = "_orbeta-tessal-mb._tcp.local.";
const QByteArray fullA = "Module A." + type;
const QByteArray fullB = "Module B." + type;
const QByteArray fullC = "Module C." + type;

QList<Record> instance(const QByteArray &name,
                       const Attributes &attributes = {{"serial", QByteArray("1")}})
{
    const QByteArray full = name + '.' + type;
    return {ptr(type, name), srv(full, "host-" + name.right(1).toLower() + ".local.", 502),
            txt(full, attributes)};
}

QStringList questions(const Message &m)
{
    QStringList out;
    for (const Query &q : m.queries())
        out << QString::fromUtf8(q.name()) + QLatin1Char('/') + QString::number(q.type());
    return out;
}

Service serviceAt(const QSignalSpy &spy, int i)
{
    return spy.at(i).first().value<Service>();
}

} // namespace

class tst_Browser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstQueryAtOnce();
    void queryCarriesKnownAnswers();
    void everyKnownAnswerGoesAlong();
    void fullResponseAddsOnce();
    void ptrOnlyAsksForSrvAndTxt();
    void lostSrvIsAskedForAgain();
    void txtChangeUpdates();
    void txtWithoutFlushMerges();
    void srvChangeUpdates_data();
    void srvChangeUpdates();
    void goodbyeRemoves_data();
    void goodbyeRemoves();
    void ptrGoodbyeRemovesWithoutGhost();
    void repeatedGoodbyeDoesNotRevive();
    void otherTypeIsOnlyCached();
    void queriesAreIgnored();
    void restartRemovesAllInOrder();
    void refreshPointAsksAgain();
    void everyRefreshPointAsks();
    void refreshesOnlyItsOwnRecords();
    void fullCacheKeepsServices();
    void foreignPointerExpiryKeepsService();
    void stopSendsNothingMore_data();
    void stopSendsNothingMore();
    void restartForgetsListedTypes();
    void enumerationFollowsEveryType();
    void enumerationAsksWithKnownAnswers();
    void refreshQuestionsGatherBriefly();
    void serviceEquality_data();
    void serviceEquality();

private:
    // What is wrong unless a message sent at atMs left pauseMs after fromMs
    // (times of MachineLateness::nowMs()).
    QString pauseWrong(qint64 fromMs, qint64 atMs, int pauseMs) const;

    // Runs from before the browser's first query: how late the machine
    // served this process while the browser's timers ran.
    std::unique_ptr<MachineLateness> lateness;
    FakeServer *server = nullptr;
    Cache *cache = nullptr;
    Browser *browser = nullptr;
    QSignalSpy *added = nullptr;
    QSignalSpy *updated = nullptr;
    QSignalSpy *removed = nullptr;
    QString lastIface;
};

void tst_Browser::init()
{
    lateness = std::make_unique<MachineLateness>();
    server = new FakeServer;
    cache = new Cache;
    browser = new Browser(server, type, cache);
    added = new QSignalSpy(browser, &Browser::serviceAdded);
    updated = new QSignalSpy(browser, &Browser::serviceUpdated);
    removed = new QSignalSpy(browser, &Browser::serviceRemoved);
    lastIface.clear();
    const auto keep = [this](const Service &, const QNetworkInterface &iface) {
        lastIface = iface.name();
    };
    connect(browser, &Browser::serviceAdded, this, keep);
    connect(browser, &Browser::serviceUpdated, this, keep);
}

void tst_Browser::cleanup()
{
    delete added;
    delete updated;
    delete removed;
    delete browser;
    delete cache;
    delete server;
    lateness.reset();
}

QString tst_Browser::pauseWrong(qint64 fromMs, qint64 atMs, int pauseMs) const
{
    // A coarse timer may fire 5 % early (a millisecond more, as both it and
    // the times here count whole ones), and late by what the slack allows
    // and by what the machine kept this process from running meanwhile.
    const qint64 pause = atMs - fromMs;
    if (pause >= pauseMs * 95 / 100 - 1
        && pause <= lateness->allowedMs(pauseMs + PeerWait::scaledMs(300), fromMs, atMs)) {
        return QString();
    }
    return QStringLiteral("sent after %1 ms, where %2 ms were due; %3")
            .arg(pause)
            .arg(pauseMs)
            .arg(lateness->describe(fromMs, atMs));
}

// The pauses that follow are tst_browserbackoff's.
void tst_Browser::firstQueryAtOnce()
{
    QCOMPARE(server->sent.size(), 1);
    const Message query = server->sent.first();
    QVERIFY(!query.isResponse());
    QCOMPARE(questions(query), QStringList{QString::fromUtf8(type) + "/12"});
    QVERIFY(!query.queries().first().unicastResponse());
    QVERIFY(query.records().isEmpty());
}

void tst_Browser::queryCarriesKnownAnswers()
{
    server->deliver(response(instance("Module A")));
    server->sent.clear();
    browser->findChild<BrowserPrivate *>()->onQueryTimeout();
    QCOMPARE(server->sent.size(), 1);
    const QList<Record> known = server->sent.first().records();
    QCOMPARE(known.size(), 1);
    QCOMPARE(known.first().target(), fullA);
    QCOMPARE(known.first().ttl(), 4500u);
}

void tst_Browser::everyKnownAnswerGoesAlong()
{
    QList<Record> flood;
    for (int i = 0; i < 300; ++i)
        flood << ptr(type, "Flood " + QByteArray::number(i) + QByteArray(40, 'x'));
    server->deliver(response(flood));
    server->sent.clear();
    browser->findChild<BrowserPrivate *>()->onQueryTimeout();
    QCOMPARE(server->sent.first().records().size(), flood.size());
    QByteArray packet;
    QVERIFY(toPacket(server->sent.first(), packet));
    // On the wire the list is spread over datagrams that each fit a link.
    QList<QByteArray> datagrams;
    QVERIFY(toPackets(server->sent.first(), MaxIpv6Payload, datagrams));
    QVERIFY(datagrams.size() > 1);
    for (const QByteArray &datagram : qAsConst(datagrams))
        QVERIFY(datagram.size() <= MaxIpv6Payload);
}

void tst_Browser::fullResponseAddsOnce()
{
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    server->deliver(response(instance("Module A", {{"serial", QByteArray("7")}, {"flag", {}}})),
                    lo);
    QCOMPARE(added->count(), 1);
    const Service s = serviceAt(*added, 0);
    QCOMPARE(s.type(), type);
    QCOMPARE(s.name(), QByteArray("Module A"));
    QCOMPARE(s.hostname(), QByteArray("host-a.local."));
    QCOMPARE(s.port(), quint16(502));
    QCOMPARE(s.attributes().value("serial"), std::optional<QByteArray>("7"));
    QVERIFY(s.attributes().contains("flag"));
    QCOMPARE(lastIface, lo.name());

    server->sent.clear();
    server->deliver(response(instance("Module A", {{"serial", QByteArray("7")}, {"flag", {}}})),
                    lo);
    QCOMPARE(added->count(), 1);
    QCOMPARE(updated->count(), 0);
    QVERIFY(server->sent.isEmpty());
}

void tst_Browser::ptrOnlyAsksForSrvAndTxt()
{
    server->sent.clear();
    server->deliver(response({ptr(type, "Module A")}));
    QCOMPARE(added->count(), 0);
    QCOMPARE(server->sent.size(), 1);
    QCOMPARE(questions(server->sent.first()),
             (QStringList{QString::fromUtf8(fullA) + "/33", QString::fromUtf8(fullA) + "/16"}));
    QVERIFY(server->sent.first().records().isEmpty());

    server->deliver(response({srv(fullA, "host-a.local.", 502)}));
    QCOMPARE(added->count(), 1);
    QVERIFY(serviceAt(*added, 0).attributes().isEmpty());
    server->deliver(response({txt(fullA, {{"serial", QByteArray("9")}})}));
    QCOMPARE(updated->count(), 1);
    QCOMPARE(serviceAt(*updated, 0).attributes().value("serial"), std::optional<QByteArray>("9"));
}

void tst_Browser::lostSrvIsAskedForAgain()
{
    server->deliver(response(instance("Module B")));
    server->deliver(response({ptr(type, "Module A")}));
    // The answer to the follow-up questions never comes; the next browse
    // query asks again, next to the known answers.
    server->sent.clear();
    auto *d = browser->findChild<BrowserPrivate *>();
    d->onQueryTimeout();
    QCOMPARE(questions(server->sent.last()),
             (QStringList{QString::fromUtf8(type) + "/12", QString::fromUtf8(fullA) + "/33",
                          QString::fromUtf8(fullA) + "/16"}));
    QCOMPARE(server->sent.last().records().size(), 2);
    server->deliver(response({srv(fullA, "host-a.local.", 502)}));
    QCOMPARE(added->count(), 2);
    // Found without its TXT record: that alone is asked for.
    d->onQueryTimeout();
    QCOMPARE(questions(server->sent.last()),
             (QStringList{QString::fromUtf8(type) + "/12", QString::fromUtf8(fullA) + "/16"}));
    server->deliver(response({txt(fullA, {})}));
    d->onQueryTimeout();
    QCOMPARE(questions(server->sent.last()), QStringList{QString::fromUtf8(type) + "/12"});
}

void tst_Browser::txtChangeUpdates()
{
    server->deliver(response(instance("Module A", {{"fwver", QByteArray("1.0")}})));
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    server->deliver(response({txt(fullA, {{"fwver", QByteArray("1.1")}}, true)}), lo);
    QCOMPARE(added->count(), 1);
    QCOMPARE(updated->count(), 1);
    QCOMPARE(serviceAt(*updated, 0).attributes(), (Attributes{{"fwver", QByteArray("1.1")}}));
    QCOMPARE(lastIface, lo.name());
}

void tst_Browser::txtWithoutFlushMerges()
{
    server->deliver(
            response(instance("Module A", {{"a", QByteArray("1")}, {"b", QByteArray("1")}})));
    server->deliver(
            response({txt(fullA, {{"b", QByteArray("2")}, {"c", QByteArray("3")}}, false)}));
    QCOMPARE(updated->count(), 1);
    QCOMPARE(serviceAt(*updated, 0).attributes(),
             (Attributes{{"a", QByteArray("1")}, {"b", QByteArray("2")}, {"c", QByteArray("3")}}));
}

void tst_Browser::srvChangeUpdates_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("another host") << QByteArray("renamed.local.") << 502;
    QTest::newRow("another port") << QByteArray("host-a.local.") << 503;
}

// A module that moved to another host or port is told, with where it is now
// and the interface of the response, its data kept: a new host's address is
// the one to give.
void tst_Browser::srvChangeUpdates()
{
    QFETCH(QByteArray, host);
    QFETCH(int, port);
    server->deliver(response(instance("Module A")));
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    server->deliver(response({srv(fullA, host, quint16(port))}), lo);
    QCOMPARE(added->count(), 1);
    QCOMPARE(updated->count(), 1);
    const Service moved = serviceAt(*updated, 0);
    QCOMPARE(moved.name(), QByteArray("Module A"));
    QCOMPARE(moved.hostname(), host);
    QCOMPARE(moved.port(), quint16(port));
    QCOMPARE(moved.attributes(), (Attributes{{"serial", QByteArray("1")}}));
    QCOMPARE(lastIface, lo.name());
    QCOMPARE(updated->first().at(1).value<QNetworkInterface>().name(), lo.name());
    // The addresses kept fresh follow the host: the new one's, no longer the
    // old one's.
    QVERIFY(cache->isNeeded(address(host, "198.18.0.4")));
    QCOMPARE(cache->isNeeded(address("host-a.local.", "198.18.0.4")), host == "host-a.local.");
    // Said again, the same host and port are no news.
    server->deliver(response({srv(fullA, host, quint16(port))}), lo);
    QCOMPARE(updated->count(), 1);
    QCOMPARE(removed->count(), 0);
}

void tst_Browser::goodbyeRemoves_data()
{
    QTest::addColumn<QList<int>>("withdrawn"); // of PTR, SRV, TXT

    QTest::newRow("PTR, SRV and TXT") << QList<int>{0, 1, 2};
    // A module that vanished: the records its host name stands for
    // (120 s) end long before its PTR record (4500 s).
    QTest::newRow("SRV alone") << QList<int>{1};
}

void tst_Browser::goodbyeRemoves()
{
    QFETCH(QList<int>, withdrawn);

    server->deliver(response(instance("Module A")));
    QList<Record> byes;
    for (int i : qAsConst(withdrawn))
        byes << goodbye(instance("Module A").at(i));
    server->deliver(response(byes));
    QCOMPARE(removed->count(), 1);
    // The service as it was known, whole.
    const Service gone = serviceAt(*removed, 0);
    QCOMPARE(gone.name(), QByteArray("Module A"));
    QCOMPARE(gone.type(), type);
    QCOMPARE(gone.hostname(), QByteArray("host-a.local."));
    QCOMPARE(gone.port(), quint16(502));
    QCOMPARE(gone.attributes(), (Attributes{{"serial", QByteArray("1")}}));
    QCOMPARE(added->count(), 1);
    QCOMPARE(updated->count(), 0);
    // Nobody needs the gone host's addresses any more.
    QVERIFY(!cache->isNeeded(address("host-a.local.", "198.18.0.4")));
}

void tst_Browser::ptrGoodbyeRemovesWithoutGhost()
{
    server->deliver(response(instance("Module A")));
    server->deliver(response(instance("Module B")));
    QCOMPARE(added->count(), 2);
    server->sent.clear();
    // Only the PTR record says goodbye; SRV and TXT of A and B's PTR remain.
    server->deliver(response({goodbye(ptr(type, "Module A"))}));
    QCOMPARE(removed->count(), 1);
    QCOMPARE(serviceAt(*removed, 0).name(), QByteArray("Module A"));
    QCOMPARE(added->count(), 2);
    QVERIFY(server->sent.isEmpty());
    // A's TXT refresh later must not bring it back either.
    server->deliver(response({txt(fullA, {{"serial", QByteArray("2")}})}));
    QCOMPARE(added->count(), 2);
    QCOMPARE(updated->count(), 0);
    // Announced again, it comes back.
    server->deliver(response({ptr(type, "Module A")}));
    QCOMPARE(added->count(), 3);
}

void tst_Browser::repeatedGoodbyeDoesNotRevive()
{
    server->deliver(response(instance("Module A")));
    QList<Record> byes;
    for (const Record &r : instance("Module A"))
        byes << goodbye(r);
    server->deliver(response(byes));
    // Peers repeat their goodbyes; an unmatched one waits in the cache for
    // its expiry, and a late answer with SRV and TXT must not revive the
    // instance meanwhile.
    server->deliver(response(byes));
    server->deliver(response({srv(fullA, "host-a.local.", 502), txt(fullA, {})}));
    QCOMPARE(removed->count(), 1);
    QCOMPARE(added->count(), 1);
}

void tst_Browser::otherTypeIsOnlyCached()
{
    const QByteArray other = "_vm-nola-mb._tcp.local.";
    server->sent.clear();
    server->deliver(response({ptr(other, "N"), srv("N." + other, "n.local.", 502)}));
    QCOMPARE(added->count(), 0);
    QVERIFY(server->sent.isEmpty());
    Record found;
    QVERIFY(cache->lookupRecord("N." + other, SRV, found));

    // A name that only ends in the type's text, with no dot before it, is
    // not one of the type's instances, even where a pointer names it.
    const QByteArray tail = "x" + type;
    const QByteArray pointer = type.mid(type.indexOf('.') + 1); // "_tcp.local."
    server->deliver(response({ptr(pointer, "x" + type.left(type.indexOf('.'))),
                              srv(tail, "x.local.", 502), txt(tail, {})}));
    QCOMPARE(added->count(), 0);
    QVERIFY(server->sent.isEmpty());

    // Nor is an instance of a type whose name only ends in the type's text.
    const QByteArray longer = "x" + type;
    server->deliver(response(
            {ptr(longer, "Y"), srv("Y." + longer, "y.local.", 502), txt("Y." + longer, {})}));
    QCOMPARE(added->count(), 0);
    QVERIFY(server->sent.isEmpty());
}

void tst_Browser::queriesAreIgnored()
{
    Message question = response(instance("Module A"));
    question.setResponse(false);
    server->deliver(question);
    QCOMPARE(added->count(), 0);
    QList<Record> cached;
    QVERIFY(!cache->lookupRecords(QByteArray(), ANY, cached));
}

void tst_Browser::restartRemovesAllInOrder()
{
    server->deliver(response(instance("Module C")));
    server->deliver(response(instance("Module A")));
    server->deliver(response(instance("Module B")));
    QCOMPARE(added->count(), 3);
    server->sent.clear();
    browser->restart();
    QCOMPARE(removed->count(), 3);
    QCOMPARE(serviceAt(*removed, 0).name(), QByteArray("Module A"));
    QCOMPARE(serviceAt(*removed, 1).name(), QByteArray("Module B"));
    QCOMPARE(serviceAt(*removed, 2).name(), QByteArray("Module C"));
    QCOMPARE(server->sent.size(), 1);
    QVERIFY(server->sent.first().records().isEmpty()); // the cache was emptied
    QVERIFY(browser->findChild<BrowserPrivate *>()->services.isEmpty());
    // Found again after the restart.
    server->deliver(response(instance("Module A")));
    QCOMPARE(added->count(), 4);
}

void tst_Browser::refreshPointAsksAgain()
{
    server->deliver(response({ptr(type, "Module A", 2)}));
    server->sent.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!server->sent.isEmpty()
                                     && questions(server->sent.last())
                                             == QStringList{QString::fromUtf8(type) + "/12"}
                                     && server->sent.last().records().isEmpty(),
                             2000);
}

// Each refresh point of a record asks for it again: a question sent at an
// earlier point does not stand in for the later ones.
void tst_Browser::everyRefreshPointAsks()
{
    server->deliver(response(instance("Module A")));
    server->sent.clear();
    const QString asked = QString::fromUtf8(fullA) + "/33";
    const auto refreshes = [&] {
        int n = 0;
        for (const Message &m : qAsConst(server->sent)) {
            if (questions(m) == QStringList{asked})
                ++n;
        }
        return n;
    };
    CachePrivate *d = cache->findChild<CachePrivate *>();
    for (int point = 1; point <= 3; ++point) {
        for (CachePrivate::Entry &entry : d->entries) {
            if (entry.record.type() == SRV)
                entry.triggers.first() = QDateTime::currentDateTimeUtc().addMSecs(-1);
        }
        d->onTimeout();
        QTRY_COMPARE_WITH_TIMEOUT(refreshes(), point, 2000);
    }
}

void tst_Browser::refreshesOnlyItsOwnRecords()
{
    // Two browsers on one cache, as in the discovery server, and a service
    // of a type that nobody browses.
    const QByteArray nola = "_vm-nola-mb._tcp.local.";
    const QByteArray other = "_other._tcp.local.";
    Browser nolaBrowser(server, nola, cache);
    server->deliver(response(instance("Module A") << address("host-a.local.", "198.18.0.7")));
    server->deliver(response({ptr(nola, "N"), srv("N." + nola, "host-n.local.", 1502),
                              txt("N." + nola, {}), address("host-n.local.", "198.18.0.8")}));
    server->deliver(response({ptr(other, "F"), srv("F." + other, "host-f.local.", 80),
                              txt("F." + other, {}), address("host-f.local.", "198.18.0.9")}));
    QCOMPARE(added->count(), 1);
    server->sent.clear();

    // Every record reaches its first refresh point in one run of the cache.
    CachePrivate *d = cache->findChild<CachePrivate *>();
    const QDateTime past = QDateTime::currentDateTimeUtc().addMSecs(-1);
    for (CachePrivate::Entry &entry : d->entries)
        entry.triggers.first() = past;
    d->onTimeout();
    // Each browser asks once, all its questions in one message.
    QTRY_COMPARE(server->sent.size(), 2);
    QStringList asked = questions(server->sent.at(0)) + questions(server->sent.at(1));
    asked.sort();
    QStringList expected{
            QString::fromUtf8(type) + "/12",        QString::fromUtf8(fullA) + "/33",
            QString::fromUtf8(fullA) + "/16",       "host-a.local./1",
            QString::fromUtf8(nola) + "/12",        "N." + QString::fromUtf8(nola) + "/33",
            "N." + QString::fromUtf8(nola) + "/16", "host-n.local./1"};
    expected.sort();
    QCOMPARE(asked, expected);
}

void tst_Browser::fullCacheKeepsServices()
{
    cache->findChild<CachePrivate *>()->maxEntries = 30;
    server->deliver(response(instance("Module A") << address("host-a.local.", "198.18.0.7")));
    server->deliver(response(instance("Module B")));
    const QByteArray other = "_other._tcp.local.";
    for (int i = 0; i < 50; ++i) {
        const QByteArray name = "F" + QByteArray::number(i);
        const QByteArray host = "host-f" + QByteArray::number(i) + ".local.";
        server->deliver(response({ptr(other, name), srv(name + '.' + other, host, 80),
                                  txt(name + '.' + other, {}), address(host, "198.18.0.9")}));
    }
    QCOMPARE(cache->findChild<CachePrivate *>()->entries.size(), 30);
    QCOMPARE(added->count(), 2);
    QCOMPARE(removed->count(), 0);
    Record kept;
    QVERIFY(cache->lookupRecord(fullA, SRV, kept));
    QVERIFY(cache->lookupRecord(fullB, TXT, kept));
    QVERIFY(cache->lookupRecord("host-a.local.", A, kept));
}

void tst_Browser::foreignPointerExpiryKeepsService()
{
    server->deliver(response(instance("Module A")));
    Record alias = ptr("_other._tcp.local.", "x");
    alias.setTarget(fullA);
    server->deliver(response({alias}));
    server->deliver(response({goodbye(alias)}));
    QCOMPARE(removed->count(), 0);
    QVERIFY(browser->findChild<BrowserPrivate *>()->services.contains(fullA));
}

void tst_Browser::stopSendsNothingMore_data()
{
    QTest::addColumn<bool>("stopped");

    QTest::newRow("running") << false;
    QTest::newRow("stopped") << true;
}

// A stopped browser sends nothing more: neither the next browse query, nor
// the question for a type it listed, nor the refresh it had gathered, all
// of which a running one sends within the next second.
void tst_Browser::stopSendsNothingMore()
{
    QFETCH(bool, stopped);

    Browser all(server, MdnsServiceTypeEnumeration, cache);
    Record typePtr;
    typePtr.setName(MdnsServiceTypeEnumeration);
    typePtr.setType(PTR);
    typePtr.setTtl(4500);
    typePtr.setTarget(type);
    server->deliver(response({typePtr}));
    server->deliver(response(instance("Module A")));
    emit cache->shouldQuery(instance("Module A").at(1)); // its SRV record
    server->sent.clear();
    if (stopped) {
        browser->stop();
        all.stop();
    }
    // Every pause of theirs now running ends within a second.
    QVERIFY(PeerWait::runDue(1000));
    QStringList asked;
    for (const Message &m : qAsConst(server->sent))
        asked += questions(m);
    asked.removeDuplicates();
    asked.sort();
    QStringList expected;
    if (!stopped) {
        expected = QStringList{QString::fromUtf8(type) + "/12",
                               QString::fromUtf8(MdnsServiceTypeEnumeration) + "/12",
                               QString::fromUtf8(fullA) + "/33"};
        expected.sort();
    }
    QCOMPARE(asked, expected);
}

// A restart forgets the types listed before it: they are not asked for
// unless listed again.
void tst_Browser::restartForgetsListedTypes()
{
    Browser all(server, MdnsServiceTypeEnumeration, cache);
    auto *d = all.findChild<BrowserPrivate *>();
    Record typePtr;
    typePtr.setName(MdnsServiceTypeEnumeration);
    typePtr.setType(PTR);
    typePtr.setTtl(4500);
    typePtr.setTarget(type);
    server->deliver(response({typePtr}));
    all.restart();
    server->sent.clear();
    d->onServiceTimeout();
    QVERIFY(server->sent.isEmpty());
    server->deliver(response({typePtr}));
    d->onServiceTimeout();
    QCOMPARE(server->sent.size(), 1);
    QCOMPARE(questions(server->sent.first()), QStringList{QString::fromUtf8(type) + "/12"});
}

// A browser of the service type enumeration asks for each type it learns,
// reports the instances of every type it meets and their goodbyes.
void tst_Browser::enumerationFollowsEveryType()
{
    Browser all(server, MdnsServiceTypeEnumeration, cache);
    QSignalSpy allAdded(&all, &Browser::serviceAdded);
    QSignalSpy allRemoved(&all, &Browser::serviceRemoved);
    QCOMPARE(questions(server->sent.last()),
             QStringList{QString::fromUtf8(MdnsServiceTypeEnumeration) + "/12"});
    Record typePtr;
    typePtr.setName(MdnsServiceTypeEnumeration);
    typePtr.setType(PTR);
    typePtr.setTtl(4500);
    typePtr.setTarget(type);
    server->sent.clear();
    server->deliver(response({typePtr}));
    QTRY_VERIFY(!server->sent.isEmpty()
                && questions(server->sent.last()) == QStringList{QString::fromUtf8(type) + "/12"});

    server->deliver(response(instance("Module A")));
    QCOMPARE(allAdded.count(), 1);
    QCOMPARE(serviceAt(allAdded, 0).name(), QByteArray("Module A"));
    QCOMPARE(serviceAt(allAdded, 0).type(), type);
    server->deliver(response({goodbye(instance("Module A").first())}));
    QCOMPARE(allRemoved.count(), 1);
    QCOMPARE(serviceAt(allRemoved, 0).name(), QByteArray("Module A"));
    QCOMPARE(allAdded.count(), 1);
}

// The types a peer lists are asked for together a moment after the list
// came (100 ms, so that a list spread over datagrams gives one question
// each), with the instances already cached as known answers.
void tst_Browser::enumerationAsksWithKnownAnswers()
{
    // Its browse query would ask what the enumeration asks.
    browser->stop();
    Browser all(server, MdnsServiceTypeEnumeration, cache);
    auto *d = all.findChild<BrowserPrivate *>();
    server->deliver(response(instance("Module A")));
    server->deliver(response(instance("Module B")));
    Record typePtr;
    typePtr.setName(MdnsServiceTypeEnumeration);
    typePtr.setType(PTR);
    typePtr.setTtl(4500);
    typePtr.setTarget(type);
    server->sent.clear();
    server->sentAtMs.clear();
    // What goes out but the enumeration's own browse query, were it due.
    const auto typeQuestions = [&] {
        QList<int> at;
        for (int i = 0; i < server->sent.size(); ++i) {
            if (questions(server->sent.at(i))
                != QStringList{QString::fromUtf8(MdnsServiceTypeEnumeration) + "/12"})
                at << i;
        }
        return at;
    };
    const qint64 listed = MachineLateness::nowMs();
    server->deliver(response({typePtr}));
    QVERIFY(server->sent.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!typeQuestions().isEmpty(), PeerWait::tryMs());
    QCOMPARE(typeQuestions().size(), 1);
    const int at = typeQuestions().first();
    const QString late = pauseWrong(
            listed, MachineLateness::atMs(server->clock, server->sentAtMs.at(at)), 100);
    QVERIFY2(late.isEmpty(), qPrintable(late));
    const Message asked = server->sent.at(at);
    QVERIFY(!asked.isResponse());
    QCOMPARE(questions(asked), QStringList{QString::fromUtf8(type) + "/12"});
    QCOMPARE(asked.records(), (QList<Record>{ptr(type, "Module A"), ptr(type, "Module B")}));
    QCOMPARE(asked.records().first().ttl(), 4500u);
    // Asked once: the list is empty until a peer lists types again.
    d->onServiceTimeout();
    QCOMPARE(typeQuestions().size(), 1);
}

// Refresh points that come together are asked in one message a moment
// (20 ms) later, each record once.
void tst_Browser::refreshQuestionsGatherBriefly()
{
    server->deliver(response(instance("Module A")));
    auto *d = browser->findChild<BrowserPrivate *>();
    server->sent.clear();
    server->sentAtMs.clear();
    // What goes out but the browse query, were it due meanwhile.
    const auto refreshes = [&] {
        QList<int> at;
        for (int i = 0; i < server->sent.size(); ++i) {
            if (questions(server->sent.at(i)) != QStringList{QString::fromUtf8(type) + "/12"})
                at << i;
        }
        return at;
    };
    const QList<Record> records = instance("Module A");
    const qint64 asked = MachineLateness::nowMs();
    emit cache->shouldQuery(records.at(1)); // SRV
    emit cache->shouldQuery(records.at(2)); // TXT
    emit cache->shouldQuery(records.at(1));
    QVERIFY(server->sent.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!refreshes().isEmpty(), PeerWait::tryMs());
    QCOMPARE(refreshes().size(), 1);
    const int at = refreshes().first();
    const QString late
            = pauseWrong(asked, MachineLateness::atMs(server->clock, server->sentAtMs.at(at)), 20);
    QVERIFY2(late.isEmpty(), qPrintable(late));
    const Message refresh = server->sent.at(at);
    QCOMPARE(questions(refresh),
             (QStringList{QString::fromUtf8(fullA) + "/33", QString::fromUtf8(fullA) + "/16"}));
    QVERIFY(refresh.records().isEmpty());
    QVERIFY(!refresh.isResponse());
    // Asked: nothing is left to ask.
    d->onRefreshTimeout();
    QCOMPARE(refreshes().size(), 1);
}

void tst_Browser::serviceEquality_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("equal");

    QTest::newRow("the same") << QByteArray() << true;
    QTest::newRow("another host name") << QByteArray("hostname") << true;
    QTest::newRow("another type") << QByteArray("type") << false;
    QTest::newRow("another name") << QByteArray("name") << false;
    QTest::newRow("another port") << QByteArray("port") << false;
    QTest::newRow("another value") << QByteArray("value") << false;
    QTest::newRow("a value absent") << QByteArray("absent") << false;
    QTest::newRow("one key more") << QByteArray("key") << false;
}

// What tells a change of a service's data from a repeat: every field but
// the host name, whose change the browser tells as a move.
void tst_Browser::serviceEquality()
{
    QFETCH(QByteArray, field);
    QFETCH(bool, equal);

    Service base;
    base.setType(type);
    base.setName("Module A");
    base.setHostname("host-a.local.");
    base.setPort(502);
    base.setAttributes({{"serial", QByteArray("1")}});
    Service other = base;
    if (field == "hostname")
        other.setHostname("host-b.local.");
    else if (field == "type")
        other.setType("_vm-nola-mb._tcp.local.");
    else if (field == "name")
        other.setName("Module B");
    else if (field == "port")
        other.setPort(503);
    else if (field == "value")
        other.setAttributes({{"serial", QByteArray("2")}});
    else if (field == "absent")
        other.setAttributes({{"serial", std::nullopt}});
    else if (field == "key")
        other.setAttributes({{"serial", QByteArray("1")}, {"fwver", QByteArray("1")}});
    QCOMPARE(base == other, equal);
    QCOMPARE(other == base, equal);
    QCOMPARE(base != other, !equal);
}

QTEST_GUILESS_MAIN(tst_Browser)
#include "tst_browser.moc"
