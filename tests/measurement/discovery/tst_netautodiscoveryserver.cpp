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
#include "tests/netns/linktap.h"
#include "tests/netns/netnsguard.h"
#include "tests/netns/netnspeer.h"
#include "tests/peers/machinelateness.h"

#include <QScopeGuard>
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

const QByteArray tessalType = "_orbeta-tessal-mb._tcp.local.";
const QByteArray nolaType = "_vm-nola-mb._tcp.local.";
const QHostAddress peerAddress(QStringLiteral("198.18.0.2"));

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

// What a server tells of its records, in the order told.
class RecordsTold
{
public:
    explicit RecordsTold(NetAutodiscoveryServer *server)
        : m_appendHeard(QObject::connect(server, &NetAutodiscoveryServer::recordAppend, server,
                                         [this](const RecordPtr &r) { appended << r; }))
        , m_removeHeard(QObject::connect(server, &NetAutodiscoveryServer::recordRemoved, server,
                                         [this](const RecordPtr &r) { removed << r; }))
    { }
    // A server that outlives it tells nobody.
    ~RecordsTold()
    {
        QObject::disconnect(m_appendHeard);
        QObject::disconnect(m_removeHeard);
    }

    QList<RecordPtr> appended;
    QList<RecordPtr> removed;

private:
    const QMetaObject::Connection m_appendHeard;
    const QMetaObject::Connection m_removeHeard;
};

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
    void movedModuleIsAskedForAtItsNewHost();
    void movedModuleIsFoundAtItsNewHost();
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
    NetnsCapture::LinkTap tap;
    QVERIFY2(tap.start(), qPrintable(tap.error()));
    server->moveToThread(&discovery);
    discovery.start(QThread::LowPriority);
    // A case that fails half-way still brings the server home and ends its
    // thread, so that the next cases run.
    const auto home = qScopeGuard([&] {
        if (!discovery.isRunning())
            return;
        QMetaObject::invokeMethod(
                server.data(),
                [&] {
                    server->stop();
                    server->moveToThread(QCoreApplication::instance()->thread());
                },
                Qt::BlockingQueuedConnection);
        discovery.quit();
        discovery.wait(5000);
    });

    NetnsPeer::Zeroconf peer;
    QVERIFY2(peer.start(), qPrintable(peer.error()));
    QVERIFY(peer.command(registration("_orbeta-tessal-mb._tcp", "Tessal-ACIN 000123",
                                      "tessal-000123.local.", 502, tessalAcinTxt())));
    QVERIFY(peer.command(registration("_vm-nola-mb._tcp", "NOLA PXIN 000456", "nola-000456.local.",
                                      1502, nolaPxinTxt())));
    const QByteArray tessalFull = "Tessal-ACIN 000123." + tessalType;
    const QByteArray nolaFull = "NOLA PXIN 000456." + nolaType;
    const auto bothAnnounced = [&](int from) {
        return tap.peerAnnounced(tessalFull, from) && tap.peerAnnounced(nolaFull, from);
    };
    QVERIFY2(tap.waitFor([&] { return appended.size() >= 2; }, [&] { return bothAnnounced(0); },
                         server.data()),
             qPrintable(QStringLiteral("%1 records; ").arg(appended.size()) + tap.describe()));
    QCOMPARE(appended.size(), 2);

    RecordPtr tessal = byName(appended, "Tessal-ACIN 000123");
    RecordPtr nola = byName(appended, "NOLA PXIN 000456");
    QVERIFY(tessal && nola);
    QCOMPARE(tessal->serviceType(), TessalNetAutodiscoveryServiceType::instance());
    QCOMPARE(nola->serviceType(), NolaNetAutodiscoveryServiceType::instance());
    const QString tessalIdentity
            = QStringLiteral("Tessal-ACIN 000123|tessal-000123.local.|198.18.0.2|502|000123|0.0.12|"
                             "0011223344556677|2|1|1|1|0|Tessal-ACIN");
    const QString nolaIdentity
            = QStringLiteral("NOLA PXIN 000456|nola-000456.local.|198.18.0.2|1502|000456|0.0.9|"
                             "8899AABBCCDDEEFF|4|2|3|5|1|NOLA PXIN");
    tap.waitFor(
            [&] { return identity(tessal) == tessalIdentity && identity(nola) == nolaIdentity; },
            [&] {
                return tap.peerAddressed("tessal-000123.local.", peerAddress)
                        && tap.peerAddressed("nola-000456.local.", peerAddress);
            },
            server.data());
    QCOMPARE(identity(tessal), tessalIdentity);
    QCOMPARE(identity(nola), nolaIdentity);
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
    int from = tap.mark();
    QVERIFY(peer.command({{"op", "update"}, {"name", "Tessal-ACIN 000123"}, {"txt", changed}}));
    QVERIFY2(tap.waitFor([&] { return tessalChanges > 0 && identity(tessal).contains("|0.0.13|"); },
                         [&] { return tap.peerSentTxt(tessalFull, "fwver", "0.0.13", from); },
                         server.data()),
             qPrintable(
                     QStringLiteral("%1 changes, now %2; ").arg(tessalChanges).arg(identity(tessal))
                     + tap.describe(from)));
    QCOMPARE(appended.size(), 2);

    // A restart forgets everything and finds both families' modules again,
    // as new records. What the discovery thread tells of it has come once
    // a call has gone there and back after it.
    from = tap.mark();
    list->restart();
    NetnsCapture::LinkTap::settle(server.data());
    QCOMPARE(removed.size(), 2);
    QCOMPARE(QSet<RecordPtr>(removed.cbegin(), removed.cend()), (QSet<RecordPtr>{tessal, nola}));
    // Each family is asked for at once, over the peer's IPv4.
    QVERIFY2(tap.weBrowsed(tessalType, from, QAbstractSocket::IPv4Protocol)
                     && tap.weBrowsed(nolaType, from, QAbstractSocket::IPv4Protocol),
             qPrintable("no query after the restart; " + tap.describe(from)));
    // Answers from here on come after the cache was emptied.
    from = tap.mark();
    QVERIFY2(tap.waitFor([&] { return appended.size() >= 4; }, [&] { return bothAnnounced(from); },
                         server.data()),
             qPrintable(QStringLiteral("%1 records after the restart; ").arg(appended.size() - 2)
                        + tap.describe(from)));
    QCOMPARE(appended.size(), 4);
    tessal = byName(appended.mid(2), "Tessal-ACIN 000123");
    nola = byName(appended.mid(2), "NOLA PXIN 000456");
    QVERIFY(tessal && nola);
    QCOMPARE(list->records().size(), 2);

    // A goodbye removes the record.
    from = tap.mark();
    QVERIFY(peer.command({{"op", "unregister"}, {"name", "NOLA PXIN 000456"}}));
    QVERIFY2(tap.waitFor([&] { return removed.size() >= 3; },
                         [&] { return tap.peerWithdrew(nolaFull, from); }, server.data()),
             qPrintable("the goodbye was not told; " + tap.describe(from)));
    QCOMPARE(removed.size(), 3);
    QCOMPARE(removed.last(), nola);
    // Told before it leaves the list: the list is looked at once the
    // discovery thread has finished with the goodbye.
    NetnsCapture::LinkTap::settle(server.data());
    QCOMPARE(list->records(), QList<RecordPtr>{tessal});

    list->stop();
    NetnsCapture::LinkTap::settle(server.data());
    QVERIFY(stopped);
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
    RecordsTold told(&server);
    NetnsCapture::LinkTap tap;
    QVERIFY2(tap.start(), qPrintable(tap.error()));

    QProcess tool;
    QVERIFY(NetnsPeer::start(tool,
                             {QStringLiteral("/usr/bin/python3"),
                              NetnsPeer::sourceDir() + QStringLiteral("/tools/announce-module"),
                              "--family", "nola", "--kind", "OUTK", "--fw", "0.0.10", "--address",
                              "198.18.0.2", "--port", "1502", "--serial", "42"}));
    QByteArray said;
    QVERIFY2(PeerWait::waitForLine(tool, said, "announcing"),
             qPrintable(PeerWait::report(QStringLiteral("announce-module"), tool, said)));
    const QByteArray full = "NOLA OUTK 42." + nolaType;
    QVERIFY2(tap.waitFor([&] { return !told.appended.isEmpty(); },
                         [&] { return tap.peerAnnounced(full); }),
             qPrintable("the module was not found; " + tap.describe()));
    QCOMPARE(told.appended.size(), 1);
    const QString expected = QStringLiteral("NOLA OUTK 42|nola-42.local.|198.18.0.2|1502|42|0.0.10|"
                                            "0011223344556677|3|0|0|4|1|NOLA OUTK");
    tap.waitFor([&] { return identity(told.appended.first()) == expected; },
                [&] { return tap.peerAddressed("nola-42.local.", peerAddress); });
    QCOMPARE(identity(told.appended.first()), expected);
    const int from = tap.mark();
    tool.terminate();
    QVERIFY2(PeerWait::waitFor(
                     tool, QProcess::StandardOutput, said,
                     [&](const QByteArray &) { return tool.state() == QProcess::NotRunning; }),
             qPrintable(PeerWait::report(QStringLiteral("announce-module"), tool, said)));
    QVERIFY(said.contains("goodbye sent"));
    QVERIFY2(tap.waitFor([&] { return !told.removed.isEmpty(); },
                         [&] { return tap.peerWithdrew(full, from); }),
             qPrintable("the goodbye was not told; " + tap.describe(from)));
    QCOMPARE(told.removed.size(), 1);
    int gone = 0;
    connect(told.appended.first().data(), &QObject::destroyed, this, [&gone] { ++gone; });
    told.appended.clear();
    told.removed.clear();
    QTRY_COMPARE(gone, 1);
}

// One instance name in both families makes two records, and what comes for
// one of them (new data, a goodbye) reaches that one alone.
void tst_NetAutodiscoveryServer::sameNameInBothFamilies()
{
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    server.addServiceType(NolaNetAutodiscoveryServiceType::instance());
    RecordsTold told(&server);
    NetnsCapture::LinkTap tap;
    QVERIFY2(tap.start(), qPrintable(tap.error()));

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
    QVERIFY2(tap.waitFor([&] { return told.appended.size() >= 2; },
                         [&] {
                             return tap.peerAnnounced("Module 7." + tessalType)
                                     && tap.peerAnnounced("Module 7." + nolaType);
                         }),
             qPrintable(QStringLiteral("%1 records; ").arg(told.appended.size()) + tap.describe()));
    QCOMPARE(told.appended.size(), 2);
    QVERIFY(told.appended[0]->serviceType() != told.appended[1]->serviceType());
    const auto addressed = [&] {
        return std::all_of(told.appended.cbegin(), told.appended.cend(),
                           [](const RecordPtr &r) { return identity(r).contains("|198.18.0.2|"); });
    };
    QVERIFY2(tap.waitFor(addressed,
                         [&] {
                             return tap.peerAddressed("tessal-7.local.", peerAddress)
                                     && tap.peerAddressed("nola-7.local.", peerAddress);
                         }),
             qPrintable(identity(told.appended[0]) + "; " + identity(told.appended[1]) + "; "
                        + tap.describe()));
    for (const RecordPtr &r : qAsConst(told.appended))
        QCOMPARE(r->instanceName(), name);

    // The one found second: a look-up by name alone would find the first.
    const RecordPtr first = told.appended[0];
    const RecordPtr second = told.appended[1];
    const bool secondIsTessal
            = second->serviceType() == TessalNetAutodiscoveryServiceType::instance();
    const QString firstIdentity = identity(first);
    int secondChanges = 0;
    connect(second.data(), &NetAutodiscoveryRecord::dataChanged, this, [&] { ++secondChanges; });
    QJsonObject changed = secondIsTessal ? tessalAcinTxt() : nolaPxinTxt();
    changed.insert("fwver", "0.0.77");
    const QByteArray secondFull = "Module 7." + (secondIsTessal ? tessalType : nolaType);
    int from = tap.mark();
    QVERIFY(peer.command(
            {{"op", "update"}, {"name", secondIsTessal ? "tessal" : "nola"}, {"txt", changed}}));
    QVERIFY2(tap.waitFor([&] { return secondChanges > 0 && identity(second).contains("|0.0.77|"); },
                         [&] { return tap.peerSentTxt(secondFull, "fwver", "0.0.77", from); }),
             qPrintable(QStringLiteral("%1 changes, now %2; the other: %3; ")
                                .arg(secondChanges)
                                .arg(identity(second), identity(first))
                        + tap.describe(from)));
    QCOMPARE(identity(first), firstIdentity);

    from = tap.mark();
    QVERIFY(peer.command({{"op", "unregister"}, {"name", secondIsTessal ? "tessal" : "nola"}}));
    QVERIFY2(tap.waitFor([&] { return !told.removed.isEmpty(); },
                         [&] { return tap.peerWithdrew(secondFull, from); }),
             qPrintable("the goodbye was not told; " + tap.describe(from)));
    QCOMPARE(told.removed.size(), 1);
    QCOMPARE(told.removed.first(), second);
    QCOMPARE(server.records(), QList<RecordPtr>{first});
    QCOMPARE(identity(first), firstIdentity);
}

// Once stopped the server keeps its records as they were, even past the
// lifetime of what was announced: nothing expires, nothing is removed.
void tst_NetAutodiscoveryServer::stopFreezesTheRecords()
{
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    RecordsTold told(&server);
    NetnsCapture::LinkTap tap;
    QVERIFY2(tap.start(), qPrintable(tap.error()));
    NetnsPeer::Zeroconf peer;
    QVERIFY2(peer.start(), qPrintable(peer.error()));
    // Records that live 3 s.
    QJsonObject entry = registration("_orbeta-tessal-mb._tcp", "Tessal-ACIN 000321",
                                     "tessal-000321.local.", 502, tessalAcinTxt());
    entry.insert("host-ttl", 3);
    entry.insert("other-ttl", 3);
    QVERIFY(peer.command(entry));
    QVERIFY2(tap.waitFor([&] { return !told.appended.isEmpty(); },
                         [&] { return tap.peerAnnounced("Tessal-ACIN 000321." + tessalType); }),
             qPrintable("the module was not found; " + tap.describe()));
    QCOMPARE(told.appended.size(), 1);
    server.stop();
    // Beyond the records' lifetime, with the event loop running.
    QVERIFY(PeerWait::runDue(4500));
    QCOMPARE(told.removed.size(), 0);
    QCOMPARE(server.records(), told.appended);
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
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    auto *browser = server.findChild<Mdns::Browser *>();
    auto *transport = server.findChild<Mdns::Server *>();
    QVERIFY(browser && transport);
    RecordsTold told(&server);
    const Mdns::Service module
            = silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000999");
    emit browser->serviceAdded(module, QNetworkInterface());
    QCOMPARE(told.appended.size(), 1);
    const auto *questions = transport->findChild<Mdns::ResolverQuestions *>();
    QVERIFY(questions);
    QVERIFY(questions->isAsking(module.hostname()));

    emit browser->serviceRemoved(module);
    QCOMPARE(told.removed, told.appended);
    QVERIFY(server.records().isEmpty());
    int gone = 0;
    connect(told.appended.first().data(), &QObject::destroyed, this, [&gone] { ++gone; });
    told.appended.clear();
    told.removed.clear();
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

// A module whose SRV record names another host is at no known address
// until that host answers: its record drops the old host's address, the
// old host is no longer asked for nor heard, the new one is.
void tst_NetAutodiscoveryServer::movedModuleIsAskedForAtItsNewHost()
{
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    auto *browser = server.findChild<Mdns::Browser *>();
    auto *transport = server.findChild<Mdns::Server *>();
    QVERIFY(browser && transport);
    RecordsTold told(&server);
    Mdns::Service module
            = silentModule(TessalNetAutodiscoveryServiceType::instance(), "Tessal-ACIN 000666");
    const QByteArray oldHost = module.hostname();
    const QByteArray newHost = "moved-000666.local.";
    emit browser->serviceAdded(module, QNetworkInterface());
    QCOMPARE(told.appended.size(), 1);
    const RecordPtr record = told.appended.first();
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
        emit transport->messageReceived(response, QNetworkInterface());
    };
    answer(oldHost, QStringLiteral("198.18.0.5"));
    QCOMPARE(record->info()->hostAddress, QHostAddress("198.18.0.5"));
    const auto *questions = transport->findChild<Mdns::ResolverQuestions *>();
    QVERIFY(questions);

    QList<QByteArray> heard;
    connect(record.data(), &NetAutodiscoveryRecord::hostAddressChanged, this,
            [&] { heard << "address"; });
    connect(record.data(), &NetAutodiscoveryRecord::dataChanged, this, [&] { heard << "data"; });
    module.setHostname(newHost);
    emit browser->serviceUpdated(module, QNetworkInterface());
    QCOMPARE(told.appended.size(), 1);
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
    server.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// End to end: the peer moves a module to another host name with another
// address, without a goodbye; the record follows it there.
void tst_NetAutodiscoveryServer::movedModuleIsFoundAtItsNewHost()
{
    NetAutodiscoveryServer server;
    server.addServiceType(TessalNetAutodiscoveryServiceType::instance());
    RecordsTold told(&server);
    NetnsCapture::LinkTap tap;
    QVERIFY2(tap.start(), qPrintable(tap.error()));
    NetnsPeer::Zeroconf peer;
    QVERIFY2(peer.start(), qPrintable(peer.error()));
    const QByteArray full = "Tessal-ACIN 000654." + tessalType;
    QVERIFY(peer.command(registration("_orbeta-tessal-mb._tcp", "Tessal-ACIN 000654",
                                      "tessal-000654.local.", 502, tessalAcinTxt())));
    QVERIFY2(tap.waitFor([&] { return !told.appended.isEmpty(); },
                         [&] { return tap.peerAnnounced(full); }),
             qPrintable("the module was not found; " + tap.describe()));
    const RecordPtr record = told.appended.first();
    const QString before = QStringLiteral("tessal-000654.local.|198.18.0.2");
    const auto where = [&] {
        NetAutodiscoveryRecordInfoLocker locked(record.data());
        return locked->hostName + QLatin1Char('|') + locked->hostAddress.toString();
    };
    tap.waitFor([&] { return where() == before; },
                [&] { return tap.peerAddressed("tessal-000654.local.", peerAddress); });
    QCOMPARE(where(), before);

    const QHostAddress movedAddress(QStringLiteral("198.18.0.3"));
    const int from = tap.mark();
    QVERIFY(peer.command({{"op", "update"},
                          {"name", "Tessal-ACIN 000654"},
                          {"host", "tessal-000654b.local."},
                          {"address", movedAddress.toString()}}));
    const QString after = QStringLiteral("tessal-000654b.local.|198.18.0.3");
    tap.waitFor([&] { return where() == after; },
                [&] {
                    return tap.peerSent(
                                   [&](const Mdns::Record &r) {
                                       return r.type() == Mdns::SRV && r.name() == full
                                               && r.target() == "tessal-000654b.local.";
                                   },
                                   from)
                            && tap.peerAddressed("tessal-000654b.local.", movedAddress, from);
                });
    QCOMPARE(where(), after);
    QCOMPARE(told.appended.size(), 1);
    QVERIFY(told.removed.isEmpty());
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
