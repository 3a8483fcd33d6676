/*
 * Presents a configured device as a channels source. The enabled state, names and instance text
 * are read from the device each time. The device's enable and custom-name signals are passed on as
 * this source's notices.
 */
#include "framework/config/hlconfigdevicechannelsource.h"

#include "framework/config/hlconfigdevice.h"

HLConfigDeviceChannelSource::HLConfigDeviceChannelSource(HLConfigDevice *device)
    : HLConfigChannelsSource(device->config(), device)
    , m_device(device)
{
    connect(device, &HLConfigDevice::enableStateChanged, this,
            &HLConfigDeviceChannelSource::notifyEnabledStateChanged);
    connect(device, &HLConfigDevice::customNameChanged, this,
            &HLConfigDeviceChannelSource::notifyDisplayTextChanged);
}

HLConfigDeviceChannelSource::~HLConfigDeviceChannelSource()
{
    // Runs while m_device is still alive, because the device deletes this source inside its own
    // destructor.
    clearChannels();
}

bool HLConfigDeviceChannelSource::isEnabled() const
{
    return m_device->isEnabled();
}

QString HLConfigDeviceChannelSource::typePrefix() const
{
    return QStringLiteral("dev");
}

QString HLConfigDeviceChannelSource::instanceText() const
{
    return m_device->instanceText();
}

QString HLConfigDeviceChannelSource::defaultName() const
{
    return m_device->refName();
}

QString HLConfigDeviceChannelSource::name() const
{
    return m_device->name();
}

bool HLConfigDeviceChannelSource::hasValidId() const
{
    // An instance id of zero or below counts as no valid id.
    return m_device->instanceId() > 0;
}
