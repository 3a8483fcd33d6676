/*
 * Tests WfViewDeviceCtl, which follows one module's poll task for the waveform window. It turns
 * the indexes of its channels into a bit mask, sends manual waveform requests, and tracks whether
 * a request is pending and whether a frame is being read. The task is built but never started, and
 * init cuts the control's request signal off from it. The tests play the task by emitting its
 * signals and by finishing the reply object that request captures. Each case checks which of the
 * control's signals fire and how isRequested, isReading and isBusy change on replies, frames of
 * other ids, errors, connection loss and streaming.
 */
#include "tests/application/wfviewfixture.h"

#include "application/kadevicepolltask.h"
#include "application/kadevicereqstate.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewdevicectl.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypes.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace TkMeas;

using Status = KaDeviceConnectionStatus;

// The waveform window's control of one module, fed as its poll task (never
// started here) reports.
class tst_WfViewDeviceCtl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void channelMask_data();
    void channelMask();
    void requestAndItsFrame();
    void frameOfAnEventLeavesTheRequestPending();
    void errorOfAnotherIdLeavesTheRequestPending();
    void refusedRequest();
    void acceptedRequestIsNotARefusal();
    void taskRefusesWithoutModule();
    void connectionLossAndReturn();
    void lastStateOfTheTask();
    void streamRequests();

private:
    // Plays the task reporting a status with an empty error; taking an int lets the tests pass the
    // enum's values directly.
    void setStatus(int status) { emit m_task->connectionStatusChanged(Status(status, TkError())); }
    // Sends a manual request and returns its reply object.
    QSharedPointer<KaDeviceReqState> request();

    const KaModuleTypeInfo *m_type = nullptr;
    QSharedPointer<DeviceRef> m_ref;
    QSharedPointer<KaModuleConfig> m_cfg;
    std::unique_ptr<KaDevicePollTask> m_task;
    std::unique_ptr<WfViewDeviceCtl> m_ctl;
};

void tst_WfViewDeviceCtl::init()
{
    KaDeviceTaskMetaTypes::registerAll();
    m_type = Tessal_ACIN_TypeInfo::defaultType();
    m_ref = KaColumnFixture::netSvcRef(m_type, QStringLiteral("pump"));
    m_cfg = WfViewFixture::config(m_type);
    m_task = std::make_unique<KaDevicePollTask>(m_ref);
    m_ctl = std::make_unique<WfViewDeviceCtl>(m_task.get(), m_cfg, QStringLiteral("ACIN (pump)"));
    // One channel with index 1, so the mask in every request, and in the stream start checked at
    // the end, is 0x2.
    m_ctl->addChannel(QSharedPointer<WfViewChannelInfo>::create(m_ref, m_task.get(), m_cfg, 1));
    // Tests begin from a connected module, so in connectionLossAndReturn an Error status is a real
    // loss.
    setStatus(Status::Connected);
    // The task is never started: its answers are played by the tests.
    disconnect(m_ctl.get(), &WfViewDeviceCtl::wfManualRequested, m_task.get(), nullptr);
}

void tst_WfViewDeviceCtl::cleanup()
{
    // The control goes first, while the task whose signals it follows still exists.
    m_ctl.reset();
    m_task.reset();
}

QSharedPointer<KaDeviceReqState> tst_WfViewDeviceCtl::request()
{
    // The control hands out the reply object only through wfManualRequested, so a connection for
    // this call captures it.
    QSharedPointer<KaDeviceReqState> state;
    const auto c = connect(m_ctl.get(), &WfViewDeviceCtl::wfManualRequested, this,
                           [&state](QSharedPointer<KaWfReqData>,
                                    QSharedPointer<KaDeviceReqState> s) { state = s; });
    auto req = QSharedPointer<KaWfReqData>::create();
    req->chMask = m_ctl->channelMask();
    req->samples = 64;
    m_ctl->manualWfRequest(req);
    // Dropped before returning: the lambda holds a reference to the local state, which is gone
    // after this function ends.
    disconnect(c);
    // Null if the control emitted no wfManualRequested, which requestAndItsFrame checks.
    return state;
}

void tst_WfViewDeviceCtl::channelMask_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<quint32>("mask");
    // Bit n stands for channel n: 1 and 4 give 0x2 | 0x10 = 0x12, and 0 and 31 give the lowest and
    // highest bits of the 32.
    QTest::newRow("1 and 4") << QList<int>{1, 4} << quint32(0x12);
    QTest::newRow("0 and 31") << QList<int>{0, 31} << quint32(0x80000001);
    // No bit of the mask stands for these: they must not alias channels 1
    // and 0 of the module.
    QTest::newRow("33") << QList<int>{33} << quint32(0);
    // Only index 2 has a bit, so 32 adds nothing and the mask is 0x4.
    QTest::newRow("32 and 2") << QList<int>{32, 2} << quint32(0x4);
    QTest::newRow("negative") << QList<int>{-1} << quint32(0);
}

void tst_WfViewDeviceCtl::channelMask()
{
    QFETCH(QList<int>, indexes);
    QFETCH(quint32, mask);
    WfViewDeviceCtl ctl(m_task.get(), m_cfg, QStringLiteral("m"));
    for (int index : indexes)
        ctl.addChannel(
                QSharedPointer<WfViewChannelInfo>::create(m_ref, m_task.get(), m_cfg, index));
    QCOMPARE(ctl.channelMask(), mask);
    // Channels without a bit are still kept in the list.
    QCOMPARE(ctl.channels().size(), indexes.size());
    QCOMPARE(ctl.moduleName(), QStringLiteral("m"));
    QCOMPARE(ctl.pollTask(), m_task.get());
}

void tst_WfViewDeviceCtl::requestAndItsFrame()
{
    QSignalSpy finished(m_ctl.get(), &WfViewDeviceCtl::wfFinish);
    QVERIFY(request());
    QVERIFY(m_ctl->isRequested());
    QVERIFY(!m_ctl->isReading());
    // The task reports id 7 for the request, and the finished frame is matched against this id.
    emit m_task->wfManualRequested(7);
    emit m_task->wfReadStarted(QSharedPointer<KaWfInfo>::create());
    QVERIFY(m_ctl->isReading());
    QVERIFY(m_ctl->isBusy());
    // A frame with id 7 ends both the read and the pending request, and wfFinish fires once.
    emit m_task->wfReadFinish(WfViewFixture::frame(7, 0x2));
    QVERIFY(!m_ctl->isRequested());
    QVERIFY(!m_ctl->isReading());
    QCOMPARE(finished.size(), 1);
}

void tst_WfViewDeviceCtl::frameOfAnEventLeavesTheRequestPending()
{
    QSignalSpy finished(m_ctl.get(), &WfViewDeviceCtl::wfFinish);
    request();
    emit m_task->wfManualRequested(7);
    emit m_task->wfReadStarted(QSharedPointer<KaWfInfo>::create());
    // Id 6 is not the request's 7: the read ends and wfFinish fires, but the request stays
    // pending.
    emit m_task->wfReadFinish(WfViewFixture::frame(6, 0x2));
    QVERIFY(!m_ctl->isReading());
    QVERIFY(m_ctl->isRequested());
    QCOMPARE(finished.size(), 1);
    // An empty frame belongs to no request either.
    emit m_task->wfReadFinish({});
    QVERIFY(m_ctl->isRequested());
    QCOMPARE(finished.size(), 2);
}

void tst_WfViewDeviceCtl::errorOfAnotherIdLeavesTheRequestPending()
{
    QSignalSpy finished(m_ctl.get(), &WfViewDeviceCtl::wfFinish);
    QSignalSpy failed(m_ctl.get(), &WfViewDeviceCtl::wfReadFailed);
    request();
    emit m_task->wfManualRequested(7);
    // An error for id 8 fails nothing here: the request stays pending and wfReadFailed stays
    // silent.
    emit m_task->wfReadError(8, TkError(1, QStringLiteral("read failed"), QStringLiteral("T")));
    QVERIFY(m_ctl->isRequested());
    QCOMPARE(failed.size(), 0);
    // Only the failure of this window's own request is reported.
    emit m_task->wfReadError(7, TkError(2, QStringLiteral("not announced"), QStringLiteral("T")));
    QVERIFY(!m_ctl->isRequested());
    // wfFinish fired for both errors, and wfReadFailed only for id 7.
    QCOMPARE(finished.size(), 2);
    QCOMPARE(failed.size(), 1);
    // The reported error is the one with code 2, not the one that was ignored.
    QCOMPARE(failed.first().at(0).value<TkError>().code(), 2);
}

void tst_WfViewDeviceCtl::refusedRequest()
{
    QSignalSpy finished(m_ctl.get(), &WfViewDeviceCtl::wfFinish);
    QSignalSpy failed(m_ctl.get(), &WfViewDeviceCtl::wfRequestFailed);
    const QSharedPointer<KaDeviceReqState> state = request();
    QVERIFY(state);
    const TkError refusal(5, QStringLiteral("busy"), QStringLiteral("KA"));
    // Finishing the reply with an error plays the device refusing the request.
    state->finish(refusal);
    // Not pending any more, so an automatic repetition can go on, and the
    // window learns why.
    QVERIFY(!m_ctl->isRequested());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().value<TkError>().text(), refusal.text());

    // The refusal of a request that a newer one replaced changes nothing.
    const QSharedPointer<KaDeviceReqState> older = request();
    // The newer request becomes the pending one, and only its reply counts from now on.
    request();
    older->finish(refusal);
    QVERIFY(m_ctl->isRequested());
    QCOMPARE(failed.size(), 1);
}

void tst_WfViewDeviceCtl::acceptedRequestIsNotARefusal()
{
    QSignalSpy failed(m_ctl.get(), &WfViewDeviceCtl::wfRequestFailed);
    QSignalSpy accepted(m_ctl.get(), &WfViewDeviceCtl::wfRequestAccepted);
    const QSharedPointer<KaDeviceReqState> state = request();
    QCOMPARE(accepted.size(), 0);
    emit m_task->wfManualRequested(3);
    // An empty TkError finishes the reply as accepted: the request stays pending until its frame,
    // and wfRequestAccepted fires instead of wfRequestFailed.
    state->finish(TkError());
    QVERIFY(m_ctl->isRequested());
    QCOMPARE(failed.size(), 0);
    QCOMPARE(accepted.size(), 1);
}

void tst_WfViewDeviceCtl::taskRefusesWithoutModule()
{
    // Here the request reaches the real task, which was never started and refuses it; QTRY_COMPARE
    // waits in case the refusal comes later through the event loop.
    connect(m_ctl.get(), &WfViewDeviceCtl::wfManualRequested, m_task.get(),
            &KaDevicePollTask::wfManualRequest);
    QSignalSpy failed(m_ctl.get(), &WfViewDeviceCtl::wfRequestFailed);
    request();
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!m_ctl->isRequested());
    QVERIFY(!failed.first().first().value<TkError>().isSuccess());
}

void tst_WfViewDeviceCtl::connectionLossAndReturn()
{
    QSignalSpy finished(m_ctl.get(), &WfViewDeviceCtl::wfFinish);
    QSignalSpy done(m_ctl.get(), &WfViewDeviceCtl::connectionDone);
    // Module time present at 100 s, so a later check can show that it is dropped on reconnection.
    auto state = QSharedPointer<KaModuleState>::create();
    state->moduleTime.present = true;
    state->moduleTime.seconds = 100;
    emit m_task->moduleStateUpdated(state);
    QVERIFY(m_ctl->moduleTime().present);

    request();
    emit m_task->wfReadStarted(QSharedPointer<KaWfInfo>::create());
    // The Error status ends both the pending request and the read: wfFinish fires once, and the
    // control is neither busy nor connected.
    setStatus(Status::Error);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!m_ctl->isBusy());
    QVERIFY(!m_ctl->isConnected());
    // Disconnected after Error finds nothing left to finish and is not a connection.
    setStatus(Status::Disconnected);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(done.size(), 0);

    // The first Connected after the loss emits connectionDone and drops the module time from
    // before.
    setStatus(Status::Connected);
    QCOMPARE(done.size(), 1);
    QVERIFY(!m_ctl->moduleTime().present);
    // A second Connected in a row is not a new connection.
    setStatus(Status::Connected);
    QCOMPARE(done.size(), 1);
}

void tst_WfViewDeviceCtl::lastStateOfTheTask()
{
    // A task never started has no state and is disconnected.
    WfViewDeviceCtl ctl(m_task.get(), m_cfg, QStringLiteral("m"));
    QCOMPARE(ctl.connectionStatus().status, int(Status::Disconnected));
    QVERIFY(!ctl.moduleTime().present);
}

void tst_WfViewDeviceCtl::streamRequests()
{
    QSignalSpy start(m_ctl.get(), &WfViewDeviceCtl::streamStartRequested);
    QSignalSpy stop(m_ctl.get(), &WfViewDeviceCtl::streamStopRequested);
    // The task gives the frame being read up for the stream.
    request();
    emit m_task->wfManualRequested(7);
    emit m_task->wfReadStarted(QSharedPointer<KaWfInfo>::create());
    QVERIFY(m_ctl->isBusy());
    // Starting the stream gives up the manual frame being read, so the control stops being busy.
    m_ctl->streamStart(250);
    QVERIFY(!m_ctl->isBusy());
    // A stream frame cut short by the stop never finishes.
    emit m_task->wfReadStarted(QSharedPointer<KaWfInfo>::create());
    // A frame begun during the stream counts as reading until the stop.
    QVERIFY(m_ctl->isReading());
    m_ctl->streamStop();
    QVERIFY(!m_ctl->isBusy());
    QCOMPARE(start.size(), 1);
    // The stream start carries the mask 0x2 of channel 1 and the 250 passed to streamStart.
    QCOMPARE(start.first().at(0).toUInt(), 0x2u);
    QCOMPARE(start.first().at(1).toUInt(), 250u);
    QCOMPARE(stop.size(), 1);
}

QTEST_MAIN(tst_WfViewDeviceCtl)
#include "tst_wfviewdevicectl.moc"
