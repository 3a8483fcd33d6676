#pragma once

#include "framework/config/hlconfigchannelssource.h"

class HLConfigDevice;

// The channel source of a configured device: enabled with the device, named
// after it, with the id "dev_" + the device's instance text.
class HLConfigDeviceChannelSource : public HLConfigChannelsSource
{
    Q_OBJECT

public:
    explicit HLConfigDeviceChannelSource(HLConfigDevice *device);
    ~HLConfigDeviceChannelSource() override;

    HLConfigDevice *device() const { return m_device; }

    bool isEnabled() const override;
    QString typePrefix() const override;
    QString instanceText() const override;
    QString defaultName() const override;
    QString name() const override;
    // The device's id is final once the device is registered (or carries a
    // stored id).
    bool hasValidId() const override;

private:
    HLConfigDevice *m_device;
};
