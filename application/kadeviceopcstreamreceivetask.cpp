#include "application/kadeviceopcstreamreceivetask.h"

#include "application/kadevicetaskerrors.h"
#include "application/kadevicetaskmetatypes.h"
#include "application/kadevicewfchdata.h"
#include "framework/devices/hldeviceslogging.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamoduleopcuaconnection.h"
#include "measurement/module/kamoduleopcuaerrors.h"
#include "measurement/module/kawfchinfo.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTime>
#include <QVarLengthArray>
#include <QVector>

#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace TkMeas;

namespace {

// Without a channel stream there is never a frame to cut: the task waits
// for its stop without spinning.
constexpr int idleIntervalMs = 1000;
// Frames of a channel its receivers may still hold while the next fills:
// the one shown, the one processed and the one waiting.
constexpr int framesOut = 3;

bool validRate(double rate)
{
    return std::isfinite(rate) && rate > 0 && rate <= KaModuleOpcUaConnection::maxSampleRate;
}

} // namespace

KaDeviceOpcStreamReceiveTask::KaDeviceOpcStreamReceiveTask(QString host, uint ch_mask, uint time_ms)
    : m_host(std::move(host))
    , m_chMask(ch_mask)
    , m_frameTimeMs(time_ms)
    , m_port(KaModuleOpcUaConnection::defaultPort())
    , m_client(std::make_unique<KaModuleOpcUaConnection>())
{
    KaDeviceTaskMetaTypes::registerAll();
}

KaDeviceOpcStreamReceiveTask::~KaDeviceOpcStreamReceiveTask()
{
    // The rings and buffers go first. What a stream freed stays with the
    // allocator (frames of megabytes churned through its heaps, one of them
    // this thread's); once it is over, that goes back to the system.
    m_client.reset();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void KaDeviceOpcStreamReceiveTask::onStopRequest()
{
    // The exchange in flight ends now, not with its time-out: a server that
    // hangs holds the stop no longer than the client's grace, in which a
    // server that answers still hears the subscription and session closed.
    m_client->cancel();
}

int KaDeviceOpcStreamReceiveTask::periodicInterval() const
{
    return m_started && !m_streams.isEmpty() ? 0 : idleIntervalMs;
}

bool KaDeviceOpcStreamReceiveTask::periodicStart()
{
    TkError err;
    if (m_frameTimeMs == 0)
        err = KaDeviceTaskErrors::streamFrameTimeInvalid(m_frameTimeMs);
    m_client->connect(m_host, m_port, err);
    if (err.isSuccess())
        m_client->start(m_chMask, qMin(m_frameTimeMs, uint(blockTimeLimitMs)), m_streams, err);
    if (err.isSuccess() && !m_streams.isEmpty()) {
        // The client refuses such rates already; a frame sized from one
        // would be empty or boundless, so they are checked here again.
        for (const KaModuleOpcUaChParams &s : qAsConst(m_streams)) {
            if (err.isSuccess() && !validRate(s.freq))
                err = KaModuleOpcUaErrors::chSampleRateInvalid(s.channel, s.freq);
            if (err.isSuccess()
                && (s.samplesPerBlock < 1
                    || s.samplesPerBlock > KaModuleOpcUaConnection::maxSamplesPerBlock))
                err = KaModuleOpcUaErrors::chSampleRateInvalid(s.channel, s.freq);
        }
        const double perFrame = err.isSuccess()
                ? std::floor(m_frameTimeMs * m_streams.first().freq / 1000.0 + 0.5)
                : 0;
        if (err.isSuccess() && (perFrame < 1 || perFrame > maxSamplesPerFrame))
            err = KaDeviceTaskErrors::streamFrameTimeInvalid(m_frameTimeMs);
        if (err.isSuccess()) {
            m_samplesPerFrame = quint32(perFrame);
            int blockMax = 1;
            for (const KaModuleOpcUaChParams &s : qAsConst(m_streams))
                blockMax = qMax(blockMax, s.samplesPerBlock);
            m_words.resize(blockMax);
            m_buffers = KaDeviceSampleBuffers(framesOut * m_streams.size());
            m_started = true;
        }
    }
    if (err.isSuccess() && !isCancelRequested())
        return true;
    // The session goes at once, not only when the launcher deletes the task.
    m_client->stop();
    m_client->disconnect();
    m_streams.clear();
    m_started = false;
    // A set-up that a stop cut short failed for that alone.
    if (!isCancelRequested())
        emit errorOccured(err);
    return false;
}

void KaDeviceOpcStreamReceiveTask::periodicStop()
{
    if (m_started)
        m_client->stop();
    m_client->disconnect();
    m_started = false;
}

QSharedPointer<KaWfInfo> KaDeviceOpcStreamReceiveTask::newFrameInfo() const
{
    auto info = QSharedPointer<KaWfInfo>::create();
    info->id = 0;
    info->manualRequest = true;
    info->sourceNum = 0;
    info->chMask = m_chMask;
    info->samplesPerCh = m_samplesPerFrame;
    info->freq = m_streams.first().freq;
    info->freqPrecise = m_streams.first().freqPrecise;
    info->value66 = 1;
    return info;
}

void KaDeviceOpcStreamReceiveTask::periodicProcess()
{
    if (!m_started || m_streams.isEmpty() || isCancelRequested())
        return;
    QElapsedTimer timer;
    timer.start();
    TkError err;
    const QSharedPointer<KaWfInfo> info = newFrameInfo();
    emit wfReadStarted(info);

    QList<QSharedPointer<KaDeviceWfChData>> data;
    for (const KaModuleOpcUaChParams &s : qAsConst(m_streams)) {
        auto chInfo = QSharedPointer<KaWfChInfo>::create();
        chInfo->wfId = 0;
        chInfo->channel = s.channel;
        chInfo->scale1 = s.scale1;
        chInfo->offset1 = s.offset1;
        chInfo->scale2 = s.scale2;
        chInfo->offset2 = s.offset2;
        auto ch = QSharedPointer<KaDeviceWfChData>::create(info, chInfo);
        // Every sample of it is written before the frame leaves.
        ch->samples = m_buffers.take(int(m_samplesPerFrame));
        data.append(ch);
    }
    KaTimeStamp stamp;
    const bool received = receiveFrame(info, data, stamp, err);
    if (isCancelRequested())
        return;
    if (!received) {
        emit errorOccured(err);
        setError(err);
        stopRequest();
        return;
    }
    // The records that leave carry the frame's time stamp from the start:
    // the description emitted while the frame filled is never written again.
    auto done = QSharedPointer<KaWfInfo>::create(*info);
    done->timeStamp = stamp;
    for (const QSharedPointer<KaDeviceWfChData> &ch : qAsConst(data)) {
        ch->wfInfo = done;
        m_buffers.keep(ch->samples);
    }
    qCDebug(lcDevices).noquote() << "wf done" << timer.elapsed()
                                 << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    emit wfReadFinish(data);
}

bool KaDeviceOpcStreamReceiveTask::receiveFrame(const QSharedPointer<KaWfInfo> &info,
                                                const QList<QSharedPointer<KaDeviceWfChData>> &data,
                                                KaTimeStamp &stamp, TkError &err)
{
    const int perFrame = int(m_samplesPerFrame);
    const uint total = uint(perFrame) * uint(data.size());
    QVarLengthArray<int, 4> positions(data.size());
    std::fill(positions.begin(), positions.end(), 0);
    uint received = 0;
    while (received < total && err.isSuccess() && !isCancelRequested()) {
        for (int s = 0; s < data.size() && err.isSuccess() && !isCancelRequested(); ++s) {
            int &pos = positions[s];
            if (pos >= perFrame)
                continue;
            const int want = qMin(m_streams.at(s).samplesPerBlock, perFrame - pos);
            int got = 0;
            // Only the stamp of the frame's last sample is kept: the others
            // are not asked for.
            KaTimeStamp blockStamp;
            const bool mayComplete = received + uint(want) == total;
            m_client->receive(s, m_words.data(), want, m_receiveTimeoutMs, got,
                              mayComplete ? &blockStamp : nullptr, err);
            if (err.isSuccess() && got <= 0)
                err = KaErrors::streamDataRecvTimeout();
            if (!err.isSuccess())
                break;
            got = qMin(got, want);
            data.at(s)->setSampleWords(pos, m_words.constData(), got);
            pos += got;
            received += uint(got);
            if (received == total)
                stamp = blockStamp;
            emit wfReadProgress(info, received);
        }
    }
    return err.isSuccess() && received == total;
}
