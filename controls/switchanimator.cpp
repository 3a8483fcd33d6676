/*
 * Holds a position and a size for each check state and drives optional pos and size property
 * animations of one widget between them.
 */
#include "controls/switchanimator.h"

#include <QPropertyAnimation>
#include <QWidget>

SwitchAnimator::SwitchAnimator(QWidget *target, int kinds, int duration)
    : m_target(target)
{
    if (kinds & Position) {
        m_posAnimation = new QPropertyAnimation(target, "pos", target);
        m_posAnimation->setDuration(duration);
    }
    if (kinds & Size) {
        m_sizeAnimation = new QPropertyAnimation(target, "size", target);
        m_sizeAnimation->setDuration(duration);
    }
}

// Checked is stored at 0, PartiallyChecked at 2, and Unchecked or any other value at 1.
int SwitchAnimator::slot(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return 0;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 1;
    }
}

void SwitchAnimator::setTarget(Qt::CheckState state, const QPoint &pos, const QSize &size)
{
    // Both values are kept whatever kinds were chosen; only the handled kinds are ever applied.
    m_pos[slot(state)] = pos;
    m_size[slot(state)] = size;
}

void SwitchAnimator::stop()
{
    if (m_posAnimation)
        m_posAnimation->stop();
    if (m_sizeAnimation)
        m_sizeAnimation->stop();
}

void SwitchAnimator::animateTo(Qt::CheckState state)
{
    if (state == m_state)
        return;
    stop();
    if (m_posAnimation) {
        // The animation starts from the stored place of the previous state, not from where a
        // stopped animation left the widget.
        m_posAnimation->setStartValue(position(m_state));
        m_posAnimation->setEndValue(position(state));
        m_posAnimation->start();
    }
    if (m_sizeAnimation) {
        m_sizeAnimation->setStartValue(size(m_state));
        m_sizeAnimation->setEndValue(size(state));
        m_sizeAnimation->start();
    }
    m_state = state;
}

void SwitchAnimator::jumpTo(Qt::CheckState state)
{
    // Also called with an unchanged state, to re-apply the places after a new layout.
    m_state = state;
    stop();
    if (m_posAnimation)
        m_target->move(position(state));
    if (m_sizeAnimation)
        m_target->resize(size(state));
}
