#include "application/kadevicewfchdata.h"

KaDeviceWfChData::KaDeviceWfChData(QSharedPointer<TkMeas::KaWfInfo> wfInfo,
                                   QSharedPointer<TkMeas::KaWfChInfo> chInfo)
    : wfInfo(std::move(wfInfo))
    , chInfo(std::move(chInfo))
{ }

double KaDeviceWfChData::wordValue(qint32 word, const TkMeas::KaWfChInfo &chInfo)
{
    return double(word & ~flagBits) * chInfo.scale1 + chInfo.offset1;
}

void KaDeviceWfChData::setSampleWord(int index, qint32 word)
{
    samples[index] = wordValue(word, *chInfo);
    if (isSyncMark(word))
        marks.append(index);
}
