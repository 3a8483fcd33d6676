/*
 * A copy action for a view that puts the visible selected cells on the clipboard as tab- and
 * newline-separated text. Hidden rows and columns of table and tree views are left out. Cells are
 * sorted by row, then column, so the text reads left to right and top to bottom whatever order the
 * selection was made in.
 */
#include "tableview/tablecopyaction.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

TableCopyAction::TableCopyAction(QAbstractItemView *view)
    : QAction(view)
    , m_view(view)
{
    setShortcut(QKeySequence::Copy);
    // The Copy shortcut fires only while the view itself has focus.
    setShortcutContext(Qt::WidgetShortcut);
    connect(this, &QAction::triggered, this, &TableCopyAction::copy);
    // Sets the texts now; retranslate must be called again after a language change.
    retranslate();
}

static bool isHidden(const QAbstractItemView *view, const QModelIndex &index)
{
    // Views other than table and tree views hide nothing.
    if (auto *table = qobject_cast<const QTableView *>(view))
        return table->isRowHidden(index.row()) || table->isColumnHidden(index.column());
    if (auto *tree = qobject_cast<const QTreeView *>(view))
        return tree->isRowHidden(index.row(), index.parent())
                || tree->isColumnHidden(index.column());
    return false;
}

// The visible selected cells, by row, then column.
static QModelIndexList visibleSelection(const QAbstractItemView *view)
{
    QModelIndexList indexes;
    const QItemSelectionModel *selection = view->selectionModel();
    if (!selection)
        return indexes;
    const QModelIndexList selected = selection->selectedIndexes();
    for (const QModelIndex &index : selected) {
        if (!isHidden(view, index))
            indexes.append(index);
    }
    // The sort compares row and column only, not the parent index.
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    return indexes;
}

static QString joinCells(const QModelIndexList &indexes)
{
    QString text;
    for (int i = 0; i < indexes.size(); ++i) {
        // A tab separates cells of the same row, and a newline goes wherever the row number
        // changes. Gaps are not padded: cells (0,0), (0,2) and (1,1) give "A\tC\nE".
        if (i > 0)
            text += indexes.at(i).row() == indexes.at(i - 1).row() ? QLatin1Char('\t')
                                                                   : QLatin1Char('\n');
        text += indexes.at(i).data(Qt::DisplayRole).toString();
    }
    return text;
}

QString TableCopyAction::selectionText() const
{
    return joinCells(visibleSelection(m_view));
}

void TableCopyAction::copy()
{
    const QModelIndexList indexes = visibleSelection(m_view);
    // An empty visible selection leaves the clipboard untouched.
    if (indexes.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(joinCells(indexes), QClipboard::Clipboard);
}

void TableCopyAction::retranslate()
{
    setText(tr("&Copy"));
    setStatusTip(tr("Copy selected text"));
}
