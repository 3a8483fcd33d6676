// The discovery server end to end: python3-zeroconf in the peer namespace
// announces modules of both families; the server runs in a thread of its own.
#include "measurement/discovery/kanetautodiscoveryrecordinfo.h"
#include "measurement/discovery/netautodiscoveryrecordinfolocker.h"
#include "measurement/discovery/netautodiscoveryserver.h"
#include "measurement/discovery/netautodiscoveryserverlist.h"
#include "measurement/discovery/nolanetautodiscoveryservicetype.h"
#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"

#include "mdns/browser.h"
#include "mdns/resolver_p.h"
#include "mdns/server.h"
#include "mdns/server_p.h"
#include "mdns/service.h"
#include "moduletxt.h"
#include "tests/netns/netnsguard.h"
#include "tests/netns/netnspeer.h"
#include "tests/peers/machinelateness.h"

#include <QThread>
#include <QtTest>
#include <memory>

using namespace TkMeas;

namespace {

using RecordPtr = QSharedPointer<NetAutodiscoveryRecord>;

// Identity of a Tessal ACIN module (hardware row 7) and of a NOLA PXIN
// module (row 11), with all fifteen TXT keys; the PXIN's numbers differ
// from each other, so that one read from another key shows.
QJsonObject tessalAcinTxt()
{
    return ModuleTxt::acin("Tessal", "000123");
}

QJsonObject nolaPxinTxt()
{
    return {{"serial", "000456"},  {"devname", "NOLA PXIN"}, {"modtype", "NOLA PXIN"},
            {"devtype", "PXIN"},   {"devrev", "5"},          {"brdtype_id", "3"},
            {"brdtype", "PXIN-3"}, {"fwver", "0.0.9"},       {"hwtype", "PXIN"},
            {"hwrev", "6"},        {"systype", "NOLA"},      {"clk_id", "8899AABBCCDDEEFF"},
            {"devtype_id", "4"},   {"devmod_id", "2"},       {"system_id", "1"}};
}

QJsonObject registration(const QString &type, const QString &name, const QString &host, int port,
                         const QJsonObject &txt)
{
    return {{"op", "register"}, {"type", type}, {"name", name},
            {"host", host},     {"port", port}, {"txt", txt}};
}

// What the module layer reads, as one line.
QString identity(const RecordPtr &record)
{
    NetAutodiscoveryRecordInfoLocker locked(record.data());
    const auto *info = locked.as<KaNetAutodiscoveryRecordInfo>();
    if (!info)
        return QStringLiteral("not a module record");
    return QStringList{info->instanceName,
                       info->hostName,
                       info->hostAddress.toString(),
                       QString::number(info->port),
                       info->serial,
                       info->fwVer,
                       info->clkId,
                       QString::number(info->devTypeId),
                       QString::number(info->devModId),
                       QString::number(info->brdTypeId),
                       QString::number(info->devRev),
                       QString::number(info->systemId),
                       info->devName}
            .join(QLatin1Char('|'));
}

// The peer answers a registration once its records went out, an update once
// the new data went out twice, a goodbye once it went out: what the server
// makes of them (the records, their host addresses, new data, a removal)
// comes within moments, not after a peer's long wait.
int announcedMs()
{
    return int(PeerWait::scaledMs(10000));
}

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

RecordPtr byName(const QList<RecordPtr> &records, const QString &name)
{
    for (const RecordPtr &record : records) {
        if (record->instanceName() == name)
            return record;
    }
    return {};
}

} // namespace

class tst_NetAutodiscoveryServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoFamiliesEndToEnd();
    void announceModuleTool();
    void sameNameInBothFamilies();
    void stopFreezesTheRecords();
    void linkThatComesUpIsServedSoon();
    void removedRecordStopsItsResolver();
    void listGivesEveryServersRecords();
    void foreignAndUnknownServicesChangeNothing();
    void updateReachesItsRecord();
    void stopEndsEveryResolver();
};

void tst_NetAutodiscoveryServer::initTestCase()
{
    KA_REQUIRE_NETNS();
}

void tst_NetAutodiscoveryServer::twoFamiliesEndToEnd()
{
    NetAutodiscoveryServerList *list = NetAutodiscoveryServerList::instance();
    QVERIFY(list->records().isEmpty());

    QThread discovery;
    QSharedPointer<NetAutodiscoveryServer> server(new NetAutodiscoveryServer);
    server->addServiceType(TessalNetAutodiscoveryServiceType::instance());
    server->addServiceType(NolaNetAutodiscoveryServiceType::instance());
    list->addServer(server);
    QList<RecordPtr> appended;
    QList<RecordPtr> removed;
    bool stopped = false;
    connect(server.data(), &NetAutodiscoveryServer::recordAppend, this,
            [&](const RecordPtr &r) { appended << r; });
    connect(server.data(), &NetAutodiscoveryServer::recordRemoved, this,
            [&](const RecordPtr &r) { removed << r; });
    connect(server.data(), &NetAutodiscoveryServer::serverStopped, this, [&] { stopped = true; });
    server->moveToThread(&discovery);
    discovery.start(QThread::LowPriority);

    NetnsPeer::Zeroconf peer;
    QVERIFY2(peer.start(), qPrintable(peer.error()));
    QVERIFY(peer.command(registration("_orbeta-tessal-mb._tcp", "Tessal-ACIN 000123",
                                      "tessal-000123.local.", 502, tessalAcinTxt())));
    QVERIFY(peer.command(registration("_vm-nola-mb._tcp", "NOLA PXIN 000456", "nola-000456.local.",
                                      1502, nolaPxinTxt())));
    QTRY_COMPARE_WITH_TIMEOUT(appended.size(), 2, announcedMs());

    RecordPtr tessal = byName(appended, "Tessal-ACIN 000123");
    RecordPtr nola = byName(appended, "NOLA PXIN 000456");
    QVERIFY(tessal && nola);
    QCOMPARE(tessal->serviceType(), TessalNetAutodiscoveryServiceType::instance());
    QCOMPARE(nola->serviceType(), NolaNetAutodiscoveryServiceType::instance());
    QTRY_COMPARE_WITH_TIMEOUT(identity(tessal),
                              QStringLiteral("Tessal-ACIN 000123|tessal-000123.local.|198.18.0.2|"
                                             "502|000123|0.0.12|0011223344556677|2|1|1|1|0|"
                                             "Tessal-ACIN"),
                              announcedMs());
    QTRY_COMPARE_WITH_TIMEOUT(identity(nola),
                              QStringLiteral("NOLA PXIN 000456|nola-000456.local.|198.18.0.2|1502|"
                                             "000456|0.0.9|8899AABBCCDDEEFF|4|2|3|5|1|NOLA PXIN"),
                              announcedMs());
    {
        NetAutodiscoveryRecordInfoLocker locked(tessal.data());
        QCOMPARE(locked->netInterface.name(), QStringLiteral("veth0"));
    }
    QCOMPARE(list->records().size(), 2);

    // A TXT change: the same record tells of new data.
    int tessalChanges = 0;
    connect(tessal.data(), &NetAutodiscoveryRecord::dataChanged, this, [&] { ++tessalChanges; });
    QJsonObject changed = tessalAcinTxt();
    changed.insert("fwver", "0.0.13");
    QVERIFY(peer.command({{"op", "update"}, {"name", "Tessal-ACIN 000123"}, {"txt", changed}}));
    QTRY_VERIFY2_WITH_TIMEOUT(
            tessalChanges > 0 && identity(tessal).contains("|0.0.13|"),
            qPrintable(
                    QStringLiteral("%1 changes, now %2").arg(tessalChanges).arg(identity(tessal))),
            announcedMs());
    QCOMPARE(appended.size(), 2);

    // A restart forgets everything and finds both families' modules again,
    // as new records.
    list->restart();
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 2, 5000);
    QCOMPARE(QSet<RecordPtr>(removed.cbegin(), removed.cend()), (QSet<RecordPtr>{tessal, nola}));
    QTRY_COMPARE_WITH_TIMEOUT(appended.size(), 4, announcedMs());
    tessal = byName(appended.mid(2), "Tessal-ACIN 000123");
    nola = byName(appended.mid(2), "NOLA PXIN 000456");
    QVERIFY(tessal && nola);
    QCOMPARE(list->records().size(), 2);

    // A goodbye removes the record.
    QVERIFY(peer.command({{"op", "unregister"}, {"name", "NOLA PXIN 000456"}}));
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 3, announcedMs());
    QCOMPARE(removed.last(), nola);
    QCOMPARE(list->records(), QList<RecordPtr>{tessal});

    list->stop();
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 5000);
    QCOMPARE(list->records().size(), 1); // stop keeps the list

    // Let go of the records while their thread still runs, then bring the
    // server home so it can be deleted at exit.
    // Deleted in the discovery thread, but for the one the server still
    // lists; told here, queued.
    const auto gone = std::make_shared<int>(0);
    QSet<NetAutodiscoveryRecord *> records;
    for (const RecordPtr &r : qAsConst(appended))
        records.insert(r.data());
    for (const RecordPtr &r : server->records())
        records.remove(r.data());
    for (NetAutodiscoveryRecord *r : qAsConst(records))
        connect(r, &QObject::destroyed, this, [gone] { ++*gone; });
    appended.clear();
    removed.clear();
    tessal.reset();
    nola.reset();
    QTRY_COMPARE_WITH_TIMEOUT(*gone, int(records.size()), 5000);
    QMetaObject::invokeMethod(
            server.data(), [&] { server->moveToThread(QCoreApplication::instance()->thread()); },
            Qt::BlockingQueuedConnection);
    discovery.quit();
    QVERIFY(discovery.wait(5000));
}

void tst_NetAutodiscoveryServer::announceModuleTool()
{
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    server.addServiceType(NolaNetAutodiscoveryServiceType::instance());
    QList<RecordPtr> appended;
    QList<RecordPtr> removed;
    connect(&server, &NetAutodiscoveryServer::recordAppend, this,
            [&](const RecordPtr &r) { appended << r; });
    connect(&server, &NetAutodiscoveryServer::recordRemoved, this,
            [&](const RecordPtr &r) { removed << r; });

    QProcess tool;
    QVERIFY(NetnsPeer::start(tool,
                             {QStringLiteral("/usr/bin/python3"),
                              NetnsPeer::sourceDir() + QStringLiteral("/tools/announce-module"),
                              "--family", "nola", "--kind", "OUTK", "--fw", "0.0.10", "--address",
                              "198.18.0.2", "--port", "1502", "--serial", "42"}));
    QByteArray said;
    QVERIFY2(PeerWait::waitForLine(tool, said, "announcing"),
             qPrintable(PeerWait::report(QStringLiteral("announce-module"), tool, said)));
    QTRY_COMPARE_WITH_TIMEOUT(appended.size(), 1, PeerWait::tryMs());
    QTRY_COMPARE_WITH_TIMEOUT(
            identity(appended.first()),
            QStringLiteral("NOLA OUTK 42|nola-42.local.|198.18.0.2|1502|42|0.0.10|"
                           "0011223344556677|3|0|0|4|1|NOLA OUTK"),
            PeerWait::tryMs());
    tool.terminate();
    QVERIFY2(PeerWait::waitFor(
                     tool, QProcess::StandardOutput, said,
                     [&](const QByteArray &) { return tool.state() == QProcess::NotRunning; }),
             qPrintable(PeerWait::report(QStringLiteral("announce-module"), tool, said)));
    QVERIFY(said.contains("goodbye sent"));
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, PeerWait::tryMs());
    int gone = 0;
    connect(appended.first().data(), &QObject::destroyed, this, [&gone] { ++gone; });
    appended.clear();
    removed.clear();
    QTRY_COMPARE(gone, 1);
}

// One instance name in both families makes two records, and what comes for
// one of them (new data, a goodbye) reaches that one alone.
void tst_NetAutodiscoveryServer::sameNameInBothFamilies()
{
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    server.addServiceType(NolaNetAutodiscoveryServiceType::instance());
    QList<RecordPtr> appended;
    QList<RecordPtr> removed;
    connect(&server, &NetAutodiscoveryServer::recordAppend, this,
            [&](const RecordPtr &r) { appended << r; });
    connect(&server, &NetAutodiscoveryServer::recordRemoved, this,
            [&](const RecordPtr &r) { removed << r; });

    NetnsPeer::Zeroconf peer;
    QVERIFY2(peer.start(), qPrintable(peer.error()));
    const QString name = QStringLiteral("Module 7");
    QJsonObject tessalEntry
            = registration("_orbeta-tessal-mb._tcp", name, "tessal-7.local.", 502, tessalAcinTxt());
    tessalEntry.insert("id", "tessal");
    QJsonObject nolaEntry
            = registration("_vm-nola-mb._tcp", name, "nola-7.local.", 1502, nolaPxinTxt());
    nolaEntry.insert("id", "nola");
    QVERIFY(peer.command(tessalEntry));
    QVERIFY(peer.command(nolaEntry));
    QTRY_COMPARE_WITH_TIMEOUT(appended.size(), 2, announcedMs());
    QVERIFY(appended[0]->serviceType() != appended[1]->serviceType());
    for (const RecordPtr &r : qAsConst(appended)) {
        QCOMPARE(r->instanceName(), name);
        QTRY_VERIFY_WITH_TIMEOUT(identity(r).contains("|198.18.0.2|"), announcedMs());
    }

    // The one found second: a look-up by name alone would find the first.
    const RecordPtr first = appended[0];
    const RecordPtr second = appended[1];
    const bool secondIsTessal
            = second->serviceType() == TessalNetAutodiscoveryServiceType::instance();
    const QString firstIdentity = identity(first);
    int secondChanges = 0;
    connect(second.data(), &NetAutodiscoveryRecord::dataChanged, this, [&] { ++secondChanges; });
    QJsonObject changed = secondIsTessal ? tessalAcinTxt() : nolaPxinTxt();
    changed.insert("fwver", "0.0.77");
    QVERIFY(peer.command(
            {{"op", "update"}, {"name", secondIsTessal ? "tessal" : "nola"}, {"txt", changed}}));
    QTRY_VERIFY2_WITH_TIMEOUT(secondChanges > 0 && identity(second).contains("|0.0.77|"),
                              qPrintable(QStringLiteral("%1 changes, now %2; the other: %3")
                                                 .arg(secondChanges)
                                                 .arg(identity(second), identity(first))),
                              announcedMs());
    QCOMPARE(identity(first), firstIdentity);

    QVERIFY(peer.command({{"op", "unregister"}, {"name", secondIsTessal ? "tessal" : "nola"}}));
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, announcedMs());
    QCOMPARE(removed.first(), second);
    QCOMPARE(server.records(), QList<RecordPtr>{first});
    QCOMPARE(identity(first), firstIdentity);
}

// Once stopped the server keeps its records as they were, even past the
// lifetime of what was announced: nothing expires, nothing is removed.
void tst_NetAutodiscoveryServer::stopFreezesTheRecords()
{
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    QList<RecordPtr> appended;
    QList<RecordPtr> removed;
    connect(&server, &NetAutodiscoveryServer::recordAppend, this,
            [&](const RecordPtr &r) { appended << r; });
    connect(&server, &NetAutodiscoveryServer::recordRemoved, this,
            [&](const RecordPtr &r) { removed << r; });
    NetnsPeer::Zeroconf peer;
    QVERIFY2(peer.start(), qPrintable(peer.error()));
    // Records that live 3 s.
    QJsonObject entry = registration("_orbeta-tessal-mb._tcp", "Tessal-ACIN 000321",
                                     "tessal-000321.local.", 502, tessalAcinTxt());
    entry.insert("host-ttl", 3);
    entry.insert("other-ttl", 3);
    QVERIFY(peer.command(entry));
    QTRY_COMPARE_WITH_TIMEOUT(appended.size(), 1, announcedMs());
    server.stop();
    // Beyond the records' lifetime, with the event loop running.
    QVERIFY(PeerWait::runDue(4500));
    QCOMPARE(removed.size(), 0);
    QCOMPARE(server.records(), appended);
}

// The transport looks for new links every 5 s: one that comes up after the
// server started is joined within that, however late (what the machine
// withheld from this process aside).
void tst_NetAutodiscoveryServer::linkThatComesUpIsServedSoon()
{
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    const auto *transport = server.findChild<Mdns::ServerPrivate *>();
    QVERIFY(transport);
    QTRY_VERIFY_WITH_TIMEOUT(transport->ifaces.contains(QStringLiteral("veth0")), announcedMs());
    MachineLateness lateness;
    const qint64 from = MachineLateness::nowMs();
    QVERIFY(ip({"link", "add", "veth1", "type", "veth", "peer", "name", "veth2"}));
    QVERIFY(ip({"addr", "add", "198.18.1.1/24", "dev", "veth1"}));
    QVERIFY(ip({"link", "set", "veth1", "up"}));
    QVERIFY(ip({"link", "set", "veth2", "up"}));
    const QDeadlineTimer until = PeerWait::deadline();
    while (!transport->ifaces.value(QStringLiteral("veth1")).ipv4 && !until.hasExpired())
        QTest::qWait(10);
    const qint64 to = MachineLateness::nowMs();
    const bool joined = transport->ifaces.value(QStringLiteral("veth1")).ipv4;
    QVERIFY(ip({"link", "del", "veth1"}));
    QVERIFY2(joined, "the new link was never joined");
    QVERIFY2(to - from <= lateness.allowedMs(5000 + PeerWait::scaledMs(1000), from, to),
             qPrintable(QStringLiteral("joined after %1 ms; %2")
                                .arg(to - from)
                                .arg(lateness.describe(from, to))));
}

// A record that goes takes its resolver along: nothing goes on asking for
// the address of a module that is gone.
void tst_NetAutodiscoveryServer::removedRecordStopsItsResolver()
{
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    auto *browser = server.findChild<Mdns::Browser *>();
    auto *transport = server.findChild<Mdns::Server *>();
    QVERIFY(browser && transport);
    QList<RecordPtr> appended;
    QList<RecordPtr> removed;
    connect(&server, &NetAutodiscoveryServer::recordAppend, this,
            [&](const RecordPtr &r) { appended << r; });
    connect(&server, &NetAutodiscoveryServer::recordRemoved, this,
            [&](const RecordPtr &r) { removed << r; });
    const Mdns::Service module
            = silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000999");
    emit browser->serviceAdded(module, QNetworkInterface());
    QCOMPARE(appended.size(), 1);
    const auto *questions = transport->findChild<Mdns::ResolverQuestions *>();
    QVERIFY(questions);
    QVERIFY(questions->isAsking(module.hostname()));

    emit browser->serviceRemoved(module);
    QCOMPARE(removed, appended);
    QVERIFY(server.records().isEmpty());
    int gone = 0;
    connect(appended.first().data(), &QObject::destroyed, this, [&gone] { ++gone; });
    appended.clear();
    removed.clear();
    QTRY_COMPARE(gone, 1);
    QTRY_VERIFY2_WITH_TIMEOUT(!questions->isAsking(module.hostname()),
                              "the address of a removed module is still asked for", 5000);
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

// A stopped server is told once and asks for no address any more, while
// its records stay.
void tst_NetAutodiscoveryServer::stopEndsEveryResolver()
{
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    auto *browser = server.findChild<Mdns::Browser *>();
    auto *transport = server.findChild<Mdns::Server *>();
    QVERIFY(browser && transport);
    int stopped = 0;
    connect(&server, &NetAutodiscoveryServer::serverStopped, this, [&] { ++stopped; });
    const Mdns::Service first
            = silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000444");
    const Mdns::Service second
            = silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000555");
    emit browser->serviceAdded(first, QNetworkInterface());
    emit browser->serviceAdded(second, QNetworkInterface());
    const auto *questions = transport->findChild<Mdns::ResolverQuestions *>();
    QVERIFY(questions);
    QVERIFY(questions->isAsking(first.hostname()));
    QVERIFY(questions->isAsking(second.hostname()));
    server.stop();
    QCOMPARE(stopped, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!questions->isAsking(first.hostname()) && !questions->isAsking(second.hostname()),
             "a stopped server still asks for its modules' addresses");
    QVERIFY(transport->findChild<Mdns::ServerPrivate *>()->ifaces.isEmpty());
    QCOMPARE(server.records().size(), 2);
}

QTEST_GUILESS_MAIN(tst_NetAutodiscoveryServer)
#include "tst_netautodiscoveryserver.moc"
