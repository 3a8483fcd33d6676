/*
 * Implements the measurement kind of module reference. The filter admits a measurement channel
 * only when its own number and its acquisition channel's number both equal the reference's.
 * Assigning a channel writes those two numbers and the measurement's type back into the reference.
 * The reference channel is built on that filter and the configuration's channel reference list,
 * and is registered under the kind id "ka_reftype_meas". Its display name joins the reference's
 * position text with the name of either the matched channel or the stored type.
 */
#include "framework/config/hlconfigchannelkarefmeas.h"

#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigchannelkaacq.h"
#include "framework/config/hlconfigchannelkameas.h"
#include "framework/config/hlconfigchannelkareftype.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kaconfigrefmeas.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kameastype.h"

HLConfigChannelKaRefMeasFilter::HLConfigChannelKaRefMeasFilter(HLConfigDeviceKa *devKa,
                                                               TkMeas::KaConfigRefMeas *kaRef,
                                                               QObject *parent)
    : HLConfigChannelKaRefFilterOf(devKa, kaRef, parent)
{ }

QStringList HLConfigChannelKaRefMeasFilter::channelTypeIds() const
{
    return {HLConfigChannelKaMeas::channelTypeId()};
}

bool HLConfigChannelKaRefMeasFilter::acceptKind(HLConfigChannelKa *ch) const
{
    auto *meas = qobject_cast<HLConfigChannelKaMeas *>(ch);
    // The test compares the same pair that assignChannel writes, so a channel that was just
    // assigned passes it.
    return meas && meas->number() == ref()->measNum() && meas->acq()->number() == ref()->channel();
}

bool HLConfigChannelKaRefMeasFilter::assignChannel(HLConfigChannel *ch)
{
    auto *meas = qobject_cast<HLConfigChannelKaMeas *>(ch);
    // A measurement without a configuration has no type to copy, and a vanished reference has
    // nothing to write into; in either case nothing is changed.
    if (!meas || !meas->measConfig() || !ref())
        return false;
    ref()->setMeasNum(meas->number());
    ref()->setMeasType(meas->measConfig()->measType());
    ref()->setChannel(meas->acq()->number());
    return true;
}

HLConfigChannelKaRefMeas::HLConfigChannelKaRefMeas(HLConfigDeviceKa *devKa,
                                                   TkMeas::KaConfigRefMeas *kaRef)
    : HLConfigChannelKaRef(devKa, kaRef, devKa->config()->channelsRef(),
                           new HLConfigChannelKaRefMeasFilter(devKa, kaRef))
{ }

const HLConfigChannelKaRefType &HLConfigChannelKaRefMeas::refType()
{
    // A function-local static: one kind object for the whole program, built on the first call,
    // whose address all() lists.
    static const HLConfigChannelKaRefTypeOf<HLConfigChannelKaRefMeas, TkMeas::KaConfigRefMeas> kind(
            "ka_reftype_meas");
    return kind;
}

QString HLConfigChannelKaRefMeas::channelDisplayName() const
{
    const auto *ref = static_cast<const TkMeas::KaConfigRefMeas *>(kaRef());
    // With no reference there is no position text either, so the name is empty.
    if (!ref)
        return QString();
    auto *meas = qobject_cast<HLConfigChannelKaMeas *>(channel());
    QString name;
    // A matched channel's configured name comes first; an unmatched reference still reads
    // "<position>: <type name>", and with neither only the position and the colon remain.
    if (meas && meas->chCfg())
        name = meas->chCfg()->displayName();
    else if (ref->measType())
        name = ref->measType()->displayName();
    return QStringLiteral("%1: %2").arg(ref->measPosText(), name);
}
