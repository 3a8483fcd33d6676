/*
 * Builds text-edit actions in three steps. createActions decides which actions exist from the
 * widget's state, updateActions decides which are enabled, and createContextMenu runs both and
 * fills a menu. The actions are parented to the given widget, not to the menu, so closing the menu
 * does not delete them. showContextMenu pops the menu up without waiting and lets it delete itself
 * when closed. One shared instance serves every widget.
 */
#include "framework/widgets/hltexteditactionsfabric.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>

namespace {

QAction *makeAction(QWidget *parent, const QString &text, QKeySequence::StandardKey key,
                    const char *iconName)
{
    auto *action = new QAction(text, parent);
    // The shortcut is the platform's standard key binding for the edit command.
    action->setShortcut(QKeySequence(key));
    if (iconName) {
        // Desktops without an icon theme give no icon.
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(iconName));
        if (!icon.isNull())
            action->setIcon(icon);
    }
    return action;
}

} // namespace

HLTextEditActionsFabric *HLTextEditActionsFabric::instance()
{
    static HLTextEditActionsFabric fabric;
    return &fabric;
}

QAction *HLTextEditActionsFabric::createCutAction(QWidget *parent) const
{
    return makeAction(parent, QCoreApplication::translate("QLineEdit", "Cu&t"), QKeySequence::Cut,
                      "edit-cut");
}

QAction *HLTextEditActionsFabric::createCopyAction(QWidget *parent) const
{
    return makeAction(parent, QCoreApplication::translate("QLineEdit", "&Copy"), QKeySequence::Copy,
                      "edit-copy");
}

QAction *HLTextEditActionsFabric::createPasteAction(QWidget *parent) const
{
    return makeAction(parent, QCoreApplication::translate("QLineEdit", "&Paste"),
                      QKeySequence::Paste, "edit-paste");
}

QAction *HLTextEditActionsFabric::createDeleteAction(QWidget *parent) const
{
    return makeAction(parent, QCoreApplication::translate("QLineEdit", "Delete"),
                      QKeySequence::Delete, "edit-delete");
}

QAction *HLTextEditActionsFabric::createSelectAllAction(QWidget *parent) const
{
    return makeAction(parent, QCoreApplication::translate("QLineEdit", "Select All"),
                      QKeySequence::SelectAll, nullptr);
}

void HLTextEditActionsFabric::createActions(HLTextEditActions &out, QWidget *parent,
                                            const HLTextEditState &state) const
{
    // Reset first, so no action made by a previous call stays in out.
    out = HLTextEditActions();
    // A read-only widget gets no Cut, Paste or Delete; with selectionActions off there is no Copy
    // or Select All.
    if (!state.readOnly)
        out.cut = createCutAction(parent);
    if (state.selectionActions)
        out.copy = createCopyAction(parent);
    if (!state.readOnly) {
        out.paste = createPasteAction(parent);
        out.del = createDeleteAction(parent);
    }
    if (state.selectionActions)
        out.selectAll = createSelectAllAction(parent);
}

void HLTextEditActionsFabric::updateActions(const HLTextEditActions &actions,
                                            const HLTextEditState &state) const
{
    if (actions.cut)
        actions.cut->setEnabled(!state.readOnly && state.hasSelection);
    if (actions.copy)
        actions.copy->setEnabled(state.copyAllowed && state.hasSelection);
    if (actions.paste) {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        // Paste needs a writable widget and non-empty clipboard text; with no clipboard it stays
        // disabled.
        actions.paste->setEnabled(!state.readOnly && clipboard && !clipboard->text().isEmpty());
    }
    if (actions.del)
        actions.del->setEnabled(!state.readOnly && state.hasSelection);
    // Select All is disabled only when everything is already selected, an empty text included.
    if (actions.selectAll)
        actions.selectAll->setEnabled(!state.allSelected);
}

QMenu *HLTextEditActionsFabric::createContextMenu(QWidget *parent, HLTextEditActions &out,
                                                  const HLTextEditState &state) const
{
    auto *menu = new QMenu(parent);
    createActions(out, parent, state);
    updateActions(out, state);
    // Cut, Copy, Paste and Delete come first, in that order, with absent ones skipped.
    for (QAction *action : {out.cut, out.copy, out.paste, out.del}) {
        if (action)
            menu->addAction(action);
    }
    // The separator appears only after at least one edit action, so a read-only edit with
    // selection actions shows Copy, a separator and Select All.
    if (!menu->isEmpty())
        menu->addSeparator();
    if (out.selectAll)
        menu->addAction(out.selectAll);
    return menu;
}

void HLTextEditActionsFabric::showContextMenu(QMenu *menu, QContextMenuEvent *event) const
{
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup returns at once, so the caller's connections must already be in place.
    menu->popup(event->globalPos());
}
