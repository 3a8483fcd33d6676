/*
 * These are the defaults for a device type description. Display and modification names fall back
 * to the type name. A clone is the same instance, and the visible modifications are all of them.
 */
#include "measurement/core/devicetypeinfo.h"

namespace TkMeas {

QString DeviceTypeInfo::deviceTypeDisplayName() const
{
    return deviceTypeName();
}

QString DeviceTypeInfo::deviceModificationName() const
{
    return deviceTypeName();
}

const DeviceTypeInfo *DeviceTypeInfo::clone() const
{
    return this;
}

QList<const DeviceTypeInfo *> DeviceTypeInfo::visibleModificationList() const
{
    return modificationList();
}

bool DeviceTypeInfo::isSameType(const DeviceTypeInfo *other) const
{
    // A null other never matches; otherwise only deviceTypeName is compared.
    return other && deviceTypeName() == other->deviceTypeName();
}

bool DeviceTypeInfo::isDynamic() const
{
    return false;
}

int DeviceTypeInfo::childSlotCount() const
{
    return 0;
}

} // namespace TkMeas
