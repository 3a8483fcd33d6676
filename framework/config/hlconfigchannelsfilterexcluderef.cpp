/*
 * Refuses the channels another reference lists and, if asked, the channels computed from them.
 * modified is announced whenever that reference gains or loses channels.
 */
#include "framework/config/hlconfigchannelsfilterexcluderef.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelsref.h"

HLConfigChannelsFilterExcludeRef::HLConfigChannelsFilterExcludeRef(HLConfigChannelsRef *ref,
                                                                   bool checkSources)
    : m_ref(ref)
    , m_checkSources(checkSources)
{
    // Without a reference nothing is connected, and accept lets every channel through.
    if (!ref)
        return;
    connect(ref, &HLConfigChannelsRef::channelsAppend, this, &HLConfigChannelsFilter::modified);
    connect(ref, &HLConfigChannelsRef::channelsRemoved, this, &HLConfigChannelsFilter::modified);
}

bool HLConfigChannelsFilterExcludeRef::accept(HLConfigChannel *ch)
{
    if (!m_ref)
        return true;
    // The list is fetched on every call, so accept follows the reference's current channels. Once
    // the guarded reference is deleted, every channel is accepted.
    const QList<HLConfigChannel *> excluded = m_ref->channels();
    if (excluded.contains(ch))
        return false;
    if (m_checkSources) {
        for (HLConfigChannel *src : ch->allSourceChannels()) {
            if (excluded.contains(src))
                return false;
        }
    }
    return true;
}

HLConfigChannelsFilter *HLConfigChannelsFilterExcludeRef::clone() const
{
    return new HLConfigChannelsFilterExcludeRef(m_ref, m_checkSources);
}
