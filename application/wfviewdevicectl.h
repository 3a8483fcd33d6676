#pragma once

#include "application/kadeviceconnectionstatus.h"
#include "application/kadevicewfchdata.h"
#include "measurement/module/katimestamp.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>

class KaDevicePollTask;
class KaDeviceReqState;
class WfViewChannelInfo;

namespace TkMeas {
class KaModuleConfig;
struct KaModuleState;
struct KaWfInfo;
struct KaWfReqData;
} // namespace TkMeas

// The waveform window's side of one module: the mask of its displayed
// channels, its manual requests and streams, and whether a request of this
// window is pending or a frame is being read. Lives in the GUI thread; the
// poll task in its own, so every connection with it is queued. The task is
// held guarded: the launcher deletes it when its module is closed.
class WfViewDeviceCtl : public QObject
{
    Q_OBJECT

public:
    WfViewDeviceCtl(KaDevicePollTask *task, QSharedPointer<TkMeas::KaModuleConfig> config,
                    QString moduleName, QObject *parent = nullptr);
    ~WfViewDeviceCtl() override;

    // Channels whose index is no bit of a 32-bit mask are kept for the
    // window but requested from no module.
    void addChannel(QSharedPointer<WfViewChannelInfo> channel);
    void manualWfRequest(QSharedPointer<TkMeas::KaWfReqData> req);
    // Either ends the frame being read: the task gives frame reads up for a
    // stream, and a stream stopped mid-frame never finishes that frame.
    void streamStart(uint frameTimeMs);
    void streamStop();

    TkMeas::KaTimeStamp moduleTime() const { return m_moduleTime; }
    // Null once the launcher has deleted the task.
    KaDevicePollTask *pollTask() const;
    const QList<QSharedPointer<WfViewChannelInfo>> &channels() const { return m_channels; }
    quint32 channelMask() const { return m_chMask; }
    const QString &moduleName() const { return m_moduleName; }
    const QSharedPointer<TkMeas::KaModuleConfig> &moduleConfig() const { return m_config; }
    bool isRequested() const { return m_requested; }
    bool isReading() const { return m_reading; }
    bool isBusy() const { return m_requested || m_reading; }
    KaDeviceConnectionStatus connectionStatus() const { return m_status; }
    // A deleted task counts as a module that is not connected.
    bool isConnected() const;

    // The bit of a channel index in a request mask; 0 for an index that
    // has none.
    static quint32 channelBit(int channelIndex);

signals:
    void wfManualRequested(QSharedPointer<TkMeas::KaWfReqData> req,
                           QSharedPointer<KaDeviceReqState> reqState);
    void wfFinish();
    void streamStartRequested(uint ch_mask, uint frame_time_ms);
    void streamStopRequested();
    void connectionDone();
    // The module took a manual request and gave it an id.
    void wfRequestAccepted();
    // The module refused this window's manual request.
    void wfRequestFailed(TkError err);
    // The frame of this window's request was not announced in time or could
    // not be read.
    void wfReadFailed(TkError err);

private slots:
    void updateModuleState(QSharedPointer<TkMeas::KaModuleState> state);
    void onWfRequested(ushort wf_id);
    void onWfStart(QSharedPointer<TkMeas::KaWfInfo> info);
    void onWfFinish(QList<QSharedPointer<KaDeviceWfChData>> wfData);
    void onWfError(ushort wf_id, TkError err);
    void onConnectionStatusChanged(KaDeviceConnectionStatus status);
    void onRequestFinished(TkError err);
    void onTaskDestroyed();

private:
    void dropRequest();

    bool m_requested = false;
    bool m_reading = false;
    quint16 m_requestedId = 0;
    // Whether the module has given the pending request its id yet.
    bool m_requestedIdKnown = false;
    quint32 m_chMask = 0;
    QString m_moduleName;
    TkMeas::KaTimeStamp m_moduleTime;
    QList<QSharedPointer<WfViewChannelInfo>> m_channels;
    QPointer<KaDevicePollTask> m_task;
    QSharedPointer<TkMeas::KaModuleConfig> m_config;
    QSharedPointer<KaDeviceReqState> m_reqState;
    KaDeviceConnectionStatus m_status;
};
