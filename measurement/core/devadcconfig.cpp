/*
 * Range limits of 0 and an enabled-channel count, which any ADC section inherits unless it
 * overrides them.
 */
#include "measurement/core/devadcconfig.h"

namespace TkMeas {

double DevAdcConfig::adcChRangeMin(int) const
{
    return 0;
}

double DevAdcConfig::adcChRangeMax(int) const
{
    return 0;
}

int DevAdcConfig::adcEnabledChannelsCount() const
{
    int count = 0;
    for (int ch = 0; ch < adcChannelsCount(); ++ch)
        count += adcChEnabled(ch) ? 1 : 0;
    return count;
}

} // namespace TkMeas
