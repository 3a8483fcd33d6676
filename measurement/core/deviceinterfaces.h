#pragma once

#include <QCoreApplication>

namespace TkMeas {
class DeviceInterface;

// The interface kinds. unknown() is not listed, so a lookup never returns it
// unless it is the caller's default.
class DeviceInterfaces
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::DeviceInterfaces)

public:
    static const DeviceInterface &unknown();
    static const DeviceInterface &usb();
    static const DeviceInterface &pci();
    static const DeviceInterface &pcie();
    static const DeviceInterface &ethernet();
    static const DeviceInterface &moxModule();
    static const DeviceInterface &local();

    static const QList<const DeviceInterface *> &all();
    static const DeviceInterface *findById(const QString &id,
                                           const DeviceInterface *defaultValue = nullptr);
};

} // namespace TkMeas
