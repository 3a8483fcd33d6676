/*
 * Filters channels for a module device. A channel that is not a module channel is refused; a
 * module channel is taken if it belongs to the device or publishes for the filter's exchange kind.
 */
#include "framework/config/hlconfigchannelfilterkaexch.h"

#include "framework/config/hlconfigchannelka.h"
#include "framework/config/hlconfigdevice.h"

HLConfigChannelFilterKaExch::HLConfigChannelFilterKaExch(HLConfigDevice *device, int pubKind,
                                                         QObject *parent)
    : HLConfigChannelsFilter(parent)
    , m_pubKind(pubKind)
    , m_device(device)
{ }

HLConfigDevice *HLConfigChannelFilterKaExch::device() const
{
    return m_device;
}

bool HLConfigChannelFilterKaExch::accept(HLConfigChannel *ch)
{
    auto *kaCh = qobject_cast<HLConfigChannelKa *>(ch);
    if (!kaCh)
        return false;
    // With no device given, or the device deleted (the QPointer then reads null), every module
    // channel is accepted.
    if (!m_device)
        return true;
    if (kaCh->devKa() == m_device->deviceKa())
        return true;
    return kaCh->isPubEnabled(m_pubKind);
}

HLConfigChannelsFilter *HLConfigChannelFilterKaExch::clone() const
{
    // The copy has no parent, so the caller owns it.
    return new HLConfigChannelFilterKaExch(m_device, m_pubKind);
}
