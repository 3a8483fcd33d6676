#pragma once

#include <QPoint>
#include <QSize>

#include <array>

class QPropertyAnimation;
class QWidget;

// Moves and/or resizes one child of the on/off toggle between the stored
// places of the three check states.
class SwitchAnimator
{
public:
    enum Kind { Position = 0x1, Size = 0x2 };

    // The animations are children of target; duration in milliseconds.
    SwitchAnimator(QWidget *target, int kinds, int duration);
    SwitchAnimator(const SwitchAnimator &) = delete;
    SwitchAnimator &operator=(const SwitchAnimator &) = delete;

    void setTarget(Qt::CheckState state, const QPoint &pos, const QSize &size);
    QPoint position(Qt::CheckState state) const { return m_pos.at(slot(state)); }
    QSize size(Qt::CheckState state) const { return m_size.at(slot(state)); }
    Qt::CheckState state() const { return m_state; }

    void animateTo(Qt::CheckState state);
    void jumpTo(Qt::CheckState state);

private:
    static int slot(Qt::CheckState state);
    void stop();

    QWidget *m_target;
    std::array<QPoint, 3> m_pos;
    std::array<QSize, 3> m_size;
    // Null for a kind the animator does not handle.
    QPropertyAnimation *m_posAnimation = nullptr;
    QPropertyAnimation *m_sizeAnimation = nullptr;
    Qt::CheckState m_state = Qt::Unchecked;
};
