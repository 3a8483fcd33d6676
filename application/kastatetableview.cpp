#include "application/kastatetableview.h"

#include "application/kastatetablemodel.h"
#include "tableview/tableheightupdater.h"
#include "tableview/tableparamsmodeliface.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>

#include <algorithm>

namespace {

// The narrowest section the header allows, as the state tables have it.
constexpr int minSectionSize = 30;

} // namespace

KaStateTableView::KaStateTableView(QWidget *parent)
    : TableParamsView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setMinimumSectionSize(minSectionSize);
    horizontalHeader()->setDefaultSectionSize(minSectionSize);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    // Scrolled sideways only as far as a widened column pushes the value out.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column) { onSectionResized(column); });
}

void KaStateTableView::setStateModel(TableParamsModelIface *iface,
                                     const KaStateTableColumns *columns)
{
    m_columns = columns;
    setParamsModel(iface);
    new TableHeightUpdater(this, TableHeightUpdater::FixHeight);
    connect(model(), &QAbstractItemModel::dataChanged, this, &KaStateTableView::fitChangedCells);
    fitColumns();
}

// A value wider than any foreseen (a module's range past its configuration)
// widens its column rather than being cut.
void KaStateTableView::fitChangedCells(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!m_columns || !topLeft.isValid() || !bottomRight.isValid())
        return;
    const int last = model()->columnCount() - 1;
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
        if (m_columns->isLampColumn(column))
            continue;
        const int width = column == last ? m_lastColumnWidth : columnWidth(column);
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            if (sizeHintForIndex(model()->index(row, column)).width() > width) {
                fitColumns();
                return;
            }
        }
    }
}

void KaStateTableView::fitColumns()
{
    if (!model() || !m_columns)
        return;
    const int last = model()->columnCount() - 1;
    // A cell as wide as the delegate lays this text out, plus the grid line.
    const auto textWidth = [this](const QString &text) {
        QStyleOptionViewItem option = viewOptions();
        option.text = text;
        option.features |= QStyleOptionViewItem::HasDisplay;
        return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width()
                + (showGrid() ? 1 : 0);
    };
    const int lampWidth = std::max(minSectionSize, verticalHeader()->defaultSectionSize());
    for (int column = 0; column <= last; ++column) {
        int width = 0;
        if (m_columns->isLampColumn(column)) {
            width = std::max(lampWidth, horizontalHeader()->sectionSizeHint(column));
        } else {
            width = std::max(sizeHintForColumn(column),
                             horizontalHeader()->sectionSizeHint(column));
            for (const QString &widest : m_columns->widestTexts(column))
                width = std::max(width, textWidth(widest));
        }
        width = std::max(width, m_columns->minimumWidth(column));
        // The last column stretches over the rest; its own need only counts
        // for the size hint.
        if (column == last)
            m_lastColumnWidth = width;
        else
            setColumnWidth(column, width);
    }
    keepLastColumnWhole();
    updateGeometry();
}

void KaStateTableView::onSectionResized(int column)
{
    if (m_keepingLastColumn || !model())
        return;
    // A column widened by hand: the module column makes room for the table
    // as it is now, where it can.
    if (column != model()->columnCount() - 1)
        updateGeometry();
    keepLastColumnWhole();
}

// The stretched last column takes what the others leave of the viewport, and
// would be cut short where that is less than it needs: then it keeps its
// width and the table scrolls sideways, until there is room again. A table
// out of sight has no width of its own yet; it is looked at when shown.
void KaStateTableView::keepLastColumnWhole()
{
    const int last = model() ? model()->columnCount() - 1 : -1;
    if (last < 0 || m_keepingLastColumn)
        return;
    m_keepingLastColumn = true;
    QHeaderView *header = horizontalHeader();
    const int others = header->length() - header->sectionSize(last);
    const bool room = !isVisible() || viewport()->width() >= others + m_lastColumnWidth;
    if (room != header->stretchLastSection())
        header->setStretchLastSection(room);
    if (!room && header->sectionSize(last) != m_lastColumnWidth)
        header->resizeSection(last, m_lastColumnWidth);
    m_keepingLastColumn = false;
}

void KaStateTableView::resizeEvent(QResizeEvent *event)
{
    TableParamsView::resizeEvent(event);
    keepLastColumnWhole();
}

void KaStateTableView::showEvent(QShowEvent *event)
{
    TableParamsView::showEvent(event);
    keepLastColumnWhole();
}

int KaStateTableView::contentsWidth() const
{
    if (!model())
        return 0;
    int width = 2 * frameWidth() + m_lastColumnWidth;
    for (int column = 0; column < model()->columnCount() - 1; ++column)
        width += columnWidth(column);
    return width;
}

QSize KaStateTableView::sizeHint() const
{
    QSize hint = TableParamsView::sizeHint();
    hint.setWidth(contentsWidth());
    return hint;
}

QSize KaStateTableView::minimumSizeHint() const
{
    QSize hint = TableParamsView::minimumSizeHint();
    hint.setWidth(std::max(hint.width(), contentsWidth()));
    return hint;
}

void KaStateTableView::contextMenuEvent(QContextMenuEvent *event)
{
    QModelIndex index;
    QPoint globalPos = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        index = currentIndex();
        const QRect cell = visualRect(index);
        globalPos = viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint());
    } else {
        index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    }
    if (!index.isValid()) {
        clearSelection();
        return;
    }
    event->accept();
    m_menuShown = false;
    emit cellMenuRequested(index, globalPos);
    // A cell without a menu: the press selected its row for nothing.
    if (!m_menuShown)
        clearSelection();
}

void KaStateTableView::popupMenu(QMenu *menu, const QPoint &globalPos)
{
    m_menuShown = true;
    connect(menu, &QMenu::aboutToHide, this, &KaStateTableView::clearSelection,
            Qt::UniqueConnection);
    menu->popup(globalPos);
}

void KaStateTableView::changeEvent(QEvent *event)
{
    TableParamsView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitColumns();
}
