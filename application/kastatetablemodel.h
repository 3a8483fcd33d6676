#pragma once

#include "application/kastatecolumn.h"
#include "tableview/tableparamsmodel.h"

#include <QVector>

#include <algorithm>

// What a state table view asks of its model to size the columns.
class KaStateTableColumns
{
public:
    virtual ~KaStateTableColumns() = default;
    virtual bool isLampColumn(int column) const = 0;
    // Texts at least as wide as any the column will show, in the language
    // and number format of the moment; the view measures them in its font.
    virtual QStringList widestTexts(int column) const = 0;
    virtual int minimumWidth(int column) const = 0;
};

// The model of a module state table: owns its rows (items of T) and its
// KaStateColumn columns. Configurations rebuild the rows in one reset; poll
// cycles announce only what changed.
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
        m_shown.fill(QVariant(), this->itemCount() * this->paramCount());
        this->endResetModel();
    }
    // The items of rows first..last have changed: when a cell's text or lamp
    // differs from what it showed, the block of changed cells is announced
    // in one notice; a poll that changed nothing repaints nothing.
    void announceChanges(int first, int last)
    {
        const int columns = this->paramCount();
        first = std::max(first, 0);
        last = std::min(last, this->itemCount() - 1);
        int top = -1;
        int bottom = -1;
        int left = columns;
        int right = -1;
        for (int row = first; row <= last; ++row) {
            for (int col = 0; col < columns; ++col) {
                const Column *c = column(col);
                const QVariant now
                        = c->data(this->item(row),
                                  c->isLamp() ? KaStateTable::ConditionRole : int(Qt::DisplayRole));
                QVariant &shown = m_shown[row * columns + col];
                if (now == shown)
                    continue;
                shown = now;
                if (top < 0)
                    top = row;
                bottom = row;
                left = std::min(left, col);
                right = std::max(right, col);
            }
        }
        // One notice: many single-cell notices cost a view more than one
        // repaint of the block.
        if (top >= 0)
            emit this->dataChanged(this->index(top, left), this->index(bottom, right));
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
    QStringList widestTexts(int index) const override
    {
        const Column *c = column(index);
        return c && !c->widestText().isEmpty() ? QStringList{c->widestText()} : QStringList();
    }
    int minimumWidth(int index) const override
    {
        const Column *c = column(index);
        return c ? c->minimumWidth() : 0;
    }

private:
    // What each cell showed when last announced, row by row.
    QVector<QVariant> m_shown;

    void deleteItems()
    {
        const QList<T *> old = this->items();
        this->clearItems();
        qDeleteAll(old);
    }
};
