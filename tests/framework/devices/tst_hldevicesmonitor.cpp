// How the monitor finds and opens devices: its passes, retries and parallel opens.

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
    void twoTrackersOneDevice();
    void hungOpenIsBounded();
    void typeMismatchToldOnce();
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
    StartedMonitor f(15000, 10000, intervals);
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
    StartedMonitor f(15000, 10000, slow);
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
    StartedMonitor f;
    auto device = f.add(QStringLiteral("b"), FakeDevice::Fail);
    MonitorClient client(*f.monitor, QStringLiteral("b"));
    KA_COMPARE_TOLD(f, client.count("openError"), 1);
    KA_COMPARE_TOLD_AFTER(f, client.count("openError"), 2, f.restartDelayMs());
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
    KA_COMPARE_TOLD_AFTER(f, client.count("connected"), 1, f.restartDelayMs());
    client.stopTrack();
    KA_COMPARE_TOLD(f, client.count("trackStopped"), 1);
}

void tst_HLDevicesMonitor::tenOpensInParallel()
{
    StartedMonitor f;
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
    KA_VERIFY_TOLD(f, std::all_of(clients.begin(), clients.end(), [](const auto &c) {
                       return c->count("connected") == 1;
                   }));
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

void tst_HLDevicesMonitor::twoTrackersOneDevice()
{
    StartedMonitor f;
    auto device = f.add(QStringLiteral("d"), FakeDevice::Succeed);
    MonitorClient first(*f.monitor, QStringLiteral("d"));
    MonitorClient second(*f.monitor, QStringLiteral("d"));
    KA_COMPARE_TOLD(f, first.count("connected"), 1);
    QVERIFY(f.waitPasses(2));
    QCOMPARE(second.count("connected"), 0);
    QCOMPARE(int(device->opens), 1);
    first.stopTrack();
    second.stopTrack();
    KA_COMPARE_TOLD(f, second.count("trackStopped"), 1);
}

void tst_HLDevicesMonitor::hungOpenIsBounded()
{
    StartedMonitor f(300);
    auto hung = f.add(QStringLiteral("hung"), FakeDevice::Hang);
    auto fine = f.add(QStringLiteral("fine"), FakeDevice::Succeed);
    MonitorClient hungClient(*f.monitor, QStringLiteral("hung"));
    KA_COMPARE_TOLD(f, hungClient.count("openError"), 1);
    QCOMPARE(hungClient.lastError.code(), HLErrors::deviceOpenTimeout().code());
    QCOMPARE(hungClient.lastError.type(), QStringLiteral("HL"));

    // The monitor goes on with other devices while that open hangs.
    MonitorClient fineClient(*f.monitor, QStringLiteral("fine"));
    KA_COMPARE_TOLD(f, fineClient.count("connected"), 1);

    // Retry passes do not start a second open of the hung device: passes
    // over more than two restart delays.
    QVERIFY(f.waitPasses(2 * (f.restartDelayMs() / f.passMs() + 1) + 1));
    QCOMPARE(int(hung->opens), 1);
    QCOMPARE(int(hung->openMax), 1);

    hung->released = true;
    QTRY_COMPARE_WITH_TIMEOUT(int(hung->openNow), 0, PeerWait::tryMs());
    KA_COMPARE_TOLD_AFTER(f, hungClient.count("connected"), 1, f.restartDelayMs());
    QCOMPARE(int(hung->opens), 1);
    hungClient.stopTrack();
    fineClient.stopTrack();
    KA_COMPARE_TOLD(f, fineClient.count("trackStopped"), 1);
}

// A device of another kind than its client's reference asks for is retried
// at each pass asked for, and the client is told of it once.
void tst_HLDevicesMonitor::typeMismatchToldOnce()
{
    StartedMonitor f;
    f.devices.append(f.resolver.addOfType(QStringLiteral("x"), OtherFakeType::instance()));
    MonitorClient client(*f.monitor, QStringLiteral("x"), 0, true);
    KA_COMPARE_TOLD(f, client.count("openError"), 1);
    QVERIFY2(HLErrors::isDeviceTypeMismatch(client.lastError), qPrintable(client.lastError.text()));
    QCOMPARE(client.openErrorDevice.data(), f.devices.first().data());
    // Each tracker added asks for a pass, which opens the device again.
    std::vector<std::unique_ptr<MonitorClient>> passers;
    for (int i = 0; i < 3; ++i) {
        const int opens = f.devices.first()->opens;
        passers.push_back(
                std::make_unique<MonitorClient>(*f.monitor, QStringLiteral("none%1").arg(i), -1));
        KA_VERIFY_TOLD(f, f.devices.first()->opens > opens);
    }
    QVERIFY(f.waitPasses(1));
    QCOMPARE(client.count("openError"), 1);
    QCOMPARE(client.count("connected"), 0);
    for (const auto &passer : passers)
        passer->stopTrack();
    client.stopTrack();
    KA_COMPARE_TOLD(f, client.count("trackStopped"), 1);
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
    StartedMonitor f;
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
