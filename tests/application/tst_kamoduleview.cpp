#include "tests/application/kamodulecolumnfixture.h"

#include "application/kaacqchannelsstatemodel.h"
#include "application/kaacqchannelsstateview.h"
#include "application/kadevicepolltask.h"
#include "application/kadinstateview.h"
#include "application/kadoutstateview.h"
#include "application/kadouttypestateview.h"
#include "application/kaeventsstateview.h"
#include "application/kamoduletimeview.h"
#include "application/kamoduleview.h"
#include "application/kamoduleviewheader.h"
#include "application/kastatetableview.h"
#include "application/kastepqueue.h"
#include "application/wfviewchannelinfo.h"
#include "controls/conditionledindicator.h"
#include "framework/errors/hlerrordescription.h"
#include "framework/errors/hlerrorindication.h"
#include "framework/errors/hlerrors.h"
#include "framework/uistate/hluistatewidgetsettings.h"

#include "measurement/config/kadoutchanneltype.h"
#include "measurement/module/kadouttypestate.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextLayout>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace TkMeas;
using namespace KaColumnFixture;

namespace {

// Channels 1 and 3 enabled with a measurement each, 2 disabled (4, not
// named, is disabled too); one event;
// one low-power relay (its flags as the record carries them); the discrete
// input disabled. The measurements range up to maxValue.
QSharedPointer<KaModuleConfig> moduleConfig(bool withEvent = true, quint32 relayFlags = 1,
                                            float maxValue = 0)
{
    KaSimCfg::Records r;
    for (quint16 ch = 0; ch < 3; ++ch) {
        KaSimCfg::Channel c;
        c.ch = ch;
        c.enabled = ch != 1;
        r.channel(c);
        KaSimCfg::Meas m;
        m.ch = ch;
        m.maxValue = maxValue;
        r.measurement(m);
    }
    if (withEvent) {
        KaSimCfg::EventRec e;
        e.elems << KaSimCfg::LogicElem::dinState({KaSimCfg::Ref::valid(), 0});
        r.event(e);
    }
    r.din(0, false);
    KaSimCfg::RelayRec relay;
    relay.flags = relayFlags;
    r.relay(relay);
    return decodeConfig(r, Tessal_ACIN_TypeInfo::defaultType());
}

KaDeviceConnectionStatus status(int value)
{
    return KaDeviceConnectionStatus(value, TkError());
}

// A view as the main window has it, its tables built in a step of the
// window's queue, once its module has connected and sent the configuration
// above.
struct SteppedView
{
    KaStepQueue steps;
    KaDevicePollTask task;
    KaModuleView view;

    explicit SteppedView(const QSharedPointer<DeviceRef> &ref)
        : task(ref)
    {
        view.setStepQueue(&steps);
        view.setTask(ref, &task);
        emit task.connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
        emit task.configUpdated(moduleConfig());
    }
};

} // namespace

class tst_KaModuleView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsWithTheHeaderOnly();
    void groupsFollowStatusAndConfiguration();
    void groupsOfEmptyTablesStayHidden();
    void configurationInAStepShowsTheRecordsSince();
    void disconnectionDropsAConfigurationNotYetBuilt();
    void diagnosticPart_data();
    void diagnosticPart();
    void splitterIsKeptPerModule();
    void settingsGroup_data();
    void settingsGroup();
    void waveformChannels();
    void tablesStayWholeInANarrowWindow();
    void columnKeepsItsWidthThroughADrop();
    void widenedTableColumnWidensTheModuleColumn();
    void failedRequestNamesModuleAndTarget_data();
    void failedRequestNamesModuleAndTarget();
    void moduleOfAnotherKindIsShownOnce();

private:
    QGroupBox *group(const char *name) const
    {
        return m_view->findChild<QGroupBox *>(QLatin1String(name));
    }
    QWidget *diagnosticBase() const
    {
        return m_view->findChild<QWidget *>(QStringLiteral("diagnosticBaseWidget"));
    }

    QSharedPointer<DeviceRef> m_ref;
    std::unique_ptr<KaDevicePollTask> m_task;
    std::unique_ptr<KaModuleView> m_view;
};

void tst_KaModuleView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KaViewTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_kamoduleview"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

void tst_KaModuleView::init()
{
    m_ref = netSvcRef(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("acin-1"));
    m_task = std::make_unique<KaDevicePollTask>(m_ref);
    m_view = std::make_unique<KaModuleView>();
    m_view->setTask(m_ref, m_task.get());
    m_view->setDiagnosticEnabled(true);
}

void tst_KaModuleView::cleanup()
{
    m_view.reset();
    m_task.reset();
}

void tst_KaModuleView::startsWithTheHeaderOnly()
{
    QCOMPARE(m_view->objectName(), QStringLiteral("KaModuleView"));
    for (const char *name : {"timeGroup", "acqMeasGroup", "dinGroup", "doutGroup", "eventsGroup"})
        QVERIFY2(group(name)->isHidden(), name);
    QVERIFY(diagnosticBase()->isHidden());
    QVERIFY(!m_view->findChild<KaModuleViewHeader *>()->isHidden());
    QCOMPARE(m_view->pollTask(), m_task.get());
    QVERIFY(m_view->minimumWidth() >= 470);
    QCOMPARE(m_view->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

void tst_KaModuleView::groupsFollowStatusAndConfiguration()
{
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
    QVERIFY(!group("timeGroup")->isHidden());
    QCOMPARE(m_view->findChild<KaModuleViewHeader *>()->conStatusLed()->condition(), 0);
    emit m_task->configUpdated(moduleConfig());
    QVERIFY(!group("acqMeasGroup")->isHidden());
    QVERIFY(!group("eventsGroup")->isHidden());
    QVERIFY(!group("doutGroup")->isHidden());
    // The only input is disabled: no rows, no group.
    QVERIFY(group("dinGroup")->isHidden());
    auto *acq = m_view->findChild<KaAcqChannelsStateView *>();
    QCOMPARE(acq->rowCount(), 2);
    auto *dout = m_view->findChild<KaDoutStateView *>();
    QCOMPARE(dout->rowsCount(), 1);
    QVERIFY(!dout->typeViews().at(0)->isHidden());

    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Error));
    for (const char *name : {"timeGroup", "acqMeasGroup", "dinGroup", "doutGroup", "eventsGroup"})
        QVERIFY2(group(name)->isHidden(), name);
    // The tables of the module gone hold no rows to send requests from.
    QCOMPARE(acq->rowCount(), 0);
    QCOMPARE(dout->rowsCount(), 0);
    for (KaDoutTypeStateView *relays : dout->typeViews())
        QVERIFY(relays->isHidden());
    QCOMPARE(m_view->findChild<KaModuleViewHeader *>()->conStatusLed()->condition(), 1);
    // The next configuration brings them back.
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
    emit m_task->configUpdated(moduleConfig());
    QCOMPARE(dout->rowsCount(), 1);
    QVERIFY(!dout->typeViews().at(0)->isHidden());
    QVERIFY(dout->typeViews().at(1)->isHidden());
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Error));
    QCOMPARE(m_view->findChild<KaModuleViewHeader *>()->conStatusLed()->condition(), 1);
}

void tst_KaModuleView::groupsOfEmptyTablesStayHidden()
{
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
    emit m_task->configUpdated(moduleConfig(false));
    QVERIFY(group("eventsGroup")->isHidden());
    QVERIFY(group("dinGroup")->isHidden());
    // A configuration whose channels are all off shows no empty table.
    KaSimCfg::Records r;
    KaSimCfg::Channel off;
    off.enabled = false;
    r.channel(off);
    emit m_task->configUpdated(decodeConfig(r, Tessal_ACIN_TypeInfo::defaultType()));
    QVERIFY(group("acqMeasGroup")->isHidden());
}

// In the main window the tables of a configuration are built in a step of
// the window's queue, not as it arrives; what the polls report meanwhile is
// in them once they are, the newest of each channel and relay type.
void tst_KaModuleView::configurationInAStepShowsTheRecordsSince()
{
    SteppedView column(m_ref);
    auto *acq = column.view.findChild<KaAcqChannelsStateView *>();
    QCOMPARE(acq->rowCount(), 0);
    QVERIFY(column.view.findChild<QGroupBox *>(QStringLiteral("acqMeasGroup"))->isHidden());
    // Channels 1 and 3 have a measurement each; channel 1 is told twice.
    emit column.task.acqChStateUpdated(channelState(0, {{0, 1, 0, 1.5, 10, 0, false}}));
    emit column.task.acqChStateUpdated(channelState(2, {{0, 0, 1, 12.5, 40, 0, false}}));
    emit column.task.acqChStateUpdated(channelState(0, {{0, 0, 0, 2.5, 20, 0, false}}));
    auto state = QSharedPointer<KaModuleState>::create();
    state->eventStates = QVector<int>(KaModuleState::eventCount, -1);
    state->dinStates = QVector<int>(KaModuleState::dinCount, -1);
    state->eventStates[0] = 1;
    emit column.task.moduleStateUpdated(state);
    auto outputs = QSharedPointer<KaDoutTypeState>::create(&KaDoutChannelTypes::relayLP());
    for (int i = 0; i < KaDoutTypeState::outputCount; ++i) {
        KaDoutChState out;
        out.relayType = &KaDoutChannelTypes::relayLP();
        out.index = i;
        out.logicalState = i == 0 ? 1 : 0;
        outputs->outputs.append(out);
    }
    emit column.task.doutChsStateUpdate(outputs);

    QTRY_VERIFY_WITH_TIMEOUT(column.steps.isIdle(), 5000);
    QVERIFY(!column.view.findChild<QGroupBox *>(QStringLiteral("acqMeasGroup"))->isHidden());
    const QAbstractItemModel *channels = acq->table()->model();
    QCOMPARE(channels->rowCount(), 2);
    QCOMPARE(text(channels, 0, KaAcqChannelsStateModel::NumberColumn), QStringLiteral("1/1"));
    QCOMPARE(text(channels, 0, KaAcqChannelsStateModel::FsColumn),
             QLocale().toString(20.0, 'f', 2));
    QCOMPARE(condition(channels, 0, KaAcqChannelsStateModel::AlertColumn), 0);
    QCOMPARE(text(channels, 1, KaAcqChannelsStateModel::NumberColumn), QStringLiteral("3/1"));
    QCOMPARE(text(channels, 1, KaAcqChannelsStateModel::FsColumn),
             QLocale().toString(40.0, 'f', 2));
    QCOMPARE(condition(channels, 1, KaAcqChannelsStateModel::DangerColumn), 1);
    QCOMPARE(condition(column.view.findChild<KaEventsStateView *>()->table()->model(), 0, 1), 1);
    const KaDoutTypeStateView *relays
            = column.view.findChild<KaDoutStateView *>()->typeViews().at(0);
    QCOMPARE(condition(relays->table()->model(), 0, KaDoutTypeStateView::LogicalColumn), 1);
}

// A module gone before its tables were built leaves none: no rows to send
// requests from; its next configuration builds them.
void tst_KaModuleView::disconnectionDropsAConfigurationNotYetBuilt()
{
    SteppedView column(m_ref);
    emit column.task.acqChStateUpdated(channelState(0, {{0, 0, 0, 2.5, 20, 0, false}}));
    emit column.task.connectionStatusChanged(status(KaDeviceConnectionStatus::Error));
    QTRY_VERIFY_WITH_TIMEOUT(column.steps.isIdle(), 5000);
    auto *acq = column.view.findChild<KaAcqChannelsStateView *>();
    QCOMPARE(acq->rowCount(), 0);
    QCOMPARE(column.view.findChild<KaDoutStateView *>()->rowsCount(), 0);
    for (const char *name : {"acqMeasGroup", "dinGroup", "doutGroup", "eventsGroup"})
        QVERIFY2(column.view.findChild<QGroupBox *>(QLatin1String(name))->isHidden(), name);

    emit column.task.connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
    emit column.task.configUpdated(moduleConfig());
    QTRY_VERIFY_WITH_TIMEOUT(column.steps.isIdle(), 5000);
    QCOMPARE(acq->rowCount(), 2);
    // Nothing held from before the module went.
    QVERIFY(text(acq->table()->model(), 0, KaAcqChannelsStateModel::FsColumn).isEmpty());
}

void tst_KaModuleView::diagnosticPart_data()
{
    QTest::addColumn<QString>("fwVer");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("deviceFirst");
    QTest::addColumn<bool>("shown");
    QTest::newRow("0.0.13, device first") << "0.0.13" << true << true << true;
    QTest::newRow("0.0.10, status first") << "0.0.10" << true << false << true;
    QTest::newRow("0.0.9") << "0.0.9" << true << true << false;
    QTest::newRow("action off") << "0.0.13" << false << true << false;
}

void tst_KaModuleView::diagnosticPart()
{
    QFETCH(QString, fwVer);
    QFETCH(bool, enabled);
    QFETCH(bool, deviceFirst);
    QFETCH(bool, shown);
    m_view->setDiagnosticEnabled(enabled);
    if (deviceFirst) {
        emit m_task->deviceUpdated(discoveredModule(fwVer));
        QVERIFY(!m_view->isDiagnosticShown());
        emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
    } else {
        emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
        QVERIFY(!m_view->isDiagnosticShown());
        emit m_task->deviceUpdated(discoveredModule(fwVer));
    }
    QCOMPARE(m_view->isDiagnosticShown(), shown);
    QCOMPARE(!diagnosticBase()->isHidden(), shown);
    if (shown) {
        // The rows came while the part was hidden; its scroll contents know
        // their size all the same, so none is squeezed.
        const auto *contents = m_view->findChild<QWidget *>(
                QStringLiteral("diagnosticScrollAreaWidgetContents"));
        const auto *rows = m_view->findChild<QWidget *>(QStringLiteral("diagnosticAdc"));
        QVERIFY(rows->minimumSizeHint().height() > 60);
        QVERIFY(contents->minimumSizeHint().height() > rows->minimumSizeHint().height());
    }
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Disconnected));
    QVERIFY(!m_view->isDiagnosticShown());
}

void tst_KaModuleView::splitterIsKeptPerModule()
{
    const QString group = KaModuleView::settingsGroup(*m_ref);
    HLUiStateWidgetSettings(group).setValue(QStringLiteral("DiagnSplitterState"), QByteArray());
    m_view->resize(548, 700);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    emit m_task->deviceUpdated(discoveredModule(QStringLiteral("0.0.13")));
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
    QVERIFY(m_view->isDiagnosticShown());
    auto *splitter = m_view->findChild<QSplitter *>(QStringLiteral("diagnosticSplitter"));
    const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
    splitter->setSizes({total - 150, 150});
    const QList<int> chosen = splitter->sizes();

    // Turning the part off keeps the position, turning it on brings it back.
    m_view->setDiagnosticEnabled(false);
    QVERIFY(!HLUiStateWidgetSettings(group)
                     .value(QStringLiteral("DiagnSplitterState"))
                     .toByteArray()
                     .isEmpty());
    splitter->setSizes({total - 300, 300});
    m_view->setDiagnosticEnabled(true);
    // Back within the splitter's own rounding.
    QVERIFY2(
            qAbs(splitter->sizes().at(1) - chosen.at(1)) <= 5,
            qPrintable(QStringLiteral("%1 for %2").arg(splitter->sizes().at(1)).arg(chosen.at(1))));

    // Another module has a position of its own.
    const auto other = netSvcRef(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("acin-2"));
    QVERIFY(KaModuleView::settingsGroup(*other) != group);
}

void tst_KaModuleView::settingsGroup_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("slash and dash") << "pump/1"
                                    << "pump-1";
    QTest::newRow("backslash and slash") << "pump\\1"
                                         << "pump/1";
    QTest::newRow("escape and slash") << "pump%2F1"
                                      << "pump/1";
}

void tst_KaModuleView::settingsGroup()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    const auto a = netSvcRef(Tessal_ACIN_TypeInfo::defaultType(), first);
    const auto b = netSvcRef(Tessal_ACIN_TypeInfo::defaultType(), second);
    const QString groupA = KaModuleView::settingsGroup(*a);
    const QString groupB = KaModuleView::settingsGroup(*b);
    // Names that only differed in a separator stay apart, and none opens a sub-group.
    QVERIFY(groupA != groupB);
    for (const QString &g : {groupA, groupB}) {
        QVERIFY2(!g.contains(QLatin1Char('/')) && !g.contains(QLatin1Char('\\')), qPrintable(g));
        QVERIFY(g.startsWith(QLatin1String("KaModuleView")));
    }
    // A key without separators is used as it is.
    const auto plain = netSvcRef(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("pump 1"));
    QCOMPARE(KaModuleView::settingsGroup(*plain),
             QStringLiteral("KaModuleView") + plain->keySafe());
}

void tst_KaModuleView::waveformChannels()
{
    QVERIFY(m_view->waveformChannels().isEmpty());
    const auto cfg = moduleConfig();
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
    emit m_task->configUpdated(cfg);
    const auto channels = m_view->waveformChannels();
    // Channels 1 and 3: channel 2 is disabled, and so is channel 4, which
    // the configuration does not name.
    QCOMPARE(channels.size(), 2);
    QCOMPARE(channels.at(0)->channelIndex(), 0);
    QCOMPARE(channels.at(1)->channelIndex(), 2);
    for (const auto &channel : channels) {
        QCOMPARE(channel->pollTask(), m_task.get());
        QCOMPARE(channel->moduleConfig(), cfg);
        QCOMPARE(channel->deviceRef(), m_ref);
    }
    // After a disconnection the last configuration still names the channels.
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Disconnected));
    QCOMPARE(m_view->waveformChannels().size(), 2);
}

void tst_KaModuleView::tablesStayWholeInANarrowWindow()
{
    // As the main window holds its columns: side by side in a scroll area,
    // here one narrower and lower than the column.
    QScrollArea area;
    area.setWidgetResizable(true);
    auto *contents = new QWidget;
    auto *columns = new QHBoxLayout(contents);
    auto *view = m_view.release();
    columns->addWidget(view);
    columns->addStretch();
    area.setWidget(contents);
    area.resize(420, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
    emit m_task->configUpdated(moduleConfig());

    auto *inner = view->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    KaStateTableView *table = view->findChild<KaAcqChannelsStateView *>()->table();
    // The column keeps the width its tables need; the area scrolls sideways.
    QTRY_VERIFY(view->width() >= view->sizeHint().width());
    QVERIFY(area.horizontalScrollBar()->maximum() > 0);
    // The column's own scroll bar stands beside the table, not over it.
    QTRY_VERIFY(inner->verticalScrollBar()->isVisible());
    const QRect onViewport(table->mapTo(inner->viewport(), QPoint()), table->size());
    QVERIFY2(onViewport.right() < inner->viewport()->width(),
             qPrintable(QStringLiteral("table to %1, viewport %2")
                                .arg(onViewport.right())
                                .arg(inner->viewport()->width())));
    QVERIFY(table->width() >= table->sizeHint().width());

    // The view goes with the area; the fixture has nothing left to delete.
    area.close();
}

void tst_KaModuleView::columnKeepsItsWidthThroughADrop()
{
    // Two columns side by side as the main window lays them out: the first
    // drops its module and gets it back; the second must not move.
    KaDevicePollTask otherTask(m_ref);
    QWidget window;
    auto *columns = new QHBoxLayout(&window);
    auto *view = m_view.release();
    columns->addWidget(view);
    auto *other = new KaModuleView;
    other->setTask(m_ref, &otherTask);
    columns->addWidget(other);
    columns->addStretch();
    window.resize(1600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto settled = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        columns->activate();
    };
    const auto connect = [&](const QSharedPointer<KaModuleConfig> &cfg) {
        emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
        emit m_task->configUpdated(cfg);
        settled();
    };
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
    settled();
    const int withoutTables = view->width();
    // Values of ten digits.
    const auto wide = moduleConfig(true, 1, 1e9f);
    emit m_task->configUpdated(wide);
    settled();
    const int width = view->width();
    const int otherX = other->x();
    QVERIFY2(width > withoutTables, "the tables widen the column");

    for (int status : {KaDeviceConnectionStatus::Error, KaDeviceConnectionStatus::Disconnected}) {
        emit m_task->connectionStatusChanged(::status(status));
        settled();
        QVERIFY(view->findChild<QGroupBox *>(QStringLiteral("acqMeasGroup"))->isHidden());
        QCOMPARE(view->width(), width);
        QCOMPARE(other->x(), otherX);
        // Back as it was.
        connect(wide);
        QCOMPARE(view->width(), width);
        QCOMPARE(other->x(), otherX);
    }

    // A configuration laid out again fits the column to it: one without
    // tables narrows it again.
    emit m_task->connectionStatusChanged(::status(KaDeviceConnectionStatus::Error));
    connect(decodeConfig(KaSimCfg::Records(), Tessal_ACIN_TypeInfo::defaultType()));
    QCOMPARE(view->findChild<KaAcqChannelsStateView *>()->rowCount(), 0);
    QCOMPARE(view->width(), withoutTables);
    QCOMPARE(other->x(), otherX - (width - withoutTables));

    // The window deletes the columns.
    window.close();
}

// Where the window has room, a table column widened by hand widens the
// module column with it: the value stays whole and nothing scrolls.
void tst_KaModuleView::widenedTableColumnWidensTheModuleColumn()
{
    QWidget window;
    auto *columns = new QHBoxLayout(&window);
    auto *view = m_view.release();
    columns->addWidget(view);
    columns->addStretch();
    window.resize(1600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
    emit m_task->configUpdated(moduleConfig(true, 1, 1e9f));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    KaStateTableView *table = view->findChild<KaAcqChannelsStateView *>()->table();
    const int need = table->sizeHint().width() - 2 * table->frameWidth()
            - table->columnViewportPosition(table->model()->columnCount() - 1);
    const int width = view->width();

    table->horizontalHeader()->resizeSection(0, table->columnWidth(0) + 150);
    QTRY_COMPARE(view->width(), width + 150);
    const int last = table->model()->columnCount() - 1;
    QCOMPARE(table->columnWidth(last), need);
    QCOMPARE(table->columnViewportPosition(last) + need, table->viewport()->width());
    QVERIFY(!table->horizontalScrollBar()->isVisible());

    // The window deletes the column.
    window.close();
}

void tst_KaModuleView::failedRequestNamesModuleAndTarget_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("relay");
    QTest::addColumn<QString>("expected");
    // The target's name and number, which the box never splits.
    QTest::addColumn<QString>("target");
    // The task holds no connected module, so it refuses at once. The
    // module is named as its header names it (%1); U+00A0 joins the target's
    // name and number.
    const QString module = QStringLiteral("%1");
    QTest::newRow("channel flag")
            << QString() << false
            << QStringLiteral("Set channel state flag failed\nModule %1, channel\u00A03. "
                              "No valid device connection!")
                       .arg(module)
            << QStringLiteral("channel\u00A03");
    QTest::newRow("relay change")
            << QString() << true
            << QStringLiteral("Discrete output manual change request failed\n"
                              "Module %1, Low Power Relay\u00A01. No valid device connection!")
                       .arg(module)
            << QStringLiteral("Relay\u00A01");
    QTest::newRow("channel flag, Russian")
            << QStringLiteral("ru") << false
            << QStringLiteral(
                       "Не удалось установить флаг состояния канала\nМодуль %1, канал\u00A03. "
                       "Нет действующего подключения к устройству!")
                       .arg(module)
            << QStringLiteral("канал\u00A03");
    QTest::newRow("relay change, Russian")
            << QStringLiteral("ru") << true
            << QStringLiteral("Не удалось выполнить запрос ручного изменения дискретного выхода\n"
                              "Модуль %1, Маломощное реле\u00A01. "
                              "Нет действующего подключения к устройству!")
                       .arg(module)
            << QStringLiteral("реле\u00A01");
}

// With several columns open, the box of a failed request says which
// module, and which channel or relay of it, the request was for.
void tst_KaModuleView::failedRequestNamesModuleAndTarget()
{
    QFETCH(QString, language);
    QFETCH(bool, relay);
    QFETCH(QString, expected);
    QFETCH(QString, target);
    std::vector<std::unique_ptr<QTranslator>> translators;
    if (!language.isEmpty()) {
        const QString dir
                = qEnvironmentVariable("KA_BINARY_DIR") + QStringLiteral("/bin/translations");
        for (const char *catalogue : {"kaview", "tkmeas"}) {
            translators.push_back(std::make_unique<QTranslator>());
            const QString name = QStringLiteral("%1_%2").arg(QLatin1String(catalogue), language);
            QVERIFY2(translators.back()->load(name, dir), qPrintable(name));
            QCoreApplication::installTranslator(translators.back().get());
        }
        QCoreApplication::processEvents();
    }
    qRegisterMetaType<QSharedPointer<const HLErrorDescription>>();
    QSignalSpy errors(HLErrorIndication::instance(), &HLErrorIndication::error);
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
    // Output 1 with manual control.
    emit m_task->configUpdated(moduleConfig(true, 1 | 16));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QMenu *menu = nullptr;
    if (relay) {
        auto *relays = m_view->findChild<KaDoutStateView *>()->typeViews().at(0);
        menu = openCellMenu(relays->table(), 0, 1);
    } else {
        auto *acq = m_view->findChild<KaAcqChannelsStateView *>();
        // The second row shows channel 3 (channel 2 is disabled).
        menu = openCellMenu(acq->table(), 1, 4);
    }
    QVERIFY(menu);
    menu->actions().first()->trigger();
    menu->close();
    QTRY_COMPARE(errors.count(), 1);
    const auto error = errors.at(0).at(0).value<QSharedPointer<const HLErrorDescription>>();
    const QString header = m_view->findChild<KaModuleViewHeader *>()->moduleLabel()->text();
    QVERIFY(header.endsWith(QLatin1String(" (acin-1)")));
    // However narrow the box, its lines break as Qt breaks the text of a
    // label, and never between the target's name and its number.
    const QString text = error->text();
    // Where the number follows the name, whatever joins them.
    const QString name = target.left(target.indexOf(QChar::Nbsp));
    const int number = text.lastIndexOf(name) + name.size() + 1;
    QVERIFY(text.lastIndexOf(name) > 0);
    for (int width = 40; width <= 800; width += 3) {
        QTextLayout layout(text, QApplication::font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QVERIFY2(line.textStart() != number,
                     qPrintable(QStringLiteral("%1 px: a line starts with the number: \"%2\"")
                                        .arg(width)
                                        .arg(text.mid(line.textStart(), line.textLength()))));
        }
        layout.endLayout();
    }
    QCOMPARE(error->text(), expected.arg(header));
    for (const auto &translator : translators)
        QCoreApplication::removeTranslator(translator.get());
    QCoreApplication::processEvents();
}

// The column's lamp and one message box say that the module found is of
// another kind; other connection errors show at the lamp only.
void tst_KaModuleView::moduleOfAnotherKindIsShownOnce()
{
    qRegisterMetaType<QSharedPointer<const HLErrorDescription>>();
    QSignalSpy errors(HLErrorIndication::instance(), &HLErrorIndication::error);
    const TkError mismatch = HLErrors::deviceTypeMismatch(QStringLiteral("Tessal-PXIN"),
                                                          QStringLiteral("Tessal-ACIN"));
    auto *header = m_view->findChild<KaModuleViewHeader *>();
    emit m_task->connectionStatusChanged(KaDeviceConnectionStatus(KaDeviceConnectionStatus::Error,
                                                                  KaErrors::livebitNotChanged()));
    QCoreApplication::processEvents();
    QCOMPARE(errors.count(), 0);

    emit m_task->connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Error, mismatch));
    QTRY_COMPARE(errors.count(), 1);
    const auto shown = errors.at(0).at(0).value<QSharedPointer<const HLErrorDescription>>();
    QCOMPARE(shown->text(),
             QStringLiteral("Module %1 is not of the kind chosen. %2!")
                     .arg(header->moduleLabel()->text(), mismatch.text()));
    QCOMPARE(header->conStatusLed()->condition(), 1);
    QVERIFY(header->conStatusLed()->toolTip().contains(mismatch.text()));

    // Told again, as after every retry: no second box.
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Disconnected));
    emit m_task->connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Error, mismatch));
    QCoreApplication::processEvents();
    QCOMPARE(errors.count(), 1);
    // Once the column held a module, a new mismatch is news.
    emit m_task->connectionStatusChanged(status(KaDeviceConnectionStatus::Connected));
    emit m_task->connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Error, mismatch));
    QTRY_COMPARE(errors.count(), 2);
}

QTEST_MAIN(tst_KaModuleView)
#include "tst_kamoduleview.moc"
