/*
 * Checks TableHeightUpdater, which caps a QTableView's or QTreeView's height at the room its
 * header, rows and horizontal scroll bar need. expectedHeight rebuilds that sum for a table:
 * header size hint, each row height, the scroll bar's height while it is visible, plus 2. With
 * FixHeight the minimum height is also set and the vertical scroll bar is turned off;
 * ResizeRowsToContents first makes rows fit their text; with flags 0 only the maximum follows.
 * QSignalSpy watches heightChanged as rows are inserted, removed or reset and as the scroll bar
 * comes and goes. Updaters are made with new and never deleted: each goes with its view, as
 * forgetsDestroyedView checks.
 */
#include "tableview/tableheightupdater.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTreeView>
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
    void hiddenHeaderTakesNoRoom();
    void followsTheHorizontalScrollBar();
    void rowsResizedToTheirContents();
    void treeRowsByTheirSizeHints();
    void onlyAFixedHeightHoldsTheTableDown();
};

// Adds the header's size hint even when the header is hidden, so it is used only with a shown
// header.
static int expectedHeight(QTableView &view)
{
    int height = view.horizontalHeader()->sizeHint().height();
    for (int row = 0; row < view.model()->rowCount(); ++row)
        height += view.rowHeight(row);
    if (view.horizontalScrollBar()->isVisible())
        height += view.horizontalScrollBar()->height();
    return height + 2;
}

// Without FixHeight the table may be made lower than its rows, and scrolls
// them then.
void tst_TableHeightUpdater::onlyAFixedHeightHoldsTheTableDown()
{
    QStandardItemModel model(3, 2);
    QTableView view;
    view.setModel(&model);
    // ResizeRowsToContents alone sets the maximum but leaves the minimum at 0 and the vertical
    // scroll bar as needed.
    auto *updater = new TableHeightUpdater(&view, TableHeightUpdater::ResizeRowsToContents);
    QCOMPARE(view.maximumHeight(), expectedHeight(view));
    QCOMPARE(updater->height(), view.maximumHeight());
    QCOMPARE(view.minimumHeight(), 0);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

void tst_TableHeightUpdater::emptyModel()
{
    QStandardItemModel model(0, 3);
    QTableView view;
    view.setModel(&model);
    auto *updater = new TableHeightUpdater(&view, TableHeightUpdater::FixHeight);
    // With no rows, only the header and the 2 remain.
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
    // Flags 0: neither fixing the height nor resizing rows.
    auto *updater = new TableHeightUpdater(&view, 0);
    QSignalSpy spy(updater, &TableHeightUpdater::heightChanged);
    model.appendRow(
            {new QStandardItem(QStringLiteral("a")), new QStandardItem(QStringLiteral("b"))});
    model.appendRow(
            {new QStandardItem(QStringLiteral("c")), new QStandardItem(QStringLiteral("d"))});
    // Each appended row changes the height, so each emits once.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toInt(), expectedHeight(view));
    QCOMPARE(view.maximumHeight(), expectedHeight(view));
    // Without the fix flag only the maximum is set and the scroll bar stays.
    QCOMPARE(view.minimumHeight(), 0);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    model.removeRows(0, 2);
    QCOMPARE(spy.count(), 3);
    // Removing every row brings the height back to the header alone.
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

    // setStringList resets the model; a single reset must give exactly one signal with the new
    // height.
    model.setStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toInt(), expectedHeight(view));
    QVERIFY(spy.last().at(0).toInt() > oneRow);
    QCOMPARE(view.maximumHeight(), expectedHeight(view));
    QCOMPARE(view.minimumHeight(), expectedHeight(view));

    // Shrinking back to one row returns exactly the one-row height.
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
        // The flags are passed as a plain integer.
        updater = new TableHeightUpdater(&view, 1);
    }
    // The updater went with its view; the model's signals reach nothing.
    QVERIFY(updater.isNull());
    // Appending a row after the view is gone must not reach the destroyed updater.
    model.appendRow(new QStandardItem);
}

void tst_TableHeightUpdater::hiddenHeaderTakesNoRoom()
{
    QStandardItemModel model(2, 2);
    QTableView view;
    view.setModel(&model);
    view.horizontalHeader()->hide();
    auto *updater = new TableHeightUpdater(&view, TableHeightUpdater::FixHeight);
    // A hidden header adds nothing: for two rows the height is the two row heights plus 2.
    QCOMPARE(updater->height(), view.rowHeight(0) + view.rowHeight(1) + 2);
    QCOMPARE(view.minimumHeight(), updater->height());
}

// A horizontal scroll bar that comes takes its height too, and gives it
// back when it goes, each time told.
void tst_TableHeightUpdater::followsTheHorizontalScrollBar()
{
    QStandardItemModel model(2, 4);
    QTableView view;
    view.setModel(&model);
    // Four columns of 150 pixels make 600, which fits in 800 with no scroll bar but not in 200.
    for (int column = 0; column < 4; ++column)
        view.setColumnWidth(column, 150);
    view.resize(800, 200);
    auto *updater = new TableHeightUpdater(&view, 0);
    // The scroll bar's visibility is settled only once the view is shown, and after a later layout
    // pass, hence the QTRY waits.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = view.horizontalScrollBar();
    QTRY_VERIFY(!bar->isVisible());
    const int without = updater->height();
    QCOMPARE(without, expectedHeight(view));
    QSignalSpy spy(updater, &TableHeightUpdater::heightChanged);

    view.resize(200, 200);
    QTRY_VERIFY(bar->isVisible());
    QTRY_COMPARE(updater->height(), without + bar->height());
    // Intermediate layouts may emit more than once; only the last value is checked.
    QVERIFY(spy.count() >= 1);
    QCOMPARE(spy.last().at(0).toInt(), without + bar->height());
    QCOMPARE(view.maximumHeight(), without + bar->height());

    view.resize(800, 200);
    QTRY_VERIFY(!bar->isVisible());
    QTRY_COMPARE(updater->height(), without);
    QCOMPARE(spy.last().at(0).toInt(), without);
}

// With the flag, each row is first made as tall as its text.
void tst_TableHeightUpdater::rowsResizedToTheirContents()
{
    QStandardItemModel model(1, 1);
    // Five lines of text make a row taller than the default once it is resized to its contents.
    model.setData(model.index(0, 0), QStringLiteral("one\ntwo\nthree\nfour\nfive"));
    QTableView plain;
    plain.setModel(&model);
    // An updater with flags 0 on a second view keeps that view's default row height as the
    // reference.
    auto *same = new TableHeightUpdater(&plain, 0);
    const int defaultRow = plain.rowHeight(0);
    QCOMPARE(same->height(), expectedHeight(plain));

    QTableView view;
    view.setModel(&model);
    auto *updater = new TableHeightUpdater(&view, TableHeightUpdater::ResizeRowsToContents);
    QVERIFY2(view.rowHeight(0) > defaultRow,
             qPrintable(QStringLiteral("%1 <= %2").arg(view.rowHeight(0)).arg(defaultRow)));
    QCOMPARE(updater->height(), expectedHeight(view));
    // Resizing rows in one view leaves the other view over the same model untouched.
    QCOMPARE(plain.rowHeight(0), defaultRow);
}

// A tree's rows count by their size hints, under the tree's header.
void tst_TableHeightUpdater::treeRowsByTheirSizeHints()
{
    QStandardItemModel model(3, 2);
    QTreeView view;
    view.setModel(&model);
    auto *updater = new TableHeightUpdater(&view, TableHeightUpdater::FixHeight);
    // A tree's height adds the header's size hint and each row's size hint, since a QTreeView has
    // no rowHeight(row) as a table does.
    int height = view.header()->sizeHint().height();
    for (int row = 0; row < 3; ++row)
        height += view.sizeHintForRow(row);
    // A zero hint would make the sum equal the header alone and test nothing.
    QVERIFY(view.sizeHintForRow(0) > 0);
    QCOMPARE(updater->height(), height + 2);
    QCOMPARE(view.maximumHeight(), height + 2);
    QCOMPARE(view.minimumHeight(), height + 2);
}

QTEST_MAIN(tst_TableHeightUpdater)
#include "tst_tableheightupdater.moc"
