/*
 * Compares a channel's enabled state with a fixed wanted value. A channel that is not available
 * counts as disabled whatever its own flag says.
 */
#include "framework/config/hlconfigchannelsfilterenabled.h"

#include "framework/config/hlconfigchannel.h"

HLConfigChannelsFilterEnabled::HLConfigChannelsFilterEnabled(bool enabled, QObject *parent)
    : HLConfigChannelsFilter(parent)
    , m_enabled(enabled)
{ }

bool HLConfigChannelsFilterEnabled::accept(HLConfigChannel *ch)
{
    const bool enabled = ch->isAvailable() && ch->isEnabled();
    return enabled == m_enabled;
}

HLConfigChannelsFilter *HLConfigChannelsFilterEnabled::clone() const
{
    // The clone gets no parent, so the caller owns it.
    return new HLConfigChannelsFilterEnabled(m_enabled);
}
