#pragma once

class HLConfigDevice;

// The devices configuration panel, as the device operations reach it: a
// process-wide pointer, null unless a panel registers itself, so that
// without a panel the operations' user-interface steps do nothing.
class HLDevicesConfigPanelBase
{
public:
    virtual ~HLDevicesConfigPanelBase();

    virtual void refreshDevices() = 0;
    virtual void showDevice(HLConfigDevice *dev) = 0;

    static HLDevicesConfigPanelBase *current();
    // Null unregisters; a panel unregisters itself when destroyed.
    static void setCurrent(HLDevicesConfigPanelBase *panel);
};
