#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

namespace TkMeas {

class Device;
class DeviceConfig;
class DeviceTypeInfo;

// One item of a device configuration tree. Every change of an item emits
// configChanged(), which its parent item re-emits, so a change travels up to
// the device configuration exactly once.
class DeviceConfigItem : public QObject
{
    Q_OBJECT
public:
    explicit DeviceConfigItem(QObject *parent = nullptr);
    ~DeviceConfigItem() override;

    // The list does not own the items: they are QObject children or members.
    void addSubItem(DeviceConfigItem *item);
    int removeSubItem(DeviceConfigItem *item);
    // removeSubItem for each of items, in one pass over the list.
    int removeSubItems(const QList<DeviceConfigItem *> &items);
    const QList<DeviceConfigItem *> &subItems() const { return m_subItems; }

    // Reads the item's fields, then announces one change.
    void load(const QJsonObject &json);
    void save(QJsonObject &json) const { protSave(json); }

    static void loadSubItem(const QJsonObject &json, DeviceConfigItem *item, const QString &key);
    static void saveSubItem(QJsonObject &json, const DeviceConfigItem *item, const QString &key);

signals:
    void configChanged();
    void updated();

public slots:
    void update();

protected slots:
    void notifyConfigChanged();

protected:
    virtual void protSave(QJsonObject &json) const;
    virtual void protLoad(const QJsonObject &json);
    virtual void protUpdate();
    virtual void protUpdateInfo(const DeviceTypeInfo *info);
    virtual void protUpdateDevice(Device *device);

private:
    friend class DeviceConfig;

    QList<DeviceConfigItem *> m_subItems;
};

} // namespace TkMeas
