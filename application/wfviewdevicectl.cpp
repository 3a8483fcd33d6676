/*
 * Tracks, for one module, whether this window's manual waveform request is pending and whether a
 * frame is being read, by listening to the poll task's signals and sending requests and stream
 * commands back to it through signals. A manual request sets the pending flag. The task's id for
 * it, a finished frame with that id, a read error for that id, a refusal through the request
 * state, or a lost connection clears the flag again, and all of these but the id emit wfFinish so
 * the window can move on. Stream start and stop drop any pending state first, and every stream
 * start carries the mask built by addChannel.
 */
#include "application/wfviewdevicectl.h"

#include "application/kadevicepolltask.h"
#include "application/kadevicereqstate.h"
#include "application/wfviewchannelinfo.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kawfinfo.h"
#include "measurement/module/kawfreqdata.h"

WfViewDeviceCtl::WfViewDeviceCtl(KaDevicePollTask *task,
                                 QSharedPointer<TkMeas::KaModuleConfig> config, QString moduleName,
                                 QObject *parent)
    : QObject(parent)
    , m_moduleName(std::move(moduleName))
    , m_task(task)
    , m_config(std::move(config))
{
    // With no task nothing is connected, so the request and stream signals reach nothing and
    // isConnected stays false.
    if (!task)
        return;
    connect(this, &WfViewDeviceCtl::wfManualRequested, task, &KaDevicePollTask::wfManualRequest);
    connect(task, &KaDevicePollTask::moduleStateUpdated, this, &WfViewDeviceCtl::updateModuleState);
    connect(task, &KaDevicePollTask::wfManualRequested, this, &WfViewDeviceCtl::onWfRequested);
    connect(task, &KaDevicePollTask::wfReadStarted, this, &WfViewDeviceCtl::onWfStart);
    connect(task, &KaDevicePollTask::wfReadFinish, this, &WfViewDeviceCtl::onWfFinish);
    connect(task, &KaDevicePollTask::wfReadError, this, &WfViewDeviceCtl::onWfError);
    connect(task, &KaDevicePollTask::connectionStatusChanged, this,
            &WfViewDeviceCtl::onConnectionStatusChanged);
    connect(this, &WfViewDeviceCtl::streamStartRequested, task,
            &KaDevicePollTask::streamStartRequest);
    connect(this, &WfViewDeviceCtl::streamStopRequested, task,
            &KaDevicePollTask::streamStopRequest);

    connect(task, &QObject::destroyed, this, &WfViewDeviceCtl::onTaskDestroyed);

    // Taking the status and last module state now covers what the task reported before these
    // connections existed.
    m_status = task->connectionStatus();
    if (const QSharedPointer<TkMeas::KaModuleState> state = task->lastModuleState())
        updateModuleState(state);
}

WfViewDeviceCtl::~WfViewDeviceCtl() = default;

KaDevicePollTask *WfViewDeviceCtl::pollTask() const
{
    return m_task;
}

bool WfViewDeviceCtl::isConnected() const
{
    return m_task && m_status.status == KaDeviceConnectionStatus::Connected;
}

quint32 WfViewDeviceCtl::channelBit(int channelIndex)
{
    // Index 3 gives 0x8; index 32 or -1 gives 0, since shifting a 32-bit value by 32 or more is
    // undefined.
    return channelIndex >= 0 && channelIndex < 32 ? quint32(1) << channelIndex : 0;
}

void WfViewDeviceCtl::addChannel(QSharedPointer<WfViewChannelInfo> channel)
{
    if (!channel)
        return;
    m_chMask |= channelBit(channel->channelIndex());
    m_channels.append(std::move(channel));
}

void WfViewDeviceCtl::manualWfRequest(QSharedPointer<TkMeas::KaWfReqData> req)
{
    // A fresh request state per request lets onRequestFinished use sender() to ignore a finished
    // signal from an earlier request's state.
    m_reqState = QSharedPointer<KaDeviceReqState>::create();
    // Only a refusal matters here: an accepted request is followed through
    // the task's waveform signals.
    connect(m_reqState.data(), &KaDeviceReqState::finished, this,
            &WfViewDeviceCtl::onRequestFinished);
    m_requested = true;
    // Until the task reports the id through wfManualRequested, only a refusal can end this
    // request.
    m_requestedIdKnown = false;
    emit wfManualRequested(req, m_reqState);
}

void WfViewDeviceCtl::streamStart(uint frameTimeMs)
{
    // Clears the flags without emitting wfFinish, so the window is not told of a frame end it
    // caused itself.
    dropRequest();
    emit streamStartRequested(m_chMask, frameTimeMs);
}

void WfViewDeviceCtl::streamStop()
{
    dropRequest();
    emit streamStopRequested();
}

void WfViewDeviceCtl::dropRequest()
{
    m_requested = false;
    m_reading = false;
}

void WfViewDeviceCtl::updateModuleState(QSharedPointer<TkMeas::KaModuleState> state)
{
    if (state)
        m_moduleTime = state->moduleTime;
}

void WfViewDeviceCtl::onWfRequested(ushort wf_id)
{
    m_requested = true;
    m_requestedId = wf_id;
    m_requestedIdKnown = true;
    emit wfRequestAccepted();
}

void WfViewDeviceCtl::onWfStart(QSharedPointer<TkMeas::KaWfInfo>)
{
    m_reading = true;
}

void WfViewDeviceCtl::onWfFinish(QList<QSharedPointer<KaDeviceWfChData>> wfData)
{
    m_reading = false;
    // The pending request ends only when the finished frame carries its id; a frame with another
    // id or none leaves it pending.
    if (m_requested && !wfData.isEmpty() && wfData.first() && wfData.first()->wfInfo
        && wfData.first()->wfInfo->id == m_requestedId)
        m_requested = false;
    emit wfFinish();
}

void WfViewDeviceCtl::onWfError(ushort wf_id, TkError err)
{
    m_reading = false;
    // An error for another frame only resets the reading flag before wfFinish.
    if (m_requested && m_requestedIdKnown && wf_id == m_requestedId) {
        m_requested = false;
        emit wfReadFailed(err);
    }
    emit wfFinish();
}

void WfViewDeviceCtl::onConnectionStatusChanged(KaDeviceConnectionStatus status)
{
    // The previous status is kept so that connectionDone fires only on a change into Connected,
    // not on a repeated Connected report.
    const int previous = m_status.status;
    m_status = status;
    const bool connected = status.status == KaDeviceConnectionStatus::Connected;
    if ((m_requested || m_reading) && !connected) {
        m_requested = false;
        m_reading = false;
        emit wfFinish();
    }
    if (connected && previous != KaDeviceConnectionStatus::Connected) {
        // A module time from before the drop is reset to a default timestamp until the next module
        // state arrives.
        m_moduleTime = TkMeas::KaTimeStamp();
        emit connectionDone();
    }
}

void WfViewDeviceCtl::onRequestFinished(TkError err)
{
    // A refusal of an older request, or after the pending one was given
    // up, changes nothing.
    if (err.isSuccess() || sender() != m_reqState.data() || !m_requested || m_requestedIdKnown)
        return;
    // Emitted in this order: the failure first, then wfFinish as for every other end of a request.
    m_requested = false;
    emit wfRequestFailed(err);
    emit wfFinish();
}

void WfViewDeviceCtl::onTaskDestroyed()
{
    // Treated as a change to a default-constructed status; isConnected is false from here on in
    // any case, since the guarded pointer is now null.
    onConnectionStatusChanged(KaDeviceConnectionStatus());
}
