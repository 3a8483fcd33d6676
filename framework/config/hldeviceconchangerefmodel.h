#pragma once

#include "framework/config/hldeviceconbasemodel.h"

// The detected devices that may become the new reference of one configured
// device: those of its device type that no other configured device matches.
class HLDeviceConChangeRefModel : public HLDeviceConBaseModel
{
    Q_OBJECT

public:
    HLDeviceConChangeRefModel(HLConfigDevicesCtl *ctl, HLConfigDevice *dev,
                              QObject *parent = nullptr);

    HLConfigDevice *device() const { return m_dev; }
    // Whether ref designates a device of the configured device's type.
    bool sameType(const TkMeas::DeviceRef *ref) const;

protected:
    bool acceptDevice(const QSharedPointer<HLConfigDeviceStateRef> &record,
                      HLConfigDevice *config) const override;

private:
    HLConfigDevice *m_dev;
};
