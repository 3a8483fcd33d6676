#pragma once

#include <QList>

class QItemSelectionModel;
class QWidget;
class TableParamsView;

// The channel tables of the channel-reference editors and dialogs look and
// select alike: read-only rows chosen whole.
namespace HLChannelsTableView {

// A new table "channelsView": no edits, alternating rows, whole-row
// selection, the last column stretched, no row numbers.
TableParamsView *create(QWidget *parent);
// The distinct rows of the selected indexes, ascending.
QList<int> selectedRows(const QItemSelectionModel *selection);

} // namespace HLChannelsTableView
