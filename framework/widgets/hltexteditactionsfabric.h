#pragma once

#include "framework/widgets/hltexteditactions.h"
#include "framework/widgets/hltexteditstate.h"

#include <QObject>

class QAction;
class QContextMenuEvent;
class QMenu;
class QWidget;

// Makes the standard text-edit actions and the short context menu of the
// program's line edits. Texts come from Qt's own line-edit catalogue.
class HLTextEditActionsFabric : public QObject
{
    Q_OBJECT

public:
    static HLTextEditActionsFabric *instance();

    QAction *createCutAction(QWidget *parent) const;
    QAction *createCopyAction(QWidget *parent) const;
    QAction *createPasteAction(QWidget *parent) const;
    QAction *createDeleteAction(QWidget *parent) const;
    QAction *createSelectAllAction(QWidget *parent) const;

    void createActions(HLTextEditActions &out, QWidget *parent, const HLTextEditState &state) const;
    void updateActions(const HLTextEditActions &actions, const HLTextEditState &state) const;
    QMenu *createContextMenu(QWidget *parent, HLTextEditActions &out,
                             const HLTextEditState &state) const;
    void showContextMenu(QMenu *menu, QContextMenuEvent *event) const;

private:
    HLTextEditActionsFabric() = default;
};
