/*
 * Tests the widget that picks one channel. Its chooser lists the enabled channels of the config's
 * source and shows the current pick as the one selected row. Selecting a row writes its channel
 * into the config, and a pick set on the config is shown in the chooser. A double click on a row
 * sets the pick and emits configFinish.
 */
#include "manualfixture.h"

#include "framework/config/hlchannelsmodel.h"
#include "framework/config/hlchannelsrefmanualsingleconfig.h"
#include "framework/config/hlchannelsrefmanualsingleparamswidget.h"
#include "framework/config/hlconfigchannelselectionwidget.h"
#include "tableview/tableparamsview.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

class tst_HLChannelsRefManualSingleParamsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fx::init({&Fx::kaPlugin()}); }
    void choosingPicks();
};

void tst_HLChannelsRefManualSingleParamsWidget::choosingPicks()
{
    Fx::TwoModules m;
    HLChannelsRefManualSingleConfig pick(m.all());
    pick.setChannel(m.ch["A2"]);
    HLChannelsRefManualSingleParamsWidget widget;
    widget.setConfig(&pick);
    HLConfigChannelSelectionWidget *chooser = widget.selectionWidget();
    HLChannelsModel *model = chooser->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QItemSelectionModel *selection = chooser->view()->selectionModel();
    // Returns -1 unless exactly one row is selected, so an empty selection and a multiple one both
    // fail the row comparisons.
    const auto selectedRow = [&] {
        const QModelIndexList rows = selection->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    };
    // The enabled channels of the pick's source, the pick selected.
    QCOMPARE(model->rowCount(), m.enabledCount());
    QCOMPARE(selectedRow(), model->channelRow(m.ch["A2"]));

    // Choosing a row picks its channel; deselecting keeps the pick.
    selection->select(model->index(model->channelRow(m.ch["B1"]), 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(pick.channel(), m.ch["B1"]);
    // Clearing the selection does not reset the pick.
    chooser->clearSelection();
    QCOMPARE(pick.channel(), m.ch["B1"]);

    // A pick made elsewhere, or one back with its module, is shown.
    pick.setChannel(m.ch["A0"]);
    QCOMPARE(selectedRow(), model->channelRow(m.ch["A0"]));
    // Disabling A removes A0's row, so nothing is selected and the pick becomes null.
    m.a->setEnabled(false);
    QCOMPARE(selectedRow(), -1);
    QCOMPARE(pick.channel(), nullptr);
    m.a->setEnabled(true);
    // The restored pick is checked only after Fx::flush(), not at the moment A is enabled again.
    Fx::flush();
    QCOMPARE(pick.channel(), m.ch["A0"]);
    QCOMPARE(selectedRow(), model->channelRow(m.ch["A0"]));

    // A double click finishes the choice.
    QSignalSpy finished(&widget, &HLChannelsRefParamsWidget::configFinish);
    // Double-clicking B3 both picks it and finishes, so one signal is emitted and the pick is B3.
    emit chooser->view()->doubleClicked(model->index(model->channelRow(m.ch["B3"]), 0));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(pick.channel(), m.ch["B3"]);
}

QTEST_MAIN(tst_HLChannelsRefManualSingleParamsWidget)
#include "tst_hlchannelsrefmanualsingleparamswidget.moc"
