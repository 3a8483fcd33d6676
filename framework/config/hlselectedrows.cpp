/*
 * Turns a selection into its distinct row numbers, so a row with several selected columns counts
 * once.
 */
#include "framework/config/hlselectedrows.h"

#include <QItemSelectionModel>

#include <algorithm>

QList<int> HLSelectedRows::of(const QItemSelectionModel *selection)
{
    QList<int> rows;
    if (!selection)
        return rows;
    for (const QModelIndex &index : selection->selectedIndexes())
        rows.append(index.row());
    // Sorting first lets unique remove every duplicate: rows 3, 1, 3 become 1, 3.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
