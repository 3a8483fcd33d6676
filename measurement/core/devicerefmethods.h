/*
 * Declares accessors for the reference methods, each returning one shared instance, plus a list of
 * them and a lookup by id over that list that takes a fallback value.
 */
#pragma once

#include <QCoreApplication>

namespace TkMeas {
class DeviceRefMethod;

// The reference methods.
class DeviceRefMethods
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::DeviceRefMethods)

public:
    static const DeviceRefMethod &serialNumber();
    static const DeviceRefMethod &ipAddr();
    static const DeviceRefMethod &netName();
    static const DeviceRefMethod &crateSlot();

    static const QList<const DeviceRefMethod *> &all();
    static const DeviceRefMethod *findById(const QString &id,
                                           const DeviceRefMethod *defaultValue = nullptr);
};

} // namespace TkMeas
