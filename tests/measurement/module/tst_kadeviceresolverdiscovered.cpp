// The module resolver end to end: the simulator listens in the peer
// namespace, python3-zeroconf announces it there, the discovery server finds
// it, and the resolver turns its record into a module that opens and reads.
#include "measurement/config/kaconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/tkerror.h"
#include "measurement/discovery/kanetautodiscoveryrecordinfo.h"
#include "measurement/discovery/netautodiscoveryrecordinfolocker.h"
#include "measurement/discovery/netautodiscoveryserver.h"
#include "measurement/discovery/netautodiscoveryserverlist.h"
#include "measurement/discovery/nolanetautodiscoveryservicetype.h"
#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kadeviceresolver.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypeinfo.h"

#include "tests/netns/linktap.h"
#include "tests/netns/netnsguard.h"
#include "tests/netns/netnspeer.h"

#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace TkMeas;

namespace {

using RecordPtr = QSharedPointer<NetAutodiscoveryRecord>;

const char instance[] = "NOLA PXIN 000456";
const QByteArray fullName = QByteArray(instance) + "._vm-nola-mb._tcp.local.";
constexpr int simPort = 1502;
constexpr int simControlPort = 1503;

QJsonObject pxinTxt(const QString &fwVer)
{
    return {{"serial", "000456"},  {"devname", "NOLA PXIN"}, {"modtype", "NOLA PXIN"},
            {"devtype", "PXIN"},   {"devrev", "4"},          {"brdtype_id", "0"},
            {"brdtype", "PXIN-0"}, {"fwver", fwVer},         {"hwtype", "PXIN"},
            {"hwrev", "4"},        {"systype", "NOLA"},      {"clk_id", "8899AABBCCDDEEFF"},
            {"devtype_id", "4"},   {"devmod_id", "0"},       {"system_id", "1"}};
}

QList<QSharedPointer<Device>> resolve(const QList<const DeviceRef *> &refs)
{
    return KaDeviceResolver::instance()->resolveDevices(refs, true);
}

KaModule *asModule(const QSharedPointer<Device> &device)
{
    return qobject_cast<KaModule *>(device.data());
}

QString recordFwVer(const RecordPtr &record)
{
    NetAutodiscoveryRecordInfoLocker locked(record.data());
    const auto *info = locked.as<KaNetAutodiscoveryRecordInfo>();
    return info ? info->fwVer : QString();
}

QHostAddress hostAddress(const RecordPtr &record)
{
    NetAutodiscoveryRecordInfoLocker locked(record.data());
    return locked->hostAddress;
}

QHostAddress peerAddress()
{
    return QHostAddress(QString::fromLocal8Bit(qgetenv("KA_NETNS_PEER_ADDR")));
}

} // namespace

class tst_KaDeviceResolverDiscovered : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void discoveredModuleOpensAndIsReused();
    void resolvingDoesNotWaitForAModule();
    void addressReferenceOpensPort502();
    void heldModuleComesBackAsItself();
    void movedModuleTakesItsNewAddress();

private:
    bool simControl(const QString &line);
    // The peer announces the module with the given firmware version.
    bool announce(const QString &fwVer);
    static bool startSim(QProcess &sim, const QString &addr, int port, int controlPort,
                         const QString &serial);
    static void stopSim(QProcess &sim);

    NetnsCapture::LinkTap m_tap;
    QThread m_discovery;
    QSharedPointer<NetAutodiscoveryServer> m_server;
    NetnsPeer::Zeroconf m_peer;
    QProcess m_sim;
    QProcess m_fixedSim;
    QList<RecordPtr> m_appended;
};

void tst_KaDeviceResolverDiscovered::initTestCase()
{
    KA_REQUIRE_NETNS();
    QVERIFY2(m_tap.start(), qPrintable(m_tap.error()));
    const QString peerAddr = QString::fromLocal8Bit(qgetenv("KA_NETNS_PEER_ADDR"));
    QVERIFY(startSim(m_sim, peerAddr, simPort, simControlPort, QStringLiteral("000456")));

    m_server.reset(new NetAutodiscoveryServer);
    m_server->addServiceType(TessalNetAutodiscoveryServiceType::instance());
    m_server->addServiceType(NolaNetAutodiscoveryServiceType::instance());
    NetAutodiscoveryServerList::instance()->addServer(m_server);
    connect(m_server.data(), &NetAutodiscoveryServer::recordAppend, this,
            [this](const RecordPtr &r) { m_appended << r; });
    m_server->moveToThread(&m_discovery);
    m_discovery.start(QThread::LowPriority);

    QVERIFY2(m_peer.start(), qPrintable(m_peer.error()));
    QVERIFY(announce(QStringLiteral("0.0.10")));
    QVERIFY2(m_tap.waitFor([this] { return !m_appended.isEmpty(); },
                           [this] { return m_tap.peerAnnounced(fullName); }, m_server.data()),
             qPrintable("the module was not found; " + m_tap.describe()));
    QCOMPARE(m_appended.size(), 1);
    QCOMPARE(recordFwVer(m_appended.first()), QStringLiteral("0.0.10"));
    // The module opens at its host's address.
    m_tap.waitFor([this] { return hostAddress(m_appended.first()) == peerAddress(); },
                  [this] { return m_tap.peerAddressed("nola-000456.local.", peerAddress()); },
                  m_server.data());
    QCOMPARE(hostAddress(m_appended.first()), peerAddress());
}

void tst_KaDeviceResolverDiscovered::cleanupTestCase()
{
    resolve({});
    m_appended.clear();
    if (m_server) {
        NetAutodiscoveryServerList::instance()->stop();
        // Through the discovery thread once after the stop: what the stop
        // left for that thread's loop has gone before the server moves.
        QMetaObject::invokeMethod(
                m_server.data(), [] {}, Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(
                m_server.data(),
                [this] { m_server->moveToThread(QCoreApplication::instance()->thread()); },
                Qt::BlockingQueuedConnection);
    }
    m_discovery.quit();
    m_discovery.wait(5000);
    stopSim(m_sim);
    stopSim(m_fixedSim);
}

bool tst_KaDeviceResolverDiscovered::startSim(QProcess &sim, const QString &addr, int port,
                                              int controlPort, const QString &serial)
{
    if (!NetnsPeer::start(
                sim,
                {qEnvironmentVariable("KA_BINARY_DIR") + QStringLiteral("/bin/kamodule-sim"),
                 "--host", addr, "--port", QString::number(port), "--control-port",
                 QString::number(controlPort), "--family", "nola", "--kind", "PXIN", "--fw",
                 "0.0.10", "--serial", serial, "--clock-id", "8899AABBCCDDEEFF"})) {
        return false;
    }
    QByteArray said;
    if (PeerWait::waitFor(sim, QProcess::StandardOutput, said,
                          [](const QByteArray &out) { return out.contains('\n'); })
        && said.startsWith("kamodule-sim listening")) {
        return true;
    }
    qWarning("%s", qPrintable(PeerWait::report(QStringLiteral("kamodule-sim"), sim, said)));
    return false;
}

void tst_KaDeviceResolverDiscovered::stopSim(QProcess &sim)
{
    if (sim.state() == QProcess::NotRunning)
        return;
    sim.terminate();
    if (!sim.waitForFinished(5000))
        sim.kill();
    sim.waitForFinished(1000);
}

bool tst_KaDeviceResolverDiscovered::announce(const QString &fwVer)
{
    return m_peer.command({{"op", "register"},
                           {"type", "_vm-nola-mb._tcp"},
                           {"name", instance},
                           {"host", "nola-000456.local."},
                           {"port", simPort},
                           {"txt", pxinTxt(fwVer)}});
}

bool tst_KaDeviceResolverDiscovered::simControl(const QString &line)
{
    QTcpSocket control;
    control.connectToHost(QString::fromLocal8Bit(qgetenv("KA_NETNS_PEER_ADDR")), simControlPort);
    if (!control.waitForConnected(5000))
        return false;
    control.write(line.toUtf8() + '\n');
    if (!PeerWait::waitForLine(control, m_sim))
        qWarning("%s", qPrintable(PeerWait::report(QStringLiteral("kamodule-sim"), m_sim)));
    return control.readLine().startsWith("ok");
}

void tst_KaDeviceResolverDiscovered::discoveredModuleOpensAndIsReused()
{
    // The type the record announces: NOLA PXIN.
    const DeviceInfo pxin(KaModuleTypeInfo::fromHwIds(4, 0, 0, 4, 1));
    QVERIFY(pxin.type());
    const KaDeviceRefNetSvc byName(pxin, QString::fromLatin1(instance), 2500);
    const QList<QSharedPointer<Device>> first = resolve({&byName});
    QCOMPARE(first.size(), 1);
    KaModule *module = asModule(first.first());
    QVERIFY(module);
    QCOMPARE(module->instanceName(), QString::fromLatin1(instance));
    QCOMPARE(byName.checkDevice(module), 1);
    QCOMPARE(module->moduleInfo()->mcuVer().text(), QStringLiteral("0.0.10"));
    const std::unique_ptr<DeviceRef> ref(module->createRef());
    QCOMPARE(static_cast<KaDeviceRefNetSvc *>(ref.get())->conToutMs(), 2500);

    // Opened at the address and port the record announces.
    TkError err;
    module->open(err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(module->ipAddrString(), QString::fromLocal8Bit(qgetenv("KA_NETNS_PEER_ADDR")));
    QCOMPARE(module->moduleInfo()->serial(), QStringLiteral("000456"));
    std::unique_ptr<KaModuleConfig> config(module->readConfig(err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(config->rootConfig()->customName(), QStringLiteral("Simulated PXIN #1"));

    // A TXT change: the next pass hands out the same module with the new
    // record. While it is open the identity it read from the module holds:
    // the announcement may name firmware the module no longer runs.
    const int from = m_tap.mark();
    QVERIFY(m_peer.command(
            {{"op", "update"}, {"name", instance}, {"txt", pxinTxt(QStringLiteral("0.0.13"))}}));
    m_tap.waitFor([this] { return recordFwVer(m_appended.first()) == QLatin1String("0.0.13"); },
                  [&] { return m_tap.peerSentTxt(fullName, "fwver", "0.0.13", from); },
                  m_server.data());
    QCOMPARE(recordFwVer(m_appended.first()), QStringLiteral("0.0.13"));
    const QList<QSharedPointer<Device>> second = resolve({&byName});
    QCOMPARE(second.size(), 1);
    QCOMPARE(second.first().data(), module);
    QCOMPARE(module->moduleInfo()->mcuVer().text(), QStringLiteral("0.0.10"));
    std::unique_ptr<KaNetAutodiscoveryRecordInfo> copy(module->netRecordCopy());
    QCOMPARE(copy->fwVer, QStringLiteral("0.0.13"));
    QVERIFY(module->isOpened());
    module->close(err);
    // Closed, the announcement is all there is until the next open.
    const QList<QSharedPointer<Device>> third = resolve({&byName});
    QCOMPARE(third.first().data(), module);
    QCOMPARE(module->moduleInfo()->mcuVer().text(), QStringLiteral("0.0.13"));
}

void tst_KaDeviceResolverDiscovered::resolvingDoesNotWaitForAModule()
{
    const QList<QSharedPointer<Device>> devices = resolve({});
    QCOMPARE(devices.size(), 1);
    KaModule *module = asModule(devices.first());
    TkError err;
    module->open(err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));

    // A state read held up by the module keeps the module busy, while a
    // resolution refreshes its record and returns. Which ended first is
    // read from one clock; a run where this thread lost the processor for
    // longer than the read is tried again instead of being taken as a wait.
    QVERIFY(simControl(QStringLiteral("delay 1500")));
    QElapsedTimer clock;
    clock.start();
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        std::atomic<bool> started{false};
        std::atomic<qint64> readEnd{-1};
        std::unique_ptr<QThread> poll(QThread::create([&] {
            started = true;
            TkError e;
            std::unique_ptr<KaModuleState> state(module->readState(e));
            readEnd = clock.elapsed();
        }));
        poll->start();
        QTRY_VERIFY_WITH_TIMEOUT(started, 5000);
        // The request reaches the module and is held there.
        QTest::qWait(200);
        const qint64 resolveStart = clock.elapsed();
        QCOMPARE(resolve({}).size(), 1);
        const qint64 resolveEnd = clock.elapsed();
        QVERIFY(poll->wait(10000));
        const bool overlapped = readEnd > resolveStart;
        if (overlapped) {
            QVERIFY2(resolveEnd < readEnd,
                     qPrintable(QStringLiteral("resolved %1..%2 ms, read ended %3 ms")
                                        .arg(resolveStart)
                                        .arg(resolveEnd)
                                        .arg(readEnd)));
            shown = true;
        }
    }
    QVERIFY2(shown, "the read never outlasted the start of a resolution");
    QVERIFY(simControl(QStringLiteral("clear")));
    module->close(err);
}

void tst_KaDeviceResolverDiscovered::addressReferenceOpensPort502()
{
    // A second module at an address of its own, on the fixed Modbus port.
    const QString fixedAddr = QStringLiteral("198.18.0.3");
    NetnsPeer::run({"ip", "addr", "add", fixedAddr + QStringLiteral("/24"), "dev", "veth0"});
    QVERIFY(startSim(m_fixedSim, fixedAddr, 502, 1504, QStringLiteral("000789")));

    const DeviceInfo pxin(KaModuleTypeInfo::fromHwIds(4, 0, 0, 4, 1));
    const QString peerAddr = QString::fromLocal8Bit(qgetenv("KA_NETNS_PEER_ADDR"));
    // The discovered module's address: that module serves this reference too.
    const KaDeviceRefIpAddr discovered(pxin, QHostAddress(peerAddr), 3000);
    const KaDeviceRefIpAddr fixed(pxin, QHostAddress(fixedAddr), 3000);
    const QList<QSharedPointer<Device>> devices = resolve({&discovered, &fixed});
    QCOMPARE(devices.size(), 2);
    QCOMPARE(asModule(devices.at(0))->instanceName(), QString::fromLatin1(instance));
    KaModule *module = asModule(devices.at(1));
    QVERIFY(module && module->ipRef());
    QCOMPARE(fixed.checkDevice(module), 1);
    // No identity read yet: nothing gated by the firmware version is used.
    QVERIFY(module->moduleInfo()->mcuVer().text().isEmpty());

    TkError err;
    module->open(err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(module->ipAddrString(), fixedAddr);
    QCOMPARE(module->moduleInfo()->serial(), QStringLiteral("000789"));
    QCOMPARE(module->moduleInfo()->mcuVer().text(), QStringLiteral("0.0.10"));
    std::unique_ptr<KaModuleState> state(module->readState(err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    module->close(err);
}

// The record of a module that somebody holds goes and comes back, as a
// refresh of the discovery list makes it do: the same module is handed out,
// so that its holder keeps a working module.
void tst_KaDeviceResolverDiscovered::heldModuleComesBackAsItself()
{
    const QList<QSharedPointer<Device>> before = resolve({});
    QCOMPARE(before.size(), 1);
    const QSharedPointer<Device> held = before.first();
    int removed = 0;
    const QMetaObject::Connection watch
            = connect(m_server.data(), &NetAutodiscoveryServer::recordRemoved, this,
                      [&removed] { ++removed; });
    const int appended = m_appended.size();
    int from = m_tap.mark();
    QVERIFY(m_peer.command({{"op", "unregister"}, {"name", instance}}));
    QVERIFY2(m_tap.waitFor([&] { return removed > 0; },
                           [&] { return m_tap.peerWithdrew(fullName, from); }, m_server.data()),
             qPrintable("the goodbye was not told; " + m_tap.describe(from)));
    QCOMPARE(removed, 1);
    // The removal is told before the record leaves the server's list: the
    // list is read once the discovery thread has finished with the goodbye.
    NetnsCapture::LinkTap::settle(m_server.data());
    QVERIFY(resolve({}).isEmpty());
    from = m_tap.mark();
    QVERIFY(announce(QStringLiteral("0.0.13")));
    // The peer may be found again more than once (one record per answer
    // that announced it): the held module is among what is handed out.
    QVERIFY2(m_tap.waitFor([&] { return m_appended.size() > appended; },
                           [&] { return m_tap.peerAnnounced(fullName, from); }, m_server.data()),
             qPrintable("the module was not found again; " + m_tap.describe(from)));
    const QList<QSharedPointer<Device>> after = resolve({});
    QVERIFY(after.contains(held));
    disconnect(watch);
}

// A module that moved to another host, without a goodbye, is handed out
// with that host's address: its next open goes there, not to the old host.
void tst_KaDeviceResolverDiscovered::movedModuleTakesItsNewAddress()
{
    const QList<QSharedPointer<Device>> before = resolve({});
    QVERIFY(!before.isEmpty());
    KaModule *module = asModule(before.last());
    QVERIFY(module);
    QCOMPARE(module->instanceName(), QString::fromLatin1(instance));
    QCOMPARE(module->ipAddrString(), peerAddress().toString());
    const QHostAddress moved(QStringLiteral("198.18.0.3"));
    const QByteArray movedHost = "nola-000456b.local.";
    const int from = m_tap.mark();
    QVERIFY(m_peer.command({{"op", "update"},
                            {"name", instance},
                            {"host", QString::fromUtf8(movedHost)},
                            {"address", moved.toString()}}));
    const RecordPtr record = m_appended.last();
    m_tap.waitFor([&] { return hostAddress(record) == moved; },
                  [&] {
                      return m_tap.peerSent(
                                     [&](const Mdns::Record &r) {
                                         return r.type() == Mdns::SRV && r.name() == fullName
                                                 && r.target() == movedHost;
                                     },
                                     from)
                              && m_tap.peerAddressed(movedHost, moved, from);
                  },
                  m_server.data());
    QCOMPARE(hostAddress(record), moved);
    const QList<QSharedPointer<Device>> after = resolve({});
    QVERIFY(after.contains(before.last()));
    QCOMPARE(module->ipAddrString(), moved.toString());
}

QTEST_GUILESS_MAIN(tst_KaDeviceResolverDiscovered)
#include "tst_kadeviceresolverdiscovered.moc"
