/*
 * Tests the discovery record that wraps one record info: construction and update from an
 * Mdns::Service, the signals each change emits, a host address taken only when IPv4 and dropped
 * when the host name changes, info copies that outlive the record, a locker that makes writers in
 * other threads wait, and deletion in the record's own thread when the last shared reference is
 * dropped elsewhere. A helper builds one fixed service that differs only by serial, so the serial
 * read back shows which update the record holds. AddressFeeder pushes addresses into a record from
 * another thread, keeping it writing while a release happens.
 */
#include "mdns/service.h"
#include "measurement/discovery/netautodiscoveryrecord.h"
#include "measurement/discovery/netautodiscoveryrecordinfolocker.h"
#include "measurement/discovery/netautodiscoveryserverlist.h"
#include "measurement/discovery/tessalnetautodiscoveryrecordinfo.h"
#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>

using namespace TkMeas;

namespace {

// Type, name, host and port are fixed; only the serial varies between services.
Mdns::Service service(const QByteArray &serial)
{
    Mdns::Service s;
    s.setType("_orbeta-tessal-mb._tcp.local.");
    s.setName("Tessal ACIN 7");
    s.setHostname("tessal-7.local.");
    s.setPort(502);
    s.setAttributes({{"serial", serial}});
    return s;
}

// Stands in for the resolver: feeds addresses to a record from its thread.
class AddressFeeder : public QObject
{
    Q_OBJECT

public:
    // Atomic because it is incremented in the discovery thread and polled by the test thread.
    std::atomic<int> sent{0};

public slots:
    void run(int count)
    {
        for (int i = 0; i < count; ++i) {
            // QHostAddress(quint32) gives an IPv4 address, which the record accepts; the low byte
            // cycles through 256 values, so each address differs from the one just before it.
            emit resolved(QHostAddress(quint32(0xc6120000 + (i & 0xff))));
            ++sent;
        }
    }

signals:
    void resolved(const QHostAddress &address);
};

} // namespace

class tst_NetAutodiscoveryRecord : public QObject
{
    Q_OBJECT

private slots:
    void constructionAndUpdate();
    void updateTakesEveryField();
    void constructionTakesEveryField();
    void hostAddressIpv4Only();
    void addressFollowsTheHost_data();
    void addressFollowsTheHost();
    void infoCopyOutlivesRecord();
    void lockWaitsForUpdate();
    void lastReleaseInOtherThreadDeletesInOwnThread();
    void emptyServerList();
};

void tst_NetAutodiscoveryRecord::constructionAndUpdate()
{
    NetAutodiscoveryRecord record(TessalNetAutodiscoveryServiceType::instance(), service("S1"),
                                  QNetworkInterface());
    QCOMPARE(record.instanceName(), QStringLiteral("Tessal ACIN 7"));
    QCOMPARE(record.serviceType(), TessalNetAutodiscoveryServiceType::instance());
    {
        // The lock lives in a block and is released before update(), which lockWaitsForUpdate
        // shows waits while a lock is held.
        NetAutodiscoveryRecordInfoLocker locked(&record);
        QCOMPARE(locked->serviceType(), TessalNetAutodiscoveryServiceType::instance());
        QVERIFY(!locked->netInterface.isValid());
    }
    QSignalSpy changed(&record, &NetAutodiscoveryRecord::dataChanged);
    record.update(service("S2"), QNetworkInterface());
    // One update emits dataChanged exactly once, whatever number of fields it changes.
    QCOMPARE(changed.count(), 1);
    NetAutodiscoveryRecordInfoLocker locked(&record);
    QCOMPARE(locked.as<KaNetAutodiscoveryRecordInfo>()->serial, QStringLiteral("S2"));
    QCOMPARE(locked->port, quint16(502));
    QCOMPARE(locked->hostName, QStringLiteral("tessal-7.local."));
}

// An update takes everything the service says now: a module that moved to
// another port, host or link is found where it is, and told once.
void tst_NetAutodiscoveryRecord::updateTakesEveryField()
{
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    QVERIFY(lo.isValid());
    NetAutodiscoveryRecord record(TessalNetAutodiscoveryServiceType::instance(), service("S1"),
                                  QNetworkInterface());
    QSignalSpy changed(&record, &NetAutodiscoveryRecord::dataChanged);
    QSignalSpy address(&record, &NetAutodiscoveryRecord::hostAddressChanged);
    Mdns::Service moved = service("S2");
    moved.setHostname("tessal-7b.local.");
    moved.setPort(503);
    record.update(moved, lo);
    QCOMPARE(changed.count(), 1);
    // No address was known before, so the new host name emits no hostAddressChanged.
    QCOMPARE(address.count(), 0);
    {
        NetAutodiscoveryRecordInfoLocker locked(&record);
        QCOMPARE(locked->instanceName, QStringLiteral("Tessal ACIN 7"));
        QCOMPARE(locked->hostName, QStringLiteral("tessal-7b.local."));
        QCOMPARE(locked->port, quint16(503));
        QCOMPARE(locked->netInterface.name(), lo.name());
        QVERIFY(locked->hostAddress.isNull());
        QCOMPARE(locked.as<KaNetAutodiscoveryRecordInfo>()->serial, QStringLiteral("S2"));
    }
    // News heard on no link (a TXT record that ran out) is told and leaves
    // the link the module was heard on.
    moved.setAttributes({{"serial", QByteArray("S3")}});
    // News heard on an invalid interface keeps the link the record already has, lo here, checked
    // by name and index.
    record.update(moved, QNetworkInterface());
    QCOMPARE(changed.count(), 2);
    NetAutodiscoveryRecordInfoLocker locked(&record);
    QCOMPARE(locked->netInterface.name(), lo.name());
    QCOMPARE(locked->netInterface.index(), lo.index());
    QCOMPARE(locked.as<KaNetAutodiscoveryRecordInfo>()->serial, QStringLiteral("S3"));
}

// A new record holds what the service said, on the link it was heard on.
void tst_NetAutodiscoveryRecord::constructionTakesEveryField()
{
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    QVERIFY(lo.isValid());
    Mdns::Service found = service("S3");
    found.setAttributes({{"serial", QByteArray("S3")}, {"fwver", QByteArray("0.0.12")}});
    NetAutodiscoveryRecord record(TessalNetAutodiscoveryServiceType::instance(), found, lo);
    QCOMPARE(record.instanceName(), QStringLiteral("Tessal ACIN 7"));
    NetAutodiscoveryRecordInfoLocker locked(&record);
    QCOMPARE(locked->instanceName, QStringLiteral("Tessal ACIN 7"));
    QCOMPARE(locked->hostName, QStringLiteral("tessal-7.local."));
    QCOMPARE(locked->port, quint16(502));
    QCOMPARE(locked->netInterface.name(), lo.name());
    QVERIFY(locked->hostAddress.isNull());
    QCOMPARE(locked.as<KaNetAutodiscoveryRecordInfo>()->serial, QStringLiteral("S3"));
    QCOMPARE(locked.as<KaNetAutodiscoveryRecordInfo>()->fwVer, QStringLiteral("0.0.12"));
}

void tst_NetAutodiscoveryRecord::hostAddressIpv4Only()
{
    NetAutodiscoveryRecord record(TessalNetAutodiscoveryServiceType::instance(), service("S1"),
                                  QNetworkInterface());
    QSignalSpy address(&record, &NetAutodiscoveryRecord::hostAddressChanged);
    QSignalSpy changed(&record, &NetAutodiscoveryRecord::dataChanged);
    // An IPv6 address is ignored with no signal at all.
    record.updateHostAddress(QHostAddress("fe80::7"));
    QCOMPARE(address.count(), 0);
    QCOMPARE(changed.count(), 0);
    record.updateHostAddress(QHostAddress("198.18.0.7"));
    QCOMPARE(address.count(), 1);
    QCOMPARE(changed.count(), 1);
    // info() hands back a copy the caller owns, read here without the locker.
    std::unique_ptr<NetAutodiscoveryRecordInfo> info(record.info());
    QCOMPARE(info->hostAddress, QHostAddress("198.18.0.7"));
    // The latest IPv4 address wins, and is told again; a later IPv6 one
    // leaves it.
    record.updateHostAddress(QHostAddress("198.18.0.8"));
    // The later IPv6 address is ignored, so the counts stay at 2 and the last IPv4 address
    // remains.
    record.updateHostAddress(QHostAddress("fe80::8"));
    QCOMPARE(address.count(), 2);
    QCOMPARE(changed.count(), 2);
    NetAutodiscoveryRecordInfoLocker locked(&record);
    QCOMPARE(locked->hostAddress, QHostAddress("198.18.0.8"));
}

void tst_NetAutodiscoveryRecord::addressFollowsTheHost_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<bool>("kept");

    QTest::newRow("the same host") << QByteArray("tessal-7.local.") << true;
    QTest::newRow("another host") << QByteArray("tessal-7b.local.") << false;
}

// The address is the host's: an update that names another host leaves the
// record at no known address, and says so, until that host answers; one
// that names the same host keeps it.
void tst_NetAutodiscoveryRecord::addressFollowsTheHost()
{
    QFETCH(QByteArray, host);
    QFETCH(bool, kept);

    NetAutodiscoveryRecord record(TessalNetAutodiscoveryServiceType::instance(), service("S1"),
                                  QNetworkInterface());
    record.updateHostAddress(QHostAddress("198.18.0.7"));
    QList<QByteArray> told;
    // Connected after the first address, so only the update's signals are counted, in the order
    // they come.
    connect(&record, &NetAutodiscoveryRecord::hostAddressChanged, this, [&] { told << "address"; });
    connect(&record, &NetAutodiscoveryRecord::dataChanged, this, [&] { told << "data"; });
    Mdns::Service update = service("S2");
    update.setHostname(host);
    record.update(update, QNetworkInterface());
    // The second list is parenthesised because its comma would otherwise split the QCOMPARE
    // macro's arguments; on a host change the address signal comes before dataChanged.
    QCOMPARE(told, kept ? QList<QByteArray>{"data"} : (QList<QByteArray>{"address", "data"}));
    {
        NetAutodiscoveryRecordInfoLocker locked(&record);
        QCOMPARE(locked->hostName, QString::fromUtf8(host));
        QCOMPARE(locked->hostAddress, kept ? QHostAddress("198.18.0.7") : QHostAddress());
        QCOMPARE(locked.as<KaNetAutodiscoveryRecordInfo>()->serial, QStringLiteral("S2"));
    }
    // The new host's address, once it answers.
    record.updateHostAddress(QHostAddress("198.18.0.9"));
    QCOMPARE(record.info()->hostAddress, QHostAddress("198.18.0.9"));
}

void tst_NetAutodiscoveryRecord::infoCopyOutlivesRecord()
{
    auto *record = new NetAutodiscoveryRecord(TessalNetAutodiscoveryServiceType::instance(),
                                              service("S9"), QNetworkInterface());
    std::unique_ptr<NetAutodiscoveryRecordInfo> info(record->info());
    // Deleting the record leaves the copy readable, since info() returned an object independent of
    // it.
    delete record;
    QCOMPARE(dynamic_cast<KaNetAutodiscoveryRecordInfo *>(info.get())->serial,
             QStringLiteral("S9"));
}

void tst_NetAutodiscoveryRecord::lockWaitsForUpdate()
{
    NetAutodiscoveryRecord record(TessalNetAutodiscoveryServiceType::instance(), service("S1"),
                                  QNetworkInterface());
    std::atomic<bool> updating{false};
    std::atomic<bool> updated{false};
    std::unique_ptr<QThread> writer;
    {
        NetAutodiscoveryRecordInfoLocker locked(&record);
        // The writer raises updating before update() and updated after it returns, so the test can
        // tell started from finished.
        writer.reset(QThread::create([&] {
            updating = true;
            record.update(service("S2"), QNetworkInterface());
            updated = true;
        }));
        writer->start();
        // Blocked by the lock held here: once on its way, the update must
        // not finish.
        QTRY_VERIFY_WITH_TIMEOUT(updating, 5000);
        // qWaitFor returns false after 100 ms if updated never became true: the update stays
        // blocked while the lock is held.
        QVERIFY(!QTest::qWaitFor([&] { return updated.load(); }, 100));
        QVERIFY(!updated);
        QCOMPARE(locked.as<KaNetAutodiscoveryRecordInfo>()->serial, QStringLiteral("S1"));
    }
    // Leaving the block released the lock, so the writer must now finish and the next locker sees
    // S2.
    QVERIFY(writer->wait(5000));
    QVERIFY(updated);
    NetAutodiscoveryRecordInfoLocker locked(&record);
    QCOMPARE(locked.as<KaNetAutodiscoveryRecordInfo>()->serial, QStringLiteral("S2"));
}

void tst_NetAutodiscoveryRecord::lastReleaseInOtherThreadDeletesInOwnThread()
{
    QThread discovery;
    discovery.start();
    AddressFeeder feeder;
    feeder.moveToThread(&discovery);

    // makeShared gives the shared pointer whose last release is expected to delete the record in
    // its own thread.
    QSharedPointer<NetAutodiscoveryRecord> record = NetAutodiscoveryRecord::makeShared(
            new NetAutodiscoveryRecord(TessalNetAutodiscoveryServiceType::instance(), service("S1"),
                                       QNetworkInterface()));
    record->moveToThread(&discovery);
    connect(&feeder, &AddressFeeder::resolved, record.data(),
            &NetAutodiscoveryRecord::updateHostAddress, Qt::DirectConnection);
    // Atomic because the destroyed handler writes it in whichever thread deletes the record, and
    // this thread polls it.
    std::atomic<QThread *> deletedIn{nullptr};
    connect(
            record.data(), &QObject::destroyed, record.data(),
            [&] { deletedIn = QThread::currentThread(); }, Qt::DirectConnection);

    // The discovery thread keeps writing while this thread lets go.
    QMetaObject::invokeMethod(&feeder, "run", Qt::QueuedConnection, Q_ARG(int, 200000));
    // Waits until the record is being written before letting go of it.
    QTRY_VERIFY_WITH_TIMEOUT(feeder.sent > 100, 5000);
    record.reset();
    QTRY_VERIFY_WITH_TIMEOUT(deletedIn.load() != nullptr, 10000);
    // The record must be destroyed in the discovery thread it was moved to, not in this thread
    // that dropped the last reference.
    QCOMPARE(deletedIn.load(), &discovery);
    // The thread is quit only after the deletion has been seen.
    discovery.quit();
    QVERIFY(discovery.wait(5000));
}

void tst_NetAutodiscoveryRecord::emptyServerList()
{
    // instance() returns one shared list, which holds no records while no server has been added.
    QVERIFY(NetAutodiscoveryServerList::instance()->records().isEmpty());
    QCOMPARE(NetAutodiscoveryServerList::instance(), NetAutodiscoveryServerList::instance());
}

QTEST_GUILESS_MAIN(tst_NetAutodiscoveryRecord)
#include "tst_netautodiscoveryrecord.moc"
