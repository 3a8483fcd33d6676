#pragma once

#include <QModelIndex>
#include <QStyledItemDelegate>

#include <memory>

class DelegateIndexFilter;

// A check box placed in the cell by the alignment, toggled by a click on the
// indicator; the cell never opens an editor.
class CheckBoxItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Takes ownership of filter (may be null).
    CheckBoxItemDelegate(QObject *parent, int alignment = Qt::AlignHCenter,
                         DelegateIndexFilter *filter = nullptr);
    ~CheckBoxItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The indicator rectangle for a cell, as painted and hit-tested.
    QRect indicatorRect(const QStyleOptionViewItem &option) const;

private:
    bool handles(const QModelIndex &index) const;

    QModelIndex m_pressedIndex;
    std::unique_ptr<DelegateIndexFilter> m_filter;
    int m_alignment;
};
