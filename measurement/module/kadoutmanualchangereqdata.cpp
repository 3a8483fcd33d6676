#include "measurement/module/kadoutmanualchangereqdata.h"

#include "measurement/config/kadoutchanneltype.h"

namespace TkMeas {

namespace {

// Word index of the relay type's mask, or -1 for another type; its new
// states follow two words later.
int maskWord(const KaDoutChannelType &relayType)
{
    if (&relayType == &KaDoutChannelTypes::relayLP())
        return 0;
    if (&relayType == &KaDoutChannelTypes::relayHP())
        return 4;
    return -1;
}

} // namespace

void KaDoutManualChangeReqData::setFirst(const KaDoutChannelType &relayType, quint32 low,
                                         quint32 high)
{
    setPair(maskWord(relayType), low, high);
}

void KaDoutManualChangeReqData::setSecond(const KaDoutChannelType &relayType, quint32 low,
                                          quint32 high)
{
    const int at = maskWord(relayType);
    setPair(at < 0 ? at : at + 2, low, high);
}

void KaDoutManualChangeReqData::setPair(int at, quint32 low, quint32 high)
{
    if (at < 0)
        return;
    words[at] = low;
    words[at + 1] = high;
}

} // namespace TkMeas
