#include "tableview/tableheightupdater.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QTest>

class tst_TableHeightUpdater : public QObject
{
    Q_OBJECT

private slots:
    void emptyModel();
    void followsRows();
    void followsAReset();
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

// A model that swaps all its rows at once sends only a reset.
void tst_TableHeightUpdater::followsAReset()
{
    QStringListModel model(QStringList{QStringLiteral("a")});
    QTableView view;
    view.setModel(&model);
    auto *updater = new TableHeightUpdater(&view, TableHeightUpdater::FixHeight);
    const int oneRow = updater->height();
    QCOMPARE(oneRow, expectedHeight(view));
    QSignalSpy spy(updater, &TableHeightUpdater::heightChanged);

    model.setStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toInt(), expectedHeight(view));
    QVERIFY(spy.last().at(0).toInt() > oneRow);
    QCOMPARE(view.maximumHeight(), expectedHeight(view));
    QCOMPARE(view.minimumHeight(), expectedHeight(view));

    model.setStringList({QStringLiteral("z")});
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toInt(), oneRow);
    QCOMPARE(view.maximumHeight(), oneRow);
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
