// The synchronous output engine of other device families: how it stops, in
// every state, with a mode implementation that stops or hangs and with its
// own stop; how a device's close and a new device type reach it.
#include "tests/measurement/core/fakedevice.h"

#include "measurement/core/deviceinfo.h"
#include "measurement/core/devoutconfig.h"
#include "measurement/core/devoutdacobject.h"
#include "measurement/core/devoutinfo.h"
#include "measurement/core/devoutsyncconfig.h"
#include "measurement/core/devoutsyncengine.h"
#include "measurement/core/devoutsyncmodeimplcycle.h"
#include "measurement/core/devoutsyncmodeimplstream.h"
#include "measurement/core/devoutsyncstatustracker.h"
#include "measurement/core/devoutsyncstreamthread.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>

using namespace TkMeas;

namespace {

// A cycle output that stops when asked, or never.
class FakeCycle : public DevOutSyncModeImplCycle
{
public:
    // When set, protStopOutput returns without marking the cycle stopped, so the engine's wait for
    // it can only end by its stop timeout.
    bool hangs = false;
    // Counts calls to finish. The stop test compares this count with its finishes column to see
    // whether the engine finished the implementation off.
    int finishes = 0;
    TkError finishError;

    using DevOutSyncModeImplCycle::DevOutSyncModeImplCycle;
    // Counts the call and merges finishError into err through keepFirst. Left at its default,
    // finishError adds no error, as the rows expecting code 0 require.
    void finish(TkError &err) override
    {
        ++finishes;
        err.keepFirst(finishError);
    }
    void fail(const TkError &err) { emit errorOccured(err); }
    void underflow() { emit underflowOccured(); }

protected:
    void protStartOutput(TkError &) override { }
    // The implementation's side of a stop: it reports itself stopped at once unless hangs is set.
    void protStopOutput() override
    {
        if (!hangs)
            markStopped();
    }
};

// An engine whose own stop and final step only append to calls, so tests can check which of the
// two ran, in what order and with which timeout.
class FakeEngine : public DevOutSyncEngine
{
public:
    using DevOutSyncEngine::DevOutSyncEngine;
    using DevOutSyncEngine::setState;
    TkError ownStopError;
    QStringList calls;

protected:
    // Logs the timeout it receives as "stop N" (50 after setStopTimeout in the stop test, the
    // 30000 default on close) and hands back ownStopError, which fails the stop when set.
    void protStopAndWait(int timeoutMs, TkError &err) override
    {
        calls << QStringLiteral("stop %1").arg(timeoutMs);
        err.keepFirst(ownStopError);
    }
    void protFinalStep(TkError &) override { calls << QStringLiteral("final"); }
};

// A device with outputs: its engine, its analog output object, and whether a
// final step follows a stop.
class OutputDevice : public Fake::Device
{
public:
    // The engine is constructed with the device. The overrides below return these members, so the
    // engine and DAC object that a test inspects are the ones the device code uses.
    explicit OutputDevice(const TkMeas::DeviceInfo &info)
        : Fake::Device(info)
        , engine(this)
    { }
    FakeEngine engine;
    DevOutDacObject dac;
    bool finalStep = false;
    // The overrides are const, so const_cast is needed to hand out the writable members.
    DevOutSyncEngine *outSyncEngine() const override { return const_cast<FakeEngine *>(&engine); }
    DevOutDacObject *outDacObject() const override { return const_cast<DevOutDacObject *>(&dac); }
    bool outSyncFinalStepNeeded() const override { return finalStep; }
};

class OutputType : public Fake::Type
{
public:
    // dac and dig become the channel counts of the output info. newTypeSizesTheBuffers reads them
    // back as buffer sizes, for example 8 and 16.
    OutputType(const QString &name, int dac, int dig)
        : Fake::Type(name, name)
        , m_out(dac, dig)
    { }
    const DevOutInfo *outInfo() const override { return &m_out; }

private:
    DevOutInfo m_out;
};

// The code alone tells the failures apart: -1 is held before the call, -3 comes from the stream,
// -4 and -5 from the implementation, and -9 from the engine's own stop.
TkError failure(int code)
{
    return TkError(code, QStringLiteral("failed %1").arg(code), QStringLiteral("test"));
}

// Feeds until stopped, or fails at its third step.
class FakeStream : public DevOutSyncStreamThread
{
public:
    bool failAtThird = false;
    // Atomic because the feeding thread increments it while the test thread polls it.
    std::atomic_int steps{0};

protected:
    // Step 2 reports one underflow. With failAtThird set, step 3 sets error -3 and returns false,
    // which ends the thread without any stop request. The 1 ms sleep paces the loop.
    bool protFeed(TkError &err) override
    {
        if (++steps == 3 && failAtThird) {
            err = failure(-3);
            return false;
        }
        if (steps == 2)
            reportUnderflow();
        QThread::msleep(1);
        return true;
    }
};

} // namespace

class tst_DevOutSyncEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TkError::registerMetaType(); }
    void stop_data();
    void stop();
    void reportsReachTheTracker();
    void streamForm();
    void closeStopsTheEngine();
    void newTypeSizesTheBuffers();
    void outputIds();
};

// Each row sets a state, an implementation and the error inputs, then gives the expected state,
// error code, logged calls and finish count after stop. Idle does nothing even with an
// implementation present. Starting and Stopped behave like Running. A held error, a hang or a
// failing own stop leave the state unchanged and skip the final step.
void tst_DevOutSyncEngine::stop_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("impl"); // 0 none, 1 stops, 2 hangs
    QTest::addColumn<bool>("ownStopFails");
    QTest::addColumn<bool>("errorBefore");
    QTest::addColumn<bool>("finalStep");
    QTest::addColumn<int>("stateAfter");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("finishes");
    // The code is taken from the engine itself, so the hang row expects whatever code the timeout
    // error carries.
    const int timeout = DevOutSyncEngine::stopTimeoutError(50).code();
    using E = DevOutSyncEngine;
    QTest::newRow("idle: nothing") << int(E::Idle) << 1 << false << false << true << int(E::Idle)
                                   << 0 << QStringList() << 0;
    QTest::newRow("running, implementation stops")
            << int(E::Running) << 1 << false << false << false << int(E::Idle) << 0 << QStringList()
            << 1;
    QTest::newRow("running, then the final step") << int(E::Running) << 1 << false << false << true
                                                  << int(E::Idle) << 0 << QStringList{"final"} << 1;
    QTest::newRow("starting counts as running") << int(E::Starting) << 1 << false << false << false
                                                << int(E::Idle) << 0 << QStringList() << 1;
    QTest::newRow("running, implementation hangs")
            << int(E::Running) << 2 << false << false << true << int(E::Running) << timeout
            << QStringList() << 0;
    QTest::newRow("running, own stop") << int(E::Stopping) << 0 << false << false << true
                                       << int(E::Idle) << 0 << QStringList{"stop 50", "final"} << 0;
    QTest::newRow("running, own stop fails")
            << int(E::Running) << 0 << true << false << true << int(E::Running) << -9
            << QStringList{"stop 50"} << 0;
    QTest::newRow("stopped: finished off") << int(E::Stopped) << 1 << false << false << true
                                           << int(E::Idle) << 0 << QStringList{"final"} << 1;
    QTest::newRow("error already held") << int(E::Running) << 1 << false << true << true
                                        << int(E::Running) << -1 << QStringList() << 0;
}

void tst_DevOutSyncEngine::stop()
{
    QFETCH(int, state);
    QFETCH(int, impl);
    QFETCH(bool, ownStopFails);
    QFETCH(bool, errorBefore);
    QFETCH(bool, finalStep);
    QFETCH(int, stateAfter);
    QFETCH(int, errorCode);
    QFETCH(QStringList, calls);
    QFETCH(int, finishes);
    OutputDevice device(DeviceInfo(&Fake::Types::get().boxA, QStringLiteral("1")));
    device.finalStep = finalStep;
    FakeEngine &engine = device.engine;
    engine.setStopTimeout(50); // 30000 in use
    QCOMPARE(DevOutSyncEngine::defaultStopTimeoutMs, 30000);
    // setState is made public by FakeEngine. It sets the state directly, without running a start.
    engine.setState(state);
    FakeCycle *cycle = nullptr;
    if (impl) {
        auto owned = std::make_unique<FakeCycle>();
        cycle = owned.get();
        cycle->hangs = impl == 2;
        TkError started;
        // The cycle is started before it is handed to the engine, so the stop has a started
        // implementation to stop. The start result is not checked.
        cycle->start(started);
        engine.setModeImpl(std::move(owned));
    }
    // The QPointer turns null once the cycle is deleted; it stays null when no cycle was made.
    QPointer<FakeCycle> watched(cycle);
    if (ownStopFails)
        engine.ownStopError = failure(-9);

    // With errorBefore set, the call already carries -1. The "error already held" row shows that
    // stop then runs nothing and keeps -1.
    TkError err = errorBefore ? failure(-1) : TkError();
    QElapsedTimer timer;
    timer.start();
    engine.stop(err);
    QCOMPARE(engine.state(), stateAfter);
    QCOMPARE(err.code(), errorCode);
    QCOMPARE(engine.calls, calls);
    if (cycle)
        QCOMPARE(cycle->finishes, finishes);
    // A hanging cycle makes stop wait out the 50 ms timeout (checked as at least 45 ms), and the
    // error text must name that timeout.
    if (impl == 2) {
        QVERIFY(timer.elapsed() >= 45);
        QVERIFY(err.text().contains(QStringLiteral("50 ms")));
    }
    // A finished implementation leaves the engine, and goes with the event loop.
    QCOMPARE(engine.modeImpl() == nullptr, finishes > 0 || !impl);
    // Deletion is deferred: the pointer only turns null once the posted DeferredDelete events are
    // delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(watched.isNull(), finishes > 0 || !impl);
}

void tst_DevOutSyncEngine::reportsReachTheTracker()
{
    FakeEngine engine(nullptr);
    auto owned = std::make_unique<FakeCycle>();
    FakeCycle *cycle = owned.get();
    engine.setModeImpl(std::move(owned));
    // The spies watch the engine's tracker, not the cycle, so they count only the reports that the
    // engine forwards.
    QSignalSpy underflows(engine.statusTracker(), &DevOutSyncStatusTracker::underflowOccured);
    QSignalSpy errors(engine.statusTracker(), &DevOutSyncStatusTracker::errorOccured);
    cycle->underflow();
    cycle->fail(failure(-4));
    QCOMPARE(underflows.count(), 1);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(engine.statusTracker()->lastError().code(), -4);
    // A success is kept but not announced.
    engine.statusTracker()->setError(TkError());
    QCOMPARE(errors.count(), 1);
    QVERIFY(engine.statusTracker()->lastError().isSuccess());
    // Once stopped, the implementation no longer reports to the tracker.
    engine.setState(DevOutSyncEngine::Stopped);
    TkError err;
    engine.stop(err);
    QVERIFY(err.isSuccess());
    QVERIFY(!engine.modeImpl());
    // The cycle still exists here, because only the posted-event flush below deletes it, so
    // emitting from it is valid.
    cycle->fail(failure(-5));
    QCOMPARE(errors.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_DevOutSyncEngine::streamForm()
{
    // The stream thread reports from its own thread: counted here, queued.
    int underflows = 0;
    QList<TkError> errors;
    auto thread = std::make_unique<FakeStream>();
    FakeStream *feeder = thread.get();
    DevOutSyncModeImplStream stream(std::move(thread));
    // Signals from the feeding thread reach this lambda queued, so the count only changes while a
    // QTRY macro spins the event loop.
    connect(&stream, &DevOutSyncModeImpl::underflowOccured, this, [&] { ++underflows; });
    stream.start();
    // Waiting for three steps makes sure that step 2 has reported its underflow before the stop is
    // requested.
    QTRY_VERIFY_WITH_TIMEOUT(feeder->steps >= 3, 5000);
    stream.stopRequest();
    QVERIFY(stream.waitStopped(5000));
    // Exactly one underflow is expected, since only step 2 reports one.
    QTRY_COMPARE_WITH_TIMEOUT(underflows, 1, 5000);

    auto failing = std::make_unique<FakeStream>();
    failing->failAtThird = true;
    DevOutSyncModeImplStream broken(std::move(failing));
    connect(&broken, &DevOutSyncModeImpl::errorOccured, this, [&](TkError err) { errors << err; });
    broken.start();
    // There is no stopRequest here: the failing third step ends the thread on its own.
    QVERIFY(broken.waitStopped(5000));
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
    QCOMPARE(errors.first().code(), -3);
}

// No setStopTimeout is called here, so the own stop is logged with the 30000 ms default and,
// because finalStep is set, is followed by the final step.
void tst_DevOutSyncEngine::closeStopsTheEngine()
{
    OutputDevice device(DeviceInfo(&Fake::Types::get().boxA, QStringLiteral("1")));
    device.finalStep = true;
    TkError err;
    device.open(err);
    QVERIFY(err.isSuccess());
    device.engine.setState(DevOutSyncEngine::Running);
    device.close(err);
    QVERIFY(err.isSuccess());
    QCOMPARE(device.engine.state(), int(DevOutSyncEngine::Idle));
    QCOMPARE(device.engine.calls, (QStringList{"stop 30000", "final"}));
    QVERIFY(!device.isOpened());

    // A stop that fails is the close's error.
    device.open(err);
    device.engine.setState(DevOutSyncEngine::Running);
    device.engine.ownStopError = failure(-9);
    device.close(err);
    QCOMPARE(err.code(), -9);
    // A failed stop leaves the engine in Running, as in the stop test's matching row.
    QCOMPARE(device.engine.state(), int(DevOutSyncEngine::Running));
}

// The buffer sizes follow the device type. boxA starts at 0 channels, and each setDeviceInfo
// resizes the engine's dac and dig buffers and the DAC object's buffer to the new type's counts.
void tst_DevOutSyncEngine::newTypeSizesTheBuffers()
{
    const OutputType wide(QStringLiteral("Wide"), 8, 16);
    const OutputType narrow(QStringLiteral("Narrow"), 2, 1);
    OutputDevice device(DeviceInfo(&Fake::Types::get().boxA, QStringLiteral("1")));
    QCOMPARE(device.engine.dacBuffers().size(), 0);
    device.setDeviceInfo(DeviceInfo(&wide, QStringLiteral("1")));
    QCOMPARE(device.engine.dacBuffers().size(), 8);
    QCOMPARE(device.engine.digBuffers().size(), 16);
    QCOMPARE(device.dac.buffer().size(), 8);
    // The address and capacity are recorded at 8 channels, to check later that shrinking to 2 and
    // growing back to 8 reuses the same allocation.
    const auto *storage = device.engine.dacBuffers().constData();
    const int capacity = device.engine.dacBuffers().capacity();
    // Shrinking keeps the storage; growing within the capacity too.
    device.setDeviceInfo(DeviceInfo(&narrow, QStringLiteral("1")));
    QCOMPARE(device.engine.dacBuffers().size(), 2);
    QCOMPARE(device.engine.digBuffers().size(), 1);
    QCOMPARE(device.dac.buffer().size(), 2);
    QCOMPARE(device.engine.dacBuffers().capacity(), capacity);
    device.setDeviceInfo(DeviceInfo(&wide, QStringLiteral("1")));
    QCOMPARE(device.engine.dacBuffers().constData(), storage);
    // A type without outputs leaves no channel.
    device.setDeviceInfo(DeviceInfo(&Fake::Types::get().crate, QStringLiteral("1")));
    QCOMPARE(device.engine.dacBuffers().size(), 0);
    QCOMPARE(device.dac.buffer().size(), 0);
}

// Each table maps the values 0 to n-1, in order, to ids, and ends with an entry whose id is null.
// idOf and valueOf must round-trip, and the index just past the last entry must give an empty id.
void tst_DevOutSyncEngine::outputIds()
{
    const struct
    {
        const DevIdValue *table;
        QStringList ids;
    } tables[] = {{DevOutSyncConfig::stopValueIds, {"first", "specval", "notchange"}},
                  {DevOutSyncConfig::bufferPlaceIds, {"ram", "hard"}},
                  {DevOutSyncConfig::modeIds, {"cycle", "stream"}}};
    for (const auto &t : tables) {
        for (int value = 0; value < t.ids.size(); ++value) {
            QCOMPARE(DevIdValue::idOf(t.table, value), t.ids.at(value));
            int found = -1;
            // valueOf reports whether the id was found and writes the value into found. Starting
            // found at -1 makes a missing write visible.
            QVERIFY(DevIdValue::valueOf(t.table, t.ids.at(value), &found));
            QCOMPARE(found, value);
        }
        // The entry just past the listed ids is the terminator.
        QVERIFY(!t.table[t.ids.size()].id);
        QCOMPARE(DevIdValue::idOf(t.table, int(t.ids.size())), QString());
    }
}

QTEST_GUILESS_MAIN(tst_DevOutSyncEngine)
#include "tst_devoutsyncengine.moc"
