#include "tableview/leddelegate.h"

#include "tableview/delegateindexfilter.h"

#include "controls/ledpainter.h"

#include <QPainter>

#include <algorithm>

LedDelegate::LedDelegate(QObject *parent, DelegateIndexFilter *filter)
    : QStyledItemDelegate(parent)
    , m_filter(filter)
{ }

LedDelegate::~LedDelegate() = default;

void LedDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    if (m_filter && !m_filter->accepts(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QColor colorA = index.data(LedColorRole1).value<QColor>();
    const QColor colorB = index.data(LedColorRole2).value<QColor>();

    painter->save();
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid())
        painter->fillRect(option.rect, background.value<QBrush>());
    else if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());

    const QRect &cell = option.rect;
    const int w = cell.width() - 4;
    const int h = cell.height() - 4;
    const int size = std::min(w, h);
    if (size > 0) {
        painter->translate(cell.x() + 2 + w / 2.0, cell.y() + 2 + h / 2.0);
        painter->scale(size / 1000.0, size / 1000.0);
        LedPainter::drawLamp(painter, colorA, colorB, QPointF(-500, -500));
    }
    painter->restore();
}

QWidget *LedDelegate::createEditor(QWidget *, const QStyleOptionViewItem &,
                                   const QModelIndex &) const
{
    return nullptr;
}
