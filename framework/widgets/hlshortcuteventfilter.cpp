/*
 * Swallows Undo and Redo key events on the watched widget while the matching flag is set.
 */
#include "framework/widgets/hlshortcuteventfilter.h"

#include <QKeyEvent>

HLShortcutEventFilter::HLShortcutEventFilter(QObject *parent)
    : QObject(parent)
{ }

bool HLShortcutEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        // Both event types are caught: filtering the KeyPress as well keeps the widget's own undo
        // from running.
        if ((m_ignoreUndo && keyEvent->matches(QKeySequence::Undo))
            || (m_ignoreRedo && keyEvent->matches(QKeySequence::Redo))) {
            // Left unaccepted: the widget does not claim the shortcut.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void HLShortcutEventFilter::setIgnoreUndo(bool ignore)
{
    // Takes effect from the next key event.
    m_ignoreUndo = ignore;
}

void HLShortcutEventFilter::setIgnoreRedo(bool ignore)
{
    m_ignoreRedo = ignore;
}
