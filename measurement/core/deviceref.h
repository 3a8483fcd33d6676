#pragma once

#include <QJsonObject>
#include <QString>

namespace TkMeas {

class Device;
class DeviceInfo;
class DeviceInterface;
class DeviceRefMethod;

// A persistent reference to a device: identity, the interface kind it is
// reached through, how it is addressed, flags and an optional parent.
// Owns clones of its info and parent.
class DeviceRef
{
public:
    DeviceRef(const DeviceInfo &info, const DeviceInterface &iface, const DeviceRefMethod &method,
              int flags = 0, const DeviceRef *parent = nullptr);
    DeviceRef(const DeviceRef &other);
    DeviceRef &operator=(const DeviceRef &) = delete;
    virtual ~DeviceRef();

    virtual DeviceRef *clone() const;
    // 0: not this device, 1: this device, 2: cannot tell yet.
    virtual int checkDevice(const Device *device) const;
    virtual bool sameRef(const DeviceRef &other) const;
    virtual bool sameRefAs(const DeviceRef &other) const;
    virtual bool sameDevice(const Device *device) const;
    // Whether a copy of the reference keeps the serial number.
    virtual bool keepsSerial() const;
    // Whether the device must be found by network discovery before it opens.
    virtual bool needsDiscovery() const;
    virtual QString refType() const;
    // Kind of address within the reference type; no reference gives it a meaning yet.
    virtual int refSubType() const;
    virtual void save(QJsonObject &json) const;
    virtual void load(const QJsonObject &json);
    virtual QString displayName() const;
    virtual QString key() const;
    // Whether the interface kind takes part in matching.
    virtual bool checkIface() const;
    // The slot number inside the parent device; 0 for every reference here.
    virtual int childSlot() const;

    static QString refTypeFromJson(const QJsonObject &json);
    static QString defaultRefType();

    QString keySafe() const;
    const DeviceRef *setParent(const DeviceRef &parent);
    void setSerial(const QString &serial);

    const DeviceInfo *info() const { return m_info; }
    const DeviceInterface *interface() const { return m_iface; }
    const DeviceRefMethod *method() const { return m_method; }
    int flags() const { return m_flags; }
    const DeviceRef *parent() const { return m_parent; }

protected:
    // For derived references whose identity type carries more fields.
    void setInfo(const DeviceInfo &info);

private:
    DeviceInfo *m_info;
    const DeviceInterface *m_iface;
    const DeviceRefMethod *m_method;
    int m_flags;
    DeviceRef *m_parent;
};

} // namespace TkMeas
