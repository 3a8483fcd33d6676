#include "application/wfviewadcdataprocessor.h"

#include "application/kadevicepolltask.h"
#include "application/wfviewadcchprocctx.h"
#include "application/wfviewadcshapecache.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewframeinbox.h"

#include <QSet>

WfViewAdcDataProcessor::WfViewAdcDataProcessor(QObject *parent)
    : QObject(parent)
    , m_shapes(QSharedPointer<WfViewAdcShapeCache>::create())
    , m_inbox(QSharedPointer<WfViewFrameInbox>::create(this, "processWaitingFrames"))
{
    qRegisterMetaType<WfViewAdcChProcResults>("QList<QSharedPointer<WfViewAdcChProcResult> >");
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
