#pragma once

#include "tableview/treeparamsbaseitem.h"

#include <QObject>

// A tree node with a check mark derived from its checkable children: all
// alike give their state, a mix gives partially checked.
class TreeParamsSelectedItem : public QObject, public TreeParamsBaseItem
{
    Q_OBJECT

public:
    TreeParamsSelectedItem(int checkState, bool checkable);

    int checkState() const { return m_checkState; }
    virtual bool isCheckable() const { return m_checkable; }
    // Re-derives the state from the children and passes a change up.
    virtual void updateCheckState();
    // Whether a derived state may be taken; a subclass may refuse.
    virtual bool acceptCheckState(int state);
    void setCheckable(bool checkable);

signals:
    void checkStateChanged();

protected:
    // Sets the state directly (a user's choice) and tells the parent.
    void setCheckStateValue(int state);

private:
    void updateParent();

    int m_checkState;
    bool m_checkable;
};
