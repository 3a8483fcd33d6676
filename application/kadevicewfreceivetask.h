#pragma once

#include "framework/tasks/hlbgtask.h"
#include "measurement/module/kawfinfo.h"

#include <QList>
#include <QSharedPointer>

#include <atomic>
#include <memory>

class KaDeviceWfChData;

namespace TkMeas {
class Device;
class KaModule;
class KaModuleConfig;
} // namespace TkMeas

// Reads the waveforms the poll task selects: every requested channel of the
// module in blocks of at most 62 samples, converted to volts with its sync
// marks. Runs in a worker thread of its own and stays idle between reads;
// the module's exchange lock interleaves its reads with the poll cycle.
//
// It outlives the connections of its module: when the module is released
// the reads in hand are abandoned and the reader waits, without a module,
// for the next one. So one thread, and the memory its reads left in it,
// serves a module however often it reconnects.
class KaDeviceWfReceiveTask : public HLBgTask
{
    Q_OBJECT

public:
    KaDeviceWfReceiveTask(QSharedPointer<TkMeas::Device> dev,
                          QSharedPointer<TkMeas::KaModuleConfig> cfg);
    ~KaDeviceWfReceiveTask() override;

    // Reads abandoned together: every read in hand, and those queued, while
    // the count differs from the one its module was set with. Raised from
    // any thread (the poll task's), read here between blocks.
    using Abandon = std::shared_ptr<std::atomic<quint64>>;
    Abandon abandonCount() const { return m_abandon; }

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
    // The module to read from (null: none until the next), with the abandon
    // count its reads go by.
    void setModule(QSharedPointer<TkMeas::Device> dev, quint64 abandonCount);

signals:
    void wfReadStarted(QSharedPointer<TkMeas::KaWfInfo> wfInfo);
    // done: samples read so far in this waveform, summed over its channels.
    void wfReadProgress(QSharedPointer<TkMeas::KaWfInfo> wfInfo, uint done);
    void wfReadFinish(QList<QSharedPointer<KaDeviceWfChData>> wfData);
    void wfReadError(ushort wf_id, TkError err);

private:
    bool isAbandoned() const;

    Abandon m_abandon = std::make_shared<std::atomic<quint64>>(0);
    quint64 m_readsGoBy = 0;
    QSharedPointer<TkMeas::Device> m_device;
    QSharedPointer<TkMeas::KaModuleConfig> m_config;
    TkMeas::KaModule *m_module = nullptr;
};
