#include "application/kadevicepolltask.h"

#include "application/kadeviceacqchannels.h"
#include "application/kadeviceopcstreamreceivetask.h"
#include "application/kadevicereqstate.h"
#include "application/kadevicetaskerrors.h"
#include "application/kadevicewfchdata.h"
#include "application/kadevicewfreceivetask.h"
#include "application/kadevicewfrelay.h"
#include "framework/devices/hldeviceslogging.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/devices/hldevicetracker.h"
#include "framework/errors/hlerrors.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/stderrors.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduleopcuaconnection.h"

#include <QDebug>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThread>
#include <QTimerEvent>

#include <functional>

using namespace TkMeas;

KaDevicePollTask::KaDevicePollTask(QSharedPointer<DeviceRef> ref)
    : m_streamPort(KaModuleOpcUaConnection::defaultPort())
    , m_ref(std::move(ref))
{
    KaDeviceTaskMetaTypes::registerAll();
}

KaDevicePollTask::~KaDevicePollTask()
{
    // A worker may be passing a signal on right now: this task stays until
    // it has.
    for (const std::shared_ptr<KaDeviceWfRelay> &relay : {m_wfRelay, m_streamRelay}) {
        if (relay)
            relay->cut();
    }
}

KaDeviceConnectionStatus KaDevicePollTask::connectionStatus() const
{
    QMutexLocker locker(&m_mutex);
    return m_status;
}

QSharedPointer<KaModuleState> KaDevicePollTask::lastModuleState() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastState;
}

bool KaDevicePollTask::execStart()
{
    if (!m_ref) {
        setError(StdErrors::noValidDeviceConnection());
        return false;
    }
    // No parent: it lives in this thread and is shared with the monitor.
    m_tracker = std::make_shared<HLDeviceTracker>(*m_ref);
    connect(m_tracker.get(), &HLDeviceTracker::deviceConnected, this,
            &KaDevicePollTask::onDeviceConnected);
    connect(m_tracker.get(), &HLDeviceTracker::deviceDisconnected, this,
            &KaDevicePollTask::onDeviceDisconnected);
    connect(m_tracker.get(), &HLDeviceTracker::deviceOpenErrorOccured, this,
            &KaDevicePollTask::onDeviceOpenError);
    HLDevicesMonitor::instance()->requestDeviceTrack(m_tracker);
    return true;
}

void KaDevicePollTask::onStopRequest()
{
    // Asked in this thread, no exchange of this thread is in flight.
    if (QThread::currentThread() == thread())
        return;
    QSharedPointer<Device> device;
    KaDeviceTaskHandle wfTask;
    {
        QMutexLocker locker(&m_mutex);
        device = m_stopDevice;
        wfTask = m_stopWfTask;
    }
    // The waveform read learns of the stop before its exchange fails, and
    // ends as silently as it would after its current block.
    wfTask.requestStop();
    if (device)
        device->abandonExchanges();
}

void KaDevicePollTask::setDevice(const QSharedPointer<Device> &dev)
{
    m_device = dev;
    QMutexLocker locker(&m_mutex);
    m_stopDevice = dev;
}

void KaDevicePollTask::setWfTask(const KaDeviceTaskHandle &task)
{
    m_wfTask = task;
    QMutexLocker locker(&m_mutex);
    m_stopWfTask = task;
}

void KaDevicePollTask::execStop()
{
    m_stopped = true;
    setStatus(KaDeviceConnectionStatus::Disconnected);
    killPollTimer();
    // Nothing this task started outlives it: no reader, no stream session.
    stopWfReadTask();
    stopStream();
    m_hasPendingStream = false;
    // The monitor closes the module when the tracking ends; requests that
    // are still queued are answered without it.
    m_module = nullptr;
    setDevice({});
    if (m_tracker)
        emit m_tracker->deviceStopTrackRequest();
}

void KaDevicePollTask::setStatus(int status)
{
    KaDeviceConnectionStatus copy;
    {
        QMutexLocker locker(&m_mutex);
        if (m_status.status == status)
            return;
        m_status = KaDeviceConnectionStatus(status, TkError::success());
        copy = m_status;
    }
    emit connectionStatusChanged(copy);
}

void KaDevicePollTask::setErrorStatus(const TkError &err)
{
    // Why the module is let go, for the log: the error says what failed and
    // against which limit. A failure once a stop was asked is no drop.
    if (m_device) {
        if (isCancelRequested())
            qCDebug(lcDevices).noquote()
                    << m_device->devStr() << "let go at the stop:" << err.text();
        else
            qCWarning(lcDevices).noquote() << m_device->devStr() << "dropped:" << err.text();
    }
    releaseModule(err);
    // The exchange a stop abandoned failed for that alone: the views hear
    // of the stop, not of an error.
    if (isCancelRequested())
        return;
    bool told = false;
    KaDeviceConnectionStatus copy;
    {
        QMutexLocker locker(&m_mutex);
        // A new error is told even in error: a module lost and then found
        // to be of another kind says so, not only that it was lost.
        told = m_status.status == KaDeviceConnectionStatus::Error
                && m_status.error.code() == err.code() && m_status.error.type() == err.type();
        m_status = KaDeviceConnectionStatus(KaDeviceConnectionStatus::Error, err);
        copy = m_status;
    }
    if (!told)
        emit connectionStatusChanged(copy);
}

void KaDevicePollTask::releaseModule(const TkError &err)
{
    if (!m_module)
        return;
    abandonWfReads();
    m_device->close();
    if (m_tracker)
        m_tracker->reportDeviceError(err);
    m_module = nullptr;
    setDevice({});
    m_config.reset();
}

void KaDevicePollTask::killPollTimer()
{
    if (m_pollTimerId > 0)
        killTimer(m_pollTimerId);
    m_pollTimerId = -1;
}

void KaDevicePollTask::onDeviceConnected(QSharedPointer<Device> dev)
{
    // The monitor may still report a device queued before the stop.
    if (m_stopped)
        return;
    setDevice(dev);
    m_module = qobject_cast<KaModule *>(dev.data());
    if (!m_module)
        return;
    emit deviceUpdated(qSharedPointerObjectCast<KaModule>(dev));
    setStatus(KaDeviceConnectionStatus::Connected);
    if (m_wfAbandon) {
        const quint64 count = m_wfAbandon->load();
        m_wfTask.post([dev, count](HLBgTask *task) {
            static_cast<KaDeviceWfReceiveTask *>(task)->setModule(dev, count);
        });
    }

    TkError err;
    if (m_module->moduleInfo()->isMcuVerAtLeast10()) {
        const QSharedPointer<KaTimeClockId> clockId(m_module->readTimeClockId(err).release());
        if (clockId && err.isSuccess())
            emit moduleClockIdUpdated(clockId);
    }
    // A request pending from before the reconnection gets its whole time again.
    if (m_manualWfPending)
        m_manualWfTimer.start();
    if (err.isSuccess()) {
        m_livebit.restart();
        pollCycle(err);
    }
    if (err.isSuccess()) {
        killPollTimer();
        m_pollTimerId = startTimer(m_pollIntervalMs, Qt::CoarseTimer);
        m_livebit.timerStarted();
    } else {
        setErrorStatus(err);
    }
}

void KaDevicePollTask::onDeviceDisconnected(QSharedPointer<Device> dev)
{
    Q_UNUSED(dev)
    if (m_stopped)
        return;
    releaseModule(StdErrors::deviceDisconnected());
    setStatus(KaDeviceConnectionStatus::Disconnected);
}

void KaDevicePollTask::onDeviceOpenError(QSharedPointer<Device> dev, TkError err)
{
    Q_UNUSED(dev)
    // A module that cannot be reached is simply retried; one of another kind
    // than the reference names never connects, and the user has to know.
    if (m_stopped || m_module || !HLErrors::isDeviceTypeMismatch(err))
        return;
    setErrorStatus(err);
}

void KaDevicePollTask::timerEvent(QTimerEvent *event)
{
    if (m_pollTimerId <= 0 || event->timerId() != m_pollTimerId) {
        HLBgTask::timerEvent(event);
        return;
    }
    TkError err;
    pollCycle(err);
    if (!err.isSuccess()) {
        killPollTimer();
        setErrorStatus(err);
    }
}

void KaDevicePollTask::pollCycle(TkError &err)
{
    if (!m_module)
        return;
    const QSharedPointer<const KaModuleInfo> info = m_module->moduleInfo();
    const bool fw10 = info->isMcuVerAtLeast10();

    m_livebit.cycleStarting();
    const auto ended = qScopeGuard([this] { m_livebit.cycleEnded(); });
    const QSharedPointer<KaModuleState> state(m_module->readState(err).release());
    if (!state)
        return;
    if (err.isSuccess())
        m_livebit.stateRead(state->livebit, err);
    if (!err.isSuccess())
        return;
    {
        QMutexLocker locker(&m_mutex);
        m_lastState = state;
    }
    // The records go out once the cycle's exchanges are over, in the order
    // they were read: posting them wakes the receiving threads, which would
    // otherwise compete with the exchanges still to come.
    CycleRecords records;
    records.state = state;
    if (fw10)
        records.diagnostic.reset(m_module->readDiagnostic(err).release());
    if (err.isSuccess() && (!m_config || state->configId != m_configId)) {
        const QSharedPointer<KaModuleConfig> cfg(m_module->readConfig(err).release());
        if (cfg && err.isSuccess()) {
            records.config = cfg;
            m_configId = state->configId;
            m_config = cfg;
        }
    }
    if (err.isSuccess() && m_config)
        readChannelStates(*info, records, err);
    emitRecords(records);
    // Ids come from the list the module sent; its count field alone names
    // nothing (before firmware 0.0.13 the list holds the newest id only).
    if (err.isSuccess() && state->wfCount != 0 && !state->wfIds.isEmpty())
        selectWaveform(*state);
    if (err.isSuccess())
        expireManualWf();
}

void KaDevicePollTask::expireManualWf()
{
    if (!m_manualWfPending || m_manualWfTimer.elapsed() <= m_manualWfDeadlineMs)
        return;
    m_manualWfPending = false;
    qCDebug(lcDevices).noquote() << QStringLiteral("wf %1 not announced in %2 ms")
                                            .arg(m_manualWfId)
                                            .arg(m_manualWfTimer.elapsed());
    emit wfReadError(m_manualWfId, KaDeviceTaskErrors::wfNotAnnounced());
}

void KaDevicePollTask::emitRecords(const CycleRecords &records)
{
    emit moduleStateUpdated(records.state);
    if (records.diagnostic)
        emit moduleDiagnosticUpdated(records.diagnostic);
    if (records.config)
        emit configUpdated(records.config);
    for (const QSharedPointer<KaAcqChannelState> &chState : records.channels)
        emit acqChStateUpdated(chState);
    for (const QSharedPointer<KaDoutTypeState> &outputs : records.outputs)
        emit doutChsStateUpdate(outputs);
}

void KaDevicePollTask::readChannelStates(const KaModuleInfo &info, CycleRecords &records,
                                         TkError &err)
{
    const QList<KaAcqChannelConfig *> &channels = m_config->rootConfig()->acqConfig()->channels();
    const int count = KaDeviceAcqChannels::count(info, m_config.data());
    for (int i = 0; i < count && err.isSuccess(); ++i) {
        if (!channels.at(i)->isEnabled())
            continue;
        const QSharedPointer<KaAcqChannelState> chState(m_module->readAcqChState(i, err).release());
        if (chState && err.isSuccess())
            records.channels.append(chState);
    }
    if (!info.isMcuVerAtLeast10())
        return;
    const KaDoutConfig *dout = m_config->rootConfig()->doutConfig();
    for (const KaDoutChannelType *type : KaDoutChannelTypes::all()) {
        if (!err.isSuccess() || dout->channelsCount(type) <= 0)
            continue;
        const QSharedPointer<KaDoutTypeState> outputs(
                m_module->readDoutTypeState(*type, err).release());
        if (outputs && err.isSuccess())
            records.outputs.append(outputs);
    }
}

void KaDevicePollTask::selectWaveform(const KaModuleState &state)
{
    const QList<quint16> &ids = state.wfIds;
    if (m_lastWfIdValid && m_lastWfId == ids.first())
        return;
    int start = ids.size() - 1;
    if (m_lastWfIdValid) {
        const int next = ids.indexOf(m_lastWfId) - 1;
        if (next >= 0)
            start = next;
    }
    // From the oldest id not examined yet towards the newest, one read at most.
    for (int i = start; i >= 0; --i) {
        const WfExamined result = examineWaveform(ids.at(i));
        if (result != WfExamined::Skipped)
            return;
    }
}

void KaDevicePollTask::markWfExamined(quint16 id)
{
    m_lastWfId = id;
    m_lastWfIdValid = true;
}

KaDevicePollTask::WfExamined KaDevicePollTask::examineWaveform(quint16 id)
{
    if (!m_wfReceiveEnabled || streamBusy()) {
        markWfExamined(id);
        return WfExamined::Skipped;
    }
    TkError e;
    const QSharedPointer<KaWfInfo> wf(m_module->readWfInfo(id, e).release());
    if (!wf || !e.isSuccess()) {
        // Tried again in the next cycles, so that a passing failure loses no
        // waveform; given up after a few, so that one bad id blocks no other.
        m_failedWfAttempts = m_failedWfId == id ? m_failedWfAttempts + 1 : 1;
        m_failedWfId = id;
        if (m_failedWfAttempts < wfInfoReadAttempts)
            return WfExamined::Retry;
        qCDebug(lcDevices).noquote()
                << QStringLiteral("wf %1 info read failed: %2").arg(id).arg(e.text());
        m_failedWfAttempts = 0;
        markWfExamined(id);
        if (m_manualWfPending && m_manualWfId == id) {
            m_manualWfPending = false;
            emit wfReadError(id, e);
        }
        return WfExamined::Skipped;
    }
    if (m_failedWfId == id)
        m_failedWfAttempts = 0;
    markWfExamined(id);
    const bool manualMatch = wf->manualRequest && m_manualWfPending && m_manualWfId == wf->id;
    const bool byEvent = !wf->manualRequest && m_wfByEventEnabled;
    if (!manualMatch && !byEvent)
        return WfExamined::Skipped;
    if (!m_wfTask.isRunning())
        startWfReadTask();
    emit wfReadStartRequested(wf);
    if (manualMatch)
        m_manualWfPending = false;
    return WfExamined::ReadStarted;
}

void KaDevicePollTask::startWfReadTask()
{
    auto *task = new KaDeviceWfReceiveTask(m_device, m_config);
    setWfTask(KaDeviceTaskHandle(task));
    m_wfAbandon = task->abandonCount();
    m_wfTaskInputs = {connect(this, &KaDevicePollTask::wfReadStartRequested, task,
                              &KaDeviceWfReceiveTask::startWfRead),
                      connect(this, &KaDevicePollTask::configUpdated, task,
                              &KaDeviceWfReceiveTask::configUpdate)};
    // Relayed in the reader's thread: a long read reports progress after every
    // block, and queued through this thread that flood would hold back the
    // poll timer behind it. The receivers, in other threads, get them queued.
    // The relay is cut when the reader is stopped, since this task may be
    // deleted while the reader still ends its last transaction.
    m_wfRelay = KaDeviceWfRelay::create(task, this);
    const std::shared_ptr<KaDeviceWfRelay> relay = m_wfRelay;
    connect(
            task, &KaDeviceWfReceiveTask::wfReadError, task,
            [relay](ushort id, const TkError &err) { relay->failed(id, err); },
            Qt::DirectConnection);
    HLBgTaskLauncher::instance()->launch(task, true);
}

void KaDevicePollTask::stopWfReadTask()
{
    // A task being stopped gets no more reads, and none of a new task; nor
    // does this task hear from the stopped one.
    for (const QMetaObject::Connection &c : qAsConst(m_wfTaskInputs))
        disconnect(c);
    m_wfTaskInputs.clear();
    if (m_wfRelay)
        m_wfRelay->cut();
    m_wfRelay.reset();
    m_wfTask.requestStop();
    setWfTask({});
    m_wfAbandon.reset();
}

void KaDevicePollTask::abandonWfReads()
{
    // The reader stays for the module's next connection: a thread of its own
    // per connection would leave, each, the memory of its reads in malloc's
    // arena of that thread.
    if (!m_wfAbandon)
        return;
    const quint64 count = ++*m_wfAbandon;
    m_wfTask.post([count](HLBgTask *task) {
        static_cast<KaDeviceWfReceiveTask *>(task)->setModule({}, count);
    });
}

bool KaDevicePollTask::streamBusy() const
{
    return m_stream.isRunning() || m_stoppingStream.isRunning() || m_hasPendingStream;
}

void KaDevicePollTask::streamStartRequest(uint ch_mask, uint time_ms)
{
    if (m_stopped)
        return;
    if (!m_module) {
        emit streamReadError(StdErrors::noValidDeviceConnection());
        return;
    }
    stopWfReadTask();
    const StreamStart start{m_module->ipAddrString(), ch_mask, time_ms};
    // One stream at a time: a new one waits until the old one has finished.
    stopStream();
    if (m_stoppingStream.isRunning()) {
        m_pendingStream = start;
        m_hasPendingStream = true;
        return;
    }
    launchStream(start);
}

void KaDevicePollTask::streamStopRequest()
{
    stopStream();
    m_hasPendingStream = false;
}

void KaDevicePollTask::stopStream()
{
    // Nothing more of it is heard, whatever it still sends.
    if (m_streamRelay)
        m_streamRelay->cut();
    m_streamRelay.reset();
    if (m_stream.isRunning()) {
        m_stream.requestStop();
        m_stoppingStream = m_stream;
    }
    m_stream.reset();
}

void KaDevicePollTask::launchStream(const StreamStart &start)
{
    auto *task = new KaDeviceOpcStreamReceiveTask(start.host, start.chMask, start.timeMs);
    task->setPort(m_streamPort);
    // Made first, so that its mark of the stop is set before onStreamStopped runs.
    m_stream = KaDeviceTaskHandle(task);
    // Relayed in the stream's thread, as the waveform reader's: queued
    // through this thread, each frame would wake it and wait for whatever
    // it does meanwhile, a poll cycle's exchanges with the module. The relay
    // is cut when the stream is stopped, since this task may be deleted while
    // the stream still ends its frame.
    m_streamRelay = KaDeviceWfRelay::create(task, this);
    // A stream stopped here says nothing more, also of an error it sent
    // just before the stop.
    const KaDeviceTaskHandle handle = m_stream;
    connect(task, &KaDeviceOpcStreamReceiveTask::errorOccured, this,
            [this, handle](const TkError &err) {
                if (m_stream == handle)
                    emit streamReadError(err);
            });
    connect(task, &HLBgTask::stopped, this, &KaDevicePollTask::onStreamStopped);
    HLBgTaskLauncher::instance()->launch(task, true);
    emit streamRecvStarted();
}

void KaDevicePollTask::onStreamStopped()
{
    if (!m_stream.isNull() && !m_stream.isRunning())
        m_stream.reset();
    if (!m_stoppingStream.isNull() && !m_stoppingStream.isRunning()) {
        m_stoppingStream.reset();
        emit streamRecvStopped();
    }
    if (m_hasPendingStream && !m_stream.isRunning() && !m_stoppingStream.isRunning()) {
        m_hasPendingStream = false;
        if (!m_stopped)
            launchStream(m_pendingStream);
    }
}

// One request on the connected module; without one, or without a request
// record, the answer says so and nothing is sent.
template<typename Request, typename Operation>
TkError KaDevicePollTask::runRequest(const QSharedPointer<Request> &req, Operation op)
{
    if (!m_module)
        return StdErrors::noValidDeviceConnection();
    if (!req)
        return KaDeviceTaskErrors::requestMissing();
    TkError err;
    QElapsedTimer exchange;
    exchange.start();
    std::invoke(op, *m_module, *req, err);
    // The module's time, which delays the next cycle.
    m_livebit.exchangedBetweenCycles(exchange.elapsed());
    return err;
}

void KaDevicePollTask::finishRequest(const QSharedPointer<KaDeviceReqState> &reqState,
                                     const TkError &err)
{
    if (reqState)
        reqState->finish(err);
}

void KaDevicePollTask::setAcqChFlagState(QSharedPointer<KaAcqChSetFlagReqData> req,
                                         QSharedPointer<KaDeviceReqState> reqState)
{
    finishRequest(reqState, runRequest(req, &KaModule::setAcqChFlagState));
}

void KaDevicePollTask::wfManualRequest(QSharedPointer<KaWfReqData> req,
                                       QSharedPointer<KaDeviceReqState> reqState)
{
    quint16 id = 0;
    const TkError err = runRequest(req, [&id](KaModule &module, const KaWfReqData &r, TkError &e) {
        module.wfManualRequest(r, id, e);
    });
    if (err.isSuccess()) {
        m_manualWfId = id;
        m_manualWfPending = true;
        // The module announces the frame once it is recorded: its duration
        // at the ADC frequency, plus the time allowed for the rest.
        const double adcFreq = m_config ? m_config->rootConfig()->acqConfig()->adcFreq() : 0;
        const double frameMs = adcFreq > 0 ? 1000.0 * req->samples / adcFreq : 0;
        m_manualWfDeadlineMs = qint64(qMin(frameMs, 3600000.0)) + m_manualWfTimeoutMs;
        m_manualWfTimer.start();
        emit wfManualRequested(id);
    }
    finishRequest(reqState, err);
}

void KaDevicePollTask::doutReeset(QSharedPointer<KaDoutResetReqData> req,
                                  QSharedPointer<KaDeviceReqState> reqState)
{
    finishRequest(reqState, runRequest(req, &KaModule::doutReset));
}

void KaDevicePollTask::doutManualChange(QSharedPointer<KaDoutManualChangeReqData> req,
                                        QSharedPointer<KaDeviceReqState> reqState)
{
    finishRequest(reqState, runRequest(req, &KaModule::doutManualChange));
}

void KaDevicePollTask::wfReceiveEnable()
{
    m_wfReceiveEnabled = true;
}

void KaDevicePollTask::wfReceiveDisable()
{
    m_wfReceiveEnabled = false;
    stopWfReadTask();
}

void KaDevicePollTask::wfByEventReceiveEnable(bool en)
{
    m_wfByEventEnabled = en;
}
