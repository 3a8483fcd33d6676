/*
 * Sets the frequency of the synchronous digital inputs and announces a change for every channel,
 * but only when the value really differs.
 */
#include "measurement/core/devindigsyncbaseconfig.h"

#include "measurement/core/fuzzyequal.h"

namespace TkMeas {

void DevInDigSyncBaseConfig::inDigSetFreq(double val)
{
    if (fuzzyEqual(m_freq, val))
        return;
    m_freq = val;
    emit inDigChConfiguredFreqChanged(-1);
    emit inDigChConfigChanged(-1);
    notifyConfigChanged();
}

} // namespace TkMeas
