/*
 * Watches the row signals of the model the view has at construction and selects a row after each
 * change. After an insert it selects the first inserted row, after a removal the row now at the
 * removed place, after a move the moved row's new place, and after a reset row 0. Each selection
 * also gives the view focus. A model set on the view later is not followed.
 */
#include "tableview/tablerowchangeselector.h"

#include <QTableView>

#include <algorithm>

TableRowChangeSelector::TableRowChangeSelector(QTableView *view)
    : QObject(view)
    , m_view(view)
{
    if (QAbstractItemModel *model = view->model()) {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                &TableRowChangeSelector::onRowInserted);
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                &TableRowChangeSelector::onRowRemoved);
        connect(model, &QAbstractItemModel::rowsMoved, this, &TableRowChangeSelector::onRowMoved);
        connect(model, &QAbstractItemModel::modelReset, this, &TableRowChangeSelector::onReset);
    }
}

void TableRowChangeSelector::onRowInserted(const QModelIndex &, int first, int)
{
    selectRow(first);
}

void TableRowChangeSelector::onRowRemoved(const QModelIndex &, int first, int)
{
    // For example, removing rows 4 and 5 of 6 leaves 4 rows, so row 3 is selected. An empty table
    // selects nothing.
    const int rows = m_view->model() ? m_view->model()->rowCount() : 0;
    if (rows > 0)
        selectRow(std::min(first, rows - 1));
}

void TableRowChangeSelector::onRowMoved(const QModelIndex &, int start, int, const QModelIndex &,
                                        int row)
{
    // The destination counts rows before the move, so a move downwards lands one higher. For
    // example, start 1 and row 4 ends at row 3. Only the first moved row is tracked.
    selectRow(row > start ? row - 1 : row);
}

void TableRowChangeSelector::onReset()
{
    if (m_view->model() && m_view->model()->rowCount() > 0)
        selectRow(0);
}

void TableRowChangeSelector::selectRow(int row)
{
    m_view->selectRow(row);
    // Focus makes the selection show as the active one.
    m_view->setFocus(Qt::OtherFocusReason);
}
