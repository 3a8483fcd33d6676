#include "application/wfviewparamscolumnfitter.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QTableView>

#include <algorithm>

namespace {

// The narrowest a header text gets on at most two lines, broken at a blank.
int twoLineTextWidth(const QFontMetrics &metrics, const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '));
    int best = metrics.horizontalAdvance(text);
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
    // Headers such as "Peak Amp, V" take two lines, so that a column is as
    // wide as its figures rather than its header.
    header->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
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

void WfViewParamsColumnFitter::fitHeaderHeight()
{
    QHeaderView *header = m_view->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    const int oneLine = header->sizeHint().height();
    header->setMinimumHeight(oneLine + metrics.lineSpacing());
}

bool WfViewParamsColumnFitter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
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

void WfViewParamsColumnFitter::fit()
{
    if (!m_active || !m_view->model())
        return;
    QHeaderView *header = m_view->horizontalHeader();
    // Public as an item view's, protected as a table's.
    const QAbstractItemView *cells = m_view;
    const QScopedValueRollback<bool> notTheUser(m_userHandling, false);
    fitHeaderHeight();
    for (int column = 0; column < header->count(); ++column) {
        int width = std::max(cells->sizeHintForColumn(column), headerWidth(column));
        width = std::min(width, maxColumnWidth);
        // The preset widths count only until the first fit.
        if (m_fitted)
            width = std::max(width, header->sectionSize(column));
        if (width != header->sectionSize(column))
            header->resizeSection(column, width);
    }
    m_fitted = true;
}

void WfViewParamsColumnFitter::onSectionResized()
{
    if (m_userHandling)
        stop();
}
