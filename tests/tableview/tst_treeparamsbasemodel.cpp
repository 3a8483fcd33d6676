/*
 * Tests TreeParamsBaseModel and TreeParamsSelectedItem on a small tree built in the test. Node
 * owns its children and lets the model walk parents and rows. NameColumn and StateColumn are the
 * column objects added to Model; the order they are added in sets the column order, Name then
 * State. The model tests cover indexes, parents, header data, flags, setData notices and
 * setupView. The item tests cover how a node's check state comes from its checkable children, how
 * a change climbs to the root, and when checkStateChanged is emitted.
 */
#include "tableview/checkboxitemdelegate.h"
#include "tableview/tableparameterbool.h"
#include "tableview/treeparamsbasemodel.h"
#include "tableview/treeparamsselecteditem.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QHeaderView>
#include <QTreeView>

#include <memory>
#include <vector>

// A tiny owning tree node.
class Node : public TreeParamsSelectedItem
{
public:
    // Registers the new node with its parent, which from then on owns it through m_children.
    // Children are added in creation order, and that order gives their rows. A node without a
    // parent, such as a root, belongs to whoever made it.
    Node(Node *parent, const QString &name, int state = Qt::Unchecked, bool checkable = true)
        : TreeParamsSelectedItem(state, checkable)
        , m_parent(parent)
        , name(name)
    {
        if (parent)
            parent->m_children.emplace_back(this);
    }

    TreeParamsBaseItem *parentItem() const override { return m_parent; }
    int childCount() const override { return int(m_children.size()); }
    TreeParamsBaseItem *child(int row) const override
    {
        // Rows outside 0 to childCount()-1 give nullptr instead of throwing from at().
        return row >= 0 && row < childCount() ? m_children.at(size_t(row)).get() : nullptr;
    }
    // Sets the node's own state through setCheckStateValue; the tests below show the new value
    // then climbs to the parents.
    void setState(int state) { setCheckStateValue(state); }
    // Drops the node from the children list but keeps it alive.
    Node *detach(int row)
    {
        // release hands ownership to the caller before erase drops the now-empty unique_ptr;
        // m_parent still points at the old parent.
        Node *node = m_children.at(size_t(row)).release();
        m_children.erase(m_children.begin() + row);
        return node;
    }

    // When true, acceptCheckState turns down every state, so the node keeps its current one; its
    // parent still re-derives, as refusedStateStillClimbs shows.
    bool refuse = false;
    bool acceptCheckState(int) override { return !refuse; }

private:
    Node *m_parent;
    std::vector<std::unique_ptr<Node>> m_children;

public:
    // The text shown and edited in column 0.
    QString name;
};

// Column 0 shows the node's name for display and editing. rowUpdates and cellUpdates set what
// updatesRow and updatesCell report, so setDataNotices can try each pair.
class NameColumn : public TableParameter<TreeParamsBaseItem *>
{
public:
    bool rowUpdates = false;
    bool cellUpdates = false;
    QString name() const override { return QStringLiteral("Name"); }
    bool updatesRow() const override { return rowUpdates; }
    bool updatesCell() const override { return cellUpdates; }
    // setupView uses this as the column's width.
    int width() const override { return 150; }
    QVariant value(TreeParamsBaseItem *item, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return static_cast<Node *>(item)->name;
        return QVariant();
    }
    // Accepts only EditRole; any other role returns false, and setData then reports failure.
    bool setValue(TreeParamsBaseItem *item, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        static_cast<Node *>(item)->name = value.toString();
        return true;
    }
};

// Column 1 is read-only: it shows the check state as a number under DisplayRole and has a header
// tooltip.
class StateColumn : public TableParameter<TreeParamsBaseItem *>
{
public:
    QString name() const override { return QStringLiteral("State"); }
    QString headerToolTip() const override { return QStringLiteral("Check state"); }
    QVariant value(TreeParamsBaseItem *item, int role) const override
    {
        if (role == Qt::DisplayRole)
            return static_cast<Node *>(item)->checkState();
        return QVariant();
    }
};

class Model : public TreeParamsBaseModel
{
public:
    // The root that has no index of its own; its children are the top-level rows.
    Node root{nullptr, QStringLiteral("root")};
    // Kept so that tests can switch the name column's update flags after it is added.
    NameColumn *nameColumn = new NameColumn;

    // The order of addParam calls is the column order: Name is column 0, State is column 1.
    Model()
    {
        addParam(nameColumn);
        addParam(new StateColumn);
    }
    // const_cast is needed because root is a member and this method is const.
    TreeParamsBaseItem *rootItem() const override { return const_cast<Node *>(&root); }
};

class tst_TreeParamsBaseModel : public QObject
{
    Q_OBJECT

private slots:
    void underModelTester();
    void parentsAndRows();
    void headerData();
    void setDataNotices_data();
    void setDataNotices();
    void setupView();
    void derivedCheckState_data();
    void derivedCheckState();
    void changeClimbsToRoot();
    void refusedStateStillClimbs();
    void setCheckable();
    void setupViewGivesDelegatesAndWidths();
    void onlyTheFirstColumnHasChildren();
    void flagsAndDataOfEachIndex();
    void eachChangeToldOnceUpTheTree();
    void refusedOrChildlessTellsNothing();
};

void tst_TreeParamsBaseModel::underModelTester()
{
    Model model;
    auto *a = new Node(&model.root, QStringLiteral("a"));
    new Node(a, QStringLiteral("a1"));
    new Node(a, QStringLiteral("a2"));
    new Node(&model.root, QStringLiteral("b"));
    // QAbstractItemModelTester checks the model's structure now and on each later change, and
    // fails the running test through QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.rowCount(model.index(0, 0)), 2);
    QCOMPARE(model.index(1, 0, model.index(0, 0)).data().toString(), QStringLiteral("a2"));
    QVERIFY(!model.index(2, 0).isValid());
    // Column 2 is one past the two columns; row 2 is one past the two top-level rows.
    QVERIFY(!model.index(0, 2).isValid());
    QVERIFY(!model.index(-1, 0).isValid());
}

void tst_TreeParamsBaseModel::parentsAndRows()
{
    Model model;
    auto *a = new Node(&model.root, QStringLiteral("a"));
    auto *b = new Node(&model.root, QStringLiteral("b"));
    auto *b1 = new Node(b, QStringLiteral("b1"));
    // A top-level node's parent is the root: invalid.
    QVERIFY(!model.parent(model.indexForItem(a, 0)).isValid());
    const QModelIndex b1Index = model.indexForItem(b1, 1);
    QCOMPARE(b1Index.column(), 1);
    // The parent of a column-1 index is the parent item's column-0 index.
    QCOMPARE(model.parent(b1Index), model.indexForItem(b, 0));
    QCOMPARE(TreeParamsBaseModel::rowOf(b), 1);
    // The invalid index stands for the root, and the root gets no valid index of its own.
    QCOMPARE(model.itemForIndex(QModelIndex()), &model.root);
    QVERIFY(!model.indexForItem(&model.root, 0).isValid());

    // A node missing from its parent's children counts as row 0.
    std::unique_ptr<Node> lost(b->detach(0));
    QCOMPARE(TreeParamsBaseModel::rowOf(lost.get()), 0);
}

void tst_TreeParamsBaseModel::headerData()
{
    Model model;
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("State"));
    // The tooltip ignores orientation: section 1 of a vertical header gives the column's tooltip.
    QCOMPARE(model.headerData(1, Qt::Vertical, Qt::ToolTipRole).toString(),
             QStringLiteral("Check state"));
    // Sections outside 0 to 1 give an invalid QVariant.
    QVERIFY(!model.headerData(2, Qt::Horizontal, Qt::DisplayRole).isValid());
    QVERIFY(!model.headerData(-1, Qt::Vertical, Qt::DisplayRole).isValid());
}

void tst_TreeParamsBaseModel::setDataNotices_data()
{
    QTest::addColumn<bool>("rowUpdates");
    QTest::addColumn<bool>("cellUpdates");
    QTest::addColumn<int>("lastColumn");
    // As in the table models: the row where the column says it changes the
    // row, else the one cell edited.
    QTest::newRow("updates row: the whole row") << true << false << 1;
    QTest::newRow("updates row and cell: the row wins") << true << true << 1;
    QTest::newRow("updates cell: the cell") << false << true << 0;
    QTest::newRow("updates neither: the cell") << false << false << 0;
}

void tst_TreeParamsBaseModel::setDataNotices()
{
    QFETCH(bool, rowUpdates);
    QFETCH(bool, cellUpdates);
    QFETCH(int, lastColumn);
    Model model;
    auto *a = new Node(&model.root, QStringLiteral("a"));
    auto *a1 = new Node(a, QStringLiteral("a1"));
    model.nameColumn->rowUpdates = rowUpdates;
    model.nameColumn->cellUpdates = cellUpdates;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex index = model.indexForItem(a1, 0);
    QVERIFY(model.setData(index, QStringLiteral("renamed"), Qt::EditRole));
    QCOMPARE(a1->name, QStringLiteral("renamed"));
    // One setData gives exactly one dataChanged, spanning a1's row from column 0 to lastColumn; 1
    // is the model's last column.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), model.indexForItem(a1, 0));
    QCOMPARE(changed.first().at(1).toModelIndex(), model.indexForItem(a1, lastColumn));
    // NameColumn refuses a DisplayRole edit and the model refuses an invalid index; neither emits,
    // so the count stays 1.
    QVERIFY(!model.setData(index, QStringLiteral("x"), Qt::DisplayRole));
    QVERIFY(!model.setData(QModelIndex(), QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(changed.count(), 1);
}

void tst_TreeParamsBaseModel::setupView()
{
    Model model;
    QTreeView view;
    model.setupView(&view);
    QCOMPARE(view.model(), &model);
    // setupView sets the model on the view and gives column 0 NameColumn's width of 150.
    QCOMPARE(view.columnWidth(0), 150);
}

void tst_TreeParamsBaseModel::derivedCheckState_data()
{
    // Each row gives the children's states and checkability, the parent's state before, and the
    // state expected after updateCheckState. The values 0, 1 and 2 are Qt::Unchecked,
    // Qt::PartiallyChecked and Qt::Checked.
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QList<bool>>("checkable");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("expected");
    // The non-checkable 0 is ignored, so two checked children make the parent checked.
    QTest::newRow("2, 2 and a non-checkable 0")
            << QList<int>{2, 2, 0} << QList<bool>{true, true, false} << 0 << 2;
    QTest::newRow("2 and 0 give partial") << QList<int>{2, 0} << QList<bool>{true, true} << 0 << 1;
    QTest::newRow("all unchecked") << QList<int>{0, 0} << QList<bool>{true, true} << 2 << 0;
    QTest::newRow("only non-checkable children keep the state")
            << QList<int>{2, 2} << QList<bool>{false, false} << 0 << 0;
    QTest::newRow("only non-checkable children keep a checked state")
            << QList<int>{0, 0} << QList<bool>{false, false} << 2 << 2;
    QTest::newRow("partial child gives partial")
            << QList<int>{1, 1} << QList<bool>{true, true} << 0 << 1;
}

void tst_TreeParamsBaseModel::derivedCheckState()
{
    QFETCH(QList<int>, states);
    QFETCH(QList<bool>, checkable);
    QFETCH(int, before);
    QFETCH(int, expected);
    // The parent lives on the stack and owns the children made below, which go with it.
    Node parent(nullptr, QStringLiteral("p"), before);
    for (int i = 0; i < states.size(); ++i)
        new Node(&parent, QString::number(i), states.at(i), checkable.at(i));
    // The spy starts after the children are made, and the count check below shows that adding them
    // did not re-derive the parent.
    QSignalSpy spy(&parent, &TreeParamsSelectedItem::checkStateChanged);
    parent.updateCheckState();
    QCOMPARE(parent.checkState(), expected);
    // The signal comes only when the derived state differs from the old one.
    QCOMPARE(spy.count(), expected == before ? 0 : 1);
}

void tst_TreeParamsBaseModel::changeClimbsToRoot()
{
    Node root(nullptr, QStringLiteral("root"), 0);
    auto *mid = new Node(&root, QStringLiteral("mid"), 0);
    auto *leaf1 = new Node(mid, QStringLiteral("l1"), 0);
    new Node(mid, QStringLiteral("l2"), 0);
    leaf1->setState(2);
    // l1 checked and l2 unchecked make mid partial; mid is root's only child, so root is partial
    // too.
    QCOMPARE(mid->checkState(), 1);
    QCOMPARE(root.checkState(), 1);
}

void tst_TreeParamsBaseModel::refusedStateStillClimbs()
{
    Node root(nullptr, QStringLiteral("root"), 0);
    auto *mid = new Node(&root, QStringLiteral("mid"), 0);
    // other is checked from the start, so root's derivation sees 0 from mid and 2 from other.
    new Node(&root, QStringLiteral("other"), 2);
    auto *leaf = new Node(mid, QStringLiteral("leaf"), 0);
    mid->refuse = true;
    leaf->setState(2);
    // mid refuses the checked state its only child would give it, and stays 0.
    QCOMPARE(mid->checkState(), 0);
    // The root re-derived from mid (0) and other (2).
    QCOMPARE(root.checkState(), 1);
}

void tst_TreeParamsBaseModel::setCheckable()
{
    Node root(nullptr, QStringLiteral("root"), 2);
    auto *a = new Node(&root, QStringLiteral("a"), 2);
    auto *b = new Node(&root, QStringLiteral("b"), 0, false);
    QSignalSpy spy(b, &TreeParamsSelectedItem::checkStateChanged);
    // Setting the same checkability again emits nothing.
    b->setCheckable(false);
    QCOMPARE(spy.count(), 0);
    b->setCheckable(true);
    // Making b checkable emits b's own signal once. It also brings b's unchecked state into the
    // root's derivation beside a's checked one, so the root goes from 2 to partial.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(root.checkState(), 1);
    // a is only needed for its checked state in that derivation.
    Q_UNUSED(a)
}

// A bool column that refuses edits; the test below checks that setupView gives it a
// CheckBoxItemDelegate and a width of 40.
class CheckedColumn : public TableParameterBool<TreeParamsBaseItem *>
{
public:
    QString name() const override { return QStringLiteral("Checked"); }
    bool boolValue(TreeParamsBaseItem *item) const override
    {
        return static_cast<Node *>(item)->checkState() == Qt::Checked;
    }
    bool setBoolValue(TreeParamsBaseItem *, bool) override { return false; }
};

void tst_TreeParamsBaseModel::setupViewGivesDelegatesAndWidths()
{
    Model model;
    model.addParam(new CheckedColumn);
    QTreeView view;
    // Read before setupView: State sets no width of its own, so it should keep this one.
    const int defaultWidth = view.header()->defaultSectionSize();
    model.setupView(&view);
    QCOMPARE(view.columnWidth(0), 150);
    QCOMPARE(view.columnWidth(1), defaultWidth);
    QCOMPARE(view.columnWidth(2), 40);
    QVERIFY(!view.itemDelegateForColumn(0));
    QVERIFY(!view.itemDelegateForColumn(1));
    auto *delegate = qobject_cast<CheckBoxItemDelegate *>(view.itemDelegateForColumn(2));
    QVERIFY(delegate);
    // The delegate is parented to the view.
    QCOMPARE(delegate->parent(), &view);
    QCOMPARE(model.columnCount(), 3);
}

void tst_TreeParamsBaseModel::onlyTheFirstColumnHasChildren()
{
    Model model;
    auto *a = new Node(&model.root, QStringLiteral("a"));
    new Node(a, QStringLiteral("a1"));
    new Node(a, QStringLiteral("a2"));
    QCOMPARE(model.rowCount(model.index(0, 0)), 2);
    // Only column-0 indexes have children; a column-1 index reports none.
    QCOMPARE(model.rowCount(model.index(0, 1)), 0);
    // The last child and one past it; the last column and one past it.
    QVERIFY(model.index(1, 0, model.index(0, 0)).isValid());
    QVERIFY(!model.index(2, 0, model.index(0, 0)).isValid());
    QVERIFY(model.index(0, 1).isValid());
    QVERIFY(!model.index(0, 2).isValid());
    // A child index in column 1 still has its parent's column-0 index as its parent.
    QCOMPARE(model.parent(model.index(1, 1, model.index(0, 0))), model.index(0, 0));
    QVERIFY(!model.parent(QModelIndex()).isValid());
}

void tst_TreeParamsBaseModel::flagsAndDataOfEachIndex()
{
    Model model;
    auto *a = new Node(&model.root, QStringLiteral("a"), Qt::Checked);
    const QModelIndex name = model.indexForItem(a, 0);
    const QModelIndex state = model.indexForItem(a, 1);
    QCOMPARE(name.data().toString(), QStringLiteral("a"));
    QCOMPARE(state.data().toInt(), int(Qt::Checked));
    QCOMPARE(int(model.flags(name)), 0x23);
    // The invalid index, which stands for the root, has no flags and no data.
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
    // A column past the last reaches no column object.
    const QModelIndex past = model.indexForItem(a, 2);
    QVERIFY(!model.data(past, Qt::DisplayRole).isValid());
    QCOMPARE(model.flags(past), Qt::NoItemFlags);
    QVERIFY(!model.setData(past, QStringLiteral("x"), Qt::EditRole));
    // A column without its own tooltip answers with an empty string, and a role the model does not
    // handle gives an invalid QVariant.
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), QString());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::FontRole).isValid());
}

// A leaf's new state is told once by the leaf and once by each node above
// whose derived state changes; the same state again tells nothing.
void tst_TreeParamsBaseModel::eachChangeToldOnceUpTheTree()
{
    // mid and root have one child each, so each derived state follows the leaf exactly and changes
    // once.
    Node root(nullptr, QStringLiteral("root"), 0);
    auto *mid = new Node(&root, QStringLiteral("mid"), 0);
    auto *leaf = new Node(mid, QStringLiteral("leaf"), 0);
    QSignalSpy leafSpy(leaf, &TreeParamsSelectedItem::checkStateChanged);
    QSignalSpy midSpy(mid, &TreeParamsSelectedItem::checkStateChanged);
    QSignalSpy rootSpy(&root, &TreeParamsSelectedItem::checkStateChanged);
    leaf->setState(Qt::Checked);
    QCOMPARE(leafSpy.count(), 1);
    QCOMPARE(midSpy.count(), 1);
    QCOMPARE(rootSpy.count(), 1);
    QCOMPARE(leaf->checkState(), int(Qt::Checked));
    QCOMPARE(mid->checkState(), int(Qt::Checked));
    QCOMPARE(root.checkState(), int(Qt::Checked));
    // Setting the leaf to the state it already has emits nothing anywhere.
    leaf->setState(Qt::Checked);
    QCOMPARE(leafSpy.count(), 1);
    QCOMPARE(midSpy.count(), 1);
    QCOMPARE(rootSpy.count(), 1);
    // Nodes are checkable unless the constructor is told otherwise.
    QVERIFY(leaf->isCheckable());
}

void tst_TreeParamsBaseModel::refusedOrChildlessTellsNothing()
{
    Node root(nullptr, QStringLiteral("root"), 0);
    auto *mid = new Node(&root, QStringLiteral("mid"), 0);
    auto *leaf = new Node(mid, QStringLiteral("leaf"), 0);
    // Because mid refuses, the leaf's checked state leaves it unchecked and silent; root is not
    // watched here.
    mid->refuse = true;
    QSignalSpy midSpy(mid, &TreeParamsSelectedItem::checkStateChanged);
    leaf->setState(Qt::Checked);
    QCOMPARE(midSpy.count(), 0);
    QCOMPARE(mid->checkState(), int(Qt::Unchecked));

    // A node without children keeps its own state.
    Node alone(nullptr, QStringLiteral("alone"), Qt::PartiallyChecked);
    QSignalSpy aloneSpy(&alone, &TreeParamsSelectedItem::checkStateChanged);
    alone.updateCheckState();
    QCOMPARE(alone.checkState(), int(Qt::PartiallyChecked));
    QCOMPARE(aloneSpy.count(), 0);
}

QTEST_MAIN(tst_TreeParamsBaseModel)
#include "tst_treeparamsbasemodel.moc"
