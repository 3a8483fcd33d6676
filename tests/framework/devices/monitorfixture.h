#pragma once

// Fake devices, references and a resolver for the device monitor: opens that
// succeed, fail, hang until released or are slow, with real threads.

#include "measurement/core/device.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/core/devicesresolver.h"
#include "measurement/core/devicetypeinfo.h"
#include "measurement/core/devicetypestdseries.h"
#include "measurement/core/tkerror.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>

class FakeType : public TkMeas::DeviceTypeInfo
{
public:
    static const FakeType &instance()
    {
        static const FakeType type;
        return type;
    }
    QString deviceTypeName() const override { return QStringLiteral("fake"); }
    const TkMeas::DeviceTypeSeries &deviceTypeSeries() const override
    {
        return TkMeas::DeviceTypeStdSeries::unknown();
    }
    QList<const TkMeas::DeviceTypeInfo *> modificationList() const override { return {this}; }
    QList<const TkMeas::DeviceInterface *> supportedInterfaces() const override
    {
        return {&TkMeas::DeviceInterfaces::ethernet()};
    }
};

// Another kind of device than the references name: the monitor opens it
// and finds it is not what they ask for.
class OtherFakeType : public FakeType
{
public:
    static const OtherFakeType &instance()
    {
        static const OtherFakeType type;
        return type;
    }
    QString deviceTypeName() const override { return QStringLiteral("other fake"); }
};

inline std::atomic_int g_openNow{0};
inline std::atomic_int g_openMax{0};
// Slow opens hold until this many run at once (or 5 s have passed); when
// they let go, in ms of FakeDevice::clock(). Later ones hold no more.
inline std::atomic_int g_slowGate{0};
inline std::atomic<qint64> g_slowReleasedMs{-1};

class FakeDevice : public TkMeas::Device
{
    Q_OBJECT
public:
    enum Behaviour { Succeed, Fail, Hang, Slow };
    FakeDevice(const QString &name, Behaviour behaviour,
               const TkMeas::DeviceTypeInfo *type = &FakeType::instance())
        : TkMeas::Device(nullptr, TkMeas::DeviceInfo(type, name),
                         TkMeas::DeviceInterfaces::ethernet())
        , name(name)
        , behaviour(behaviour)
    { }
    const QString name;
    std::atomic<Behaviour> behaviour;
    std::atomic_bool released{false};
    // Asked to give up its exchanges: a hung open then fails at once, if it
    // was asked after the open began (one asked before was meant for the
    // connection the open replaces).
    std::atomic_int abandons{0};
    // An open does not begin while this is set (for at most 5 s).
    std::atomic_bool gated{false};
    std::atomic_int opens{0};
    std::atomic_int closes{0};
    std::atomic_int openNow{0};
    std::atomic_int openMax{0};
    QList<qint64> openTimes() const
    {
        QMutexLocker locker(&m_mutex);
        return m_openTimes;
    }
    static QElapsedTimer &clock()
    {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return timer;
    }

    bool isOpened() const override { return m_opened; }
    void abandonExchanges() override { ++abandons; }

protected:
    void protOpen(int, TkError &err) override
    {
        ++opens;
        {
            QMutexLocker locker(&m_mutex);
            m_openTimes.append(clock().elapsed());
        }
        raise(openNow, openMax);
        raise(g_openNow, g_openMax);
        switch (behaviour.load()) {
        case Succeed:
            m_opened = true;
            break;
        case Fail:
            err = TkError(-7, QStringLiteral("refused"), QStringLiteral("ka_dev"));
            break;
        case Hang: {
            QElapsedTimer timer;
            timer.start();
            while (gated && timer.elapsed() < 5000)
                QThread::msleep(5);
            const int abandonedBefore = abandons;
            while (!released && abandons == abandonedBefore && timer.elapsed() < 20000)
                QThread::msleep(5);
            if (abandons != abandonedBefore) {
                err = TkError(-8, QStringLiteral("abandoned"), QStringLiteral("ka_dev"));
                break;
            }
            m_opened = true;
            break;
        }
        case Slow: {
            // Held until the others are in: pool threads that start late on
            // a loaded machine still meet, and an open beyond the cap would
            // come in while they hold.
            QElapsedTimer timer;
            timer.start();
            while (g_slowReleasedMs < 0 && g_openNow < g_slowGate && timer.elapsed() < 5000)
                QThread::msleep(5);
            qint64 unset = -1;
            g_slowReleasedMs.compare_exchange_strong(unset, clock().elapsed());
            QThread::msleep(100);
            m_opened = true;
            break;
        }
        }
        --openNow;
        --g_openNow;
    }
    void protClose(TkError &) override
    {
        ++closes;
        m_opened = false;
    }
    void protCustomRequest(int, QVariant &) override { }

private:
    static void raise(std::atomic_int &now, std::atomic_int &max)
    {
        const int value = ++now;
        int seen = max;
        while (value > seen && !max.compare_exchange_weak(seen, value)) { }
    }
    std::atomic_bool m_opened{false};
    mutable QMutex m_mutex;
    QList<qint64> m_openTimes;
};

// Names one fake device; answers 2 ("cannot tell yet") when asked to.
class FakeRef : public TkMeas::DeviceRef
{
public:
    explicit FakeRef(const QString &name, bool unsure = false)
        : TkMeas::DeviceRef(TkMeas::DeviceInfo(&FakeType::instance(), name),
                            TkMeas::DeviceInterfaces::ethernet(),
                            TkMeas::DeviceRefMethods::serialNumber())
        , m_name(name)
        , m_unsure(unsure)
    { }
    TkMeas::DeviceRef *clone() const override { return new FakeRef(m_name, m_unsure); }
    int checkDevice(const TkMeas::Device *device) const override
    {
        const auto *fake = qobject_cast<const FakeDevice *>(device);
        if (!fake || fake->name != m_name)
            return 0;
        return m_unsure ? 2 : 1;
    }

private:
    QString m_name;
    bool m_unsure;
};

// Returns the present devices that some reference names.
class FakeResolver : public TkMeas::DevicesResolver
{
public:
    // Passes that asked this resolver, and how many references the last
    // one asked about.
    std::atomic_int passes{0};
    std::atomic_int lastRefs{0};
    // Returns every present device, named or not, as a resolver of a
    // network does with all it has found.
    std::atomic_bool returnAll{false};
    QSharedPointer<FakeDevice> add(const QString &name, FakeDevice::Behaviour behaviour)
    {
        return addAll({name}, behaviour).first();
    }
    QSharedPointer<FakeDevice> addOfType(const QString &name, const TkMeas::DeviceTypeInfo &type)
    {
        auto device = QSharedPointer<FakeDevice>::create(name, FakeDevice::Succeed, &type);
        putBack(device);
        return device;
    }
    // At once: one pass sees all of them or none.
    QList<QSharedPointer<FakeDevice>> addAll(const QStringList &names,
                                             FakeDevice::Behaviour behaviour)
    {
        QList<QSharedPointer<FakeDevice>> added;
        for (const QString &name : names)
            added.append(QSharedPointer<FakeDevice>::create(name, behaviour));
        QMutexLocker locker(&m_mutex);
        m_devices.append(added);
        return added;
    }
    void remove(const QSharedPointer<FakeDevice> &device)
    {
        QMutexLocker locker(&m_mutex);
        m_devices.removeAll(device);
    }
    void putBack(const QSharedPointer<FakeDevice> &device)
    {
        QMutexLocker locker(&m_mutex);
        m_devices.append(device);
    }

protected:
    QList<QSharedPointer<TkMeas::Device>>
    protResolveDevices(const QList<const TkMeas::DeviceRef *> &refs, bool) override
    {
        lastRefs = int(refs.size());
        ++passes;
        QMutexLocker locker(&m_mutex);
        QList<QSharedPointer<TkMeas::Device>> found;
        for (const auto &device : qAsConst(m_devices)) {
            if (returnAll) {
                found.append(device);
                continue;
            }
            for (const TkMeas::DeviceRef *ref : refs) {
                if (ref->checkDevice(device.data()) != 0) {
                    found.append(device);
                    break;
                }
            }
        }
        return found;
    }

private:
    QMutex m_mutex;
    QList<QSharedPointer<FakeDevice>> m_devices;
};

#include "framework/devices/hldeviceclass.h"
#include "framework/devices/hldeviceplugin.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/devices/hldevicestdclasses.h"
#include "framework/devices/hldevicetracker.h"

#include "tests/peers/peerwait.h"

#include <QStringList>
#include <QTest>
#include <QTimer>

#include <memory>

// A plugin that hands out a given resolver and lists given modifications.
class FakePlugin : public HLDevicePlugin
{
public:
    explicit FakePlugin(TkMeas::DevicesResolver *resolver,
                        const QList<const TkMeas::DeviceTypeInfo *> &types = {})
        : m_resolver(resolver)
        , m_types(types)
    { }
    QString displayName() const override { return QStringLiteral("fake"); }
    QString deviceTypeName() const override { return displayName(); }
    const TkMeas::DeviceTypeInfo *deviceType() const override { return &FakeType::instance(); }
    QList<const TkMeas::DeviceTypeInfo *> modificationList() const override { return m_types; }
    QList<const TkMeas::DeviceTypeInfo *> visibleModificationList() const override
    {
        return m_types;
    }
    const HLDeviceClass &deviceClass() const override { return HLDeviceStdClasses::tessalModule(); }
    TkMeas::DeviceRef *configDeviceRef(const TkMeas::DeviceRef *) const override { return nullptr; }
    void saveDeviceRef(QJsonObject &, const TkMeas::DeviceRef *) const override { }
    TkMeas::DevicesResolver *devicesResolver() const override { return m_resolver; }
    TkMeas::DeviceConfig *createDeviceConfig() const override { return nullptr; }
    TkMeas::DeviceRef *loadDeviceRef(const QJsonObject &) const override { return nullptr; }

private:
    TkMeas::DevicesResolver *m_resolver;
    QList<const TkMeas::DeviceTypeInfo *> m_types;
};

// A client of the monitor in the test thread: owns its tracker, records what
// it is told, and stops a given time after the monitor has stopped (or never).
class MonitorClient : public QObject
{
    Q_OBJECT
public:
    MonitorClient(HLDevicesMonitor &monitor, const QString &name, int stopDelayMs = 0,
                  bool unsure = false)
        : tracker(std::make_shared<HLDeviceTracker>(FakeRef(name, unsure)))
        , m_stopDelayMs(stopDelayMs)
    {
        connect(tracker.get(), &HLDeviceTracker::deviceConnected, this,
                [this](QSharedPointer<TkMeas::Device> dev) {
                    device = dev;
                    record(QStringLiteral("connected"));
                });
        connect(tracker.get(), &HLDeviceTracker::deviceDisconnected, this,
                [this](QSharedPointer<TkMeas::Device> dev) {
                    disconnectedDevice = dev;
                    record(QStringLiteral("disconnected"));
                });
        connect(tracker.get(), &HLDeviceTracker::deviceOpenErrorOccured, this,
                [this](QSharedPointer<TkMeas::Device> dev, TkError err) {
                    openErrorDevice = dev;
                    lastError = err;
                    record(QStringLiteral("openError"));
                });
        connect(tracker.get(), &HLDeviceTracker::deviceTrackStopped, this,
                [this] { record(QStringLiteral("trackStopped")); });
        connect(tracker.get(), &HLDeviceTracker::devicesMonitorStopped, this, [this] {
            record(QStringLiteral("monitorStopped"));
            if (m_stopDelayMs >= 0)
                QTimer::singleShot(m_stopDelayMs, this, &MonitorClient::stopTrack);
        });
        monitor.requestDeviceTrack(tracker);
    }
    // A test that failed before its client asked to stop would otherwise
    // hold the monitor's stop for all of its time-out.
    ~MonitorClient() override
    {
        if (!m_stopAsked)
            stopTrack();
    }
    void stopTrack()
    {
        m_stopAsked = true;
        emit tracker->deviceStopTrackRequest();
    }
    void reportError()
    {
        device.reset();
        tracker->reportDeviceError(
                TkError(-1, QStringLiteral("poll failed"), QStringLiteral("ka_dev")));
    }
    int count(const QString &event) const { return events.count(event); }

    std::shared_ptr<HLDeviceTracker> tracker;
    QSharedPointer<TkMeas::Device> device;
    // The devices the last disconnect and open error named.
    QSharedPointer<TkMeas::Device> disconnectedDevice;
    QSharedPointer<TkMeas::Device> openErrorDevice;
    TkError lastError;
    QStringList events;
    QList<qint64> times;

private:
    void record(const QString &event)
    {
        events.append(event);
        times.append(FakeDevice::clock().elapsed());
    }
    int m_stopDelayMs;
    bool m_stopAsked = false;
};

// Short enough that a test of retries takes a fraction of a second, long
// enough that each interval still spans many ticks.
inline HLDevicesMonitor::Intervals fastIntervals()
{
    HLDevicesMonitor::Intervals intervals;
    intervals.tickMs = 10;
    intervals.passMs = 200;
    intervals.restartDelayMs = 300;
    // Told at the first pass that misses the device.
    intervals.lostAfterMs = 0;
    return intervals;
}

// A started monitor with a resolver of its own, stopped at the end of the
// test, clients or not.
struct StartedMonitor
{
    explicit StartedMonitor(int openTimeoutMs = 15000, int stopTimeoutMs = 10000,
                            const HLDevicesMonitor::Intervals &intervals = fastIntervals())
        : monitor(std::make_unique<HLDevicesMonitor>(QList<TkMeas::DevicesResolver *>{&resolver}))
    {
        monitor->setIntervals(intervals);
        monitor->setOpenTimeout(openTimeoutMs);
        monitor->setStopTimeout(stopTimeoutMs);
        monitor->start();
    }
    ~StartedMonitor()
    {
        for (const auto &device : devices)
            device->released = true;
        if (monitor->isThreadRunning())
            monitor->stop();
    }
    QSharedPointer<FakeDevice> add(const QString &name, FakeDevice::Behaviour behaviour)
    {
        devices.append(resolver.add(name, behaviour));
        return devices.last();
    }
    // Until count more passes have ended, and what they told has arrived.
    bool waitPasses(int count)
    {
        const int before = resolver.passes;
        // A pass has ended once the next one has begun.
        if (!QTest::qWaitFor([&] { return resolver.passes > before + count; },
                             PeerWait::remainingMs()))
            return false;
        QCoreApplication::processEvents();
        return true;
    }
    // Until told holds, or plainly will not: afterMs from now have passed
    // and then count passes have begun and ended, what they told delivered
    // (the monitor takes what it is asked between passes, and tells what a
    // pass found before the next begins). Whether told holds.
    template<typename Told>
    bool waitTold(Told told, int afterMs = 0, int count = 2)
    {
        QElapsedTimer timer;
        timer.start();
        int from = -1;
        (void)QTest::qWaitFor(
                [&] {
                    if (told())
                        return true;
                    if (from < 0 && timer.elapsed() >= afterMs)
                        from = resolver.passes;
                    return from >= 0 && resolver.passes > from + count;
                },
                PeerWait::remainingMs());
        QCoreApplication::processEvents();
        return told();
    }
    // Until the monitor has taken count trackers and run a pass with them.
    bool waitTrackers(int count)
    {
        return QTest::qWaitFor([&] { return resolver.lastRefs == count; }, PeerWait::remainingMs());
    }
    int restartDelayMs() const { return monitor->intervals().restartDelayMs; }
    int passMs() const { return monitor->intervals().passMs; }

    FakeResolver resolver;
    std::unique_ptr<HLDevicesMonitor> monitor;
    QList<QSharedPointer<FakeDevice>> devices;
};

// A check of what a started monitor tells, once it has told it or plainly
// will not (StartedMonitor::waitTold); after afterMs for what first waits
// out a delay that has begun.
#define KA_COMPARE_TOLD_AFTER(started, actual, expected, afterMs)                                  \
    do {                                                                                           \
        (started).waitTold([&] { return (actual) == (expected); }, afterMs);                       \
        QCOMPARE(actual, expected);                                                                \
    } while (false)
#define KA_COMPARE_TOLD(started, actual, expected)                                                 \
    KA_COMPARE_TOLD_AFTER(started, actual, expected, 0)
#define KA_VERIFY_TOLD(started, condition)                                                         \
    do {                                                                                           \
        (started).waitTold([&] { return bool(condition); });                                       \
        QVERIFY(condition);                                                                        \
    } while (false)
