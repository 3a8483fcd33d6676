/*
 * A tree model over TreeParamsBaseItem nodes that it neither owns nor deletes. Each valid index
 * carries its node as the internal pointer, and an invalid index stands for rootItem(). The
 * columns are TableParameter objects the model owns; they answer data, setData, flags and headers
 * as in the table models. A node's row is found by scanning its parent's children. setupView gives
 * a tree view this model with each column's delegate and width.
 */
#include "tableview/treeparamsbasemodel.h"

#include <QTreeView>

TreeParamsBaseModel::TreeParamsBaseModel(QObject *parent)
    : QAbstractItemModel(parent)
{ }

TreeParamsBaseModel::~TreeParamsBaseModel()
{
    // Only the column objects are deleted; the nodes stay with their owner.
    qDeleteAll(m_params);
}

void TreeParamsBaseModel::addParam(Param *param)
{
    m_params.append(param);
}

TreeParamsBaseModel::Param *TreeParamsBaseModel::param(int column) const
{
    return column >= 0 && column < m_params.size() ? m_params.at(column) : nullptr;
}

void TreeParamsBaseModel::setupView(QTreeView *view)
{
    // The model is set before the delegates and widths, so the columns already exist.
    view->setModel(this);
    for (int column = 0; column < m_params.size(); ++column) {
        if (QAbstractItemDelegate *delegate = m_params.at(column)->createDelegate(view))
            view->setItemDelegateForColumn(column, delegate);
        const int width = m_params.at(column)->width();
        if (width > 0)
            view->setColumnWidth(column, width);
    }
}

TreeParamsBaseItem *TreeParamsBaseModel::itemForIndex(const QModelIndex &index) const
{
    // The internal pointer is the node itself, as stored by index() and indexForItem().
    if (index.isValid())
        return static_cast<TreeParamsBaseItem *>(index.internalPointer());
    return rootItem();
}

int TreeParamsBaseModel::rowOf(const TreeParamsBaseItem *item)
{
    const TreeParamsBaseItem *parent = item ? item->parentItem() : nullptr;
    // The root, or a null item, counts as row 0.
    if (!parent)
        return 0;
    const int count = parent->childCount();
    // The scan costs one step per sibling; an item missing from its parent's children also gives
    // 0.
    for (int row = 0; row < count; ++row) {
        if (parent->child(row) == item)
            return row;
    }
    return 0;
}

QModelIndex TreeParamsBaseModel::indexForItem(TreeParamsBaseItem *item, int column) const
{
    // The root has no index of its own: the invalid index stands for it.
    if (!item || !item->parentItem())
        return QModelIndex();
    return createIndex(rowOf(item), column, item);
}

QModelIndex TreeParamsBaseModel::index(int row, int column, const QModelIndex &parent) const
{
    TreeParamsBaseItem *node = itemForIndex(parent);
    // Columns are checked too: an index outside them would reach no column object.
    if (!node || row < 0 || row >= node->childCount() || column < 0 || column >= m_params.size())
        return QModelIndex();
    // The index stores the child node at that row, not the parent.
    return createIndex(row, column, node->child(row));
}

QModelIndex TreeParamsBaseModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    TreeParamsBaseItem *node = itemForIndex(index);
    TreeParamsBaseItem *parentNode = node ? node->parentItem() : nullptr;
    // A node whose parent is the root is top-level, so its parent is the invalid index.
    if (!parentNode || !parentNode->parentItem())
        return QModelIndex();
    // A parent index always uses column 0, the only column that has children.
    return createIndex(rowOf(parentNode), 0, parentNode);
}

int TreeParamsBaseModel::rowCount(const QModelIndex &parent) const
{
    // Only the first column has children, as views expect.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    TreeParamsBaseItem *node = itemForIndex(parent);
    return node ? node->childCount() : 0;
}

int TreeParamsBaseModel::columnCount(const QModelIndex &) const
{
    return m_params.size();
}

QVariant TreeParamsBaseModel::data(const QModelIndex &index, int role) const
{
    TreeParamsBaseItem *node = index.isValid() ? itemForIndex(index) : nullptr;
    // On an invalid index the column is -1, so param() returns null and the call returns an empty
    // value.
    Param *column = param(index.column());
    if (!node || !column)
        return QVariant();
    return column->data(node, role);
}

bool TreeParamsBaseModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TreeParamsBaseItem *node = index.isValid() ? itemForIndex(index) : nullptr;
    Param *column = param(index.column());
    if (!node || !column)
        return false;
    const bool done = column->setData(node, value, role);
    // As the table models tell it: a column that changes its whole row
    // repaints the row, any other the cell edited.
    if (done) {
        if (column->updatesRow())
            emit dataChanged(indexForItem(node, 0), indexForItem(node, m_params.size() - 1));
        else
            emit dataChanged(index, index);
    }
    return done;
}

QVariant TreeParamsBaseModel::headerData(int section, Qt::Orientation, int role) const
{
    Param *column = param(section);
    if (!column)
        return QVariant();
    if (role == Qt::DisplayRole)
        return column->name();
    if (role == Qt::ToolTipRole)
        return column->headerToolTip();
    return QVariant();
}

Qt::ItemFlags TreeParamsBaseModel::flags(const QModelIndex &index) const
{
    TreeParamsBaseItem *node = index.isValid() ? itemForIndex(index) : nullptr;
    Param *column = param(index.column());
    if (!node || !column)
        return Qt::NoItemFlags;
    // The flags come straight from the column object; this model has no read-only switch.
    return column->flags(node);
}
