#pragma once

#include "tableview/treeparamsbasemodel.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>

class HLConfigDevice;
class HLConfigDeviceStateRef;
class HLConfigDevicesCtl;
class HLDeviceConModelItem;

namespace TkMeas {
class DeviceRef;
} // namespace TkMeas

// The detected devices as a tree, children under the item of their parent
// device, each item matched with the configured device of the controller
// that designates it and following the controller's changes. Which records
// are listed is the subclass's choice.
class HLDeviceConBaseModel : public TreeParamsBaseModel
{
    Q_OBJECT

public:
    explicit HLDeviceConBaseModel(HLConfigDevicesCtl *ctl, QObject *parent = nullptr);
    ~HLDeviceConBaseModel() override;

    TreeParamsBaseItem *rootItem() const override;
    HLConfigDevicesCtl *devicesCtl() const { return m_ctl; }

    // Replaces the whole tree.
    void setDevices(const QList<QSharedPointer<HLConfigDeviceStateRef>> &records);

    // The root item for a null reference; null when no item matches.
    HLDeviceConModelItem *itemForRef(const TkMeas::DeviceRef *ref) const;
    QModelIndex indexForRef(const TkMeas::DeviceRef *ref, int column) const;
    // The item matched with a configured device, null when none.
    HLDeviceConModelItem *itemForConfig(const HLConfigDevice *dev) const;
    // The records chosen for adding, each parent before its children.
    QList<QSharedPointer<HLConfigDeviceStateRef>> checkedStates() const;

signals:
    void checkDevsStateChanged();

public slots:
    void onItemCheckChanged();
    void addConfig(HLConfigDevice *dev);
    void removeConfig(HLConfigDevice *dev);

protected:
    // Whether the record is listed; config is the configured device it was
    // matched with, or null.
    virtual bool acceptDevice(const QSharedPointer<HLConfigDeviceStateRef> &record,
                              HLConfigDevice *config) const = 0;

private:
    void addItem(const QList<QSharedPointer<HLConfigDeviceStateRef>> &records,
                 const QSharedPointer<HLConfigDeviceStateRef> &record, bool forced);
    HLConfigDevice *configFor(const HLConfigDeviceStateRef &record) const;

    HLDeviceConModelItem *m_root;
    HLConfigDevicesCtl *m_ctl;
    QHash<HLConfigDevice *, HLDeviceConModelItem *> m_configItems;
    // Records whose addition is under way: a parent chain from the network
    // may loop or name the record itself.
    QSet<const HLConfigDeviceStateRef *> m_adding;
    bool m_resetting = false;
};
