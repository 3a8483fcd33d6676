#pragma once

#include "framework/devices/hldeviceplugins.h"

#include <QList>

#include <memory>

class HLDevicePlugin;
class HLDevicesMonitor;

// What the program tells the device framework at start-up: its device plugins
// and, when it wants a monitor of its own making, the device monitor. Each is
// fixed at its first use (HLDevicePlugins::all(), HLDevicesMonitor::instance())
// and a later registration is refused, so every caller sees one plugin list
// and one monitor for the whole run. Tests register fakes the same way.
// Callable from any thread.
class HLDeviceRegistry
{
public:
    // Before the first HLDevicePlugins::all(). The plugins are not owned and
    // must live until process exit. False once the list is in use.
    static bool setPlugins(const QList<HLDevicePlugin *> &plugins);
    // Before the first HLDevicesMonitor::instance(). The registry owns the
    // monitor from here on and destroys it at exit. False once the instance is
    // in use; the monitor given is then destroyed.
    static bool setMonitor(std::unique_ptr<HLDevicesMonitor> monitor);

private:
    friend const QList<HLDevicePlugin *> &HLDevicePlugins::all();
    friend class HLDevicesMonitor;

    // Fix the registration on first use; the monitor, when none was
    // registered, is created over the plugins.
    static const QList<HLDevicePlugin *> &plugins();
    static HLDevicesMonitor *monitor();
};
