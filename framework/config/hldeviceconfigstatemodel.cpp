/*
 * Shows each configured device of the controller as a tree row with two read-only columns: its
 * name with its interface icon, and whether a detected record designates it. Each item compares
 * the detected records it is given with its device's reference once, at construction, splitting
 * them into records that match the reference and records that only match it as another device at
 * its place. setDetected rebuilds the whole tree; after that, the controller's append, remove and
 * reference-change signals add or remove single subtrees, each new item reusing its parent item's
 * records. undetectedDevices walks the finished tree.
 */
#include "framework/config/hldeviceconfigstatemodel.h"

#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicesctl.h"
#include "framework/config/hlconfigdevicestateref.h"
#include "framework/config/hldeviceconmodelparams.h"
#include "tableview/multiicondelegate.h"

#include <QCoreApplication>

namespace {

const HLDeviceConfigStateModelItem *stateItem(TreeParamsBaseItem *item)
{
    return dynamic_cast<const HLDeviceConfigStateModelItem *>(item);
}

class StateParam : public TableParameter<TreeParamsBaseItem *>
{
public:
    bool isReadOnly(TreeParamsBaseItem *) const override { return true; }
    bool isDisplayOnly(TreeParamsBaseItem *) const override { return true; }
};

// The configured device: its name and its interface's icon.
class NameParam : public StateParam
{
    Q_DECLARE_TR_FUNCTIONS(HLDeviceConfigStateModel)

public:
    QString name() const override { return tr("Configured devices"); }
    int width() const override { return 250; }
    QAbstractItemDelegate *createDelegate(QObject *parent) const override
    {
        return new MultiIconDelegate(parent);
    }
    QVariant value(TreeParamsBaseItem *item, int role) const override
    {
        const HLDeviceConfigStateModelItem *own = stateItem(item);
        HLConfigDevice *dev = own ? own->device() : nullptr;
        if (!dev)
            return QVariant();
        // The tree shows the path; the tip gives it whole.
        if (role == Qt::DisplayRole)
            return dev->itemName();
        if (role == Qt::ToolTipRole)
            return dev->pathName();
        if (role == Qt::DecorationRole)
            return HLDeviceConChangeRefModelParam::interfaceIcons(dev->devRef());
        return QVariant();
    }
};

// Whether the device is detected, in words.
class StateTextParam : public StateParam
{
    Q_DECLARE_TR_FUNCTIONS(HLDeviceConfigStateModel)

public:
    QString name() const override { return tr("State"); }
    int width() const override { return 160; }
    QVariant value(TreeParamsBaseItem *item, int role) const override
    {
        const HLDeviceConfigStateModelItem *own = stateItem(item);
        // Only the display and tooltip roles carry text; the root item, which has no device, stays
        // blank.
        if (!own || !own->device() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return QVariant();
        // A designating record wins over one at the device's place: a device with both shows
        // Detected.
        if (!own->matching().isEmpty())
            return tr("Detected");
        if (!own->matchingAs().isEmpty())
            return tr("Another device at its place");
        return tr("Not detected");
    }
};

} // namespace

HLDeviceConfigStateModelItem::HLDeviceConfigStateModelItem(HLConfigDevice *dev,
                                                           const Records &records,
                                                           HLDeviceConfigStateModelItem *parent,
                                                           bool recursive)
    : m_dev(dev)
    , m_parent(parent)
    , m_records(records)
{
    // A device without a reference matches nothing, and the root, built with a null device, only
    // keeps the records for its children.
    const TkMeas::DeviceRef *ref = dev ? dev->devRef() : nullptr;
    if (ref) {
        for (const QSharedPointer<HLConfigDeviceStateRef> &record : records) {
            if (!record)
                continue;
            // Each record goes into at most one list, matchesRef being tested first; a null record
            // is skipped.
            if (record->matchesRef(*ref))
                m_matching.append(record);
            else if (record->matchesRefAs(*ref))
                m_matchingAs.append(record);
        }
    }
    // Children share the same records list; a non-recursive item starts without children.
    if (recursive && dev) {
        for (HLConfigDevice *child : dev->children())
            m_children.append(new HLDeviceConfigStateModelItem(child, records, this, true));
    }
}

HLDeviceConfigStateModelItem::~HLDeviceConfigStateModelItem()
{
    // The item owns its children, so deleting one item deletes its whole subtree.
    qDeleteAll(m_children);
}

HLDeviceConfigStateModelItem *
HLDeviceConfigStateModelItem::childFor(const HLConfigDevice *dev) const
{
    for (HLDeviceConfigStateModelItem *c : m_children) {
        if (c->m_dev == dev)
            return c;
    }
    return nullptr;
}

void HLDeviceConfigStateModelItem::insertChild(int row, HLDeviceConfigStateModelItem *item)
{
    item->m_parent = this;
    // The row is clamped into 0..size, so an out-of-range row prepends or appends instead of
    // failing.
    m_children.insert(qBound(0, row, m_children.size()), item);
}

void HLDeviceConfigStateModelItem::removeChild(HLDeviceConfigStateModelItem *item)
{
    // An item that is not a child here is neither removed nor deleted.
    if (m_children.removeOne(item))
        delete item;
}

HLDeviceConfigStateModel::HLDeviceConfigStateModel(HLConfigDevicesCtl *ctl, QObject *parent)
    : TreeParamsBaseModel(parent)
    , m_ctl(ctl)
    , m_root(new HLDeviceConfigStateModelItem(nullptr, {}, nullptr, false))
{
    addParam(new NameParam);
    addParam(new StateTextParam);
    // Builds the first tree from the controller's devices with no detected records, so every
    // device starts as Not detected.
    setDetected({});
    if (m_ctl) {
        connect(m_ctl, &HLConfigDevicesCtl::deviceAppend, this,
                &HLDeviceConfigStateModel::addDeviceRecursive);
        connect(m_ctl, &HLConfigDevicesCtl::deviceAboutToRemove, this,
                &HLDeviceConfigStateModel::removeDevice);
        // The controller places a device anew after a reference change,
        // and its matches change with the reference.
        connect(m_ctl, &HLConfigDevicesCtl::deviceAboutToRefChange, this,
                &HLDeviceConfigStateModel::removeDevice);
        connect(m_ctl, &HLConfigDevicesCtl::deviceRefChanged, this,
                &HLDeviceConfigStateModel::addDeviceRecursive);
    }
}

HLDeviceConfigStateModel::~HLDeviceConfigStateModel()
{
    delete m_root;
}

void HLDeviceConfigStateModel::setDetected(const HLDeviceConfigStateModelItem::Records &records)
{
    beginResetModel();
    // The old tree is deleted between beginResetModel and endResetModel, so views drop their
    // indexes into it before it goes.
    delete m_root;
    m_root = new HLDeviceConfigStateModelItem(nullptr, records, nullptr, false);
    if (m_ctl) {
        const QList<HLConfigDevice *> top = m_ctl->topDevices();
        for (int i = 0; i < top.size(); ++i)
            m_root->insertChild(i,
                                new HLDeviceConfigStateModelItem(top.at(i), records, m_root, true));
    }
    endResetModel();
}

QList<HLConfigDevice *> HLDeviceConfigStateModel::siblingsOf(const HLConfigDevice *dev) const
{
    // Used for row placement: the device's siblings in the controller's order, either its parent
    // device's children or the top devices.
    if (dev->parentDevice())
        return dev->parentDevice()->children();
    return m_ctl ? m_ctl->topDevices() : QList<HLConfigDevice *>();
}

void HLDeviceConfigStateModel::addDevice(HLConfigDevice *dev, bool recursive)
{
    // A device already in the tree is not added twice.
    if (!dev || itemForDevice(dev))
        return;
    HLDeviceConfigStateModelItem *parentItem = itemForDevice(dev->parentDevice());
    // A device whose parent device has no item cannot be placed and is left out.
    if (!parentItem)
        return;
    // Siblings the tree does not show yet take no row.
    int row = 0;
    // Example: siblings A, B, C, D with only A and C shown; adding D counts A and C before
    // reaching D, so D goes to row 2.
    for (const HLConfigDevice *sibling : siblingsOf(dev)) {
        if (sibling == dev)
            break;
        if (parentItem->childFor(sibling))
            ++row;
    }
    beginInsertRows(indexForItem(parentItem, 0), row, row);
    parentItem->insertChild(
            row,
            new HLDeviceConfigStateModelItem(dev, parentItem->records(), parentItem, recursive));
    endInsertRows();
}

void HLDeviceConfigStateModel::addDeviceSingle(HLConfigDevice *dev)
{
    addDevice(dev, false);
}

void HLDeviceConfigStateModel::addDeviceRecursive(HLConfigDevice *dev)
{
    addDevice(dev, true);
}

void HLDeviceConfigStateModel::removeDevice(HLConfigDevice *dev)
{
    HLDeviceConfigStateModelItem *item = dev ? itemForDevice(dev) : nullptr;
    if (!item)
        return;
    // Every item found for a non-null device is some item's child, so there is a real parent to
    // remove it from.
    auto *parentItem = static_cast<HLDeviceConfigStateModelItem *>(item->parentItem());
    const int row = rowOf(item);
    beginRemoveRows(indexForItem(parentItem, 0), row, row);
    parentItem->removeChild(item);
    endRemoveRows();
}

HLDeviceConfigStateModelItem *
HLDeviceConfigStateModel::itemForDevice(const HLConfigDevice *dev) const
{
    // Walks up the device's parent chain, then down by childFor one level at a time; any level
    // without an item gives null.
    if (!dev)
        return m_root;
    HLDeviceConfigStateModelItem *parentItem = itemForDevice(dev->parentDevice());
    return parentItem ? parentItem->childFor(dev) : nullptr;
}

QModelIndex HLDeviceConfigStateModel::indexForDevice(const HLConfigDevice *dev, int column) const
{
    HLDeviceConfigStateModelItem *item = dev ? itemForDevice(dev) : nullptr;
    return item ? indexForItem(item, column) : QModelIndex();
}

HLConfigDevice *HLDeviceConfigStateModel::deviceForIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    const HLDeviceConfigStateModelItem *item = stateItem(itemForIndex(index));
    return item ? item->device() : nullptr;
}

void HLDeviceConfigStateModel::collectUndetected(const HLDeviceConfigStateModelItem *item,
                                                 QList<HLConfigDevice *> &out)
{
    for (const HLDeviceConfigStateModelItem *c : item->children()) {
        // A device with no designating record, even one with records at its place, is listed and
        // its subtree is not searched; a detected device is passed over and its children are
        // searched. Example: undetected A with child B gives only A; detected A with undetected
        // child B gives B.
        if (c->matching().isEmpty())
            out.append(c->device());
        else
            collectUndetected(c, out);
    }
}

QList<HLConfigDevice *> HLDeviceConfigStateModel::undetectedDevices() const
{
    QList<HLConfigDevice *> out;
    collectUndetected(m_root, out);
    return out;
}
