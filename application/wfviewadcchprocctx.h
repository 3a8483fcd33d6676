#pragma once

#include "application/kadevicewfchdata.h"
#include "application/wfviewadcchmathctx.h"
#include "application/wfviewadcchprocresult.h"
#include "application/wfviewadclevels.h"

#include <QSharedPointer>

class QObject;
class WfViewChannelInfo;

// One displayed channel in the processing thread: its last block and the
// analysis state that every block of the same shape reuses.
class WfViewAdcChProcCtx
{
public:
    // task is the channel's poll task, only compared with the senders of
    // frames, never called. The contexts of one processor share one cache
    // of block shapes; without one a context has its own.
    WfViewAdcChProcCtx(QSharedPointer<WfViewChannelInfo> channel, const QObject *task,
                       QSharedPointer<WfViewAdcShapeCache> shapes = {});

    const QSharedPointer<WfViewChannelInfo> &channel() const { return m_channel; }
    const QObject *task() const { return m_task; }
    int channelIndex() const { return m_channelIndex; }
    const QSharedPointer<WfViewAdcChMathCtx> &math() const { return m_math; }
    const QSharedPointer<KaDeviceWfChData> &data() const { return m_data; }
    void setData(QSharedPointer<KaDeviceWfChData> data) { m_data = std::move(data); }

    // The analysis of the last block: an empty result before the first one;
    // for a block that cannot be analysed, channel, info, samples and the
    // error only.
    QSharedPointer<WfViewAdcChProcResult> process();

    // The sample frequency a block is analysed with, NaN when its
    // description announces none that can be used.
    static double sampleRate(const TkMeas::KaWfInfo *info);

private:
    TkError check(const KaDeviceWfChData &block, double fs) const;
    // The strongest line of the block's spectrum of powers, as the
    // fundamental and its figures or as the reason they cannot be had, and
    // what the levels need of it.
    static void analyseLine(const WfViewAdcChMathCtx &math, const double *spectrum, int N,
                            double df, int firstMark, WfViewAdcChProcResult &result,
                            WfViewAdcLevels::Line &levelsLine);

    QSharedPointer<WfViewChannelInfo> m_channel;
    const QObject *m_task;
    int m_channelIndex;
    QSharedPointer<WfViewAdcChMathCtx> m_math;
    QSharedPointer<KaDeviceWfChData> m_data;
};
