/*
 * Reads one waveform per startWfRead call. For each acquisition channel in the waveform's mask it
 * reads the channel header, then reads the samples in blocks of up to samplesPerRead, converts
 * them into a KaDeviceWfChData and emits progress after every block. The task's cancel request and
 * the abandon counter shared through abandonCount() are checked before each channel and each
 * block. setModule swaps the module and the count its reads go by, and configUpdate swaps the
 * configuration used to count channels. A completed read emits all channel data in one
 * wfReadFinish; a failed one emits a single wfReadError instead.
 */
#include "application/kadevicewfreceivetask.h"

#include "application/kadeviceacqchannels.h"
#include "application/kadevicetaskerrors.h"
#include "application/kadevicetaskmetatypes.h"
#include "application/kadevicewfchdata.h"
#include "framework/devices/hldeviceslogging.h"
#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/core/stderrors.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamodulembblocks.h"
#include "measurement/module/kawfchdatablock.h"

#include <QDebug>
#include <QElapsedTimer>

#include <memory>

using namespace TkMeas;

// Ties the block size to the module's Modbus limit at compile time, so changing one without the
// other fails the build.
static_assert(KaDeviceWfReceiveTask::samplesPerRead == KaModuleMbBlocks::maxWfSamplesPerRead,
              "one read carries what one Modbus read of input registers can");

namespace {

// The smallest and largest word (flags cleared) of a channel, where each
// first occurred, for the read trace.
struct WordRange
{
    qint32 min = 0, max = 0;
    // An index of -1 means no word has been added yet, so the first add sets both min and max
    // whatever their initial zero.
    int minAt = -1, maxAt = -1;

    void add(qint32 word, int at)
    {
        const qint32 w = word & ~KaDeviceWfChData::flagBits;
        if (minAt < 0 || w < min)
            min = w, minAt = at;
        if (maxAt < 0 || w > max)
            max = w, maxAt = at;
    }
};

QString hexWord(qint32 w)
{
    return QStringLiteral("%1").arg(quint32(w), 8, 16, QLatin1Char('0'));
}

} // namespace

KaDeviceWfReceiveTask::KaDeviceWfReceiveTask(QSharedPointer<Device> dev,
                                             QSharedPointer<KaModuleConfig> cfg)
    : m_device(std::move(dev))
    , m_config(std::move(cfg))
    , m_module(qobject_cast<KaModule *>(m_device.data()))
{
    // Registering here, before any connection is made, lets queued connections carry the task's
    // shared-pointer arguments.
    KaDeviceTaskMetaTypes::registerAll();
}

KaDeviceWfReceiveTask::~KaDeviceWfReceiveTask() = default;

void KaDeviceWfReceiveTask::configUpdate(QSharedPointer<KaModuleConfig> cfg)
{
    m_config = std::move(cfg);
}

void KaDeviceWfReceiveTask::setModule(QSharedPointer<Device> dev, quint64 abandonCount)
{
    m_device = std::move(dev);
    m_module = qobject_cast<KaModule *>(m_device.data());
    // Reads go on only while the shared counter still equals this value; raising the counter from
    // another thread abandons them.
    m_readsGoBy = abandonCount;
}

bool KaDeviceWfReceiveTask::isAbandoned() const
{
    // Either a stop request or a counter that no longer matches the count given with the module
    // abandons the read.
    return isCancelRequested() || m_abandon->load() != m_readsGoBy;
}

void KaDeviceWfReceiveTask::startWfRead(QSharedPointer<KaWfInfo> wfInfo)
{
    // A read queued before the stop, or before its module was released, is
    // dropped whole, so that no view sees a read start that never ends.
    if (!wfInfo || isAbandoned())
        return;
    TkError err;
    QElapsedTimer timer;
    timer.start();
    QList<QSharedPointer<KaDeviceWfChData>> result;
    uint done = 0;
    emit wfReadStarted(wfInfo);

    const quint32 samples = wfInfo->samplesPerCh;
    // An oversized count is refused before any vector is sized for it; the error makes the channel
    // loop stop at once.
    if (samples > maxSamplesPerChannel)
        err = KaDeviceTaskErrors::wfSamplesCountInvalid(wfInfo->id, samples);
    if (!m_module)
        err.keepFirst(StdErrors::noValidDeviceConnection());
    // Without a module the channel count is zero, so nothing is read and only the error is
    // reported.
    const int channels
            = m_module ? KaDeviceAcqChannels::count(*m_module->moduleInfo(), m_config.data()) : 0;
    for (int ch = 0; ch < channels && err.isSuccess() && !isAbandoned(); ++ch) {
        if (!KaDeviceAcqChannels::inMask(wfInfo->chMask, ch))
            continue;
        const QSharedPointer<KaWfChInfo> header(
                m_module->readWfChInfo(wfInfo->id, quint16(ch), err).release());
        // A missing header skips the channel; if err was set, the loop condition ends the read
        // before the next channel.
        if (!header)
            continue;
        auto data = QSharedPointer<KaDeviceWfChData>::create(wfInfo, header);
        // Exactly samples: a resize would round the block up to a power of two.
        data->samples = QVector<double>(int(samples));
        WordRange range;
        for (quint32 i = 0; i < samples && err.isSuccess() && !isAbandoned(); i += samplesPerRead) {
            // Example: 150 samples give blocks of 62, 62 and 26 at offsets 0, 62 and 124.
            const int n = int(qMin<quint32>(samples - i, samplesPerRead));
            const std::unique_ptr<KaWfChDataBlock> block(
                    m_module->readWfChData(wfInfo->id, quint16(ch), i, n, err));
            if (!block)
                continue;
            // A short block would leave samples unfilled, so it is an error and both loops stop at
            // their conditions.
            if (block->samples.size() != n) {
                err = KaErrors::insufficientRespDataSize();
                continue;
            }
            for (int j = 0; j < n; ++j) {
                const qint32 word = block->samples.at(j);
                data->setSampleWord(int(i) + j, word);
                range.add(word, int(i) + j);
            }
            // done sums over channels: two channels of 150 samples end at 300.
            done += uint(n);
            emit wfReadProgress(wfInfo, done);
        }
        // A channel that failed or was abandoned is not appended, so the result never holds
        // partial channels.
        if (!err.isSuccess() || isAbandoned())
            continue;
        qCDebug(lcDevices).noquote() << QStringLiteral("ch %1 min %2 (%3) max %4 (%5), marks %6")
                                                .arg(ch)
                                                .arg(hexWord(range.min))
                                                .arg(range.minAt)
                                                .arg(hexWord(range.max))
                                                .arg(range.maxAt)
                                                .arg(data->marks.size());
        result.append(data);
    }
    qCDebug(lcDevices).noquote()
            << QStringLiteral("wf read done: time %1, err %2").arg(timer.elapsed()).arg(err.text());
    // An abandoned read emits neither finish nor error, even if every block arrived.
    if (isAbandoned())
        return;
    if (err.isSuccess())
        emit wfReadFinish(result);
    else
        emit wfReadError(wfInfo->id, err);
}
