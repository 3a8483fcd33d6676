/*
 * Exercises the generic table model over a three-column item set: a name column, a yes/no flag
 * column and a checkable column. Each slot builds a fresh model, adds rows, then reads data, flags
 * and headers by role or writes through setData. It checks the dataChanged, rowsInserted and
 * rowsRemoved signals caught by QSignalSpy. Data-driven slots pair a _data function that fills
 * rows of expectations with a body that reads them with QFETCH, so each row runs once on its own
 * model. Boundary rows probe the last valid row or column and one step past each end.
 */
#include "tableparamsfixture.h"
#include "tests/controls/shownastext.h"

#include "tableview/checkboxitemdelegate.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

// Qt Test class: each private slot is one test function, run in declaration order by QTEST_MAIN at
// the end of the file.
class tst_TableParamsModel : public QObject
{
    Q_OBJECT

private slots:
    void underModelTester();
    void disabledItem();
    void readOnlyItems();
    void toolTipFallsThrough();
    void toolTipShowsNamesAsTheyStand_data();
    void toolTipShowsNamesAsTheyStand();
    void boolColumn_data();
    void boolColumn();
    void checkableColumn();
    void changeNotices_data();
    void changeNotices();
    void cellNoticeBounds_data();
    void cellNoticeBounds();
    void headerData();
    void outOfRangeIndexes();
    void modelReadOnlyRefusesEveryEdit();
    void rowNoticeBounds_data();
    void rowNoticeBounds();
    void insertAndRemoveNotices();
    void itemHooksAndPlaces();
    void rowAndColumnLookupBounds();
    void columnDefaults();
};

void tst_TableParamsModel::underModelTester()
{
    // The tester is attached before any change, so every insert, remove, setData and replacement
    // below is checked against Qt's model rules as it happens, and any breach is reported as a Qt
    // Test failure.
    FixtureModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.add(QStringLiteral("a"));
    model.add(QStringLiteral("b"));
    model.add(QStringLiteral("c"));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    // Removing row 1 of a, b, c shifts c up to row 1, which the next check reads.
    model.remove(1);
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("c"));
    QVERIFY(model.setData(model.index(0, 0), QStringLiteral("z"), Qt::EditRole));
    // After replacing all rows with x and y, the row count drops from two to two new rows, which
    // the tester also checks.
    model.replaceAll({QStringLiteral("x"), QStringLiteral("y")});
    QCOMPARE(model.rowCount(), 2);
    model.remove(5); // outside: nothing happens
    QCOMPARE(model.rowCount(), 2);
}

// A disabled item paints with the shared disabled brush, shows no text and no tip, loses editing,
// and refuses writes, so its name stays as added.
void tst_TableParamsModel::disabledItem()
{
    FixtureModel model;
    FixtureItem *item = model.add(QStringLiteral("off"));
    item->enabled = false;
    const QModelIndex index = model.index(0, 0);
    QCOMPARE(index.data(Qt::BackgroundRole).value<QBrush>(),
             TableViewSettings::instance()->disabledBrush());
    // Pins the shared brush's colour, so a change to that default shows up here and not only as a
    // brush mismatch.
    QCOMPARE(TableViewSettings::instance()->disabledBrush().color(), QColor(Qt::lightGray));
    QVERIFY(!index.data(Qt::DisplayRole).isValid());
    QVERIFY(!index.data(Qt::ToolTipRole).isValid());
    // 0x21 is Qt::ItemIsSelectable (0x1) plus Qt::ItemIsEnabled (0x20): the cell stays selectable
    // but lacks Qt::ItemIsEditable (0x2).
    QCOMPARE(int(model.flags(index)), 0x21);
    QVERIFY(!model.setData(index, QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(item->name, QStringLiteral("off"));
}

void tst_TableParamsModel::readOnlyItems()
{
    // Read-only and highlighted backgrounds of their own, which a platform
    // palette may give alike.
    const QPalette platform = QApplication::palette();
    // The guard puts the application palette back when the test returns, even after a failed
    // check, so later slots see the platform palette again.
    const auto restore = qScopeGuard([&platform] { QApplication::setPalette(platform); });
    QPalette palette = platform;
    const QColor readOnly(200, 190, 180);
    const QColor highlighted(170, 180, 210);
    // Two distinct colours so the backgrounds can be told apart; the checks below show the
    // read-only background taken from the Disabled Window brush and the highlighted one from the
    // Inactive Window brush.
    palette.setBrush(QPalette::Disabled, QPalette::Window, readOnly);
    palette.setBrush(QPalette::Inactive, QPalette::Window, highlighted);
    QApplication::setPalette(palette);
    FixtureModel model;
    FixtureItem *shown = model.add(QStringLiteral("shown"));
    shown->readOnly = true;
    shown->displayOnly = true;
    FixtureItem *grey = model.add(QStringLiteral("grey"));
    grey->readOnly = true;
    grey->highlighted = true;
    FixtureItem *lit = model.add(QStringLiteral("lit"));
    lit->highlighted = true;

    // Display-only: normal background, still no edits.
    QVERIFY(!model.index(0, 0).data(Qt::BackgroundRole).isValid());
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x"), Qt::EditRole));
    // Display-only keeps 0x21, selectable and enabled but not editable.
    QCOMPARE(int(model.flags(model.index(0, 0))), 0x21);
    // Read-only wins over highlighted.
    QCOMPARE(model.index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), readOnly);
    // Highlighted alone takes the Inactive Window colour and stays editable: 0x23 adds
    // Qt::ItemIsEditable (0x2) to 0x21.
    QCOMPARE(model.index(2, 0).data(Qt::BackgroundRole).value<QBrush>().color(), highlighted);
    QCOMPARE(int(model.flags(model.index(2, 0))), 0x23);
}

// With no tip of its own, the item's tooltip comes from the column value, asked once; once the
// item has its own tip, that tip is returned and the value is not asked again, so valueCalls stays
// at 1.
void tst_TableParamsModel::toolTipFallsThrough()
{
    FixtureModel model;
    FixtureItem *item = model.add(QStringLiteral("a"));
    // Resets the counter so only the tooltip lookups below are counted.
    model.nameColumn->valueCalls = 0;
    QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("value tip"));
    QCOMPARE(model.nameColumn->valueCalls, 1);
    item->tip = QStringLiteral("own tip");
    QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("own tip"));
    QCOMPARE(model.nameColumn->valueCalls, 1);
}

void tst_TableParamsModel::toolTipShowsNamesAsTheyStand_data()
{
    // Each row gives the item's own tip, the value tip and the text expected on screen; the names
    // carry markup, and the lines row carries a <br> tag and a newline, all expected back
    // unchanged.
    QTest::addColumn<QString>("ownTip");
    QTest::addColumn<QString>("valueTip");
    QTest::addColumn<QString>("shown");
    const QString name = QStringLiteral("NOLA PXIN (<b>P-101</b>)");
    QTest::newRow("own tip") << name << QString() << name;
    QTest::newRow("from the value") << QString() << name << name;
    QTest::newRow("lines") << QStringLiteral("Pump<br>\n  North") << QString()
                           << QStringLiteral("Pump<br>\n  North");
    QTest::newRow("plain") << QStringLiteral("acin-1") << QString() << QStringLiteral("acin-1");
}

// A tool tip that holds a name from outside shows the name as it stands,
// tags and line breaks and all, in the tip that opens over the cell.
void tst_TableParamsModel::toolTipShowsNamesAsTheyStand()
{
    QFETCH(QString, ownTip);
    QFETCH(QString, valueTip);
    QFETCH(QString, shown);
    FixtureModel model;
    FixtureItem *item = model.add(QStringLiteral("a"));
    item->tip = ownTip;
    item->valueTip = valueTip;
    // First compares the tooltip role's string as it would show, then shows a real view and reads
    // the tip that opens over the cell's centre.
    QCOMPARE(shownAsText(model.index(0, 0).data(Qt::ToolTipRole).toString()), shown);
    QTableView view;
    view.setModel(&model);
    view.show();
    // visualRect and the tooltip need a shown, laid-out viewport, so the test waits until the
    // window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QPoint cell = view.visualRect(model.index(0, 0)).center();
    QCOMPARE(shownToolTip(view.viewport(), cell), shown);
    // Hides the tip so it does not carry over into the next data row.
    QToolTip::hideText();
}

void tst_TableParamsModel::boolColumn_data()
{
    // Writes to the yes/no column: only Qt::CheckStateRole is accepted, and it stores true only
    // for 2 (Qt::Checked); 1 (partially checked) is accepted but stores false.
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("stored");
    QTest::newRow("checked") << int(Qt::CheckStateRole) << QVariant(2) << true << true;
    QTest::newRow("partially checked stores false")
            << int(Qt::CheckStateRole) << QVariant(1) << true << false;
    QTest::newRow("edit role refused") << int(Qt::EditRole) << QVariant(true) << false << false;
    QTest::newRow("display role refused")
            << int(Qt::DisplayRole) << QVariant(QStringLiteral("Yes")) << false << false;
}

void tst_TableParamsModel::boolColumn()
{
    QFETCH(int, role);
    QFETCH(QVariant, written);
    QFETCH(bool, accepted);
    QFETCH(bool, stored);
    FixtureModel model;
    FixtureItem *item = model.add(QStringLiteral("a"));
    // Column 1 is the yes/no column; a fresh item reads No and 0 (unchecked).
    const QModelIndex index = model.index(0, 1);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), QStringLiteral("No"));
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), 0);
    QCOMPARE(int(model.flags(index)), 0x23); // editable, not user-checkable
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(model.setData(index, written, role), accepted);
    QCOMPARE(item->flag, stored);
    // An accepted write emits one dataChanged even when the stored value stays false, as in the
    // partially-checked row.
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    // After a stored true, the same cell reads Yes for display, true for edit and 2 for the check
    // role.
    if (stored) {
        QCOMPARE(index.data(Qt::DisplayRole).toString(), QStringLiteral("Yes"));
        QCOMPARE(index.data(Qt::EditRole), QVariant(true));
        QCOMPARE(index.data(Qt::CheckStateRole).toInt(), 2);
    }
}

void tst_TableParamsModel::checkableColumn()
{
    FixtureModel model;
    FixtureItem *item = model.add(QStringLiteral("a"));
    const QModelIndex index = model.index(0, 2);
    // Column 2 is user-checkable: 0x33 is selectable, editable, user-checkable (0x10) and enabled,
    // and writing 2 by the check role stores it in the item's check field.
    QCOMPARE(int(model.flags(index)), 0x33);
    QVERIFY(model.setData(index, 2, Qt::CheckStateRole));
    QCOMPARE(item->check, 2);
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), 2);

    // A read-only checkable cell offers no check box to toggle and refuses writes.
    item->readOnly = true;
    // Read-only drops both Qt::ItemIsEditable and Qt::ItemIsUserCheckable, leaving 0x21, and the
    // check state 2 written before survives the refused write.
    QCOMPARE(int(model.flags(index)), 0x21);
    QVERIFY(!model.setData(index, 0, Qt::CheckStateRole));
    QCOMPARE(item->check, 2);
}

void tst_TableParamsModel::changeNotices_data()
{
    // A name edit is announced according to the column's two switches: a row update spans columns
    // 0 to 2 of the edited row, a cell update covers only column 0, and with both set a single
    // row-wide notice is sent rather than two.
    QTest::addColumn<bool>("rowUpdates");
    QTest::addColumn<bool>("cellUpdates");
    QTest::addColumn<int>("notices");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("lastColumn");
    QTest::newRow("row and cell: row wins") << true << true << 1 << 0 << 2;
    QTest::newRow("row") << true << false << 1 << 0 << 2;
    QTest::newRow("cell") << false << true << 1 << 0 << 0;
    QTest::newRow("neither") << false << false << 0 << 0 << 0;
}

void tst_TableParamsModel::changeNotices()
{
    QFETCH(bool, rowUpdates);
    QFETCH(bool, cellUpdates);
    QFETCH(int, notices);
    QFETCH(int, firstColumn);
    QFETCH(int, lastColumn);
    FixtureModel model;
    model.add(QStringLiteral("a"));
    model.add(QStringLiteral("b"));
    model.nameColumn->rowUpdates = rowUpdates;
    model.nameColumn->cellUpdates = cellUpdates;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(1, 0), QStringLiteral("c"), Qt::EditRole));
    QCOMPARE(changed.count(), notices);
    if (notices) {
        QCOMPARE(changed.first().at(0).toModelIndex(), model.index(1, firstColumn));
        QCOMPARE(changed.first().at(1).toModelIndex(), model.index(1, lastColumn));
        // An empty roles list tells views that any role of the range may have changed.
        QVERIFY(changed.first().at(2).value<QVector<int>>().isEmpty());
    }
}

// A cell notice reaches up to the last row and the last column; one step
// past either end, or a reversed range, tells nothing.
void tst_TableParamsModel::cellNoticeBounds_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("lastColumn");
    QTest::addColumn<bool>("told");
    // Three rows and three columns, so valid rows and columns are 0 to 2; a range such as row 1,
    // columns 1 to 3 is refused whole rather than clipped, unlike the rows notice further down.
    QTest::newRow("last column") << 1 << 2 << 2 << true;
    QTest::newRow("first column past the end") << 1 << 3 << 3 << false;
    QTest::newRow("range ending on the last column") << 1 << 1 << 2 << true;
    QTest::newRow("range ending past the last column") << 1 << 1 << 3 << false;
    QTest::newRow("first column") << 1 << 0 << 0 << true;
    QTest::newRow("column before the first") << 1 << -1 << 0 << false;
    QTest::newRow("last row") << 2 << 0 << 2 << true;
    QTest::newRow("first row past the end") << 3 << 0 << 2 << false;
    QTest::newRow("row before the first") << -1 << 0 << 2 << false;
    QTest::newRow("reversed range") << 1 << 2 << 1 << false;
}

void tst_TableParamsModel::cellNoticeBounds()
{
    QFETCH(int, row);
    QFETCH(int, firstColumn);
    QFETCH(int, lastColumn);
    QFETCH(bool, told);
    FixtureModel model;
    model.add(QStringLiteral("a"));
    model.add(QStringLiteral("b"));
    model.add(QStringLiteral("c"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // cellsChanged takes one row and a first and last column.
    model.cellsChanged(row, firstColumn, lastColumn);
    QCOMPARE(changed.count(), told ? 1 : 0);
    if (told) {
        QCOMPARE(changed.first().at(0).toModelIndex(), model.index(row, firstColumn));
        QCOMPARE(changed.first().at(1).toModelIndex(), model.index(row, lastColumn));
    }
}

void tst_TableParamsModel::headerData()
{
    // Horizontal headers come from the column's name and header tooltip; vertical headers, column
    // -1, column 3 past the three there are, and the font role all give an invalid QVariant.
    FixtureModel model;
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Name"));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("The item's name"));
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    QVERIFY(!model.headerData(-1, Qt::Horizontal, Qt::DisplayRole).isValid());
    QVERIFY(!model.headerData(3, Qt::Horizontal, Qt::DisplayRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::FontRole).isValid());
}

void tst_TableParamsModel::outOfRangeIndexes()
{
    // An index taken from a three-row model points at row 2, which the one-row model lacks, so its
    // data is invalid, its flags are none and the write is refused.
    FixtureModel model;
    model.add(QStringLiteral("a"));
    FixtureModel other;
    other.add(QStringLiteral("a"));
    other.add(QStringLiteral("b"));
    other.add(QStringLiteral("c"));
    // An index of a bigger model handed to this one (a stale or foreign index).
    const QModelIndex foreign = other.index(2, 0);
    // Binds the model as its helper base so itemData, itemFlags and setItemData are called
    // directly, with the model passed in where the helper needs it.
    TableParamsModelHelper<FixtureItem> &helper = model;
    QVERIFY(!helper.itemData(foreign, Qt::DisplayRole).isValid());
    QCOMPARE(helper.itemFlags(foreign), Qt::NoItemFlags);
    QVERIFY(!helper.setItemData(model, foreign, QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(model.item(-1), nullptr);
    QCOMPARE(model.param(3), nullptr);
    // An out-of-range column gives width 0 and a null delegate.
    QCOMPARE(model.paramWidth(7), 0);
    QCOMPARE(model.paramDelegate(7, nullptr), nullptr);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Row 4 and column 9 lie outside, so neither call emits dataChanged.
    model.rowChanged(4);
    model.cellChanged(0, 9);
    QCOMPARE(changed.count(), 0);
}

void tst_TableParamsModel::modelReadOnlyRefusesEveryEdit()
{
    // setReadOnly on the whole model strips editable and user-checkable from every column and
    // refuses writes by any role, leaving the item's name, flag and check as added.
    FixtureModel model;
    FixtureItem *item = model.add(QStringLiteral("a"));
    model.setReadOnly(true);
    for (int column = 0; column < 3; ++column) {
        const Qt::ItemFlags flags = model.flags(model.index(0, column));
        QVERIFY(!(flags & Qt::ItemIsEditable));
        QVERIFY(!(flags & Qt::ItemIsUserCheckable));
    }
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x"), Qt::EditRole));
    QVERIFY(!model.setData(model.index(0, 1), 2, Qt::CheckStateRole));
    QVERIFY(!model.setData(model.index(0, 2), 2, Qt::CheckStateRole));
    QCOMPARE(item->name, QStringLiteral("a"));
    QCOMPARE(item->flag, false);
    QCOMPARE(item->check, 0);
}

// A rows notice is clipped to the rows there are and spans every column;
// a range wholly outside them tells nothing.
void tst_TableParamsModel::rowNoticeBounds_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("told");
    QTest::addColumn<int>("toldFirst");
    QTest::addColumn<int>("toldLast");
    // Rows are 0 to 2: a range that overlaps them is clipped, so -4..1 tells 0..1 and 1..9 tells
    // 1..2, while -1..-1, 3..3 and the reversed 2..1 tell nothing.
    QTest::newRow("one middle row") << 1 << 1 << true << 1 << 1;
    QTest::newRow("first row") << 0 << 0 << true << 0 << 0;
    QTest::newRow("last row") << 2 << 2 << true << 2 << 2;
    QTest::newRow("first row past the end") << 3 << 3 << false << 0 << 0;
    QTest::newRow("row before the first") << -1 << -1 << false << 0 << 0;
    QTest::newRow("reaching before the first") << -4 << 1 << true << 0 << 1;
    QTest::newRow("reaching past the end") << 1 << 9 << true << 1 << 2;
    QTest::newRow("all rows") << 0 << 2 << true << 0 << 2;
    QTest::newRow("reversed") << 2 << 1 << false << 0 << 0;
}

void tst_TableParamsModel::rowNoticeBounds()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, told);
    QFETCH(int, toldFirst);
    QFETCH(int, toldLast);
    FixtureModel model;
    model.add(QStringLiteral("a"));
    model.add(QStringLiteral("b"));
    model.add(QStringLiteral("c"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.rowsChanged(first, last);
    QCOMPARE(changed.count(), told ? 1 : 0);
    if (told) {
        QCOMPARE(changed.first().at(0).toModelIndex(), model.index(toldFirst, 0));
        // Every rows notice ends on column 2, the last of the three columns.
        QCOMPARE(changed.first().at(1).toModelIndex(), model.index(toldLast, 2));
    }
    // One row alone, through the single-row notice.
    if (first == last) {
        changed.clear();
        // rowChanged must agree with rowsChanged over the same single row, including sending
        // nothing for a row outside.
        model.rowChanged(first);
        QCOMPARE(changed.count(), told ? 1 : 0);
        if (told) {
            QCOMPARE(changed.first().at(0).toModelIndex(), model.index(first, 0));
            QCOMPARE(changed.first().at(1).toModelIndex(), model.index(first, 2));
        }
    }
}

// A model without columns has no cell to tell of.
class NoColumnModel : public TableParamsModel<FixtureItem>
{
public:
    FixtureItem item;
    // The item is a member appended without notices; the destructor empties the list in its body,
    // before the member item itself is destroyed.
    NoColumnModel() { appendItemSilently(&item); }
    ~NoColumnModel() override { clearItems(); }
};

// Each append and take tells the rows it adds or takes, before and after.
void tst_TableParamsModel::insertAndRemoveNotices()
{
    FixtureModel model;
    model.add(QStringLiteral("a"));
    // The spies start after row a exists, so only b and c are counted.
    QSignalSpy aboutToInsert(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.add(QStringLiteral("b"));
    model.add(QStringLiteral("c"));
    QCOMPARE(aboutToInsert.count(), 2);
    QCOMPARE(inserted.count(), 2);
    // Each append signals (parent, first, last): b arrives as rows 1 to 1 and c as rows 2 to 2,
    // under the invalid root parent.
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 1);
    QCOMPARE(inserted.at(1).at(1).toInt(), 2);
    QCOMPARE(inserted.at(1).at(2).toInt(), 2);
    QCOMPARE(aboutToInsert.at(1).at(1).toInt(), 2);
    QVERIFY(!inserted.at(1).at(0).toModelIndex().isValid());

    FixtureItem *middle = model.item(1);
    // takeItem returns the very item that was at row 1, which the test then deletes itself; both
    // remove signals give rows 1 to 1.
    FixtureItem *taken = model.takeItem(model, 1);
    QCOMPARE(taken, middle);
    delete taken;
    QCOMPARE(aboutToRemove.count(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(aboutToRemove.first().at(1).toInt(), 1);
    QCOMPARE(aboutToRemove.first().at(2).toInt(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(removed.first().at(2).toInt(), 1);
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("c"));
    // A row outside: nothing taken, nothing told.
    QCOMPARE(model.takeItem(model, 2), nullptr);
    QCOMPARE(model.takeItem(model, -1), nullptr);
    QCOMPARE(aboutToRemove.count(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 2);

    // This model has one row but no columns, so even row 0 yields no dataChanged.
    NoColumnModel bare;
    QSignalSpy bareChanged(&bare, &QAbstractItemModel::dataChanged);
    bare.rowsChanged(0, 0);
    QCOMPARE(bareChanged.count(), 0);
}

// A model that writes down what its item hooks are told.
class HookModel : public TableParamsModel<FixtureItem>
{
public:
    // Log the hooks append to; it is borrowed and must outlive the model.
    QStringList *log;
    explicit HookModel(QStringList *log)
        : log(log)
    {
        // One name column, so names() and the hooks have items with a name to show.
        appendParam(new FixtureNameColumn);
    }
    ~HookModel() override
    {
        // Empties the model's row list first, then deletes every item this model made.
        clearItems();
        qDeleteAll(m_owned);
    }
    FixtureItem *make(const QString &name)
    {
        // Each made item is recorded in m_owned, whether or not it ever becomes a row or stays
        // one.
        auto *item = new FixtureItem;
        item->name = name;
        m_owned.append(item);
        return item;
    }
    // Wrappers that expose the protected append, insert and remove calls to the test.
    void silently(FixtureItem *item) { appendItemSilently(item); }
    void insertAt(int row, FixtureItem *item) { insertItem(row, item); }
    void removeAt(int row) { removeItem(row); }
    QStringList names() const
    {
        QStringList result;
        for (const FixtureItem *item : items())
            result << item->name;
        return result;
    }

protected:
    // Logs "+row name" for each addition the base reports.
    void onItemAdded(int row, FixtureItem *item) override
    {
        *log << QStringLiteral("+%1 %2").arg(row).arg(item->name);
    }
    void onItemRemoved(int row, FixtureItem *item) override
    {
        *log << QStringLiteral("-%1 %2").arg(row).arg(item->name);
    }

private:
    // Every item make created, deleted in the destructor whether or not it is still a row.
    QList<FixtureItem *> m_owned;
};

// Each way in and out tells the row and the item; an insertion outside
// the rows lands at the nearest end; a removal outside removes nothing.
void tst_TableParamsModel::itemHooksAndPlaces()
{
    QStringList log;
    {
        HookModel model(&log);
        model.appendItem(model, model.make(QStringLiteral("a")));
        // The silent append still runs the added hook, as the log shows with +1 b.
        model.silently(model.make(QStringLiteral("b")));
        // Trace: after a and b, -5 lands at row 0; 99 lands at row 3 after first, a, b; mid at 2
        // goes between a and b, giving first, a, mid, b, last.
        model.insertAt(-5, model.make(QStringLiteral("first")));
        model.insertAt(99, model.make(QStringLiteral("last")));
        model.insertAt(2, model.make(QStringLiteral("mid")));
        QCOMPARE(model.names(), (QStringList{"first", "a", "mid", "b", "last"}));
        QCOMPARE(log, (QStringList{"+0 a", "+1 b", "+0 first", "+3 last", "+2 mid"}));
        log.clear();
        // Rows 5 and -1 lie outside rows 0 to 4, so nothing is removed and no hook runs.
        model.removeAt(5);
        model.removeAt(-1);
        QVERIFY(log.isEmpty());
        model.removeAt(4);
        QCOMPARE(log, QStringList{"-4 last"});
        // takeItem also runs the removed hook, with the row the item had before it went.
        FixtureItem *a = model.takeItem(model, 1);
        QCOMPARE(a->name, QStringLiteral("a"));
        QCOMPARE(log, (QStringList{"-4 last", "-1 a"}));
        log.clear();
        // Clearing takes the rows from the top, each then row 0.
        model.clearItems();
        QCOMPARE(log, (QStringList{"-0 first", "-0 mid", "-0 b"}));
        QCOMPARE(model.rowCount(), 0);
    }
}

// The last row and column are found, the first past them are not.
void tst_TableParamsModel::rowAndColumnLookupBounds()
{
    FixtureModel model;
    FixtureItem *a = model.add(QStringLiteral("a"));
    FixtureItem *b = model.add(QStringLiteral("b"));
    QCOMPARE(model.item(0), a);
    QCOMPARE(model.item(1), b);
    QCOMPARE(model.item(2), nullptr);
    QCOMPARE(model.item(-1), nullptr);
    QVERIFY(model.param(2) != nullptr);
    QCOMPARE(model.param(2)->name(), QStringLiteral("Check"));
    QCOMPARE(model.param(0), model.nameColumn);
    QCOMPARE(model.param(3), nullptr);
    QCOMPARE(model.param(-1), nullptr);
    QCOMPARE(model.itemCount(), 2);
    QCOMPARE(model.paramCount(), 3);
    QCOMPARE(model.items(), (QList<FixtureItem *>{a, b}));
    // Name is 120 wide and flag 40; the check column gives 0, the same value as column 3 past the
    // end.
    QCOMPARE(model.paramWidth(0), 120);
    QCOMPARE(model.paramWidth(1), 40);
    QCOMPARE(model.paramWidth(2), 0);
    QCOMPARE(model.paramWidth(3), 0);
    QCOMPARE(model.model(), &model);
    QVERIFY(!model.isReadOnly());
    // A child index has no rows or columns under it.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    QCOMPARE(model.columnCount(model.index(0, 0)), 0);
    // The yes/no column's delegate is a centred check box, owned by the parent given.
    QObject parent;
    QAbstractItemDelegate *delegate = model.paramDelegate(1, &parent);
    QVERIFY(qobject_cast<CheckBoxItemDelegate *>(delegate));
    QCOMPARE(delegate->parent(), &parent);
    // A column without a delegate of its own and a column past the end both give null.
    QCOMPARE(model.paramDelegate(0, &parent), nullptr);
    QCOMPARE(model.paramDelegate(3, &parent), nullptr);
}

// A column that overrides nothing but its name and value.
class BareColumn : public TableParameter<FixtureItem *>
{
public:
    QString name() const override { return QStringLiteral("Bare"); }
    // The item parameter is unnamed because the value ignores it; only the display role gives
    // text.
    QVariant value(FixtureItem *, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("v")) : QVariant();
    }
};

void tst_TableParamsModel::columnDefaults()
{
    // Checks what TableParameter gives when a subclass overrides only name and value, so every
    // default below belongs to the base.
    BareColumn column;
    FixtureItem item;
    QCOMPARE(column.nullValue(), QVariant(0));
    QVERIFY(column.headerToolTip().isEmpty());
    QVERIFY(column.toolTip(&item).isEmpty());
    QCOMPARE(column.createDelegate(nullptr), nullptr);
    QCOMPARE(column.width(), 0);
    QVERIFY(!column.updatesRow());
    QVERIFY(!column.updatesCell());
    QVERIFY(column.isEnabled(&item));
    QVERIFY(!column.isReadOnly(&item));
    QVERIFY(!column.isHighlighted(&item));
    QVERIFY(!column.isDisplayOnly(&item));
    QVERIFY(!column.isCheckable(&item));
    QCOMPARE(column.checkState(&item), int(Qt::Unchecked));
    QVERIFY(!column.setCheckState(&item, Qt::Checked));
    QVERIFY(!column.setValue(&item, QStringLiteral("x"), Qt::EditRole));
    // The default flags are selectable, enabled and editable (0x23), although the default setValue
    // refuses the write.
    QCOMPARE(int(column.flags(&item)),
             int(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable));
    // data answers display through value, and gives nothing for background or check state on an
    // item the column does not mark read-only, highlighted or checkable.
    QCOMPARE(column.data(&item, Qt::DisplayRole).toString(), QStringLiteral("v"));
    QVERIFY(!column.data(&item, Qt::BackgroundRole).isValid());
    QVERIFY(!column.data(&item, Qt::CheckStateRole).isValid());
    QVERIFY(!column.setData(&item, Qt::Checked, Qt::CheckStateRole));

    // The yes/no column: 40 wide, one cell per edit, nothing for other roles.
    FixtureFlagColumn flag;
    QCOMPARE(flag.width(), 40);
    QVERIFY(flag.updatesCell());
    QVERIFY(!flag.updatesRow());
    item.flag = true;
    QVERIFY(!flag.value(&item, Qt::ToolTipRole).isValid());
    QCOMPARE(flag.value(&item, Qt::DisplayRole).toString(), QStringLiteral("Yes"));
    // With a null parent no QObject owns the delegate, so the unique_ptr deletes it at the end of
    // the test.
    std::unique_ptr<QAbstractItemDelegate> delegate(flag.createDelegate(nullptr));
    QVERIFY(qobject_cast<CheckBoxItemDelegate *>(delegate.get()));
}

// Builds the application object and runs every slot; the moc include supplies the Q_OBJECT code
// for a class declared in a .cpp file.
QTEST_MAIN(tst_TableParamsModel)
#include "tst_tableparamsmodel.moc"
