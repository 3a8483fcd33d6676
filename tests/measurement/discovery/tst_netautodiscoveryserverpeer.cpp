// The discovery server end to end: python3-zeroconf in the peer namespace
// announces modules of both families, and tools/announce-module one module;
// the server runs in a thread of its own or in this one. Each wait for what
// a peer announced ends once it has crossed the link and the server has had
// its turn (tests/netns/linktap.h).
#include "measurement/discovery/kanetautodiscoveryrecordinfo.h"
#include "measurement/discovery/netautodiscoveryrecordinfolocker.h"
#include "measurement/discovery/netautodiscoveryserver.h"
#include "measurement/discovery/netautodiscoveryserverlist.h"
#include "measurement/discovery/nolanetautodiscoveryservicetype.h"
#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"

#include "moduletxt.h"
#include "recordstold.h"
#include "tests/netns/linktap.h"
#include "tests/netns/netnsguard.h"
#include "tests/netns/netnspeer.h"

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

RecordPtr byName(const QList<RecordPtr> &records, const QString &name)
{
    for (const RecordPtr &record : records) {
        if (record->instanceName() == name)
            return record;
    }
    return {};
}

// A server in this thread that browses the families given, what it tells
// of its records, the link's tap and the zeroconf peer.
struct Scene
{
    explicit Scene(std::initializer_list<const NetAutodiscoveryServiceType *> types)
    {
        for (const NetAutodiscoveryServiceType *type : types)
            server.addServiceType(type);
    }

    // The tap, and the peer unless left out; false with error set when one
    // does not start.
    bool start(bool withPeer = true)
    {
        if (!tap.start())
            error = tap.error();
        else if (withPeer && !peer.start())
            error = peer.error();
        return error.isEmpty();
    }

    NetAutodiscoveryServer server;
    RecordsTold told{&server};
    NetnsCapture::LinkTap tap;
    NetnsPeer::Zeroconf peer;
    QString error;
};

} // namespace

class tst_NetAutodiscoveryServerPeer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoFamiliesEndToEnd();
    void announceModuleTool();
    void sameNameInBothFamilies();
    void stopFreezesTheRecords();
    void movedModuleIsFoundAtItsNewHost();
};

void tst_NetAutodiscoveryServerPeer::initTestCase()
{
    KA_REQUIRE_NETNS();
}

void tst_NetAutodiscoveryServerPeer::twoFamiliesEndToEnd()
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
    // What the server tells is heard while this case runs: the list keeps
    // the server to the end, and what it tells after a failure, queued
    // meanwhile, must not reach the variables of a case that has returned.
    QObject hearing;
    connect(server.data(), &NetAutodiscoveryServer::recordAppend, &hearing,
            [&](const RecordPtr &r) { appended << r; });
    connect(server.data(), &NetAutodiscoveryServer::recordRemoved, &hearing,
            [&](const RecordPtr &r) { removed << r; });
    connect(server.data(), &NetAutodiscoveryServer::serverStopped, &hearing,
            [&] { stopped = true; });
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
    connect(tessal.data(), &NetAutodiscoveryRecord::dataChanged, &hearing,
            [&] { ++tessalChanges; });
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

void tst_NetAutodiscoveryServerPeer::announceModuleTool()
{
    Scene scene({TessalNetAutodiscoveryServiceType::instance(),
                 NolaNetAutodiscoveryServiceType::instance()});
    QVERIFY2(scene.start(false), qPrintable(scene.error));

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
    QVERIFY2(scene.tap.waitFor([&] { return !scene.told.appended.isEmpty(); },
                               [&] { return scene.tap.peerAnnounced(full); }),
             qPrintable("the module was not found; " + scene.tap.describe()));
    QCOMPARE(scene.told.appended.size(), 1);
    const QString expected = QStringLiteral("NOLA OUTK 42|nola-42.local.|198.18.0.2|1502|42|0.0.10|"
                                            "0011223344556677|3|0|0|4|1|NOLA OUTK");
    scene.tap.waitFor([&] { return identity(scene.told.appended.first()) == expected; },
                      [&] { return scene.tap.peerAddressed("nola-42.local.", peerAddress); });
    QCOMPARE(identity(scene.told.appended.first()), expected);
    const int from = scene.tap.mark();
    tool.terminate();
    QVERIFY2(PeerWait::waitFor(
                     tool, QProcess::StandardOutput, said,
                     [&](const QByteArray &) { return tool.state() == QProcess::NotRunning; }),
             qPrintable(PeerWait::report(QStringLiteral("announce-module"), tool, said)));
    QVERIFY(said.contains("goodbye sent"));
    QVERIFY2(scene.tap.waitFor([&] { return !scene.told.removed.isEmpty(); },
                               [&] { return scene.tap.peerWithdrew(full, from); }),
             qPrintable("the goodbye was not told; " + scene.tap.describe(from)));
    QCOMPARE(scene.told.removed.size(), 1);
    // The server has let go of it: once nothing else holds it, it goes.
    QVERIFY(scene.server.records().isEmpty());
    const auto gone = std::make_shared<int>(0);
    connect(scene.told.appended.first().data(), &QObject::destroyed, this, [gone] { ++*gone; });
    scene.told.appended.clear();
    scene.told.removed.clear();
    QTRY_COMPARE(*gone, 1);
}

// One instance name in both families makes two records, and what comes for
// one of them (new data, a goodbye) reaches that one alone.
void tst_NetAutodiscoveryServerPeer::sameNameInBothFamilies()
{
    Scene scene({TessalNetAutodiscoveryServiceType::instance(),
                 NolaNetAutodiscoveryServiceType::instance()});
    QVERIFY2(scene.start(), qPrintable(scene.error));
    const QString name = QStringLiteral("Module 7");
    QJsonObject tessalEntry
            = registration("_orbeta-tessal-mb._tcp", name, "tessal-7.local.", 502, tessalAcinTxt());
    tessalEntry.insert("id", "tessal");
    QJsonObject nolaEntry
            = registration("_vm-nola-mb._tcp", name, "nola-7.local.", 1502, nolaPxinTxt());
    nolaEntry.insert("id", "nola");
    QVERIFY(scene.peer.command(tessalEntry));
    QVERIFY(scene.peer.command(nolaEntry));
    QVERIFY2(scene.tap.waitFor([&] { return scene.told.appended.size() >= 2; },
                               [&] {
                                   return scene.tap.peerAnnounced("Module 7." + tessalType)
                                           && scene.tap.peerAnnounced("Module 7." + nolaType);
                               }),
             qPrintable(QStringLiteral("%1 records; ").arg(scene.told.appended.size())
                        + scene.tap.describe()));
    QCOMPARE(scene.told.appended.size(), 2);
    QVERIFY(scene.told.appended[0]->serviceType() != scene.told.appended[1]->serviceType());
    const auto addressed = [&] {
        return std::all_of(scene.told.appended.cbegin(), scene.told.appended.cend(),
                           [](const RecordPtr &r) { return identity(r).contains("|198.18.0.2|"); });
    };
    QVERIFY2(scene.tap.waitFor(addressed,
                               [&] {
                                   return scene.tap.peerAddressed("tessal-7.local.", peerAddress)
                                           && scene.tap.peerAddressed("nola-7.local.", peerAddress);
                               }),
             qPrintable(identity(scene.told.appended[0]) + "; " + identity(scene.told.appended[1])
                        + "; " + scene.tap.describe()));
    for (const RecordPtr &r : qAsConst(scene.told.appended))
        QCOMPARE(r->instanceName(), name);

    // The one found second: a look-up by name alone would find the first.
    const RecordPtr first = scene.told.appended[0];
    const RecordPtr second = scene.told.appended[1];
    const bool secondIsTessal
            = second->serviceType() == TessalNetAutodiscoveryServiceType::instance();
    const QString firstIdentity = identity(first);
    int secondChanges = 0;
    connect(second.data(), &NetAutodiscoveryRecord::dataChanged, this, [&] { ++secondChanges; });
    QJsonObject changed = secondIsTessal ? tessalAcinTxt() : nolaPxinTxt();
    changed.insert("fwver", "0.0.77");
    const QByteArray secondFull = "Module 7." + (secondIsTessal ? tessalType : nolaType);
    int from = scene.tap.mark();
    QVERIFY(scene.peer.command(
            {{"op", "update"}, {"name", secondIsTessal ? "tessal" : "nola"}, {"txt", changed}}));
    QVERIFY2(scene.tap.waitFor(
                     [&] { return secondChanges > 0 && identity(second).contains("|0.0.77|"); },
                     [&] { return scene.tap.peerSentTxt(secondFull, "fwver", "0.0.77", from); }),
             qPrintable(QStringLiteral("%1 changes, now %2; the other: %3; ")
                                .arg(secondChanges)
                                .arg(identity(second), identity(first))
                        + scene.tap.describe(from)));
    QCOMPARE(identity(first), firstIdentity);

    from = scene.tap.mark();
    QVERIFY(scene.peer.command(
            {{"op", "unregister"}, {"name", secondIsTessal ? "tessal" : "nola"}}));
    QVERIFY2(scene.tap.waitFor([&] { return !scene.told.removed.isEmpty(); },
                               [&] { return scene.tap.peerWithdrew(secondFull, from); }),
             qPrintable("the goodbye was not told; " + scene.tap.describe(from)));
    QCOMPARE(scene.told.removed.size(), 1);
    QCOMPARE(scene.told.removed.first(), second);
    QCOMPARE(scene.server.records(), QList<RecordPtr>{first});
    QCOMPARE(identity(first), firstIdentity);
}

// Once stopped the server keeps its records as they were, even past the
// lifetime of what was announced: nothing expires, nothing is removed.
void tst_NetAutodiscoveryServerPeer::stopFreezesTheRecords()
{
    Scene scene({TessalNetAutodiscoveryServiceType::instance()});
    QVERIFY2(scene.start(), qPrintable(scene.error));
    // Records that live 3 s.
    QJsonObject entry = registration("_orbeta-tessal-mb._tcp", "Tessal-ACIN 000321",
                                     "tessal-000321.local.", 502, tessalAcinTxt());
    entry.insert("host-ttl", 3);
    entry.insert("other-ttl", 3);
    QVERIFY(scene.peer.command(entry));
    QVERIFY2(scene.tap.waitFor(
                     [&] { return !scene.told.appended.isEmpty(); },
                     [&] { return scene.tap.peerAnnounced("Tessal-ACIN 000321." + tessalType); }),
             qPrintable("the module was not found; " + scene.tap.describe()));
    QCOMPARE(scene.told.appended.size(), 1);
    scene.server.stop();
    // Beyond the records' lifetime, with the event loop running.
    QVERIFY(PeerWait::runDue(4500));
    QCOMPARE(scene.told.removed.size(), 0);
    QCOMPARE(scene.server.records(), scene.told.appended);
}

// End to end: the peer moves a module to another host name with another
// address, without a goodbye; the record follows it there.
void tst_NetAutodiscoveryServerPeer::movedModuleIsFoundAtItsNewHost()
{
    Scene scene({TessalNetAutodiscoveryServiceType::instance()});
    QVERIFY2(scene.start(), qPrintable(scene.error));
    const QByteArray full = "Tessal-ACIN 000654." + tessalType;
    QVERIFY(scene.peer.command(registration("_orbeta-tessal-mb._tcp", "Tessal-ACIN 000654",
                                            "tessal-000654.local.", 502, tessalAcinTxt())));
    QVERIFY2(scene.tap.waitFor([&] { return !scene.told.appended.isEmpty(); },
                               [&] { return scene.tap.peerAnnounced(full); }),
             qPrintable("the module was not found; " + scene.tap.describe()));
    const RecordPtr record = scene.told.appended.first();
    const QString before = QStringLiteral("tessal-000654.local.|198.18.0.2");
    const auto where = [&] {
        NetAutodiscoveryRecordInfoLocker locked(record.data());
        return locked->hostName + QLatin1Char('|') + locked->hostAddress.toString();
    };
    scene.tap.waitFor([&] { return where() == before; },
                      [&] { return scene.tap.peerAddressed("tessal-000654.local.", peerAddress); });
    QCOMPARE(where(), before);

    const QHostAddress movedAddress(QStringLiteral("198.18.0.3"));
    const int from = scene.tap.mark();
    QVERIFY(scene.peer.command({{"op", "update"},
                                {"name", "Tessal-ACIN 000654"},
                                {"host", "tessal-000654b.local."},
                                {"address", movedAddress.toString()}}));
    const QString after = QStringLiteral("tessal-000654b.local.|198.18.0.3");
    scene.tap.waitFor([&] { return where() == after; },
                      [&] {
                          return scene.tap.peerSent(
                                         [&](const Mdns::Record &r) {
                                             return r.type() == Mdns::SRV && r.name() == full
                                                     && r.target() == "tessal-000654b.local.";
                                         },
                                         from)
                                  && scene.tap.peerAddressed("tessal-000654b.local.", movedAddress,
                                                             from);
                      });
    QCOMPARE(where(), after);
    QCOMPARE(scene.told.appended.size(), 1);
    QVERIFY(scene.told.removed.isEmpty());
    scene.server.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_GUILESS_MAIN(tst_NetAutodiscoveryServerPeer)
#include "tst_netautodiscoveryserverpeer.moc"
