/*
 * Gives device operations a description that outlives the configured device: a cloned reference,
 * its plugin and its names. Helpers look the device up again in a configuration through its
 * controller and report a not-in-config error when either the controller or the device is missing.
 * canMerge joins an operation only with a previous device operation on the same reference, and
 * uiUpdate refreshes the current devices panel after the base update.
 */
#include "framework/config/hldeviceconfigop.h"

#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicesctl.h"
#include "framework/config/hldevicesconfigpanelbase.h"
#include "framework/devices/hldeviceplugins.h"
#include "framework/errors/hlerrors.h"
#include "measurement/core/deviceref.h"

HLDeviceOpDescription::HLDeviceOpDescription(const HLConfigDevice *dev)
    : ref(dev && dev->devRef() ? dev->devRef()->clone() : nullptr)
    , plugin(dev ? dev->plugin() : nullptr)
    , name(dev ? dev->name() : QString())
    , refPathName(dev ? dev->refPathName() : QString())
{ }

HLDeviceOpDescription::HLDeviceOpDescription(const TkMeas::DeviceRef *ref)
    : ref(ref ? ref->clone() : nullptr)
    , plugin(HLDevicePlugins::findForRef(ref))
{ }

HLDeviceOpDescription::~HLDeviceOpDescription() = default;

QString HLDeviceOpDescription::deviceName() const
{
    // A description built from a reference has no name, so it falls back to the reference's
    // display name, or an empty string without a reference.
    if (!name.isEmpty())
        return name;
    return ref ? ref->displayName() : QString();
}

HLDeviceConfigOp::HLDeviceConfigOp(const HLConfigDevice *dev)
    : m_desc(dev)
{ }

HLDeviceConfigOp::HLDeviceConfigOp(const TkMeas::DeviceRef *ref)
    : m_desc(ref)
{ }

HLDeviceConfigOp::~HLDeviceConfigOp() = default;

bool HLDeviceConfigOp::canMerge(const HLConfigModificationOp *prev) const
{
    const auto *other = dynamic_cast<const HLDeviceConfigOp *>(prev);
    // Two operations of which either lacks a reference never merge, whatever the base class
    // answers.
    return HLConfigModificationOp::canMerge(prev) && other && m_desc.ref && other->m_desc.ref
            && m_desc.ref->sameRef(*other->m_desc.ref);
}

void HLDeviceConfigOp::uiUpdate(HLConfig *cfg, bool undo, TkError &err)
{
    HLConfigModificationOp::uiUpdate(cfg, undo, err);
    if (HLDevicesConfigPanelBase *panel = HLDevicesConfigPanelBase::current())
        panel->refreshDevices();
}

HLConfigDevicesCtl *HLDeviceConfigOp::devicesCtl(HLConfig *cfg, TkError &err)
{
    HLConfigDevicesCtl *ctl = cfg ? cfg->devicesCtl() : nullptr;
    if (!ctl)
        err.keepFirst(HLErrors::deviceNotInConfig());
    return ctl;
}

HLConfigDevice *HLDeviceConfigOp::findDevice(HLConfig *cfg, const TkMeas::DeviceRef *ref,
                                             TkError &err)
{
    HLConfigDevicesCtl *ctl = devicesCtl(cfg, err);
    HLConfigDevice *dev = ctl ? ctl->findDevice(ref) : nullptr;
    if (!dev)
        err.keepFirst(HLErrors::deviceNotInConfig());
    return dev;
}

void HLDeviceConfigOp::showDevice(HLConfigDevice *dev)
{
    HLDevicesConfigPanelBase *panel = HLDevicesConfigPanelBase::current();
    if (panel && dev)
        panel->showDevice(dev);
}
