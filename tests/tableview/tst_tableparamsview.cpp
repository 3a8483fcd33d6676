/*
 * Tests the table view that takes a parameter model: on setParamsModel it applies each column's
 * width and delegate. Its updater reapplies them when columns are inserted or the model is reset,
 * saves and restores header state under a settings key, and passes on language changes.
 * initTestCase points QSettings at a temporary directory in INI format, so slots that build a
 * default QSettings write there. Slots that reuse a settings group remove it first, because that
 * file is shared across slots.
 */
#include "tableparamsfixture.h"

#include "tableview/checkboxitemdelegate.h"
#include "tableview/tablecopyaction.h"
#include "tableview/tableparamsview.h"
#include "tableview/tableparamsviewupdater.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_TableParamsView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appliesColumnParams();
    void lastColumnGetsItsParams();
    void insertedColumnGetsItsParams();
    void stateCallsBeforeModelDoNothing();
    void reappliedParamsReplaceDelegates();
    void copyActionRetranslates();
    void resetKeepsHeaderWithStateKey();
    void resetWithoutKeyWritesNothing();
    void resetReappliesColumnParams_data();
    void resetReappliesColumnParams();
    void updateIndexRepaintsThatCell();
    void onlyTheViewsLanguageChangeIsTold();

private:
    // Temporary home for the settings of every slot, removed with the test object.
    QTemporaryDir m_home;
};

void tst_TableParamsView::initTestCase()
{
    // Runs once before all slots; the paths and names set here decide where default-constructed
    // QSettings in later slots read and write.
    QVERIFY(m_home.isValid());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    QCoreApplication::setOrganizationName(QStringLiteral("KaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_tableparamsview"));
}

void tst_TableParamsView::appliesColumnParams()
{
    FixtureModel model;
    model.add(QStringLiteral("a"));
    TableParamsView view;
    view.setParamsModel(&model);
    QCOMPARE(view.model(), &model);
    // Column 0 gets width 120 and no delegate, column 1 width 40 and a check box delegate parented
    // to the view.
    QCOMPARE(view.columnWidth(0), 120);
    QCOMPARE(view.columnWidth(1), 40);
    QVERIFY(qobject_cast<CheckBoxItemDelegate *>(view.itemDelegateForColumn(1)));
    QCOMPARE(view.itemDelegateForColumn(1)->parent(), &view);
    QVERIFY(!view.itemDelegateForColumn(0));

    // A second model is refused: a view gets its model once.
    FixtureModel other;
    view.setParamsModel(&other);
    QCOMPARE(view.model(), &model);
}

// The fixture's name and flag columns the other way round: the column with
// a delegate and a width of its own is the last one.
class FlagLastModel : public TableParamsModel<FixtureItem>
{
public:
    FlagLastModel()
    {
        appendParam(new FixtureCheckColumn);
        appendParam(new FixtureNameColumn);
        appendParam(new FixtureFlagColumn);
    }
};

void tst_TableParamsView::lastColumnGetsItsParams()
{
    FlagLastModel model;
    TableParamsView view;
    view.setParamsModel(&model);
    // With the check, name, flag order the widths and the delegate follow the columns to their new
    // places, so the last column is covered too.
    QCOMPARE(view.columnWidth(1), 120);
    QCOMPARE(view.columnWidth(2), 40);
    QVERIFY(qobject_cast<CheckBoxItemDelegate *>(view.itemDelegateForColumn(2)));
    QVERIFY(!view.itemDelegateForColumn(1));
    QVERIFY(!view.itemDelegateForColumn(0));
}

// The fixture model with a yes/no column added after the view took it.
class GrowingModel : public FixtureModel
{
public:
    void addFlagColumn()
    {
        // The new column's number is the current count, so begin and end bracket one column at the
        // end, which views need in order to follow the insertion.
        const int column = paramCount();
        beginInsertColumns(QModelIndex(), column, column);
        appendParam(new FixtureFlagColumn);
        endInsertColumns();
    }
    // The same addition inside a model reset, so views see a reset rather than an inserted column.
    void addFlagColumnInReset()
    {
        beginResetModel();
        appendParam(new FixtureFlagColumn);
        endResetModel();
    }
};

void tst_TableParamsView::insertedColumnGetsItsParams()
{
    GrowingModel model;
    model.add(QStringLiteral("a"));
    TableParamsView view;
    view.setParamsModel(&model);
    // A user width on column 0 that applying params to the new column alone must leave alone.
    view.setColumnWidth(0, 77);
    QVERIFY(!view.itemDelegateForColumn(3));
    model.addFlagColumn();
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(view.columnWidth(3), 40);
    auto *delegate = qobject_cast<CheckBoxItemDelegate *>(view.itemDelegateForColumn(3));
    QVERIFY2(delegate, "the inserted column has no check box delegate");
    QCOMPARE(delegate->parent(), &view);
    // Only the new column is applied: the columns before it keep what they had.
    QCOMPARE(view.columnWidth(0), 77);
    QVERIFY(qobject_cast<CheckBoxItemDelegate *>(view.itemDelegateForColumn(1)));
    // Column 1 keeps its earlier delegate rather than receiving the new one.
    QVERIFY(view.itemDelegateForColumn(1) != delegate);
}

void tst_TableParamsView::stateCallsBeforeModelDoNothing()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    TableParamsView view;
    view.saveState(&settings, QStringLiteral("K"));
    view.restoreState(&settings, QStringLiteral("K"));
    view.addCopyAction();
    // Before a model is set, saving, restoring and adding the copy action do nothing: no key is
    // written and no action is added.
    QVERIFY(settings.allKeys().isEmpty());
    QVERIFY(view.actions().isEmpty());

    FixtureModel model;
    view.setParamsModel(&model);
    view.setColumnWidth(2, 88);
    view.saveState(&settings, QStringLiteral("K"));
    // Keys are the given key followed by a suffix, here K then ColumnCnt; restoring brings width
    // 88 back over 30.
    QCOMPARE(settings.value("KColumnCnt").toInt(), 3);
    view.setColumnWidth(2, 30);
    view.restoreState(&settings, QStringLiteral("K"));
    QCOMPARE(view.columnWidth(2), 88);
}

void tst_TableParamsView::reappliedParamsReplaceDelegates()
{
    FixtureModel model;
    TableParamsView view;
    view.setParamsModel(&model);
    for (int i = 0; i < 5; ++i)
        view.updater()->applyParams(0, -1);
    // Flushes deferred deletions so replaced delegates no longer count as children; one remains,
    // and it is the one in use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto delegates = view.findChildren<CheckBoxItemDelegate *>();
    QCOMPARE(delegates.size(), 1);
    QCOMPARE(view.itemDelegateForColumn(1), delegates.first());
}

void tst_TableParamsView::copyActionRetranslates()
{
    FixtureModel model;
    model.add(QStringLiteral("a"));
    model.add(QStringLiteral("b"));
    TableParamsView view;
    view.setParamsModel(&model);
    view.addCopyAction();
    QCOMPARE(view.actions().size(), 1);
    auto *action = qobject_cast<TableCopyAction *>(view.actions().first());
    QVERIFY(action);
    QSignalSpy spy(view.updater(), &TableParamsViewUpdater::languageChanged);
    // Spoils the text so the check shows the language change set it again.
    action->setText(QStringLiteral("stale"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&view, &change);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(action->text(), QStringLiteral("&Copy"));

    view.selectAll();
    // Copied text joins cells with tabs and rows with newlines; the third column shows empty,
    // hence the trailing tab.
    QCOMPARE(action->selectionText(), QStringLiteral("a\tNo\t\nb\tNo\t"));
}

void tst_TableParamsView::resetKeepsHeaderWithStateKey()
{
    FixtureModel model;
    model.add(QStringLiteral("a"));
    TableParamsView view;
    view.setParamsModel(&model);
    // setStateKey gives the settings group and the key prefix; the reset by replaceAll then keeps
    // the user's width and writes the column count under that prefix.
    view.updater()->setStateKey(QStringLiteral("HLUiState/Test"), QStringLiteral("Tbl"));
    view.setColumnWidth(0, 201);
    model.replaceAll({QStringLiteral("x"), QStringLiteral("y")});
    QCOMPARE(view.columnWidth(0), 201);
    QSettings settings;
    QCOMPARE(settings.value("HLUiState/Test/TblColumnCnt").toInt(), 3);
}

void tst_TableParamsView::resetWithoutKeyWritesNothing()
{
    QSettings settings;
    // Clears leftovers of earlier runs from the shared settings file.
    settings.remove(QStringLiteral("HLUiState/Keyless"));
    FixtureModel model;
    model.add(QStringLiteral("a"));
    TableParamsView view;
    view.setParamsModel(&model);
    // An empty key prefix makes the reset write nothing into the group.
    view.updater()->setStateKey(QStringLiteral("HLUiState/Keyless"), QString());
    model.replaceAll({QStringLiteral("x")});
    // Flushes to disk so the fresh QSettings below sees what was written.
    settings.sync();
    QSettings again;
    again.beginGroup(QStringLiteral("HLUiState/Keyless"));
    QVERIFY2(again.allKeys().isEmpty(), qPrintable(again.allKeys().join(QLatin1Char(' '))));

    // With the key: every entry of the layout, in the group given.
    view.updater()->setStateKey(QStringLiteral("HLUiState/Keyed"), QStringLiteral("Tbl"));
    view.setColumnWidth(2, 91);
    model.replaceAll({QStringLiteral("y")});
    QCOMPARE(view.columnWidth(2), 91);
    QSettings keyed;
    keyed.beginGroup(QStringLiteral("HLUiState/Keyed"));
    QStringList keys = keyed.allKeys();
    keys.sort();
    // A keyed reset writes three entries, and ColumnsState and ColumnsState3 hold the same value.
    QCOMPARE(keys, (QStringList{"TblColumnCnt", "TblColumnsState", "TblColumnsState3"}));
    QCOMPARE(keyed.value("TblColumnsState"), keyed.value("TblColumnsState3"));
}

void tst_TableParamsView::resetReappliesColumnParams_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("grow");
    QTest::addColumn<int>("firstWidth");
    // A width the user dragged stays through a reset; with a state key the
    // columns' own widths come first, and the stored layout (none for four
    // columns here) over them.
    QTest::newRow("same columns, no key") << QString() << false << 77;
    QTest::newRow("a column more, no key") << QString() << true << 77;
    QTest::newRow("a column more, a key") << QStringLiteral("Reset") << true << 120;
}

// A reset gives every column its delegate, and a column that it brings its
// width as well.
void tst_TableParamsView::resetReappliesColumnParams()
{
    QFETCH(QString, key);
    QFETCH(bool, grow);
    QFETCH(int, firstWidth);
    // Clears any layout a previous data row stored under this group.
    QSettings().remove(QStringLiteral("HLUiState/ResetParams"));
    GrowingModel model;
    model.add(QStringLiteral("a"));
    TableParamsView view;
    view.setParamsModel(&model);
    view.updater()->setStateKey(QStringLiteral("HLUiState/ResetParams"), key);
    view.setColumnWidth(0, 77);
    if (grow)
        model.addFlagColumnInReset();
    else
        model.replaceAll({QStringLiteral("x"), QStringLiteral("y")});
    QCOMPARE(model.columnCount(), grow ? 4 : 3);
    // Without a key the dragged 77 stays; with a key and a fourth column, column 0's own 120 comes
    // back, since no layout is stored for four columns.
    QCOMPARE(view.columnWidth(0), firstWidth);
    // Flag columns are 1, and also 3 once the model has grown.
    QList<int> flagColumns{1};
    if (grow)
        flagColumns << 3;
    for (int column : flagColumns) {
        QCOMPARE(view.columnWidth(column), 40);
        auto *delegate = qobject_cast<CheckBoxItemDelegate *>(view.itemDelegateForColumn(column));
        QVERIFY2(delegate, qPrintable(QStringLiteral("column %1 has no check box").arg(column)));
        QCOMPARE(delegate->parent(), &view);
    }
    QVERIFY(!view.itemDelegateForColumn(0));
    QVERIFY(!view.itemDelegateForColumn(2));
    // The delegates replaced go; one check box delegate per flag column stays.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(view.findChildren<CheckBoxItemDelegate *>().size(), flagColumns.size());
}

// Remembers the region of every paint event the view's viewport receives.
class PaintRegions : public QObject
{
public:
    QList<QRegion> regions;
    explicit PaintRegions(QWidget *widget)
        : QObject(widget)
    {
        // Parented to the watched widget, so it is deleted with it; the filter returns false, so
        // every event still reaches the widget.
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// A cell told to update is repainted, and only that cell.
void tst_TableParamsView::updateIndexRepaintsThatCell()
{
    FixtureModel model;
    model.add(QStringLiteral("a"));
    model.add(QStringLiteral("b"));
    model.add(QStringLiteral("c"));
    TableParamsView view;
    view.setParamsModel(&model);
    view.resize(500, 300);
    auto *painted = new PaintRegions(view.viewport());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Waits for the first paint, then drains pending events so leftover paints are not counted.
    QTRY_VERIFY(!painted->regions.isEmpty());
    QCoreApplication::processEvents();
    painted->regions.clear();
    const QModelIndex cell = model.index(1, 0);
    view.updateIndex(cell);
    // The repaint asked for comes with the next turn of the event loop.
    QCoreApplication::processEvents();
    QVERIFY(!painted->regions.isEmpty());
    const QRegion region = painted->regions.first();
    const QRect rect = view.visualRect(cell);
    QVERIFY2(region.contains(rect.center()),
             qPrintable(QStringLiteral("%1 painted").arg(region.boundingRect().height())));
    // Cells in another row and another column lie outside the repainted region, so only the one
    // cell was asked for.
    QVERIFY(!region.contains(view.visualRect(model.index(2, 2)).center()));
    QVERIFY(!region.contains(view.visualRect(model.index(0, 1)).center()));
}

// Only a language change of the view itself is passed on.
void tst_TableParamsView::onlyTheViewsLanguageChangeIsTold()
{
    FixtureModel model;
    TableParamsView view;
    view.setParamsModel(&model);
    QSignalSpy spy(view.updater(), &TableParamsViewUpdater::languageChanged);
    QEvent font(QEvent::FontChange);
    QCoreApplication::sendEvent(&view, &font);
    QEvent change(QEvent::LanguageChange);
    // A font change to the view, and a language change sent to the viewport instead of the view,
    // emit nothing.
    QCoreApplication::sendEvent(view.viewport(), &change);
    QCOMPARE(spy.count(), 0);
    QCoreApplication::sendEvent(&view, &change);
    QCoreApplication::sendEvent(&view, &change);
    // Each language change sent to the view emits once: two events give two signals, with no
    // merging.
    QCOMPARE(spy.count(), 2);
}

// Builds the application object and runs every slot; the moc include supplies the Q_OBJECT code
// for the classes declared in this .cpp.
QTEST_MAIN(tst_TableParamsView)
#include "tst_tableparamsview.moc"
