#include "tests/application/wfrecorder.h"
#include "tests/peers/peerwait.h"

#include "application/kadeviceopcstreamreceivetask.h"
#include "application/kadevicetaskerrors.h"
#include "application/kadevicetaskhandle.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamoduleopcuaerrors.h"
#include "opcua/serviceheaders.h"
#include "opcuatestproxy.h"
#include "opcuatestserver.h"
#include "tests/peers/machinelateness.h"

#include <QFile>
#include <QScopeGuard>
#include <QTcpServer>
#include <QtTest>

#include <atomic>
#include <ctime>
#include <memory>

#include <sys/syscall.h>
#include <unistd.h>

using namespace TkMeas;

namespace {

// The server's signal: word = ((ch * 1000000 + n) << 4) | (n % sync == 0),
// so with a first scale of 1/16 a sample in volts is ch * 1000000 + n.
qint64 sampleIndex(int ch, double volts)
{
    return qint64(volts) - qint64(ch) * 1000000;
}

// The blocks of 50 ms the silent server publishes before it falls silent.
constexpr int silentAfterBlocks = 10;

qint64 stampMs(const KaTimeStamp &ts)
{
    // Seconds since 1601, as OPC UA time stamps count them.
    return ts.seconds * 1000 + ts.nanoseconds / 1000000 - 11644473600000LL;
}

// A thread's time on a processor and waiting for one, in ms; -1 where the
// kernel does not tell. A thread that spins is always the one or the other,
// however busy the machine; one that sleeps is neither.
double threadBusyMs(qint64 tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return -1;
    return (fields.at(0).toLongLong() + fields.at(1).toLongLong()) / 1e6;
}

} // namespace

// The stream task against the node-opcua peer serving a module's stream
// nodes: frames of the chosen duration, every sample once, in order.
class tst_KaDeviceOpcStreamReceiveTask : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void frames_data();
    void frames();
    void twoChannelsFollowTheFirstRate();
    void startFailures_data();
    void startFailures();
    void longestFrame_data();
    void longestFrame();
    void noChannelWaitsWithoutSpinning();
    void stopDuringFrame();
    void stopEndsTheExchangeInFlight_data();
    void stopEndsTheExchangeInFlight();
    void lostServerStopsTheTask();
    void silentServerEndsTheTaskWithTheReceiveTimeout();

private:
    KaDeviceTaskHandle launch(uint mask, uint frameMs, WfRecorder &recorder, QList<TkError> &errors,
                              quint16 port = 0, int receiveTimeoutMs = 0);
    // Every frame of every channel continues the one before it.
    void checkContinuity(const QList<WfRecorder::Frame> &frames, const QList<int> &syncs);

    OpcUaTestServer m_server;
    // One fresh server for each frame test with blocks of its own length, in
    // the first one's node, and one to lose: node takes seconds to come up,
    // so that one is launched once the first is ready and comes up while it
    // is used.
    OpcUaTestServer m_blocks20;
    OpcUaTestServer m_blocks33;
    OpcUaTestServer m_lost;
    // Stays connected and stops publishing after its first blocks.
    OpcUaTestServer m_silent;
    int m_baseThreads = 0;
};

void tst_KaDeviceOpcStreamReceiveTask::initTestCase()
{
    KaDeviceTaskMetaTypes::registerAll();
    QVERIFY2(m_server.launch(R"([
        {"enabled":true,"rate":25600,"scale1":0.0625,"syncPeriod":1000},
        {"enabled":true,"rate":12800,"scale1":0.0625,"syncPeriod":640},
        {"enabled":true,"rate":0},
        {"enabled":false}])"),
             qPrintable(m_server.error()));
    const QByteArray oneChannel
            = R"([{"enabled":true,"rate":25600,"scale1":0.0625,"syncPeriod":1000}])";
    QVERIFY2(m_blocks20.launchBeside(m_server, oneChannel, 20), qPrintable(m_blocks20.error()));
    QVERIFY2(m_blocks33.launchBeside(m_server, oneChannel, 33), qPrintable(m_blocks33.error()));
    QVERIFY2(m_silent.launchBeside(m_server,
                                   QByteArray(R"([{"enabled":true,"rate":25600,"scale1":0.0625,)")
                                           + R"("syncPeriod":1000,"stallAtBlock":)"
                                           + QByteArray::number(silentAfterBlocks) + "}]"),
             qPrintable(m_silent.error()));
    QVERIFY2(m_server.waitReady(), qPrintable(m_server.error()));
    QVERIFY2(m_lost.launch(R"([{"enabled":true,"rate":25600,"scale1":0.0625}])"),
             qPrintable(m_lost.error()));
    const QString first = m_server.firstExchange();
    QVERIFY2(first.isEmpty(), qPrintable(first));
}

void tst_KaDeviceOpcStreamReceiveTask::init()
{
    m_baseThreads = HLBgTaskLauncher::instance()->threadCount();
}

void tst_KaDeviceOpcStreamReceiveTask::cleanup()
{
    QTRY_COMPARE(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads);
}

KaDeviceTaskHandle tst_KaDeviceOpcStreamReceiveTask::launch(uint mask, uint frameMs,
                                                            WfRecorder &recorder,
                                                            QList<TkError> &errors, quint16 port,
                                                            int receiveTimeoutMs)
{
    auto *task = new KaDeviceOpcStreamReceiveTask(QStringLiteral("127.0.0.1"), mask, frameMs);
    task->setPort(port ? port : m_server.port());
    if (receiveTimeoutMs)
        task->setReceiveTimeout(receiveTimeoutMs);
    KaDeviceTaskHandle handle(task);
    recorder.attach(task);
    connect(task, &KaDeviceOpcStreamReceiveTask::errorOccured, &recorder,
            [&errors](TkError err) { errors.append(err); });
    HLBgTaskLauncher::instance()->launch(task, true);
    return handle;
}

void tst_KaDeviceOpcStreamReceiveTask::checkContinuity(const QList<WfRecorder::Frame> &frames,
                                                       const QList<int> &syncs)
{
    QList<qint64> next;
    for (const WfRecorder::Frame &frame : frames) {
        QCOMPARE(frame.size(), syncs.size());
        for (int i = 0; i < frame.size(); ++i) {
            const KaDeviceWfChData &data = *frame.at(i);
            const int ch = data.chInfo->channel;
            QList<int> marks;
            for (int k = 0; k < data.samples.size(); ++k) {
                const qint64 n = sampleIndex(ch, data.samples.at(k));
                if (next.size() > i)
                    QCOMPARE(n, next[i]);
                else
                    next.append(n);
                next[i] = n + 1;
                if (n % syncs.at(i) == 0)
                    marks.append(k);
            }
            QCOMPARE(data.marks, marks);
        }
    }
}

void tst_KaDeviceOpcStreamReceiveTask::frames_data()
{
    QTest::addColumn<uint>("frameMs");
    QTest::addColumn<int>("serverBlockMs");
    QTest::addColumn<int>("samples");
    QTest::addColumn<QList<uint>>("firstProgress");

    // The block asked of the client is the frame up to 50 ms: a 20 ms frame
    // is one block, a 200 ms frame four.
    QTest::newRow("20 ms") << 20u << 20 << 512 << QList<uint>{512};
    QTest::newRow("200 ms") << 200u << 50 << 5120 << QList<uint>{1280, 2560, 3840, 5120};
    // A block of 33 ms holds 844 samples, the frame 845: the last sample
    // comes with the next pass over the channels.
    QTest::newRow("rounded to the nearest sample") << 33u << 33 << 845 << QList<uint>{844, 845};
}

void tst_KaDeviceOpcStreamReceiveTask::frames()
{
    QFETCH(uint, frameMs);
    QFETCH(int, samples);
    QFETCH(int, serverBlockMs);
    QFETCH(QList<uint>, firstProgress);

    // The server's blocks as long as the client's, so every block carries
    // the time stamp of its own last sample.
    OpcUaTestServer &server = serverBlockMs == 20 ? m_blocks20
            : serverBlockMs == 33                 ? m_blocks33
                                                  : m_server;
    QVERIFY2(server.waitReady(), qPrintable(server.error()));
    const int serverBlock = serverBlockMs * 25600 / 1000;
    WfRecorder recorder;
    QList<TkError> errors;
    KaDeviceTaskHandle task = launch(0x1, frameMs, recorder, errors, server.port());
    QTRY_VERIFY_WITH_TIMEOUT(recorder.finished.size() >= 4, 20000);
    task.requestStop();
    QTRY_VERIFY(!task.isRunning());
    QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).text()));

    QCOMPARE(recorder.progress.mid(0, firstProgress.size()), firstProgress);
    const QSharedPointer<KaWfInfo> first = recorder.started.first();
    QCOMPARE(first->id, quint16(0));
    QVERIFY(first->manualRequest);
    QCOMPARE(first->sourceNum, quint16(0));
    QCOMPARE(first->chMask, 0x1u);
    QCOMPARE(first->samplesPerCh, quint32(samples));
    QCOMPARE(first->freq, 25600.0);
    QCOMPARE(first->value66, 1u);
    for (const WfRecorder::Frame &frame : qAsConst(recorder.finished)) {
        QCOMPARE(frame.first()->samples.size(), samples);
        // Held as long as the frame is shown: no slack beyond its samples.
        QCOMPARE(frame.first()->samples.capacity(), samples);
        // Stamped with the frame's last sample before it left.
        const KaTimeStamp &stamp = frame.first()->wfInfo->timeStamp;
        QVERIFY(stamp.present);
        const qint64 last = sampleIndex(0, frame.first()->samples.last());
        const qint64 blockLast = (last / serverBlock + 1) * serverBlock - 1;
        const qint64 expectedMs = server.t0Ms() + qint64(blockLast * 1000.0 / 25600)
                - qint64((blockLast - last) * 1000.0 / 25600);
        QVERIFY2(qAbs(stampMs(stamp) - expectedMs) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(stampMs(stamp)).arg(expectedMs)));
        // The date-time is that of the block's last sample, unmoved.
        const qint64 blockLastMs = server.t0Ms() + qint64(blockLast * 1000.0 / 25600);
        QVERIFY(stamp.dateTime.isValid());
        QVERIFY2(qAbs(stamp.dateTime.toMSecsSinceEpoch() - blockLastMs) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2")
                                    .arg(stamp.dateTime.toMSecsSinceEpoch())
                                    .arg(blockLastMs)));
        QCOMPARE(frame.first()->wfInfo->samplesPerCh, quint32(samples));
    }
    // What was emitted while a frame filled is never written afterwards.
    for (const QSharedPointer<KaWfInfo> &info : qAsConst(recorder.started))
        QVERIFY(!info->timeStamp.present);
    checkContinuity(recorder.finished, {1000});
}

void tst_KaDeviceOpcStreamReceiveTask::twoChannelsFollowTheFirstRate()
{
    WfRecorder recorder;
    QList<TkError> errors;
    KaDeviceTaskHandle task = launch(0x3, 100, recorder, errors);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.finished.size() >= 3, 20000);
    task.requestStop();
    QTRY_VERIFY(!task.isRunning());
    QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).text()));
    const WfRecorder::Frame &frame = recorder.finished.first();
    QCOMPARE(frame.size(), 2);
    // Both channels hold 100 ms of the first channel's rate.
    QCOMPARE(frame.at(0)->samples.size(), 2560);
    QCOMPARE(frame.at(1)->samples.size(), 2560);
    QCOMPARE(frame.at(0)->wfInfo->samplesPerCh, 2560u);
    QCOMPARE(frame.at(0)->wfInfo, frame.at(1)->wfInfo);
    QCOMPARE(frame.at(1)->chInfo->channel, quint16(1));
    QCOMPARE(frame.at(0)->wfInfo->freqPrecise, 25600.0);
    QCOMPARE(recorder.started.first()->samplesPerCh * 2, recorder.progress.value(-1, 5120));
    // Told after every block received, summed over the channels: blocks of
    // 1280 and 640 samples, the first channel done after its second.
    QCOMPARE(recorder.progress.mid(0, 7),
             (QList<uint>{1280, 1920, 3200, 3840, 4480, 5120, 1280}));
    checkContinuity(recorder.finished, {1000, 640});
}

void tst_KaDeviceOpcStreamReceiveTask::startFailures_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<uint>("frameMs");
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("type");

    QTest::newRow("frame time 0") << 0x1u << 0u << false
                                  << KaDeviceTaskErrors::streamFrameTimeInvalid(0).code()
                                  << KaErrors::typeProto();
    QTest::newRow("absurd frame time")
            << 0x1u << 0xFFFFFFFFu << false << KaDeviceTaskErrors::streamFrameTimeInvalid(0).code()
            << KaErrors::typeProto();
    QTest::newRow("sample rate 0")
            << 0x4u << 100u << false << KaModuleOpcUaErrors::chSampleRateInvalid(2, 0).code()
            << KaModuleOpcUaErrors::type();
    QTest::newRow("channel not enabled")
            << 0x8u << 100u << false << KaErrors::acqChNotEnabled(3).code()
            << KaErrors::typeProto();
    QTest::newRow("no server") << 0x1u << 100u << true << KaErrors::cannotSetupConnection().code()
                               << KaErrors::typeProto();
}

void tst_KaDeviceOpcStreamReceiveTask::startFailures()
{
    QFETCH(uint, mask);
    QFETCH(uint, frameMs);
    QFETCH(bool, closedPort);
    QFETCH(int, code);
    QFETCH(QString, type);

    quint16 port = 0;
    if (closedPort) {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    WfRecorder recorder;
    QList<TkError> errors;
    KaDeviceTaskHandle task = launch(mask, frameMs, recorder, errors, port);
    QTRY_VERIFY_WITH_TIMEOUT(!task.isRunning(), 15000);
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(errors.first().code(), code);
    QCOMPARE(errors.first().type(), type);
    QVERIFY(recorder.started.isEmpty());
}

void tst_KaDeviceOpcStreamReceiveTask::longestFrame_data()
{
    QTest::addColumn<uint>("frameMs");
    QTest::addColumn<bool>("accepted");
    // At 25600 samples a second, 163840 ms hold 2^22 samples, the most a
    // frame takes; a millisecond more is the first frame time refused.
    QTest::newRow("the longest frame") << 163840u << true;
    QTest::newRow("a millisecond longer") << 163841u << false;
}

// The longest frame the task cuts, beside the first it refuses: the
// refusal says which frame time, the accepted one is announced whole.
void tst_KaDeviceOpcStreamReceiveTask::longestFrame()
{
    QFETCH(uint, frameMs);
    QFETCH(bool, accepted);
    QCOMPARE(KaDeviceOpcStreamReceiveTask::maxSamplesPerFrame, 1u << 22);
    WfRecorder recorder;
    QList<TkError> errors;
    KaDeviceTaskHandle task = launch(0x1, frameMs, recorder, errors);
    if (accepted) {
        // A refusal ends the wait as well, and says why.
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.started.isEmpty() || !errors.isEmpty(), 15000);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).text()));
        QCOMPARE(recorder.started.first()->samplesPerCh, quint32(1u << 22));
        QVERIFY(task.isRunning());
        task.requestStop();
        QTRY_VERIFY_WITH_TIMEOUT(!task.isRunning(), 15000);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).text()));
        return;
    }
    // A frame that starts ends the wait as well, and fails at once.
    const auto stop = qScopeGuard([&task] { task.requestStop(); });
    QTRY_VERIFY_WITH_TIMEOUT(!task.isRunning() || !recorder.started.isEmpty(), 15000);
    QVERIFY2(recorder.started.isEmpty(), "a frame time past the longest was taken");
    QTRY_COMPARE(errors.size(), 1);
    const TkError expected = KaDeviceTaskErrors::streamFrameTimeInvalid(frameMs);
    QCOMPARE(errors.first().code(), expected.code());
    QCOMPARE(errors.first().type(), expected.type());
    QCOMPARE(errors.first().text(),
             QStringLiteral("Stream frame time of 163841 ms is out of range"));
    QVERIFY(recorder.started.isEmpty());
}

void tst_KaDeviceOpcStreamReceiveTask::noChannelWaitsWithoutSpinning()
{
    WfRecorder recorder;
    QList<TkError> errors;
    KaDeviceTaskHandle task = launch(0, 100, recorder, errors);
    // Its start is over once a call queued into its thread has run there.
    std::atomic<qint64> tid{0};
    QVERIFY(task.post([&tid](HLBgTask *) { tid = qint64(::syscall(SYS_gettid)); }));
    QTRY_VERIFY_WITH_TIMEOUT(tid != 0, PeerWait::tryMs());
    QVERIFY(task.isRunning());
    const double busyBefore = threadBusyMs(tid);
    QVERIFY(busyBefore >= 0);
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(1000);
    const double busy = threadBusyMs(tid) - busyBefore;
    QVERIFY2(busy < 0.3 * wall.elapsed(),
             qPrintable(QStringLiteral("%1 ms of %2").arg(busy).arg(wall.elapsed())));
    QVERIFY(task.isRunning());
    QVERIFY(recorder.started.isEmpty());
    QVERIFY(errors.isEmpty());
    task.requestStop();
    QTRY_VERIFY(!task.isRunning());
}

void tst_KaDeviceOpcStreamReceiveTask::stopDuringFrame()
{
    WfRecorder recorder;
    QList<TkError> errors;
    KaDeviceTaskHandle task = launch(0x1, 3000, recorder, errors);
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.progress.isEmpty(), 15000);
    task.requestStop();
    QTRY_VERIFY_WITH_TIMEOUT(!task.isRunning(), 5000);
    QTRY_COMPARE(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads);
    QCoreApplication::processEvents();
    QVERIFY(recorder.finished.isEmpty());
    QVERIFY(errors.isEmpty());
    QVERIFY(recorder.progress.last() < 3 * 25600u);
}

void tst_KaDeviceOpcStreamReceiveTask::stopEndsTheExchangeInFlight_data()
{
    QTest::addColumn<bool>("streaming"); // else in the handshake
    QTest::addColumn<bool>("answers"); // the server answers from the stop on
    // The subscription and the session are closed within the stop.
    QTest::newRow("a server that answers") << true << true;
    // Given up on: the socket closed, nothing waited out.
    QTest::newRow("a server that hangs") << true << false;
    QTest::newRow("a handshake that never ends") << false << false;
}

// A stop ends the exchange in flight within half a second, whatever the
// server does, and nothing is reported after it: no error, no frame.
void tst_KaDeviceOpcStreamReceiveTask::stopEndsTheExchangeInFlight()
{
    QFETCH(bool, streaming);
    QFETCH(bool, answers);
    OpcUaTestProxy proxy(m_server.port());
    QVERIFY(proxy.listen());
    if (!streaming)
        proxy.hang();
    WfRecorder recorder;
    QList<TkError> errors;
    // Only the stop can end the task in time: its own limits are far off.
    KaDeviceTaskHandle task = launch(0x1, 3000, recorder, errors, proxy.port(), 60000);
    if (streaming)
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.progress.isEmpty() || !errors.isEmpty(),
                                 PeerWait::tryMs());
    else
        QTRY_COMPARE_WITH_TIMEOUT(proxy.openConnections(), 1, PeerWait::tryMs());
    QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).text()));
    if (!answers)
        proxy.hang();

    const MachineLateness lateness;
    const qint64 from = MachineLateness::nowMs();
    task.requestStop();
    const bool stopped = QTest::qWaitFor([&task] { return !task.isRunning(); },
                                         int(PeerWait::scaledMs(10000)));
    const qint64 to = MachineLateness::nowMs();
    const QString figures = QStringLiteral("stopped after %1 ms; %2")
                                    .arg(to - from)
                                    .arg(lateness.describe(from, to));
    qInfo("%s", qPrintable(figures));
    QVERIFY2(stopped && to - from <= lateness.allowedMs(PeerWait::scaledMs(500), from, to),
             qPrintable(figures));
    QVERIFY(PeerWait::runDue(0));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).text()));
    QVERIFY(recorder.finished.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(proxy.openConnections(), 0, PeerWait::tryMs());
    QCOMPARE(proxy.connectionsClosedByClient(), 1);
    const int closes = answers ? 1 : 0;
    QCOMPARE(proxy.requestsOfType(OpcUa::TypeId::DeleteMonitoredItemsRequest), closes);
    QCOMPARE(proxy.requestsOfType(OpcUa::TypeId::DeleteSubscriptionsRequest), closes);
    QCOMPARE(proxy.requestsOfType(OpcUa::TypeId::CloseSessionRequest), closes);
}

void tst_KaDeviceOpcStreamReceiveTask::lostServerStopsTheTask()
{
    OpcUaTestServer &server = m_lost;
    QVERIFY2(server.waitReady(), qPrintable(server.error()));
    WfRecorder recorder;
    QList<TkError> errors;
    KaDeviceTaskHandle task = launch(0x1, 100, recorder, errors, server.port(), 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.finished.isEmpty(), 15000);
    server.kill();
    // The task stops itself with one error, the partial frame dropped.
    QTRY_VERIFY_WITH_TIMEOUT(!task.isRunning(), 10000);
    QTRY_COMPARE(errors.size(), 1);
    QVERIFY(!errors.first().isSuccess());
    QCOMPARE(recorder.started.size(), recorder.finished.size() + 1);
}

void tst_KaDeviceOpcStreamReceiveTask::silentServerEndsTheTaskWithTheReceiveTimeout()
{
    QVERIFY2(m_silent.waitReady(), qPrintable(m_silent.error()));
    constexpr int receiveTimeoutMs = 1000;
    auto *task = new KaDeviceOpcStreamReceiveTask(QStringLiteral("127.0.0.1"), 0x1, 100);
    task->setPort(m_silent.port());
    task->setReceiveTimeout(receiveTimeoutMs);
    KaDeviceTaskHandle handle(task);
    WfRecorder recorder;
    recorder.attach(task);
    QList<TkError> errors;
    connect(task, &KaDeviceOpcStreamReceiveTask::errorOccured, &recorder,
            [&errors](TkError err) { errors.append(err); });
    // When the last samples came and when the error was raised, taken in
    // the task's thread as it emits; shared with it, since a task stopped
    // when the test fails may still emit after the test has returned.
    struct Times
    {
        QElapsedTimer clock;
        std::atomic<qint64> lastProgressMs{-1};
        std::atomic<qint64> errorMs{-1};
    };
    const auto times = std::make_shared<Times>();
    times->clock.start();
    connect(
            task, &KaDeviceOpcStreamReceiveTask::wfReadProgress, task,
            [times] { times->lastProgressMs = times->clock.elapsed(); }, Qt::DirectConnection);
    connect(
            task, &KaDeviceOpcStreamReceiveTask::errorOccured, task,
            [times] { times->errorMs = times->clock.elapsed(); }, Qt::DirectConnection);
    HLBgTaskLauncher::instance()->launch(task, true);
    // A task that never ends by itself is stopped when the test fails.
    const auto stopAtEnd = qScopeGuard([&handle] { handle.requestStop(); });

    // The session goes on: only the receive time-out can end the task, and
    // must.
    const qint64 boundMs = qMin<qint64>(30000, PeerWait::deadline().remainingTime());
    const bool ended = QTest::qWaitFor([&] { return !errors.isEmpty() && !handle.isRunning(); },
                                       int(boundMs));
    QVERIFY2(ended,
             qPrintable(QStringLiteral("after %1 ms: %2 frames, %3 samples into the next, "
                                       "%4 errors, task %5")
                                .arg(times->clock.elapsed())
                                .arg(recorder.finished.size())
                                .arg(recorder.progress.value(recorder.progress.size() - 1))
                                .arg(errors.size())
                                .arg(handle.isRunning() ? "running" : "stopped")));
    QCOMPARE(errors.size(), 1);
    const TkError timeout = KaErrors::streamDataRecvTimeout();
    QVERIFY2(errors.first().code() == timeout.code() && errors.first().type() == timeout.type(),
             qPrintable(errors.first().text()));
    const qint64 silentMs = times->errorMs - times->lastProgressMs;
    QVERIFY2(silentMs >= receiveTimeoutMs,
             qPrintable(QStringLiteral("error %1 ms after the last samples").arg(silentMs)));

    // Every block the server published, in whole frames of 2560 samples;
    // the frame it fell silent in is dropped.
    QCOMPARE(recorder.finished.size(), silentAfterBlocks * 1280 / 2560);
    QCOMPARE(recorder.started.size(), recorder.finished.size() + 1);
    checkContinuity(recorder.finished, {1000});
}

QTEST_GUILESS_MAIN(tst_KaDeviceOpcStreamReceiveTask)
#include "tst_kadeviceopcstreamreceivetask.moc"
