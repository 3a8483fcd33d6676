/*
 * Keeps a view's maximum height, and with FixHeight its minimum height too, equal to its header,
 * all its rows and a visible horizontal scroll bar, so the view grows and shrinks with its row
 * count. The height is recomputed on row insertion, row removal and model reset, and when the
 * horizontal scroll bar shows or hides. heightChanged is emitted only when the value changes. Once
 * the view is destroyed, m_view is null and later calls do nothing.
 */
#include "tableview/tableheightupdater.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

TableHeightUpdater::TableHeightUpdater(QAbstractItemView *view, int flags)
    : QObject(view)
    , m_view(view)
    , m_flags(flags)
{
    // Showing or hiding the scroll bar changes the needed height but sends no model signal, so the
    // bar is watched directly.
    view->horizontalScrollBar()->installEventFilter(this);
    // Only the model present at construction is watched; a model set later is not connected.
    if (QAbstractItemModel *model = view->model()) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &TableHeightUpdater::updateHeight);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TableHeightUpdater::updateHeight);
        connect(model, &QAbstractItemModel::modelReset, this, &TableHeightUpdater::updateHeight);
    }
    // Clears m_view when the view goes, so calls that arrive afterwards do nothing.
    connect(view, &QObject::destroyed, this, &TableHeightUpdater::onTableRemove);
    updateHeight();
}

static QHeaderView *horizontalHeaderOf(QAbstractItemView *view)
{
    if (auto *table = qobject_cast<QTableView *>(view))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<QTreeView *>(view))
        return tree->header();
    return nullptr;
}

int TableHeightUpdater::computeHeight()
{
    auto *table = qobject_cast<QTableView *>(m_view);
    // Rows are resized to their contents first, so rowHeight below reports the new heights.
    if (table && (m_flags & ResizeRowsToContents))
        table->resizeRowsToContents();

    int height = 0;
    if (QHeaderView *header = horizontalHeaderOf(m_view)) {
        if (!header->isHidden())
            height += header->sizeHint().height();
    }
    if (QAbstractItemModel *model = m_view->model()) {
        const int rows = model->rowCount();
        // Only top-level rows are counted; child rows of a tree add no height.
        for (int row = 0; row < rows; ++row)
            height += table ? table->rowHeight(row) : m_view->sizeHintForRow(row);
    }
    QScrollBar *bar = m_view->horizontalScrollBar();
    if (bar->isVisible())
        height += bar->height();
    height += 2;

    m_view->setMaximumHeight(height);
    if (m_flags & FixHeight) {
        m_view->setMinimumHeight(height);
        // With a fixed height every row fits, so the vertical scroll bar is switched off.
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    return height;
}

void TableHeightUpdater::updateHeight()
{
    if (!m_view)
        return;
    const int height = computeHeight();
    // The first call always emits, because m_height starts at its initial value and is then
    // replaced.
    if (height != m_height) {
        m_height = height;
        emit heightChanged(height);
    }
}

void TableHeightUpdater::onTableRemove()
{
    m_view = nullptr;
}

bool TableHeightUpdater::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts only to Show and Hide of the current view's horizontal scroll bar, and passes every
    // event on.
    if (m_view && watched == m_view->horizontalScrollBar()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updateHeight();
    return QObject::eventFilter(watched, event);
}
