/*
 * Tests the connection-check background task against one devices monitor installed in the
 * process-wide registry, fed by a single static FakeResolver whose fake devices each test adds and
 * removes itself. initTestCase installs and starts the monitor. Each test runs checks through
 * check(), which launches a task on the shared launcher and waits on a FinishRecorder for its
 * finish state. cleanupTestCase stops the launcher's tasks before the monitor. The cases cover an
 * unknown name, success, an open failure, a device another tracker holds, a cancel and the answer
 * timeout.
 */
#include "framework/devices/hldevcheckconnectiontask.h"
#include "framework/devices/hldeviceregistry.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/errors/hlerrorstdtracker.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "framework/tasks/hloptypedescription.h"

#include "monitorfixture.h"
#include "tests/framework/tasks/finishrecorder.h"
#include "tests/framework/tasks/stopwait.h"
#include "tests/peers/peerwait.h"

#include <QtTest>

namespace {

// Function-local static, so the monitor built in initTestCase and every test share the same
// resolver and its device list.
FakeResolver &resolver()
{
    static FakeResolver r;
    return r;
}

} // namespace

class tst_HLDevCheckConnectionTask : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void unknownReference();
    void opensAndClosesWhatItOpened();
    void openFailureReported();
    void checkForgetsTheLastFailure();
    void leavesDeviceAnotherHolderKeeps();
    void cancelEndsTheWait();
    void waitIsBounded();

private:
    // Runs a check of name to its end; returns the finish state.
    HLFinishState check(const QString &name, HLErrorStdTracker &errors, int timeoutMs = 60000);
    // Runs every check; cleanupTestCase stops all its tasks and waits for their threads.
    HLBgTaskLauncher m_launcher;
};

void tst_HLDevCheckConnectionTask::initTestCase()
{
    // The monitor gets only the shared resolver; it is moved into the registry, and start() is
    // reached through instance(), so the setMonitor check must pass first.
    auto monitor
            = std::make_unique<HLDevicesMonitor>(QList<TkMeas::DevicesResolver *>{&resolver()});
    monitor->setOpenTimeout(15000);
    monitor->setStopTimeout(5000);
    QVERIFY(HLDeviceRegistry::setMonitor(std::move(monitor)));
    HLDevicesMonitor::instance()->start();
}

void tst_HLDevCheckConnectionTask::cleanupTestCase()
{
    // Tasks are stopped and their threads awaited before the monitor stops, so no check is still
    // running when the monitor goes down.
    m_launcher.stopAll();
    QVERIFY2(m_launcher.waitAllStopped(stopWaitMs()), "worker threads did not end");
    HLDevicesMonitor::instance()->stop();
}

HLFinishState tst_HLDevCheckConnectionTask::check(const QString &name, HLErrorStdTracker &errors,
                                                  int timeoutMs)
{
    FinishRecorder recorder;
    auto *task = new HLDevCheckConnectionTask(FakeRef(name), &errors);
    // Bounds how long the task waits for its answer; waitIsBounded passes 200 against a hanging
    // open.
    task->setAnswerTimeout(timeoutMs);
    task->addTracker(&recorder);
    m_launcher.launch(task, false);
    // This wait uses PeerWait's remaining budget, not timeoutMs; on expiry only a warning is
    // logged, and whatever state the recorder holds is returned.
    if (!QTest::qWaitFor([&recorder] { return recorder.finished(); }, PeerWait::remainingMs()))
        qWarning("check did not finish");
    return recorder.state();
}

void tst_HLDevCheckConnectionTask::unknownReference()
{
    QCOMPARE(HLDevCheckConnectionTask::opTypeDescr().name(),
             QStringLiteral("Check device connection"));
    QVERIFY(!HLDevCheckConnectionTask::opTypeDescr().showSuccessMessage());
    QVERIFY(!HLDevCheckConnectionTask::opTypeDescr().showErrorMessage());

    HLErrorStdTracker errors(nullptr, nullptr);
    // No resolver device has this name: the test expects -303, no cancel, and the same code kept
    // by the tracker.
    const HLFinishState state = check(QStringLiteral("nowhere"), errors);
    QCOMPARE(state.error.code(), -303);
    QVERIFY(!state.cancelled);
    QCOMPARE(errors.error().code(), -303);

    // The error tracker holds the check's own text in front of the error.
    QSignalSpy spy(&errors, &HLErrorStdTracker::errorOccured);
    check(QStringLiteral("nowhere"), errors);
    QCOMPARE(spy.count(), 1);
    const auto description = spy.at(0).at(0).value<QSharedPointer<const HLErrorDescription>>();
    QCOMPARE(description->text(),
             QStringLiteral("Cannot open specified device. Specified device is not found!"));
}

void tst_HLDevCheckConnectionTask::opensAndClosesWhatItOpened()
{
    // Every test removes its device at the end because the resolver is shared across the run.
    auto device = resolver().add(QStringLiteral("plain"), FakeDevice::Succeed);
    HLErrorStdTracker errors(nullptr, nullptr);
    const HLFinishState state = check(QStringLiteral("plain"), errors);
    QVERIFY(state.error.isSuccess());
    QVERIFY(errors.error().isSuccess());
    QCOMPARE(device->opens.load(), 1);
    // The close may land after the finish is recorded, hence the polling; one open and one close
    // mean the check closed what it opened.
    QTRY_COMPARE(device->closes.load(), 1);
    QVERIFY(!device->isOpened());
    resolver().remove(device);
}

void tst_HLDevCheckConnectionTask::openFailureReported()
{
    auto device = resolver().add(QStringLiteral("refusing"), FakeDevice::Fail);
    HLErrorStdTracker errors(nullptr, nullptr);
    const HLFinishState state = check(QStringLiteral("refusing"), errors);
    // -7 is the code FakeDevice::Fail sets; it reaches both the finish state and the tracker
    // unchanged.
    QCOMPARE(state.error.code(), -7);
    QCOMPARE(errors.error().code(), -7);
    resolver().remove(device);
}

// The error tracker a dialog keeps for its checks holds only the last one's
// outcome: a check that succeeds after a failed one is no failure.
void tst_HLDevCheckConnectionTask::checkForgetsTheLastFailure()
{
    HLErrorStdTracker errors(nullptr, nullptr);
    QCOMPARE(check(QStringLiteral("nowhere"), errors).error.code(), -303);
    QCOMPARE(errors.error().code(), -303);

    auto device = resolver().add(QStringLiteral("second try"), FakeDevice::Succeed);
    QSignalSpy reported(&errors, &HLErrorStdTracker::errorOccured);
    const HLFinishState state = check(QStringLiteral("second try"), errors);
    QVERIFY2(state.error.isSuccess(), qPrintable(state.error.text()));
    QVERIFY2(errors.error().isSuccess(), qPrintable(errors.error().text()));
    // The success emits no errorOccured, yet the tracker's -303 is replaced by success.
    QCOMPARE(reported.count(), 0);
    QCOMPARE(device->opens.load(), 1);
    QTRY_COMPARE(device->closes.load(), 1);
    resolver().remove(device);
}

void tst_HLDevCheckConnectionTask::leavesDeviceAnotherHolderKeeps()
{
    auto device = resolver().add(QStringLiteral("held"), FakeDevice::Succeed);
    {
        // The holder's tracker opens the device first, so the check finds it already open.
        MonitorClient holder(*HLDevicesMonitor::instance(), QStringLiteral("held"));
        QTRY_COMPARE_WITH_TIMEOUT(holder.count("connected"), 1, 5000);
        HLErrorStdTracker errors(nullptr, nullptr);
        const HLFinishState state = check(QStringLiteral("held"), errors);
        QVERIFY(state.error.isSuccess());
        // A wrong close goes to the monitor's thread before the check ends;
        // a tracker asked for after it is taken there after it.
        auto fenceDevice = resolver().add(QStringLiteral("fence"), FakeDevice::Succeed);
        MonitorClient fence(*HLDevicesMonitor::instance(), QStringLiteral("fence"));
        QTRY_COMPARE_WITH_TIMEOUT(fence.count("connected"), 1, 5000);
        // No close and still one open: the check used the holder's open and left it in place.
        QVERIFY(device->isOpened());
        QCOMPARE(device->closes.load(), 0);
        QCOMPARE(device->opens.load(), 1);
        // Both tracks are stopped and awaited here rather than left to the destructors at the end
        // of the block.
        holder.stopTrack();
        fence.stopTrack();
        QTRY_COMPARE(holder.count("trackStopped"), 1);
        QTRY_COMPARE(fence.count("trackStopped"), 1);
        resolver().remove(fenceDevice);
    }
    resolver().remove(device);
}

void tst_HLDevCheckConnectionTask::cancelEndsTheWait()
{
    auto device = resolver().add(QStringLiteral("hanging"), FakeDevice::Hang);
    // A check that fails early must not leave the open hanging for the rest.
    auto release = qScopeGuard([&device] { device->released = true; });
    HLErrorStdTracker errors(nullptr, nullptr);
    FinishRecorder recorder;
    auto *task = new HLDevCheckConnectionTask(FakeRef(QStringLiteral("hanging")), &errors);
    task->addTracker(&recorder);
    QPointer<HLBgTask> watch(task);
    m_launcher.launch(task, false);
    // One open running means protOpen is inside its Hang loop, so the cancel below arrives
    // mid-open.
    QTRY_COMPARE(device->openNow.load(), 1);
    // The QPointer turns null if the task is deleted; it must still exist before stopRequest is
    // called on it.
    QVERIFY(watch);
    watch->stopRequest();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.finished(), 3000);
    QVERIFY(recorder.state().cancelled);
    QCOMPARE(recorder.state().error.code(), -305);
    // A cancel is no failure to report.
    QVERIFY(errors.error().isSuccess());

    // The answer that comes afterwards still gets the device closed.
    device->released = true;
    // Setting released ends the Hang loop with success; the close is expected within 5 s.
    QTRY_COMPARE_WITH_TIMEOUT(device->closes.load(), 1, 5000);
    QVERIFY(!device->isOpened());
    resolver().remove(device);
}

void tst_HLDevCheckConnectionTask::waitIsBounded()
{
    auto device = resolver().add(QStringLiteral("slowpoke"), FakeDevice::Hang);
    auto release = qScopeGuard([&device] { device->released = true; });
    HLErrorStdTracker errors(nullptr, nullptr);
    // A 200 ms answer timeout against an open that hangs for up to 20 s: the test expects -304,
    // not a cancel.
    const HLFinishState state = check(QStringLiteral("slowpoke"), errors, 200);
    QCOMPARE(state.error.code(), -304);
    QVERIFY(!state.cancelled);
    QCOMPARE(errors.error().code(), -304);
    // Released now, not only by the scope guard, so the open completes and its close can be
    // awaited.
    device->released = true;
    QTRY_COMPARE_WITH_TIMEOUT(device->closes.load(), 1, 5000);
    resolver().remove(device);
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_HLDevCheckConnectionTask)
#include "tst_hldevcheckconnectiontask.moc"
