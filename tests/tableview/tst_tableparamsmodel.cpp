#include "tableparamsfixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

class tst_TableParamsModel : public QObject
{
    Q_OBJECT

private slots:
    void underModelTester();
    void disabledItem();
    void readOnlyItems();
    void toolTipFallsThrough();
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
};

void tst_TableParamsModel::underModelTester()
{
    FixtureModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.add(QStringLiteral("a"));
    model.add(QStringLiteral("b"));
    model.add(QStringLiteral("c"));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    model.remove(1);
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("c"));
    QVERIFY(model.setData(model.index(0, 0), QStringLiteral("z"), Qt::EditRole));
    model.replaceAll({QStringLiteral("x"), QStringLiteral("y")});
    QCOMPARE(model.rowCount(), 2);
    model.remove(5); // outside: nothing happens
    QCOMPARE(model.rowCount(), 2);
}

void tst_TableParamsModel::disabledItem()
{
    FixtureModel model;
    FixtureItem *item = model.add(QStringLiteral("off"));
    item->enabled = false;
    const QModelIndex index = model.index(0, 0);
    QCOMPARE(index.data(Qt::BackgroundRole).value<QBrush>(),
             TableViewSettings::instance()->disabledBrush());
    QCOMPARE(TableViewSettings::instance()->disabledBrush().color(), QColor(Qt::lightGray));
    QVERIFY(!index.data(Qt::DisplayRole).isValid());
    QVERIFY(!index.data(Qt::ToolTipRole).isValid());
    QCOMPARE(int(model.flags(index)), 0x21);
    QVERIFY(!model.setData(index, QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(item->name, QStringLiteral("off"));
}

void tst_TableParamsModel::readOnlyItems()
{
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
    QCOMPARE(int(model.flags(model.index(0, 0))), 0x21);
    // Read-only wins over highlighted.
    QCOMPARE(model.index(1, 0).data(Qt::BackgroundRole).value<QBrush>(),
             QApplication::palette().brush(QPalette::Disabled, QPalette::Window));
    QCOMPARE(model.index(2, 0).data(Qt::BackgroundRole).value<QBrush>(),
             QApplication::palette().brush(QPalette::Inactive, QPalette::Window));
    QCOMPARE(int(model.flags(model.index(2, 0))), 0x23);
}

void tst_TableParamsModel::toolTipFallsThrough()
{
    FixtureModel model;
    FixtureItem *item = model.add(QStringLiteral("a"));
    model.nameColumn->valueCalls = 0;
    QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("value tip"));
    QCOMPARE(model.nameColumn->valueCalls, 1);
    item->tip = QStringLiteral("own tip");
    QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("own tip"));
    QCOMPARE(model.nameColumn->valueCalls, 1);
}

void tst_TableParamsModel::boolColumn_data()
{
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
    const QModelIndex index = model.index(0, 1);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), QStringLiteral("No"));
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), 0);
    QCOMPARE(int(model.flags(index)), 0x23); // editable, not user-checkable
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(model.setData(index, written, role), accepted);
    QCOMPARE(item->flag, stored);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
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
    QCOMPARE(int(model.flags(index)), 0x33);
    QVERIFY(model.setData(index, 2, Qt::CheckStateRole));
    QCOMPARE(item->check, 2);
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), 2);

    // A read-only checkable cell offers no check box to toggle and refuses writes.
    item->readOnly = true;
    QCOMPARE(int(model.flags(index)), 0x21);
    QVERIFY(!model.setData(index, 0, Qt::CheckStateRole));
    QCOMPARE(item->check, 2);
}

void tst_TableParamsModel::changeNotices_data()
{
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
    model.cellsChanged(row, firstColumn, lastColumn);
    QCOMPARE(changed.count(), told ? 1 : 0);
    if (told) {
        QCOMPARE(changed.first().at(0).toModelIndex(), model.index(row, firstColumn));
        QCOMPARE(changed.first().at(1).toModelIndex(), model.index(row, lastColumn));
    }
}

void tst_TableParamsModel::headerData()
{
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
    FixtureModel model;
    model.add(QStringLiteral("a"));
    FixtureModel other;
    other.add(QStringLiteral("a"));
    other.add(QStringLiteral("b"));
    other.add(QStringLiteral("c"));
    // An index of a bigger model handed to this one (a stale or foreign index).
    const QModelIndex foreign = other.index(2, 0);
    TableParamsModelHelper<FixtureItem> &helper = model;
    QVERIFY(!helper.itemData(foreign, Qt::DisplayRole).isValid());
    QCOMPARE(helper.itemFlags(foreign), Qt::NoItemFlags);
    QVERIFY(!helper.setItemData(model, foreign, QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(model.item(-1), nullptr);
    QCOMPARE(model.param(3), nullptr);
    QCOMPARE(model.paramWidth(7), 0);
    QCOMPARE(model.paramDelegate(7, nullptr), nullptr);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.rowChanged(4);
    model.cellChanged(0, 9);
    QCOMPARE(changed.count(), 0);
}

void tst_TableParamsModel::modelReadOnlyRefusesEveryEdit()
{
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

QTEST_MAIN(tst_TableParamsModel)
#include "tst_tableparamsmodel.moc"
