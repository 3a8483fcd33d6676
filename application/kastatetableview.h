#pragma once

#include "tableview/tableparamsview.h"

class KaStateTableColumns;
class QMenu;
class TableParamsModelIface;

// The table of a module state view: read-only, no row header, narrow lamp
// columns sized from the row height, text columns from their contents, the
// last column stretched, and exactly as tall as its rows. The last column
// (the value) is never narrower than its contents need: where the others
// leave it too little room, a scroll bar gives it. A context menu asked for
// by mouse or keyboard is announced with the cell it is for.
class KaStateTableView : public TableParamsView
{
    Q_OBJECT

public:
    explicit KaStateTableView(QWidget *parent = nullptr);

    // Once: the model with its column delegates, and the fixed height.
    void setStateModel(TableParamsModelIface *iface, const KaStateTableColumns *columns);
    // Widths again from the contents, the header texts and the font.
    void fitColumns();
    // Pops up the menu of a cell asked for by cellMenuRequested. The row
    // stays highlighted while the menu is open, to show what it is for, and
    // no longer: a highlight left behind would read as a state.
    void popupMenu(QMenu *menu, const QPoint &globalPos);

    // As wide as all columns, the last at the width its contents need: the
    // module column is laid out from this, and never scrolls sideways.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cellMenuRequested(const QModelIndex &index, const QPoint &globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int contentsWidth() const;
    void fitChangedCells(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void onSectionResized(int column);
    void keepLastColumnWhole();

    const KaStateTableColumns *m_columns = nullptr;
    int m_lastColumnWidth = 0;
    bool m_menuShown = false;
    bool m_keepingLastColumn = false;
};
