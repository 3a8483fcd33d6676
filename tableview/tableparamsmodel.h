/*
 * Joins QAbstractTableModel to the helper's rows (items) and columns (column objects) and to the
 * notice interface. data, setData, flags and headerData go through the helper to the column object
 * of the index. The helper, given *this as the interface, calls back into the begin/end and change
 * methods here. Those calls become Qt's row insertion and removal calls and dataChanged signals. A
 * concrete model appends its columns in its constructor and adds items through the helper.
 */
#pragma once

#include "tableview/tableparamsmodelhelper.h"
#include "tableview/tableparamsmodeliface.h"

#include <QAbstractTableModel>

#include <algorithm>

// A parameter table model over items of class T with the framework's
// forwarding bodies; a concrete model appends its columns in its constructor
// and manages (creates and deletes) its items.
template<typename T>
class TableParamsModel : public QAbstractTableModel,
                         public TableParamsModelHelper<T>,
                         public TableParamsModelIface
{
public:
    explicit TableParamsModel(QObject *parent = nullptr)
        : QAbstractTableModel(parent)
    { }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // The table is flat: a valid parent has no children.
        return parent.isValid() ? 0 : this->itemCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : this->paramCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return TableParamsModelHelper<T>::itemData(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Passing *this lets a successful edit come back as rowChanged or cellChanged, and from
        // there as dataChanged.
        return TableParamsModelHelper<T>::setItemData(*this, index, value, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return this->paramHeaderData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override { return this->itemFlags(index); }

    void cellsChanged(int row, int firstColumn, int lastColumn) override
    {
        // A notice outside the table is dropped, for example lastColumn equal to paramCount, or a
        // row past the items.
        if (row < 0 || row >= this->itemCount() || firstColumn < 0 || firstColumn > lastColumn
            || lastColumn >= this->paramCount())
            return;
        emit dataChanged(createIndex(row, firstColumn), createIndex(row, lastColumn));
    }
    void beginInsertItems(int first, int last) override
    {
        beginInsertRows(QModelIndex(), first, last);
    }
    void endInsertItems() override { endInsertRows(); }
    void beginRemoveItems(int first, int last) override
    {
        beginRemoveRows(QModelIndex(), first, last);
    }
    void endRemoveItems() override { endRemoveRows(); }
    void rowsChanged(int first, int last) override
    {
        // Clamped to the rows: rowsChanged(-2, 10) with 4 items covers rows 0 to 3. With no items,
        // last becomes -1 and the check below returns.
        first = std::max(first, 0);
        last = std::min(last, this->itemCount() - 1);
        // With no columns the last column index would be -1, so no signal is sent.
        if (first > last || this->paramCount() == 0)
            return;
        emit dataChanged(createIndex(first, 0), createIndex(last, this->paramCount() - 1));
    }
    int paramWidth(int column) override { return TableParamsModelHelper<T>::paramWidth(column); }
    QAbstractItemDelegate *paramDelegate(int column, QObject *parent) override
    {
        return TableParamsModelHelper<T>::paramDelegate(column, parent);
    }
    // Returning this is what lets setParamsModel fall back to iface->model() when it gets a null
    // model.
    QAbstractItemModel *model() override { return this; }
};
