#pragma once

#include <QLineEdit>

class HLShortcutEventFilter;
class HLTextChangeTracker;

// The framework's line edit: the short edit context menu, Undo and Redo kept
// for the program's own history, and a tracker of text changes with their
// cursor movement.
class HLLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit HLLineEdit(QWidget *parent = nullptr);

    HLTextChangeTracker *tracker() const { return m_tracker; }
    HLShortcutEventFilter *shortcutFilter() const { return m_shortcutFilter; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    HLTextChangeTracker *m_tracker;
    HLShortcutEventFilter *m_shortcutFilter;
};
