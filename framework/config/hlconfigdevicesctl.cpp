/*
 * Keeps the configured devices as a forest of top devices and their children, and mirrors it in a
 * channel-source list ordered by pre-order position. Adding and re-referencing pass through
 * checkDeviceLocation(). That check refuses a duplicate reference or key, a shared location, a
 * missing parent, a parent slot out of range and a duplicate custom name among siblings.
 * changeDeviceRef() takes the device out, re-parents its direct children's references, puts it
 * back and moves its subtree's sources as one block. removeDevice() works children first, and each
 * structural change is announced by signals before and after.
 */
#include "framework/config/hlconfigdevicesctl.h"

#include "framework/config/hlconfigchannelssourcelist.h"
#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicechannelsource.h"
#include "framework/config/hlconfigdevicecreatehook.h"
#include "framework/errors/hlerrors.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicetypeinfo.h"

namespace {

// Pre-order walk: the device, then each child's subtree in child order.
void appendSubtree(HLConfigDevice *dev, QList<HLConfigDevice *> &out)
{
    out.append(dev);
    for (HLConfigDevice *child : dev->children())
        appendSubtree(child, out);
}

int slotCount(const TkMeas::DeviceRef *ref)
{
    // Zero slots when the reference, its info or its type is missing, so any child slot is then
    // out of range.
    if (!ref || !ref->info() || !ref->info()->type())
        return 0;
    return ref->info()->type()->childSlotCount();
}

} // namespace

HLConfigDevicesCtl::HLConfigDevicesCtl(HLConfig *config, QObject *parent)
    : HLConfigModuleObject(config, parent)
    , m_sourceList(new HLConfigChannelsSourceList(this))
{ }

HLConfigDevicesCtl::~HLConfigDevicesCtl()
{
    // The sources leave the list first, so that whoever follows it lets go
    // of their channels before the devices go.
    const QList<HLConfigDevice *> all = allDevices();
    // Reverse pre-order removes each child's source before its parent's.
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        m_sourceList->removeChannelsSrc(*(*it)->channelSource());
    // The member is emptied before the deletes, so allDevices() and topDevices() return nothing
    // while they run.
    const QList<HLConfigDevice *> top = m_topDevices;
    m_topDevices.clear();
    qDeleteAll(top);
}

QList<HLConfigDevice *> HLConfigDevicesCtl::allDevices() const
{
    QList<HLConfigDevice *> all;
    for (HLConfigDevice *dev : m_topDevices)
        appendSubtree(dev, all);
    return all;
}

HLConfigDevice *HLConfigDevicesCtl::findDevice(const TkMeas::DeviceRef *ref) const
{
    if (!ref)
        return nullptr;
    // Linear search over the pre-order list; the first device whose reference is the same wins,
    // and devices without a reference never match.
    for (HLConfigDevice *dev : allDevices()) {
        if (dev->devRef() && ref->sameRef(*dev->devRef()))
            return dev;
    }
    return nullptr;
}

void HLConfigDevicesCtl::checkDeviceLocation(HLConfigDevice *dev, const TkMeas::DeviceRef *ref,
                                             TkError &err)
{
    // A null reference is refused before any search.
    if (!ref) {
        err.keepFirst(HLErrors::deviceNotInConfig());
        return;
    }
    const QString key = ref->keySafe();
    for (HLConfigDevice *other : allDevices()) {
        if (other == dev || !other->devRef())
            continue;
        // The same reference or the same key means the device is already there; otherwise a
        // reference at the same place means the location is taken. Both assign err outright,
        // replacing what it held, and the scan stops at the first hit.
        if (ref->sameRef(*other->devRef()) || key == other->devRef()->keySafe())
            err = HLErrors::deviceAlreadyPresent();
        else if (ref->sameRefAs(*other->devRef()))
            err = HLErrors::deviceLocationNotUnique();
        if (!err.isSuccess())
            return;
    }
    HLConfigDevice *parent = nullptr;
    // The parent is looked up only after the duplicate scan passes. The slot count comes from the
    // reference's parent reference, not from the configured parent device. Example: a parent type
    // with 4 slots accepts child slots 0 to 3 and refuses slot 4.
    if (err.isSuccess() && ref->parent()) {
        parent = findDevice(ref->parent());
        if (!parent)
            err.keepFirst(HLErrors::deviceParentNotFound());
        else if (ref->childSlot() >= slotCount(ref->parent()))
            err.keepFirst(HLErrors::parentHasNoChildSlot());
    }
    // The name is checked last, against the parent's children or against the top devices when
    // there is no parent; with a null dev the name is empty and the check passes.
    if (err.isSuccess())
        checkDeviceName(dev, parent, dev ? dev->customName() : QString(), err);
}

void HLConfigDevicesCtl::checkDeviceName(HLConfigDevice *dev, HLConfigDevice *parent,
                                         const QString &name, TkError &err)
{
    // Empty names are never compared, so any number of unnamed siblings is allowed.
    if (name.isEmpty())
        return;
    const QList<HLConfigDevice *> siblings = parent ? parent->children() : m_topDevices;
    for (HLConfigDevice *sibling : siblings) {
        if (sibling != dev && sibling->customName() == name) {
            err.keepFirst(HLErrors::deviceNameNotUnique());
            return;
        }
    }
}

int HLConfigDevicesCtl::subtreeSize(const HLConfigDevice *dev)
{
    // Counts the device itself plus all descendants: a device with two childless children gives 3.
    int n = 1;
    for (const HLConfigDevice *child : dev->children())
        n += subtreeSize(child);
    return n;
}

void HLConfigDevicesCtl::addDevice(HLConfigDevice *dev, TkError &err)
{
    if (!dev)
        return;
    // Location and name are checked before registering, so a refused device never takes an id.
    checkDeviceLocation(dev, dev->devRef(), err);
    if (err.isSuccess())
        dev->registerInstance(err);
    HLConfigDevice *parent = nullptr;
    // The parent found by checkDeviceLocation() is not kept, so it is looked up again here.
    if (err.isSuccess() && dev->devRef()->parent()) {
        parent = findDevice(dev->devRef()->parent());
        if (!parent)
            err.keepFirst(HLErrors::deviceParentNotFound());
    }
    // On any failure, a device that got registered is unregistered, and the device is deleted
    // either way, so the caller must not use dev afterwards.
    if (!err.isSuccess()) {
        if (dev->isRegistered())
            dev->unregisterInstance();
        delete dev;
        return;
    }
    if (parent)
        parent->addChildDevice(dev);
    else
        m_topDevices.append(dev);
    connect(dev, &HLStoredObject::modified, this, &HLConfigDevicesCtl::setObjectModified);
    connect(dev, &HLConfigDevice::enableStateChanged, this,
            &HLConfigDevicesCtl::onDevEnabledStateChanged);
    connect(dev, &HLConfigDevice::stateRefChanged, this, &HLConfigDevicesCtl::onDevStateRefChanged);
    // The source goes in at the device's pre-order index, taken after the device is in the tree,
    // so the source list keeps the tree's order. Example: a top device A with one child A1, then a
    // new top device B appended, gives B index 2.
    m_sourceList->addChannelsSrc(*dev->channelSource(), allDevices().indexOf(dev));
    emit deviceAppend(dev);
}

HLConfigDevice *HLConfigDevicesCtl::createDevice(HLDevicePlugin *plugin, TkMeas::DeviceRef *ref,
                                                 TkError &err)
{
    auto *dev = new HLConfigDevice(config(), plugin, ref);
    if (m_createHook) {
        // The hook sees the device before any check or registration; a refusal deletes it before
        // anyone else is told of it.
        m_createHook->beforeAdd(dev, err);
        if (!err.isSuccess()) {
            delete dev;
            return nullptr;
        }
    }
    addDevice(dev, err);
    // addDevice() has already deleted the device on failure.
    if (!err.isSuccess())
        return nullptr;
    if (m_createHook) {
        m_createHook->afterAdd(dev, err);
        if (!err.isSuccess()) {
            // A refusal after insertion goes through removeDevice(), so listeners get the removal
            // signals and the id is released.
            removeDevice(dev);
            return nullptr;
        }
    }
    return dev;
}

void HLConfigDevicesCtl::takeOutDevice(HLConfigDevice *dev)
{
    if (HLConfigDevice *parent = dev->parentDevice())
        parent->removeChildDevice(dev);
    else
        m_topDevices.removeOne(dev);
    // Only the modified connection is cut; the enable and state connections stay, and the source
    // list is left for the caller to adjust.
    disconnect(dev, &HLStoredObject::modified, this, &HLConfigDevicesCtl::setObjectModified);
}

void HLConfigDevicesCtl::placeDevice(HLConfigDevice *dev, HLConfigDevice *before)
{
    // The position follows the device's current reference. The device goes under the configured
    // parent if one is found. Otherwise it goes among the top devices before 'before', or at the
    // end when 'before' is null or not a top device.
    HLConfigDevice *parent
            = dev->devRef()->parent() ? findDevice(dev->devRef()->parent()) : nullptr;
    if (parent) {
        parent->addChildDevice(dev);
    } else {
        const int idx = before ? m_topDevices.indexOf(before) : -1;
        m_topDevices.insert(idx < 0 ? m_topDevices.size() : idx, dev);
    }
    connect(dev, &HLStoredObject::modified, this, &HLConfigDevicesCtl::setObjectModified);
}

void HLConfigDevicesCtl::changeDeviceRef(HLConfigDevice *dev, TkMeas::DeviceRef *newRef,
                                         TkError &err)
{
    if (!dev || !newRef)
        return;
    checkDeviceLocation(dev, newRef, err);
    if (err.isSuccess() && newRef->parent()) {
        // The device cannot become a child of itself or of its own subtree:
        // the parent would leave the tree with it.
        const HLConfigDevice *parent = findDevice(newRef->parent());
        if (!parent || dev->isSelfOrAncestorOf(parent))
            err.keepFirst(HLErrors::deviceParentNotFound());
    }
    // Every child keeps its slot number, so each must fit the new type's slot count: with 2 slots,
    // a child in slot 2 refuses the change.
    if (err.isSuccess()) {
        const int available = slotCount(newRef);
        for (const HLConfigDevice *child : dev->children()) {
            if (child->devRef() && child->devRef()->childSlot() >= available) {
                err = HLErrors::notEnoughSlots();
                break;
            }
        }
    }
    if (!err.isSuccess())
        return;

    HLConfigDevice *next = nullptr;
    // A top device that stays at top level keeps its place by remembering the device after it; any
    // other move puts it under its new parent or at the end of the top devices.
    if (!dev->parentDevice() && !newRef->parent()) {
        const int idx = m_topDevices.indexOf(dev);
        if (idx >= 0 && idx + 1 < m_topDevices.size())
            next = m_topDevices.at(idx + 1);
    }
    const QList<HLConfigDevice *> children = dev->children();
    // Only direct children are announced, before the device here and after it at the end.
    for (HLConfigDevice *child : children)
        emit deviceAboutToRefChange(child);
    emit deviceAboutToRefChange(dev);

    // The pre-order index is taken before the device leaves the tree, as the start of the source
    // block to move.
    const int oldIndex = allDevices().indexOf(dev);
    takeOutDevice(dev);
    // Direct children take the new reference as their parent; deeper descendants' references are
    // not touched here.
    for (HLConfigDevice *child : children) {
        if (child->devRef())
            child->devRef()->setParent(*newRef);
    }
    dev->setDeviceRef(newRef);
    placeDevice(dev, next);

    const int newIndex = allDevices().indexOf(dev);
    // The subtree's sources move together as one block of subtreeSize() entries.
    if (newIndex != oldIndex)
        m_sourceList->moveChannelSrc(oldIndex, newIndex, subtreeSize(dev));

    emit deviceRefChanged(dev);
    for (HLConfigDevice *child : children)
        emit deviceRefChanged(child);
}

void HLConfigDevicesCtl::removeDevice(HLConfigDevice *dev)
{
    if (!dev)
        return;
    const QList<HLConfigDevice *> children = dev->children();
    // Children are removed first, recursively, over a copy of the list, since each removal changes
    // the device's children.
    for (HLConfigDevice *child : children)
        removeDevice(child);
    emit deviceAboutToRemove(dev);
    // The id is released and the source leaves the list before deviceRemoved is emitted, and the
    // delete comes after, so that signal still carries a live pointer.
    dev->unregisterInstance();
    takeOutDevice(dev);
    m_sourceList->removeChannelsSrc(*dev->channelSource());
    emit deviceRemoved(dev);
    delete dev;
}

void HLConfigDevicesCtl::onDevEnabledStateChanged(bool en)
{
    // The device is recovered with sender(); a sender that is not a device is ignored.
    auto *dev = qobject_cast<HLConfigDevice *>(sender());
    if (!dev)
        return;
    if (en)
        emit deviceEnabled(dev);
    else
        emit deviceDisabled(dev);
}

void HLConfigDevicesCtl::onDevStateRefChanged()
{
    if (auto *dev = qobject_cast<HLConfigDevice *>(sender()))
        emit deviceStateRefChanged(dev);
}
