/*
 * Checks, without a running monitor, the objects the monitor passes around. A tracker and an open
 * context each keep their own clone of the reference they are given, so they still match a device
 * after the original is destroyed. A tracker turns calls into signals that carry the device and
 * error. A device state records a device or a reference with an error and whether a request opened
 * it. An open context answers a blocked waiter when setStates is called. An open job either runs
 * its device's open or ends unstarted with an error it is given.
 */
#include "framework/devices/bgdeviceopentask.h"
#include "framework/devices/hldevicesopencontext.h"
#include "framework/devices/hldevicestate.h"
#include "framework/devices/hldevicetracker.h"

#include "monitorfixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

class tst_HLDeviceTracker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void keepsCloneAndSignals();
    void signalsNameTheDevice();
    void stateRecords();
    void openContext();
    void openContextWakesAWaiter();
    void openJob();
};

void tst_HLDeviceTracker::initTestCase()
{
    // Both registrations let QSignalSpy store device pointers and TkError arguments, and let
    // value<>() read them back.
    qRegisterMetaType<QSharedPointer<TkMeas::Device>>("QSharedPointer<TkMeas::Device>");
    TkError::registerMetaType();
}

void tst_HLDeviceTracker::keepsCloneAndSignals()
{
    auto ref = std::make_unique<FakeRef>(QStringLiteral("a"));
    HLDeviceTracker tracker(*ref);
    // The tracker holds a clone. Once the original is freed, the clone still answers 1 for a
    // device of the same name.
    QVERIFY(tracker.reference() != ref.get());
    ref.reset();
    auto device = QSharedPointer<FakeDevice>::create(QStringLiteral("a"), FakeDevice::Succeed);
    QCOMPARE(tracker.reference()->checkDevice(device.data()), 1);

    QSignalSpy connected(&tracker, &HLDeviceTracker::deviceConnected);
    QSignalSpy disconnected(&tracker, &HLDeviceTracker::deviceDisconnected);
    QSignalSpy errors(&tracker, &HLDeviceTracker::deviceErrorOccured);
    tracker.notifyDisconnected(); // no device held: nothing to tell
    QCOMPARE(disconnected.count(), 0);
    // A null device emits no deviceConnected.
    tracker.setDevice({});
    QCOMPARE(connected.count(), 0);
    tracker.setDevice(device);
    QCOMPARE(connected.count(), 1);
    // notifyDisconnected emits but keeps the device; only clearDevice drops it.
    tracker.notifyDisconnected();
    QCOMPARE(disconnected.count(), 1);
    QCOMPARE(tracker.device().data(), device.data());
    tracker.clearDevice();
    QVERIFY(!tracker.device());
    // An error is reported even though no device is held after clearDevice.
    tracker.reportDeviceError(TkError(-1, QStringLiteral("x"), QStringLiteral("ka_dev")));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).value<TkError>().code(), -1);
}

// What each signal carries: the device it is about and the error, whole.
void tst_HLDeviceTracker::signalsNameTheDevice()
{
    HLDeviceTracker tracker(FakeRef(QStringLiteral("n")));
    auto device = QSharedPointer<FakeDevice>::create(QStringLiteral("n"), FakeDevice::Succeed);
    auto other = QSharedPointer<FakeDevice>::create(QStringLiteral("o"), FakeDevice::Succeed);
    QSignalSpy connected(&tracker, &HLDeviceTracker::deviceConnected);
    QSignalSpy disconnected(&tracker, &HLDeviceTracker::deviceDisconnected);
    QSignalSpy openErrors(&tracker, &HLDeviceTracker::deviceOpenErrorOccured);
    QSignalSpy errors(&tracker, &HLDeviceTracker::deviceErrorOccured);
    // Reads the first argument of one emission as the device pointer it carries.
    const auto deviceOf = [](const QSignalSpy &spy, int at = 0) {
        return spy.at(at).at(0).value<QSharedPointer<TkMeas::Device>>().data();
    };
    const TkError refused(-7, QStringLiteral("refused"), QStringLiteral("ka_dev"));
    // An open error names the device it is given, here one other than the device the tracker will
    // hold.
    tracker.notifyOpenError(other, refused);
    QCOMPARE(openErrors.count(), 1);
    QCOMPARE(deviceOf(openErrors), other.data());
    QCOMPARE(openErrors.at(0).at(1).value<TkError>(), refused);
    tracker.setDevice(device);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(deviceOf(connected), device.data());
    tracker.notifyDisconnected();
    QCOMPARE(disconnected.count(), 1);
    QCOMPARE(deviceOf(disconnected), device.data());
    // An error built from several messages must arrive through the signal equal to the whole
    // original.
    const TkError failed
            = TkError::fromMessages(-2, {"poll", "failed"}, QStringLiteral("ka_proto"));
    tracker.reportDeviceError(failed);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).value<TkError>(), failed);
    // reportDeviceError emitted no open error and no second connection.
    QCOMPARE(openErrors.count(), 1);
    QCOMPARE(connected.count(), 1);
}

void tst_HLDeviceTracker::stateRecords()
{
    auto device = QSharedPointer<FakeDevice>::create(QStringLiteral("s"), FakeDevice::Succeed);
    const TkError refused(-7, QStringLiteral("refused"), QStringLiteral("ka_dev"));
    // A state built from a device derives its reference from that device's info. openedByRequest
    // defaults to false.
    const HLDeviceState fromDevice(device, refused);
    QVERIFY(fromDevice.reference());
    QCOMPARE(fromDevice.reference()->info()->serial(), QStringLiteral("s"));
    QCOMPARE(fromDevice.device().data(), device.data());
    QCOMPARE(fromDevice.error(), refused);
    QVERIFY(!fromDevice.openedByRequest());
    const HLDeviceState opened(device, TkError::success(), true);
    QVERIFY(opened.openedByRequest());
    QCOMPARE(opened.error(), TkError::success());
    const FakeRef ref(QStringLiteral("r"));
    const TkError notFound(-303, QStringLiteral("n"), QStringLiteral("HL"));
    // A state built from a reference clones it and has no device.
    const HLDeviceState fromRef(&ref, notFound);
    QVERIFY(fromRef.reference() != &ref);
    QVERIFY(fromRef.reference());
    auto named = QSharedPointer<FakeDevice>::create(QStringLiteral("r"), FakeDevice::Succeed);
    QCOMPARE(fromRef.reference()->checkDevice(named.data()), 1);
    QVERIFY(!fromRef.device());
    QCOMPARE(fromRef.error(), notFound);
    QVERIFY(!fromRef.openedByRequest());
}

// A request's own copy of its reference, and the answer once, to a waiter
// that gives up at its limit or takes it when it comes.
void tst_HLDeviceTracker::openContext()
{
    auto ref = std::make_unique<FakeRef>(QStringLiteral("c"));
    HLDevicesOpenContext ctx(ref.get());
    QCOMPARE(ctx.requests().size(), 1);
    QVERIFY(ctx.requests().at(0) != ref.get());
    ref.reset();
    auto device = QSharedPointer<FakeDevice>::create(QStringLiteral("c"), FakeDevice::Succeed);
    QCOMPARE(ctx.requests().at(0)->checkDevice(device.data()), 1);

    QList<QSharedPointer<HLDeviceState>> states;
    // Before any answer, waitStates fails at its limit, 0 or 20 ms, and leaves the list empty.
    QVERIFY(!ctx.waitStates(0, states));
    QVERIFY(!ctx.waitStates(20, states));
    QVERIFY(states.isEmpty());
    QSignalSpy finished(&ctx, &HLDevicesOpenContext::finished);
    const auto state = QSharedPointer<HLDeviceState>::create(device, TkError::success(), true);
    ctx.setStates({state});
    QCOMPARE(finished.count(), 1);
    // Once answered, a zero wait succeeds at once.
    QVERIFY(ctx.waitStates(0, states));
    QCOMPARE(states, (QList<QSharedPointer<HLDeviceState>>{state}));
    // Reading the answer does not consume it: the no-argument waitStates returns the same list
    // again.
    QCOMPARE(ctx.waitStates(), (QList<QSharedPointer<HLDeviceState>>{state}));
}

// The waiter starts with a 60000 ms limit, and the answer comes about 20 ms later. Ending within
// 10000 ms shows that setStates woke the waiter rather than the limit ending its wait.
void tst_HLDeviceTracker::openContextWakesAWaiter()
{
    const FakeRef ref(QStringLiteral("w"));
    HLDevicesOpenContext ctx(&ref);
    // Atomics because the waiter thread writes these values and the main thread reads them.
    std::atomic_bool answered{false};
    std::atomic_int count{-1};
    std::unique_ptr<QThread> waiter(QThread::create([&] {
        QList<QSharedPointer<HLDeviceState>> states;
        answered = ctx.waitStates(60000, states);
        count = int(states.size());
    }));
    waiter->start();
    QThread::msleep(20);
    ctx.setStates({QSharedPointer<HLDeviceState>::create(&ref, TkError::success())});
    QVERIFY2(waiter->wait(10000), "the waiter was not woken by the answer");
    QVERIFY(answered);
    QCOMPARE(int(count), 1);
}

// One open in the pool: not done until it ran; then its device's own outcome.
// One taken back from the pool's queue ends with the error it is given.
void tst_HLDeviceTracker::openJob()
{
    auto refusing = QSharedPointer<FakeDevice>::create(QStringLiteral("j"), FakeDevice::Fail);
    // run() is called directly on this thread, so no pool is involved. A wait with a zero deadline
    // only reports whether the job is done.
    BgDeviceOpenJob job(refusing);
    QCOMPARE(job.device().data(), refusing.data());
    QVERIFY(!job.isDone());
    QVERIFY(!job.wait(QDeadlineTimer(0)));
    job.run();
    QVERIFY(job.isDone());
    QVERIFY(job.wait(QDeadlineTimer(0)));
    QCOMPARE(job.error(), TkError(-7, QStringLiteral("refused"), QStringLiteral("ka_dev")));
    QCOMPARE(int(refusing->opens), 1);

    auto queued = QSharedPointer<FakeDevice>::create(QStringLiteral("q"), FakeDevice::Succeed);
    BgDeviceOpenJob taken(queued);
    // cancelNotStarted marks the job done with the given error, clears its task link, and never
    // opens the device.
    BgDeviceOpenTask task(nullptr);
    taken.setTask(&task);
    QCOMPARE(taken.task(), &task);
    const TkError late(-304, QStringLiteral("late"), QStringLiteral("HL"));
    taken.cancelNotStarted(late);
    QVERIFY(taken.isDone());
    QVERIFY(taken.wait(QDeadlineTimer(0)));
    QCOMPARE(taken.error(), late);
    QCOMPARE(taken.task(), nullptr);
    QCOMPARE(int(queued->opens), 0);
    QVERIFY(!queued->isOpened());
}

QTEST_GUILESS_MAIN(tst_HLDeviceTracker)
#include "tst_hldevicetracker.moc"
