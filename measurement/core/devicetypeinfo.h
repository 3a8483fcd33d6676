#pragma once

#include <QList>
#include <QString>

namespace TkMeas {

class DeviceInterface;
class DeviceTypeSeries;
class DevAdcIcpInfo;
class DevAdcInfo;
class DevAdcTareInfo;
class DevInCntrInfo;
class DevInDigInfo;
class DevOutInfo;
class DevSyncMarksGenInfo;
class DevSyncMarksRecvInfo;

// Description of a device type and modification. Descriptions are static
// singletons unless isDynamic() says otherwise; then the device info that
// holds one owns it.
class DeviceTypeInfo
{
public:
    virtual QString deviceTypeName() const = 0;
    virtual QString deviceTypeDisplayName() const;
    // The modification's name: written as "Mod", part of device keys and names.
    virtual QString deviceModificationName() const;
    virtual const DeviceTypeSeries &deviceTypeSeries() const = 0;

    // Capability descriptions of other device families, null here. The output
    // capability gives the analog and digital output channel counts that the
    // output objects size their buffers for; the other classes belong to
    // those families.
    virtual const DevAdcInfo *adcInfo() const { return nullptr; }
    virtual const DevAdcIcpInfo *adcIcpInfo() const { return nullptr; }
    virtual const DevInDigInfo *inDigInfo() const { return nullptr; }
    virtual const DevOutInfo *outInfo() const { return nullptr; }
    virtual const DevInCntrInfo *inCntrInfo() const { return nullptr; }
    virtual const DevSyncMarksGenInfo *syncMarksGenInfo() const { return nullptr; }
    virtual const DevSyncMarksRecvInfo *syncMarksRecvInfo() const { return nullptr; }
    virtual const DevAdcTareInfo *adcTareInfo() const { return nullptr; }

    // Static descriptions are shared, not copied.
    virtual const DeviceTypeInfo *clone() const;
    virtual ~DeviceTypeInfo() = default;

    virtual QList<const DeviceTypeInfo *> modificationList() const = 0;
    virtual QList<const DeviceTypeInfo *> visibleModificationList() const;
    virtual bool isSameType(const DeviceTypeInfo *other) const;
    virtual QList<const DeviceInterface *> supportedInterfaces() const = 0;
    virtual bool isDynamic() const;
    // How many child devices a device of the type takes; none here.
    virtual int childSlotCount() const;

protected:
    DeviceTypeInfo() = default;
    DeviceTypeInfo(const DeviceTypeInfo &) = default;
    DeviceTypeInfo &operator=(const DeviceTypeInfo &) = default;
};

} // namespace TkMeas
