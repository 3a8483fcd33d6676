/*
 * Sets up the framework line edit and builds a fresh context menu for each request. The
 * constructor installs a filter on the edit itself for the Undo and Redo keys, and feeds the text
 * and cursor signals to the change tracker. contextMenuEvent describes the edit's state, has the
 * shared actions fabric make the menu and its actions, wires each action to the matching QLineEdit
 * slot and shows the menu.
 */
#include "framework/widgets/hllineedit.h"

#include "framework/widgets/hlshortcuteventfilter.h"
#include "framework/widgets/hltextchangetracker.h"
#include "framework/widgets/hltexteditactionsfabric.h"

#include <QAction>
#include <QMenu>

HLLineEdit::HLLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_tracker(new HLTextChangeTracker(this))
    , m_shortcutFilter(new HLShortcutEventFilter(this))
{
    // The filter sees the edit's key events before the edit does.
    installEventFilter(m_shortcutFilter);
    connect(this, &QLineEdit::textChanged, m_tracker, &HLTextChangeTracker::onWidgetTextChanged);
    connect(this, &QLineEdit::cursorPositionChanged, m_tracker,
            &HLTextChangeTracker::onWidgetPosChanged);
}

void HLLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    HLTextEditState state;
    state.readOnly = isReadOnly();
    // Password and other masked echo modes disable Copy.
    state.copyAllowed = echoMode() == QLineEdit::Normal;
    state.selectionActions = true;
    state.hasSelection = hasSelectedText();
    // An empty text counts as all selected, because both lengths are 0.
    state.allSelected = selectedText().length() == text().length();

    HLTextEditActionsFabric *fabric = HLTextEditActionsFabric::instance();
    HLTextEditActions actions;
    QMenu *menu = fabric->createContextMenu(this, actions, state);
    if (actions.cut)
        connect(actions.cut, &QAction::triggered, this, &QLineEdit::cut);
    if (actions.copy)
        connect(actions.copy, &QAction::triggered, this, &QLineEdit::copy);
    if (actions.paste)
        connect(actions.paste, &QAction::triggered, this, &QLineEdit::paste);
    if (actions.del)
        connect(actions.del, &QAction::triggered, this, &QLineEdit::del);
    if (actions.selectAll)
        connect(actions.selectAll, &QAction::triggered, this, &QLineEdit::selectAll);
    // The actions stay children of this edit; they go with the menu.
    for (QAction *action :
         {actions.cut, actions.copy, actions.paste, actions.del, actions.selectAll}) {
        if (action)
            connect(menu, &QObject::destroyed, action, &QObject::deleteLater);
    }
    fabric->showContextMenu(menu, event);
}
