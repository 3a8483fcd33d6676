/*
 * Declares an abstract Qt item model that shows a tree of TreeParamsBaseItem nodes, with one
 * column per Param object held in m_params. A subclass supplies the tree through rootItem(), and
 * the index, parent, count, data and flag overrides answer views from that tree and those columns.
 */
#pragma once

#include "tableview/tableparameter.h"
#include "tableview/treeparamsbaseitem.h"

#include <QAbstractItemModel>
#include <QList>

class QTreeView;

// An item model over a tree of nodes whose columns are column objects, the
// tree counterpart of the parameter tables.
class TreeParamsBaseModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    using Param = TableParameter<TreeParamsBaseItem *>;

    explicit TreeParamsBaseModel(QObject *parent = nullptr);
    ~TreeParamsBaseModel() override;

    // Takes ownership of the column object.
    void addParam(Param *param);
    void setupView(QTreeView *view);

    // Pure virtual, so each concrete model must supply the top node of its tree.
    virtual TreeParamsBaseItem *rootItem() const = 0;
    TreeParamsBaseItem *itemForIndex(const QModelIndex &index) const;
    QModelIndex indexForItem(TreeParamsBaseItem *item, int column) const;
    static int rowOf(const TreeParamsBaseItem *item);

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    Param *param(int column) const;

    // One entry per column, owned by the model because addParam takes ownership of each object.
    QList<Param *> m_params;
};
