#include "tests/application/pollrecorder.h"
#include "tests/measurement/module/kasimfixture.h"
#include "tests/peers/machinelateness.h"
#include "tests/peers/peerwait.h"

#include "application/kadevicepolltask.h"
#include "application/kadevicereqstate.h"
#include "application/kadevicetaskerrors.h"
#include "application/kamoduleplugin.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/errors/hlerrors.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/stderrors.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamodulembblocks.h"
#include "measurement/module/kamoduletypes.h"
#include "opcuatestserver.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTcpServer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

using namespace TkMeas;

namespace {

bool sameError(const TkError &a, const TkError &b)
{
    return a.code() == b.code() && a.type() == b.type();
}

QSharedPointer<KaWfReqData> wfRequest(quint32 chMask, quint32 samples)
{
    auto req = QSharedPointer<KaWfReqData>::create();
    req->chMask = chMask;
    req->samples = samples;
    return req;
}

QString describe(const TkError &e)
{
    return QStringLiteral("%1 %2 %3").arg(e.type()).arg(e.code()).arg(e.text());
}

// Why frame differs from what the simulator served for waveform id: the
// channels of mask in order, each sample word with its flags cleared times
// the simulator's scale, a mark where bit 0 is set; empty when it does not.
QString servedFrameMismatch(const QList<QSharedPointer<KaDeviceWfChData>> &frame,
                            const KaSimModule &module, quint16 id, quint32 mask, int samples)
{
    QList<int> channels;
    for (int ch = 0; ch < 32; ++ch) {
        if (mask >> ch & 1)
            channels.append(ch);
    }
    if (frame.size() != channels.size())
        return QStringLiteral("%1 channels, not %2").arg(frame.size()).arg(channels.size());
    for (int i = 0; i < frame.size(); ++i) {
        const KaDeviceWfChData &data = *frame.at(i);
        if (data.wfInfo->id != id || data.chInfo->channel != channels.at(i))
            return QStringLiteral("waveform %1 channel %2, not %3 channel %4")
                    .arg(data.wfInfo->id)
                    .arg(data.chInfo->channel)
                    .arg(id)
                    .arg(channels.at(i));
        const QVector<qint32> served = KaSimModule::samples(
                module.options(), module.hardware().adcFreq, channels.at(i), 0, samples, id);
        if (data.samples.size() != served.size())
            return QStringLiteral("channel %1: %2 samples, not %3")
                    .arg(channels.at(i))
                    .arg(data.samples.size())
                    .arg(served.size());
        QList<int> marks;
        for (int k = 0; k < served.size(); ++k) {
            const double volts = double(served.at(k) & ~0xF) * double(KaSimModule::sampleScale);
            if (data.samples.at(k) != volts)
                return QStringLiteral("channel %1 sample %2: %3, not %4")
                        .arg(channels.at(i))
                        .arg(k)
                        .arg(data.samples.at(k))
                        .arg(volts);
            if (served.at(k) & 1)
                marks.append(k);
        }
        if (data.marks != marks)
            return QStringLiteral("channel %1: %2 marks, not %3")
                    .arg(channels.at(i))
                    .arg(data.marks.size())
                    .arg(marks.size());
    }
    return QString();
}

// Established TCP connections of this network namespace to a loopback port:
// the client ends of the sessions with the server on that port.
int connectionsTo(quint16 port)
{
    QFile file(QStringLiteral("/proc/net/tcp"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    const QByteArray remote
            = QByteArray(":") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // sl local_address rem_address st ...; state 01 is ESTABLISHED.
        if (fields.size() > 3 && fields.at(2).endsWith(remote) && fields.at(3) == "01")
            ++count;
    }
    return count;
}

// Every processor kept busy by threads of this process until destroyed, as
// the other work of a loaded program competes with the module threads.
class BusyThreads
{
public:
    BusyThreads()
    {
        const int n = std::max(2, QThread::idealThreadCount());
        for (int i = 0; i < n; ++i) {
            m_threads.emplace_back([this] {
                volatile quint64 x = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    x = x + 1;
            });
        }
    }
    ~BusyThreads()
    {
        m_stop = true;
        for (std::thread &t : m_threads)
            t.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Keeps one thread of this process from running for a while, as a crowded
// machine does: that thread alone is given the last processor of the
// process, and a thread of real-time priority takes that processor for the
// hold, while every other thread of the process stays on the others.
class ProcessorHold
{
public:
    explicit ProcessorHold(pid_t tid)
        : m_tid(tid)
    {
        cpu_set_t all;
        CPU_ZERO(&all);
        if (sched_getaffinity(0, sizeof(all), &all) != 0 || CPU_COUNT(&all) < 2) {
            m_error = QStringLiteral("needs two processors");
            return;
        }
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &all))
                m_cpu = cpu;
        }
        cpu_set_t others = all;
        CPU_CLR(m_cpu, &others);
        cpu_set_t held;
        CPU_ZERO(&held);
        CPU_SET(m_cpu, &held);
        for (const QString &name :
             QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const pid_t t = pid_t(name.toInt());
            cpu_set_t before;
            if (t <= 0 || sched_getaffinity(t, sizeof(before), &before) != 0)
                continue;
            if (sched_setaffinity(t, sizeof(cpu_set_t), t == m_tid ? &held : &others) == 0)
                m_pinned.append({t, before});
        }
        m_thread = std::thread([this, held] {
            pthread_setaffinity_np(pthread_self(), sizeof(held), &held);
            sched_param param{};
            param.sched_priority = 1;
            const bool realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
            std::unique_lock<std::mutex> lock(m_mutex);
            m_realTime = realTime;
            m_ready = true;
            m_changed.notify_all();
            for (;;) {
                m_changed.wait(lock, [this] { return m_holdMs > 0 || m_quit; });
                if (m_quit)
                    return;
                const int ms = m_holdMs;
                lock.unlock();
                QElapsedTimer spin;
                spin.start();
                while (spin.elapsed() < ms) { }
                lock.lock();
                m_holdMs = 0;
                ++m_holds;
                m_changed.notify_all();
            }
        });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ready; });
        if (!m_realTime)
            m_error = QStringLiteral("real-time priority refused (needs root)");
    }
    ~ProcessorHold()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
        for (const auto &p : qAsConst(m_pinned))
            sched_setaffinity(p.first, sizeof(cpu_set_t), &p.second);
    }
    QString error() const { return m_error; }
    // Takes the processor for ms from now; returns at once.
    void start(int ms)
    {
        m_waitedBefore = runQueueWaitNs();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_holdMs = ms;
        m_changed.notify_all();
    }
    // Until the hold has ended; how long the held thread waited for its
    // processor meanwhile.
    qint64 waitEndMs()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_holdMs == 0; });
        lock.unlock();
        // The held thread runs again once the hold ends.
        QThread::msleep(50);
        return (runQueueWaitNs() - m_waitedBefore) / 1000000;
    }

private:
    qint64 runQueueWaitNs() const
    {
        QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(m_tid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        return stat.readAll().simplified().split(' ').value(1).toLongLong();
    }

    const pid_t m_tid;
    int m_cpu = -1;
    QString m_error;
    QList<QPair<pid_t, cpu_set_t>> m_pinned;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ready = false;
    bool m_realTime = false;
    bool m_quit = false;
    int m_holdMs = 0;
    int m_holds = 0;
    qint64 m_waitedBefore = 0;
};

// The device tasks' warnings while it exists, as the program's log shows
// them ("<module> dropped: <error>"); the messages go on to the handler
// before.
class DeviceWarnings
{
public:
    DeviceWarnings()
    {
        {
            QMutexLocker locker(&s_mutex);
            s_lines.clear();
        }
        s_previous = qInstallMessageHandler(handler);
    }
    ~DeviceWarnings() { qInstallMessageHandler(s_previous); }
    DeviceWarnings(const DeviceWarnings &) = delete;
    DeviceWarnings &operator=(const DeviceWarnings &) = delete;

    QStringList lines() const
    {
        QMutexLocker locker(&s_mutex);
        return s_lines;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
    {
        if (type == QtWarningMsg && qstrcmp(context.category, "ka.devices") == 0) {
            QMutexLocker locker(&s_mutex);
            s_lines.append(msg);
        }
        if (s_previous)
            s_previous(type, context, msg);
    }

    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// What the simulator's journal tells of the state reads around the stop of
// its livebit: when it served the last read before the stop, and those
// after it up to the next connection's first read; microseconds of its clock.
struct StoppedLivebitReads
{
    QString error;
    qint64 lastBeforeUs = -1;
    QList<qint64> afterUs;

    static StoppedLivebitReads from(const QList<KaSimModule::JournalEntry> &journal)
    {
        const QString stateRead = QStringLiteral("read %1").arg(KaModuleMbBlocks::stateReg);
        const QString open = QStringLiteral("read %1").arg(KaModuleMbBlocks::identityReg);
        StoppedLivebitReads reads;
        bool stopped = false;
        for (const KaSimModule::JournalEntry &e : journal) {
            if (e.entry == QLatin1String("livebit stop")) {
                stopped = true;
            } else if (stopped && e.entry == open) {
                break;
            } else if (e.entry == stateRead) {
                if (stopped)
                    reads.afterUs.append(e.us);
                else
                    reads.lastBeforeUs = e.us;
            }
        }
        if (!stopped)
            reads.error = QStringLiteral("no stop in the journal");
        else if (reads.lastBeforeUs < 0 || reads.afterUs.isEmpty())
            reads.error = QStringLiteral("no state read before or after the stop");
        return reads;
    }
    // From the last read that changed the livebit to the one that failed,
    // and to the read before that.
    double spanMs() const { return (afterUs.last() - lastBeforeUs) / 1000.0; }
    double spanBeforeMs() const
    {
        return ((afterUs.size() > 1 ? afterUs.at(afterUs.size() - 2) : lastBeforeUs) - lastBeforeUs)
                / 1000.0;
    }
};

// The figures a livebit error gives its reader: over how many state reads
// the livebit stayed the same, in how many ms, and the limit; empty when
// the text does not give them.
QList<qint64> livebitFigures(const QString &text)
{
    static const QRegularExpression figures(
            QStringLiteral("over (\\d+) state reads in (\\d+) ms; more than (\\d+) ms"));
    const QRegularExpressionMatch m = figures.match(text);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(3).toLongLong()};
}

} // namespace

// The poll task through the device monitor against the module simulator,
// with real threads and timers; its streams against the node-opcua peer.
class tst_KaDevicePollTask : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void firstCycleAndTimer();
    void oldFirmwareReadsLess();
    void configurationFollowsItsId();
    void livebitStallAndRecovery();
    void livebitStallCountsFromTheLastChange();
    void livebitWatchBesideLateness_data();
    void livebitWatchBesideLateness();
    void requests_data();
    void requests();
    void requestsWithoutModule();
    void manualWaveformRead();
    void onlyTheLastManualRequestIsRead_data();
    void onlyTheLastManualRequestIsRead();
    void newFrameReadWhileAnOlderIsAnnounced();
    void frameNeverAnnouncedEndsTheRequest();
    void frameReadEndsItsRequest();
    void failedWaveformInformation_data();
    void failedWaveformInformation();
    void waveformsWhileReceiveDisabledAreNotReadLater();
    void readByEventsReadsEachNewWaveformOnce_data();
    void readByEventsReadsEachNewWaveformOnce();
    void disabledChannelsAreNeverRead_data();
    void disabledChannelsAreNeverRead();
    void longFrameWaitsItsDurationAndTheMargin_data();
    void longFrameWaitsItsDurationAndTheMargin();
    void streamWithoutModuleIsRefused();
    void streamErrorBeforeAStopIsNotTold();
    void streamStartStopAndRestart();
    void streamFramesDoNotWaitForThePollThread();
    void stopEndsWaveformReadAndStream();
    void relaysEndWithTheirTask_data();
    void relaysEndWithTheirTask();
    void stopDuringWaveformRead_data();
    void stopDuringWaveformRead();
    void lateThreadKeepsItsModule_data();
    void lateThreadKeepsItsModule();
    void pollKeepsItsPaceDuringALongRead_data();
    void pollKeepsItsPaceDuringALongRead();
    void cycleReadsBlocksInOrderOnTheWire();
    void moduleOfAnotherKindIsReportedOnce();
    void moduleReplacedByAnotherKindIsTold();
    void stopInEveryState_data();
    void stopInEveryState();
    void readerOutlivesTheConnection();

private:
    // A simulator on the next loopback address and a poll task for it that
    // polls every pollMs: shorter than the program's, except where the
    // timing itself is checked.
    static constexpr int fastPollMs = 100;
    bool startModule(const KaSimModuleOptions &opts = KaSimModuleOptions(), bool listening = true,
                     int pollMs = fastPollMs, int timeoutMs = 1000);
    // A new poll task for the module on m_host, with its recorder.
    void newTask(int pollMs = fastPollMs, int timeoutMs = 1000);
    bool waitConnected();
    // Runs f in the task's thread, as a view's queued request does.
    void inTask(std::function<void(KaDevicePollTask *)> f);
    // The same, returning once f has run; false when it did not in time.
    bool inTaskAndWait(std::function<void(KaDevicePollTask *)> f);
    // Switches reading on and asks for one frame, as the waveform window does.
    void requestFrame(quint32 chMask, quint32 samples);
    QSharedPointer<KaDevicePollTask> task() const { return m_task; }
    void stopTask();

    int m_hostNumber = 0;
    QString m_host;
    int m_baseThreads = 0;
    std::unique_ptr<KaSimFixture> m_sim;
    KaDevicePollTask *m_taskPtr = nullptr;
    QSharedPointer<KaDevicePollTask> m_task;
    std::unique_ptr<PollRecorder> m_rec;
    // One fresh server for each stream test, both in one node launched at
    // the start: node takes seconds to come up, the Modbus tests run
    // meanwhile.
    OpcUaTestServer m_streamServer;
    OpcUaTestServer m_stopServer;
    OpcUaTestServer m_heldServer;
    OpcUaTestServer m_relayServer;
};

void tst_KaDevicePollTask::initTestCase()
{
    KaDeviceTaskMetaTypes::registerAll();
    // As the program does at start-up.
    QVERIFY(KaModulePlugin::registerAll());
    const QByteArray channels = R"([{"enabled":true,"rate":25600,"scale1":0.0625}])";
    QVERIFY2(m_streamServer.launch(channels), qPrintable(m_streamServer.error()));
    QVERIFY2(m_stopServer.launchBeside(m_streamServer, channels), qPrintable(m_stopServer.error()));
    QVERIFY2(m_heldServer.launchBeside(m_streamServer, channels), qPrintable(m_heldServer.error()));
    QVERIFY2(m_relayServer.launchBeside(m_streamServer, channels),
             qPrintable(m_relayServer.error()));
    // A server that takes no first exchange fails the stream tests here, not
    // each at the end of its wait for frames.
    QVERIFY2(m_streamServer.waitReady(), qPrintable(m_streamServer.error()));
    const QString first = m_streamServer.firstExchange();
    QVERIFY2(first.isEmpty(), qPrintable(first));
    // A module that failed is opened again after a short rest, not the
    // program's two seconds: the tests wait for the reconnection.
    HLDevicesMonitor::Intervals intervals;
    intervals.passMs = 200;
    intervals.restartDelayMs = 200;
    HLDevicesMonitor::instance()->setIntervals(intervals);
    HLDevicesMonitor::instance()->start();
}

void tst_KaDevicePollTask::cleanupTestCase()
{
    // The monitor lets every module go when it stops.
    HLDevicesMonitor::instance()->stop();
}

void tst_KaDevicePollTask::init()
{
    m_baseThreads = HLBgTaskLauncher::instance()->threadCount();
}

void tst_KaDevicePollTask::cleanup()
{
    stopTask();
    // Nothing the task started is left running: no reader, no stream.
    QTRY_COMPARE_WITH_TIMEOUT(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads, 10000);
    m_rec.reset();
    m_sim.reset();
}

bool tst_KaDevicePollTask::startModule(const KaSimModuleOptions &opts, bool listening, int pollMs,
                                       int timeoutMs)
{
    m_host = KaSimFixture::loopbackHost(++m_hostNumber);
    if (listening) {
        m_sim.reset(new KaSimFixture(opts, m_host, 502));
        if (!m_sim->isListening()) {
            qWarning() << "cannot serve on" << m_host << "port 502 (needs root)";
            return false;
        }
    }
    newTask(pollMs, timeoutMs);
    return true;
}

void tst_KaDevicePollTask::newTask(int pollMs, int timeoutMs)
{
    const DeviceInfo info(Tessal_ACIN_TypeInfo::defaultType(), QString());
    const QSharedPointer<DeviceRef> ref(
            new KaDeviceRefIpAddr(info, QHostAddress(m_host), timeoutMs));
    m_taskPtr = new KaDevicePollTask(ref);
    m_taskPtr->setPollInterval(pollMs);
    m_rec.reset(new PollRecorder(m_taskPtr));
}

void tst_KaDevicePollTask::stopTask()
{
    if (!m_taskPtr)
        return;
    // The launcher deletes the task once it has stopped.
    QPointer<KaDevicePollTask> guard(m_taskPtr);
    m_taskPtr->stopRequest();
    m_taskPtr = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 10000);
}

bool tst_KaDevicePollTask::waitConnected()
{
    HLBgTaskLauncher::instance()->launch(m_taskPtr, true);
    // Until the first whole cycle (its configuration read included) is over.
    const bool connected = QTest::qWaitFor(
            [this] {
                return m_rec->lastStatus() == KaDeviceConnectionStatus::Connected
                        && m_rec->states.size() >= 2;
            },
            15000);
    if (!connected)
        qWarning() << "not connected:" << m_rec->lines;
    return connected;
}

void tst_KaDevicePollTask::inTask(std::function<void(KaDevicePollTask *)> f)
{
    KaDevicePollTask *t = m_taskPtr;
    QMetaObject::invokeMethod(t, [t, f] { f(t); });
}

bool tst_KaDevicePollTask::inTaskAndWait(std::function<void(KaDevicePollTask *)> f)
{
    const auto done = std::make_shared<std::atomic<bool>>(false);
    inTask([f, done](KaDevicePollTask *t) {
        f(t);
        *done = true;
    });
    return QTest::qWaitFor([done] { return done->load(); }, 10000);
}

void tst_KaDevicePollTask::requestFrame(quint32 chMask, quint32 samples)
{
    inTask([chMask, samples](KaDevicePollTask *t) {
        t->wfReceiveEnable();
        t->wfManualRequest(wfRequest(chMask, samples), nullptr);
    });
}

void tst_KaDevicePollTask::firstCycleAndTimer()
{
    QVERIFY(startModule(KaSimModuleOptions(), true, KaDevicePollTask::pollIntervalMs));
    m_sim->module().setJournalEnabled(true);
    QVERIFY(waitConnected());
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= 6, 5000);

    // Connection, clock identity, then one whole cycle; the next cycles
    // leave the configuration out.
    const QStringList cycle{QStringLiteral("state"),
                            QStringLiteral("diagnostic"),
                            QStringLiteral("channel 0"),
                            QStringLiteral("channel 1"),
                            QStringLiteral("channel 2"),
                            QStringLiteral("channel 3"),
                            QStringLiteral("relays ") + KaDoutChannelTypes::relayLP().id()};
    QStringList expected{QStringLiteral("device"),     QStringLiteral("status 2"),
                         QStringLiteral("clock"),      QStringLiteral("state"),
                         QStringLiteral("diagnostic"), QStringLiteral("config")};
    expected << cycle.mid(2) << cycle << cycle;
    QVERIFY2(m_rec->lines.mid(0, expected.size()) == expected, qPrintable(m_rec->lines.join(", ")));

    QCOMPARE(m_rec->devices.size(), 1);
    QCOMPARE(m_rec->devices.first()->ipAddrString(), m_host);
    QCOMPARE(m_rec->clockIds.first()->id(), KaSimModuleOptions().clockId);
    QCOMPARE(m_rec->configs.size(), 1);
    QCOMPARE(m_rec->configs.first()->rootConfig()->acqConfig()->channels().size(), 4);
    QCOMPARE(m_rec->states.first()->configId, quint16(1));
    const KaDeviceConnectionStatus status = m_taskPtr->connectionStatus();
    QCOMPARE(status.status, int(KaDeviceConnectionStatus::Connected));
    QVERIFY(status.error.isSuccess());
    QVERIFY(m_taskPtr->lastModuleState());

    // One cycle every 250 ms, after the first.
    const QList<qint64> &t = m_rec->stateTimes;
    const double mean = double(t.last() - t.at(1)) / (t.size() - 2);
    QVERIFY2(mean >= 200 && mean <= 500, qPrintable(QString::number(mean)));
    // The configuration was read once: one size command.
    QCOMPARE(m_sim->module().takeJournal().count(QStringLiteral("cmd 1000")), 1);
}

void tst_KaDevicePollTask::oldFirmwareReadsLess()
{
    KaSimModuleOptions opts;
    opts.fwVer = QStringLiteral("0.0.9");
    QVERIFY(startModule(opts));
    QVERIFY(waitConnected());
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= 3, 5000);
    // No clock identity, diagnostics or relay states before 0.0.10.
    QCOMPARE(m_rec->clockIds.size(), 0);
    QCOMPARE(m_rec->diagnostics, 0);
    QVERIFY(m_rec->lines.filter(QStringLiteral("relays")).isEmpty());
    QCOMPARE(m_rec->configs.size(), 1);
    QVERIFY(m_rec->count(QStringLiteral("channel 3")) >= 2);
}

void tst_KaDevicePollTask::configurationFollowsItsId()
{
    QVERIFY(startModule());
    QVERIFY(waitConnected());
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= 2, 5000);
    QCOMPARE(m_rec->configs.size(), 1);
    QVERIFY(m_sim->control(QStringLiteral("config-id 7")));
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->configs.size(), 2, 5000);
    const int states = m_rec->states.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= states + 3, 5000);
    QCOMPARE(m_rec->configs.size(), 2);
    QCOMPARE(m_rec->configs.last()->rootConfig()->customName(),
             QStringLiteral("Simulated ACIN #7"));
    QCOMPARE(m_rec->states.last()->configId, quint16(7));
}

void tst_KaDevicePollTask::livebitStallAndRecovery()
{
    QVERIFY(startModule(KaSimModuleOptions(), true, KaDevicePollTask::pollIntervalMs));
    QVERIFY(waitConnected());
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= 2, 5000);
    QVERIFY(m_sim->control(QStringLiteral("livebit stop")));
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->lastStatus() == KaDeviceConnectionStatus::Error, 5000);
    const KaDeviceConnectionStatus failed = m_rec->statuses.last();
    QVERIFY2(sameError(failed.error, KaErrors::livebitNotChanged()),
             qPrintable(describe(failed.error)));
    QCOMPARE(m_taskPtr->connectionStatus().status, int(KaDeviceConnectionStatus::Error));

    // From the last state whose livebit changed to the error.
    int changed = 0;
    for (int i = 1; i < m_rec->states.size(); ++i) {
        if (m_rec->states.at(i)->livebit != m_rec->states.at(i - 1)->livebit)
            changed = i;
    }
    const qint64 errorAt
            = m_rec->lineTimes.at(m_rec->lines.lastIndexOf(QStringLiteral("status 3")));
    const qint64 stalled = errorAt - m_rec->stateTimes.at(changed);
    QVERIFY2(stalled >= 1450 && stalled <= 1900, qPrintable(QString::number(stalled)));

    // The monitor opens the module again once it answers properly.
    const int configs = m_rec->configs.size();
    QVERIFY(m_sim->control(QStringLiteral("livebit run")));
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->lastStatus() == KaDeviceConnectionStatus::Connected, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->configs.size(), configs + 1, 5000);
    const int states = m_rec->states.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= states + 2, 5000);
    QCOMPARE(m_rec->devices.size(), 2);
    QList<int> seen;
    for (const KaDeviceConnectionStatus &s : qAsConst(m_rec->statuses))
        seen.append(s.status);
    QCOMPARE(seen, (QList<int>{2, 3, 2}));
}

// A module that has run well for longer than the live bit's time-out and
// then stalls: the time-out counts from its last change, not from the
// connection, so the error comes no sooner than the time-out less one poll.
void tst_KaDevicePollTask::livebitStallCountsFromTheLastChange()
{
    QVERIFY(startModule(KaSimModuleOptions(), true, KaDevicePollTask::pollIntervalMs));
    QVERIFY(waitConnected());
    QElapsedTimer connected;
    connected.start();
    QTRY_VERIFY_WITH_TIMEOUT(connected.elapsed() > 2 * KaDevicePollTask::livebitTimeoutMs,
                             int(4 * KaDevicePollTask::livebitTimeoutMs));
    QCOMPARE(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Connected));
    QVERIFY(m_sim->control(QStringLiteral("livebit stop")));
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->lastStatus() == KaDeviceConnectionStatus::Error, 10000);
    QVERIFY2(sameError(m_rec->statuses.last().error, KaErrors::livebitNotChanged()),
             qPrintable(describe(m_rec->statuses.last().error)));
    int changed = 0;
    for (int i = 1; i < m_rec->states.size(); ++i) {
        if (m_rec->states.at(i)->livebit != m_rec->states.at(i - 1)->livebit)
            changed = i;
    }
    const qint64 stalledMs
            = m_rec->lineTimes.at(m_rec->lines.lastIndexOf(QStringLiteral("status 3")))
            - m_rec->stateTimes.at(changed);
    // A machine that runs late only makes the error later.
    QVERIFY2(stalledMs >= KaDevicePollTask::livebitTimeoutMs - KaDevicePollTask::pollIntervalMs,
             qPrintable(QStringLiteral("error %1 ms after the last change").arg(stalledMs)));
    QVERIFY(m_sim->control(QStringLiteral("livebit run")));
}

// Who is late, besides a module whose livebit runs or stops.
enum class OwnLateness {
    None,
    // The thread held by other work between cycles: the cycle's request
    // goes out late.
    Busy,
    // The thread not given a processor while it waits for a reply.
    Unscheduled
};
Q_DECLARE_METATYPE(OwnLateness)

void tst_KaDevicePollTask::livebitWatchBesideLateness_data()
{
    QTest::addColumn<int>("replyDelayMs");
    QTest::addColumn<OwnLateness>("own");

    // Every reply late, as from a module whose firmware hangs while its
    // network stack still answers: the module's time never excuses it, up
    // to the time-out of its replies (600 ms here).
    QTest::newRow("replies on time") << 0 << OwnLateness::None;
    QTest::newRow("replies 100 ms late") << 100 << OwnLateness::None;
    QTest::newRow("replies 200 ms late") << 200 << OwnLateness::None;
    QTest::newRow("replies 450 ms late, within the time-out") << 450 << OwnLateness::None;
    // This side held for two of the module's own flips of its livebit, so
    // that the next read finds it where the last one did: no drop.
    QTest::newRow("this side busy for 2 s") << 0 << OwnLateness::Busy;
    // Kept from a processor for 0.7 s at a time, again and again, while it
    // waits for replies that come in 0.1 s: each read lies 0.75 s after the
    // last, two of the module's flips.
    QTest::newRow("this side not scheduled inside its exchanges")
            << 100 << OwnLateness::Unscheduled;
}

void tst_KaDevicePollTask::livebitWatchBesideLateness()
{
    QFETCH(int, replyDelayMs);
    QFETCH(OwnLateness, own);

    constexpr int timeoutMs = 600;
    // Two flips of the livebit are missed by the busy thread at once and
    // by the held one between each two of its reads.
    const int flipMs = own == OwnLateness::Unscheduled ? 375 : 1000;
    const int heldMs = 700;
    const int heldRounds = 4;
    constexpr qint64 limitMs = KaDevicePollTask::livebitTimeoutMs;
    KaSimModuleOptions opts;
    // State, diagnostics and relays each cycle: short cycles however late
    // the replies come.
    opts.disabledChannels = 0xF;
    if (own == OwnLateness::Unscheduled) {
        // The state alone: the thread is always inside its exchange.
        opts.fwVer = QStringLiteral("0.0.9");
    }
    if (own != OwnLateness::None)
        opts.livebitPeriodMs = flipMs;
    QVERIFY(startModule(opts, true, KaDevicePollTask::pollIntervalMs, timeoutMs));
    QVERIFY(waitConnected());
    const DeviceWarnings warnings;
    const int statuses = m_rec->statuses.size();
    QVERIFY(m_sim->control(QStringLiteral("delay %1").arg(replyDelayMs)));
    m_sim->module().setJournalEnabled(true);
    const qint64 simStartMs = m_sim->module().startedAtMs();
    const auto servedLivebit = [flipMs](qint64 us) {
        return (us / 1000 / flipMs) % 2;
    };

    if (own != OwnLateness::None) {
        pid_t tid = 0;
        QVERIFY(inTaskAndWait([&tid](KaDevicePollTask *) { tid = pid_t(::gettid()); }));
        std::unique_ptr<ProcessorHold> hold;
        if (own == OwnLateness::Unscheduled) {
            hold = std::make_unique<ProcessorHold>(tid);
            if (!hold->error().isEmpty())
                QSKIP(qPrintable(hold->error()));
        }
        // From a moment just after one of the module's flips: the reads
        // after the hold find the livebit as the last one before it did,
        // past the limit. (A thread is held from its processor for less
        // than a second at a time: the kernel keeps a share of every second
        // from real-time threads.) Tried again where the machine moved the
        // reads so that no flip was hidden.
        const qint64 phaseMs = own == OwnLateness::Busy ? 300 : 50;
        QString seen;
        for (int attempt = 0; attempt < 3 && seen.isEmpty(); ++attempt) {
            m_sim->module().takeTimedJournal();
            const QDeadlineTimer until = PeerWait::deadline();
            qint64 left = 0;
            while ((left = (phaseMs - (MachineLateness::nowMs() - simStartMs) % flipMs + flipMs)
                            % flipMs)
                           > 0
                   && !until.hasExpired()) {
                if (left > 20)
                    QTest::qWait(int(left - 10));
            }
            if (own == OwnLateness::Busy) {
                QVERIFY(inTaskAndWait(
                        [flipMs](KaDevicePollTask *) { QThread::msleep(2 * flipMs); }));
            } else {
                // Not holds that missed the thread: it waited for its
                // processor for the most of them, once its replies had come.
                qint64 waitedMs = 0;
                for (int k = 0; k < heldRounds; ++k) {
                    hold->start(heldMs);
                    waitedMs += hold->waitEndMs();
                }
                QVERIFY2(waitedMs > heldRounds * heldMs / 2, qPrintable(QString::number(waitedMs)));
            }
            // Two state reads served after the hold, and the longest the
            // module served one livebit with no change served in between.
            const qint64 heldUntilUs = 1000 * (MachineLateness::nowMs() - simStartMs);
            const QString stateRead = QStringLiteral("read %1").arg(KaModuleMbBlocks::stateReg);
            QList<qint64> reads;
            QTRY_VERIFY_WITH_TIMEOUT(
                    [&] {
                        for (const KaSimModule::JournalEntry &e :
                             m_sim->module().takeTimedJournal()) {
                            if (e.entry == stateRead)
                                reads.append(e.us);
                        }
                        return std::count_if(reads.cbegin(), reads.cend(),
                                             [heldUntilUs](qint64 us) { return us > heldUntilUs; })
                                >= 2;
                    }(),
                    PeerWait::tryMs());
            qint64 longestUs = 0;
            for (int i = 1, runStart = 0; i < reads.size(); ++i) {
                if (servedLivebit(reads.at(i)) != servedLivebit(reads.at(i - 1)))
                    runStart = i;
                longestUs = std::max(longestUs, reads.at(i) - reads.at(runStart));
            }
            if (longestUs > 1000 * limitMs)
                seen = QStringLiteral("the same livebit served over %1 ms").arg(longestUs / 1000);
        }
        QVERIFY2(!seen.isEmpty(), "no hold hid two flips of the livebit");
        qDebug().noquote() << seen;
    }

    // The module stays, for longer than the limit and a cycle.
    const int from = m_rec->states.size() + 1;
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() > from + 2
                                     && m_rec->stateTimes.last() - m_rec->stateTimes.at(from)
                                             > limitMs + KaDevicePollTask::pollIntervalMs,
                             PeerWait::tryMs());
    QStringList since;
    for (int i = statuses; i < m_rec->statuses.size(); ++i)
        since << describe(m_rec->statuses.at(i).error);
    QVERIFY2(since.isEmpty(), qPrintable(since.join(QStringLiteral("; "))));
    if (own != OwnLateness::None)
        return;
    qint64 cycleMs = 0;
    for (int i = from + 1; i < m_rec->states.size(); ++i)
        cycleMs = std::max(cycleMs, m_rec->stateTimes.at(i) - m_rec->stateTimes.at(i - 1));

    // Stopped, it is reported within the limit, a cycle and the reply's delay.
    // Waited for as long as the bound allows, with what the machine took
    // from this process meanwhile, and a second more.
    const MachineLateness lateness;
    const qint64 boundMs = PeerWait::scaledMs(limitMs + cycleMs + replyDelayMs + 50);
    const qint64 stopAt = MachineLateness::nowMs();
    QVERIFY(m_sim->control(QStringLiteral("livebit stop")));
    const bool waited = QTest::qWaitFor(
            [&] {
                const qint64 now = MachineLateness::nowMs();
                return m_rec->lastStatus() == KaDeviceConnectionStatus::Error
                        || now - stopAt > lateness.allowedMs(boundMs, stopAt, now) + 1000;
            },
            PeerWait::remainingMs());
    QVERIFY2(waited && m_rec->lastStatus() == KaDeviceConnectionStatus::Error,
             qPrintable(QStringLiteral("not reported in %1 ms, cycles of %2 ms")
                                .arg(MachineLateness::nowMs() - stopAt)
                                .arg(cycleMs)));
    const TkError error = m_rec->statuses.last().error;
    QVERIFY2(sameError(error, KaErrors::livebitNotChanged()), qPrintable(describe(error)));
    const qint64 errorAt = MachineLateness::atMs(
            m_rec->clock,
            m_rec->lineTimes.at(m_rec->lines.lastIndexOf(QStringLiteral("status 3"))));
    const QString timing = QStringLiteral("reported %1 ms after the stop, cycles of %2 ms; %3")
                                   .arg(errorAt - stopAt)
                                   .arg(cycleMs)
                                   .arg(lateness.describe(stopAt, errorAt));
    qDebug().noquote() << timing;
    QVERIFY2(errorAt - stopAt <= lateness.allowedMs(boundMs, stopAt, errorAt), qPrintable(timing));

    // As the module served them: the read that failed is the first past the
    // limit, and the figures the user reads are those of the reads served.
    const StoppedLivebitReads reads = StoppedLivebitReads::from(m_sim->module().takeTimedJournal());
    QVERIFY2(reads.error.isEmpty(), qPrintable(reads.error));
    const qint64 fromMs = simStartMs + reads.lastBeforeUs / 1000;
    const qint64 toMs = simStartMs + reads.afterUs.last() / 1000 + 1;
    const qint64 slackMs = lateness.allowedMs(PeerWait::scaledMs(50), fromMs, toMs);
    const QString served = QStringLiteral("served the same over %1 state reads in %2 ms, %3 ms "
                                          "up to the read before; told: %4")
                                   .arg(reads.afterUs.size() + 1)
                                   .arg(reads.spanMs())
                                   .arg(reads.spanBeforeMs())
                                   .arg(error.text());
    QVERIFY2(reads.spanMs() > limitMs - slackMs, qPrintable(served));
    QVERIFY2(reads.spanBeforeMs() <= limitMs + slackMs, qPrintable(served));
    const QList<qint64> figures = livebitFigures(error.text());
    QVERIFY2(figures.size() == 3, qPrintable(served));
    QVERIFY2(figures.at(0) == reads.afterUs.size() + 1, qPrintable(served));
    QVERIFY2(figures.at(1) > limitMs && qAbs(figures.at(1) - reads.spanMs()) <= slackMs,
             qPrintable(served));
    QVERIFY2(figures.at(2) == limitMs, qPrintable(served));
    // The log tells the same.
    const QStringList logged = warnings.lines().filter(QStringLiteral("dropped:"));
    QVERIFY2(logged.size() == 1
                     && logged.first().endsWith(QStringLiteral("dropped: ") + error.text()),
             qPrintable(logged.join(QLatin1Char('\n'))));
}

using RequestCall = std::function<void(KaDevicePollTask *, QSharedPointer<KaDeviceReqState>)>;
Q_DECLARE_METATYPE(RequestCall)

void tst_KaDevicePollTask::requests_data()
{
    QTest::addColumn<RequestCall>("call");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("type");

    const RequestCall flag = [](KaDevicePollTask *t, QSharedPointer<KaDeviceReqState> s) {
        auto req = QSharedPointer<KaAcqChSetFlagReqData>::create();
        req->channel = 2;
        req->flagId = KaAcqChSetFlagReqData::Bypass;
        req->state = true;
        t->setAcqChFlagState(req, s);
    };
    const RequestCall manual = [](KaDevicePollTask *t, QSharedPointer<KaDeviceReqState> s) {
        t->wfManualRequest(wfRequest(0x1, 100), s);
    };
    const RequestCall reset = [](KaDevicePollTask *t, QSharedPointer<KaDeviceReqState> s) {
        auto req = QSharedPointer<KaDoutResetReqData>::create();
        req->set(KaDoutChannelTypes::relayLP(), 0x1, 0);
        t->doutReeset(req, s);
    };
    const RequestCall change = [](KaDevicePollTask *t, QSharedPointer<KaDeviceReqState> s) {
        auto req = QSharedPointer<KaDoutManualChangeReqData>::create();
        req->setFirst(KaDoutChannelTypes::relayLP(), 0x1, 0);
        req->setSecond(KaDoutChannelTypes::relayLP(), 0x1, 0);
        t->doutManualChange(req, s);
    };
    const QString dev = KaErrors::typeDev();
    QTest::newRow("channel flag") << flag << "cmd 100" << QString() << 0 << QString();
    QTest::newRow("channel flag, device error")
            << flag << "cmd 100" << QStringLiteral("status-error 33") << 33 << dev;
    QTest::newRow("manual waveform") << manual << "cmd 200" << QString() << 0 << QString();
    QTest::newRow("manual waveform, device error")
            << manual << "cmd 200" << QStringLiteral("status-error 13") << 13 << dev;
    QTest::newRow("relay reset") << reset << "cmd 300" << QString() << 0 << QString();
    QTest::newRow("relay reset, device error")
            << reset << "cmd 300" << QStringLiteral("status-error 21") << 21 << dev;
    QTest::newRow("relay change") << change << "cmd 301" << QString() << 0 << QString();
    QTest::newRow("relay change, device error")
            << change << "cmd 301" << QStringLiteral("status-error 22") << 22 << dev;
}

void tst_KaDevicePollTask::requests()
{
    QFETCH(RequestCall, call);
    QFETCH(QString, command);
    QFETCH(QString, fault);
    QFETCH(int, code);
    QFETCH(QString, type);

    QVERIFY(startModule());
    QVERIFY(waitConnected());
    if (!fault.isEmpty())
        QVERIFY(m_sim->control(fault));
    m_sim->module().setJournalEnabled(true);
    const auto state = QSharedPointer<KaDeviceReqState>::create();
    QList<TkError> answers;
    connect(state.data(), &KaDeviceReqState::finished, this,
            [&answers](TkError err) { answers.append(err); });
    inTask([call, state](KaDevicePollTask *t) { call(t, state); });
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 5000);
    QCOMPARE(answers.first().code(), code);
    QCOMPARE(answers.first().type(), type);
    QVERIFY(state->isFinished());
    const QStringList journal = m_sim->module().takeJournal();
    QVERIFY2(journal.count(command) == 1, qPrintable(journal.join(", ")));
    // A failed request leaves the connection as it was.
    QCOMPARE(m_taskPtr->connectionStatus().status, int(KaDeviceConnectionStatus::Connected));

    // Without a reply object the request is carried out all the same.
    m_sim->module().clearFaults();
    inTask([call](KaDevicePollTask *t) { call(t, nullptr); });
    QStringList later;
    QTRY_VERIFY_WITH_TIMEOUT((later << m_sim->module().takeJournal()).contains(command), 5000);
    QCOMPARE(later.count(command), 1);
    if (command == QLatin1String("cmd 100"))
        QVERIFY(m_sim->module().channelFlag(2, KaAcqChSetFlagReqData::Bypass));
}

void tst_KaDevicePollTask::requestsWithoutModule()
{
    // Nothing listens: the module never connects.
    QVERIFY(startModule(KaSimModuleOptions(), false));
    HLBgTaskLauncher::instance()->launch(m_taskPtr, true);
    const auto state = QSharedPointer<KaDeviceReqState>::create();
    const auto missing = QSharedPointer<KaDeviceReqState>::create();
    QList<TkError> answers;
    connect(state.data(), &KaDeviceReqState::finished, this,
            [&answers](TkError err) { answers.append(err); });
    inTask([state](KaDevicePollTask *t) {
        t->setAcqChFlagState(QSharedPointer<KaAcqChSetFlagReqData>::create(), state);
        t->doutReeset(nullptr, nullptr);
    });
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 5000);
    QVERIFY2(sameError(answers.first(), StdErrors::noValidDeviceConnection()),
             qPrintable(describe(answers.first())));
    QCOMPARE(m_taskPtr->connectionStatus().status, int(KaDeviceConnectionStatus::Disconnected));
    QVERIFY(!m_taskPtr->lastModuleState());
}

void tst_KaDevicePollTask::manualWaveformRead()
{
    KaSimModuleOptions opts;
    QVERIFY(startModule(opts));
    QVERIFY(waitConnected());
    requestFrame(0x5, 300);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->manualIds.size(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->finished.size(), 1, 10000);
    QVERIFY(m_rec->errors.isEmpty());
    const ushort id = m_rec->manualIds.first();
    const WfRecorder::Frame &frame = m_rec->finished.first();
    QCOMPARE(frame.size(), 2);
    QCOMPARE(frame.at(0)->wfInfo->id, quint16(id));
    QVERIFY(frame.at(0)->wfInfo->manualRequest);
    QCOMPARE(m_rec->progress.last(), 600u);
    const double fs = m_sim->module().hardware().adcFreq;
    const int channels[] = {0, 2};
    for (int i = 0; i < 2; ++i) {
        const KaDeviceWfChData &data = *frame.at(i);
        QCOMPARE(int(data.chInfo->channel), channels[i]);
        const QVector<qint32> served = KaSimModule::samples(opts, fs, channels[i], 0, 300, id);
        QCOMPARE(data.samples.size(), served.size());
        QList<int> marks;
        for (int k = 0; k < served.size(); ++k) {
            QCOMPARE(data.samples.at(k),
                     double(served.at(k) & ~0xF) * double(KaSimModule::sampleScale));
            if (served.at(k) & 1)
                marks.append(k);
        }
        QCOMPARE(data.marks, marks);
    }
}

void tst_KaDevicePollTask::onlyTheLastManualRequestIsRead_data()
{
    QTest::addColumn<bool>("byEvents");
    QTest::newRow("reading by events off") << false;
    // A frame asked for by hand is no event's, whoever asked for it.
    QTest::newRow("reading by events on") << true;
}

void tst_KaDevicePollTask::onlyTheLastManualRequestIsRead()
{
    QFETCH(bool, byEvents);
    QVERIFY(startModule());
    QVERIFY(waitConnected());
    // Both requests before the next cycle: the first one's waveform carries
    // the request flag but is not the pending one, so it is skipped.
    inTask([byEvents](KaDevicePollTask *t) {
        t->wfReceiveEnable();
        t->wfByEventReceiveEnable(byEvents);
        for (quint32 mask : {0x1u, 0x2u}) {
            t->wfManualRequest(wfRequest(mask, 64), nullptr);
        }
    });
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->finished.size(), 1, 10000);
    QCOMPARE(m_rec->manualIds.size(), 2);
    const int states = m_rec->states.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= states + 3, 5000);
    QCOMPARE(m_rec->finished.size(), 1);
    QCOMPARE(m_rec->finished.first().first()->wfInfo->id, quint16(m_rec->manualIds.last()));
    QCOMPARE(m_rec->finished.first().first()->chInfo->channel, quint16(1));
}

void tst_KaDevicePollTask::newFrameReadWhileAnOlderIsAnnounced()
{
    // Every frame stays announced: a new one must be picked from the list
    // at once, not once the frames before it have left it.
    KaSimModuleOptions opts;
    opts.wfAnnounceMs = 60000;
    QVERIFY(startModule(opts));
    QVERIFY(waitConnected());
    inTask([](KaDevicePollTask *t) { t->wfReceiveEnable(); });
    for (int i = 1; i <= 3; ++i) {
        inTask([](KaDevicePollTask *t) { t->wfManualRequest(wfRequest(0x1, 64), nullptr); });
        QTRY_COMPARE_WITH_TIMEOUT(m_rec->finished.size(), i, 10000);
        QCOMPARE(m_rec->finished.last().first()->wfInfo->id, quint16(m_rec->manualIds.last()));
    }
    QVERIFY(m_rec->errors.isEmpty());
    // All three are listed, newest first.
    const QList<quint16> ids = m_rec->states.last()->wfIds;
    QVERIFY2(ids.size() >= 3, qPrintable(m_rec->lines.join(QLatin1Char(' '))));
    QCOMPARE(ids.mid(0, 3),
             (QList<quint16>{m_rec->manualIds.at(2), m_rec->manualIds.at(1),
                             m_rec->manualIds.at(0)}));
}

void tst_KaDevicePollTask::frameNeverAnnouncedEndsTheRequest()
{
    // The module accepts the request and never lists its frame.
    KaSimModuleOptions opts;
    opts.wfAnnounceMs = 0;
    QVERIFY(startModule(opts));
    m_taskPtr->setManualWfTimeout(300);
    QVERIFY(waitConnected());
    requestFrame(0x1, 64);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->manualIds.size(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->errors.size(), 1, 10000);
    QCOMPARE(m_rec->errors.first().first, m_rec->manualIds.first());
    QVERIFY2(sameError(m_rec->errors.first().second, KaDeviceTaskErrors::wfNotAnnounced()),
             qPrintable(describe(m_rec->errors.first().second)));
    QVERIFY(m_rec->started.isEmpty());
    // Given up once: the module stays connected and the next cycles are quiet.
    const int states = m_rec->states.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= states + 5, 5000);
    QCOMPARE(m_rec->errors.size(), 1);
    QCOMPARE(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Connected));
}

void tst_KaDevicePollTask::frameReadEndsItsRequest()
{
    // A short margin: a request still pending after its frame was read
    // would be given up as "not announced" soon after the frame came.
    QVERIFY(startModule());
    constexpr int marginMs = 300;
    m_taskPtr->setManualWfTimeout(marginMs);
    QVERIFY(waitConnected());
    requestFrame(0x1, 64);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->finished.size(), 1, 10000);
    const qint64 readMs = m_rec->clock.elapsed();
    QCOMPARE(m_rec->finished.first().first()->wfInfo->id, quint16(m_rec->manualIds.value(0)));
    // Cycles that began past the frame's few milliseconds and the margin.
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->stateTimes.last() > readMs + marginMs + 2 * fastPollMs, 10000);
    const int states = m_rec->states.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= states + 2, 5000);
    QVERIFY2(m_rec->errors.isEmpty(), qPrintable(m_rec->lines.join(QStringLiteral(", "))));
    QCOMPARE(m_rec->finished.size(), 1);
    QCOMPARE(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Connected));
}

void tst_KaDevicePollTask::failedWaveformInformation_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<bool>("read");

    QTest::newRow("one failure: read after the reconnection") << 1 << true;
    QTest::newRow("two failures") << 2 << true;
    QTest::newRow("three failures: given up") << KaDevicePollTask::wfInfoReadAttempts << false;
}

void tst_KaDevicePollTask::failedWaveformInformation()
{
    QFETCH(int, failures);
    QFETCH(bool, read);

    // A failed exchange counts as a lost connection: each failure costs a
    // reconnection, and the waveform must still be announced after it.
    KaSimModuleOptions opts;
    opts.wfAnnounceMs = 60000;
    QVERIFY(startModule(opts));
    QVERIFY(waitConnected());
    QVERIFY(m_sim->control(QStringLiteral("wf-info-fail %1").arg(failures)));
    requestFrame(0x1, 64);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->manualIds.size(), 1, 5000);
    const ushort id = m_rec->manualIds.first();
    if (read) {
        QTRY_COMPARE_WITH_TIMEOUT(m_rec->finished.size(), 1, 40000);
        QVERIFY(m_rec->errors.isEmpty());
        QCOMPARE(m_rec->finished.first().first()->wfInfo->id, quint16(id));
    } else {
        // The pending request is answered, not left waiting.
        QTRY_COMPARE_WITH_TIMEOUT(m_rec->errors.size(), 1, 40000);
        QCOMPARE(m_rec->errors.first().first, id);
        QCOMPARE(m_rec->errors.first().second.code(), 11);
        QVERIFY(m_rec->finished.isEmpty());
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->count(QStringLiteral("status 3")), failures, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Connected), 10000);
}

void tst_KaDevicePollTask::waveformsWhileReceiveDisabledAreNotReadLater()
{
    QVERIFY(startModule());
    QVERIFY(waitConnected());
    inTask([](KaDevicePollTask *t) { t->wfManualRequest(wfRequest(0x1, 64), nullptr); });
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->manualIds.size(), 1, 5000);
    int states = m_rec->states.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= states + 2, 5000);
    // Still announced by the module, but examined already.
    inTask([](KaDevicePollTask *t) { t->wfReceiveEnable(); });
    states = m_rec->states.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= states + 3, 5000);
    QVERIFY(m_rec->states.last()->wfIds.contains(m_rec->manualIds.first()));
    QVERIFY(m_rec->started.isEmpty());
}

void tst_KaDevicePollTask::readByEventsReadsEachNewWaveformOnce_data()
{
    QTest::addColumn<bool>("afterFirstRead");

    QTest::newRow("second recorded after the first was read") << true;
    // Both new in one cycle: the older is read first.
    QTest::newRow("both recorded at once") << false;
}

void tst_KaDevicePollTask::readByEventsReadsEachNewWaveformOnce()
{
    QFETCH(bool, afterFirstRead);

    // Both stay announced to the end of the test, frames of 4 x 300 samples.
    KaSimModuleOptions opts;
    opts.wfAnnounceMs = 60000;
    opts.wfSamples = 300;
    QVERIFY(startModule(opts));
    QVERIFY(waitConnected());
    QVERIFY(inTaskAndWait([](KaDevicePollTask *t) {
        t->wfReceiveEnable();
        t->wfByEventReceiveEnable(true);
    }));
    m_sim->module().setJournalEnabled(true);
    KaSimModule &module = m_sim->module();
    QList<quint16> ids{module.recordEventWaveform()};
    const auto seen = [this, &ids] {
        QStringList read;
        for (const WfRecorder::Frame &frame : qAsConst(m_rec->finished))
            read.append(QString::number(frame.first()->wfInfo->id));
        QStringList recorded;
        for (quint16 id : qAsConst(ids))
            recorded.append(QString::number(id));
        return QStringLiteral("recorded %1; %2 reads started, read %3")
                .arg(recorded.join(QLatin1Char(' ')))
                .arg(m_rec->started.size())
                .arg(read.join(QLatin1Char(' ')));
    };
    if (afterFirstRead) {
        const bool read = QTest::qWaitFor(
                [this] { return !m_rec->finished.isEmpty() || !m_rec->errors.isEmpty(); }, 10000);
        QVERIFY2(read && m_rec->finished.size() == 1, qPrintable(seen()));
    }
    ids.append(module.recordEventWaveform());
    const bool read = QTest::qWaitFor(
            [this] { return m_rec->finished.size() >= 2 || !m_rec->errors.isEmpty(); }, 10000);
    QVERIFY2(read, qPrintable(seen()));
    QVERIFY2(m_rec->errors.isEmpty(), qPrintable(describe(m_rec->errors.value(0).second)));

    // Cycles go on with both still listed: neither is read again.
    const int states = m_rec->states.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= states + 4, 5000);
    QCOMPARE(m_rec->states.last()->wfIds.mid(0, 2), (QList<quint16>{ids.at(1), ids.at(0)}));
    QVERIFY2(m_rec->started.size() == 2 && m_rec->finished.size() == 2, qPrintable(seen()));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(m_rec->finished.at(i).first()->wfInfo->id, ids.at(i));
    for (int i = 0; i < 2; ++i) {
        QVERIFY(!m_rec->finished.at(i).first()->wfInfo->manualRequest);
        const QString mismatch
                = servedFrameMismatch(m_rec->finished.at(i), module, ids.at(i), 0xF, 300);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    // As the module saw it: each description read once, each channel's
    // header once and its samples in blocks of 62 (4 + 4 + 4 + 4 + 1 ...).
    const QStringList journal = module.takeJournal();
    const auto window = [](int reg) {
        return QStringLiteral("window %1").arg(reg, 0, 16);
    };
    QCOMPARE(journal.count(window(KaSimRegs::wfInfo)), 2);
    QCOMPARE(journal.count(window(KaSimRegs::wfChHeader)), 2 * 4);
    QCOMPARE(journal.count(window(KaSimRegs::wfSamples)), 2 * 4 * ((300 + 61) / 62));
}

void tst_KaDevicePollTask::disabledChannelsAreNeverRead_data()
{
    QTest::addColumn<quint32>("disabled");

    QTest::newRow("the second") << 0x2u;
    QTest::newRow("the first and the last") << 0x9u;
    QTest::newRow("every one") << 0xFu;
}

void tst_KaDevicePollTask::disabledChannelsAreNeverRead()
{
    QFETCH(quint32, disabled);

    KaSimModuleOptions opts;
    opts.disabledChannels = disabled;
    QVERIFY(startModule(opts));
    // Every request from the connection on.
    m_sim->module().setJournalEnabled(true);
    QVERIFY(waitConnected());
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= 5, 5000);
    const QList<KaAcqChannelConfig *> &configured
            = m_rec->configs.first()->rootConfig()->acqConfig()->channels();
    QCOMPARE(configured.size(), 4);
    for (int ch = 0; ch < 4; ++ch)
        QCOMPARE(configured.at(ch)->isEnabled(), !(disabled >> ch & 1));
    // A stopped task has ended its last cycle: the journal holds whole ones.
    stopTask();
    if (QTest::currentTestFailed())
        return;
    QCoreApplication::processEvents();
    const QStringList journal = m_sim->module().takeJournal();

    const int cycles = journal.count(QStringLiteral("read %1").arg(KaSimRegs::moduleState));
    QVERIFY2(cycles >= 5, qPrintable(journal.join(", ")));
    for (int ch = 0; ch < 4; ++ch) {
        const int reads = journal.count(QStringLiteral("read %1").arg(
                KaSimRegs::acqChannel0 + ch * KaSimRegs::acqChannelStep));
        const int records = m_rec->count(QStringLiteral("channel %1").arg(ch));
        const bool enabled = !(disabled >> ch & 1);
        const QString figures = QStringLiteral("channel %1: %2 reads, %3 records in %4 cycles")
                                        .arg(ch)
                                        .arg(reads)
                                        .arg(records)
                                        .arg(cycles);
        // Each cycle that had the configuration reads every enabled channel.
        QVERIFY2(reads == (enabled ? cycles : 0), qPrintable(figures));
        QVERIFY2(records == reads, qPrintable(figures));
    }
    // The rest of the cycle goes on.
    QCOMPARE(m_rec->count(QStringLiteral("relays ") + KaDoutChannelTypes::relayLP().id()), cycles);
}

void tst_KaDevicePollTask::longFrameWaitsItsDurationAndTheMargin_data()
{
    QTest::addColumn<bool>("announced");

    // Announced once recorded: after the margin, before its duration and
    // the margin are over.
    QTest::newRow("announced at its end: read") << true;
    QTest::newRow("never announced: given up after its duration and the margin") << false;
}

void tst_KaDevicePollTask::longFrameWaitsItsDurationAndTheMargin()
{
    QFETCH(bool, announced);

    // A frame twice as long as the margin, from one channel.
    constexpr int marginMs = 1500;
    constexpr int frameMs = 2 * marginMs;
    KaSimModuleOptions opts;
    opts.wfAnnounceWhenRecorded = true;
    opts.wfAnnounceMs = announced ? 60000 : 0;
    QVERIFY(startModule(opts));
    const double fs = m_sim->module().hardware().adcFreq;
    const quint32 samples = quint32(frameMs * fs / 1000);
    m_taskPtr->setManualWfTimeout(marginMs);
    QVERIFY(waitConnected());
    QCOMPARE(m_rec->configs.first()->rootConfig()->acqConfig()->adcFreq(), fs);

    // From before the request: the task's own count starts later.
    QElapsedTimer sinceRequest;
    sinceRequest.start();
    qint64 startedMs = -1;
    const QObject context;
    connect(m_taskPtr, &KaDevicePollTask::wfReadStarted, &context,
            [&] { startedMs = sinceRequest.elapsed(); });
    requestFrame(0x1, samples);
    const qint64 boundMs = qMin<qint64>(60000, PeerWait::deadline().remainingTime());
    const bool answered = QTest::qWaitFor(
            [&] { return startedMs >= 0 || !m_rec->errors.isEmpty(); }, int(boundMs));
    const qint64 answeredMs = sinceRequest.elapsed();
    QVERIFY2(answered, qPrintable(m_rec->lines.join(", ")));
    QCOMPARE(m_rec->manualIds.size(), 1);
    const ushort id = m_rec->manualIds.first();
    if (!announced) {
        QCOMPARE(m_rec->errors.size(), 1);
        QCOMPARE(m_rec->errors.first().first, id);
        QVERIFY2(sameError(m_rec->errors.first().second, KaDeviceTaskErrors::wfNotAnnounced()),
                 qPrintable(describe(m_rec->errors.first().second)));
        QVERIFY2(answeredMs > frameMs + marginMs,
                 qPrintable(QStringLiteral("given up %1 ms after the request").arg(answeredMs)));
        QVERIFY(m_rec->started.isEmpty());
        return;
    }
    QVERIFY2(m_rec->errors.isEmpty(),
             qPrintable(QStringLiteral("%1 after %2 ms")
                                .arg(describe(m_rec->errors.value(0).second))
                                .arg(answeredMs)));
    // Listed only once recorded, so read only then.
    QVERIFY2(startedMs >= frameMs, qPrintable(QString::number(startedMs)));
    const bool read = QTest::qWaitFor(
            [this] { return !m_rec->finished.isEmpty() || !m_rec->errors.isEmpty(); },
            int(qMin<qint64>(60000, PeerWait::deadline().remainingTime())));
    QVERIFY2(read,
             qPrintable(QStringLiteral("%1 of %2 samples read")
                                .arg(m_rec->progress.value(m_rec->progress.size() - 1))
                                .arg(samples)));
    QVERIFY2(m_rec->errors.isEmpty(), qPrintable(describe(m_rec->errors.value(0).second)));
    const QString mismatch
            = servedFrameMismatch(m_rec->finished.first(), m_sim->module(), id, 0x1, int(samples));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QVERIFY(m_rec->finished.first().first()->wfInfo->manualRequest);
}

void tst_KaDevicePollTask::streamWithoutModuleIsRefused()
{
    QVERIFY(startModule(KaSimModuleOptions(), false));
    HLBgTaskLauncher::instance()->launch(m_taskPtr, true);
    inTask([](KaDevicePollTask *t) { t->streamStartRequest(0x1, 100); });
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->streamErrors.size(), 1, 5000);
    QVERIFY2(sameError(m_rec->streamErrors.first(), StdErrors::noValidDeviceConnection()),
             qPrintable(describe(m_rec->streamErrors.first())));
    QCOMPARE(m_rec->count(QStringLiteral("stream started")), 0);
}

// A stream that failed on its own just before the user stopped it: its
// error, still on its way to this task's thread, is not told after the stop.
void tst_KaDevicePollTask::streamErrorBeforeAStopIsNotTold()
{
    QVERIFY(startModule());
    QTcpServer refusing;
    QVERIFY(refusing.listen(QHostAddress(m_host)));
    m_taskPtr->setStreamPort(refusing.serverPort());
    refusing.close();
    QVERIFY(waitConnected());
    const int threads = HLBgTaskLauncher::instance()->threadCount();
    // The task's thread is held until the stream has ended with its error.
    QVERIFY(inTaskAndWait([threads](KaDevicePollTask *t) {
        t->streamStartRequest(0x1, 100);
        const QDeadlineTimer until(PeerWait::scaledMs(5000));
        while (HLBgTaskLauncher::instance()->threadCount() > threads && !until.hasExpired())
            QThread::msleep(1);
        t->streamStopRequest();
    }));
    QCOMPARE(HLBgTaskLauncher::instance()->threadCount(), threads);
    // What was queued to this task and from it meanwhile has come.
    QVERIFY(inTaskAndWait([](KaDevicePollTask *) {}));
    QVERIFY(PeerWait::runDue(0));
    QCOMPARE(m_rec->count(QStringLiteral("stream started")), 1);
    QVERIFY2(m_rec->streamErrors.isEmpty(), qPrintable(describe(m_rec->streamErrors.value(0))));
}

void tst_KaDevicePollTask::streamStartStopAndRestart()
{
    QVERIFY2(m_streamServer.waitReady(), qPrintable(m_streamServer.error()));
    QVERIFY(startModule());
    m_taskPtr->setStreamPort(m_streamServer.port());
    QVERIFY(waitConnected());
    inTask([](KaDevicePollTask *t) {
        t->wfReceiveEnable();
        t->streamStartRequest(0x1, 100);
    });
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->finished.size() >= 2, 15000);
    QCOMPARE(m_rec->count(QStringLiteral("stream started")), 1);
    QCOMPARE(m_rec->finished.first().first()->samples.size(), 2560);

    // While a stream runs no waveform is read; a second start replaces the
    // stream once the first has finished.
    inTask([](KaDevicePollTask *t) {
        t->wfManualRequest(wfRequest(0x1, 64), nullptr);
        t->streamStartRequest(0x1, 20);
    });
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->count(QStringLiteral("stream started")), 2, 15000);
    const int stoppedAt = m_rec->lines.indexOf(QStringLiteral("stream stopped"));
    QVERIFY(stoppedAt >= 0);
    QVERIFY(stoppedAt < m_rec->lines.lastIndexOf(QStringLiteral("stream started")));
    const int frames = m_rec->finished.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->finished.size() >= frames + 3, 15000);
    QCOMPARE(m_rec->finished.last().first()->samples.size(), 512);
    for (const WfRecorder::Frame &frame : qAsConst(m_rec->finished))
        QCOMPARE(frame.first()->wfInfo->id, quint16(0));

    inTask([](KaDevicePollTask *t) { t->streamStopRequest(); });
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->count(QStringLiteral("stream stopped")), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads + 1,
                              10000);
    QVERIFY(m_rec->streamErrors.isEmpty());
}

// The frames of a stream reach the receivers from the stream's thread: a
// poll task busy with a cycle's exchanges holds none of them back.
void tst_KaDevicePollTask::streamFramesDoNotWaitForThePollThread()
{
    QVERIFY2(m_heldServer.waitReady(), qPrintable(m_heldServer.error()));
    QVERIFY(startModule());
    m_taskPtr->setStreamPort(m_heldServer.port());
    QVERIFY(waitConnected());
    inTask([](KaDevicePollTask *t) {
        t->wfReceiveEnable();
        t->streamStartRequest(0x1, 20);
    });
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->finished.size() >= 2, 15000);

    // The poll task's thread held, as by an exchange with a slow module,
    // until the stream has sent five more frames or the wait gave up.
    const auto release = std::make_shared<QSemaphore>();
    const auto held = std::make_shared<std::atomic<bool>>(false);
    inTask([release, held](KaDevicePollTask *) {
        *held = true;
        release->tryAcquire(1, 30000);
        *held = false;
    });
    const auto releaseAtEnd = qScopeGuard([release] { release->release(); });
    QTRY_VERIFY_WITH_TIMEOUT(held->load(), 10000);
    const int before = m_rec->finished.size();
    const bool came = QTest::qWaitFor([&] { return m_rec->finished.size() >= before + 5; }, 10000);
    const bool stillHeld = held->load();
    release->release();
    QVERIFY2(came,
             qPrintable(QStringLiteral("%1 frames while the poll task's thread was held")
                                .arg(m_rec->finished.size() - before)));
    QVERIFY(stillHeld);
    for (int i = before; i < m_rec->finished.size(); ++i)
        QCOMPARE(m_rec->finished.at(i).first()->samples.size(), 512);
    QVERIFY(m_rec->streamErrors.isEmpty());
}

void tst_KaDevicePollTask::stopEndsWaveformReadAndStream()
{
    QVERIFY2(m_stopServer.waitReady(), qPrintable(m_stopServer.error()));
    QVERIFY(startModule());
    m_taskPtr->setStreamPort(m_stopServer.port());
    QVERIFY(waitConnected());
    // A long, slow read in a thread of its own.
    QVERIFY(m_sim->control(QStringLiteral("delay 5")));
    requestFrame(0xF, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_rec->progress.isEmpty(), 10000);
    QCOMPARE(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads + 2);

    // A stream ends the read: no more of its progress, never its result.
    const auto readProgress = [this] {
        return std::count_if(m_rec->progressInfo.cbegin(), m_rec->progressInfo.cend(),
                             [](const QSharedPointer<KaWfInfo> &info) { return info->id != 0; });
    };
    inTask([](KaDevicePollTask *t) { t->streamStartRequest(0x1, 100); });
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->finished.size() >= 2, 15000);
    const auto seen = readProgress();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->finished.size() >= 4, 15000);
    QCOMPARE(readProgress(), seen);
    for (const WfRecorder::Frame &frame : qAsConst(m_rec->finished))
        QCOMPARE(frame.first()->wfInfo->id, quint16(0));
    QCOMPARE(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads + 2);
    QCOMPARE(connectionsTo(m_stopServer.port()), 1);

    // Stopping the poll task ends the stream and its session with it.
    stopTask();
    QTRY_COMPARE_WITH_TIMEOUT(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(connectionsTo(m_stopServer.port()), 0, 5000);
}

void tst_KaDevicePollTask::relaysEndWithTheirTask_data()
{
    QTest::addColumn<bool>("stream");

    QTest::newRow("stream frames") << true;
    QTest::newRow("waveform read blocks") << false;
}

// A poll task stopped, again and again, while frames flow: the signals its
// worker passes on through it, in the worker's thread, have all ended
// before it goes, and none comes after. The stop is asked while one of them
// is held in a receiver, which waits, for a while, for the task to go.
void tst_KaDevicePollTask::relaysEndWithTheirTask()
{
    QFETCH(bool, stream);

    if (stream)
        QVERIFY2(m_relayServer.waitReady(), qPrintable(m_relayServer.error()));
    QVERIFY(startModule());
    QVERIFY(m_sim->control(QStringLiteral("delay 1")));
    constexpr int rounds = 4;
    const int heldMs = int(PeerWait::scaledMs(1000));
    for (int round = 0; round < rounds; ++round) {
        if (round > 0)
            newTask();
        m_taskPtr->setStreamPort(m_relayServer.port());
        QVERIFY(waitConnected());
        if (stream)
            inTask([](KaDevicePollTask *t) { t->streamStartRequest(0x1, 20); });
        else
            requestFrame(0xF, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(m_rec->progress.size() >= 2, PeerWait::tryMs());

        struct Watch
        {
            std::atomic<bool> holdNext{false};
            std::atomic<bool> held{false};
            std::atomic<int> inFlight{0};
            std::atomic<bool> gone{false};
            std::atomic<int> passed{0};
            std::atomic<int> duringDeletion{0};
            std::atomic<int> afterDeletion{0};
        };
        const auto watch = std::make_shared<Watch>();
        connect(
                m_taskPtr, &KaDevicePollTask::wfReadProgress, m_taskPtr,
                [watch, heldMs] {
                    ++watch->inFlight;
                    if (watch->holdNext.exchange(false)) {
                        watch->held = true;
                        const QDeadlineTimer until(heldMs);
                        while (!watch->gone && !until.hasExpired())
                            QThread::msleep(1);
                    }
                    if (watch->gone)
                        ++watch->afterDeletion;
                    ++watch->passed;
                    --watch->inFlight;
                },
                Qt::DirectConnection);
        connect(
                m_taskPtr, &QObject::destroyed, m_taskPtr,
                [watch] {
                    watch->gone = true;
                    if (watch->inFlight > 0)
                        ++watch->duringDeletion;
                },
                Qt::DirectConnection);
        QTRY_VERIFY_WITH_TIMEOUT(watch->passed >= 2, PeerWait::tryMs());
        watch->holdNext = true;
        QTRY_VERIFY_WITH_TIMEOUT(watch->held, PeerWait::tryMs());
        stopTask();
        QTRY_COMPARE_WITH_TIMEOUT(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads,
                                  PeerWait::tryMs());
        QVERIFY2(watch->duringDeletion == 0 && watch->afterDeletion == 0,
                 qPrintable(QStringLiteral("round %1: %2 signals passed on while the task was "
                                           "deleted, %3 after")
                                    .arg(round)
                                    .arg(watch->duringDeletion)
                                    .arg(watch->afterDeletion)));
        QVERIFY(m_rec->streamErrors.isEmpty());
        QVERIFY(m_rec->errors.isEmpty());
    }
}

void tst_KaDevicePollTask::stopDuringWaveformRead_data()
{
    QTest::addColumn<bool>("moduleHolds");

    QTest::newRow("module answering") << false;
    // The module answers nothing from the stop on: the exchange in flight,
    // the read's or the poll's, is abandoned, not waited out.
    QTest::newRow("module holding its replies") << true;
}

void tst_KaDevicePollTask::stopDuringWaveformRead()
{
    QFETCH(bool, moduleHolds);

    constexpr int timeoutMs = 3000;
    QVERIFY(startModule(KaSimModuleOptions(), true, fastPollMs, timeoutMs));
    QVERIFY(waitConnected());
    QVERIFY(m_sim->control(QStringLiteral("delay 5")));
    requestFrame(0xF, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_rec->progress.isEmpty(), 10000);
    QCOMPARE(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads + 2);
    auto release = qScopeGuard([this] { m_sim->control(QStringLiteral("hold off")); });
    if (moduleHolds) {
        QVERIFY(m_sim->control(QStringLiteral("hold on")));
        QTRY_COMPARE_WITH_TIMEOUT(m_sim->answer(QStringLiteral("held")), QStringLiteral("ok 1"),
                                  PeerWait::tryMs());
    }

    // The read ends with the poll task, after its current block or with
    // the exchange given up, silently.
    const MachineLateness lateness;
    const qint64 from = MachineLateness::nowMs();
    stopTask();
    QTRY_COMPARE_WITH_TIMEOUT(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads, 10000);
    const qint64 to = MachineLateness::nowMs();
    QCoreApplication::processEvents();
    QVERIFY(m_rec->finished.isEmpty());
    QVERIFY2(m_rec->errors.isEmpty(), qPrintable(describe(m_rec->errors.value(0).second)));
    QVERIFY(m_rec->progress.last() < 4 * 60000u);
    const QString figures = QStringLiteral("stopped after %1 ms; %2")
                                    .arg(to - from)
                                    .arg(lateness.describe(from, to));
    qInfo("%s", qPrintable(figures));
    QVERIFY2(to - from <= lateness.allowedMs(PeerWait::scaledMs(1000, timeoutMs), from, to),
             qPrintable(figures));
}

void tst_KaDevicePollTask::lateThreadKeepsItsModule_data()
{
    QTest::addColumn<bool>("inExchange");
    // Kept from running inside a state read, past the read's time-out,
    // while the module's reply comes: the reply is on the socket when the
    // thread runs again.
    QTest::newRow("past the time-out inside an exchange") << true;
    // Kept from reading between two cycles past the livebit limit, while the
    // module's livebit goes on flipping on its own clock and comes back to
    // where it was.
    QTest::newRow("past the livebit limit between cycles") << false;
}

void tst_KaDevicePollTask::lateThreadKeepsItsModule()
{
    QFETCH(bool, inExchange);

    constexpr int timeoutMs = 300;
    constexpr int livebitPeriodMs = 1000;
    KaSimModuleOptions opts;
    if (!inExchange)
        opts.livebitPeriodMs = livebitPeriodMs;
    QVERIFY(startModule(opts, true, KaDevicePollTask::pollIntervalMs, timeoutMs));
    QVERIFY(waitConnected());
    const int statuses = m_rec->statuses.size();

    if (inExchange) {
        pid_t tid = 0;
        QVERIFY(inTaskAndWait([&tid](KaDevicePollTask *) { tid = pid_t(::gettid()); }));
        ProcessorHold hold(tid);
        if (!hold.error().isEmpty())
            QSKIP(qPrintable(hold.error()));
        // Every reply comes a third of the time-out after its request: the
        // hold, from the moment a request arrives, outlasts the time-out.
        QVERIFY(m_sim->control(QStringLiteral("delay %1").arg(timeoutMs / 3)));
        const int received = m_sim->module().requestsReceived();
        const QDeadlineTimer until = PeerWait::deadline();
        while (m_sim->module().requestsReceived() == received && !until.hasExpired()) { }
        hold.start(2 * timeoutMs + timeoutMs / 3);
        const qint64 heldMs = hold.waitEndMs();
        qDebug("the task's thread waited %lld ms for its processor", heldMs);
        // Not a hold that missed the thread: it waited for its processor
        // past the time-out.
        QVERIFY2(heldMs > timeoutMs, qPrintable(QString::number(heldMs)));
        QVERIFY(m_sim->control(QStringLiteral("delay 0")));
    } else {
        // From a state read that saw the livebit change, the thread is held
        // for two of the module's flips and some: the next read finds the
        // livebit as the last one did, past the limit.
        const int seen = m_rec->states.size();
        QTRY_VERIFY_WITH_TIMEOUT(
                m_rec->states.size() > seen + 1
                        && m_rec->states.last()->livebit
                                != m_rec->states.at(m_rec->states.size() - 2)->livebit,
                PeerWait::tryMs());
        const int before = m_rec->states.size();
        inTask([](KaDevicePollTask *) {
            QThread::msleep(2 * livebitPeriodMs + livebitPeriodMs / 5);
        });
        QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= before + 2
                                         && m_rec->stateTimes.last()
                                                         - m_rec->stateTimes.at(before - 1)
                                                 > KaDevicePollTask::livebitTimeoutMs,
                                 PeerWait::tryMs());
        // The case itself: the first read after the hold saw what the last
        // before it did, though the module flipped twice meanwhile.
        int after = before;
        while (after < m_rec->states.size()
               && m_rec->stateTimes.at(after) - m_rec->stateTimes.at(before - 1)
                       < 2 * livebitPeriodMs)
            ++after;
        QVERIFY(after < m_rec->states.size());
        QCOMPARE(m_rec->states.at(after)->livebit, m_rec->states.at(before - 1)->livebit);
    }

    // The module stays: states go on coming, and nothing was dropped.
    const int states = m_rec->states.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= states + 8, PeerWait::tryMs());
    QStringList since;
    for (int i = statuses; i < m_rec->statuses.size(); ++i)
        since << QStringLiteral("status %1 %2")
                         .arg(m_rec->statuses.at(i).status)
                         .arg(describe(m_rec->statuses.at(i).error));
    QVERIFY2(since.isEmpty(), qPrintable(since.join(QStringLiteral("; "))));
    QCOMPARE(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Connected));
}

void tst_KaDevicePollTask::pollKeepsItsPaceDuringALongRead_data()
{
    QTest::addColumn<quint32>("samples");

    QTest::newRow("4 x 16384") << 16384u;
    QTest::newRow("4 x 65536") << 65536u;
    QTest::newRow("4 x 262144") << 262144u;
}

void tst_KaDevicePollTask::pollKeepsItsPaceDuringALongRead()
{
    QFETCH(quint32, samples);

    // The program's period, so that the livebit rule bites as it would.
    QVERIFY(startModule(KaSimModuleOptions(), true, KaDevicePollTask::pollIntervalMs));
    QVERIFY(waitConnected());
    const int statuses = m_rec->statuses.size();
    // The gaps are the poll task's own doing only where the machine ran
    // this process meanwhile.
    const MachineLateness lateness;
    m_sim->module().setJournalEnabled(true);
    {
        const BusyThreads busy;
        requestFrame(0xF, samples);
        // Bounded by what the module is seen doing: the read must make
        // progress, not finish within a fixed time; and by the test's time.
        QElapsedTimer idle;
        idle.start();
        const QDeadlineTimer until = PeerWait::deadline();
        int progress = 0;
        while (m_rec->finished.isEmpty() && m_rec->errors.isEmpty() && idle.elapsed() < 30000
               && !until.hasExpired()) {
            QTest::qWait(50);
            if (m_rec->progress.size() != progress) {
                progress = m_rec->progress.size();
                idle.restart();
            }
        }
    }
    QVERIFY2(m_rec->errors.isEmpty(), qPrintable(describe(m_rec->errors.value(0).second)));
    QCOMPARE(m_rec->finished.size(), 1);
    QCOMPARE(m_rec->progress.last(), 4 * samples);
    // The gap around the read's end closes with the next state.
    const int states = m_rec->states.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= states + 2, 10000);
    QCOMPARE(m_rec->statuses.size(), statuses);
    QCOMPARE(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Connected));

    // As the module saw it: the state reads between the read's first and last
    // block, and the read's longest transaction (from one of its requests to
    // its next, nothing of the poll between them).
    const QList<KaSimModule::JournalEntry> journal = m_sim->module().takeTimedJournal();
    const auto isRead = [](const QString &e) {
        return e == QLatin1String("window f010") || e == QLatin1String("window f200");
    };
    const QString stateRead = QStringLiteral("read %1").arg(KaModuleMbBlocks::stateReg);
    int first = -1, last = -1;
    qint64 longestUs = 0;
    for (int i = 0; i < journal.size(); ++i) {
        if (!isRead(journal.at(i).entry))
            continue;
        if (first < 0)
            first = i;
        if (last >= 0 && last == i - 1)
            longestUs = std::max(longestUs, journal.at(i).us - journal.at(last).us);
        last = i;
    }
    QVERIFY(first >= 0);
    QList<qint64> stateUs;
    for (int i = 0; i < journal.size(); ++i) {
        if (journal.at(i).entry == stateRead)
            stateUs.append(journal.at(i).us);
    }
    const qint64 limitUs = 2 * KaDevicePollTask::pollIntervalMs * 1000 + longestUs;
    const qint64 simStartMs = m_sim->module().startedAtMs();
    // The gap that went furthest past the limit, less what the machine held
    // this process from running over it.
    qint64 widestUs = 0, widestFromMs = 0, widestToMs = 0;
    qint64 worstExcessUs = std::numeric_limits<qint64>::min();
    int during = 0;
    for (int k = 1; k < stateUs.size(); ++k) {
        if (stateUs.at(k) < journal.at(first).us || stateUs.at(k - 1) > journal.at(last).us)
            continue;
        ++during;
        const qint64 gapUs = stateUs.at(k) - stateUs.at(k - 1);
        const qint64 fromMs = simStartMs + stateUs.at(k - 1) / 1000;
        const qint64 toMs = simStartMs + stateUs.at(k) / 1000 + 1;
        const qint64 excessUs = gapUs - limitUs - 1000 * lateness.lostMs(fromMs, toMs);
        if (excessUs > worstExcessUs) {
            worstExcessUs = excessUs;
            widestUs = gapUs;
            widestFromMs = fromMs;
            widestToMs = toMs;
        }
    }
    const QString figures = QStringLiteral("read %1 ms, %2 state reads, widest gap %3 ms (%4), "
                                           "longest read transaction %5 ms")
                                    .arg((journal.at(last).us - journal.at(first).us) / 1000)
                                    .arg(during)
                                    .arg(widestUs / 1000.0)
                                    .arg(lateness.describe(widestFromMs, widestToMs))
                                    .arg(longestUs / 1000.0);
    qDebug().noquote() << figures;
    QVERIFY2(during >= 1, qPrintable(figures));
    QVERIFY2(worstExcessUs <= 0, qPrintable(figures));
}

void tst_KaDevicePollTask::cycleReadsBlocksInOrderOnTheWire()
{
    QVERIFY(startModule());
    QVERIFY(waitConnected());
    m_sim->module().setJournalEnabled(true);
    const int states = m_rec->states.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->states.size() >= states + 4, 5000);
    const QStringList journal = m_sim->module().takeJournal();

    // Each cycle as the module sees it: its state, its diagnostics, every
    // enabled channel in order, then the relay outputs.
    const auto read = [](int reg) {
        return QStringLiteral("read %1").arg(reg);
    };
    QStringList cycle{read(KaModuleMbBlocks::stateReg), read(KaModuleMbBlocks::diagReg)};
    for (int ch = 0; ch < 4; ++ch)
        cycle << read(KaModuleMbBlocks::acqChReg(ch));
    cycle << read(KaModuleMbBlocks::doutLpReg);
    const int start = journal.indexOf(cycle.first());
    QVERIFY2(start >= 0, qPrintable(journal.join(", ")));
    const int whole = (journal.size() - start) / cycle.size();
    QVERIFY2(whole >= 2, qPrintable(journal.join(", ")));
    for (int c = 0; c < whole; ++c)
        QCOMPARE(journal.mid(start + c * cycle.size(), cycle.size()), cycle);
}

void tst_KaDevicePollTask::moduleOfAnotherKindIsReportedOnce()
{
    // The reference names an ACIN; the module at its address is a PXIN.
    KaSimModuleOptions opts;
    opts.kind = QStringLiteral("PXIN");
    QVERIFY(startModule(opts));
    m_sim->module().setJournalEnabled(true);
    HLBgTaskLauncher::instance()->launch(m_taskPtr, true);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Error), 15000);
    const KaDeviceConnectionStatus status = m_rec->statuses.last();
    QVERIFY2(HLErrors::isDeviceTypeMismatch(status.error), qPrintable(describe(status.error)));
    QVERIFY2(status.error.text().contains(QLatin1String("PXIN"))
                     && status.error.text().contains(QLatin1String("ACIN")),
             qPrintable(status.error.text()));
    QCOMPARE(m_taskPtr->connectionStatus().error.code(), status.error.code());

    // Still retried, as a module that failed is, and told only once.
    const auto opens = [this] {
        const QStringList journal = m_sim->module().takeJournal();
        return int(journal.count(QStringLiteral("read 1")));
    };
    int seen = opens();
    QTRY_VERIFY_WITH_TIMEOUT((seen += opens()) >= 4, 20000);
    QCOMPARE(m_rec->statuses.size(), 1);
    QCOMPARE(m_rec->devices.size(), 0);
}

// The module is lost and a module of another kind answers at its address:
// the status says so, not the loss alone.
void tst_KaDevicePollTask::moduleReplacedByAnotherKindIsTold()
{
    QVERIFY(startModule());
    QVERIFY(waitConnected());
    const int before = m_rec->statuses.size();
    m_sim.reset();
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Error), 10000);
    const TkError lost = m_rec->statuses.last().error;
    QVERIFY2(!HLErrors::isDeviceTypeMismatch(lost), qPrintable(describe(lost)));
    KaSimModuleOptions opts;
    opts.kind = QStringLiteral("PXIN");
    m_sim.reset(new KaSimFixture(opts, m_host, 502));
    QVERIFY(m_sim->isListening());
    QTRY_VERIFY2_WITH_TIMEOUT(HLErrors::isDeviceTypeMismatch(m_rec->statuses.last().error),
                              qPrintable(m_rec->lines.join(QStringLiteral(", "))), 8000);
    QCOMPARE(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Error));
    QVERIFY(m_rec->statuses.last().error.text().contains(QLatin1String("PXIN")));
    QVERIFY2(HLErrors::isDeviceTypeMismatch(m_taskPtr->connectionStatus().error),
             qPrintable(describe(m_taskPtr->connectionStatus().error)));
    // The other kind told once, though the module is retried.
    const int lines = m_rec->lines.size();
    QTest::qWait(1000);
    int mismatches = 0;
    for (int i = before; i < m_rec->statuses.size(); ++i)
        mismatches += HLErrors::isDeviceTypeMismatch(m_rec->statuses.at(i).error) ? 1 : 0;
    QCOMPARE(mismatches, 1);
    QCOMPARE(m_rec->lines.size(), lines);
}

// The states a poll task can be stopped in, each set up by the row.
enum class StopState {
    MidCycle,
    MidConfigRead,
    MidWaveformRead,
    ReaderIdleAfterConfigSwitch,
    Reconnecting,
    ReconnectingWithReader,
    StreamStarting
};
Q_DECLARE_METATYPE(StopState)

void tst_KaDevicePollTask::stopInEveryState_data()
{
    QTest::addColumn<StopState>("state");

    QTest::newRow("mid-cycle") << StopState::MidCycle;
    QTest::newRow("mid-configuration read") << StopState::MidConfigRead;
    QTest::newRow("mid-waveform read") << StopState::MidWaveformRead;
    QTest::newRow("reader idle after a configuration switch")
            << StopState::ReaderIdleAfterConfigSwitch;
    QTest::newRow("reconnecting") << StopState::Reconnecting;
    QTest::newRow("reconnecting, with its reader") << StopState::ReconnectingWithReader;
    QTest::newRow("stream starting") << StopState::StreamStarting;
}

void tst_KaDevicePollTask::stopInEveryState()
{
    QFETCH(StopState, state);

    QVERIFY(startModule());
    // Where the stream would connect: the module's address.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress(m_host)));
    m_taskPtr->setStreamPort(silent.serverPort());
    QVERIFY(waitConnected());
    const auto requestsNow = [this] {
        return m_sim->module().requestsReceived();
    };
    const int before = requestsNow();
    switch (state) {
    case StopState::MidCycle:
        // Every answer slow: the stop comes while a cycle waits for one.
        QVERIFY(m_sim->control(QStringLiteral("delay 400")));
        QTRY_VERIFY_WITH_TIMEOUT(requestsNow() > before + 1, 10000);
        break;
    case StopState::MidConfigRead: {
        m_sim->module().setJournalEnabled(true);
        QVERIFY(m_sim->control(QStringLiteral("delay 100")));
        QVERIFY(m_sim->control(QStringLiteral("config-id 9")));
        QStringList journal;
        QTRY_VERIFY_WITH_TIMEOUT(
                (journal << m_sim->module().takeJournal()).contains(QStringLiteral("cmd 1001")),
                15000);
        break;
    }
    case StopState::MidWaveformRead:
        QVERIFY(m_sim->control(QStringLiteral("delay 5")));
        requestFrame(0xF, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_rec->progress.isEmpty(), 10000);
        break;
    case StopState::ReaderIdleAfterConfigSwitch: {
        // A frame read to its end, then a new configuration, which the
        // reader is handed as well.
        requestFrame(0x1, 64);
        QTRY_COMPARE_WITH_TIMEOUT(m_rec->finished.size(), 1, 10000);
        const int configs = m_rec->configs.size();
        QVERIFY(m_sim->control(QStringLiteral("config-id 9")));
        QTRY_VERIFY_WITH_TIMEOUT(m_rec->configs.size() > configs, 10000);
        break;
    }
    case StopState::ReconnectingWithReader:
        // The reader waits, without a module, for the next connection.
        requestFrame(0x1, 64);
        QTRY_COMPARE_WITH_TIMEOUT(m_rec->finished.size(), 1, 10000);
        Q_FALLTHROUGH();
    case StopState::Reconnecting:
        // The module gone: every open fails until the stop.
        m_sim.reset();
        QTRY_COMPARE_WITH_TIMEOUT(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Error), 10000);
        break;
    case StopState::StreamStarting:
        inTask([](KaDevicePollTask *t) { t->streamStartRequest(0x1, 100); });
        QTRY_COMPARE_WITH_TIMEOUT(m_rec->count(QStringLiteral("stream started")), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 10000);
        break;
    }

    // The launcher deletes the task and ends every thread it started; the
    // longest wait is a stream's connect, bounded by the client's time-out.
    const int finished = m_rec->finished.size();
    const int statuses = m_rec->statuses.size();
    QPointer<KaDevicePollTask> guard(m_taskPtr);
    m_taskPtr->stopRequest();
    m_taskPtr = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads, 15000);
    QCOMPARE(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Disconnected));
    QCOMPARE(m_rec->finished.size(), finished);
    // A stop asked for shows no error, also where it cut an exchange short.
    for (int i = statuses; i < m_rec->statuses.size(); ++i)
        QVERIFY2(m_rec->statuses.at(i).status != KaDeviceConnectionStatus::Error,
                 qPrintable(describe(m_rec->statuses.at(i).error)));
    QVERIFY2(m_rec->streamErrors.isEmpty(), qPrintable(describe(m_rec->streamErrors.value(0))));
}

void tst_KaDevicePollTask::readerOutlivesTheConnection()
{
    QVERIFY(startModule(KaSimModuleOptions(), true, KaDevicePollTask::pollIntervalMs));
    QVERIFY(waitConnected());
    requestFrame(0x1, 64);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->finished.size(), 1, 10000);
    QCOMPARE(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads + 2);

    // A long read when the module fails: the read is dropped silently.
    QVERIFY(m_sim->control(QStringLiteral("delay 2")));
    requestFrame(0xF, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(m_rec->started.size() == 2 && !m_rec->progress.isEmpty(), 10000);
    QVERIFY(m_sim->control(QStringLiteral("livebit stop")));
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Error), 10000);
    QVERIFY(m_sim->control(QStringLiteral("clear")));
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->lastStatus(), int(KaDeviceConnectionStatus::Connected), 15000);
    // The reader's thread was kept for the module's next connection.
    QCOMPARE(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads + 2);

    // The next read, after the reconnection, by the same reader thread.
    requestFrame(0x2, 300);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->finished.size(), 2, 10000);
    QCOMPARE(m_rec->finished.last().first()->chInfo->channel, quint16(1));
    QCOMPARE(m_rec->finished.last().first()->samples.size(), 300);
    QVERIFY(m_rec->errors.isEmpty());
    QCOMPARE(HLBgTaskLauncher::instance()->threadCount(), m_baseThreads + 2);
}

QTEST_GUILESS_MAIN(tst_KaDevicePollTask)
#include "tst_kadevicepolltask.moc"
