/*
 * Resolves references to module events. The filter admits the event channel whose number equals
 * the reference's number, and assigning an event writes that number back. The reference type
 * object is created once. The display name comes from the matched event's config, or otherwise
 * reads "Event" with a number counted from one.
 */
#include "framework/config/hlconfigchannelkarefevent.h"

#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigchannelkaevent.h"
#include "framework/config/hlconfigchannelkareftype.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kaconfigref.h"
#include "measurement/config/kaeventconfig.h"

HLConfigChannelKaRefEventFilter::HLConfigChannelKaRefEventFilter(HLConfigDeviceKa *devKa,
                                                                 TkMeas::KaConfigRefEvent *kaRef,
                                                                 QObject *parent)
    : HLConfigChannelKaRefFilterOf(devKa, kaRef, parent)
{ }

QStringList HLConfigChannelKaRefEventFilter::channelTypeIds() const
{
    return {HLConfigChannelKaEvent::channelTypeId()};
}

bool HLConfigChannelKaRefEventFilter::acceptKind(HLConfigChannelKa *ch) const
{
    auto *event = qobject_cast<HLConfigChannelKaEvent *>(ch);
    // Only the number is compared. Event channels follow renumbering of their event, so a changed
    // number can stop the match.
    return event && event->number() == ref()->number();
}

bool HLConfigChannelKaRefEventFilter::assignChannel(HLConfigChannel *ch)
{
    auto *event = qobject_cast<HLConfigChannelKaEvent *>(ch);
    // Returns false for a channel that is not an event, or once the reference is gone, and leaves
    // the reference unchanged.
    if (!event || !ref())
        return false;
    // Stores only the event number, which is all acceptKind compares.
    ref()->setNumber(event->number());
    return true;
}

HLConfigChannelKaRefEvent::HLConfigChannelKaRefEvent(HLConfigDeviceKa *devKa,
                                                     TkMeas::KaConfigRefEvent *kaRef)
    : HLConfigChannelKaRef(devKa, kaRef, devKa->config()->channelsRef(),
                           new HLConfigChannelKaRefEventFilter(devKa, kaRef))
{ }

const HLConfigChannelKaRefType &HLConfigChannelKaRefEvent::refType()
{
    // A function-local static created on the first call; every call returns this one object.
    static const HLConfigChannelKaRefTypeOf<HLConfigChannelKaRefEvent, TkMeas::KaConfigRefEvent>
            kind("ka_reftype_evt");
    return kind;
}

QString HLConfigChannelKaRefEvent::channelDisplayName() const
{
    auto *event = qobject_cast<HLConfigChannelKaEvent *>(channel());
    if (event && event->chCfg())
        return event->chCfg()->displayName();
    const auto *ref = static_cast<const TkMeas::KaConfigRefEvent *>(kaRef());
    // Example: with no matched event and reference number 4 this gives "Event 5"; with no
    // reference, "Event 0".
    return tr("Event %1").arg(ref ? ref->number() + 1 : 0);
}
