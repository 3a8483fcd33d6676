#pragma once

#include <QList>

class QItemSelectionModel;

namespace HLSelectedRows {

// The distinct rows of the selected indexes, ascending.
QList<int> of(const QItemSelectionModel *selection);

} // namespace HLSelectedRows
