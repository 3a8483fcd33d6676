/*
 * Represents a discrete-input item of a module as a channel. Its value runs from 0 to 1 in logical
 * levels with the 0.05 s step, and its name is "DIN" followed by a number counted from one.
 */
#include "framework/config/hlconfigchannelkadin.h"

#include "framework/config/hlchanneldatatypes.h"
#include "framework/config/hlconfigchanneldirections.h"
#include "framework/config/hlconfigchannelkadatadescr.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kadinchannelconfig.h"
#include "measurement/core/units.h"

// The description is parented to the channel, so Qt deletes it along with the channel. It takes
// the item's number at construction.
HLConfigChannelKaDin::HLConfigChannelKaDin(HLConfigDeviceKa *devKa,
                                           TkMeas::KaDinChannelConfig *dinChCfg)
    : HLConfigChannelKa(devKa, dinChCfg)
    , m_descr(new HLConfigChannelKaDataDescr(devKa->device(), dinChCfg->number(),
                                             HLChannelDataTypes::discrete(),
                                             TkMeas::Units::Discrete::logicalLevel(), this))
{ }

HLConfigChannelKaDin::~HLConfigChannelKaDin() = default;

const HLConfigChannelDirection &HLConfigChannelKaDin::direction() const
{
    // Reported as an output, so isInput() is false for these channels.
    return HLConfigChannelDirections::output();
}

HLConfigChannelDataDescr *HLConfigChannelKaDin::dataDescr() const
{
    return m_descr;
}

QString HLConfigChannelKaDin::channelTypeId()
{
    return QStringLiteral("KaDin");
}

QString HLConfigChannelKaDin::typeId() const
{
    return channelTypeId();
}

QString HLConfigChannelKaDin::defaultName() const
{
    // Item number 0 shows as "DIN 1".
    return QStringLiteral("DIN %1").arg(number() + 1);
}
