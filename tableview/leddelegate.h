#pragma once

#include <QStyledItemDelegate>

#include <memory>

class DelegateIndexFilter;

// Paints a round lamp in the cell, shaded from the colour of role
// LedColorRole1 at the upper left to that of LedColorRole2 at the lower right.
class LedDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Roles { LedColorRole1 = Qt::UserRole + 1, LedColorRole2 = Qt::UserRole + 2 };

    // Takes ownership of filter (may be null).
    explicit LedDelegate(QObject *parent, DelegateIndexFilter *filter = nullptr);
    ~LedDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    static QPixmap lampPixmap(const QColor &colorA, const QColor &colorB, int size, qreal ratio);

    std::unique_ptr<DelegateIndexFilter> m_filter;
};
