#pragma once

class QAbstractItemDelegate;
class QAbstractItemModel;
class QObject;

// What the table framework asks of a parameter table model: change and
// insertion notices, and the per-column width and delegate for its views.
class TableParamsModelIface
{
public:
    virtual ~TableParamsModelIface() = default;

    virtual void rowChanged(int row) { rowsChanged(row, row); }
    virtual void cellsChanged(int row, int firstColumn, int lastColumn) = 0;
    virtual void cellChanged(int row, int column) { cellsChanged(row, column, column); }
    virtual void beginInsertItems(int first, int last) = 0;
    virtual void endInsertItems() = 0;
    virtual void beginRemoveItems(int first, int last) = 0;
    virtual void endRemoveItems() = 0;
    virtual void rowsChanged(int first, int last) = 0;
    virtual int paramWidth(int column) = 0;
    virtual QAbstractItemDelegate *paramDelegate(int column, QObject *parent) = 0;
    virtual QAbstractItemModel *model() = 0;

protected:
    TableParamsModelIface() = default;
    TableParamsModelIface(const TableParamsModelIface &) = delete;
    TableParamsModelIface &operator=(const TableParamsModelIface &) = delete;
};
