#pragma once

#include "framework/config/hlconfigchannel.h"

class HLConfigDevice;

// A channel of a configured device, with its number inside the device.
class HLConfigDeviceChannel : public HLConfigChannel
{
    Q_OBJECT

public:
    HLConfigDeviceChannel(HLConfigDevice *device, int number);
    ~HLConfigDeviceChannel() override;

    HLConfigDevice *device() const { return m_device; }
    int number() const { return m_number; }

    // typeId() followed by numberText().
    QString sourceChannelId() const override;
    // The device's path name, ". ", the default name.
    QString sourceName() const override;
    // The number, plus one when the configuration numbers from one.
    QString numberText() const;
    // The device's scope key.
    QStringList scopeKeys() const override;
    // The scope key of a device's channels: for the life of the device
    // object, never stored.
    static QString deviceScopeKey(const HLConfigDevice *device);

signals:
    void channelNumberChanged(int num);

protected slots:
    void setChannelNumber(int num);

private:
    HLConfigDevice *m_device;
    int m_number;
    QString m_deviceKey;
};
