// What the monitor is asked outside its tracking: opens, closes of unused devices, and lists of
// device states.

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

// Drives a started monitor from outside its tracking through requestOpenDevs, closeUnusedRequested
// and devStateListRequested, using fake devices added to the fixture and fake references that name
// a device either for sure or only maybe. Each slot builds its own StartedMonitor, so no devices,
// clients or answers carry over between slots. An open request answers through its
// HLDevicesOpenContext, which is waited on. A close or a state list answers through the monitor's
// closeUnusedFinish or devStateListUpdate signal, counted by a QSignalSpy made before the request
// is emitted. MonitorClient objects keep devices in use, so a test can tell what a request may
// close and what it opened itself.
class tst_HLDevicesMonitorRequests : public QObject
{
    Q_OBJECT
private slots:
    void openDevsUnknownReference();
    void openDevsOpensDevice();
    void openDevsClosesTheOthers();
    void closeUnusedSparesTheExcepted();
    void closeUnusedKeepsHeldDevice();
    void stateListOpens_data();
    void stateListOpens();
    void stateListTellsPendingErrors();
};

// A reference that matches no added device still gets exactly one state back: error -303 with its
// text, no device, and a copy of the reference.
void tst_HLDevicesMonitorRequests::openDevsUnknownReference()
{
    StartedMonitor f;
    const FakeRef ref(QStringLiteral("nowhere"));
    auto ctx = QSharedPointer<HLDevicesOpenContext>::create(&ref);
    // closeOthers is false here, so only the open is asked for.
    f.monitor->requestOpenDevs(ctx, false);
    QList<QSharedPointer<HLDeviceState>> states;
    // waitStates blocks until the answer comes, so it runs on its own thread. The wait on that
    // thread below bounds the test at 5000 ms.
    std::unique_ptr<QThread> requester(QThread::create([&] { states = ctx->waitStates(); }));
    requester->start();
    QVERIFY(requester->wait(5000));
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.at(0)->error().code(), -303);
    QCOMPARE(states.at(0)->error().text(), QStringLiteral("Specified device is not found"));
    QVERIFY(!states.at(0)->device());
    QVERIFY(states.at(0)->reference());
}

// Two requests in turn: an unsure reference to a device that opens, and a sure reference to a
// device whose open fails.
void tst_HLDevicesMonitorRequests::openDevsOpensDevice()
{
    StartedMonitor f;
    auto device = f.add(QStringLiteral("g"), FakeDevice::Succeed);
    auto failing = f.add(QStringLiteral("h"), FakeDevice::Fail);
    // The second argument true makes this reference unsure whether it names the device.
    const FakeRef unsure(QStringLiteral("g"), true);
    const FakeRef sure(QStringLiteral("h"));
    for (const FakeRef *ref : {&unsure, &sure}) {
        auto ctx = QSharedPointer<HLDevicesOpenContext>::create(ref);
        QSignalSpy finished(ctx.data(), &HLDevicesOpenContext::finished);
        f.monitor->requestOpenDevs(ctx, false);
        // The finished signal has fired once before the states are read, so waitStates has its
        // answer at hand.
        KA_COMPARE_TOLD(f, finished.count(), 1);
        const auto states = ctx->waitStates();
        QCOMPARE(states.size(), 1);
        if (ref == &unsure) {
            // "Cannot tell yet" opens the device, but only an answer of 1 claims it.
            QCOMPARE(states.at(0)->error().code(), -303);
            // The open ran exactly once even though the answer is still not-found.
            QCOMPARE(int(device->opens), 1);
        } else {
            // The sure reference names the failing device, so the state carries that device with
            // its open error -7 rather than a not-found error.
            QCOMPARE(states.at(0)->device().data(), failing.data());
            QCOMPARE(states.at(0)->error().code(), -7);
        }
    }
}

// Each state of a request, field by field: what the request opened, and
// what was open before it. With closeOthers the devices nobody uses are
// closed, except those the request asked for.
void tst_HLDevicesMonitorRequests::openDevsClosesTheOthers()
{
    StartedMonitor f;
    f.resolver.returnAll = true;
    auto wanted = f.add(QStringLiteral("wanted"), FakeDevice::Succeed);
    auto other = f.add(QStringLiteral("other"), FakeDevice::Succeed);
    auto held = f.add(QStringLiteral("held"), FakeDevice::Succeed);
    // This client keeps "held" in use from the start, so it is open before any request and must
    // outlive the closeOthers request below.
    MonitorClient holder(*f.monitor, QStringLiteral("held"));
    KA_COMPARE_TOLD(f, holder.count("connected"), 1);
    // A request whose answer does not come within 5000 ms is only warned about here. The size
    // checks on the returned states then fail.
    const auto request = [&f](const FakeRef &ref, bool closeOthers) {
        auto ctx = QSharedPointer<HLDevicesOpenContext>::create(&ref);
        QSignalSpy finished(ctx.data(), &HLDevicesOpenContext::finished);
        f.monitor->requestOpenDevs(ctx, closeOthers);
        if (!QTest::qWaitFor([&finished] { return finished.count() == 1; }, 5000))
            qWarning("the request was not answered");
        return ctx->waitStates();
    };

    const FakeRef otherRef(QStringLiteral("other"));
    // A first request without closeOthers opens "other" and leaves it open and unused. This sets
    // up the device that the next request should close.
    auto states = request(otherRef, false);
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.at(0)->device().data(), other.data());
    QCOMPARE(states.at(0)->error(), TkError::success());
    QVERIFY(states.at(0)->openedByRequest());
    QVERIFY(states.at(0)->reference());
    QCOMPARE(states.at(0)->reference()->info()->serial(), QStringLiteral("other"));
    QVERIFY(other->isOpened());

    // The spy exists before the closeOthers request, so the close pass that request runs is
    // counted.
    QSignalSpy closed(f.monitor.get(), &HLDevicesMonitor::closeUnusedFinish);
    const FakeRef wantedRef(QStringLiteral("wanted"));
    states = request(wantedRef, true);
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.at(0)->device().data(), wanted.data());
    QCOMPARE(states.at(0)->error(), TkError::success());
    QVERIFY(states.at(0)->openedByRequest());
    QCOMPARE(closed.count(), 1);
    QVERIFY(wanted->isOpened());
    // Opened by the earlier request but used by no client, "other" is closed exactly once. "held"
    // stays open because its client uses it.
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
    // Still one open: the request found the device open and did not open it again.
    QCOMPARE(int(held->opens), 1);
    // The client stops tracking, and the test waits for trackStopped before the fixture is torn
    // down.
    holder.stopTrack();
    KA_COMPARE_TOLD(f, holder.count("trackStopped"), 1);
}

// A device that a reference of the exception list names for sure stays
// open; one it only may name, and every other unused one, is closed.
void tst_HLDevicesMonitorRequests::closeUnusedSparesTheExcepted()
{
    StartedMonitor f;
    f.resolver.returnAll = true;
    auto spared = f.add(QStringLiteral("spared"), FakeDevice::Succeed);
    auto maybe = f.add(QStringLiteral("maybe"), FakeDevice::Succeed);
    auto plain = f.add(QStringLiteral("plain"), FakeDevice::Succeed);
    // Each device is opened by its own request without closeOthers, so all three are open and used
    // by no client.
    for (const auto &device : {spared, maybe, plain}) {
        const FakeRef ref(device->name);
        auto ctx = QSharedPointer<HLDevicesOpenContext>::create(&ref);
        QSignalSpy finished(ctx.data(), &HLDevicesOpenContext::finished);
        f.monitor->requestOpenDevs(ctx, false);
        KA_COMPARE_TOLD(f, finished.count(), 1);
        QVERIFY(device->isOpened());
    }
    const FakeRef sparedRef(QStringLiteral("spared"));
    // true marks this exception as unsure of its device, which is why "maybe" is closed below.
    const FakeRef maybeRef(QStringLiteral("maybe"), true);
    QSignalSpy finished(f.monitor.get(), &HLDevicesMonitor::closeUnusedFinish);
    // The close is asked for by emitting the monitor's signal with pointers to the exception
    // references.
    emit f.monitor->closeUnusedRequested({&sparedRef, &maybeRef});
    KA_COMPARE_TOLD(f, finished.count(), 1);
    QVERIFY(spared->isOpened());
    QCOMPARE(int(spared->closes), 0);
    QVERIFY(!maybe->isOpened());
    QVERIFY(!plain->isOpened());
    // After pending work is allowed to run, there is still one finish: one close request is
    // answered once.
    QVERIFY(PeerWait::runDue(10));
    QCOMPARE(finished.count(), 1);
}

// With an empty exception list, a device that a client tracks is still not closed; being in use is
// enough to keep it.
void tst_HLDevicesMonitorRequests::closeUnusedKeepsHeldDevice()
{
    StartedMonitor f;
    auto held = f.add(QStringLiteral("held"), FakeDevice::Succeed);
    MonitorClient client(*f.monitor, QStringLiteral("held"));
    KA_COMPARE_TOLD(f, client.count("connected"), 1);
    QSignalSpy finished(f.monitor.get(), &HLDevicesMonitor::closeUnusedFinish);
    emit f.monitor->closeUnusedRequested({});
    KA_COMPARE_TOLD(f, finished.count(), 1);
    QVERIFY(held->isOpened());
    QCOMPARE(int(held->closes), 0);
    client.stopTrack();
    KA_COMPARE_TOLD(f, client.count("trackStopped"), 1);
}

// Each row gives an open mode and how many times the named device and the nameless device are
// expected to be opened. For example, OpenUnidentified gives 0 and 1: only the nameless device is
// opened.
void tst_HLDevicesMonitorRequests::stateListOpens_data()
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
void tst_HLDevicesMonitorRequests::stateListOpens()
{
    QFETCH(int, mode);
    QFETCH(int, namedOpens);
    QFETCH(int, anonymousOpens);
    StartedMonitor f;
    auto named = f.add(QStringLiteral("n1"), FakeDevice::Succeed);
    // An empty name makes this the device without a serial number, the one OpenUnidentified opens.
    auto anonymous = f.add(QString(), FakeDevice::Succeed);
    const FakeRef namedRef(QStringLiteral("n1"));
    const FakeRef anonymousRef{QString()};
    QSignalSpy update(f.monitor.get(), &HLDevicesMonitor::devStateListUpdate);
    // The mode travels through the data table as an int and is cast back to OpenMode here.
    emit f.monitor->devStateListRequested(HLDevicesMonitor::OpenMode(mode),
                                          {&namedRef, &anonymousRef});
    KA_COMPARE_TOLD(f, update.count(), 1);
    // The first argument of the first devStateListUpdate emission is the state list.
    const auto states = update.at(0).at(0).value<QList<QSharedPointer<HLDeviceState>>>();
    // One state per reference in the request, whatever the mode.
    QCOMPARE(states.size(), 2);
    QCOMPARE(int(named->opens), namedOpens);
    QCOMPARE(int(anonymous->opens), anonymousOpens);
    // No state carries an error in any mode, including states for devices the mode left closed.
    for (const auto &state : states)
        QVERIFY2(state->error().isSuccess(), qPrintable(state->error().text()));
}

// While a device waits out its restart delay, a list of device states gives
// the error that holds it back: the open's own for a device that refused to
// open, the client's for one whose client reported an error; a device in use
// is in order.
void tst_HLDevicesMonitorRequests::stateListTellsPendingErrors()
{
    HLDevicesMonitor::Intervals intervals = fastIntervals();
    intervals.restartDelayMs = 600000; // nothing is retried during the test
    StartedMonitor f(15000, 10000, intervals);
    auto refusing = f.add(QStringLiteral("refusing"), FakeDevice::Fail);
    auto failing = f.add(QStringLiteral("failing"), FakeDevice::Succeed);
    auto held = f.add(QStringLiteral("held"), FakeDevice::Succeed);
    MonitorClient refusingClient(*f.monitor, QStringLiteral("refusing"));
    MonitorClient failingClient(*f.monitor, QStringLiteral("failing"));
    MonitorClient heldClient(*f.monitor, QStringLiteral("held"));
    // The refusing device fails its open, so its client hears openError instead of connected.
    KA_COMPARE_TOLD(f, refusingClient.count("openError"), 1);
    KA_COMPARE_TOLD(f, failingClient.count("connected"), 1);
    KA_COMPARE_TOLD(f, heldClient.count("connected"), 1);
    // Once its client reports an error, the monitor closes the device; the test waits for that
    // before asking for states.
    failingClient.reportError();
    KA_VERIFY_TOLD(f, !failing->isOpened());

    QSignalSpy update(f.monitor.get(), &HLDevicesMonitor::devStateListUpdate);
    // Neither a reference list nor an open mode is given. The answer still holds one state for
    // each of the three added devices, as the key check below shows.
    emit f.monitor->devStateListRequested(HLDevicesMonitor::NoOpen, {});
    KA_COMPARE_TOLD(f, update.count(), 1);
    const auto states = update.at(0).at(0).value<QList<QSharedPointer<HLDeviceState>>>();
    QMap<QString, TkError> errors;
    for (const auto &state : states) {
        // qobject_cast yields null for any device that is not a FakeDevice, which fails the
        // QVERIFY instead of crashing on ->name.
        const auto *device = qobject_cast<const FakeDevice *>(state->device().data());
        QVERIFY(device);
        errors.insert(device->name, state->error());
    }
    // QMap keeps its keys sorted, so the names come back in alphabetical order.
    QCOMPARE(errors.keys(), (QStringList{"failing", "held", "refusing"}));
    QCOMPARE(errors.value("refusing"),
             TkError(-7, QStringLiteral("refused"), QStringLiteral("ka_dev")));
    QCOMPARE(errors.value("failing"),
             TkError(-1, QStringLiteral("poll failed"), QStringLiteral("ka_dev")));
    QVERIFY2(errors.value("held").isSuccess(), qPrintable(errors.value("held").text()));
    QVERIFY(held->isOpened());
    // Still one open: the 600000 ms restart delay held back any retry, and NoOpen opened nothing.
    QCOMPARE(int(refusing->opens), 1);

    // Every client stops tracking. Only the last one's trackStopped is waited for.
    for (MonitorClient *client : {&refusingClient, &failingClient, &heldClient})
        client->stopTrack();
    KA_COMPARE_TOLD(f, heldClient.count("trackStopped"), 1);
}

QTEST_MAIN(tst_HLDevicesMonitorRequests)
#include "tst_hldevicesmonitorrequests.moc"
