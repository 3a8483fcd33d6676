/*
 * Converts raw sample words into volts for one channel, either one at a time or for a run of
 * words. Both paths clear a word's four flag bits, then apply the channel header's scale1 and
 * offset1, and record the index of each word whose sync-mark bit is set.
 */
#include "application/kadevicewfchdata.h"

KaDeviceWfChData::KaDeviceWfChData(QSharedPointer<TkMeas::KaWfInfo> wfInfo,
                                   QSharedPointer<TkMeas::KaWfChInfo> chInfo)
    : wfInfo(std::move(wfInfo))
    , chInfo(std::move(chInfo))
{ }

double KaDeviceWfChData::wordValue(qint32 word, const TkMeas::KaWfChInfo &chInfo)
{
    // Word 0x1235 loses its flags to 0x1230, that is 4656, before scale1 and offset1 apply.
    return double(word & ~flagBits) * chInfo.scale1 + chInfo.offset1;
}

void KaDeviceWfChData::setSampleWord(int index, qint32 word)
{
    samples[index] = wordValue(word, *chInfo);
    if (isSyncMark(word))
        marks.append(index);
}

void KaDeviceWfChData::setSampleWords(int index, const qint32 *words, int count)
{
    // The caller keeps index + count within samples.size().
    double *out = samples.data() + index;
    const double scale = chInfo->scale1;
    const double offset = chInfo->offset1;
    for (int j = 0; j < count; ++j) {
        const qint32 word = words[j];
        // As wordValue, without a call per sample.
        out[j] = double(word & ~flagBits) * scale + offset;
        if (isSyncMark(word))
            marks.append(index + j);
    }
}
