/*
 * Sizes a table's columns to the wider of a base width and their content, lets header texts wrap
 * onto two lines, and keeps the header tall enough for the wrapped text. Base widths come from the
 * header at construction or when the column count changes, and a width the user drags becomes that
 * column's new base and is marked user-sized. fit keeps user-sized columns and never shrinks a
 * column, while refit recomputes every column from its base. Resizes made here are marked through
 * m_resizing and m_userHandling so that sectionResized tells them from the user's.
 */
#include "application/wfviewparamscolumnfitter.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace {

// The narrowest a header text gets on at most two lines, broken at a blank.
int twoLineTextWidth(const QFontMetrics &metrics, const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '));
    int best = metrics.horizontalAdvance(text);
    // Each break between words is tried: "Peak Amp, V" tries "Peak" over "Amp, V" and "Peak Amp,"
    // over "V", keeping the smaller of each pair's wider line, or the one-line width if that is
    // smaller still.
    for (int split = 1; split < words.size(); ++split) {
        const QString first = words.mid(0, split).join(QLatin1Char(' '));
        const QString second = words.mid(split).join(QLatin1Char(' '));
        best = std::min(
                best,
                std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second)));
    }
    return best;
}

} // namespace

WfViewParamsColumnFitter::WfViewParamsColumnFitter(QTableView *view)
    : QObject(view)
    , m_view(view)
{
    QHeaderView *header = view->horizontalHeader();
    // Headers such as "Peak Amp, V" may take two lines, so that a column is
    // as wide as its figures rather than its header.
    header->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    takeWidthsAsBase();
    connect(header, &QHeaderView::sectionResized, this,
            &WfViewParamsColumnFitter::onSectionResized);
    header->viewport()->installEventFilter(this);
}

int WfViewParamsColumnFitter::headerWidth(int column) const
{
    QHeaderView *header = m_view->horizontalHeader();
    const QString text = m_view->model()->headerData(column, Qt::Horizontal).toString();
    const QFontMetrics metrics = header->fontMetrics();
    // The section's own margins and indicators around the narrower text.
    return header->sectionSizeHint(column) - metrics.horizontalAdvance(text)
            + twoLineTextWidth(metrics, text);
}

int WfViewParamsColumnFitter::contentWidth(int column) const
{
    // Public as an item view's, protected as a table's.
    const QAbstractItemView *cells = m_view;
    // The wider of cells and header, capped at maxColumnWidth, so one long value cannot widen a
    // column beyond it.
    return std::min(std::max(cells->sizeHintForColumn(column), headerWidth(column)),
                    maxColumnWidth);
}

int WfViewParamsColumnFitter::baseWidth(int column) const
{
    // A column outside the stored widths gives 0 here and false from isUserSized.
    return m_base.value(column);
}

bool WfViewParamsColumnFitter::isUserSized(int column) const
{
    return m_userSized.value(column);
}

void WfViewParamsColumnFitter::takeWidthsAsBase()
{
    QHeaderView *header = m_view->horizontalHeader();
    m_base.resize(header->count());
    // A new set of base widths forgets every user-sized mark.
    m_userSized.fill(false, header->count());
    for (int column = 0; column < header->count(); ++column)
        m_base[column] = header->sectionSize(column);
}

void WfViewParamsColumnFitter::showBaseWidths()
{
    for (int column = 0; column < m_base.size(); ++column)
        resizeColumn(column, m_base.at(column));
}

void WfViewParamsColumnFitter::fit()
{
    fitColumns(false);
}

void WfViewParamsColumnFitter::refit()
{
    fitColumns(true);
}

void WfViewParamsColumnFitter::fitColumns(bool fromBase)
{
    if (!m_view->model())
        return;
    QHeaderView *header = m_view->horizontalHeader();
    // Columns added or removed by the model make the stored widths stale, so they are taken again
    // from the header.
    if (header->count() != m_base.size())
        takeWidthsAsBase();
    for (int column = 0; column < header->count(); ++column) {
        // A width the user just gave stays while the texts do.
        if (m_userSized.at(column) && !fromBase)
            continue;
        // With base 80, content 60 and current 100, fit keeps 100 while refit shrinks to 80; with
        // content 120 both give 120.
        int width = std::max(m_base.at(column), contentWidth(column));
        if (!fromBase)
            width = std::max(width, header->sectionSize(column));
        resizeColumn(column, width);
    }
    fitHeaderHeight();
}

void WfViewParamsColumnFitter::resizeColumn(int column, int width)
{
    QHeaderView *header = m_view->horizontalHeader();
    if (width == header->sectionSize(column))
        return;
    // Both flags are restored on return: m_resizing makes onSectionResized ignore the signal this
    // call triggers, and m_userHandling is cleared so a fit during a mouse press is not taken as
    // the user's width.
    const QScopedValueRollback<bool> notTheUser(m_userHandling, false);
    const QScopedValueRollback<bool> resizing(m_resizing, true);
    header->resizeSection(column, width);
}

void WfViewParamsColumnFitter::fitHeaderHeight()
{
    QHeaderView *header = m_view->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    // The style draws a label inside the section's margins.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Starting at one line's height keeps the header from getting shorter than one line.
    int lines = metrics.height();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QString text = m_view->model()->headerData(column, Qt::Horizontal).toString();
        // A section narrower than its margins still gets a width of at least 1 for the bounding
        // rectangle.
        const int width = std::max(header->sectionSize(column) - 2 * margin, 1);
        lines = std::max(lines,
                         metrics.boundingRect(QRect(0, 0, width, 10000),
                                              Qt::AlignCenter | Qt::TextWordWrap, text)
                                 .height());
    }
    // One line's padding, as the header has it, around the lines.
    header->setMinimumHeight(header->sizeHint().height() - metrics.height() + lines);
}

bool WfViewParamsColumnFitter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press or double click on the header marks a user drag until release; the event is
        // passed on, never swallowed.
        m_userHandling = true;
        break;
    case QEvent::MouseButtonRelease:
        m_userHandling = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WfViewParamsColumnFitter::onSectionResized(int column, int, int newSize)
{
    if (m_resizing || column < 0 || column >= m_base.size())
        return;
    // Only a resize during a press on the header becomes the column's base and is kept by later
    // fits.
    if (m_userHandling) {
        m_base[column] = newSize;
        m_userSized[column] = true;
    }
    // Narrower, the header's text may need another line.
    fitHeaderHeight();
}
