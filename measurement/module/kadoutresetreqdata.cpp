/*
 * Places one relay type's reset mask into its word pair, matching the type by object identity
 * against the two known relay types.
 */
#include "measurement/module/kadoutresetreqdata.h"

#include "measurement/config/kadoutchanneltype.h"

namespace TkMeas {

void KaDoutResetReqData::set(const KaDoutChannelType &relayType, quint32 low, quint32 high)
{
    // Any type other than those two leaves at -1, and the early return then leaves every word
    // unchanged.
    int at = -1;
    if (&relayType == &KaDoutChannelTypes::relayLP())
        at = 0;
    else if (&relayType == &KaDoutChannelTypes::relayHP())
        at = 2;
    if (at < 0)
        return;
    words[at] = low;
    words[at + 1] = high;
}

} // namespace TkMeas
