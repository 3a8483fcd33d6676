/*
 * Paints a check box indicator instead of a cell's text and toggles the model's CheckStateRole
 * when a left click is released over the indicator, so no editor widget is ever created. paint and
 * editorEvent both call indicatorRect, so for the same option the painted box and the hit area
 * always match. In both paint and editorEvent, indices the filter refuses get the plain styled
 * delegate. A press records its index and only a release on that same index counts, so a drag from
 * one cell to another toggles nothing.
 */
#include "tableview/checkboxitemdelegate.h"

#include "tableview/delegateindexfilter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

CheckBoxItemDelegate::CheckBoxItemDelegate(QObject *parent, int alignment,
                                           DelegateIndexFilter *filter)
    : QStyledItemDelegate(parent)
    , m_filter(filter)
    , m_alignment(alignment)
{ }

CheckBoxItemDelegate::~CheckBoxItemDelegate() = default;

bool CheckBoxItemDelegate::handles(const QModelIndex &index) const
{
    // With no filter, every index is handled.
    return !m_filter || m_filter->accepts(index);
}

static QStyle *styleOf(const QStyleOptionViewItem &option)
{
    // Uses the view's own style when there is one, so the indicator's size and look match the
    // widget.
    return option.widget ? option.widget->style() : QApplication::style();
}

QRect CheckBoxItemDelegate::indicatorRect(const QStyleOptionViewItem &option) const
{
    QStyleOptionButton button;
    // Copies only the shared QStyleOption part (rect, state, palette, direction) into the button
    // option, which is what subElementRect needs to size the indicator.
    button.QStyleOption::operator=(option);
    QRect r = styleOf(option)->subElementRect(QStyle::SE_CheckBoxIndicator, &button, option.widget);
    const QRect &cell = option.rect;
    const int w = r.width();
    int left;
    // Left alignment leaves a margin of half an indicator width, and right alignment leaves the
    // same margin at the right edge. Example: a cell at x 0 with width 100 and an indicator 16
    // wide puts the indicator at 8 for left, 100 - 24 = 76 for right, and 50 - 8 = 42 for centre.
    if (m_alignment & Qt::AlignLeft)
        left = cell.left() + w / 2;
    else if (m_alignment & Qt::AlignRight)
        left = cell.left() + cell.width() - w * 3 / 2;
    else
        left = cell.left() + cell.width() / 2 - w / 2;
    // The indicator is centred vertically under every alignment.
    const int top = cell.top() + cell.height() / 2 - r.height() / 2;
    r.moveTo(left, top);
    return r;
}

void CheckBoxItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    if (!handles(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionButton button;
    button.QStyleOption::operator=(option);
    // Assigned, not or-ed: the view's state is replaced, and only the flags added below are kept.
    button.state
            = (index.flags() & Qt::ItemIsEditable) ? QStyle::State_Enabled : QStyle::State_ReadOnly;
    if (option.state & QStyle::State_MouseOver)
        button.state |= QStyle::State_MouseOver;
    const bool selected = option.state & QStyle::State_Selected;
    // A selected cell is also marked MouseOver, so its indicator draws as hovered.
    if (selected)
        button.state |= QStyle::State_Selected | QStyle::State_MouseOver;
    // Any value other than the three check states adds no on, off or no-change flag.
    switch (index.data(Qt::CheckStateRole).toInt()) {
    case Qt::Unchecked:
        button.state |= QStyle::State_Off;
        break;
    case Qt::PartiallyChecked:
        button.state |= QStyle::State_NoChange;
        break;
    case Qt::Checked:
        button.state |= QStyle::State_On;
        break;
    default:
        break;
    }
    button.rect = indicatorRect(option);

    // The background is filled here because CE_CheckBox draws only the box. A model BackgroundRole
    // takes precedence over the selection highlight.
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid())
        painter->fillRect(option.rect, background.value<QBrush>());
    else if (selected)
        painter->fillRect(option.rect, option.palette.highlight());

    styleOf(option)->drawControl(QStyle::CE_CheckBox, &button, painter, option.widget);
}

QWidget *CheckBoxItemDelegate::createEditor(QWidget *, const QStyleOptionViewItem &,
                                            const QModelIndex &) const
{
    // Null, so the view never opens an in-place editor; toggling happens in editorEvent.
    return nullptr;
}

bool CheckBoxItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Missing models, non-editable cells and filtered-out indices get the default handling.
    if (!model || !(model->flags(index) & Qt::ItemIsEditable) || !handles(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pressedIndex = index;
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The recorded press is cleared only by a matching left-button release, so the next
        // release elsewhere cannot toggle.
        if (index == m_pressedIndex && mouse->button() == Qt::LeftButton) {
            m_pressedIndex = QModelIndex();
            // This is the same rectangle paint draws into, so a click on the cell outside the box
            // does nothing.
            if (indicatorRect(option).contains(mouse->pos())) {
                const int value = model->data(index, Qt::CheckStateRole).toInt();
                // Unchecked and partially checked both become Checked; only Checked becomes
                // Unchecked.
                model->setData(index, value == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                               Qt::CheckStateRole);
            }
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Consumed, so the view gets no edit trigger from it. It replaces the second press, so
        // m_pressedIndex stays empty and the release after it toggles nothing, which gives one
        // toggle per double click.
        return true;
    default:
        break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
