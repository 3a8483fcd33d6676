#pragma once

#include "application/kadevicesamplebuffers.h"
#include "framework/tasks/hlbgperiodictask.h"
#include "measurement/module/kamoduleopcuachparams.h"
#include "measurement/module/kawfinfo.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <memory>

class KaDeviceWfChData;

namespace TkMeas {
class KaModuleOpcUaConnection;
}

// Receives a module's OPC UA sample stream and cuts it into frames of a
// fixed duration. Each frame leaves like a waveform read: wfReadStarted,
// wfReadProgress while it fills, wfReadFinish with one record per channel.
// Runs in a worker thread of its own; frames follow each other without gap.
class KaDeviceOpcStreamReceiveTask : public HLBgPeriodicTask
{
    Q_OBJECT

public:
    KaDeviceOpcStreamReceiveTask(QString host, uint ch_mask, uint time_ms);
    ~KaDeviceOpcStreamReceiveTask() override;

    static constexpr int defaultReceiveTimeoutMs = 5000;
    // Upper bound of the block time asked of the client.
    static constexpr int blockTimeLimitMs = 50;
    // Longest frame, in samples per channel; a longer one is refused.
    static constexpr quint32 maxSamplesPerFrame = 1u << 22;

    // Before launch. The module's OPC UA port; the client's default port
    // unless set.
    void setPort(quint16 port) { m_port = port; }
    // Before launch. The longest wait for samples of one block.
    void setReceiveTimeout(int ms) { m_receiveTimeoutMs = ms; }

signals:
    void wfReadStarted(QSharedPointer<TkMeas::KaWfInfo> wfInfo);
    // done: samples received for the frame so far, summed over its channels;
    // after each pass over the channels that received any.
    void wfReadProgress(QSharedPointer<TkMeas::KaWfInfo> wfInfo, uint done);
    void wfReadFinish(QList<QSharedPointer<KaDeviceWfChData>> wfData);
    void errorOccured(TkError err);

protected:
    void onStopRequest() override;
    bool periodicStart() override;
    void periodicProcess() override;
    void periodicStop() override;
    int periodicInterval() const override;

private:
    // Receives one whole frame into data; false when it was stopped or
    // failed (err set).
    bool receiveFrame(const QSharedPointer<TkMeas::KaWfInfo> &info,
                      const QList<QSharedPointer<KaDeviceWfChData>> &data,
                      TkMeas::KaTimeStamp &stamp, TkError &err);
    QSharedPointer<TkMeas::KaWfInfo> newFrameInfo() const;

    const QString m_host;
    const uint m_chMask;
    const uint m_frameTimeMs;
    quint16 m_port;
    int m_receiveTimeoutMs = defaultReceiveTimeoutMs;
    std::unique_ptr<TkMeas::KaModuleOpcUaConnection> m_client;
    bool m_started = false;
    quint32 m_samplesPerFrame = 0;
    QList<TkMeas::KaModuleOpcUaChParams> m_streams;
    // The words of one block, and the frames' samples, made once.
    QVector<qint32> m_words;
    KaDeviceSampleBuffers m_buffers{0};
};
