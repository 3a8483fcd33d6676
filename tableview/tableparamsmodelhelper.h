#pragma once

#include "tableview/tableparameter.h"
#include "tableview/tableparamsmodeliface.h"

#include <QList>
#include <QModelIndex>

// The model side of a parameter table: the owned column objects, the row
// items (owned by the model class) and the forwarding of the item-model
// operations to the column of an index.
template<typename T>
class TableParamsModelHelper
{
public:
    using Param = TableParameter<T *>;

    TableParamsModelHelper() = default;
    TableParamsModelHelper(const TableParamsModelHelper &) = delete;
    TableParamsModelHelper &operator=(const TableParamsModelHelper &) = delete;

    virtual ~TableParamsModelHelper()
    {
        for (int row = m_items.size() - 1; row >= 0; --row) {
            onItemRemoved(row, m_items.at(row));
            m_items.removeAt(row);
        }
        qDeleteAll(m_params);
        m_params.clear();
    }

    // The item of a row, null outside the rows.
    T *item(int row) const { return row >= 0 && row < m_items.size() ? m_items.at(row) : nullptr; }
    // The column object of a column, null outside the columns.
    Param *param(int column) const
    {
        return column >= 0 && column < m_params.size() ? m_params.at(column) : nullptr;
    }
    int itemCount() const { return m_items.size(); }
    int paramCount() const { return m_params.size(); }
    const QList<T *> &items() const { return m_items; }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    QVariant itemData(const QModelIndex &index, int role) const
    {
        T *rowItem = index.isValid() ? item(index.row()) : nullptr;
        Param *column = index.isValid() ? param(index.column()) : nullptr;
        if (!rowItem || !column)
            return QVariant();
        return column->data(rowItem, role);
    }

    bool setItemData(TableParamsModelIface &iface, const QModelIndex &index, const QVariant &value,
                     int role)
    {
        T *rowItem = index.isValid() ? item(index.row()) : nullptr;
        Param *column = index.isValid() ? param(index.column()) : nullptr;
        if (!rowItem || !column || m_readOnly)
            return false;
        const bool done = column->setData(rowItem, value, role);
        if (done) {
            if (column->updatesRow())
                iface.rowChanged(index.row());
            else if (column->updatesCell())
                iface.cellChanged(index.row(), index.column());
        }
        return done;
    }

    QVariant paramHeaderData(int section, Qt::Orientation orientation, int role) const
    {
        Param *column = orientation == Qt::Horizontal ? param(section) : nullptr;
        if (!column)
            return QVariant();
        if (role == Qt::DisplayRole)
            return column->name();
        if (role == Qt::ToolTipRole)
            return column->headerToolTip();
        return QVariant();
    }

    Qt::ItemFlags itemFlags(const QModelIndex &index) const
    {
        T *rowItem = index.isValid() ? item(index.row()) : nullptr;
        Param *column = index.isValid() ? param(index.column()) : nullptr;
        if (!rowItem || !column)
            return Qt::NoItemFlags;
        Qt::ItemFlags result = column->flags(rowItem);
        if (m_readOnly)
            result &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        return result;
    }

    int paramWidth(int column) const
    {
        Param *p = param(column);
        return p ? p->width() : 0;
    }

    QAbstractItemDelegate *paramDelegate(int column, QObject *parent) const
    {
        Param *p = param(column);
        return p ? p->createDelegate(parent) : nullptr;
    }

    // Drops every row without model notices; callers wrap it in a model reset.
    void clearItems()
    {
        while (!m_items.isEmpty()) {
            onItemRemoved(0, m_items.first());
            m_items.removeFirst();
        }
    }

    // Appends an item with the insertion notices around it.
    void appendItem(TableParamsModelIface &iface, T *newItem)
    {
        const int row = m_items.size();
        iface.beginInsertItems(row, row);
        m_items.append(newItem);
        onItemAdded(row, newItem);
        iface.endInsertItems();
    }

    // Takes the item of a row out with the removal notices around it and
    // hands it back to the caller (who owns it); null for a row outside.
    T *takeItem(TableParamsModelIface &iface, int row)
    {
        T *taken = item(row);
        if (!taken)
            return nullptr;
        iface.beginRemoveItems(row, row);
        onItemRemoved(row, taken);
        m_items.removeAt(row);
        iface.endRemoveItems();
        return taken;
    }

protected:
    virtual void onItemAdded(int, T *) { }
    virtual void onItemRemoved(int, T *) { }

    void appendParam(Param *column) { m_params.append(column); }
    // Appends an item without notices; for a model reset or the constructor.
    void appendItemSilently(T *newItem)
    {
        const int row = m_items.size();
        m_items.append(newItem);
        onItemAdded(row, newItem);
    }
    // Inserts an item at a row (clamped to the rows) and drops the item of a
    // row, without notices: the caller sends the model's own around them.
    void insertItem(int row, T *newItem)
    {
        row = qBound(0, row, m_items.size());
        m_items.insert(row, newItem);
        onItemAdded(row, newItem);
    }
    void removeItem(int row)
    {
        if (row < 0 || row >= m_items.size())
            return;
        onItemRemoved(row, m_items.at(row));
        m_items.removeAt(row);
    }

private:
    bool m_readOnly = false;
    QList<Param *> m_params;
    QList<T *> m_items;
};
