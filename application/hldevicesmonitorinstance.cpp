/*
 * Creates the single devices monitor over all plugins on first use.
 */
#include "framework/devices/hldeviceplugins.h"
#include "framework/devices/hldevicesmonitor.h"

HLDevicesMonitor *HLDevicesMonitor::instance()
{
    static HLDevicesMonitor monitor(HLDevicePlugins::all());
    return &monitor;
}
