#pragma once

#include <QList>

class HLDeviceInterfaceUI;

namespace TkMeas {
class DeviceInterface;
}

// The interface kinds that have an icon. Each entry is created, with its
// icon, on first use; GUI thread only (icons are pixmaps).
class HLDeviceInterfaceUITypes
{
public:
    HLDeviceInterfaceUITypes() = delete;

    static const HLDeviceInterfaceUI *usb();
    static const HLDeviceInterfaceUI *pci();
    // PCI Express shows the PCI icon.
    static const HLDeviceInterfaceUI *pcie();
    static const HLDeviceInterfaceUI *ethernet();

    // usb, pci, pcie, ethernet.
    static QList<const HLDeviceInterfaceUI *> all();
    // Null for an interface without an icon (the local one, for example).
    static const HLDeviceInterfaceUI *find(const TkMeas::DeviceInterface &iface);
};
