/*
 * Tests the editor for a hand-ordered list of channel references and the selection dialog it opens
 * to add channels. Each test builds an Editor fixture that fills the list, binds the widget to it
 * and drains the notice log, so only the notices the test causes are compared. The move, remove
 * and add slots act on whatever the view's selection model holds. Results are checked three ways:
 * the logged notices, the labels the widget's model shows, and the list's own channel order. The
 * add tests swap the modal dialog for a runner lambda that selects rows and returns a result code,
 * so no event loop is needed.
 */
#include "manualfixture.h"

#include "framework/config/hlchannelsdefaultdisplaymodel.h"
#include "framework/config/hlchannelsrefmanualmultipleconfig.h"
#include "framework/config/hlchannelsrefmanualmultipleparamswidget.h"
#include "framework/config/hlchannelsselectiondialog.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "tableview/tableparamsview.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The editor over a list of the eight acquisition channels of A and B.
struct Editor : Fx::TwoModules
{
    // Members are built in declaration order and destroyed in reverse, so the list exists before
    // the widget is bound to it and outlives the widget.
    HLChannelsRefManualMultipleConfig list;
    HLChannelsRefManualMultipleParamsWidget widget;
    // Built after the widget so that model() exists; every change the editor makes to its model is
    // checked against the item-model rules, and a breach fails the running test.
    QAbstractItemModelTester tester{widget.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest};
    // Records the list's notices as "kind:labels" lines; take() hands back what has gathered since
    // the last call.
    Fx::LabelLog log{*this, &list};

    // The duplicates flag goes straight to the list and lets addWithDuplicates list one channel
    // twice.
    explicit Editor(const QStringList &start = {"A0", "A1", "A2", "A3", "B0", "B1", "B2", "B3"},
                    bool duplicates = false)
        : list(all(), duplicates)
    {
        // Filled before setConfig, so the widget starts from a complete list rather than reacting
        // to the insertion.
        list.addChannels(0, chs(start));
        widget.setConfig(&list);
        widget.resize(900, 400);
        // Drops the append notice from the setup, so each test sees only its own notices.
        log.take();
    }
    void select(const QList<int> &rows)
    {
        // Clearing first makes each call replace the selection; an empty list leaves nothing
        // selected, which is how the add test reaches the "append at the end" case.
        QItemSelectionModel *selection = widget.view()->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(widget.model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QStringList rows() const { return TwoModules::rows(*widget.model()); }
};

// Selects the given channels in the dialog's table.
void choose(HLChannelsSelectionDialog *dialog, const QList<HLConfigChannel *> &chs)
{
    // The cast relies on the dialog's view showing an HLChannelsModel. Rows are selected in the
    // order given, so the add test can check that the result follows row order and not click
    // order.
    auto *model = static_cast<HLChannelsModel *>(dialog->channelsView()->model());
    for (HLConfigChannel *ch : chs)
        dialog->channelsView()->selectionModel()->select(model->index(model->channelRow(ch), 0),
                                                         QItemSelectionModel::Select
                                                                 | QItemSelectionModel::Rows);
}

HLChannelsModel *modelOf(HLChannelsSelectionDialog *dialog)
{
    return static_cast<HLChannelsModel *>(dialog->channelsView()->model());
}

} // namespace

class tst_HLChannelsRefManualMultipleParamsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void actionsFollowTheSelection();
    void moveUpRuns();
    void moveDownRuns();
    void removeRuns();
    void addAfterTheSelection();
    void addNothing();
    void addWithDuplicates();
    void dialogLayoutAndState();
    void dialogKeepsItsSize();

private:
    // Settings home for the test run, so the dialog-size test writes to a temporary place and not
    // to the user's settings.
    QTemporaryDir m_home;
};

void tst_HLChannelsRefManualMultipleParamsWidget::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Ini format under the temporary path; the organization and application names below then fix
    // the file the dialog's state goes to.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Orbeta"));
    QCoreApplication::setApplicationName(QStringLiteral("KA View"));
    Fx::init({&Fx::kaPlugin()});
}

void tst_HLChannelsRefManualMultipleParamsWidget::actionsFollowTheSelection()
{
    Editor e;
    QCOMPARE(e.rows(), (QStringList{"A0", "A1", "A2", "A3", "B0", "B1", "B2", "B3"}));
    QAction *up = e.widget.moveUpAction();
    QAction *down = e.widget.moveDownAction();
    QAction *rem = e.widget.removeChannelsAction();
    QVERIFY(e.widget.addChannelsAction()->isEnabled());
    // With nothing selected only Add is offered.
    QVERIFY(!up->isEnabled() && !down->isEnabled() && !rem->isEnabled());
    e.select({0});
    // Row 0 is the top, so it cannot move up.
    QVERIFY(!up->isEnabled() && down->isEnabled() && rem->isEnabled());
    e.select({3, 7});
    // Down turns off as soon as the last row is selected, even though row 3 alone could still
    // move.
    QVERIFY(up->isEnabled() && !down->isEnabled() && rem->isEnabled());
    e.select({2, 5});
    QVERIFY(up->isEnabled() && down->isEnabled());
    // Rows that leave by themselves count too: B goes, row 5 is gone.
    e.b->setEnabled(false);
    // Disabling B takes its rows out of the model; row 5 (B1) leaves the selection, and A2 at row
    // 2 can still move both ways.
    QCOMPARE(e.widget.selectedRows(), (QList<int>{2}));
    QVERIFY(up->isEnabled() && down->isEnabled());
}

void tst_HLChannelsRefManualMultipleParamsWidget::moveUpRuns()
{
    Editor e;
    e.select({2, 3, 7});
    // Runs [2,3] and [7] each move up one place as a block: A2,A3 go above A1 and B3 above B2.
    e.widget.moveUp();
    // One move per run, from the top.
    QCOMPARE(e.log.take(), (QStringList{"moved:A2,A3", "moved:B3"}));
    QCOMPARE(e.rows(), (QStringList{"A0", "A2", "A3", "A1", "B0", "B1", "B3", "B2"}));
    QCOMPARE(e.labels(e.list.channels()), e.rows());
    // The selection goes with its rows.
    QCOMPARE(e.widget.selectedRows(), (QList<int>{1, 2, 6}));
    // The selection is now {1,2,6}; the run moves to rows 0 and 1 and B3 moves to row 5, which
    // leaves row 0 selected and turns Move Up off.
    e.widget.moveUp();
    QCOMPARE(e.rows(), (QStringList{"A2", "A3", "A0", "A1", "B0", "B3", "B1", "B2"}));
    QVERIFY(!e.widget.moveUpAction()->isEnabled());
}

void tst_HLChannelsRefManualMultipleParamsWidget::moveDownRuns()
{
    Editor e;
    e.select({1, 2, 5});
    // Runs [1,2] and [5]: B1 passes B2 first, then A1,A2 pass A3, giving the selection {2,3,6}.
    e.widget.moveDown();
    // From the bottom, so the lower run has made room first.
    QCOMPARE(e.log.take(), (QStringList{"moved:B1", "moved:A1,A2"}));
    QCOMPARE(e.rows(), (QStringList{"A0", "A3", "A1", "A2", "B0", "B2", "B1", "B3"}));
    QCOMPARE(e.labels(e.list.channels()), e.rows());
    QCOMPARE(e.widget.selectedRows(), (QList<int>{2, 3, 6}));
    e.select({6, 7});
    // Row 7 is the last one, so the action is off for the whole selection.
    QVERIFY(!e.widget.moveDownAction()->isEnabled());
    // The slot itself moves nothing past the end either.
    e.widget.moveDown();
    QCOMPARE(e.log.take(), QStringList());
}

void tst_HLChannelsRefManualMultipleParamsWidget::removeRuns()
{
    Editor e;
    e.select({1, 2, 5});
    // Runs [1,2] and [5] again; removing from the bottom keeps the indexes of the earlier run
    // valid.
    e.widget.remove();
    // The later run first, so the earlier rows still mean the same.
    QCOMPARE(e.log.take(), (QStringList{"removed:B1", "removed:A1,A2"}));
    QCOMPARE(e.rows(), (QStringList{"A0", "A3", "B0", "B2", "B3"}));
    QCOMPARE(e.labels(e.list.channels()), e.rows());
    // The removed rows took the selection with them, so Remove turns off.
    QVERIFY(e.widget.selectedRows().isEmpty());
    QVERIFY(!e.widget.removeChannelsAction()->isEnabled());
}

void tst_HLChannelsRefManualMultipleParamsWidget::addAfterTheSelection()
{
    Editor e({"A0", "A1", "B0"});
    e.select({0, 1});
    int shownRows = -1;
    bool offersListed = true;
    QString title;
    e.widget.setDialogRunner([&](HLChannelsSelectionDialog *dialog) {
        // Only what is not listed yet is offered.
        offersListed = modelOf(dialog)->channelRow(e.ch["A0"]) >= 0;
        shownRows = modelOf(dialog)->rowCount();
        title = dialog->windowTitle();
        // Clicked as B2 then A2; the list gets them in the dialog's row order.
        choose(dialog, e.chs({"B2", "A2"}));
        return int(QDialog::Accepted);
    });
    e.widget.add();
    QCOMPARE(title, QStringLiteral("Channels Addition"));
    QVERIFY(!offersListed);
    // The dialog offers the enabled channels minus the three listed ones.
    QCOMPARE(shownRows, e.enabledCount() - 3);
    // After the last selected row, in the dialog's row order.
    QCOMPARE(e.log.take(), (QStringList{"append:A2,B2"}));
    // Inserted after row 1, the last selected row, so B0 moves down to row 4.
    QCOMPARE(e.rows(), (QStringList{"A0", "A1", "A2", "B2", "B0"}));
    // The new rows are the selection, the first of them current.
    QCOMPARE(e.widget.selectedRows(), (QList<int>{2, 3}));
    // Whole rows are selected: two rows times every column.
    QCOMPARE(e.widget.view()->selectionModel()->selectedIndexes().size(),
             2 * e.widget.model()->columnCount());
    QCOMPARE(e.widget.view()->currentIndex(), e.widget.model()->index(2, 0));

    // Nothing selected: at the end.
    e.select({});
    e.widget.setDialogRunner([&](HLChannelsSelectionDialog *dialog) {
        choose(dialog, e.chs({"A3"}));
        return int(QDialog::Accepted);
    });
    // With no selection A3 goes to the end of the five rows, as row 5.
    e.widget.add();
    QCOMPARE(e.rows().last(), QStringLiteral("A3"));
    QCOMPARE(e.widget.selectedRows(), (QList<int>{5}));
}

void tst_HLChannelsRefManualMultipleParamsWidget::addNothing()
{
    Editor e({"A0"});
    // OK with no row selected, and Cancel with rows selected: nothing.
    e.widget.setDialogRunner([](HLChannelsSelectionDialog *) { return int(QDialog::Accepted); });
    e.widget.add();
    e.widget.setDialogRunner([&](HLChannelsSelectionDialog *dialog) {
        choose(dialog, e.chs({"A1"}));
        return int(QDialog::Rejected);
    });
    // Rejected with a row chosen adds nothing either, so no notice is logged and the single row
    // stays.
    e.widget.add();
    QCOMPARE(e.log.take(), QStringList());
    QCOMPARE(e.rows(), (QStringList{"A0"}));
}

void tst_HLChannelsRefManualMultipleParamsWidget::addWithDuplicates()
{
    Editor e({"A0", "B0"}, true);
    e.select({0});
    e.widget.setDialogRunner([&](HLChannelsSelectionDialog *dialog) {
        // B0 is listed already, but with duplicates allowed the dialog still offers it.
        choose(dialog, e.chs({"B0"}));
        return int(QDialog::Accepted);
    });
    e.widget.add();
    QCOMPARE(e.rows(), (QStringList{"A0", "B0", "B0"}));
    // The second B0 is the one selected, and the one that goes.
    QCOMPARE(e.widget.selectedRows(), (QList<int>{1}));
    e.select({2});
    // Row 2 swaps with row 1, another B0, so rows() cannot tell the two apart; the later
    // comparisons with the list's order check that the list followed.
    e.widget.moveUp();
    e.select({0});
    // A0 moves down past a B0, giving B0, A0, B0.
    e.widget.moveDown();
    QCOMPARE(e.rows(), (QStringList{"B0", "A0", "B0"}));
    QCOMPARE(e.labels(e.list.channels()), e.rows());
    e.select({2});
    e.widget.remove();
    QCOMPARE(e.rows(), (QStringList{"B0", "A0"}));
    QCOMPARE(e.labels(e.list.channels()), e.rows());
}

void tst_HLChannelsRefManualMultipleParamsWidget::dialogLayoutAndState()
{
    Fx::TwoModules m;
    HLChannelsSelectionDialog dialog(nullptr, m.all());
    QCOMPARE(dialog.objectName(), QStringLiteral("HLChannelsSelectionDialog"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("Channels"));
    TableParamsView *view = dialog.channelsView();
    QAbstractItemModelTester tester(view->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(view->objectName(), QStringLiteral("channelsView"));
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->model()->rowCount(), m.all()->channels().size());
    // The view shows every channel of the source list, so its row count equals that list's size;
    // seven columns is what the dialog's model gives.
    QCOMPARE(view->model()->columnCount(), 7);
    QPushButton *ok = dialog.buttonBox()->button(QDialogButtonBox::Ok);
    QVERIFY(ok && dialog.buttonBox()->button(QDialogButtonBox::Cancel));
    // OK starts enabled and then follows the selection.
    QVERIFY(ok->isEnabled());
    const auto select = [&](int row) {
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Selected out of order, as 3 then 1.
    select(3);
    select(1);
    QVERIFY(ok->isEnabled());
    // In row order, whatever the order of the clicks.
    auto *model = modelOf(&dialog);
    QCOMPARE(dialog.selectedChannels(),
             (QList<HLConfigChannel *>{model->channel(1), model->channel(3)}));
    // Once the selection is cleared OK turns off and there is nothing to return.
    view->clearSelection();
    QVERIFY(!ok->isEnabled());
    QVERIFY(dialog.selectedChannels().isEmpty());

    // A double click on a row accepts; one off the rows does not.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // An invalid index stands for a double click off the rows.
    emit view->doubleClicked(QModelIndex());
    QCOMPARE(accepted.count(), 0);
    // Any column of a valid row accepts.
    emit view->doubleClicked(view->model()->index(2, 1));
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_HLChannelsRefManualMultipleParamsWidget::dialogKeepsItsSize()
{
    Fx::TwoModules m;
    {
        HLUiStateWidgetSettings store(QStringLiteral("HLChannelsSelectionDialog"));
        // Removes any stored size, so the default size appears below.
        store.settings()->remove(QStringLiteral("DialogSize"));
    }
    {
        // The size and column layout are written out when the dialog is destroyed at the end of
        // this scope; the next scope then reads them back.
        HLChannelsSelectionDialog dialog(nullptr, m.all());
        QCOMPARE(dialog.size(), QSize(800, 500));
        dialog.resize(640, 420);
        dialog.channelsView()->setColumnWidth(0, 171);
    }
    {
        HLUiStateWidgetSettings store(QStringLiteral("HLChannelsSelectionDialog"));
        QCOMPARE(store.value(QStringLiteral("DialogSize")).toSize(), QSize(640, 420));
        QVERIFY(store.contains(QStringLiteral("ChannelsViewColumnsState")));
    }
    // A new dialog takes back the stored size and column width.
    HLChannelsSelectionDialog again(nullptr, m.all());
    QCOMPARE(again.size(), QSize(640, 420));
    QCOMPARE(again.channelsView()->columnWidth(0), 171);
}

QTEST_MAIN(tst_HLChannelsRefManualMultipleParamsWidget)
#include "tst_hlchannelsrefmanualmultipleparamswidget.moc"
