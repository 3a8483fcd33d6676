#pragma once

#include "framework/tasks/hlbgtask.h"
#include "measurement/module/kawfinfo.h"

#include <QList>
#include <QSharedPointer>

class KaDeviceWfChData;

namespace TkMeas {
class Device;
class KaModule;
class KaModuleConfig;
} // namespace TkMeas

// Reads the waveforms the poll task selects: every requested channel of the
// module in blocks of at most 62 samples, converted to volts with its sync
// marks. Runs in a worker thread of its own and stays idle between reads;
// the module's mutex interleaves its reads with the poll cycle.
class KaDeviceWfReceiveTask : public HLBgTask
{
    Q_OBJECT

public:
    KaDeviceWfReceiveTask(QSharedPointer<TkMeas::Device> dev,
                          QSharedPointer<TkMeas::KaModuleConfig> cfg);
    ~KaDeviceWfReceiveTask() override;

    // The most one Modbus read of input registers carries.
    static constexpr int samplesPerRead = 62;
    // More samples per channel than any module records: a larger count in
    // a waveform description is refused before anything is sized for it.
    static constexpr quint32 maxSamplesPerChannel = 1u << 22;

public slots:
    // One waveform after another, in the order requested. After a stop
    // request nothing more is read or emitted.
    void startWfRead(QSharedPointer<TkMeas::KaWfInfo> wfInfo);
    void configUpdate(QSharedPointer<TkMeas::KaModuleConfig> cfg);

signals:
    void wfReadStarted(QSharedPointer<TkMeas::KaWfInfo> wfInfo);
    // done: samples read so far in this waveform, summed over its channels.
    void wfReadProgress(QSharedPointer<TkMeas::KaWfInfo> wfInfo, uint done);
    void wfReadFinish(QList<QSharedPointer<KaDeviceWfChData>> wfData);
    void wfReadError(ushort wf_id, TkError err);

private:
    QSharedPointer<TkMeas::Device> m_device;
    QSharedPointer<TkMeas::KaModuleConfig> m_config;
    TkMeas::KaModule *m_module = nullptr;
};
