#include "tableview/tableheightupdater.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

class tst_TableHeightUpdater : public QObject
{
    Q_OBJECT

private slots:
    void emptyModel();
    void followsRows();
    void forgetsDestroyedView();
};

static int expectedHeight(QTableView &view)
{
    int height = view.horizontalHeader()->sizeHint().height();
    for (int row = 0; row < view.model()->rowCount(); ++row)
        height += view.rowHeight(row);
    if (view.horizontalScrollBar()->isVisible())
        height += view.horizontalScrollBar()->height();
    return height + 2;
}

void tst_TableHeightUpdater::emptyModel()
{
    QStandardItemModel model(0, 3);
    QTableView view;
    view.setModel(&model);
    auto *updater = new TableHeightUpdater(&view, TableHeightUpdater::FixHeight);
    const int height = view.horizontalHeader()->sizeHint().height() + 2;
    QCOMPARE(updater->height(), height);
    QCOMPARE(view.maximumHeight(), height);
    QCOMPARE(view.minimumHeight(), height);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void tst_TableHeightUpdater::followsRows()
{
    QStandardItemModel model(0, 2);
    QTableView view;
    view.setModel(&model);
    auto *updater = new TableHeightUpdater(&view, 0);
    QSignalSpy spy(updater, &TableHeightUpdater::heightChanged);
    model.appendRow(
            {new QStandardItem(QStringLiteral("a")), new QStandardItem(QStringLiteral("b"))});
    model.appendRow(
            {new QStandardItem(QStringLiteral("c")), new QStandardItem(QStringLiteral("d"))});
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toInt(), expectedHeight(view));
    QCOMPARE(view.maximumHeight(), expectedHeight(view));
    // Without the fix flag only the maximum is set and the scroll bar stays.
    QCOMPARE(view.minimumHeight(), 0);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    model.removeRows(0, 2);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(0).toInt(), view.horizontalHeader()->sizeHint().height() + 2);
    // An update with nothing changed emits nothing.
    updater->updateHeight();
    QCOMPARE(spy.count(), 3);
}

void tst_TableHeightUpdater::forgetsDestroyedView()
{
    QStandardItemModel model(1, 1);
    QPointer<TableHeightUpdater> updater;
    {
        QTableView view;
        view.setModel(&model);
        updater = new TableHeightUpdater(&view, 1);
    }
    // The updater went with its view; the model's signals reach nothing.
    QVERIFY(updater.isNull());
    model.appendRow(new QStandardItem);
}

QTEST_MAIN(tst_TableHeightUpdater)
#include "tst_tableheightupdater.moc"
