#pragma once

#include "measurement/core/tkerror.h"
#include "measurement/module/kamoduleopcuachparams.h"
#include "measurement/module/katimestamp.h"

#include <QList>
#include <QMutex>
#include <QVector>

namespace OpcUa {
struct DataValue;
}

namespace TkMeas {

// One streamed channel: a ring of raw samples with one time stamp per block
// and the marks where samples were lost. Data changes fill it, receive
// empties it; the mutex guards both sides.
//
// Samples count from the start of the stream and block b holds samples
// b * samplesPerBlock on. The stamps have one slot more than the ring has
// blocks: while a block still has samples to deliver, the writer cannot
// reach the block that shares its slot.
class KaModuleOpcUaChStream : public KaModuleOpcUaChParams
{
public:
    // The ring holds blocksInRing blocks of samplesPerBlock samples.
    KaModuleOpcUaChStream(const KaModuleOpcUaChParams &params, int blocksInRing);

    quint32 monitoredItemId = 0;
    bool subscribed = false;

    // One data change of the channel's sample node. Every block it reaches
    // gets the time of the block's last sample, from the value's source time
    // stamp (that of its last sample) and the precise sample rate.
    void onDataChange(const OpcUa::DataValue &value);
    // Data changes were lost before the next one: a mark goes there.
    void onNotificationLoss();
    // Moves up to wanted samples into dst; the time stamp is that of the last
    // sample delivered. A lost-samples mark inside the run sets err to
    // KaErrors::streamDataOverflow and is consumed; such a run may come
    // without a stamp, never with a wrong one. A run without a loss always
    // has its stamp, also where later samples of its last block came after
    // a loss.
    int take(qint32 *dst, int wanted, KaTimeStamp *timeStamp, TkError &err);

    int available() const;
    TkError error() const;
    int ringSize() const { return m_sampleRing.size(); }
    // Blocks the sample ring holds.
    int blockCount() const { return m_blocks; }

private:
    // The stamp of one block's last sample, and for which samples of the
    // block it holds: those after the last loss before the value that set it.
    struct BlockStamp
    {
        qint64 block = -1;
        qint64 validFrom = 0;
        KaTimeStamp stamp;
    };

    // Where samples were lost, and the stamp of the samples before it in
    // their last block: later samples of that block, after the loss, give
    // the block's slot a stamp of their own.
    struct LossMark
    {
        qint64 position = 0;
        BlockStamp before;
    };

    void markLoss(qint64 position);
    // The stamp of sample last, once the marks up to it are dropped; false
    // when it cannot be had.
    bool stampOf(qint64 last, KaTimeStamp *timeStamp) const;

    mutable QMutex m_mutex;
    int m_available = 0;
    int m_writePos = 0;
    int m_blocks = 0;
    QVector<qint32> m_sampleRing;
    QVector<BlockStamp> m_stampRing;
    // Absolute sample counts (samples written since start) of the first sample
    // after each loss: unlike ring positions they cannot match again a lap later.
    QList<LossMark> m_overflowMarks;
    qint64 m_written = 0;
    // The first sample after the last loss: values before it are no
    // neighbours of those after, so a stamp does not reach across it.
    qint64 m_contiguousFrom = 0;
    TkError m_error;
};

} // namespace TkMeas
