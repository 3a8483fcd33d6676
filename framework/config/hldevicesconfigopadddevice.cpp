/*
 * An undoable operation that adds a device built from a plugin and a copy of a device reference.
 * exec asks the devices controller to create the device and then shows it. undo finds the device
 * again by the same reference and removes it.
 */
#include "framework/config/hldevicesconfigopadddevice.h"

#include "framework/config/hlconfigdevicesctl.h"
#include "framework/errors/hlerrors.h"
#include "measurement/core/deviceref.h"

#include <QCoreApplication>

HLDevicesConfigOpAddDevice::HLDevicesConfigOpAddDevice(const TkMeas::DeviceRef *ref)
    : HLDeviceConfigOp(ref)
{ }

QString HLDevicesConfigOpAddDevice::text() const
{
    return QCoreApplication::translate("HLDevicesConfigPanelBase", "Add device '%1'")
            .arg(deviceName());
}

bool HLDevicesConfigOpAddDevice::isValid() const
{
    return description().ref && description().plugin;
}

void HLDevicesConfigOpAddDevice::exec(HLConfig *cfg, TkError &err)
{
    HLConfigDevicesCtl *ctl = devicesCtl(cfg, err);
    // An operation that lacks a reference or a plugin reports device-not-found and creates
    // nothing. keepFirst leaves any earlier error in place.
    if (!ctl || !isValid()) {
        err.keepFirst(HLErrors::deviceNotFound());
        return;
    }
    // The controller gets a clone, so the description keeps its own reference for undo to search
    // by.
    HLConfigDevice *dev = ctl->createDevice(description().plugin, description().ref->clone(), err);
    showDevice(dev);
}

void HLDevicesConfigOpAddDevice::undo(HLConfig *cfg, TkError &err)
{
    HLConfigDevice *dev = findDevice(cfg, description().ref.get(), err);
    if (dev)
        devicesCtl(cfg, err)->removeDevice(dev);
}
