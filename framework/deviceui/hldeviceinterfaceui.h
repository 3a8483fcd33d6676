#pragma once

class QIcon;

namespace TkMeas {
class DeviceInterface;
}

// How one kind of device interface is shown: its icon.
class HLDeviceInterfaceUI
{
public:
    virtual ~HLDeviceInterfaceUI() = default;
    virtual const TkMeas::DeviceInterface &iface() const = 0;
    virtual const QIcon &icon() const = 0;
};
