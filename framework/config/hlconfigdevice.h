#pragma once

#include "framework/config/hlconfiginstanceidobject.h"

#include <QList>
#include <QSharedPointer>

class HLConfigDeviceChannelSource;
class HLConfigDeviceKa;
class HLConfigDeviceStateRef;
class HLDevicePlugin;
class HLErrorsSource;

namespace TkMeas {
class DeviceConfig;
class DeviceRef;
} // namespace TkMeas

// One device the user has put into the configuration: its reference, its
// plugin, its low-level configuration, a custom name, an enabled flag, its
// child devices and its channel source. Stored as {"InstanceRef", "ll",
// "ka", "CustomName", "Enabled"}; the plugin and the reference are stored
// by the configuration beside it.
class HLConfigDevice : public HLConfigInstanceIDObject
{
    Q_OBJECT

public:
    // Takes ownership of ref.
    HLConfigDevice(HLConfig *config, HLDevicePlugin *plugin, TkMeas::DeviceRef *ref);
    // Deletes the child devices, the extension and the channel source (which
    // announces its channels' removal) while the low-level configuration is
    // still there. The instance id is not released here.
    ~HLConfigDevice() override;

    virtual QString customName() const;
    virtual void setCustomName(const QString &name);

    QString refName() const;
    QString itemName() const;
    QString refPathName() const;
    QString pathName() const;
    QString name() const;

    HLDevicePlugin *plugin() const { return m_plugin; }
    TkMeas::DeviceRef *devRef() const { return m_devRef; }
    HLConfigDevice *parentDevice() const { return m_parentDevice; }
    const QList<HLConfigDevice *> &children() const { return m_children; }
    const QSharedPointer<TkMeas::DeviceConfig> &llConfig() const { return m_llConfig; }
    HLConfigDeviceChannelSource *channelSource() const { return m_channelSource; }
    HLConfigDeviceKa *deviceKa() const { return m_deviceKa; }
    const QSharedPointer<HLConfigDeviceStateRef> &stateRef() const { return m_stateRef; }
    HLErrorsSource *errorsSource() const { return m_errorsSource; }
    bool isEnabled() const { return m_enabled; }
    // Announces enableStateChanged() on a change only.
    void setEnabled(bool en);

    // Inserts child after the children with an equal or smaller slot;
    // returns its index.
    int addChildDevice(HLConfigDevice *child);
    void removeChildDevice(HLConfigDevice *child);
    // Takes ownership of ref and deletes the previous reference.
    void setDeviceRef(TkMeas::DeviceRef *ref);
    void clearStateRef();

    // Whether dev is this device or below it.
    bool isSelfOrAncestorOf(const HLConfigDevice *dev) const;

signals:
    void enableStateChanged(bool en);
    void customNameChanged(QString name);
    void childDeviceAppend(HLConfigDevice *dev);
    void childDeviceRemoved(HLConfigDevice *dev);
    void stateRefChanged();
    void deviceRefChanged(TkMeas::DeviceRef *ref, TkMeas::DeviceRef *prevRef);

public slots:
    void setDevStateRef(QSharedPointer<HLConfigDeviceStateRef> stateRef);

protected:
    void instLoad(const QJsonObject &obj, TkError &err) override;
    void instSave(QJsonObject &obj) override;

private slots:
    void onllConfigChanged();

private:
    HLDevicePlugin *m_plugin;
    QList<HLConfigDevice *> m_children;
    HLConfigDevice *m_parentDevice = nullptr;
    TkMeas::DeviceRef *m_devRef = nullptr;
    QSharedPointer<TkMeas::DeviceConfig> m_llConfig;
    HLConfigDeviceChannelSource *m_channelSource;
    HLConfigDeviceKa *m_deviceKa = nullptr;
    QSharedPointer<HLConfigDeviceStateRef> m_stateRef;
    HLErrorsSource *m_errorsSource;
    QString m_customName;
    bool m_enabled = true;
};
