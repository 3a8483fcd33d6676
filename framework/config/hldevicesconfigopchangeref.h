#pragma once

#include "framework/config/hldeviceconfigop.h"

// Gives a configured device another reference; the device keeps its id,
// children, settings and place.
class HLDevicesConfigOpChangeRef : public HLDeviceConfigOp
{
public:
    HLDevicesConfigOpChangeRef(const HLConfigDevice *dev, const TkMeas::DeviceRef *newRef);
    ~HLDevicesConfigOpChangeRef() override;

    const HLDeviceOpDescription &newDescription() const { return m_newDesc; }

    QString text() const override;
    bool isValid() const override;
    void exec(HLConfig *cfg, TkError &err) override;
    void undo(HLConfig *cfg, TkError &err) override;

private:
    // Finds the device by from and gives it a copy of to; the copy is freed
    // when the tree refuses it.
    static void change(HLConfig *cfg, const TkMeas::DeviceRef *from, const TkMeas::DeviceRef *to,
                       TkError &err);

    HLDeviceOpDescription m_newDesc;
};
