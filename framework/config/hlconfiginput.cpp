/*
 * Holds the input's current channel reference through a guarding pointer and forwards its
 * channels.
 */
#include "framework/config/hlconfiginput.h"

#include "framework/config/hlconfigchannelsref.h"

HLConfigInput::HLConfigInput(HLConfig *config, QObject *parent)
    : HLConfigObject(config, parent)
{ }

HLConfigInput::~HLConfigInput() = default;

QList<HLConfigChannel *> HLConfigInput::channels() const
{
    return m_ref ? m_ref->channels() : QList<HLConfigChannel *>();
}

void HLConfigInput::setChannelsRef(HLConfigChannelsRef *ref)
{
    // Setting the same reference again emits nothing; otherwise the previous one is passed along.
    if (ref == m_ref)
        return;
    HLConfigChannelsRef *old = m_ref;
    m_ref = ref;
    emit channelsRefChanged(ref, old);
}
