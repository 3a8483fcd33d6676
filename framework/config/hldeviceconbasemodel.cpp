/*
 * Builds a tree of detected devices under a root item, placing each device under the item of its
 * parent device and linking it to a matching configured device, if there is one. setDevices
 * rebuilds the whole tree inside one model reset, while addItem inserts one record after
 * recursively inserting its parent records. m_configItems maps configured devices to their items,
 * so the controller's signals can link and unlink them without a search. Item check changes are
 * forwarded as dataChanged and checkDevsStateChanged, and checkedStates returns the checked
 * records that have no configured device.
 */
#include "framework/config/hldeviceconbasemodel.h"

#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicesctl.h"
#include "framework/config/hlconfigdevicestateref.h"
#include "framework/config/hldeviceconmodelitem.h"
#include "measurement/core/deviceref.h"

HLDeviceConBaseModel::HLDeviceConBaseModel(HLConfigDevicesCtl *ctl, QObject *parent)
    : TreeParamsBaseModel(parent)
    , m_root(new HLDeviceConModelItem)
    , m_ctl(ctl)
{
    // Additions and reference changes link a device, while removals and pending reference changes
    // unlink it; a reference change therefore unlinks the old item before linking the new one.
    if (m_ctl) {
        connect(m_ctl, &HLConfigDevicesCtl::deviceAppend, this, &HLDeviceConBaseModel::addConfig);
        connect(m_ctl, &HLConfigDevicesCtl::deviceRefChanged, this,
                &HLDeviceConBaseModel::addConfig);
        connect(m_ctl, &HLConfigDevicesCtl::deviceAboutToRemove, this,
                &HLDeviceConBaseModel::removeConfig);
        connect(m_ctl, &HLConfigDevicesCtl::deviceAboutToRefChange, this,
                &HLDeviceConBaseModel::removeConfig);
    }
}

HLDeviceConBaseModel::~HLDeviceConBaseModel()
{
    // The map points into the tree, so it is emptied before the items are deleted.
    m_configItems.clear();
    delete m_root;
}

TreeParamsBaseItem *HLDeviceConBaseModel::rootItem() const
{
    return m_root;
}

void HLDeviceConBaseModel::setDevices(const QList<QSharedPointer<HLConfigDeviceStateRef>> &records)
{
    beginResetModel();
    // Set during the rebuild so that the new items' check signals do not emit per-item dataChanged
    // inside the reset.
    m_resetting = true;
    // The table points into the items about to go.
    m_configItems.clear();
    m_root->deleteChildren();
    for (const QSharedPointer<HLConfigDeviceStateRef> &record : records)
        addItem(records, record, false);
    // Check states are settled once, after all items exist, and one checkDevsStateChanged follows
    // the reset.
    m_root->updateCheckState();
    m_resetting = false;
    endResetModel();
    emit checkDevsStateChanged();
}

HLConfigDevice *HLDeviceConBaseModel::configFor(const HLConfigDeviceStateRef &record) const
{
    if (!m_ctl)
        return nullptr;
    for (HLConfigDevice *dev : m_ctl->allDevices()) {
        const TkMeas::DeviceRef *ref = dev->devRef();
        // Returns the first configured device whose reference matches the record through
        // matchesRef or matchesRefAs; null without a controller.
        if (ref && (record.matchesRef(*ref) || record.matchesRefAs(*ref)))
            return dev;
    }
    return nullptr;
}

void HLDeviceConBaseModel::addItem(const QList<QSharedPointer<HLConfigDeviceStateRef>> &records,
                                   const QSharedPointer<HLConfigDeviceStateRef> &record,
                                   bool forced)
{
    // m_adding holds the records being inserted along the current recursion, so a parent chain
    // leading back to one of them stops instead of recursing forever.
    if (!record || !record->ref() || m_adding.contains(record.data()))
        return;
    const TkMeas::DeviceRef *ref = record->ref();
    // A device that already has an item is skipped, so duplicate records and parents already
    // inserted by recursion are added once.
    if (itemForRef(ref))
        return;
    HLConfigDevice *config = configFor(*record);
    // forced bypasses the filter for parents, so an accepted device always gets its ancestors,
    // even ones acceptDevice would reject.
    if (!forced && !acceptDevice(record, config))
        return;

    m_adding.insert(record.data());
    const TkMeas::DeviceRef *parentRef = ref->parent();
    HLDeviceConModelItem *parentItem = itemForRef(parentRef);
    // Searches the records for the parent's record and inserts it first. For a top-level device
    // parentRef is null and itemForRef returns the root, so the loop does not run.
    for (int i = 0; !parentItem && i < records.size(); ++i) {
        const QSharedPointer<HLConfigDeviceStateRef> &other = records.at(i);
        if (other && other->ref() && other->ref()->sameRef(*parentRef)) {
            addItem(records, other, true);
            parentItem = itemForRef(parentRef);
        }
    }
    m_adding.remove(record.data());
    // A parent that names the record itself or a loop back to it: no place.
    if (!parentItem || parentItem->record() == record)
        return;

    // The item keeps its configured device and the map points back to the item, for addConfig and
    // removeConfig.
    HLDeviceConModelItem *item = parentItem->addChild(record);
    item->setConfig(config);
    if (config)
        m_configItems.insert(config, item);
    connect(item, &TreeParamsSelectedItem::checkStateChanged, this,
            &HLDeviceConBaseModel::onItemCheckChanged);
}

HLDeviceConModelItem *HLDeviceConBaseModel::itemForRef(const TkMeas::DeviceRef *ref) const
{
    // A null reference stands for the root; this is how top-level devices find their parent.
    if (!ref)
        return m_root;
    // A linear search over all descendants, so each lookup costs time in proportion to the tree
    // size.
    for (HLDeviceConModelItem *item : m_root->descendants()) {
        const TkMeas::DeviceRef *own = item->record() ? item->record()->ref() : nullptr;
        if (own && (own->sameRef(*ref) || own->sameRefAs(*ref)))
            return item;
    }
    return nullptr;
}

QModelIndex HLDeviceConBaseModel::indexForRef(const TkMeas::DeviceRef *ref, int column) const
{
    HLDeviceConModelItem *item = ref ? itemForRef(ref) : nullptr;
    return item ? indexForItem(item, column) : QModelIndex();
}

HLDeviceConModelItem *HLDeviceConBaseModel::itemForConfig(const HLConfigDevice *dev) const
{
    return m_configItems.value(const_cast<HLConfigDevice *>(dev));
}

QList<QSharedPointer<HLConfigDeviceStateRef>> HLDeviceConBaseModel::checkedStates() const
{
    QList<QSharedPointer<HLConfigDeviceStateRef>> out;
    for (const HLDeviceConModelItem *item : m_root->descendants()) {
        // Items with a configured device are left out whatever their check box shows; a partially
        // checked item counts as checked.
        if (!item->config() && item->checkState() != Qt::Unchecked)
            out.append(item->record());
    }
    return out;
}

void HLDeviceConBaseModel::onItemCheckChanged()
{
    if (m_resetting)
        return;
    // sender() is set only when the slot runs through a signal connection; otherwise the cast
    // fails and nothing happens.
    auto *item = dynamic_cast<HLDeviceConModelItem *>(sender());
    if (!item)
        return;
    const QModelIndex index = indexForItem(item, 0);
    if (index.isValid())
        emit dataChanged(index, index, {Qt::CheckStateRole, Qt::DecorationRole});
    emit checkDevsStateChanged();
}

void HLDeviceConBaseModel::addConfig(HLConfigDevice *dev)
{
    if (!dev)
        return;
    HLDeviceConModelItem *item = itemForRef(dev->devRef());
    // The root is excluded because a null device reference maps to it.
    if (!item || item == m_root)
        return;
    // An item linked to a different device first drops that device's map entry, so the map keeps
    // one entry per item.
    if (item->config() && item->config() != dev)
        m_configItems.remove(item->config());
    item->setConfig(dev);
    m_configItems.insert(dev, item);
}

void HLDeviceConBaseModel::removeConfig(HLConfigDevice *dev)
{
    // Removes the map entry, and clears the item's link only if the item still points to dev.
    HLDeviceConModelItem *item = m_configItems.take(dev);
    if (item && item->config() == dev)
        item->setConfig(nullptr);
}
