// The discovery server over its real transport, fed what its browsers
// would report, and the links it serves coming and going; the peers'
// announcements are tst_netautodiscoveryserverpeer's.
#include "measurement/discovery/kanetautodiscoveryrecordinfo.h"
#include "measurement/discovery/netautodiscoveryrecordinfolocker.h"
#include "measurement/discovery/netautodiscoveryserver.h"
#include "measurement/discovery/netautodiscoveryserverlist.h"
#include "measurement/discovery/nolanetautodiscoveryservicetype.h"
#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"

#include "mdns/browser.h"
#include "mdns/dns.h"
#include "mdns/resolver_p.h"
#include "mdns/server.h"
#include "mdns/server_p.h"
#include "mdns/service.h"
#include "recordstold.h"
#include "tests/netns/netnsguard.h"
#include "tests/peers/machinelateness.h"
#include "tests/peers/peerwait.h"

#include <QtTest>

using namespace TkMeas;

namespace {

using RecordPtr = QSharedPointer<NetAutodiscoveryRecord>;

bool ip(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("ip"), args) == 0;
}

// A module as its family's browser reports it; its host answers nobody.
Mdns::Service silentModule(const NetAutodiscoveryServiceType *type, const QByteArray &name)
{
    Mdns::Service service;
    service.setType(type->fullName().toUtf8());
    service.setName(name);
    service.setHostname("silent-" + name.right(6) + ".local.");
    service.setPort(502);
    return service;
}

// A Tessal server over its real transport, fed what its browser would
// report, and what it tells of its records.
struct FedServer
{
    FedServer()
    {
        server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
        browser = server.findChild<Mdns::Browser *>();
        transport = server.findChild<Mdns::Server *>();
    }

    NetAutodiscoveryServer server;
    RecordsTold told{&server};
    Mdns::Browser *browser = nullptr;
    Mdns::Server *transport = nullptr;
};

} // namespace

class tst_NetAutodiscoveryServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void linkThatComesUpIsServedSoon();
    void removedRecordStopsItsResolver();
    void listGivesEveryServersRecords();
    void foreignAndUnknownServicesChangeNothing();
    void updateReachesItsRecord();
    void movedModuleIsAskedForAtItsNewHost();
    void stopEndsEveryResolver();
};

void tst_NetAutodiscoveryServer::initTestCase()
{
    KA_REQUIRE_NETNS();
}

// The transport looks for new links every 5 s: one that comes up after the
// server started is joined at its first look once the system lists it, so
// within that time however late (what the machine withheld from this
// process aside). A transport that no longer looks, or looks and does not
// join, is told as soon as that shows.
void tst_NetAutodiscoveryServer::linkThatComesUpIsServedSoon()
{
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    auto *transport = server.findChild<Mdns::ServerPrivate *>();
    QVERIFY(transport);
    QVERIFY(transport->ifaces.contains(QStringLiteral("veth0")));
    QSignalSpy looks(&transport->timer, &QTimer::timeout);
    MachineLateness lateness;
    const qint64 from = MachineLateness::nowMs();
    QVERIFY(ip({"link", "add", "veth1", "type", "veth", "peer", "name", "veth2"}));
    QVERIFY(ip({"addr", "add", "198.18.1.1/24", "dev", "veth1"}));
    QVERIFY(ip({"link", "set", "veth1", "up"}));
    QVERIFY(ip({"link", "set", "veth2", "up"}));
    const auto listed = [] {
        const QNetworkInterface veth1
                = QNetworkInterface::interfaceFromName(QStringLiteral("veth1"));
        const QList<QNetworkAddressEntry> entries = veth1.addressEntries();
        return veth1.flags().testFlag(QNetworkInterface::IsUp)
                && std::any_of(entries.cbegin(), entries.cend(), [](const QNetworkAddressEntry &e) {
                       return e.ip().protocol() == QAbstractSocket::IPv4Protocol;
                   });
    };
    const qint64 boundMs = 5000 + PeerWait::scaledMs(1000);
    const QDeadlineTimer until = PeerWait::deadline();
    int looksWhenListed = -1;
    bool joined = false;
    for (;;) {
        joined = transport->ifaces.value(QStringLiteral("veth1")).ipv4;
        const qint64 now = MachineLateness::nowMs();
        if (looksWhenListed < 0 && listed())
            looksWhenListed = looks.count();
        if (joined || !transport->timer.isActive()
            || (looksWhenListed >= 0 && looks.count() >= looksWhenListed + 2)
            || now - from > lateness.allowedMs(boundMs, from, now) || until.hasExpired())
            break;
        QTest::qWait(10);
    }
    const qint64 to = MachineLateness::nowMs();
    const bool looking = transport->timer.isActive();
    QVERIFY(ip({"link", "del", "veth1"}));
    QVERIFY2(looking, "the transport no longer looks at the links");
    QVERIFY2(joined,
             qPrintable(QStringLiteral("the new link was not joined in %1 looks at the links, "
                                       "%2 since the system listed it")
                                .arg(looks.count())
                                .arg(looksWhenListed < 0 ? 0 : looks.count() - looksWhenListed)));
    QVERIFY2(to - from <= lateness.allowedMs(boundMs, from, to),
             qPrintable(QStringLiteral("joined after %1 ms; %2")
                                .arg(to - from)
                                .arg(lateness.describe(from, to))));
}

// A record that goes takes its resolver along: nothing goes on asking for
// the address of a module that is gone.
void tst_NetAutodiscoveryServer::removedRecordStopsItsResolver()
{
    FedServer fed;
    QVERIFY(fed.browser && fed.transport);
    const Mdns::Service module
            = silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000999");
    emit fed.browser->serviceAdded(module, QNetworkInterface());
    QCOMPARE(fed.told.appended.size(), 1);
    const auto *questions = fed.transport->findChild<Mdns::ResolverQuestions *>();
    QVERIFY(questions);
    QVERIFY(questions->isAsking(module.hostname()));

    emit fed.browser->serviceRemoved(module);
    QCOMPARE(fed.told.removed, fed.told.appended);
    QVERIFY(fed.server.records().isEmpty());
    int gone = 0;
    connect(fed.told.appended.first().data(), &QObject::destroyed, this, [&gone] { ++gone; });
    fed.told.appended.clear();
    fed.told.removed.clear();
    QTRY_COMPARE(gone, 1);
    // The resolver goes by deferred deletion, once its record has gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!questions->isAsking(module.hostname()),
             "the address of a removed module is still asked for");
}

// The list gives the records of every server it holds, server by server.
void tst_NetAutodiscoveryServer::listGivesEveryServersRecords()
{
    NetAutodiscoveryServerList *list = NetAutodiscoveryServerList::instance();
    // What the servers of earlier cases left in the list stays first.
    const QList<RecordPtr> before = list->records();
    QSharedPointer<NetAutodiscoveryServer> tessal(new NetAutodiscoveryServer);
    QSharedPointer<NetAutodiscoveryServer> nola(new NetAutodiscoveryServer);
    tessal->addServiceType(TessalNetAutodiscoveryServiceType::instance());
    nola->addServiceType(NolaNetAutodiscoveryServiceType::instance());
    list->addServer(tessal);
    list->addServer(nola);
    emit tessal->findChild<Mdns::Browser *>()->serviceAdded(
            silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000777"),
            QNetworkInterface());
    emit nola->findChild<Mdns::Browser *>()->serviceAdded(
            silentModule(NolaNetAutodiscoveryServiceType::instance(), "NOLA PXIN 000888"),
            QNetworkInterface());
    QCOMPARE(tessal->records().size(), 1);
    QCOMPARE(nola->records().size(), 1);
    QCOMPARE(list->records(), before + tessal->records() + nola->records());
    // The list keeps them to the end; their sockets and resolvers go now.
    tessal->stop();
    nola->stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A service of a type the server does not browse makes no record; news of
// an instance it does not hold changes nothing.
void tst_NetAutodiscoveryServer::foreignAndUnknownServicesChangeNothing()
{
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    auto *browser = server.findChild<Mdns::Browser *>();
    QVERIFY(browser);
    int appended = 0;
    int removed = 0;
    connect(&server, &NetAutodiscoveryServer::recordAppend, this, [&] { ++appended; });
    connect(&server, &NetAutodiscoveryServer::recordRemoved, this, [&] { ++removed; });
    emit browser->serviceAdded(
            silentModule(NolaNetAutodiscoveryServiceType::instance(), "NOLA PXIN 000111"),
            QNetworkInterface());
    QCOMPARE(appended, 0);
    QVERIFY(server.records().isEmpty());

    const Mdns::Service kept
            = silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000111");
    emit browser->serviceAdded(kept, QNetworkInterface());
    QCOMPARE(appended, 1);
    const RecordPtr record = server.records().value(0);
    QVERIFY(record);
    int changes = 0;
    connect(record.data(), &NetAutodiscoveryRecord::dataChanged, this, [&] { ++changes; });
    const Mdns::Service stranger
            = silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000222");
    emit browser->serviceUpdated(stranger, QNetworkInterface());
    emit browser->serviceRemoved(stranger);
    QCOMPARE(changes, 0);
    QCOMPARE(removed, 0);
    QCOMPARE(server.records(), QList<RecordPtr>{record});
    QCOMPARE(server.findRecord(kept), record);
    QVERIFY(!server.findRecord(stranger));
    server.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// News of a held instance reaches its record once, whole: a new port, new
// data and the link it was heard on.
void tst_NetAutodiscoveryServer::updateReachesItsRecord()
{
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    QVERIFY(lo.isValid());
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    auto *browser = server.findChild<Mdns::Browser *>();
    QVERIFY(browser);
    QList<RecordPtr> appended;
    connect(&server, &NetAutodiscoveryServer::recordAppend, this,
            [&](const RecordPtr &r) { appended << r; });
    Mdns::Service module
            = silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000333");
    module.setAttributes({{"serial", QByteArray("000333")}, {"fwver", QByteArray("0.0.12")}});
    emit browser->serviceAdded(module, QNetworkInterface());
    QCOMPARE(appended.size(), 1);
    const RecordPtr record = appended.first();
    int changes = 0;
    connect(record.data(), &NetAutodiscoveryRecord::dataChanged, this, [&] { ++changes; });

    module.setPort(503);
    module.setAttributes({{"serial", QByteArray("000333")}, {"fwver", QByteArray("0.0.13")}});
    emit browser->serviceUpdated(module, lo);
    QCOMPARE(changes, 1);
    QCOMPARE(appended.size(), 1);
    QCOMPARE(server.records(), QList<RecordPtr>{record});
    {
        NetAutodiscoveryRecordInfoLocker locked(record.data());
        QCOMPARE(locked->port, quint16(503));
        QCOMPARE(locked->netInterface.name(), lo.name());
        QCOMPARE(locked->hostName, QString::fromUtf8(module.hostname()));
        QCOMPARE(locked.as<KaNetAutodiscoveryRecordInfo>()->fwVer, QStringLiteral("0.0.13"));
        QCOMPARE(locked.as<KaNetAutodiscoveryRecordInfo>()->serial, QStringLiteral("000333"));
    }
    server.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A module whose SRV record names another host is at no known address
// until that host answers: its record drops the old host's address, the
// old host is no longer asked for nor heard, the new one is.
void tst_NetAutodiscoveryServer::movedModuleIsAskedForAtItsNewHost()
{
    FedServer fed;
    QVERIFY(fed.browser && fed.transport);
    Mdns::Service module
            = silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000666");
    const QByteArray oldHost = module.hostname();
    const QByteArray newHost = "moved-000666.local.";
    emit fed.browser->serviceAdded(module, QNetworkInterface());
    QCOMPARE(fed.told.appended.size(), 1);
    const RecordPtr record = fed.told.appended.first();
    const auto answer = [&](const QByteArray &host, const QString &address) {
        Mdns::Record a;
        a.setName(host);
        a.setType(Mdns::A);
        a.setFlushCache(true);
        a.setTtl(120);
        a.setAddress(QHostAddress(address));
        Mdns::Message response;
        response.setResponse(true);
        response.addRecord(a);
        emit fed.transport->messageReceived(response, QNetworkInterface());
    };
    answer(oldHost, QStringLiteral("198.18.0.5"));
    QCOMPARE(record->info()->hostAddress, QHostAddress("198.18.0.5"));
    const auto *questions = fed.transport->findChild<Mdns::ResolverQuestions *>();
    QVERIFY(questions);

    QList<QByteArray> heard;
    connect(record.data(), &NetAutodiscoveryRecord::hostAddressChanged, this,
            [&] { heard << "address"; });
    connect(record.data(), &NetAutodiscoveryRecord::dataChanged, this, [&] { heard << "data"; });
    module.setHostname(newHost);
    emit fed.browser->serviceUpdated(module, QNetworkInterface());
    QCOMPARE(fed.told.appended.size(), 1);
    QCOMPARE(heard, (QList<QByteArray>{"address", "data"}));
    {
        NetAutodiscoveryRecordInfoLocker locked(record.data());
        QCOMPARE(locked->hostName, QString::fromUtf8(newHost));
        QVERIFY(locked->hostAddress.isNull());
    }
    QVERIFY(questions->isAsking(newHost));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!questions->isAsking(oldHost), "the old host is still asked for");

    // What the old host still says reaches the record no more.
    heard.clear();
    answer(oldHost, QStringLiteral("198.18.0.15"));
    QVERIFY(record->info()->hostAddress.isNull());
    QVERIFY(heard.isEmpty());
    answer(newHost, QStringLiteral("198.18.0.6"));
    QCOMPARE(record->info()->hostAddress, QHostAddress("198.18.0.6"));
    QCOMPARE(heard, (QList<QByteArray>{"address", "data"}));
    fed.server.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A stopped server is told once and asks for no address any more, while
// its records stay.
void tst_NetAutodiscoveryServer::stopEndsEveryResolver()
{
    FedServer fed;
    QVERIFY(fed.browser && fed.transport);
    int stopped = 0;
    connect(&fed.server, &NetAutodiscoveryServer::serverStopped, this, [&] { ++stopped; });
    const Mdns::Service first
            = silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000444");
    const Mdns::Service second
            = silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000555");
    emit fed.browser->serviceAdded(first, QNetworkInterface());
    emit fed.browser->serviceAdded(second, QNetworkInterface());
    const auto *questions = fed.transport->findChild<Mdns::ResolverQuestions *>();
    QVERIFY(questions);
    QVERIFY(questions->isAsking(first.hostname()));
    QVERIFY(questions->isAsking(second.hostname()));
    fed.server.stop();
    QCOMPARE(stopped, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!questions->isAsking(first.hostname()) && !questions->isAsking(second.hostname()),
             "a stopped server still asks for its modules' addresses");
    QVERIFY(fed.transport->findChild<Mdns::ServerPrivate *>()->ifaces.isEmpty());
    QCOMPARE(fed.server.records().size(), 2);
}

QTEST_GUILESS_MAIN(tst_NetAutodiscoveryServer)
#include "tst_netautodiscoveryserver.moc"
