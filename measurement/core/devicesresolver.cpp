/*
 * Default service types and the public resolution entry, which passes each call unchanged to the
 * family's protResolveDevices.
 */
#include "measurement/core/devicesresolver.h"

namespace TkMeas {

QList<const NetAutodiscoveryServiceType *> DevicesResolver::supportedTypes() const
{
    return {};
}

QList<QSharedPointer<Device>> DevicesResolver::resolveDevices(const QList<const DeviceRef *> &refs,
                                                              bool flag)
{
    return protResolveDevices(refs, flag);
}

} // namespace TkMeas
