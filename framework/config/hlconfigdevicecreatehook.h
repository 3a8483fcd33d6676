#pragma once

#include "measurement/core/tkerror.h"

class HLConfigDevice;

// Lets its installer prepare a device created by the devices controller
// before it enters the tree, and follow it once it is in. An error refuses
// the device.
class HLConfigDeviceCreateHook
{
public:
    virtual ~HLConfigDeviceCreateHook() = default;
    virtual void beforeAdd(HLConfigDevice *dev, TkError &err) = 0;
    virtual void afterAdd(HLConfigDevice *dev, TkError &err) = 0;
};
