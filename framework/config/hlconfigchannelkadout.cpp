/*
 * Wraps one relay output of the module as a configuration channel that carries a discrete logical
 * level. The data descriptor is built once here from the device and the output's number, parented
 * to the channel, and returned unchanged by dataDescr(). The relay type is read again on each name
 * or id request, so both follow a change of it.
 */
#include "framework/config/hlconfigchannelkadout.h"

#include "framework/config/hlchanneldatatypes.h"
#include "framework/config/hlconfigchanneldirections.h"
#include "framework/config/hlconfigchannelkadatadescr.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kadoutchannelconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/core/units.h"

HLConfigChannelKaDout::HLConfigChannelKaDout(HLConfigDeviceKa *devKa,
                                             TkMeas::KaDoutChannelConfig *doutChCfg)
    : HLConfigChannelKa(devKa, doutChCfg)
    , m_descr(new HLConfigChannelKaDataDescr(devKa->device(), doutChCfg->number(),
                                             HLChannelDataTypes::discrete(),
                                             TkMeas::Units::Discrete::logicalLevel(), this))
{ }

HLConfigChannelKaDout::~HLConfigChannelKaDout() = default;

TkMeas::KaDoutChannelConfig *HLConfigChannelKaDout::doutConfig() const
{
    // The channel was built from a KaDoutChannelConfig, so the base's config can be cast back to
    // it.
    return static_cast<TkMeas::KaDoutChannelConfig *>(chCfg());
}

const HLConfigChannelDirection &HLConfigChannelKaDout::direction() const
{
    return HLConfigChannelDirections::output();
}

HLConfigChannelDataDescr *HLConfigChannelKaDout::dataDescr() const
{
    return m_descr;
}

QString HLConfigChannelKaDout::typeId() const
{
    return QStringLiteral("KaDout");
}

QString HLConfigChannelKaDout::sourceChannelId() const
{
    const TkMeas::KaDoutChannelConfig *cfg = doutConfig();
    // Takes the last '_'-separated part of the relay type id, upper-cased: an id "relay_lp" gives
    // "LP", and the id becomes "KaDout" + "LP" + numberText(). With no relay type the part is
    // empty.
    const QString type = cfg && cfg->relayType()
            ? cfg->relayType()->id().section(QLatin1Char('_'), -1).toUpper()
            : QString();
    return typeId() + type + numberText();
}

QString HLConfigChannelKaDout::defaultName() const
{
    const TkMeas::KaDoutChannelConfig *cfg = doutConfig();
    const QString type = cfg && cfg->relayType() ? cfg->relayType()->displayName() : QString();
    // Shown numbers start at one, so output 0 is named "<type> 1". With no relay type the name
    // begins with a space.
    return QStringLiteral("%1 %2").arg(type).arg(number() + 1);
}
