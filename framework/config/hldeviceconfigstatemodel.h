#pragma once

#include "tableview/treeparamsbasemodel.h"

#include <QList>
#include <QSharedPointer>

class HLConfigDevice;
class HLConfigDeviceStateRef;
class HLConfigDevicesCtl;

// One configured device with the detected records that designate it and
// those that are only at its place.
class HLDeviceConfigStateModelItem : public TreeParamsBaseItem
{
public:
    using Records = QList<QSharedPointer<HLConfigDeviceStateRef>>;

    // With recursive, the items of the device's children are built too.
    HLDeviceConfigStateModelItem(HLConfigDevice *dev, const Records &records,
                                 HLDeviceConfigStateModelItem *parent, bool recursive);
    ~HLDeviceConfigStateModelItem() override;
    HLDeviceConfigStateModelItem(const HLDeviceConfigStateModelItem &) = delete;
    HLDeviceConfigStateModelItem &operator=(const HLDeviceConfigStateModelItem &) = delete;

    TreeParamsBaseItem *parentItem() const override { return m_parent; }
    int childCount() const override { return m_children.size(); }
    TreeParamsBaseItem *child(int row) const override { return m_children.value(row); }

    HLConfigDevice *device() const { return m_dev; }
    const Records &records() const { return m_records; }
    const Records &matching() const { return m_matching; }
    const Records &matchingAs() const { return m_matchingAs; }
    const QList<HLDeviceConfigStateModelItem *> &children() const { return m_children; }
    HLDeviceConfigStateModelItem *childFor(const HLConfigDevice *dev) const;

    // Takes ownership.
    void insertChild(int row, HLDeviceConfigStateModelItem *item);
    // Deletes the child with its subtree.
    void removeChild(HLDeviceConfigStateModelItem *item);

private:
    HLConfigDevice *m_dev;
    HLDeviceConfigStateModelItem *m_parent;
    QList<HLDeviceConfigStateModelItem *> m_children;
    Records m_records;
    Records m_matching;
    Records m_matchingAs;
};

// The configured devices as a tree, following the controller, each with
// the detected records that match it.
class HLDeviceConfigStateModel : public TreeParamsBaseModel
{
    Q_OBJECT

public:
    explicit HLDeviceConfigStateModel(HLConfigDevicesCtl *ctl, QObject *parent = nullptr);
    ~HLDeviceConfigStateModel() override;

    TreeParamsBaseItem *rootItem() const override { return m_root; }

    // Rebuilds the tree against another list of detected records.
    void setDetected(const HLDeviceConfigStateModelItem::Records &records);
    const HLDeviceConfigStateModelItem::Records &detected() const { return m_root->records(); }

    void addDevice(HLConfigDevice *dev, bool recursive);
    // The root for a null device; null when the device has no item.
    HLDeviceConfigStateModelItem *itemForDevice(const HLConfigDevice *dev) const;
    QModelIndex indexForDevice(const HLConfigDevice *dev, int column) const;
    HLConfigDevice *deviceForIndex(const QModelIndex &index) const;
    // The configured devices nothing detected designates; a device below
    // one of them goes with it and is not listed on its own.
    QList<HLConfigDevice *> undetectedDevices() const;

public slots:
    void removeDevice(HLConfigDevice *dev);
    void addDeviceSingle(HLConfigDevice *dev);
    void addDeviceRecursive(HLConfigDevice *dev);

private:
    QList<HLConfigDevice *> siblingsOf(const HLConfigDevice *dev) const;
    static void collectUndetected(const HLDeviceConfigStateModelItem *item,
                                  QList<HLConfigDevice *> &out);

    HLConfigDevicesCtl *m_ctl;
    HLDeviceConfigStateModelItem *m_root;
};
