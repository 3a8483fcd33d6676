#pragma once

#include "framework/config/hldeviceconfigop.h"

// Adds a device for a reference to the configuration.
class HLDevicesConfigOpAddDevice : public HLDeviceConfigOp
{
public:
    explicit HLDevicesConfigOpAddDevice(const TkMeas::DeviceRef *ref);

    QString text() const override;
    // Without a plugin for the reference there is no device to make.
    bool isValid() const override;
    void exec(HLConfig *cfg, TkError &err) override;
    void undo(HLConfig *cfg, TkError &err) override;
};
