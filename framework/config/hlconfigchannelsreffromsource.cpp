/*
 * Exposes one source's own channel list as a reference, passing on the source's append, remove and
 * move notices unchanged.
 */
#include "framework/config/hlconfigchannelsreffromsource.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelssource.h"

HLConfigChannelsRefFromSource::HLConfigChannelsRefFromSource(HLConfigChannelsSource *source)
    : HLConfigChannelsRef(source->config(), source)
    , m_source(source)
{
    // Signal-to-signal connections: listeners of this reference hear each notice with the same
    // channel list as the source emits it.
    connect(source, &HLConfigChannelsSource::channelsAppend, this,
            &HLConfigChannelsRef::channelsAppend);
    connect(source, &HLConfigChannelsSource::channelsRemoved, this,
            &HLConfigChannelsRef::channelsRemoved);
    connect(source, &HLConfigChannelsSource::channelsMoved, this,
            &HLConfigChannelsRef::channelsMoved);
}

HLConfigChannelsRefFromSource::~HLConfigChannelsRefFromSource() = default;

QList<HLConfigChannel *> HLConfigChannelsRefFromSource::channels() const
{
    return m_source->channels();
}

HLConfigChannelsRef *HLConfigChannelsRefFromSource::clone() const
{
    // A second reference over the same source, also parented to it.
    return new HLConfigChannelsRefFromSource(m_source);
}
