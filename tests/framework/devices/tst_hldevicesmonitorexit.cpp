// The program's order at exit: the registry's monitor is made at start-up,
// the tables its devices point into later, with the first device. Statics go
// in the reverse order of their making, so those tables go first: a monitor
// that kept its devices until its own destruction would destroy them after
// the tables (the sanitizer build reports the use of the freed table; every
// build sees the device still alive after the stop).
#include "framework/devices/hldeviceregistry.h"
#include "framework/devices/hldevicesmonitor.h"

#include "monitorfixture.h"

#include <QSet>
#include <QWeakPointer>
#include <QtTest>

namespace {

// A table made on first use, as the module type tables are.
QSet<const QObject *> &liveDevices()
{
    static QSet<const QObject *> table;
    return table;
}

class TabledDevice : public FakeDevice
{
    Q_OBJECT
public:
    explicit TabledDevice(const QString &name)
        : FakeDevice(name, Succeed)
    {
        liveDevices().insert(this);
    }
    ~TabledDevice() override { liveDevices().remove(this); }
};

// Keeps no device alive itself: the one it made is handed out again for as
// long as someone else holds it.
class WeakResolver : public TkMeas::DevicesResolver
{
public:
    QWeakPointer<TkMeas::Device> device() const
    {
        QMutexLocker locker(&m_mutex);
        return m_device;
    }

protected:
    QList<QSharedPointer<TkMeas::Device>>
    protResolveDevices(const QList<const TkMeas::DeviceRef *> &, bool) override
    {
        QMutexLocker locker(&m_mutex);
        QSharedPointer<TkMeas::Device> device = m_device.toStrongRef();
        if (!device) {
            device.reset(new TabledDevice(QStringLiteral("tabled")));
            m_device = device;
        }
        return {device};
    }

private:
    mutable QMutex m_mutex;
    QWeakPointer<TkMeas::Device> m_device;
};

} // namespace

class tst_HLDevicesMonitorExit : public QObject
{
    Q_OBJECT
private slots:
    void stopLetsTheDevicesGo();
};

void tst_HLDevicesMonitorExit::stopLetsTheDevicesGo()
{
    static WeakResolver resolver;
    auto own = std::make_unique<HLDevicesMonitor>(QList<TkMeas::DevicesResolver *>{&resolver});
    HLDevicesMonitor::Intervals intervals;
    intervals.tickMs = 10;
    intervals.passMs = 100;
    own->setIntervals(intervals);
    QVERIFY(HLDeviceRegistry::setMonitor(std::move(own)));
    HLDevicesMonitor *monitor = HLDevicesMonitor::instance();
    monitor->start();
    {
        MonitorClient client(*monitor, QStringLiteral("tabled"));
        QTRY_COMPARE_WITH_TIMEOUT(client.count("connected"), 1, 10000);
        QVERIFY(client.device->isOpened());
        client.device.reset();
        QTest::ignoreMessage(QtDebugMsg, "Device monitor quit");
        monitor->stop();
        QCOMPARE(client.events, (QStringList{"connected", "monitorStopped", "trackStopped"}));
    }
    QVERIFY(!monitor->isThreadRunning());
    QCOMPARE(monitor->knownDeviceCount(), 0);
    // Closed by the tracking's end and gone with the stop, not at exit.
    QVERIFY(resolver.device().isNull());
    QVERIFY(liveDevices().isEmpty());
}

QTEST_GUILESS_MAIN(tst_HLDevicesMonitorExit)
#include "tst_hldevicesmonitorexit.moc"
