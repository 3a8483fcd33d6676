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

namespace {

// Short enough that a test of retries takes a fraction of a second, long
// enough that each interval still spans many ticks.
HLDevicesMonitor::Intervals fastIntervals()
{
    HLDevicesMonitor::Intervals intervals;
    intervals.tickMs = 10;
    intervals.passMs = 200;
    intervals.restartDelayMs = 300;
    // Told at the first pass that misses the device.
    intervals.lostAfterMs = 0;
    return intervals;
}

// A started monitor that is stopped at the end of the test, clients or not.
struct Fixture
{
    explicit Fixture(int openTimeoutMs = 15000, int stopTimeoutMs = 10000,
                     const HLDevicesMonitor::Intervals &intervals = fastIntervals())
        : monitor(std::make_unique<HLDevicesMonitor>(QList<TkMeas::DevicesResolver *>{&resolver}))
    {
        monitor->setIntervals(intervals);
        monitor->setOpenTimeout(openTimeoutMs);
        monitor->setStopTimeout(stopTimeoutMs);
        monitor->start();
    }
    ~Fixture()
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

} // namespace

class tst_HLDevicesMonitor : public QObject
{
    Q_OBJECT
private slots:
    void distinctResolversOfPlugins();
    void programTimings();
    // First: a wrong interval slows every test after it.
    void passesKeepTheirInterval();
    void passesFollowTheTick_data();
    void passesFollowTheTick();
    void opensWithinOnePass();
    void failedOpenRetriedAfterDelay();
    void tenOpensInParallel();
    void lostDeviceAndReportedError();
    void lostDeviceBackIsToldOnce();
    void briefAbsenceIsNoLoss_data();
    void briefAbsenceIsNoLoss();
    void twoTrackersOneDevice();
    void hungOpenIsBounded();
    void stopWaitsForLateClients();
    void stopWithoutTrackers();
    void stopIsBoundedWhenClientNeverStops();
    void stopSaysWhatHoldsIt_data();
    void stopSaysWhatHoldsIt();
    void stopAbandonsAnOpenInFlight_data();
    void stopAbandonsAnOpenInFlight();
    void stopRequestedRightAfterStart();
    void openDevsUnknownReference();
    void openDevsOpensDevice();
    void openDevsClosesTheOthers();
    void closeUnusedSparesTheExcepted();
    void closeUnusedKeepsHeldDevice();
    void typeMismatchToldOnce();
    void stateListOpens_data();
    void stateListOpens();
    void stateListTellsPendingErrors();
    void deviceOfTwoResolversIsOneDevice();
};

void tst_HLDevicesMonitor::distinctResolversOfPlugins()
{
    FakeResolver shared;
    FakeResolver other;
    FakePlugin a(&shared), b(&shared), none(nullptr), c(&other), d(&shared);
    HLDevicesMonitor monitor(QList<HLDevicePlugin *>{&a, &b, &none, &c, &d});
    QCOMPARE(monitor.resolvers(), (QList<TkMeas::DevicesResolver *>{&shared, &other}));
    QTest::ignoreMessage(QtDebugMsg, "Device monitor quit");
    monitor.stop();
}

// The program's timing, as a monitor that nobody shortened has it.
void tst_HLDevicesMonitor::programTimings()
{
    const HLDevicesMonitor::Intervals defaults;
    QCOMPARE(defaults.tickMs, 50);
    QCOMPARE(defaults.passMs, 2000);
    QCOMPARE(defaults.restartDelayMs, 2000);
    QCOMPARE(defaults.lostAfterMs, 2000);
    QCOMPARE(HLDevicesMonitor::maxParallelOpens, 10);
    HLDevicesMonitor monitor(QList<TkMeas::DevicesResolver *>{});
    QCOMPARE(monitor.intervals().tickMs, 50);
    QCOMPARE(monitor.intervals().passMs, 2000);
    QCOMPARE(monitor.intervals().restartDelayMs, 2000);
    QCOMPARE(monitor.intervals().lostAfterMs, 2000);
    QTest::ignoreMessage(QtDebugMsg, "Device monitor quit");
    monitor.stop();
}

void tst_HLDevicesMonitor::passesFollowTheTick_data()
{
    QTest::addColumn<int>("tickMs");
    QTest::newRow("20 ms") << 20;
    QTest::newRow("40 ms") << 40;
}

// With every tick due for a pass, a pass per tick: as many as a timer of the
// tick's interval beside it in the monitor's thread ticks, however late a
// busy machine serves both.
void tst_HLDevicesMonitor::passesFollowTheTick()
{
    QFETCH(int, tickMs);
    HLDevicesMonitor::Intervals intervals = fastIntervals();
    intervals.tickMs = tickMs;
    intervals.passMs = 0;
    Fixture f(15000, 10000, intervals);
    QVERIFY(f.waitPasses(1));
    std::atomic_int ticks{0};
    auto *control = new QTimer;
    control->setTimerType(Qt::CoarseTimer);
    connect(control, &QTimer::timeout, [&ticks] { ++ticks; });
    control->moveToThread(f.monitor->thread());
    std::atomic_int passesAtStart{-1};
    QMetaObject::invokeMethod(
            control,
            [&, control, tickMs] {
                passesAtStart = f.resolver.passes.load();
                control->start(tickMs);
            },
            Qt::BlockingQueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 25, PeerWait::tryMs());
    int passes = 0;
    int ticked = 0;
    QMetaObject::invokeMethod(
            control,
            [&, control] {
                passes = f.resolver.passes.load() - passesAtStart;
                ticked = ticks;
                delete control;
            },
            Qt::BlockingQueuedConnection);
    QVERIFY2(qAbs(passes - ticked) <= 2 + ticked / 10,
             qPrintable(QStringLiteral("%1 passes while a %2 ms timer ticked %3 times")
                                .arg(passes)
                                .arg(tickMs)
                                .arg(ticked)));
}

void tst_HLDevicesMonitor::opensWithinOnePass()
{
    // No regular pass comes in time: only the added tracker's request can
    // open the device.
    HLDevicesMonitor::Intervals slow;
    slow.passMs = 60000;
    Fixture f(15000, 10000, slow);
    auto device = f.add(QStringLiteral("a"), FakeDevice::Succeed);
    QElapsedTimer timer;
    timer.start();
    MonitorClient client(*f.monitor, QStringLiteral("a"));
    QTRY_COMPARE_WITH_TIMEOUT(client.count("connected"), 1, 3000);
    // The added tracker asks for a pass at the next tick, not at a pass's or
    // a restart delay's end.
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(1000, HLDevicesMonitor::Intervals().passMs),
             qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(client.device.data(), device.data());
    QCOMPARE(int(device->opens), 1);
    QVERIFY(device->isOpened());
    client.stopTrack();
    QTRY_COMPARE_WITH_TIMEOUT(client.count("trackStopped"), 1, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!device->isOpened(), 3000);
}

void tst_HLDevicesMonitor::failedOpenRetriedAfterDelay()
{
    Fixture f;
    auto device = f.add(QStringLiteral("b"), FakeDevice::Fail);
    MonitorClient client(*f.monitor, QStringLiteral("b"));
    QTRY_COMPARE_WITH_TIMEOUT(client.count("openError"), 2, 8000);
    QCOMPARE(client.lastError, TkError(-7, QStringLiteral("refused"), QStringLiteral("ka_dev")));
    QCOMPARE(client.openErrorDevice.data(), device.data());
    const QList<qint64> opens = device->openTimes();
    QVERIFY(opens.size() >= 2);
    // Retried by the first pass after the delay: not sooner, and not many
    // passes later.
    const qint64 gap = opens.at(1) - opens.at(0);
    QVERIFY2(gap >= f.restartDelayMs()
                     && gap < f.restartDelayMs() + 2 * f.passMs() + PeerWait::scaledMs(1500),
             qPrintable(QString::number(gap)));
    QCOMPARE(client.count("connected"), 0);

    device->behaviour = FakeDevice::Succeed;
    QTRY_COMPARE_WITH_TIMEOUT(client.count("connected"), 1, 8000);
    client.stopTrack();
    QTRY_COMPARE_WITH_TIMEOUT(client.count("trackStopped"), 1, 3000);
}

void tst_HLDevicesMonitor::tenOpensInParallel()
{
    Fixture f;
    g_openMax = 0;
    g_slowGate = HLDevicesMonitor::maxParallelOpens;
    g_slowReleasedMs = -1;
    std::vector<std::unique_ptr<MonitorClient>> clients;
    QStringList names;
    for (int i = 0; i < 11; ++i) {
        names << QStringLiteral("slow%1").arg(i);
        clients.push_back(std::make_unique<MonitorClient>(*f.monitor, names.last()));
    }
    // Every tracker is in before any device shows: one pass opens all.
    QVERIFY(f.waitTrackers(11));
    f.devices = f.resolver.addAll(names, FakeDevice::Slow);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(clients.begin(), clients.end(),
                                         [](const auto &c) { return c->count("connected") == 1; }),
                             10000);
    QCOMPARE(int(g_openMax), 10);
    // The eleventh open waited for a free pool thread: it began only once
    // the ten let go.
    qint64 last = 0;
    for (const auto &device : f.devices)
        last = std::max(last, device->openTimes().value(0));
    QVERIFY(g_slowReleasedMs >= 0);
    QVERIFY2(last >= g_slowReleasedMs,
             qPrintable(QStringLiteral("%1 < %2").arg(last).arg(g_slowReleasedMs)));
    for (const auto &client : clients)
        client->stopTrack();
}

void tst_HLDevicesMonitor::lostDeviceAndReportedError()
{
    Fixture f;
    auto device = f.add(QStringLiteral("c"), FakeDevice::Succeed);
    MonitorClient client(*f.monitor, QStringLiteral("c"));
    QTRY_COMPARE_WITH_TIMEOUT(client.count("connected"), 1, 3000);
    f.resolver.remove(device);
    QTRY_COMPARE_WITH_TIMEOUT(client.count("disconnected"), 1, 5000);
    QCOMPARE(client.disconnectedDevice.data(), device.data());
    QVERIFY(f.waitPasses(2)); // more full passes: still told only once
    QCOMPARE(client.count("disconnected"), 1);
    QVERIFY(device->isOpened());

    f.resolver.putBack(device);
    // Found again before the error: the error holds the device back.
    QVERIFY(f.waitPasses(1));
    client.reportError();
    QTRY_VERIFY_WITH_TIMEOUT(!device->isOpened(), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(client.count("connected"), 2, 8000);
    QCOMPARE(client.events, (QStringList{"connected", "disconnected", "connected"}));
    // Re-opened no sooner than the restart delay after the error.
    QVERIFY(client.times.at(2) - client.times.at(1) >= f.restartDelayMs());
    client.stopTrack();
    QTRY_COMPARE_WITH_TIMEOUT(client.count("trackStopped"), 1, 3000);
}

// A lost device that comes back and goes again while its client still holds
// it: the client was told once and is not told again.
void tst_HLDevicesMonitor::lostDeviceBackIsToldOnce()
{
    Fixture f;
    auto device = f.add(QStringLiteral("d"), FakeDevice::Succeed);
    MonitorClient client(*f.monitor, QStringLiteral("d"));
    QTRY_COMPARE_WITH_TIMEOUT(client.count("connected"), 1, 3000);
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
    QTRY_COMPARE_WITH_TIMEOUT(client.count("connected"), 2, 8000);
    client.stopTrack();
    for (const auto &passer : passers)
        passer->stopTrack();
    QTRY_COMPARE_WITH_TIMEOUT(client.count("trackStopped"), 1, 3000);
}

// A refresh of the network discovery empties its list for a moment: a held
// device missing from a few passes is told lost only once it has been
// missing for the set time.
void tst_HLDevicesMonitor::briefAbsenceIsNoLoss_data()
{
    QTest::addColumn<int>("lostAfterMs");
    QTest::addColumn<bool>("back");
    QTest::newRow("back within the time") << 60000 << true;
    QTest::newRow("gone for longer") << 300 << false;
}

void tst_HLDevicesMonitor::briefAbsenceIsNoLoss()
{
    QFETCH(int, lostAfterMs);
    QFETCH(bool, back);
    HLDevicesMonitor::Intervals intervals = fastIntervals();
    intervals.lostAfterMs = lostAfterMs;
    Fixture f(15000, 10000, intervals);
    auto device = f.add(QStringLiteral("e"), FakeDevice::Succeed);
    MonitorClient client(*f.monitor, QStringLiteral("e"));
    QTRY_COMPARE_WITH_TIMEOUT(client.count("connected"), 1, 5000);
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
        QTRY_COMPARE_WITH_TIMEOUT(client.count("disconnected"), 1, 5000);
        QVERIFY(client.times.last() - removed >= lostAfterMs);
        QVERIFY(f.waitPasses(2));
        QCOMPARE(client.events, (QStringList{"connected", "disconnected"}));
    }
    QCOMPARE(int(device->opens), 1);
    client.stopTrack();
    QTRY_COMPARE_WITH_TIMEOUT(client.count("trackStopped"), 1, 3000);
}

void tst_HLDevicesMonitor::twoTrackersOneDevice()
{
    Fixture f;
    auto device = f.add(QStringLiteral("d"), FakeDevice::Succeed);
    MonitorClient first(*f.monitor, QStringLiteral("d"));
    MonitorClient second(*f.monitor, QStringLiteral("d"));
    QTRY_COMPARE_WITH_TIMEOUT(first.count("connected"), 1, 3000);
    QVERIFY(f.waitPasses(2));
    QCOMPARE(second.count("connected"), 0);
    QCOMPARE(int(device->opens), 1);
    first.stopTrack();
    second.stopTrack();
    QTRY_COMPARE_WITH_TIMEOUT(second.count("trackStopped"), 1, 3000);
}

void tst_HLDevicesMonitor::hungOpenIsBounded()
{
    Fixture f(300);
    auto hung = f.add(QStringLiteral("hung"), FakeDevice::Hang);
    auto fine = f.add(QStringLiteral("fine"), FakeDevice::Succeed);
    MonitorClient hungClient(*f.monitor, QStringLiteral("hung"));
    QTRY_COMPARE_WITH_TIMEOUT(hungClient.count("openError"), 1, 3000);
    QCOMPARE(hungClient.lastError.code(), HLErrors::deviceOpenTimeout().code());
    QCOMPARE(hungClient.lastError.type(), QStringLiteral("HL"));

    // The monitor goes on with other devices while that open hangs.
    MonitorClient fineClient(*f.monitor, QStringLiteral("fine"));
    QTRY_COMPARE_WITH_TIMEOUT(fineClient.count("connected"), 1, 3000);

    // Retry passes do not start a second open of the hung device: passes
    // over more than two restart delays.
    QVERIFY(f.waitPasses(2 * (f.restartDelayMs() / f.passMs() + 1) + 1));
    QCOMPARE(int(hung->opens), 1);
    QCOMPARE(int(hung->openMax), 1);

    hung->released = true;
    QTRY_COMPARE_WITH_TIMEOUT(hungClient.count("connected"), 1, 8000);
    QCOMPARE(int(hung->opens), 1);
    hungClient.stopTrack();
    fineClient.stopTrack();
    QTRY_COMPARE_WITH_TIMEOUT(fineClient.count("trackStopped"), 1, 3000);
}

void tst_HLDevicesMonitor::stopWaitsForLateClients()
{
    Fixture f;
    f.add(QStringLiteral("e"), FakeDevice::Succeed);
    MonitorClient late(*f.monitor, QStringLiteral("e"), 500);
    MonitorClient waiting(*f.monitor, QStringLiteral("absent"), 300);
    QTRY_COMPARE_WITH_TIMEOUT(late.count("connected"), 1, 3000);
    QElapsedTimer timer;
    timer.start();
    QTest::ignoreMessage(QtDebugMsg, "Device monitor quit");
    f.monitor->stop();
    QVERIFY(timer.elapsed() >= 450);
    // Bounded by the late client, not by the stop time-out.
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(5000, 10000),
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!f.monitor->isThreadRunning());
    QCOMPARE(late.events, (QStringList{"connected", "monitorStopped", "trackStopped"}));
    QCOMPARE(waiting.events, (QStringList{"monitorStopped", "trackStopped"}));
    QVERIFY(!f.devices.at(0)->isOpened());
}

void tst_HLDevicesMonitor::stopWithoutTrackers()
{
    Fixture f;
    QVERIFY(f.waitPasses(0));
    QElapsedTimer timer;
    timer.start();
    QTest::ignoreMessage(QtDebugMsg, "Device monitor quit");
    f.monitor->stop();
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(1000, 10000),
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!f.monitor->isThreadRunning());
}

void tst_HLDevicesMonitor::stopIsBoundedWhenClientNeverStops()
{
    Fixture f(15000, 500);
    MonitorClient stubborn(*f.monitor, QStringLiteral("x"), -1);
    QVERIFY(f.waitTrackers(1));
    QElapsedTimer timer;
    timer.start();
    QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("Device monitor did not stop within 500 ms: 1 tracked"));
    f.monitor->stop();
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(4000),
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!f.monitor->isThreadRunning());
    QCOMPARE(stubborn.events, QStringList{"monitorStopped"});
}

void tst_HLDevicesMonitor::stopSaysWhatHoldsIt_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("told");

    QTest::newRow("a client that does not ask to stop")
            << "client"
            << "1 tracked client(s) did not ask to stop; ended the monitor thread without them";
    // As a TCP connect to a module that does not answer: its client did ask.
    QTest::newRow("an open that cannot be cut short")
            << "open"
            << "its thread waits for the open of %1, which has not ended (a connect cannot be "
               "cut short); 1 tracked client(s) asked to stop and were not heard; left the "
               "monitor thread running";
    QTest::newRow("a call that does not return")
            << "call"
            << "its thread is held in a call that has not returned; left the monitor thread "
               "running";
}

// A stop that gives up says why, and blames the clients only for what they
// did not do; it takes its time and no more.
void tst_HLDevicesMonitor::stopSaysWhatHoldsIt()
{
    QFETCH(QString, holder);
    QFETCH(QString, told);

    constexpr int stopTimeoutMs = 500;
    Fixture f(60000, stopTimeoutMs);
    QSemaphore release;
    auto letGo = qScopeGuard([&release] { release.release(); });
    std::unique_ptr<MonitorClient> client;
    if (holder == QLatin1String("client")) {
        client = std::make_unique<MonitorClient>(*f.monitor, QStringLiteral("x"), -1);
        QVERIFY(f.waitTrackers(1));
    } else if (holder == QLatin1String("open")) {
        // The gate holds the open whatever is abandoned, up to 5 s.
        auto hung = f.add(QStringLiteral("hung"), FakeDevice::Hang);
        hung->gated = true;
        client = std::make_unique<MonitorClient>(*f.monitor, QStringLiteral("hung"));
        QTRY_COMPARE_WITH_TIMEOUT(int(hung->openNow), 1, PeerWait::tryMs());
        told = told.arg(hung->devStrWithLocation());
        client->stopTrack();
    } else {
        QMetaObject::invokeMethod(
                f.monitor.get(), [&release] { release.tryAcquire(1, 20000); },
                Qt::QueuedConnection);
    }
    const QString line
            = QStringLiteral("Device monitor did not stop within %1 ms: ").arg(stopTimeoutMs)
            + told;
    QTest::ignoreMessage(QtWarningMsg, qPrintable(line));
    QElapsedTimer timer;
    timer.start();
    f.monitor->stop();
    const qint64 stopMs = timer.elapsed();
    const bool ended = !f.monitor->isThreadRunning();
    QVERIFY2(stopMs >= stopTimeoutMs * 3 / 4 && stopMs <= stopTimeoutMs + PeerWait::scaledMs(200),
             qPrintable(QString::number(stopMs)));
    QCOMPARE(ended, holder == QLatin1String("client"));
    if (ended)
        return;
    QVERIFY2(stopMs >= stopTimeoutMs, qPrintable(QString::number(stopMs)));
    // Once what held it lets go, the thread ends as it was told to.
    for (const auto &device : qAsConst(f.devices))
        device->gated = false;
    letGo.dismiss();
    release.release();
    QTRY_VERIFY_WITH_TIMEOUT(!f.monitor->isThreadRunning(), PeerWait::tryMs());
}

void tst_HLDevicesMonitor::stopAbandonsAnOpenInFlight_data()
{
    QTest::addColumn<bool>("beginsAfterTheStop");

    QTest::newRow("under way") << false;
    // Started by a pass, it begins only once the stop has asked every open
    // under way to give up: the pass that waits for it must ask again.
    QTest::newRow("begun after the stop") << true;
}

void tst_HLDevicesMonitor::stopAbandonsAnOpenInFlight()
{
    QFETCH(bool, beginsAfterTheStop);

    // Neither the open's time-out nor the stop's comes before the test ends.
    Fixture f(60000, 60000);
    auto hung = f.add(QStringLiteral("hung"), FakeDevice::Hang);
    hung->gated = beginsAfterTheStop;
    MonitorClient client(*f.monitor, QStringLiteral("hung"));
    QTRY_COMPARE_WITH_TIMEOUT(int(hung->openNow), 1, PeerWait::tryMs());
    std::thread opener([&] {
        if (!beginsAfterTheStop)
            return;
        // Well after the stop has begun, and long before the gate's end.
        QThread::msleep(200);
        hung->gated = false;
    });
    QElapsedTimer timer;
    timer.start();
    f.monitor->stop();
    const qint64 stopMs = timer.elapsed();
    opener.join();
    qInfo("stop with an open in flight took %lld ms, %d abandon(s) asked", stopMs,
          int(hung->abandons));
    // The open was given up instead of being waited out.
    QVERIFY2(stopMs < PeerWait::scaledMs(2000, 5000), qPrintable(QString::number(stopMs)));
    QVERIFY(hung->abandons >= 1);
    QVERIFY(!f.monitor->isThreadRunning());
    QTRY_COMPARE_WITH_TIMEOUT(int(hung->openNow), 0, PeerWait::tryMs());
    QVERIFY(!hung->isOpened());
    QCOMPARE(client.count("connected"), 0);
}

void tst_HLDevicesMonitor::stopRequestedRightAfterStart()
{
    Fixture f;
    f.add(QStringLiteral("f"), FakeDevice::Succeed);
    MonitorClient client(*f.monitor, QStringLiteral("f"));
    client.stopTrack(); // before the monitor has even taken the tracker
    QTRY_COMPARE_WITH_TIMEOUT(client.count("trackStopped"), 1, 3000);
    QTest::ignoreMessage(QtDebugMsg, "Device monitor quit");
    QElapsedTimer timer;
    timer.start();
    f.monitor->stop();
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(2000, 10000),
             qPrintable(QString::number(timer.elapsed())));
}

void tst_HLDevicesMonitor::openDevsUnknownReference()
{
    Fixture f;
    const FakeRef ref(QStringLiteral("nowhere"));
    auto ctx = QSharedPointer<HLDevicesOpenContext>::create(&ref);
    f.monitor->requestOpenDevs(ctx, false);
    QList<QSharedPointer<HLDeviceState>> states;
    std::unique_ptr<QThread> requester(QThread::create([&] { states = ctx->waitStates(); }));
    requester->start();
    QVERIFY(requester->wait(5000));
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.at(0)->error().code(), -303);
    QCOMPARE(states.at(0)->error().text(), QStringLiteral("Specified device is not found"));
    QVERIFY(!states.at(0)->device());
    QVERIFY(states.at(0)->reference());
}

void tst_HLDevicesMonitor::openDevsOpensDevice()
{
    Fixture f;
    auto device = f.add(QStringLiteral("g"), FakeDevice::Succeed);
    auto failing = f.add(QStringLiteral("h"), FakeDevice::Fail);
    const FakeRef unsure(QStringLiteral("g"), true);
    const FakeRef sure(QStringLiteral("h"));
    for (const FakeRef *ref : {&unsure, &sure}) {
        auto ctx = QSharedPointer<HLDevicesOpenContext>::create(ref);
        QSignalSpy finished(ctx.data(), &HLDevicesOpenContext::finished);
        f.monitor->requestOpenDevs(ctx, false);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        const auto states = ctx->waitStates();
        QCOMPARE(states.size(), 1);
        if (ref == &unsure) {
            // "Cannot tell yet" opens the device, but only an answer of 1 claims it.
            QCOMPARE(states.at(0)->error().code(), -303);
            QCOMPARE(int(device->opens), 1);
        } else {
            QCOMPARE(states.at(0)->device().data(), failing.data());
            QCOMPARE(states.at(0)->error().code(), -7);
        }
    }
}

// Each state of a request, field by field: what the request opened, and
// what was open before it. With closeOthers the devices nobody uses are
// closed, except those the request asked for.
void tst_HLDevicesMonitor::openDevsClosesTheOthers()
{
    Fixture f;
    f.resolver.returnAll = true;
    auto wanted = f.add(QStringLiteral("wanted"), FakeDevice::Succeed);
    auto other = f.add(QStringLiteral("other"), FakeDevice::Succeed);
    auto held = f.add(QStringLiteral("held"), FakeDevice::Succeed);
    MonitorClient holder(*f.monitor, QStringLiteral("held"));
    QTRY_COMPARE_WITH_TIMEOUT(holder.count("connected"), 1, 5000);
    const auto request = [&f](const FakeRef &ref, bool closeOthers) {
        auto ctx = QSharedPointer<HLDevicesOpenContext>::create(&ref);
        QSignalSpy finished(ctx.data(), &HLDevicesOpenContext::finished);
        f.monitor->requestOpenDevs(ctx, closeOthers);
        if (!QTest::qWaitFor([&finished] { return finished.count() == 1; }, 5000))
            qWarning("the request was not answered");
        return ctx->waitStates();
    };

    const FakeRef otherRef(QStringLiteral("other"));
    auto states = request(otherRef, false);
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.at(0)->device().data(), other.data());
    QCOMPARE(states.at(0)->error(), TkError::success());
    QVERIFY(states.at(0)->openedByRequest());
    QVERIFY(states.at(0)->reference());
    QCOMPARE(states.at(0)->reference()->info()->serial(), QStringLiteral("other"));
    QVERIFY(other->isOpened());

    QSignalSpy closed(f.monitor.get(), &HLDevicesMonitor::closeUnusedFinish);
    const FakeRef wantedRef(QStringLiteral("wanted"));
    states = request(wantedRef, true);
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.at(0)->device().data(), wanted.data());
    QCOMPARE(states.at(0)->error(), TkError::success());
    QVERIFY(states.at(0)->openedByRequest());
    QCOMPARE(closed.count(), 1);
    QVERIFY(wanted->isOpened());
    QVERIFY(!other->isOpened());
    QCOMPARE(int(other->closes), 1);
    QVERIFY(held->isOpened());

    // Held by a client, so open before the request: not opened by it.
    const FakeRef heldRef(QStringLiteral("held"));
    states = request(heldRef, false);
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.at(0)->device().data(), held.data());
    QCOMPARE(states.at(0)->error(), TkError::success());
    QVERIFY(!states.at(0)->openedByRequest());
    QCOMPARE(int(held->opens), 1);
    holder.stopTrack();
    QTRY_COMPARE_WITH_TIMEOUT(holder.count("trackStopped"), 1, 3000);
}

// A device that a reference of the exception list names for sure stays
// open; one it only may name, and every other unused one, is closed.
void tst_HLDevicesMonitor::closeUnusedSparesTheExcepted()
{
    Fixture f;
    f.resolver.returnAll = true;
    auto spared = f.add(QStringLiteral("spared"), FakeDevice::Succeed);
    auto maybe = f.add(QStringLiteral("maybe"), FakeDevice::Succeed);
    auto plain = f.add(QStringLiteral("plain"), FakeDevice::Succeed);
    for (const auto &device : {spared, maybe, plain}) {
        const FakeRef ref(device->name);
        auto ctx = QSharedPointer<HLDevicesOpenContext>::create(&ref);
        QSignalSpy finished(ctx.data(), &HLDevicesOpenContext::finished);
        f.monitor->requestOpenDevs(ctx, false);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QVERIFY(device->isOpened());
    }
    const FakeRef sparedRef(QStringLiteral("spared"));
    const FakeRef maybeRef(QStringLiteral("maybe"), true);
    QSignalSpy finished(f.monitor.get(), &HLDevicesMonitor::closeUnusedFinish);
    emit f.monitor->closeUnusedRequested({&sparedRef, &maybeRef});
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 3000);
    QVERIFY(spared->isOpened());
    QCOMPARE(int(spared->closes), 0);
    QVERIFY(!maybe->isOpened());
    QVERIFY(!plain->isOpened());
    QVERIFY(PeerWait::runDue(10));
    QCOMPARE(finished.count(), 1);
}

void tst_HLDevicesMonitor::closeUnusedKeepsHeldDevice()
{
    Fixture f;
    auto held = f.add(QStringLiteral("held"), FakeDevice::Succeed);
    MonitorClient client(*f.monitor, QStringLiteral("held"));
    QTRY_COMPARE_WITH_TIMEOUT(client.count("connected"), 1, 3000);
    QSignalSpy finished(f.monitor.get(), &HLDevicesMonitor::closeUnusedFinish);
    emit f.monitor->closeUnusedRequested({});
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 3000);
    QVERIFY(held->isOpened());
    QCOMPARE(int(held->closes), 0);
    client.stopTrack();
    QTRY_COMPARE_WITH_TIMEOUT(client.count("trackStopped"), 1, 3000);
}

// A device of another kind than its client's reference asks for is retried
// at each pass asked for, and the client is told of it once.
void tst_HLDevicesMonitor::typeMismatchToldOnce()
{
    Fixture f;
    f.devices.append(f.resolver.addOfType(QStringLiteral("x"), OtherFakeType::instance()));
    MonitorClient client(*f.monitor, QStringLiteral("x"), 0, true);
    QTRY_COMPARE_WITH_TIMEOUT(client.count("openError"), 1, 5000);
    QVERIFY2(HLErrors::isDeviceTypeMismatch(client.lastError), qPrintable(client.lastError.text()));
    QCOMPARE(client.openErrorDevice.data(), f.devices.first().data());
    // Each tracker added asks for a pass, which opens the device again.
    std::vector<std::unique_ptr<MonitorClient>> passers;
    for (int i = 0; i < 3; ++i) {
        const int opens = f.devices.first()->opens;
        passers.push_back(
                std::make_unique<MonitorClient>(*f.monitor, QStringLiteral("none%1").arg(i), -1));
        QTRY_VERIFY_WITH_TIMEOUT(f.devices.first()->opens > opens, 5000);
    }
    QVERIFY(f.waitPasses(1));
    QCOMPARE(client.count("openError"), 1);
    QCOMPARE(client.count("connected"), 0);
    for (const auto &passer : passers)
        passer->stopTrack();
    client.stopTrack();
    QTRY_COMPARE_WITH_TIMEOUT(client.count("trackStopped"), 1, 3000);
}

void tst_HLDevicesMonitor::stateListOpens_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("namedOpens");
    QTest::addColumn<int>("anonymousOpens");
    QTest::newRow("no open") << int(HLDevicesMonitor::NoOpen) << 0 << 0;
    QTest::newRow("the unidentified") << int(HLDevicesMonitor::OpenUnidentified) << 0 << 1;
    QTest::newRow("all") << int(HLDevicesMonitor::OpenAll) << 1 << 1;
}

// A list of device states opens what its mode asks for: those that do not
// know their serial number yet, or every closed one.
void tst_HLDevicesMonitor::stateListOpens()
{
    QFETCH(int, mode);
    QFETCH(int, namedOpens);
    QFETCH(int, anonymousOpens);
    Fixture f;
    auto named = f.add(QStringLiteral("n1"), FakeDevice::Succeed);
    auto anonymous = f.add(QString(), FakeDevice::Succeed);
    const FakeRef namedRef(QStringLiteral("n1"));
    const FakeRef anonymousRef{QString()};
    QSignalSpy update(f.monitor.get(), &HLDevicesMonitor::devStateListUpdate);
    emit f.monitor->devStateListRequested(HLDevicesMonitor::OpenMode(mode),
                                          {&namedRef, &anonymousRef});
    QTRY_COMPARE_WITH_TIMEOUT(update.count(), 1, 5000);
    const auto states = update.at(0).at(0).value<QList<QSharedPointer<HLDeviceState>>>();
    QCOMPARE(states.size(), 2);
    QCOMPARE(int(named->opens), namedOpens);
    QCOMPARE(int(anonymous->opens), anonymousOpens);
    for (const auto &state : states)
        QVERIFY2(state->error().isSuccess(), qPrintable(state->error().text()));
}

// While a device waits out its restart delay, a list of device states gives
// the error that holds it back: the open's own for a device that refused to
// open, the client's for one whose client reported an error; a device in use
// is in order.
void tst_HLDevicesMonitor::stateListTellsPendingErrors()
{
    HLDevicesMonitor::Intervals intervals = fastIntervals();
    intervals.restartDelayMs = 600000; // nothing is retried during the test
    Fixture f(15000, 10000, intervals);
    auto refusing = f.add(QStringLiteral("refusing"), FakeDevice::Fail);
    auto failing = f.add(QStringLiteral("failing"), FakeDevice::Succeed);
    auto held = f.add(QStringLiteral("held"), FakeDevice::Succeed);
    MonitorClient refusingClient(*f.monitor, QStringLiteral("refusing"));
    MonitorClient failingClient(*f.monitor, QStringLiteral("failing"));
    MonitorClient heldClient(*f.monitor, QStringLiteral("held"));
    QTRY_COMPARE_WITH_TIMEOUT(refusingClient.count("openError"), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(failingClient.count("connected"), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(heldClient.count("connected"), 1, 5000);
    failingClient.reportError();
    QTRY_VERIFY_WITH_TIMEOUT(!failing->isOpened(), 5000);

    QSignalSpy update(f.monitor.get(), &HLDevicesMonitor::devStateListUpdate);
    emit f.monitor->devStateListRequested(HLDevicesMonitor::NoOpen, {});
    QTRY_COMPARE_WITH_TIMEOUT(update.count(), 1, 5000);
    const auto states = update.at(0).at(0).value<QList<QSharedPointer<HLDeviceState>>>();
    QMap<QString, TkError> errors;
    for (const auto &state : states) {
        const auto *device = qobject_cast<const FakeDevice *>(state->device().data());
        QVERIFY(device);
        errors.insert(device->name, state->error());
    }
    QCOMPARE(errors.keys(), (QStringList{"failing", "held", "refusing"}));
    QCOMPARE(errors.value("refusing"),
             TkError(-7, QStringLiteral("refused"), QStringLiteral("ka_dev")));
    QCOMPARE(errors.value("failing"),
             TkError(-1, QStringLiteral("poll failed"), QStringLiteral("ka_dev")));
    QVERIFY2(errors.value("held").isSuccess(), qPrintable(errors.value("held").text()));
    QVERIFY(held->isOpened());
    QCOMPARE(int(refusing->opens), 1);

    for (MonitorClient *client : {&refusingClient, &failingClient, &heldClient})
        client->stopTrack();
    QTRY_COMPARE_WITH_TIMEOUT(heldClient.count("trackStopped"), 1, 3000);
}

// Two resolvers that return the same device: one device to the monitor,
// opened once.
void tst_HLDevicesMonitor::deviceOfTwoResolversIsOneDevice()
{
    FakeResolver first;
    FakeResolver second;
    HLDevicesMonitor monitor(QList<TkMeas::DevicesResolver *>{&first, &second});
    monitor.setIntervals(fastIntervals());
    monitor.start();
    auto device = first.add(QStringLiteral("d2"), FakeDevice::Succeed);
    second.putBack(device);
    MonitorClient client(monitor, QStringLiteral("d2"));
    QTRY_COMPARE_WITH_TIMEOUT(client.count("connected"), 1, 5000);
    QCOMPARE(monitor.knownDeviceCount(), 1);
    QCOMPARE(int(device->opens), 1);
    client.stopTrack();
    QTRY_COMPARE_WITH_TIMEOUT(client.count("trackStopped"), 1, 3000);
    monitor.stop();
}

// Without a pass asked for, one every pass interval: five of them take five
// intervals, not one tick each nor many intervals each.
void tst_HLDevicesMonitor::passesKeepTheirInterval()
{
    Fixture f;
    QVERIFY(f.waitPasses(1));
    const int first = f.resolver.passes;
    QElapsedTimer timer;
    timer.start();
    const int count = 5;
    const qint64 bound = PeerWait::scaledMs(count * f.passMs() * 3);
    const bool done
            = QTest::qWaitFor([&] { return f.resolver.passes >= first + count; }, int(bound));
    const qint64 took = timer.elapsed();
    QVERIFY2(
            done,
            qPrintable(
                    QStringLiteral("%1 passes in %2 ms").arg(f.resolver.passes - first).arg(took)));
    QVERIFY2(took >= (count - 1) * f.passMs(),
             qPrintable(QStringLiteral("%1 passes in %2 ms").arg(count).arg(took)));
}

QTEST_MAIN(tst_HLDevicesMonitor)
#include "tst_hldevicesmonitor.moc"
