#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace TkMeas {

class Device;
class DeviceConfigIface;
class DeviceTypeInfo;

// The configuration of one device: its capability sections, the JSON document
// that names the device type, and the passes that hand the device type, the
// device object and the parent configuration down to every section.
class DeviceConfig : public QObject
{
    Q_OBJECT
public:
    DeviceConfig();
    ~DeviceConfig() override;

    // Capability sections of other device families, null in this system: the
    // ADC section (a DevAdcConfig), ICP supply, digital inputs (DevInDigConfig),
    // counter inputs, synchronisation marks received, outputs (DevOutConfig,
    // never listed among the sections), synchronisation marks generated, tare.
    virtual DeviceConfigIface *adcConfig() const { return nullptr; }
    virtual DeviceConfigIface *adcIcpConfig() const { return nullptr; }
    virtual DeviceConfigIface *inDigConfig() const { return nullptr; }
    virtual DeviceConfigIface *inCntrConfig() const { return nullptr; }
    virtual DeviceConfigIface *syncMarksRecvConfig() const { return nullptr; }
    virtual DeviceConfigIface *outConfig() const { return nullptr; }
    virtual DeviceConfigIface *syncMarksGenConfig() const { return nullptr; }
    virtual DeviceConfigIface *adcTareConfig() const { return nullptr; }

    virtual DeviceConfigIface *devSpecificIface() const { return devSpecificConfig(); }
    virtual DeviceConfigIface *devSpecificConfig() const { return nullptr; }
    virtual QString devTypeName() const = 0;
    virtual DeviceConfig *clone() const = 0;
    // Bytes per second the device's inputs deliver and its synchronous outputs
    // take, from the ADC, digital-input and output sections; 0 without them.
    virtual double inDataRate() const;
    virtual double outDataRate() const;

    const QList<DeviceConfigIface *> &sections() const { return m_sections; }
    const DeviceConfig *parentConfig() const { return m_parent.data(); }
    bool isLoading() const { return m_loading; }

    void save(QJsonObject &json) const;
    // False when the document belongs to another device type: nothing is
    // loaded and the warning goes to the log. Either way one configChanged()
    // follows, at the end. Content of the document that the configuration
    // could not keep is named in dropped (when given) and in the log.
    bool load(const QJsonObject &json, QStringList *dropped = nullptr);
    // For the items while a load runs: what of the document they could not
    // keep. Outside a load the note goes to the log at once.
    void reportLoadDropped(const QString &what);

    void setParentConfig(const DeviceConfig *parent);
    void setDevTypeInfo(const DeviceTypeInfo *info);
    void setDevice(Device *device);

    static const QString &devTypeNameKey();

signals:
    void configChanged();

public slots:
    void update();

protected:
    // A derived configuration creates its sections, then calls init().
    void init();

    virtual void protUpdate() { }
    virtual void protUpdateInfo(const DeviceTypeInfo *) { }
    virtual void protUpdateDevice(Device *) { }
    virtual void protUpdateParent(const DeviceConfig *) { }
    virtual void protSave(QJsonObject &) const { }
    virtual void protLoad(const QJsonObject &) { }

private slots:
    void onModuleIfaceChanged();

private:
    QList<DeviceConfigIface *> m_sections;
    QPointer<const DeviceConfig> m_parent;
    bool m_loading = false;
    QStringList m_dropped;
};

} // namespace TkMeas
