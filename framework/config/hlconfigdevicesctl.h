#pragma once

#include "framework/config/hlconfigmoduleobject.h"

#include <QList>

class HLConfigChannelsSourceList;
class HLConfigDevice;
class HLConfigDeviceCreateHook;
class HLDevicePlugin;

namespace TkMeas {
class DeviceRef;
} // namespace TkMeas

// The tree of configured devices: checks new and changed references against
// the configured devices, inserts, re-sorts and removes devices, keeps the
// channel sources in the tree's order, and announces every change.
class HLConfigDevicesCtl : public HLConfigModuleObject
{
    Q_OBJECT

public:
    explicit HLConfigDevicesCtl(HLConfig *config, QObject *parent = nullptr);
    // Deletes the whole tree (ids are not released: the configuration goes).
    ~HLConfigDevicesCtl() override;

    QList<HLConfigDevice *> topDevices() const { return m_topDevices; }
    // Pre-order: each top device followed by its descendants.
    QList<HLConfigDevice *> allDevices() const;
    HLConfigDevice *findDevice(const TkMeas::DeviceRef *ref) const;
    HLConfigChannelsSourceList *sourceList() const { return m_sourceList; }
    // Not owned; null removes it.
    void setCreateHook(HLConfigDeviceCreateHook *hook) { m_createHook = hook; }

    void checkDeviceLocation(HLConfigDevice *dev, const TkMeas::DeviceRef *ref, TkError &err);
    void checkDeviceName(HLConfigDevice *dev, HLConfigDevice *parent, const QString &name,
                         TkError &err);

    // Registers and places dev; on any error dev is deleted.
    void addDevice(HLConfigDevice *dev, TkError &err);
    // Takes ownership of ref; null on error.
    HLConfigDevice *createDevice(HLDevicePlugin *plugin, TkMeas::DeviceRef *ref, TkError &err);
    // On success the device takes newRef; on error newRef stays the caller's
    // and nothing changes. A new parent that is the device itself or below
    // it is refused.
    void changeDeviceRef(HLConfigDevice *dev, TkMeas::DeviceRef *newRef, TkError &err);
    // Removes and deletes dev with its subtree, children first.
    void removeDevice(HLConfigDevice *dev);

signals:
    void deviceAppend(HLConfigDevice *dev);
    void deviceEnabled(HLConfigDevice *dev);
    void deviceDisabled(HLConfigDevice *dev);
    void deviceAboutToRemove(HLConfigDevice *dev);
    void deviceRemoved(HLConfigDevice *dev);
    void deviceAboutToRefChange(HLConfigDevice *dev);
    void deviceRefChanged(HLConfigDevice *dev);
    void deviceStateRefChanged(HLConfigDevice *dev);

protected:
    void configLoad(const QJsonObject &, TkError &) override { }
    void configSave(QJsonObject &) override { }

private slots:
    void onDevEnabledStateChanged(bool en);
    void onDevStateRefChanged();

private:
    void placeDevice(HLConfigDevice *dev, HLConfigDevice *before);
    void takeOutDevice(HLConfigDevice *dev);
    static int subtreeSize(const HLConfigDevice *dev);

    QList<HLConfigDevice *> m_topDevices;
    HLConfigChannelsSourceList *m_sourceList;
    HLConfigDeviceCreateHook *m_createHook = nullptr;
};
