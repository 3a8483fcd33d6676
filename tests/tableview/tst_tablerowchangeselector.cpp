#include "tableview/tablerowchangeselector.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

class tst_TableRowChangeSelector : public QObject
{
    Q_OBJECT

private slots:
    void selectsRowAfterChanges();
};

static int selectedRow(const QTableView &view)
{
    const QModelIndexList rows = view.selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

void tst_TableRowChangeSelector::selectsRowAfterChanges()
{
    QStandardItemModel model(0, 1);
    QTableView view;
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setModel(&model);
    new TableRowChangeSelector(&view);

    for (int i = 0; i < 5; ++i)
        model.appendRow(new QStandardItem(QString::number(i)));
    QCOMPARE(selectedRow(view), 4);

    model.insertRow(1, new QStandardItem(QStringLiteral("x")));
    QCOMPARE(selectedRow(view), 1);

    // Removing the last rows selects the new last row.
    model.removeRows(4, 2);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(selectedRow(view), 3);

    model.removeRows(0, 1);
    QCOMPARE(selectedRow(view), 0);

    // Emptying the model selects nothing and does not fail.
    model.removeRows(0, model.rowCount());
    QCOMPARE(selectedRow(view), -1);
}

QTEST_MAIN(tst_TableRowChangeSelector)
#include "tst_tablerowchangeselector.moc"
