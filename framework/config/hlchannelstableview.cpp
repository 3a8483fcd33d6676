/*
 * Builds the channel tables of the reference editors and dialogs and reads their selection back as
 * rows. With whole-row selection, every selected row yields one index per column, and
 * selectedRows() folds these into one entry per row.
 */
#include "framework/config/hlchannelstableview.h"

#include "tableview/tableparamsview.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

TableParamsView *HLChannelsTableView::create(QWidget *parent)
{
    auto *view = new TableParamsView(parent);
    view->setObjectName(QStringLiteral("channelsView"));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setVisible(false);
    return view;
}

QList<int> HLChannelsTableView::selectedRows(const QItemSelectionModel *selection)
{
    QList<int> rows;
    if (!selection)
        return rows;
    for (const QModelIndex &index : selection->selectedIndexes())
        rows.append(index.row());
    // Sort first, because std::unique drops only adjacent repeats. Indexes in rows 4, 1, 4 become
    // 1, 4.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
