#pragma once

#include "framework/config/hlconfigchanneldatadescr.h"

class HLConfigDevice;

// The value description of one numbered channel of a configured device.
class HLConfigDeviceChannelDataDescr : public HLConfigChannelDataDescr
{
    Q_OBJECT

public:
    // The QObject parent is parent, else the device.
    HLConfigDeviceChannelDataDescr(HLConfigDevice *device, int number, QObject *parent = nullptr);
    ~HLConfigDeviceChannelDataDescr() override;

    HLConfigDevice *device() const { return m_device; }
    int channelNumber() const { return m_channelNumber; }

signals:
    void channelNumberChanged(int ch_num);

public slots:
    void setChannelNumber(int ch_num);

private:
    HLConfigDevice *m_device;
    int m_channelNumber;
};
