#include "measurement/module/kamoduleopcuachstream.h"

#include "measurement/module/kaerrors.h"
#include "measurement/module/kamoduleopcuaerrors.h"
#include "opcua/builtintypes.h"
#include "opcua/datavalue.h"
#include "opcua/statuscode.h"

#include <cmath>
#include <cstring>

namespace TkMeas {

namespace {

// OPC UA time stamps before this (100 ns ticks since 1601) count as relative.
constexpr qint64 absoluteTimeTicks = 126144000000000000LL;
constexpr qint64 ticksPerSecond = 10000000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr qint64 unixEpochSeconds = 11644473600LL;
constexpr quint16 opcUaUtcOffset = 37;

void moveBy(KaTimeStamp &ts, qint64 ns)
{
    qint64 total = qint64(ts.nanoseconds) + ns;
    qint64 carry = total / 1000000000;
    total %= 1000000000;
    if (total < 0) {
        total += 1000000000;
        --carry;
    }
    ts.seconds += carry;
    ts.nanoseconds = quint32(total);
}

// The stamp of the sample offsetNs after the one taken at t (ticks since 1601).
// Without its date-time: that takes a look at the local time zone, a few
// system calls, and is made only for the stamps handed out.
void setStamp(KaTimeStamp &ts, qint64 t, qint64 offsetNs)
{
    ts.present = true;
    ts.absolute = t > absoluteTimeTicks;
    ts.seconds = t / ticksPerSecond;
    qint64 rest = t % ticksPerSecond;
    if (rest < 0) {
        rest += ticksPerSecond;
        --ts.seconds;
    }
    ts.nanoseconds = quint32(rest * 100);
    ts.aux = 0;
    ts.utcOffset = opcUaUtcOffset;
    moveBy(ts, offsetNs);
}

void setDateTime(KaTimeStamp &ts)
{
    if (ts.absolute)
        ts.dateTime = QDateTime::fromMSecsSinceEpoch((ts.seconds - unixEpochSeconds) * 1000
                                                     + ts.nanoseconds / 1000000);
}

} // namespace

KaModuleOpcUaChStream::KaModuleOpcUaChStream(const KaModuleOpcUaChParams &params, int blocksInRing)
    : KaModuleOpcUaChParams(params)
{
    samplesPerBlock = qMax(1, samplesPerBlock);
    m_blocks = qMax(1, blocksInRing);
    m_sampleRing.resize(m_blocks * samplesPerBlock);
    m_stampRing.resize(m_blocks + 1);
}

void KaModuleOpcUaChStream::markLoss(qint64 position)
{
    if (m_overflowMarks.isEmpty() || m_overflowMarks.last().position != position) {
        LossMark mark;
        mark.position = position;
        // The samples before the loss keep the stamp they were written with,
        // whatever the samples after it write into their block's slot.
        if (position > 0)
            mark.before = m_stampRing[int((position - 1) / samplesPerBlock % m_stampRing.size())];
        m_overflowMarks.append(mark);
    }
    m_contiguousFrom = qMax(m_contiguousFrom, position);
}

bool KaModuleOpcUaChStream::stampOf(qint64 last, KaTimeStamp *timeStamp) const
{
    const qint64 block = last / samplesPerBlock;
    const BlockStamp *slot = &m_stampRing[int(block % m_stampRing.size())];
    if (slot->block != block || last < slot->validFrom) {
        // Samples after a loss rewrote the slot. The run's samples lie
        // before the first loss still ahead, which holds their stamp.
        slot = nullptr;
        if (!m_overflowMarks.isEmpty()) {
            const LossMark &next = m_overflowMarks.first();
            if (next.before.block == block && last >= next.before.validFrom && last < next.position)
                slot = &next.before;
        }
    }
    if (!slot)
        return false;
    *timeStamp = slot->stamp;
    // That of the block's last sample: the date-time is not moved.
    setDateTime(*timeStamp);
    const qint64 inBlock = last % samplesPerBlock + 1;
    if (inBlock != samplesPerBlock)
        moveBy(*timeStamp, std::llround((inBlock - samplesPerBlock) * 1e9 / freqPrecise));
    return true;
}

void KaModuleOpcUaChStream::onDataChange(const OpcUa::DataValue &value)
{
    const OpcUa::StatusCode status = value.hasStatus ? value.status : OpcUa::StatusCode::Good;
    QMutexLocker lock(&m_mutex);
    if (status.isBad()) {
        if (m_error.isSuccess())
            m_error = KaModuleOpcUaErrors::dataRecvError(status);
        return;
    }
    if (!value.hasValue || value.value.type() != OpcUa::BuiltinType::Int32
        || !value.value.isArray())
        return;
    const QVector<qint32> &src = value.value.int32Values();
    const int size = m_sampleRing.size();
    const int n = src.size();
    const int free = size - m_available;
    const int count = qMin(n, free);
    // The server's queue dropped values before this one: the gap is ahead of it.
    if (status.isOverflow())
        markLoss(m_written);
    if (count > 0) {
        // The value's last sample, kept or not:
        const qint64 last = m_written + n - 1;
        const qint64 firstBlock = m_written / samplesPerBlock;
        const qint64 lastBlock = (m_written + count - 1) / samplesPerBlock;
        const double nsPerSample = 1e9 / freqPrecise;
        for (qint64 b = firstBlock; b <= lastBlock; ++b) {
            BlockStamp &slot = m_stampRing[int(b % m_stampRing.size())];
            slot.block = b;
            slot.validFrom = qMax(b * samplesPerBlock, m_contiguousFrom);
            if (!value.hasSourceTimestamp) {
                slot.stamp.present = false;
                continue;
            }
            const qint64 blockLast = (b + 1) * samplesPerBlock - 1;
            setStamp(slot.stamp, value.sourceTimestamp,
                     std::llround((blockLast - last) * nsPerSample));
        }
        const int first = qMin(count, size - m_writePos);
        std::memcpy(m_sampleRing.data() + m_writePos, src.constData(),
                    size_t(first) * sizeof(qint32));
        std::memcpy(m_sampleRing.data(), src.constData() + first,
                    size_t(count - first) * sizeof(qint32));
        m_writePos = (m_writePos + count) % size;
        m_available += count;
        m_written += count;
    }
    if (count < n)
        markLoss(m_written);
}

void KaModuleOpcUaChStream::onNotificationLoss()
{
    QMutexLocker lock(&m_mutex);
    markLoss(m_written);
}

int KaModuleOpcUaChStream::take(qint32 *dst, int wanted, KaTimeStamp *timeStamp, TkError &err)
{
    QMutexLocker lock(&m_mutex);
    const int count = qMin(m_available, wanted);
    if (!dst || count <= 0)
        return 0;
    const int size = m_sampleRing.size();
    int readPos = m_writePos - m_available;
    if (readPos < 0)
        readPos += size;
    const int first = qMin(count, size - readPos);
    std::memcpy(dst, m_sampleRing.constData() + readPos, size_t(first) * sizeof(qint32));
    std::memcpy(dst + first, m_sampleRing.constData(), size_t(count - first) * sizeof(qint32));
    const qint64 readAbs = m_written - m_available;
    m_available -= count;

    // Marks of the delivered run are reported once and dropped.
    bool lost = false;
    while (!m_overflowMarks.isEmpty() && m_overflowMarks.first().position < readAbs + count) {
        lost = lost || m_overflowMarks.first().position >= readAbs;
        m_overflowMarks.removeFirst();
    }
    // A run whose time cannot be told is said to have lost samples rather
    // than stamped wrong.
    if (timeStamp && !stampOf(readAbs + count - 1, timeStamp)) {
        *timeStamp = KaTimeStamp();
        lost = true;
    }
    if (lost)
        err.keepFirst(KaErrors::streamDataOverflow());
    return count;
}

int KaModuleOpcUaChStream::available() const
{
    QMutexLocker lock(&m_mutex);
    return m_available;
}

TkError KaModuleOpcUaChStream::error() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

} // namespace TkMeas
