/*
 * Keeps the data type and unit by address, so both must outlive the description. The sample step
 * is always in seconds.
 */
#include "framework/config/hlconfigchannelkadatadescr.h"

#include "measurement/core/units.h"

HLConfigChannelKaDataDescr::HLConfigChannelKaDataDescr(HLConfigDevice *device, int number,
                                                       const HLChannelDataType &type,
                                                       const TkMeas::Unit &unit, QObject *parent)
    : HLConfigDeviceChannelDataDescr(device, number, parent)
    , m_type(&type)
    , m_unit(&unit)
{ }

const TkMeas::Unit &HLConfigChannelKaDataDescr::dxUnit() const
{
    return TkMeas::Units::Time::s();
}
