/*
 * Keeps the plugin list and the device monitor in one process-wide, mutex-guarded registry. Each
 * is frozen at its first read, and setters are refused after that. Reading the monitor also
 * freezes the plugins when a default monitor has to be built from them.
 */
#include "framework/devices/hldeviceregistry.h"

#include "framework/devices/hldeviceslogging.h"
#include "framework/devices/hldevicesmonitor.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Within a run, both fixed flags are only ever set, never cleared.
struct Registry
{
    QMutex mutex;
    QList<HLDevicePlugin *> plugins;
    bool pluginsFixed = false;
    std::unique_ptr<HLDevicesMonitor> monitor;
    bool monitorFixed = false;
};

Registry &registry()
{
    // A function-local static, so it is constructed once, thread-safely, on the first call from
    // any thread.
    static Registry instance;
    return instance;
}

} // namespace

bool HLDeviceRegistry::setPlugins(const QList<HLDevicePlugin *> &plugins)
{
    Registry &reg = registry();
    QMutexLocker locker(&reg.mutex);
    if (reg.pluginsFixed) {
        qCWarning(lcDevices) << "Device plugins registered after their first use; ignored";
        return false;
    }
    reg.plugins = plugins;
    // Null entries are dropped here, so readers of the list need no null checks.
    reg.plugins.removeAll(nullptr);
    return true;
}

bool HLDeviceRegistry::setMonitor(std::unique_ptr<HLDevicesMonitor> monitor)
{
    Registry &reg = registry();
    QMutexLocker locker(&reg.mutex);
    // A null monitor is refused without a warning and leaves the slot open for a real one.
    if (reg.monitorFixed || !monitor) {
        if (monitor)
            qCWarning(lcDevices) << "Device monitor registered after its first use; ignored";
        return false;
    }
    reg.monitor = std::move(monitor);
    return true;
}

const QList<HLDevicePlugin *> &HLDeviceRegistry::plugins()
{
    Registry &reg = registry();
    QMutexLocker locker(&reg.mutex);
    // Frozen before the reference is returned: the list can no longer be reassigned, so the
    // reference stays valid after the lock is released.
    reg.pluginsFixed = true;
    return reg.plugins;
}

HLDevicesMonitor *HLDeviceRegistry::monitor()
{
    Registry &reg = registry();
    QMutexLocker locker(&reg.mutex);
    // Only the first call decides: a registered monitor is kept, otherwise a default one is built
    // over the current plugin list.
    if (!reg.monitorFixed) {
        reg.monitorFixed = true;
        if (!reg.monitor) {
            // The monitor reads the plugins once, in its constructor.
            reg.pluginsFixed = true;
            reg.monitor = std::make_unique<HLDevicesMonitor>(reg.plugins);
        }
    }
    return reg.monitor.get();
}
