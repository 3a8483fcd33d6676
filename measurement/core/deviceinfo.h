#pragma once

#include <QJsonObject>
#include <QString>

namespace TkMeas {

class DeviceTypeInfo;

// A device's identity: its type description and serial number. Holds its own
// clone of the type description and deletes it only when it is dynamic.
class DeviceInfo
{
public:
    explicit DeviceInfo(const DeviceTypeInfo *type, const QString &serial = QString());
    DeviceInfo(const DeviceInfo &other);
    DeviceInfo &operator=(const DeviceInfo &other);
    virtual ~DeviceInfo();

    // Same modification, and equal serial numbers unless one of them is unknown.
    virtual bool sameDevice(const DeviceInfo &other) const;
    virtual DeviceInfo *clone() const;

    void save(QJsonObject &json) const;
    void load(const QJsonObject &json);

    const DeviceTypeInfo *type() const { return m_type; }
    QString modificationName() const;
    QString serial() const { return m_serial; }
    void setSerial(const QString &serial) { m_serial = serial; }

protected:
    virtual void protSave(QJsonObject &json) const;
    virtual void protLoad(const QJsonObject &json);

    void setType(const DeviceTypeInfo *type);

private:
    const DeviceTypeInfo *m_type = nullptr;
    QString m_serial;
};

} // namespace TkMeas
