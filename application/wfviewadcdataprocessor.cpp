#include "application/wfviewadcdataprocessor.h"

#include "application/kadevicepolltask.h"
#include "application/wfviewadcchprocctx.h"
#include "application/wfviewadcshapecache.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewframeinbox.h"

#include <QSet>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

WfViewAdcDataProcessor::WfViewAdcDataProcessor(QObject *parent)
    : QObject(parent)
    , m_shapes(QSharedPointer<WfViewAdcShapeCache>::create())
    , m_inbox(QSharedPointer<WfViewFrameInbox>::create(this, "processWaitingFrames"))
    , m_release(new QTimer(this))
{
    qRegisterMetaType<WfViewAdcChProcResults>("QList<QSharedPointer<WfViewAdcChProcResult> >");
    m_release->setSingleShot(true);
    connect(m_release, &QTimer::timeout, this, &WfViewAdcDataProcessor::releaseFreedMemory);
}

WfViewAdcDataProcessor::~WfViewAdcDataProcessor()
{
    // A poll task may be posting right now; the inbox outlives this object
    // in its connections.
    m_inbox->detach();
}

void WfViewAdcDataProcessor::setChannels(const QList<QSharedPointer<WfViewChannelInfo>> &channels)
{
    QSet<KaDevicePollTask *> tasks;
    for (const auto &channel : channels) {
        KaDevicePollTask *task = channel ? channel->pollTask() : nullptr;
        m_contexts.push_back(std::make_unique<WfViewAdcChProcCtx>(channel, task, m_shapes));
        if (!task || tasks.contains(task))
            continue;
        tasks.insert(task);
        // Direct: the frame goes into the inbox in the task's thread, and
        // only the wake-up is queued.
        const QSharedPointer<WfViewFrameInbox> inbox = m_inbox;
        connect(
                task, &KaDevicePollTask::wfReadFinish, this,
                [inbox, task](const QList<QSharedPointer<KaDeviceWfChData>> &frame) {
                    inbox->post(task, frame);
                },
                Qt::DirectConnection);
        // Queued: after the wake-ups of the frames the stream posted.
        connect(task, &KaDevicePollTask::streamRecvStopped, this,
                [this, task] { streamEnded(task); });
        connect(task, &KaDevicePollTask::streamReadError, this,
                [this, task] { streamEnded(task); });
    }
}

int WfViewAdcDataProcessor::shapesInUse() const
{
    return m_shapes->shapesInUse();
}

quint64 WfViewAdcDataProcessor::replacedFrames() const
{
    return m_inbox->replaced();
}

void WfViewAdcDataProcessor::wfDataProcess(QList<QSharedPointer<KaDeviceWfChData>> wfData)
{
    processFrame(sender(), wfData);
}

void WfViewAdcDataProcessor::processWaitingFrames()
{
    const QList<WfViewFrameInbox::Pending> frames = m_inbox->take();
    for (const WfViewFrameInbox::Pending &p : frames)
        processFrame(p.task, p.frame);
}

void WfViewAdcDataProcessor::processFrame(const QObject *task,
                                          const QList<QSharedPointer<KaDeviceWfChData>> &wfData)
{
    WfViewAdcChProcResults results;
    for (const auto &block : wfData) {
        if (!block || !block->chInfo || !task)
            continue;
        const int channel = block->chInfo->channel;
        for (const auto &ctx : m_contexts) {
            if (ctx->task() != task || ctx->channelIndex() != channel)
                continue;
            ctx->setData(block);
            results.append(ctx->process());
            break;
        }
    }
    emit newResults(results);
    // The stream's last frame goes from the results and plots with this
    // one, and the window's thread lets go of it meanwhile; what the frames
    // right after it free goes too, once they pause.
    m_afterStream.remove(task);
    if (m_releasePending && m_afterStream.isEmpty())
        m_release->start(settleMs);
}

void WfViewAdcDataProcessor::streamEnded(const QObject *task)
{
    m_afterStream.insert(task);
    m_releasePending = true;
    m_release->start(noFrameMs);
}

void WfViewAdcDataProcessor::releaseFreedMemory()
{
    // A module that has brought no frame since its stream ended needs no
    // spare spectra until it does; its last results keep theirs.
    for (const auto &ctx : m_contexts) {
        if (m_afterStream.contains(ctx->task()))
            ctx->math()->dropSpareSpectra();
    }
    m_afterStream.clear();
    m_releasePending = false;
    ++m_memoryReleases;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void WfViewAdcDataProcessor::setWindowType(int wintype)
{
    for (const auto &ctx : m_contexts)
        ctx->math()->setWindowCode(wintype);
    WfViewAdcChProcResults results;
    for (const auto &ctx : m_contexts) {
        if (ctx->data())
            results.append(ctx->process());
    }
    if (!results.isEmpty())
        emit newResults(results);
}
