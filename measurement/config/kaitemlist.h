#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <algorithm>

namespace TkMeas {
class DeviceConfigItem;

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

// Loads element i into item i. An element past the end of the list first
// appends a new item (append() adds it to list) as long as the list stays
// within maxCount; the elements beyond are not loaded, and their count is
// returned.
template<typename Item, typename Append>
int loadItems(const QJsonArray &array, const QList<Item *> &list, int maxCount, Append append)
{
    for (int i = 0; i < array.size(); ++i) {
        if (i >= list.size()) {
            if (i >= maxCount)
                return array.size() - i;
            append();
        }
        list.at(i)->load(array.at(i).toObject());
    }
    return 0;
}

} // namespace TkMeas
