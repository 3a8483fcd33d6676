/*
 * Keeps a tree node's check mark in step with its checkable children and passes each change toward
 * the root. Setting a node's state or checkability emits checkStateChanged and asks the parent to
 * re-derive its own state. Re-deriving can recurse upward, and acceptCheckState lets a subclass
 * refuse a derived state.
 */
#include "tableview/treeparamsselecteditem.h"

TreeParamsSelectedItem::TreeParamsSelectedItem(int checkState, bool checkable)
    : m_checkState(checkState)
    , m_checkable(checkable)
{ }

bool TreeParamsSelectedItem::acceptCheckState(int)
{
    return true;
}

void TreeParamsSelectedItem::updateParent()
{
    // A parent that is null or of another item type ends the walk toward the root.
    if (auto *parent = dynamic_cast<TreeParamsSelectedItem *>(parentItem()))
        parent->updateCheckState();
}

void TreeParamsSelectedItem::setCheckable(bool checkable)
{
    // An unchanged value returns early, so it emits nothing and sets off no recount in the
    // parents.
    if (checkable == m_checkable)
        return;
    m_checkable = checkable;
    emit checkStateChanged();
    // Checkability decides whether the parent counts this child at all, so the parent must
    // recount.
    updateParent();
}

void TreeParamsSelectedItem::setCheckStateValue(int state)
{
    if (state == m_checkState)
        return;
    m_checkState = state;
    emit checkStateChanged();
    updateParent();
}

void TreeParamsSelectedItem::updateCheckState()
{
    const int count = childCount();
    if (count <= 0)
        return;
    bool considered = false;
    int candidate = Qt::Unchecked;
    // Non-checkable children are skipped. For example, checked, checked, unchecked gives
    // PartiallyChecked at the third child, and the loop breaks because no later child can change
    // that.
    for (int row = 0; row < count; ++row) {
        auto *item = dynamic_cast<TreeParamsSelectedItem *>(child(row));
        if (!item || !item->isCheckable())
            continue;
        if (!considered) {
            candidate = item->checkState();
            considered = true;
        } else if (item->checkState() != candidate) {
            candidate = Qt::PartiallyChecked;
            break;
        }
    }
    // With no checkable child the node keeps whatever state it already had.
    if (!considered || candidate == m_checkState)
        return;
    if (acceptCheckState(candidate)) {
        m_checkState = candidate;
        emit checkStateChanged();
    }
    // Runs even when acceptCheckState refuses, so the parent still re-derives its own state.
    updateParent();
}
