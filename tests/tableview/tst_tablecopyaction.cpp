/*
 * Drives TableCopyAction on a QTableView over a 3 x 4 QStandardItemModel, selecting cells through
 * the view's selection model and reading QApplication's clipboard after trigger() or copy(). The
 * expected text puts the selected rows top to bottom, joined by newlines, and the cells of each
 * row left to right, joined by tabs; hidden rows and columns are left out and no placeholders fill
 * the gaps. init and cleanup rebuild the model and view for each test function, so selections and
 * hidden sections never carry over. A tree case checks that hiddenness is read under each row's
 * own parent.
 */
#include "tableview/tablecopyaction.h"

#include <QApplication>
#include <QClipboard>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>

// Copies selections of a 3 x 4 table of "rNcM" texts.
class tst_TableCopyAction : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copiesSelection_data();
    void copiesSelection();
    void emptySelectionLeavesClipboard();
    void treeLeavesOutHiddenChildRows_data();
    void treeLeavesOutHiddenChildRows();
    void shortcutAndTexts();

private:
    QStandardItemModel *m_model = nullptr;
    QTableView *m_view = nullptr;
};

void tst_TableCopyAction::init()
{
    // Fills each cell with r<row>c<column>, so every copied cell names its own position.
    m_model = new QStandardItemModel(3, 4, this);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            m_model->setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
    }
    // The view has no parent and is deleted in cleanup.
    m_view = new QTableView;
    m_view->setModel(m_model);
}

void tst_TableCopyAction::cleanup()
{
    // The view goes before the model it shows.
    delete m_view;
    m_view = nullptr;
    delete m_model;
    m_model = nullptr;
}

using Cells = QList<QPair<int, int>>;

void tst_TableCopyAction::copiesSelection_data()
{
    QTest::addColumn<Cells>("cells");
    QTest::addColumn<int>("hiddenColumn");
    QTest::addColumn<int>("hiddenRow");
    QTest::addColumn<QString>("expected");

    // The cells are selected out of order; the copy still comes out in row order, then column
    // order.
    QTest::newRow("two rows of three")
            << Cells{{1, 2}, {0, 0}, {1, 1}, {0, 2}, {1, 0}, {0, 1}} << -1 << -1
            << QStringLiteral("r0c0\tr0c1\tr0c2\nr1c0\tr1c1\tr1c2");
    QTest::newRow("one cell") << Cells{{2, 3}} << -1 << -1 << QStringLiteral("r2c3");
    QTest::newRow("hidden column left out") << Cells{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}
                                            << 1 << -1 << QStringLiteral("r0c0\tr0c2\nr1c0\tr1c2");
    QTest::newRow("hidden row left out")
            << Cells{{0, 0}, {1, 0}, {2, 0}} << -1 << 1 << QStringLiteral("r0c0\nr2c0");
    // Columns 0 and 3 are joined by a single tab, with nothing for the columns in between.
    QTest::newRow("non-adjacent cells of one row")
            << Cells{{2, 3}, {2, 0}} << -1 << -1 << QStringLiteral("r2c0\tr2c3");
    // Each cell goes on its own line, row 0 first, regardless of selection order or column.
    QTest::newRow("cells of different rows and columns")
            << Cells{{2, 1}, {0, 3}} << -1 << -1 << QStringLiteral("r0c3\nr2c1");
}

void tst_TableCopyAction::copiesSelection()
{
    QFETCH(Cells, cells);
    QFETCH(int, hiddenColumn);
    QFETCH(int, hiddenRow);
    QFETCH(QString, expected);

    if (hiddenColumn >= 0)
        m_view->setColumnHidden(hiddenColumn, true);
    if (hiddenRow >= 0)
        m_view->setRowHidden(hiddenRow, true);
    for (const auto &cell : cells)
        m_view->selectionModel()->select(m_model->index(cell.first, cell.second),
                                         QItemSelectionModel::Select);

    TableCopyAction action(m_view);
    // Clearing first means an expected text can only come from this copy.
    QApplication::clipboard()->clear();
    action.trigger();
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

void tst_TableCopyAction::emptySelectionLeavesClipboard()
{
    TableCopyAction action(m_view);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // With nothing selected, the text already on the clipboard stays.
    action.copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    // A selection that lies wholly in a hidden column counts as none.
    m_view->setColumnHidden(2, true);
    m_view->selectionModel()->select(m_model->index(0, 2), QItemSelectionModel::Select);
    action.copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
}

void tst_TableCopyAction::treeLeavesOutHiddenChildRows_data()
{
    QTest::addColumn<int>("hiddenChild");
    QTest::addColumn<int>("hiddenTop");
    QTest::addColumn<QString>("expected");
    // Child 1 of the first top-level row is hidden, so k1 drops out.
    QTest::newRow("a hidden child row left out") << 1 << -1 << QStringLiteral("k0\nk2");
    // Row 1 hidden at the top level is another row than row 1 of a child list.
    QTest::newRow("children of a row whose top-level twin is hidden kept")
            << -1 << 1 << QStringLiteral("k0\nk1\nk2");
}

// Rows of a tree are hidden under their parent: the copy asks there.
void tst_TableCopyAction::treeLeavesOutHiddenChildRows()
{
    QFETCH(int, hiddenChild);
    QFETCH(int, hiddenTop);
    QFETCH(QString, expected);
    QStandardItemModel model;
    for (int top = 0; top < 3; ++top)
        model.appendRow(new QStandardItem(QStringLiteral("p%1").arg(top)));
    QStandardItem *parent = model.item(0);
    for (int child = 0; child < 3; ++child)
        parent->appendRow(new QStandardItem(QStringLiteral("k%1").arg(child)));
    QTreeView tree;
    tree.setModel(&model);
    tree.expandAll();
    if (hiddenChild >= 0)
        tree.setRowHidden(hiddenChild, parent->index(), true);
    if (hiddenTop >= 0)
        tree.setRowHidden(hiddenTop, QModelIndex(), true);
    for (int child = 0; child < 3; ++child)
        tree.selectionModel()->select(model.index(child, 0, parent->index()),
                                      QItemSelectionModel::Select);

    TableCopyAction action(&tree);
    // selectionText gives the same text without touching the clipboard.
    QCOMPARE(action.selectionText(), expected);
    QApplication::clipboard()->clear();
    action.trigger();
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

void tst_TableCopyAction::shortcutAndTexts()
{
    TableCopyAction action(m_view);
    QCOMPARE(action.parent(), m_view);
    QCOMPARE(action.shortcut(), QKeySequence(QKeySequence::Copy));
    // The shortcut acts only while the view itself has focus.
    QCOMPARE(action.shortcutContext(), Qt::WidgetShortcut);
    QCOMPARE(action.text(), QStringLiteral("&Copy"));
    QCOMPARE(action.statusTip(), QStringLiteral("Copy selected text"));
}

QTEST_MAIN(tst_TableCopyAction)
#include "tst_tablecopyaction.moc"
