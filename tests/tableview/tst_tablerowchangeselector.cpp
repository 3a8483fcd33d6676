/*
 * Checks that a TableRowChangeSelector attached to a row-selecting, single-selection QTableView
 * moves the selection to the row touched by each model change: appended, inserted, removed and
 * moved rows, and model resets. It also checks that such a change pulls keyboard focus into the
 * table. Each test gives the view its model first and only then constructs the selector. The test
 * reads the results back through the view's selection model.
 */
#include "tableview/tablerowchangeselector.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QTableView>
#include <QTest>

class tst_TableRowChangeSelector : public QObject
{
    Q_OBJECT

private slots:
    void selectsRowAfterChanges();
    void severalRowsAndMiddleRemovals();
    void movedRowStaysSelected_data();
    void movedRowStaysSelected();
    void resetSelectsTheFirstRow();
    void rowChangeTakesTheFocus();
};

// Returns the only selected row, or -1 when no row or more than one row is selected, so a test can
// tell an empty selection from a stray extra one.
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
    // Each append selects the row just added, so after five appends the last one, row 4, is
    // selected.
    QCOMPARE(selectedRow(view), 4);

    model.insertRow(1, new QStandardItem(QStringLiteral("x")));
    // Insertion moves the selection to the new row even though row 4 was selected before.
    QCOMPARE(selectedRow(view), 1);

    // Removing the last rows selects the new last row.
    model.removeRows(4, 2);
    // Six rows (0 to 5) minus rows 4 and 5 leaves four, so the new last row is 3.
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(selectedRow(view), 3);

    model.removeRows(0, 1);
    // Removing the top row selects the row that moved up into place 0.
    QCOMPARE(selectedRow(view), 0);

    // Emptying the model selects nothing and does not fail.
    model.removeRows(0, model.rowCount());
    QCOMPARE(selectedRow(view), -1);
}

static void rowSelecting(QTableView &view)
{
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
}

// Rows inserted together select the first of them; a removal in the middle
// selects the row that took the removed one's place.
void tst_TableRowChangeSelector::severalRowsAndMiddleRemovals()
{
    QStandardItemModel model(0, 1);
    QTableView view;
    rowSelecting(view);
    view.setModel(&model);
    new TableRowChangeSelector(&view);
    for (int i = 0; i < 3; ++i)
        model.appendRow(new QStandardItem(QString::number(i)));
    model.insertRows(1, 3);
    QCOMPARE(model.rowCount(), 6);
    // Three rows inserted at 1 give six rows, and the first inserted one, row 1, is selected.
    QCOMPARE(selectedRow(view), 1);
    model.removeRows(2, 2);
    // Rows 2 and 3 were the last two blank rows inserted; the former row 4, holding "1", slides
    // into row 2 and is selected.
    QCOMPARE(selectedRow(view), 2);
    // Removing the very last row selects the new last one, one above.
    model.removeRows(3, 1);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(selectedRow(view), 2);
}

void tst_TableRowChangeSelector::movedRowStaysSelected_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("lands");
    // The destination counts the rows before the move.
    QTest::newRow("down to the end") << 0 << 4 << 3;
    QTest::newRow("down one") << 1 << 3 << 2;
    QTest::newRow("up to the top") << 3 << 0 << 0;
    QTest::newRow("up one") << 2 << 1 << 1;
}

void tst_TableRowChangeSelector::movedRowStaysSelected()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, lands);
    QStringListModel model({"a", "b", "c", "d"});
    QTableView view;
    rowSelecting(view);
    view.setModel(&model);
    new TableRowChangeSelector(&view);
    const QString moved = model.index(from, 0).data().toString();
    QVERIFY(model.moveRows(QModelIndex(), from, 1, QModelIndex(), to));
    // Checks that the model itself put the moved string at lands, so the selection is compared
    // with where the row really went.
    QCOMPARE(model.index(lands, 0).data().toString(), moved);
    QCOMPARE(selectedRow(view), lands);
}

void tst_TableRowChangeSelector::resetSelectsTheFirstRow()
{
    QStringListModel model({"a", "b"});
    QTableView view;
    rowSelecting(view);
    view.setModel(&model);
    new TableRowChangeSelector(&view);
    // Row 1 is selected by hand before the reset to show that the reset does not keep it.
    view.selectRow(1);
    model.setStringList({"x", "y", "z"});
    // setStringList resets the model; the first row is selected regardless of the earlier row 1.
    QCOMPARE(selectedRow(view), 0);
    model.setStringList({});
    QCOMPARE(selectedRow(view), -1);
}

// The table takes the keyboard focus with its new row, from a neighbour
// that had it.
void tst_TableRowChangeSelector::rowChangeTakesTheFocus()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit;
    auto *view = new QTableView;
    layout->addWidget(edit);
    layout->addWidget(view);
    QStandardItemModel model(0, 1);
    rowSelecting(*view);
    view->setModel(&model);
    new TableRowChangeSelector(view);
    // Focus only moves between widgets of a shown window, so the test waits for it to be exposed
    // before giving the line edit focus.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    QCOMPARE(window.focusWidget(), edit);
    model.appendRow(new QStandardItem(QStringLiteral("a")));
    // Appending a row takes the focus away from the line edit.
    QCOMPARE(window.focusWidget(), view);
    QCOMPARE(selectedRow(*view), 0);
}

QTEST_MAIN(tst_TableRowChangeSelector)
#include "tst_tablerowchangeselector.moc"
