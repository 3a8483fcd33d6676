/*
 * Connects the view model's rowsInserted signal to scrollExec, or disconnects it, as the policy's
 * followsNewRows answer changes. checkScroll must be called whenever that answer may change, and
 * scrollExec then asks the policy to scroll after each insertion.
 */
#include "tableview/tableautoscroller.h"

#include <QAbstractItemView>

TableAutoScroller::TableAutoScroller(QAbstractItemView *view, const TableScrollPolicy *policy)
    : QObject(view)
    , m_view(view)
    , m_policy(policy)
{ }

void TableAutoScroller::checkScroll()
{
    const bool want = m_policy && m_policy->followsNewRows(m_view);
    // Nothing happens when the wanted state is already the current one, so repeated calls never
    // connect twice.
    if (want == m_following)
        return;
    QAbstractItemModel *model = m_view->model();
    // Without a model, only the flag changes.
    if (model) {
        if (want)
            connect(model, &QAbstractItemModel::rowsInserted, this, &TableAutoScroller::scrollExec);
        else
            disconnect(model, &QAbstractItemModel::rowsInserted, this,
                       &TableAutoScroller::scrollExec);
    }
    m_following = want;
}

void TableAutoScroller::scrollExec()
{
    if (m_policy)
        m_policy->scroll(m_view);
}
