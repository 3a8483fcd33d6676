#pragma once

#include <QModelIndex>
#include <QObject>

class QTableView;

// Keeps a row selected in a table while rows come and go.
class TableRowChangeSelector : public QObject
{
    Q_OBJECT

public:
    // Connects to the view's model; the selector becomes the view's child.
    explicit TableRowChangeSelector(QTableView *view);

public slots:
    void onRowInserted(const QModelIndex &parent, int first, int last);
    void onRowRemoved(const QModelIndex &parent, int first, int last);
    void onRowMoved(const QModelIndex &parent, int start, int end, const QModelIndex &destination,
                    int row);
    void onReset();
    void selectRow(int row);

private:
    QTableView *m_view;
};
