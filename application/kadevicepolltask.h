#pragma once

#include "application/kadeviceconnectionstatus.h"
#include "application/kadevicelivebitwatch.h"
#include "application/kadevicetaskhandle.h"
#include "application/kadevicetaskmetatypes.h"
#include "framework/tasks/hlbgtask.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/module/kamodule.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QSharedPointer>

#include <atomic>
#include <memory>

class HLDeviceTracker;
class KaDeviceReqState;
class KaDeviceWfChData;
class KaDeviceWfRelay;

namespace TkMeas {
class Device;
class DeviceRef;
} // namespace TkMeas

// The one worker that owns all traffic with one module. It has the device
// monitor open and watch the module, polls it every 250 ms while it is
// connected, publishes every record it reads as a new shared record, carries
// out the views' requests, chooses the waveforms to read and runs the
// waveform read and stream tasks of the module.
//
// Lives in a worker thread of its own (HLBgTaskLauncher::launch(task, true)).
// Its slots are called through queued connections and run between poll
// cycles; its signals are emitted in its thread, except the waveform read's
// started, progress, finish and error, which come from the reader's thread
// as it reads, and a stream's started, progress and finish, which come from
// the stream's thread. Only connectionStatus() and lastModuleState() may be
// called from other threads.
class KaDevicePollTask : public HLBgTask
{
    Q_OBJECT

public:
    explicit KaDevicePollTask(QSharedPointer<TkMeas::DeviceRef> ref);
    ~KaDevicePollTask() override;

    static constexpr int pollIntervalMs = 250;
    // Longest time without a livebit change before the module counts as hung.
    static constexpr qint64 livebitTimeoutMs = 1500;
    // This side late by more than this many poll periods since the last
    // state read (its thread busy or not scheduled) may have missed changes
    // of the livebit: the watch starts afresh there. The module's own late
    // replies never do.
    static constexpr int livebitGapPeriods = 2;
    // Cycles in which a waveform description read may fail before its id
    // is given up.
    static constexpr int wfInfoReadAttempts = 3;
    // How long past its own duration a requested frame may take to be
    // announced before the request is given up.
    static constexpr int manualWfTimeoutMs = 10000;

    KaDeviceConnectionStatus connectionStatus() const;
    // Null before the first successful cycle.
    QSharedPointer<TkMeas::KaModuleState> lastModuleState() const;

    // Before launch. The port of the module's OPC UA stream; the stream
    // client's default unless set.
    void setStreamPort(quint16 port) { m_streamPort = port; }
    // Before launch. Time between cycles; tests shorten it.
    void setPollInterval(int ms)
    {
        m_pollIntervalMs = qMax(1, ms);
        m_livebit.setPeriod(m_pollIntervalMs);
    }
    // Before launch. The time past a requested frame's duration until the
    // request is given up; tests shorten it.
    void setManualWfTimeout(int ms) { m_manualWfTimeoutMs = qMax(0, ms); }

signals:
    void connectionStatusChanged(KaDeviceConnectionStatus status);
    void deviceUpdated(QSharedPointer<TkMeas::KaModule> kaDev);
    void configUpdated(QSharedPointer<TkMeas::KaModuleConfig> cfg);
    void moduleClockIdUpdated(QSharedPointer<TkMeas::KaTimeClockId> clockId);
    void moduleStateUpdated(QSharedPointer<TkMeas::KaModuleState> state);
    void moduleDiagnosticUpdated(QSharedPointer<TkMeas::KaModuleDiagnostic> diagn);
    void acqChStateUpdated(QSharedPointer<TkMeas::KaAcqChannelState> chState);
    void doutChsStateUpdate(QSharedPointer<TkMeas::KaDoutTypeState> chsState);
    void wfManualRequested(ushort wf_id);
    // For the waveform read task only.
    void wfReadStartRequested(QSharedPointer<TkMeas::KaWfInfo> wfInfo);
    void wfReadStarted(QSharedPointer<TkMeas::KaWfInfo> wfInfo);
    void wfReadProgress(QSharedPointer<TkMeas::KaWfInfo> wfInfo, uint done);
    void wfReadFinish(QList<QSharedPointer<KaDeviceWfChData>> wfData);
    void wfReadError(ushort wf_id, TkError err);
    // Also a stream start refused for want of a connected module.
    void streamReadError(TkError err);
    void streamRecvStarted();
    // A running stream task was stopped by request and has finished.
    void streamRecvStopped();

public slots:
    // Requests to the module; the reply object may be null.
    void setAcqChFlagState(QSharedPointer<TkMeas::KaAcqChSetFlagReqData> req,
                           QSharedPointer<KaDeviceReqState> reqState);
    void wfManualRequest(QSharedPointer<TkMeas::KaWfReqData> req,
                         QSharedPointer<KaDeviceReqState> reqState);
    void doutReeset(QSharedPointer<TkMeas::KaDoutResetReqData> req,
                    QSharedPointer<KaDeviceReqState> reqState);
    void doutManualChange(QSharedPointer<TkMeas::KaDoutManualChangeReqData> req,
                          QSharedPointer<KaDeviceReqState> reqState);

    void wfReceiveEnable();
    void wfReceiveDisable();
    void wfByEventReceiveEnable(bool en);

    // A stream replaces a running one once that has finished. Without a
    // connected module it is refused through streamReadError.
    void streamStartRequest(uint ch_mask, uint time_ms);
    void streamStopRequest();

protected:
    // Asked from another thread (the program's shut-down), this task's
    // thread may be inside an exchange with a module that does not answer:
    // the exchange is abandoned rather than waited out.
    void onStopRequest() override;
    bool execStart() override;
    void execStop() override;
    void timerEvent(QTimerEvent *event) override;

private slots:
    void onDeviceConnected(QSharedPointer<TkMeas::Device> dev);
    void onDeviceDisconnected(QSharedPointer<TkMeas::Device> dev);
    void onDeviceOpenError(QSharedPointer<TkMeas::Device> dev, TkError err);
    void onStreamStopped();

private:
    struct StreamStart
    {
        QString host;
        uint chMask = 0;
        uint timeMs = 0;
    };

    void setStatus(int status);
    void setErrorStatus(const TkError &err);
    void releaseModule(const TkError &err);
    void killPollTimer();
    // What one cycle read, emitted together at its end.
    struct CycleRecords
    {
        QSharedPointer<TkMeas::KaModuleState> state;
        QSharedPointer<TkMeas::KaModuleDiagnostic> diagnostic;
        QSharedPointer<TkMeas::KaModuleConfig> config;
        QList<QSharedPointer<TkMeas::KaAcqChannelState>> channels;
        QList<QSharedPointer<TkMeas::KaDoutTypeState>> outputs;
    };

    void pollCycle(TkError &err);
    // A view's request on the connected module, its exchange timed for the
    // livebit watch.
    template<typename Request, typename Operation>
    TkError runRequest(const QSharedPointer<Request> &req, Operation op);
    void setDevice(const QSharedPointer<TkMeas::Device> &dev);
    void setWfTask(const KaDeviceTaskHandle &task);
    void readChannelStates(const TkMeas::KaModuleInfo &info, CycleRecords &records, TkError &err);
    void emitRecords(const CycleRecords &records);
    void selectWaveform(const TkMeas::KaModuleState &state);
    enum class WfExamined { Skipped, ReadStarted, Retry };
    WfExamined examineWaveform(quint16 id);
    void markWfExamined(quint16 id);
    void expireManualWf();
    void startWfReadTask();
    void stopWfReadTask();
    // The reads in hand are dropped and the reader let go of the module.
    void abandonWfReads();
    void stopStream();
    void launchStream(const StreamStart &start);
    bool streamBusy() const;
    void finishRequest(const QSharedPointer<KaDeviceReqState> &reqState, const TkError &err);

    int m_pollTimerId = -1;
    bool m_wfReceiveEnabled = false;
    bool m_wfByEventEnabled = false;
    KaDeviceTaskHandle m_wfTask;
    std::shared_ptr<std::atomic<quint64>> m_wfAbandon;
    QList<QMetaObject::Connection> m_wfTaskInputs;
    std::shared_ptr<KaDeviceWfRelay> m_wfRelay;
    bool m_lastWfIdValid = false;
    quint16 m_lastWfId = 0;
    // The first id whose description read failed, and in how many cycles.
    quint16 m_failedWfId = 0;
    int m_failedWfAttempts = 0;
    bool m_manualWfPending = false;
    quint16 m_manualWfId = 0;
    // Since the pending request was accepted, and how long it may wait for
    // its frame: a module whose id list never shows it must not leave the
    // request waiting for ever.
    QElapsedTimer m_manualWfTimer;
    qint64 m_manualWfDeadlineMs = 0;
    int m_manualWfTimeoutMs = manualWfTimeoutMs;
    KaDeviceTaskHandle m_stream;
    std::shared_ptr<KaDeviceWfRelay> m_streamRelay;
    // A stream asked to stop whose stopped() has not arrived yet.
    KaDeviceTaskHandle m_stoppingStream;
    bool m_hasPendingStream = false;
    StreamStart m_pendingStream;
    quint16 m_streamPort;
    int m_pollIntervalMs = pollIntervalMs;
    bool m_stopped = false;
    const QSharedPointer<TkMeas::DeviceRef> m_ref;
    std::shared_ptr<HLDeviceTracker> m_tracker;
    QSharedPointer<TkMeas::Device> m_device;
    QSharedPointer<TkMeas::KaModuleConfig> m_config;
    QSharedPointer<TkMeas::KaModuleState> m_lastState;
    quint16 m_configId = 0;
    TkMeas::KaModule *m_module = nullptr;
    mutable QMutex m_mutex;
    KaDeviceConnectionStatus m_status;
    // m_device and m_wfTask, for a stop asked from another thread; under
    // m_mutex.
    QSharedPointer<TkMeas::Device> m_stopDevice;
    KaDeviceTaskHandle m_stopWfTask;
    KaDeviceLivebitWatch m_livebit{livebitTimeoutMs, livebitGapPeriods, pollIntervalMs};
};
