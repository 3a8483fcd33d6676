/*
 * Resolves device references into shared module objects for the Tessal and Nola service types.
 * Each pass first walks every discovery record and reuses the earlier module with the same
 * instance name, or else makes one, tied to a matching instance-name reference if one exists. It
 * then adds a module for each fixed-address reference not already covered. Modules left unclaimed
 * that carry a record are remembered weakly, so one still held elsewhere is handed back when its
 * record returns.
 */
#include "measurement/module/kadeviceresolver.h"

#include "measurement/core/deviceinfo.h"
#include "measurement/discovery/kanetautodiscoveryrecordinfo.h"
#include "measurement/discovery/netautodiscoveryrecord.h"
#include "measurement/discovery/netautodiscoveryrecordinfolocker.h"
#include "measurement/discovery/netautodiscoveryserverlist.h"
#include "measurement/discovery/nolanetautodiscoveryservicetype.h"
#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kamodule.h"

#include <memory>

namespace TkMeas {

namespace {

// A copy of the record's module info, taken under the record's lock and
// released at once: nothing that may wait for a module runs under it.
std::unique_ptr<KaNetAutodiscoveryRecordInfo> moduleInfoOf(const NetAutodiscoveryRecord &record)
{
    const NetAutodiscoveryRecordInfoLocker locked(&record);
    // A null result here makes the resolver skip the record.
    const auto *moduleInfo = locked.as<KaNetAutodiscoveryRecordInfo>();
    // The clone is made before locked is destroyed on return, so the whole copy is taken under the
    // lock.
    return moduleInfo ? moduleInfo->moduleClone() : nullptr;
}

KaModule *asModule(const QSharedPointer<Device> &device)
{
    return qobject_cast<KaModule *>(device.data());
}

const KaDeviceRefNetSvc *netSvcRefFor(const QList<const DeviceRef *> &refs,
                                      const KaNetAutodiscoveryRecordInfo &record)
{
    for (const DeviceRef *ref : refs) {
        // The type check makes the static_cast valid; null references are skipped.
        if (!ref || ref->refType() != KaDeviceRefNetSvc::typeId())
            continue;
        const auto *netSvc = static_cast<const KaDeviceRefNetSvc *>(ref);
        const QString serial = netSvc->info()->serial();
        // The first match wins: the same instance name, and a serial that is empty or equal to the
        // record's.
        if (netSvc->instanceName() == record.instanceName
            && (serial.isEmpty() || serial == record.serial))
            return netSvc;
    }
    return nullptr;
}

} // namespace

KaDeviceResolver *KaDeviceResolver::instance()
{
    static KaDeviceResolver resolver;
    return &resolver;
}

QList<const NetAutodiscoveryServiceType *> KaDeviceResolver::supportedTypes() const
{
    // Built once, Tessal first. Records of any other type are skipped by the resolver.
    static const QList<const NetAutodiscoveryServiceType *> types{
            TessalNetAutodiscoveryServiceType::instance(),
            NolaNetAutodiscoveryServiceType::instance()};
    return types;
}

void KaDeviceResolver::releaseDevices()
{
    // Forgets every module, absent ones included, so the next pass reuses none.
    m_devices.clear();
    m_absent.clear();
}

QList<QSharedPointer<Device>>
KaDeviceResolver::protResolveDevices(const QList<const DeviceRef *> &refs, bool)
{
    // previous is the pool of reusable modules: the last result plus each absent module still
    // alive, each listed once. Whatever is left in it at the end went unclaimed.
    QList<QSharedPointer<Device>> previous = m_devices;
    for (const QWeakPointer<Device> &absent : qAsConst(m_absent)) {
        const QSharedPointer<Device> device = absent.toStrongRef();
        if (device && !previous.contains(device))
            previous.append(device);
    }
    QList<QSharedPointer<Device>> result;
    const QList<const NetAutodiscoveryServiceType *> types = supportedTypes();

    const QList<QSharedPointer<NetAutodiscoveryRecord>> records
            = NetAutodiscoveryServerList::instance()->records();
    for (const QSharedPointer<NetAutodiscoveryRecord> &record : records) {
        if (!record || !types.contains(record->serviceType()))
            continue;
        const std::unique_ptr<KaNetAutodiscoveryRecordInfo> info = moduleInfoOf(*record);
        if (!info)
            continue;
        // Reuse goes by instance name alone and takes the first pooled module that matches.
        auto reused = std::find_if(
                previous.begin(), previous.end(), [&](const QSharedPointer<Device> &device) {
                    const KaModule *module = asModule(device);
                    return module && module->hasNetRecord()
                            && module->netRecordInstanceName() == info->instanceName;
                });
        if (reused != previous.end()) {
            asModule(*reused)->updateNetRecord(*info);
            result.append(*reused);
            // Taken out of the pool so no second record can claim it. A second record with the
            // same name gets a new module.
            previous.erase(reused);
        } else if (const KaDeviceRefNetSvc *ref = netSvcRefFor(refs, *info)) {
            result.append(QSharedPointer<Device>(new KaModule(*info, *ref)));
        } else {
            result.append(QSharedPointer<Device>(new KaModule(*info)));
        }
    }

    for (const DeviceRef *ref : refs) {
        // Only fixed-address references get past this point; instance-name references act only
        // through their records above.
        if (!ref || ref->needsDiscovery() || ref->refType() != KaDeviceRefIpAddr::typeId())
            continue;
        auto reused = std::find_if(previous.begin(), previous.end(),
                                   [&](const QSharedPointer<Device> &device) {
                                       // A pooled module that the reference scores above 0 is
                                       // reused.
                                       return asModule(device) && ref->checkDevice(device.data());
                                   });
        if (reused != previous.end()) {
            result.append(*reused);
            previous.erase(reused);
            continue;
        }
        // Avoids a duplicate when a module already in result, such as a discovered one, has this
        // reference's address.
        const bool present = std::any_of(result.cbegin(), result.cend(),
                                         [&](const QSharedPointer<Device> &device) {
                                             return ref->sameDevice(device.data());
                                         });
        if (!present)
            result.append(QSharedPointer<Device>(
                    new KaModule(*static_cast<const KaDeviceRefIpAddr *>(ref))));
    }

    m_absent.clear();
    // Only unclaimed modules with a discovery record are kept, and only weakly; unclaimed
    // fixed-address modules are dropped.
    for (const QSharedPointer<Device> &device : qAsConst(previous)) {
        const KaModule *module = asModule(device);
        if (module && module->hasNetRecord())
            m_absent.append(device);
    }
    // Replacing the list drops its strong hold on the unclaimed modules.
    m_devices = result;
    return result;
}

} // namespace TkMeas
