#pragma once

#include "framework/config/hldeviceconbasemodel.h"

// Every detected device, with a check box to choose the ones that are not
// configured yet for adding, and the configured device each one is.
class HLDeviceConAppendModel : public HLDeviceConBaseModel
{
    Q_OBJECT

public:
    explicit HLDeviceConAppendModel(HLConfigDevicesCtl *ctl, QObject *parent = nullptr);

protected:
    bool acceptDevice(const QSharedPointer<HLConfigDeviceStateRef> &record,
                      HLConfigDevice *config) const override;
};
