/*
 * An undoable operation that removes a configured device with its whole subtree. At construction
 * it snapshots the device and every descendant as a description plus saved JSON, parents before
 * children. exec removes the device by its reference. undo rebuilds the snapshots in stored order,
 * so each parent is added before its children. If the rebuild fails partway, the restored part is
 * removed again.
 */
#include "framework/config/hldevicesconfigopremovedevice.h"

#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicesctl.h"
#include "measurement/core/deviceref.h"

#include <QCoreApplication>

HLDevicesConfigOpRemoveDevice::Saved::Saved(HLConfigDevice *dev)
    : desc(dev)
{
    // The JSON is captured now, while the device exists, because undo needs it after removal.
    dev->saveTo(json);
}

HLDevicesConfigOpRemoveDevice::HLDevicesConfigOpRemoveDevice(HLConfigDevice *dev)
    : HLDeviceConfigOp(dev)
{
    if (dev)
        save(dev);
}

HLDevicesConfigOpRemoveDevice::~HLDevicesConfigOpRemoveDevice() = default;

void HLDevicesConfigOpRemoveDevice::save(HLConfigDevice *dev)
{
    // Pre-order: the device goes in before its children, so undo has each parent in the tree
    // before its children are added.
    m_saved.push_back(std::make_unique<Saved>(dev));
    for (HLConfigDevice *child : dev->children())
        save(child);
}

QString HLDevicesConfigOpRemoveDevice::text() const
{
    return QCoreApplication::translate("HLDevicesConfigPanelBase", "Remove device '%1'")
            .arg(deviceName());
}

bool HLDevicesConfigOpRemoveDevice::isValid() const
{
    return description().ref && !m_saved.empty();
}

void HLDevicesConfigOpRemoveDevice::exec(HLConfig *cfg, TkError &err)
{
    HLConfigDevice *dev = findDevice(cfg, description().ref.get(), err);
    if (dev)
        devicesCtl(cfg, err)->removeDevice(dev);
}

void HLDevicesConfigOpRemoveDevice::undo(HLConfig *cfg, TkError &err)
{
    HLConfigDevicesCtl *ctl = devicesCtl(cfg, err);
    if (!ctl)
        return;
    QList<HLConfigDevice *> restored;
    for (const auto &saved : m_saved) {
        // A snapshot without a reference stops the rebuild, and every later snapshot is skipped
        // too.
        if (!saved->desc.ref)
            break;
        auto *dev = new HLConfigDevice(cfg, saved->desc.plugin, saved->desc.ref->clone());
        dev->loadFrom(saved->json, err);
        if (!err.isSuccess()) {
            // This device was never handed to the tree, so it is deleted here.
            delete dev;
            break;
        }
        // Refused devices are deleted by the tree.
        ctl->addDevice(dev, err);
        if (!err.isSuccess())
            break;
        restored.append(dev);
    }
    if (restored.isEmpty())
        return;
    // On success the subtree root is shown. On failure that root, the first restored device, is
    // removed the same way exec removes a device with its subtree, undoing the partial rebuild.
    if (err.isSuccess())
        showDevice(restored.first());
    else
        ctl->removeDevice(restored.first());
}
