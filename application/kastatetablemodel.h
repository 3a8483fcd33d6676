#pragma once

#include "application/kastatecolumn.h"
#include "tableview/tableparamsmodel.h"

// What a state table view asks of its model to size the columns.
class KaStateTableColumns
{
public:
    virtual ~KaStateTableColumns() = default;
    virtual bool isLampColumn(int column) const = 0;
    virtual QString widestText(int column) const = 0;
    virtual int minimumWidth(int column) const = 0;
};

// The model of a module state table: owns its rows (items of T) and its
// KaStateColumn columns. Configurations rebuild the rows in one reset; poll
// cycles only announce changed cells.
template<typename T>
class KaStateTableModel : public TableParamsModel<T>, public KaStateTableColumns
{
public:
    using Column = KaStateColumn<T>;

    explicit KaStateTableModel(QObject *parent = nullptr)
        : TableParamsModel<T>(parent)
    { }
    ~KaStateTableModel() override { deleteItems(); }

    Column *addColumn(Column *column)
    {
        this->appendParam(column);
        return column;
    }
    Column *column(int index) const { return static_cast<Column *>(this->param(index)); }

    // Replaces every row by items, which the model takes over.
    void resetItems(const QList<T *> &items)
    {
        this->beginResetModel();
        deleteItems();
        for (T *item : items)
            this->appendItemSilently(item);
        this->endResetModel();
    }
    void clear() { resetItems({}); }
    // Header texts, header tips and cell tips again, after a language change.
    void retranslate()
    {
        if (this->paramCount() > 0)
            emit this->headerDataChanged(Qt::Horizontal, 0, this->paramCount() - 1);
        this->rowsChanged(0, this->itemCount() - 1);
    }

    bool isLampColumn(int index) const override
    {
        const Column *c = column(index);
        return c && c->isLamp();
    }
    QString widestText(int index) const override
    {
        const Column *c = column(index);
        return c ? c->widestText() : QString();
    }
    int minimumWidth(int index) const override
    {
        const Column *c = column(index);
        return c ? c->minimumWidth() : 0;
    }

private:
    void deleteItems()
    {
        const QList<T *> old = this->items();
        this->clearItems();
        qDeleteAll(old);
    }
};
