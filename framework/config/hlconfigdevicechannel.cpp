/*
 * A numbered channel of a configured device. Its id joins the type id with the shown number, and
 * its name joins the device's path with the default name. Its one scope key comes from the device
 * object's address.
 */
#include "framework/config/hlconfigdevicechannel.h"

#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicechannelsource.h"

HLConfigDeviceChannel::HLConfigDeviceChannel(HLConfigDevice *device, int number)
    : HLConfigChannel(device->channelSource(), nullptr)
    , m_device(device)
    , m_number(number)
    , m_deviceKey(deviceScopeKey(device))
{ }

HLConfigDeviceChannel::~HLConfigDeviceChannel() = default;

QString HLConfigDeviceChannel::sourceChannelId() const
{
    return typeId() + numberText();
}

QString HLConfigDeviceChannel::sourceName() const
{
    return m_device->pathName() + QStringLiteral(". ") + defaultName();
}

QString HLConfigDeviceChannel::numberText() const
{
    const HLConfig *cfg = config();
    // Example: number 0 shows "1" when numbering() is 2, and "0" when it is 1 or there is no
    // configuration.
    const int shown = cfg && cfg->numbering() > 1 ? m_number + 1 : m_number;
    return QString::number(shown);
}

QStringList HLConfigDeviceChannel::scopeKeys() const
{
    return {m_deviceKey};
}

QString HLConfigDeviceChannel::deviceScopeKey(const HLConfigDevice *device)
{
    // Stored once in the constructor; "dev:" plus the address in hex, so it stays unique only
    // while the device lives.
    return QStringLiteral("dev:") + QString::number(reinterpret_cast<quintptr>(device), 16);
}

void HLConfigDeviceChannel::setChannelNumber(int num)
{
    if (num == m_number)
        return;
    m_number = num;
    emit channelNumberChanged(num);
}
