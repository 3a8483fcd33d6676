#pragma once

#include <QAction>

class QAbstractItemView;

// Copies the view's selected cells to the clipboard: cells of a row joined by
// a tab, rows by a newline.
class TableCopyAction : public QAction
{
    Q_OBJECT

public:
    explicit TableCopyAction(QAbstractItemView *view);

    // The text copy() puts on the clipboard; empty when nothing visible is selected.
    QString selectionText() const;

public slots:
    void copy();
    void retranslate();

private:
    QAbstractItemView *m_view;
};
