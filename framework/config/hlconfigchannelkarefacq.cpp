/*
 * Resolves references to acquisition channels. The filter admits the acquisition channel whose
 * number equals the reference's channel number and whose type is one the reference allows.
 * Assigning a channel writes both its number and its type back into the reference. The display
 * name is the matched channel's configured name, or otherwise a numbered fallback.
 */
#include "framework/config/hlconfigchannelkarefacq.h"

#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigchannelkaacq.h"
#include "framework/config/hlconfigchannelkareftype.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaconfigrefacqch.h"

HLConfigChannelKaRefAcqFilter::HLConfigChannelKaRefAcqFilter(HLConfigDeviceKa *devKa,
                                                             TkMeas::KaConfigRefAcqCh *kaRef,
                                                             QObject *parent)
    : HLConfigChannelKaRefFilterOf(devKa, kaRef, parent)
{ }

QStringList HLConfigChannelKaRefAcqFilter::channelTypeIds() const
{
    // The only channel type that lookups of this reference offer.
    return {HLConfigChannelKaAcq::channelTypeId()};
}

bool HLConfigChannelKaRefAcqFilter::acceptKind(HLConfigChannelKa *ch) const
{
    auto *acq = qobject_cast<HLConfigChannelKaAcq *>(ch);
    // Channels without a config are refused, because the type test below needs one.
    if (!acq || !acq->acqConfig() || acq->number() != ref()->channel())
        return false;
    const QList<const TkMeas::KaAcqChannelType *> allowed = ref()->allowedTypes();
    // An empty allowed list admits every type.
    return allowed.isEmpty() || allowed.contains(acq->acqConfig()->type());
}

bool HLConfigChannelKaRefAcqFilter::assignChannel(HLConfigChannel *ch)
{
    auto *acq = qobject_cast<HLConfigChannelKaAcq *>(ch);
    if (!acq || !acq->acqConfig() || !ref())
        return false;
    // Both the number and the type are stored, so the reference keeps admitting this channel under
    // the type test in acceptKind.
    ref()->setChannel(acq->number());
    ref()->setChannelType(acq->acqConfig()->type());
    return true;
}

HLConfigChannelKaRefAcq::HLConfigChannelKaRefAcq(HLConfigDeviceKa *devKa,
                                                 TkMeas::KaConfigRefAcqCh *kaRef)
    : HLConfigChannelKaRef(devKa, kaRef, devKa->config()->channelsRef(),
                           new HLConfigChannelKaRefAcqFilter(devKa, kaRef))
{ }

const HLConfigChannelKaRefType &HLConfigChannelKaRefAcq::refType()
{
    // A function-local static, built on the first call; every later call returns the same object.
    static const HLConfigChannelKaRefTypeOf<HLConfigChannelKaRefAcq, TkMeas::KaConfigRefAcqCh> kind(
            "ka_reftype_acq_ch");
    return kind;
}

QString HLConfigChannelKaRefAcq::channelDisplayName() const
{
    auto *acq = qobject_cast<HLConfigChannelKaAcq *>(channel());
    if (acq && acq->chCfg())
        return acq->chCfg()->displayName();
    const auto *ref = static_cast<const TkMeas::KaConfigRefAcqCh *>(kaRef());
    // Shown numbers start at one: with no matched channel and reference channel 2 this gives "AIN
    // 3", and with no reference "AIN 0".
    return tr("AIN %1").arg(ref ? ref->channel() + 1 : 0);
}
