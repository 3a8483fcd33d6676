/*
 * Checks the discrete-input and event state tables that KaDinStateView and KaEventsStateView build
 * from a decoded module configuration and repaint from the poll task's moduleStateUpdated signal.
 * Each test builds records with the local helpers, decodes them, gives the view a task, loads the
 * configuration, and then emits module states to read back each row's number, name, condition and
 * tip through the table's model. Signal spies count the change notices, so the tests fix how many
 * dataChanged and headerDataChanged signals a poll or a language change may send and which index
 * ranges they span.
 */
#include "tests/application/kamodulecolumnfixture.h"

#include "application/kadevicepolltask.h"
#include "application/kadinstateview.h"
#include "application/kaeventsstateview.h"
#include "application/kastatetableview.h"

#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypes.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <memory>

using namespace TkMeas;
using namespace KaColumnFixture;

namespace {

// Column order shared by both tables' models: the number, the state lamp, then the name; the tests
// index model cells with these values.
enum Column { NumberColumn, StateColumn, NameColumn };

// Fills the discrete-input and event vectors to their full fixed lengths with fill, then
// overwrites the listed indices, so keys must stay below dinCount and eventCount. For example,
// moduleState({{0, 1}}, {}, -1) gives input 0 the value 1 and -1 to every other input and event.
QSharedPointer<KaModuleState> moduleState(const QMap<int, int> &din, const QMap<int, int> &events,
                                          int fill = 0)
{
    auto state = QSharedPointer<KaModuleState>::create();
    state->dinStates = QVector<int>(KaModuleState::dinCount, fill);
    state->eventStates = QVector<int>(KaModuleState::eventCount, fill);
    for (auto it = din.cbegin(); it != din.cend(); ++it)
        state->dinStates[it.key()] = it.value();
    for (auto it = events.cbegin(); it != events.cend(); ++it)
        state->eventStates[it.key()] = it.value();
    return state;
}

// Event record with the given zero-based number and enable flag and a single logic element on the
// state of discrete input 0.
KaSimCfg::EventRec eventRecord(quint16 number, bool enabled)
{
    KaSimCfg::EventRec e;
    e.number = number;
    e.enabled = enabled;
    e.elems << KaSimCfg::LogicElem::dinState({KaSimCfg::Ref::valid(), 0});
    return e;
}

} // namespace

// QTEST_MAIN runs this class; init and cleanup give every test function a fresh poll task, and
// each view reacts to that task's signals once setTask has been called.
class tst_KaModuleStateListView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void discreteInputs_data();
    void discreteInputs();
    void events();
    void onePollRepaintsEveryChangedRow();
    void headerTexts();
    void languageChangeAnnouncesEveryCell();

private:
    // Created again before each test and destroyed after it, so no test sees state left by the
    // previous one.
    std::unique_ptr<KaDevicePollTask> m_task;
};

void tst_KaModuleStateListView::init()
{
    m_task = std::make_unique<KaDevicePollTask>(
            netSvcRef(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("acin-1")));
}

void tst_KaModuleStateListView::cleanup()
{
    m_task.reset();
}

// Each row pairs the input's enable flag and polled value with the lamp condition expected; the
// disabled row's condition is never compared, because the test returns as soon as it finds no
// rows.
void tst_KaModuleStateListView::discreteInputs_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("condition");
    QTest::newRow("off") << true << 0 << 0;
    QTest::newRow("on") << true << 1 << 1;
    // Firmware before 0.0.10 reports no inputs: -1 everywhere.
    QTest::newRow("no data") << true << -1 << 4;
    QTest::newRow("disabled input") << false << 1 << -100;
}

void tst_KaModuleStateListView::discreteInputs()
{
    QFETCH(bool, enabled);
    QFETCH(int, state);
    QFETCH(int, condition);

    KaSimCfg::Records r;
    r.din(0, enabled);
    r.dinName(0, QStringLiteral("Door contact"));
    KaDinStateView view;
    view.setTask(m_task.get());
    QCOMPARE(view.table()->objectName(), QStringLiteral("dinTable"));
    view.updateConfig(decodeConfig(r, Tessal_ACIN_TypeInfo::defaultType()));
    const QAbstractItemModel *model = view.table()->model();
    // A disabled input gets no row, so the checks below, which need row 0, are skipped.
    QCOMPARE(view.rowCount(), enabled ? 1 : 0);
    if (!enabled)
        return;
    // The number column is one-based: input 0 is shown as 1.
    QCOMPARE(text(model, 0, NumberColumn), QStringLiteral("1"));
    QCOMPARE(model->index(0, NumberColumn).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignCenter));
    QCOMPARE(text(model, 0, NameColumn), QStringLiteral("Door contact"));
    // Before any poll the state cell has condition 4, the same as the no data row.
    QCOMPARE(KaColumnFixture::condition(model, 0, StateColumn), 4);
    // The fill of -1 leaves only input 0 carrying the row's value.
    emit m_task->moduleStateUpdated(moduleState({{0, state}}, {}, -1));
    QCOMPARE(KaColumnFixture::condition(model, 0, StateColumn), condition);
    // The event states of the same record are not the inputs'.
    emit m_task->moduleStateUpdated(moduleState({{0, state}}, {{0, 1 - state}}, -1));
    QCOMPARE(KaColumnFixture::condition(model, 0, StateColumn), condition);
    // clearConfig removes the rows, as before updateConfig.
    view.clearConfig();
    QCOMPARE(view.rowCount(), 0);
}

void tst_KaModuleStateListView::events()
{
    KaSimCfg::Records r;
    // Event 1 is disabled, so three rows remain in number order, events 0, 5 and 70, shown
    // one-based as 1, 6 and 71.
    for (quint16 n : {0, 1, 5, 70})
        r.event(eventRecord(n, n != 1));
    r.eventName(0, QStringLiteral("Overspeed"));
    // Receives any decode failure; QVERIFY2 prints its text if decoding fails.
    TkError err;
    KaEventsStateView view;
    view.setTask(m_task.get());
    view.updateConfig(decodeConfig(r, Tessal_ACIN_TypeInfo::defaultType(), &err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    const QAbstractItemModel *model = view.table()->model();
    QCOMPARE(view.table()->objectName(), QStringLiteral("eventsTable"));
    QCOMPARE(view.rowCount(), 3);
    QCOMPARE(text(model, 0, NumberColumn), QStringLiteral("1"));
    QCOMPARE(text(model, 0, NameColumn), QStringLiteral("Overspeed"));
    QCOMPARE(text(model, 1, NumberColumn), QStringLiteral("6"));
    // Only event 0 was named, so the name cell for event 5 is empty.
    QVERIFY(text(model, 1, NameColumn).isEmpty());
    QCOMPARE(text(model, 2, NumberColumn), QStringLiteral("71"));

    // A row reads the event state at its event's number: row 0 reads index 0 (1), row 1 reads
    // index 5 (0), row 2 reads index 70.
    emit m_task->moduleStateUpdated(moduleState({{0, 0}}, {{0, 1}, {5, 0}}, -1));
    QCOMPARE(KaColumnFixture::condition(model, 0, StateColumn), 1);
    QCOMPARE(KaColumnFixture::condition(model, 1, StateColumn), 0);
    // Beyond the 64 states of the record: no data.
    QCOMPARE(KaColumnFixture::condition(model, 2, StateColumn), 4);
    // The cell's tip names the condition it shows, here condition 1 as Red - True.
    QCOMPARE(tip(model, 0, StateColumn), QStringLiteral("State: Red - True"));
    // A value the two bits cannot carry changes nothing.
    emit m_task->moduleStateUpdated(moduleState({}, {{0, 3}}, -1));
    // Event 0 keeps condition 1, while event 5, now -1 through the fill, falls back to 4.
    QCOMPARE(KaColumnFixture::condition(model, 0, StateColumn), 1);
    QCOMPARE(KaColumnFixture::condition(model, 1, StateColumn), 4);
}

// Events 1 and 3 change in one poll, then event 1 alone: each time one
// notice that spans every changed row, the first included.
void tst_KaModuleStateListView::onePollRepaintsEveryChangedRow()
{
    KaSimCfg::Records r;
    for (quint16 n : {0, 1, 2})
        r.event(eventRecord(n, true));
    TkError err;
    KaEventsStateView view;
    view.setTask(m_task.get());
    view.updateConfig(decodeConfig(r, Tessal_ACIN_TypeInfo::defaultType(), &err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    const QAbstractItemModel *model = view.table()->model();
    // The tester checks every signal the model emits against its contents and fails the test on
    // any inconsistency.
    QAbstractItemModelTester tester(view.table()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(view.rowCount(), 3);
    // The first poll sets every row to 0; the spy is created after it, so only later notices are
    // counted.
    emit m_task->moduleStateUpdated(moduleState({}, {{0, 0}, {1, 0}, {2, 0}}, -1));
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Rows 0 and 2 change and row 1 does not, yet a single notice from (0, state) to (2, state) is
    // expected, so the range also covers the unchanged row between them.
    emit m_task->moduleStateUpdated(moduleState({}, {{0, 1}, {1, 0}, {2, 1}}, -1));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model->index(0, StateColumn));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), model->index(2, StateColumn));
    QCOMPARE(KaColumnFixture::condition(model, 0, StateColumn), 1);
    QCOMPARE(KaColumnFixture::condition(model, 1, StateColumn), 0);
    QCOMPARE(KaColumnFixture::condition(model, 2, StateColumn), 1);
    // Only row 0 changes, so the second notice starts and ends at row 0.
    emit m_task->moduleStateUpdated(moduleState({}, {{0, 0}, {1, 0}, {2, 1}}, -1));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toModelIndex(), model->index(0, StateColumn));
    QCOMPARE(changed.at(1).at(1).toModelIndex(), model->index(0, StateColumn));
    // The same states again: nothing to repaint.
    emit m_task->moduleStateUpdated(moduleState({}, {{0, 0}, {1, 0}, {2, 1}}, -1));
    QCOMPARE(changed.count(), 2);
}

// Views built without a task or a configuration already carry their header tips and object names.
void tst_KaModuleStateListView::headerTexts()
{
    KaDinStateView din;
    KaEventsStateView events;
    const QString legend = QStringLiteral("State:\n  Green - False\n  Red - True\n  Off - Z");
    const QAbstractItemModel *dinModel = din.table()->model();
    const QAbstractItemModel *eventsModel = events.table()->model();
    QCOMPARE(dinModel->headerData(StateColumn, Qt::Horizontal, Qt::ToolTipRole).toString(), legend);
    QCOMPARE(eventsModel->headerData(StateColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
             legend);
    QCOMPARE(dinModel->headerData(NumberColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Discrete input number"));
    QCOMPARE(eventsModel->headerData(NameColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Event custom name"));
    QCOMPARE(dinModel->headerData(NumberColumn, Qt::Horizontal).toString(), QStringLiteral("№"));
    QCOMPARE(din.objectName(), QStringLiteral("KaDinStateView"));
    QCOMPARE(events.objectName(), QStringLiteral("KaEventsStateView"));
}

// A new language: the header and every cell (their tips and texts are
// asked for again) are announced, once each, over the whole table.
void tst_KaModuleStateListView::languageChangeAnnouncesEveryCell()
{
    KaSimCfg::Records r;
    for (quint16 n : {0, 1, 2})
        r.event(eventRecord(n, true));
    TkError err;
    KaEventsStateView view;
    view.setTask(m_task.get());
    view.updateConfig(decodeConfig(r, Tessal_ACIN_TypeInfo::defaultType(), &err));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    // A poll before the language change gives the state cells values whose tips must still read
    // the same afterwards.
    emit m_task->moduleStateUpdated(moduleState({}, {{0, 1}, {1, 0}, {2, 1}}, -1));
    const QAbstractItemModel *model = view.table()->model();
    QCOMPARE(model->rowCount(), 3);
    // Registered so QSignalSpy can store the orientation argument of headerDataChanged.
    qRegisterMetaType<Qt::Orientation>();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy headers(model, &QAbstractItemModel::headerDataChanged);
    QEvent languageChange(QEvent::LanguageChange);
    // sendEvent delivers the event synchronously, so the spies can be read at once.
    QCoreApplication::sendEvent(&view, &languageChange);
    QCOMPARE(headers.count(), 1);
    QCOMPARE(headers.at(0).at(0).value<Qt::Orientation>(), Qt::Horizontal);
    QCOMPARE(headers.at(0).at(1).toInt(), int(NumberColumn));
    // One header notice covers the horizontal sections from the number column to the name column,
    // all three of them.
    QCOMPARE(headers.at(0).at(2).toInt(), int(NameColumn));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model->index(0, NumberColumn));
    // One data notice spans the whole table, from (0, number) to (2, name).
    QCOMPARE(changed.at(0).at(1).toModelIndex(), model->index(2, NameColumn));
    QCOMPARE(tip(model, 0, StateColumn), QStringLiteral("State: Red - True"));

    // Without rows only the header is told.
    view.clearConfig();
    // The spies are emptied so only the second language change is counted.
    changed.clear();
    headers.clear();
    QCoreApplication::sendEvent(&view, &languageChange);
    QCOMPARE(headers.count(), 1);
    QCOMPARE(changed.count(), 0);
}

QTEST_MAIN(tst_KaModuleStateListView)
#include "tst_kamodulestatelistview.moc"
