#pragma once

#include "measurement/core/deviceconfigitem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <algorithm>

namespace TkMeas {

// The first item of list whose number is n, or null.
template<typename Item>
Item *itemByNumber(const QList<Item *> &list, int n)
{
    for (Item *item : list) {
        if (item->number() == n)
            return item;
    }
    return nullptr;
}

// Deletes every item of owner's list at once, without signals.
template<typename Item>
void deleteItems(DeviceConfigItem *owner, QList<Item *> &list)
{
    for (Item *item : qAsConst(list)) {
        owner->removeSubItem(item);
        delete item;
    }
    list.clear();
}

} // namespace TkMeas

namespace TkMeas {

// Every item's JSON object, in list order.
template<typename Item>
QJsonArray saveItems(const QList<Item *> &list)
{
    QJsonArray array;
    for (const Item *item : list) {
        QJsonObject obj;
        item->save(obj);
        array.append(obj);
    }
    return array;
}

// Loads element i into item i; a list never grows from a document.
template<typename Item>
void loadItems(const QJsonArray &array, const QList<Item *> &list)
{
    const int count = std::min(array.size(), list.size());
    for (int i = 0; i < count; ++i)
        list.at(i)->load(array.at(i).toObject());
}

} // namespace TkMeas
