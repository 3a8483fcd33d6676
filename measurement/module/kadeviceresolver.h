#pragma once

#include "measurement/core/devicesresolver.h"

#include <QWeakPointer>

namespace TkMeas {

// Turns module references and discovered module records into shared module
// objects, reusing the module it made before for the same module. Runs in the
// device monitor's thread only, so its list needs no lock.
class KaDeviceResolver : public DevicesResolver
{
public:
    static KaDeviceResolver *instance();

    QList<const NetAutodiscoveryServiceType *> supportedTypes() const override;
    void releaseDevices() override;

protected:
    QList<QSharedPointer<Device>> protResolveDevices(const QList<const DeviceRef *> &refs,
                                                     bool flag) override;

private:
    KaDeviceResolver() = default;

    QList<QSharedPointer<Device>> m_devices;
    // Discovered modules whose records are gone for now. One that somebody
    // still holds is handed out again when its record comes back: a refresh
    // of the discovery empties the record list for a moment.
    QList<QWeakPointer<Device>> m_absent;
};

} // namespace TkMeas
