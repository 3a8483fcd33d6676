/*
 * Tests the discrete-output state view of an OUTK module with no module behind it. The
 * configuration comes from simulator relay records decoded in outkConfig. States are pushed by
 * emitting the poll task's doutChsStateUpdate with a KaDoutTypeState built by doutState. The view
 * holds one type view per relay kind, low-power first and high-power second, and each table shows
 * one row per enabled relay with a lamp condition in each column. Menus are opened on the logical
 * lamp through openLogicalMenu, and signal spies catch the requests they emit. Failures are driven
 * by finishing the request states those signals carry, and they must reach HLErrorIndication.
 */
#include "tests/application/kamodulecolumnfixture.h"

#include "application/kadevicepolltask.h"
#include "application/kadevicereqstate.h"
#include "application/kadoutstateview.h"
#include "application/kadouttypestateview.h"
#include "application/kastatetableview.h"
#include "framework/errors/hlerrorindication.h"

#include "measurement/config/kadoutchanneltype.h"
#include "measurement/module/kadoutmanualchangereqdata.h"
#include "measurement/module/kadoutresetreqdata.h"
#include "measurement/module/kadouttypestate.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamoduletypes.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace TkMeas;
using namespace KaColumnFixture;
using Col = KaDoutTypeStateView::Column;

namespace {

// Bits of a relay record's flags as the decoded configuration reads them: enabled, latching and
// manual control.
enum RelayFlags : quint32 { Enabled = 1, Latching = 8, ManualCtl = 16 };

// Builds one relay record: type 2 for a high-power relay and 1 for a low-power one.
KaSimCfg::RelayRec relay(quint16 index, bool highPower, quint32 flags)
{
    KaSimCfg::RelayRec r;
    r.index = index;
    r.type = highPower ? 2 : 1;
    r.flags = flags;
    return r;
}

// Low-power 1 manual; high-power 1 latching, 2 plain, 3 disabled, 4 manual.
QSharedPointer<KaModuleConfig> outkConfig()
{
    KaSimCfg::Records r;
    // Record indices count from 0 and the view numbers relays from 1. So high-power index 3 shows
    // as 4, and disabled index 2 has no row.
    r.relay(relay(0, false, Enabled | ManualCtl));
    r.relayName(0, 1, QStringLiteral("Pump"));
    r.relay(relay(0, true, Enabled | Latching));
    r.relay(relay(1, true, Enabled));
    r.relay(relay(2, true, 0));
    r.relay(relay(3, true, Enabled | ManualCtl));
    return decodeConfig(r, Tessal_OUTK_TypeInfo::defaultType());
}

// The fields to set on one output. The default -1 shows as no data, which is lamp condition 4.
struct Out
{
    // The output's position in the state's outputs, not a table row.
    int index;
    int logical;
    int electrical = -1;
    int fault = -1;
    int control = -1;
    int reset = -1;
};

QSharedPointer<KaDoutTypeState> doutState(const KaDoutChannelType &type, const QList<Out> &outs)
{
    // All outputCount outputs are made first so that index can reach any of them. Outputs that are
    // not listed keep KaDoutChState's defaults.
    auto state = QSharedPointer<KaDoutTypeState>::create(&type);
    for (int i = 0; i < KaDoutTypeState::outputCount; ++i) {
        KaDoutChState out;
        out.relayType = &type;
        out.index = i;
        state->outputs.append(out);
    }
    for (const Out &o : outs) {
        KaDoutChState *out = &state->outputs[o.index];
        out->logicalState = o.logical;
        out->electricalState = o.electrical;
        out->fault = o.fault;
        out->controlEventState = o.control;
        out->resetEventState = o.reset;
    }
    return state;
}

// Copies n raw request words into a list so QCOMPARE can print both sides.
QList<quint32> words(const quint32 *w, int n)
{
    QList<quint32> list;
    for (int i = 0; i < n; ++i)
        list.append(w[i]);
    return list;
}

} // namespace

class tst_KaDoutTypeStateView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowsAndVisibility();
    void lamps_data();
    void lamps();
    void otherRelayTypeIsIgnored();
    void onePollRepaintsEveryChangedRow();
    void manualChangeRequest();
    void latchingReset();
    void plainRelayHasNoMenu();
    void closedMenuLeavesNoHighlight();
    void requestWords_data();
    void requestWords();
    void everyFailedRequestIsReported();

private:
    // Type views in the order the view builds them: low-power at 0 and high-power at 1.
    KaDoutTypeStateView *lp() const { return m_view->typeViews().at(0); }
    KaDoutTypeStateView *hp() const { return m_view->typeViews().at(1); }
    QAbstractItemModel *hpModel() const { return hp()->table()->model(); }
    QMenu *openLogicalMenu(KaDoutTypeStateView *view, int row);

    // Released after the view in cleanup.
    std::unique_ptr<KaDevicePollTask> m_task;
    std::unique_ptr<KaDoutStateView> m_view;
};

void tst_KaDoutTypeStateView::initTestCase()
{
    qRegisterMetaType<QSharedPointer<const HLErrorDescription>>();
}

void tst_KaDoutTypeStateView::init()
{
    // A task made from netSvcRef for an OUTK module. It is never launched; the tests emit its
    // signals themselves.
    m_task = std::make_unique<KaDevicePollTask>(
            netSvcRef(Tessal_OUTK_TypeInfo::defaultType(), QStringLiteral("outk-1")));
    m_view = std::make_unique<KaDoutStateView>();
    m_view->setTask(m_task.get());
    // The task would answer every request at once (it has no module); the
    // tests answer them themselves.
    for (KaDoutTypeStateView *view : m_view->typeViews())
        disconnect(view, nullptr, m_task.get(), nullptr);
    // The config is applied after the disconnects, giving lp one row and hp three.
    m_view->updateConfig(outkConfig());
}

void tst_KaDoutTypeStateView::cleanup()
{
    // The view goes first, while the task it was given is still alive.
    m_view.reset();
    m_task.reset();
}

QMenu *tst_KaDoutTypeStateView::openLogicalMenu(KaDoutTypeStateView *view, int row)
{
    // The window is shown once, at a fixed size, and must be exposed before a cell can be
    // right-clicked; otherwise no menu is returned.
    if (!m_view->isVisible()) {
        m_view->resize(500, 400);
        m_view->show();
        if (!QTest::qWaitForWindowExposed(m_view.get()))
            return nullptr;
    }
    // openCellMenu returns null where the cell offers no menu, which plainRelayHasNoMenu relies
    // on.
    return openCellMenu(view->table(), row, Col::LogicalColumn);
}

void tst_KaDoutTypeStateView::rowsAndVisibility()
{
    QCOMPARE(lp()->relayType(), &KaDoutChannelTypes::relayLP());
    QCOMPARE(hp()->relayType(), &KaDoutChannelTypes::relayHP());
    QCOMPARE(lp()->objectName(), QStringLiteral("lpRelayView"));
    QCOMPARE(lp()->rowCount(), 1);
    QCOMPARE(hp()->rowCount(), 3);
    // One low-power row plus three high-power rows.
    QCOMPARE(m_view->rowsCount(), 4);
    QCOMPARE(text(lp()->table()->model(), 0, Col::NameColumn), QStringLiteral("Pump"));
    // High-power indices 0, 1 and 3 are shown counting from 1; index 2 is disabled and has no row.
    const QStringList numbers{"1", "2", "4"};
    for (int row = 0; row < 3; ++row)
        QCOMPARE(text(hpModel(), row, Col::NumberColumn), numbers.at(row));
    QVERIFY(!lp()->isHidden());
    QVERIFY(!hp()->isHidden());
    QCOMPARE(lp()->findChild<QLabel *>(QStringLiteral("name"))->text(),
             KaDoutChannelTypes::relayLP().groupName());

    // A module without enabled relays hides both tables.
    KaSimCfg::Records none;
    // A single low-power relay with no flags leaves no enabled relay, so both tables hide.
    none.relay(relay(0, false, 0));
    m_view->updateConfig(decodeConfig(none, Tessal_ACIN_TypeInfo::defaultType()));
    QCOMPARE(m_view->rowsCount(), 0);
    QVERIFY(lp()->isHidden());
    QVERIFY(hp()->isHidden());
}

void tst_KaDoutTypeStateView::lamps_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("triCondition");
    QTest::addColumn<int>("electricalCondition");
    // Value 0 puts the three-state lamps at condition 0 with the electrical lamp off (4). Value 1
    // gives conditions 1 and 0. Value -1 is no data, and every lamp shows 4.
    QTest::newRow("0") << 0 << 0 << 4;
    QTest::newRow("1") << 1 << 1 << 0;
    QTest::newRow("no data") << -1 << 4 << 4;
}

void tst_KaDoutTypeStateView::lamps()
{
    QFETCH(int, value);
    QFETCH(int, triCondition);
    QFETCH(int, electricalCondition);
    // Output index 3 gets the row's value in all five fields at once.
    emit m_task->doutChsStateUpdate(
            doutState(KaDoutChannelTypes::relayHP(), {{3, value, value, value, value, value}}));
    const int row = 2; // output 4
    for (int column :
         {Col::LogicalColumn, Col::FaultColumn, Col::ControlEventColumn, Col::ResetEventColumn})
        QCOMPARE(condition(hpModel(), row, column), triCondition);
    // Energised is green; de-energised and no data both leave it off.
    QCOMPARE(condition(hpModel(), row, Col::ElectricalColumn), electricalCondition);
    // Row 0, output 0, was not listed, so its logical lamp shows condition 4.
    QCOMPARE(condition(hpModel(), 0, Col::LogicalColumn), 4);
}

void tst_KaDoutTypeStateView::otherRelayTypeIsIgnored()
{
    // A low-power state setting output 0's logical and electrical fields to 1.
    emit m_task->doutChsStateUpdate(doutState(KaDoutChannelTypes::relayLP(), {{0, 1, 1}}));
    QCOMPARE(condition(lp()->table()->model(), 0, Col::LogicalColumn), 1);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(condition(hpModel(), row, Col::LogicalColumn), 4);
}

// Outputs 1 and 4 of the high-power relays (its first and last rows) change
// in one poll, then output 1 alone: one notice spanning every changed cell,
// the first row included.
void tst_KaDoutTypeStateView::onePollRepaintsEveryChangedRow()
{
    // Checks the model's consistency on every signal it sends while the test runs.
    QAbstractItemModelTester tester(hpModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    const KaDoutChannelType &type = KaDoutChannelTypes::relayHP();
    // Baseline: outputs 0, 1 and 3 are logically 0.
    emit m_task->doutChsStateUpdate(doutState(type, {{0, 0}, {1, 0}, {3, 0}}));
    QSignalSpy changed(hpModel(), &QAbstractItemModel::dataChanged);
    // Outputs 0 and 3 (rows 0 and 2) go to 1 and output 1 stays. The result is one dataChanged
    // from row 0 to row 2 of the logical column, spanning the unchanged row 1.
    emit m_task->doutChsStateUpdate(doutState(type, {{0, 1}, {1, 0}, {3, 1}}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), hpModel()->index(0, Col::LogicalColumn));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), hpModel()->index(2, Col::LogicalColumn));
    QCOMPARE(condition(hpModel(), 0, Col::LogicalColumn), 1);
    QCOMPARE(condition(hpModel(), 1, Col::LogicalColumn), 0);
    QCOMPARE(condition(hpModel(), 2, Col::LogicalColumn), 1);
    // Only output 0's electrical state changes, to 1, which shows as condition 0. The notice
    // covers that single cell.
    emit m_task->doutChsStateUpdate(doutState(type, {{0, 1, 1}, {1, 0}, {3, 1}}));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toModelIndex(), hpModel()->index(0, Col::ElectricalColumn));
    QCOMPARE(changed.at(1).at(1).toModelIndex(), hpModel()->index(0, Col::ElectricalColumn));
    QCOMPARE(condition(hpModel(), 0, Col::ElectricalColumn), 0);
}

void tst_KaDoutTypeStateView::manualChangeRequest()
{
    QSignalSpy sent(lp(), &KaDoutTypeStateView::doutManualChangeReq);
    // Low-power row 0 is output 0, the relay with manual control.
    QMenu *menu = openLogicalMenu(lp(), 0);
    QVERIFY(menu);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Output state change"));
    menu->actions().first()->trigger();
    menu->close();
    QCOMPARE(sent.count(), 1);
    auto req = sent.at(0).at(0).value<QSharedPointer<KaDoutManualChangeReqData>>();
    // Not in alarm: the output goes into alarm.
    QCOMPARE(words(req->words, 8), (QList<quint32>{1, 0, 1, 0, 0, 0, 0, 0}));

    // With output 0 in alarm, the same action asks it out, and the state word is 0.
    emit m_task->doutChsStateUpdate(doutState(KaDoutChannelTypes::relayLP(), {{0, 1}}));
    menu = openLogicalMenu(lp(), 0);
    QVERIFY(menu);
    menu->actions().first()->trigger();
    menu->close();
    QCOMPARE(sent.count(), 2);
    req = sent.at(1).at(0).value<QSharedPointer<KaDoutManualChangeReqData>>();
    QCOMPARE(words(req->words, 8), (QList<quint32>{1, 0, 0, 0, 0, 0, 0, 0}));
}

void tst_KaDoutTypeStateView::latchingReset()
{
    QSignalSpy sent(hp(), &KaDoutTypeStateView::doutResetReq);
    QMenu *menu = openLogicalMenu(hp(), 0);
    QVERIFY(menu);
    // High-power row 0 is output 0, the latching relay.
    QAction *reset = menu->actions().first();
    QCOMPARE(reset->text(), QStringLiteral("Output state reset"));
    // Nothing to reset while the output is not in alarm.
    QVERIFY(!reset->isEnabled());
    menu->close();

    emit m_task->doutChsStateUpdate(doutState(KaDoutChannelTypes::relayHP(), {{0, 1}}));
    menu = openLogicalMenu(hp(), 0);
    QVERIFY(menu);
    QVERIFY(menu->actions().first()->isEnabled());
    menu->actions().first()->trigger();
    menu->close();
    QCOMPARE(sent.count(), 1);
    const auto req = sent.at(0).at(0).value<QSharedPointer<KaDoutResetReqData>>();
    // The high-power bit sits in the third of four reset words; the first two words are low-power.
    QCOMPARE(words(req->words, 4), (QList<quint32>{0, 0, 1, 0}));
}

void tst_KaDoutTypeStateView::plainRelayHasNoMenu()
{
    // Row 1 is output 1, which is enabled but neither latching nor manual, so it has no menu.
    QVERIFY(!openLogicalMenu(hp(), 1));
    // Only the logical lamp offers the menu.
    QVERIFY(!openCellMenu(lp()->table(), 0, Col::FaultColumn));
}

// A right click on a relay's lamp highlights its row while the menu is
// open, and no longer.
void tst_KaDoutTypeStateView::closedMenuLeavesNoHighlight()
{
    QMenu *menu = openLogicalMenu(lp(), 0);
    QVERIFY(menu);
    QItemSelectionModel *selection = lp()->table()->selectionModel();
    // The row is selected by hand while the menu is open, as a right click would highlight it.
    selection->select(lp()->table()->model()->index(0, 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    menu->close();
    QVERIFY(!selection->hasSelection());
    menu = openLogicalMenu(hp(), 0);
    QVERIFY(menu);
    hp()->table()->selectionModel()->select(hp()->table()->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect
                                                    | QItemSelectionModel::Rows);
    menu->close();
    QVERIFY(!hp()->table()->selectionModel()->hasSelection());
}

void tst_KaDoutTypeStateView::requestWords_data()
{
    QTest::addColumn<bool>("highPower");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("inAlarm");
    QTest::addColumn<QList<quint32>>("change");
    QTest::addColumn<QList<quint32>>("reset");
    // A change request is eight words: for low-power, a two-word bit mask (low word, high word)
    // and a two-word state, then the same for high-power. The state bit is set only when the
    // output is not in alarm. A reset request is four words: the low-power mask pair, then the
    // high-power pair.
    QTest::newRow("low-power 3") << false << 3 << false << QList<quint32>{8, 0, 8, 0, 0, 0, 0, 0}
                                 << QList<quint32>{8, 0, 0, 0};
    QTest::newRow("low-power 3 in alarm")
            << false << 3 << true << QList<quint32>{8, 0, 0, 0, 0, 0, 0, 0}
            << QList<quint32>{8, 0, 0, 0};
    // Output 40 is bit 8 of the high word (40 − 32 = 8), so 0x100 appears in words 5 and 7.
    QTest::newRow("high-power 40")
            << true << 40 << false << QList<quint32>{0, 0, 0, 0, 0, 0x100, 0, 0x100}
            << QList<quint32>{0, 0, 0, 0x100};
    QTest::newRow("high-power 63")
            << true << 63 << false << QList<quint32>{0, 0, 0, 0, 0, 0x80000000u, 0, 0x80000000u}
            << QList<quint32>{0, 0, 0, 0x80000000u};
    // No bit of the 64 can name these outputs: no request at all.
    QTest::newRow("output 64") << true << 64 << false << QList<quint32>() << QList<quint32>();
    // 100 and -1 also fall outside the 64 bits.
    QTest::newRow("output 100") << false << 100 << false << QList<quint32>() << QList<quint32>();
    QTest::newRow("negative") << false << -1 << false << QList<quint32>() << QList<quint32>();
}

void tst_KaDoutTypeStateView::requestWords()
{
    QFETCH(bool, highPower);
    QFETCH(int, number);
    QFETCH(bool, inAlarm);
    QFETCH(QList<quint32>, change);
    QFETCH(QList<quint32>, reset);
    const KaDoutChannelType &type
            = highPower ? KaDoutChannelTypes::relayHP() : KaDoutChannelTypes::relayLP();
    // Both static builders return null when no bit can name the output.
    const auto changeReq = KaDoutTypeStateView::manualChangeRequest(type, number, inAlarm);
    const auto resetReq = KaDoutTypeStateView::resetRequest(type, number);
    QCOMPARE(bool(changeReq), !change.isEmpty());
    QCOMPARE(bool(resetReq), !reset.isEmpty());
    if (changeReq)
        QCOMPARE(words(changeReq->words, 8), change);
    if (resetReq)
        QCOMPARE(words(resetReq->words, 4), reset);
}

// A change and a reset in flight at once: both failures reach the user,
// each with the text of its own kind.
void tst_KaDoutTypeStateView::everyFailedRequestIsReported()
{
    // High-power output 0 is put in alarm, so its menu's first action is the reset.
    emit m_task->doutChsStateUpdate(doutState(KaDoutChannelTypes::relayHP(), {{0, 1}}));
    QSignalSpy changes(hp(), &KaDoutTypeStateView::doutManualChangeReq);
    QSignalSpy resets(hp(), &KaDoutTypeStateView::doutResetReq);
    QSignalSpy errors(HLErrorIndication::instance(), &HLErrorIndication::error);
    // Row 2 is output 3, the manual relay, whose first action is the change.
    QMenu *menu = openLogicalMenu(hp(), 2);
    QVERIFY(menu);
    menu->actions().first()->trigger();
    menu->close();
    menu = openLogicalMenu(hp(), 0);
    QVERIFY(menu);
    menu->actions().first()->trigger();
    menu->close();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(resets.count(), 1);
    // Both requests stay pending until their states are finished.
    QCOMPARE(hp()->pendingRequestCount(), 2);
    // The second signal argument is the request's state, and finishing it with an error ends the
    // request. The reset finishes first, so its error arrives first.
    resets.at(0).at(1).value<QSharedPointer<KaDeviceReqState>>()->finish(
            KaErrors::connectionLost());
    changes.at(0).at(1).value<QSharedPointer<KaDeviceReqState>>()->finish(
            KaErrors::connectionNotOpened());
    QTRY_COMPARE(errors.count(), 2);
    QCOMPARE(hp()->pendingRequestCount(), 0);
    // Each message names the relay by its number counting from 1, joined with a non-breaking
    // space: index 0 reads 1 and index 3 reads 4.
    QCOMPARE(errors.at(0).at(0).value<QSharedPointer<const HLErrorDescription>>()->message(),
             QStringLiteral("Discrete output reset request failed\nHigh Power Relay\u00A01"));
    QCOMPARE(errors.at(1).at(0).value<QSharedPointer<const HLErrorDescription>>()->message(),
             QStringLiteral(
                     "Discrete output manual change request failed\nHigh Power Relay\u00A04"));
}

QTEST_MAIN(tst_KaDoutTypeStateView)
#include "tst_kadouttypestateview.moc"
