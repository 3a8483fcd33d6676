#pragma once

#include <QItemDelegate>

// Paints the icons of DecorationRole (a list of icons) in a row before the
// text, after the check indicator when the item has a check state.
class MultiIconDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit MultiIconDelegate(QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
