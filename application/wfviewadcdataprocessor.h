#pragma once

#include "application/kadevicewfchdata.h"
#include "application/wfviewadcchprocresult.h"

#include <QObject>
#include <QSet>
#include <QSharedPointer>

#include <atomic>
#include <memory>
#include <vector>

class WfViewAdcChProcCtx;
class WfViewAdcShapeCache;
class WfViewChannelInfo;
class WfViewFrameInbox;
class QTimer;

// Turns every received block of the displayed channels into a result record
// (time signal, spectrum in dB, levels, fundamental, phase, figures). Lives in
// the waveform widget's processing thread; frames reach it from the poll
// tasks and its results go back in one list per frame.
//
// A module's frame that arrives while its previous one still waits for the
// processor replaces that one (see replacedFrames()): a processor that
// cannot keep up skips to the newest data, and what waits is bounded by the
// number of modules.
//
// A module's stream that has ended leaves its frames' memory freed but kept
// by the allocator in the threads' heaps, once the frames that follow have
// replaced its last one in the results and plots: when the frames then
// pause (or after a while without frames) the processor gives what lies
// free back to the system.
class WfViewAdcDataProcessor : public QObject
{
    Q_OBJECT

public:
    explicit WfViewAdcDataProcessor(QObject *parent = nullptr);
    ~WfViewAdcDataProcessor() override;

    // Once, before the processing thread starts: one context per channel in
    // the order given, and the frames of every distinct poll task.
    void setChannels(const QList<QSharedPointer<WfViewChannelInfo>> &channels);

    int channelCount() const { return int(m_contexts.size()); }
    const WfViewAdcChProcCtx *context(int i) const { return m_contexts[size_t(i)].get(); }
    quint64 replacedFrames() const;
    // The block shapes (window, plan, axes) the channels hold: one per
    // distinct shape and window, whatever the number of channels.
    int shapesInUse() const;
    // Times freed memory was given back after ended streams.
    int memoryReleases() const { return m_memoryReleases.load(); }

    // After a module's stream has ended: this long after a frame once every
    // such module has brought one, or without one after noFrameMs, freed
    // memory goes back.
    static constexpr int settleMs = 1000;
    static constexpr int noFrameMs = 3000;

public slots:
    // One frame of the sender's module; results for the blocks of shown
    // channels, an empty list when there are none.
    void wfDataProcess(QList<QSharedPointer<KaDeviceWfChData>> wfData);
    // A window code of the spectrum library; every channel holding a block
    // is processed again with it.
    void setWindowType(int wintype);

signals:
    void newResults(QList<QSharedPointer<WfViewAdcChProcResult>> results);

private slots:
    void processWaitingFrames();

private:
    void processFrame(const QObject *task, const QList<QSharedPointer<KaDeviceWfChData>> &wfData);
    void streamEnded(const QObject *task);
    void releaseFreedMemory();

    QSharedPointer<WfViewAdcShapeCache> m_shapes;
    std::vector<std::unique_ptr<WfViewAdcChProcCtx>> m_contexts;
    QSharedPointer<WfViewFrameInbox> m_inbox;
    // Modules whose stream has ended and that have brought no frame since.
    QSet<const QObject *> m_afterStream;
    bool m_releasePending = false;
    QTimer *m_release;
    std::atomic<int> m_memoryReleases{0};
};
