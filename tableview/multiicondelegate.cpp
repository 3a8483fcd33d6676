/*
 * Paints a cell as an optional check indicator, then every icon from DecorationRole in a row, then
 * the display text in the remaining width, using QItemDelegate's drawing helpers. The font,
 * alignment and text colour roles are applied to the option here, before anything is drawn.
 */
#include "tableview/multiicondelegate.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>

#include <algorithm>

MultiIconDelegate::MultiIconDelegate(QObject *parent)
    : QItemDelegate(parent)
{ }

// Accepts a single QIcon, a QList<QIcon> or a QVariantList. The userType test keeps values that
// merely convert to QIcon out of the single-icon case. A value that is not a list gives no icons,
// and list elements that are not icons are added as null icons that still take up space.
static QList<QIcon> iconsOf(const QVariant &value)
{
    QList<QIcon> icons;
    if (value.canConvert<QIcon>() && value.userType() == qMetaTypeId<QIcon>()) {
        icons.append(value.value<QIcon>());
        return icons;
    }
    if (value.canConvert<QList<QIcon>>())
        return value.value<QList<QIcon>>();
    const QVariantList list = value.toList();
    for (const QVariant &v : list)
        icons.append(v.value<QIcon>());
    return icons;
}

void MultiIconDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QList<QIcon> icons = iconsOf(index.data(Qt::DecorationRole));
    const QString text = index.data(Qt::DisplayRole).toString();

    QStyleOptionViewItem opt = setOptions(index, option);
    const QVariant font = index.data(Qt::FontRole);
    if (font.isValid()) {
        // The font is resolved against the option's font, so properties the role leaves unset keep
        // the view's values.
        opt.font = font.value<QFont>().resolve(opt.font);
        opt.fontMetrics = QFontMetrics(opt.font);
    }
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    if (alignment.isValid())
        opt.displayAlignment = Qt::Alignment(alignment.toInt());
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // Only a value that converts to a brush changes the text colour.
    if (foreground.canConvert<QBrush>())
        opt.palette.setBrush(QPalette::Text, foreground.value<QBrush>());

    const QSize deco = opt.decorationSize;
    QStyleOptionButton button;
    button.QStyleOption::operator=(opt);
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    const QRect check
            = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &button, opt.widget);
    // m1 pads each icon when the check indicator is wider than an icon, and m2 pads the indicator
    // when icons are wider, so both line up on the wider of the two. Example: a 16-pixel indicator
    // and 20-pixel icons give m1 0 and m2 2.
    const int m1 = std::max(0, (check.width() - deco.width()) / 2);
    const int m2 = std::max(0, (deco.width() - check.width()) / 2);

    drawBackground(painter, opt, index);

    const QRect &cell = opt.rect;
    // x is the drawing offset from the cell's left edge. Without a check state, it starts at 1.
    int x = 1;
    const QVariant checkState = index.data(Qt::CheckStateRole);
    if (checkState.isValid()) {
        const QRect checkRect(cell.x() + m2 + 2, cell.y() + cell.height() / 2 - check.height() / 2,
                              check.width(), check.height());
        drawCheck(painter, opt, checkRect, Qt::CheckState(checkState.toInt()));
        // The next item starts after the indicator, its m2 margin on both sides and 3 more pixels.
        // Example: with indicator 16 and m2 2, the indicator sits at +4 and x becomes 23.
        x = check.width() + 2 * m2 + 3;
    }
    for (const QIcon &icon : icons) {
        // Each icon gets m1 + 1 pixels on each side. Continuing the example: m1 0 puts the first
        // icon at 24, and x then becomes 45.
        x += m1 + 1;
        const QRect iconRect(cell.x() + x, cell.y() + cell.height() / 2 - deco.height() / 2,
                             deco.width(), deco.height());
        painter->drawPixmap(iconRect, icon.pixmap(deco, QIcon::Normal, QIcon::Off));
        x += deco.width() + m1 + 1;
    }
    // The text gets whatever width is left after the last icon.
    drawDisplay(painter, opt, QRect(cell.x() + x, cell.y(), cell.width() - x, cell.height()), text);
    // The focus frame covers the whole cell, not just the text.
    drawFocus(painter, opt, cell);
}
