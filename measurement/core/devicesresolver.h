#pragma once

#include <QList>
#include <QSharedPointer>

namespace TkMeas {

class Device;
class DeviceNetworkBrowser;
class DeviceRef;
class NetAutodiscoveryServiceType;

// Turns device references of one device family into shared device objects.
// A device that already has an object is returned as that same object again;
// references of other families are ignored.
class DevicesResolver
{
public:
    virtual ~DevicesResolver() = default;

    // A new browser that finds devices of the family on the network, owned by
    // the caller, or null when the family has none (as the modules, which the
    // discovery server finds).
    virtual DeviceNetworkBrowser *createNetworkBrowser() const { return nullptr; }

    // The discovery service types whose records this resolver turns into devices.
    virtual QList<const NetAutodiscoveryServiceType *> supportedTypes() const;

    QList<QSharedPointer<Device>> resolveDevices(const QList<const DeviceRef *> &refs, bool flag);

    // Lets go of the devices kept from earlier resolutions; a later one makes
    // them anew. The device monitor calls it, in its thread, when it ends, so
    // that no device outlives it into the static clean-up at exit.
    virtual void releaseDevices() { }

protected:
    DevicesResolver() = default;
    DevicesResolver(const DevicesResolver &) = delete;
    DevicesResolver &operator=(const DevicesResolver &) = delete;

    virtual QList<QSharedPointer<Device>> protResolveDevices(const QList<const DeviceRef *> &refs,
                                                             bool flag)
            = 0;
};

} // namespace TkMeas
