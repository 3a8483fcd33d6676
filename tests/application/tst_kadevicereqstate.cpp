/*
 * Tests that a request state keeps only its first result. Later finish calls change neither the
 * error nor the number of finished signals. When the state is finished from a worker thread, the
 * signal still arrives in the receiving thread. The error metatypes are registered first so a
 * TkError can travel in a queued signal.
 */
#include "application/kadevicereqstate.h"
#include "application/kadevicetaskmetatypes.h"
#include "measurement/core/stderrors.h"

#include <QThread>
#include <QtTest>

// The one-shot reply of a view's request: finished once, from the task's
// thread, received in the view's.
class tst_KaDeviceReqState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { KaDeviceTaskMetaTypes::registerAll(); }
    void finishesOnce();
    void finishedFromAnotherThread();
};

void tst_KaDeviceReqState::finishesOnce()
{
    KaDeviceReqState state;
    QVERIFY(!state.isFinished());
    QVERIFY(state.error().isSuccess());
    QSignalSpy spy(&state, &KaDeviceReqState::finished);

    const TkError first = TkMeas::StdErrors::noValidDeviceConnection();
    state.finish(first);
    // Later finishes, whether success or another error, must be ignored, so the first error stays
    // and the spy sees one emission.
    state.finish(TkError::success());
    state.finish(TkMeas::StdErrors::deviceDisconnected());

    QVERIFY(state.isFinished());
    QCOMPARE(state.error().code(), first.code());
    QCOMPARE(state.error().text(), first.text());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<TkError>().code(), first.code());
}

void tst_KaDeviceReqState::finishedFromAnotherThread()
{
    const auto state = QSharedPointer<KaDeviceReqState>::create();
    QThread *receiverThread = QThread::currentThread();
    QThread *seenIn = nullptr;
    int calls = 0;
    // The context object lives in this thread, so an emission from the worker is queued and only
    // runs while QTRY_COMPARE spins the event loop.
    connect(state.data(), &KaDeviceReqState::finished, this, [&](TkError err) {
        seenIn = QThread::currentThread();
        ++calls;
        QCOMPARE(err.code(), -11);
    });
    QThread worker;
    QObject inWorker;
    inWorker.moveToThread(&worker);
    worker.start();
    // The state is captured by shared pointer, so it stays alive for as long as the queued call
    // may use it.
    QMetaObject::invokeMethod(&inWorker, [state] {
        state->finish(TkMeas::StdErrors::deviceDisconnected());
        state->finish(TkError::success());
    });
    QTRY_COMPARE(calls, 1);
    QVERIFY(state->isFinished());
    QCOMPARE(seenIn, receiverThread);
    // The thread is stopped and joined before worker and inWorker go out of scope, because
    // destroying a running QThread is not allowed.
    worker.quit();
    worker.wait();
}

QTEST_GUILESS_MAIN(tst_KaDeviceReqState)
#include "tst_kadevicereqstate.moc"
