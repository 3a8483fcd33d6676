/*
 * Resolves references to discrete inputs. The filter admits the discrete input whose number equals
 * the reference's number, and assigning a channel writes that number back. The reference type
 * object is created once, on first use. The display name is the matched input's configured name,
 * or otherwise "DIN" with a number counted from one.
 */
#include "framework/config/hlconfigchannelkarefdin.h"

#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigchannelkadin.h"
#include "framework/config/hlconfigchannelkareftype.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kachannelconfig.h"
#include "measurement/config/kaconfigref.h"

HLConfigChannelKaRefDinFilter::HLConfigChannelKaRefDinFilter(HLConfigDeviceKa *devKa,
                                                             TkMeas::KaConfigRefDin *kaRef,
                                                             QObject *parent)
    : HLConfigChannelKaRefFilterOf(devKa, kaRef, parent)
{ }

QStringList HLConfigChannelKaRefDinFilter::channelTypeIds() const
{
    return {HLConfigChannelKaDin::channelTypeId()};
}

bool HLConfigChannelKaRefDinFilter::acceptKind(HLConfigChannelKa *ch) const
{
    auto *din = qobject_cast<HLConfigChannelKaDin *>(ch);
    // Only the number is compared; unlike acquisition references there is no type test.
    return din && din->number() == ref()->number();
}

bool HLConfigChannelKaRefDinFilter::assignChannel(HLConfigChannel *ch)
{
    auto *din = qobject_cast<HLConfigChannelKaDin *>(ch);
    // Returns false, leaving the reference unchanged, for a channel that is not a discrete input
    // or when the reference is gone.
    if (!din || !ref())
        return false;
    // The number is the only thing this reference stores about its channel.
    ref()->setNumber(din->number());
    return true;
}

HLConfigChannelKaRefDin::HLConfigChannelKaRefDin(HLConfigDeviceKa *devKa,
                                                 TkMeas::KaConfigRefDin *kaRef)
    : HLConfigChannelKaRef(devKa, kaRef, devKa->config()->channelsRef(),
                           new HLConfigChannelKaRefDinFilter(devKa, kaRef))
{ }

const HLConfigChannelKaRefType &HLConfigChannelKaRefDin::refType()
{
    // Built on the first call and shared by all later ones.
    static const HLConfigChannelKaRefTypeOf<HLConfigChannelKaRefDin, TkMeas::KaConfigRefDin> kind(
            "ka_reftype_din_ch");
    return kind;
}

QString HLConfigChannelKaRefDin::channelDisplayName() const
{
    auto *din = qobject_cast<HLConfigChannelKaDin *>(channel());
    if (din && din->chCfg())
        return din->chCfg()->displayName();
    const auto *ref = static_cast<const TkMeas::KaConfigRefDin *>(kaRef());
    // Falls back to the stored number when nothing is matched: number 0 gives "DIN 1", and with no
    // reference "DIN 0".
    return tr("DIN %1").arg(ref ? ref->number() + 1 : 0);
}
