/*
 * Holds the value description of one device channel. Its QObject parent defaults to the device, so
 * it is deleted with it unless another parent is given; a channel number change is signalled only
 * when the number differs.
 */
#include "framework/config/hlconfigdevicechanneldatadescr.h"

#include "framework/config/hlconfigdevice.h"

HLConfigDeviceChannelDataDescr::HLConfigDeviceChannelDataDescr(HLConfigDevice *device, int number,
                                                               QObject *parent)
    : HLConfigChannelDataDescr(device->config(), parent ? parent : device)
    , m_device(device)
    , m_channelNumber(number)
{ }

HLConfigDeviceChannelDataDescr::~HLConfigDeviceChannelDataDescr() = default;

void HLConfigDeviceChannelDataDescr::setChannelNumber(int ch_num)
{
    if (ch_num == m_channelNumber)
        return;
    m_channelNumber = ch_num;
    emit channelNumberChanged(ch_num);
}
