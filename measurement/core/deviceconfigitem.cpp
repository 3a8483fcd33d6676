/*
 * Keeps a tree of configuration items where each item re-emits its sub-items' configChanged as its
 * own. load, update and the info and device passes each call a virtual prot hook, and by default
 * those hooks walk the sub-items in list order. A sub-item is loaded and saved through one key of
 * its parent's JSON object, so it reads and writes only its own nested object.
 */
#include "measurement/core/deviceconfigitem.h"

#include <QSet>

#include <algorithm>

namespace TkMeas {

DeviceConfigItem::DeviceConfigItem(QObject *parent)
    : QObject(parent)
{ }

DeviceConfigItem::~DeviceConfigItem() = default;

void DeviceConfigItem::addSubItem(DeviceConfigItem *item)
{
    // There is no unique-connection flag, so adding the same item twice connects it twice and
    // stores it twice, and each of its changes then arrives twice.
    connect(item, &DeviceConfigItem::configChanged, this, &DeviceConfigItem::notifyConfigChanged);
    m_subItems.append(item);
}

int DeviceConfigItem::removeSubItem(DeviceConfigItem *item)
{
    disconnect(item, &DeviceConfigItem::configChanged, this,
               &DeviceConfigItem::notifyConfigChanged);
    // disconnect drops every connection between the pair and removeAll drops every copy, so the
    // count can be above 1 for an item added twice.
    return m_subItems.removeAll(item);
}

int DeviceConfigItem::removeSubItems(const QList<DeviceConfigItem *> &items)
{
    // The set makes each lookup in the erase pass constant-time and disconnects a repeated item
    // only once.
    const QSet<DeviceConfigItem *> gone(items.cbegin(), items.cend());
    for (DeviceConfigItem *item : gone) {
        disconnect(item, &DeviceConfigItem::configChanged, this,
                   &DeviceConfigItem::notifyConfigChanged);
    }
    const int before = m_subItems.size();
    m_subItems.erase(
            std::remove_if(m_subItems.begin(), m_subItems.end(),
                           [&gone](DeviceConfigItem *item) { return gone.contains(item); }),
            m_subItems.end());
    // Counts every removed copy: for list [a, b, a] and items [a], the result is 2.
    return before - m_subItems.size();
}

void DeviceConfigItem::load(const QJsonObject &json)
{
    protLoad(json);
    // Emitted after protLoad, so listeners see the new values.
    emit configChanged();
}

void DeviceConfigItem::loadSubItem(const QJsonObject &json, DeviceConfigItem *item,
                                   const QString &key)
{
    // A missing key or a non-object value yields an empty object, so the item still loads and
    // emits configChanged.
    item->load(json.value(key).toObject());
}

void DeviceConfigItem::saveSubItem(QJsonObject &json, const DeviceConfigItem *item,
                                   const QString &key)
{
    // Starts from the stored sub-object, so keys the item does not write are kept, then writes the
    // result back under key.
    QJsonObject sub = json.value(key).toObject();
    item->protSave(sub);
    json.insert(key, sub);
}

void DeviceConfigItem::update()
{
    protUpdate();
    emit updated();
}

void DeviceConfigItem::notifyConfigChanged()
{
    emit configChanged();
}

void DeviceConfigItem::protSave(QJsonObject &) const { }

void DeviceConfigItem::protLoad(const QJsonObject &) { }

void DeviceConfigItem::protUpdate()
{
    // Copy: an update pass may not edit the list under our feet.
    const QList<DeviceConfigItem *> items = m_subItems;
    for (DeviceConfigItem *item : items)
        item->update();
}

void DeviceConfigItem::protUpdateInfo(const DeviceTypeInfo *info)
{
    const QList<DeviceConfigItem *> items = m_subItems;
    for (DeviceConfigItem *item : items)
        item->protUpdateInfo(info);
}

void DeviceConfigItem::protUpdateDevice(Device *device)
{
    const QList<DeviceConfigItem *> items = m_subItems;
    for (DeviceConfigItem *item : items)
        item->protUpdateDevice(device);
}

} // namespace TkMeas
