// A device that goes missing, comes back, or whose client reports an error.

#include "framework/devices/hldevicesmonitor.h"
#include "framework/errors/hlerrors.h"

#include "monitorfixture.h"
#include "tests/peers/peerwait.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QtTest>

#include <memory>
#include <thread>

class tst_HLDevicesMonitorLoss : public QObject
{
    Q_OBJECT
private slots:
    void lostDeviceAndReportedError();
    void lostDeviceBackIsToldOnce();
    void briefAbsenceIsNoLoss_data();
    void briefAbsenceIsNoLoss();
};

void tst_HLDevicesMonitorLoss::lostDeviceAndReportedError()
{
    StartedMonitor f;
    auto device = f.add(QStringLiteral("c"), FakeDevice::Succeed);
    MonitorClient client(*f.monitor, QStringLiteral("c"));
    KA_COMPARE_TOLD(f, client.count("connected"), 1);
    f.resolver.remove(device);
    KA_COMPARE_TOLD(f, client.count("disconnected"), 1);
    QCOMPARE(client.disconnectedDevice.data(), device.data());
    QVERIFY(f.waitPasses(2)); // more full passes: still told only once
    QCOMPARE(client.count("disconnected"), 1);
    QVERIFY(device->isOpened());

    f.resolver.putBack(device);
    // Found again before the error: the error holds the device back.
    QVERIFY(f.waitPasses(1));
    client.reportError();
    KA_VERIFY_TOLD(f, !device->isOpened());
    KA_COMPARE_TOLD_AFTER(f, client.count("connected"), 2, f.restartDelayMs());
    QCOMPARE(client.events, (QStringList{"connected", "disconnected", "connected"}));
    // Re-opened no sooner than the restart delay after the error.
    QVERIFY(client.times.at(2) - client.times.at(1) >= f.restartDelayMs());
    client.stopTrack();
    KA_COMPARE_TOLD(f, client.count("trackStopped"), 1);
}

// A lost device that comes back and goes again while its client still holds
// it: the client was told once and is not told again.
void tst_HLDevicesMonitorLoss::lostDeviceBackIsToldOnce()
{
    StartedMonitor f;
    auto device = f.add(QStringLiteral("d"), FakeDevice::Succeed);
    MonitorClient client(*f.monitor, QStringLiteral("d"));
    KA_COMPARE_TOLD(f, client.count("connected"), 1);
    // Every tracker added asks for a pass at the next tick; a pass has ended
    // once the next one has begun, and what it told is then delivered here.
    std::vector<std::unique_ptr<MonitorClient>> passers;
    const auto requestPass = [&] {
        const int before = f.resolver.passes;
        passers.push_back(std::make_unique<MonitorClient>(
                *f.monitor, QStringLiteral("none%1").arg(passers.size()), -1));
        QTRY_VERIFY_WITH_TIMEOUT(f.resolver.passes > before, 3000);
    };
    const auto onePass = [&] {
        requestPass();
        requestPass();
        QCoreApplication::processEvents();
    };
    f.resolver.remove(device);
    onePass();
    QCOMPARE(client.count("disconnected"), 1);
    f.resolver.putBack(device);
    onePass();
    f.resolver.remove(device);
    onePass();
    f.resolver.putBack(device);
    onePass();
    QCOMPARE(client.events, (QStringList{"connected", "disconnected"}));
    QVERIFY(device->isOpened());
    QCOMPARE(int(device->opens), 1);

    // Once it lets the device go, the client gets it back as usual.
    client.reportError();
    KA_VERIFY_TOLD(f, !device->isOpened());
    KA_COMPARE_TOLD_AFTER(f, client.count("connected"), 2, f.restartDelayMs());
    client.stopTrack();
    for (const auto &passer : passers)
        passer->stopTrack();
    KA_COMPARE_TOLD(f, client.count("trackStopped"), 1);
}

// A refresh of the network discovery empties its list for a moment: a held
// device missing from a few passes is told lost only once it has been
// missing for the set time.
void tst_HLDevicesMonitorLoss::briefAbsenceIsNoLoss_data()
{
    QTest::addColumn<int>("lostAfterMs");
    QTest::addColumn<bool>("back");
    QTest::newRow("back within the time") << 60000 << true;
    QTest::newRow("gone for longer") << 300 << false;
}

void tst_HLDevicesMonitorLoss::briefAbsenceIsNoLoss()
{
    QFETCH(int, lostAfterMs);
    QFETCH(bool, back);
    HLDevicesMonitor::Intervals intervals = fastIntervals();
    intervals.lostAfterMs = lostAfterMs;
    StartedMonitor f(15000, 10000, intervals);
    auto device = f.add(QStringLiteral("e"), FakeDevice::Succeed);
    MonitorClient client(*f.monitor, QStringLiteral("e"));
    KA_COMPARE_TOLD(f, client.count("connected"), 1);
    const qint64 removed = FakeDevice::clock().elapsed();
    f.resolver.remove(device);
    if (back) {
        QVERIFY(f.waitPasses(2));
        f.resolver.putBack(device);
        QVERIFY(f.waitPasses(2));
        QCOMPARE(client.events, QStringList{"connected"});
        QVERIFY(device->isOpened());
        QCOMPARE(int(device->closes), 0);
    } else {
        // Missed from the first pass after the removal on.
        QVERIFY(f.waitPasses(1));
        KA_COMPARE_TOLD_AFTER(f, client.count("disconnected"), 1, lostAfterMs);
        QVERIFY(client.times.last() - removed >= lostAfterMs);
        QVERIFY(f.waitPasses(2));
        QCOMPARE(client.events, (QStringList{"connected", "disconnected"}));
    }
    QCOMPARE(int(device->opens), 1);
    client.stopTrack();
    KA_COMPARE_TOLD(f, client.count("trackStopped"), 1);
}

QTEST_MAIN(tst_HLDevicesMonitorLoss)
#include "tst_hldevicesmonitorloss.moc"
