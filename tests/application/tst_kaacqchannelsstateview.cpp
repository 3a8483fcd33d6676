#include "tests/application/kamodulecolumnfixture.h"
#include "tests/controls/shownastext.h"

#include "application/kaacqchannelsstatemodel.h"
#include "application/kaacqchannelsstateview.h"
#include "application/kadevicepolltask.h"
#include "application/kadevicereqstate.h"
#include "application/kastatetableview.h"
#include "framework/errors/hlerrorindication.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/core/stderrors.h"
#include "measurement/core/unit.h"
#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kaacqchsetflagreqdata.h"
#include "measurement/module/kaerrors.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace TkMeas;
using namespace KaColumnFixture;
using Col = KaAcqChannelsStateModel::Column;

namespace {

const KaModuleTypeInfo *acinType()
{
    return KaModuleTypeInfo::fromHwIds(2, 1, 1, 1, 0); // four channels
}

// Channel 1 with three measurements, channel 2 with one, channel 3
// disabled with one, channel 4 enabled without any.
QSharedPointer<KaModuleConfig> fourChannels()
{
    using namespace KaSimCfg;
    Records r;
    for (quint16 ch = 0; ch < 4; ++ch) {
        KaSimCfg::Channel c;
        c.ch = ch;
        c.enabled = ch != 2;
        r.channel(c);
        const int count = ch == 0 ? 3 : ch == 3 ? 0 : 1;
        for (quint16 k = 0; k < count; ++k) {
            Meas m;
            m.ch = ch;
            m.num = k;
            r.measurement(m);
            r.measName(ch, k, QStringLiteral("Meas %1.%2").arg(ch + 1).arg(k + 1));
        }
    }
    return decodeConfig(r, acinType());
}

// A phase trigger channel measuring a rotational speed from minValue up to
// 1500 rpm.
QSharedPointer<KaModuleConfig> speedConfig(float minValue = 0)
{
    KaSimCfg::Records r;
    KaSimCfg::Channel c;
    c.typeCode = 3; // phase trigger
    r.channel(c);
    KaSimCfg::Meas m;
    m.typeCode = 5; // rotational speed
    m.minValue = minValue;
    m.maxValue = 1500;
    r.measurement(m);
    return decodeConfig(r, acinType());
}

QString unitOfFirstMeas(const QSharedPointer<KaModuleConfig> &cfg)
{
    return cfg->rootConfig()->acqConfig()->channels().at(0)->measurements().at(0)->unit().symbol();
}

} // namespace

Q_DECLARE_METATYPE(MeasValues)

class tst_KaAcqChannelsStateView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowsFollowTheConfiguration();
    void measurementCells_data();
    void measurementCells();
    void flagLamps();
    void shorterStateClearsRowsWholly();
    void stateOfAnUnshownChannelIsIgnored();
    void unchangedPollRepaintsNothing();
    void onePollRepaintsEveryChangedRow();
    void newConfigurationRepaintsTheFirstRow_data();
    void newConfigurationRepaintsTheFirstRow();
    void widestValuesFit();
    void valueColumnFitsItsUnit_data();
    void valueColumnFitsItsUnit();
    void valueColumnHoldsASignOnlyWhereTheRangeGoesBelowZero();
    void widenedColumnLeavesTheValueWhole_data();
    void widenedColumnLeavesTheValueWhole();
    void flagMenuSendsTheRequest_data();
    void flagMenuSendsTheRequest();
    void keyboardOpensTheFlagMenu();
    void dismissedMenuSendsNothing();
    void rightClickLeavesNoHighlight_data();
    void rightClickLeavesNoHighlight();
    void everyFailedRequestIsReported();
    void requestWithoutModuleReportsNoConnection();
    void clearConfigKeepsNothingShown();
    void languageChangeReachesTheTable();
    void measurementNameInTheTipAsItStands();

private:
    QAbstractItemModel *model() const { return m_view->table()->model(); }
    void showView();

    std::unique_ptr<KaDevicePollTask> m_task;
    std::unique_ptr<KaAcqChannelsStateView> m_view;
    QSharedPointer<KaModuleConfig> m_cfg;
};

void tst_KaAcqChannelsStateView::initTestCase()
{
    qRegisterMetaType<QSharedPointer<const HLErrorDescription>>();
}

void tst_KaAcqChannelsStateView::init()
{
    // Constructed, never started: the test emits its signals.
    m_task = std::make_unique<KaDevicePollTask>(netSvcRef(acinType(), QStringLiteral("acin-1")));
    m_view = std::make_unique<KaAcqChannelsStateView>();
    m_view->setTask(m_task.get());
    // The task would answer every request at once (it has no module); the
    // tests answer them themselves.
    disconnect(m_view.get(), &KaAcqChannelsStateView::acqChSetFlagStateReq, m_task.get(), nullptr);
    m_cfg = fourChannels();
    m_view->updateConfig(m_cfg);
    // Every notice the model gives is checked against its rows and columns.
    new QAbstractItemModelTester(model(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 m_view.get());
}

void tst_KaAcqChannelsStateView::cleanup()
{
    m_view.reset();
    m_task.reset();
}

void tst_KaAcqChannelsStateView::showView()
{
    m_view->resize(600, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void tst_KaAcqChannelsStateView::rowsFollowTheConfiguration()
{
    QCOMPARE(model()->rowCount(), 4);
    QCOMPARE(model()->columnCount(), 11);
    const QStringList numbers{"1/1", "1/2", "1/3", "2/1"};
    for (int row = 0; row < 4; ++row)
        QCOMPARE(text(model(), row, Col::NumberColumn), numbers.at(row));
    QCOMPARE(tip(model(), 1, Col::NumberColumn), QStringLiteral("Meas 1.2"));
    QCOMPARE(tip(model(), 3, Col::ValueColumn), QStringLiteral("Meas 2.1"));
    // Three rows of channel 1 share its flag lamps; channel 2 has one row.
    for (int column : {Col::BypassColumn, Col::AlarmInhibitColumn, Col::TripMultiplyColumn}) {
        QCOMPARE(m_view->table()->rowSpan(0, column), 3);
        QCOMPARE(m_view->table()->rowSpan(3, column), 1);
        QCOMPARE(m_view->table()->columnSpan(0, column), 1);
    }
    QCOMPARE(m_view->table()->rowSpan(0, Col::FailureColumn), 1);
    // Nothing arrived yet: every lamp off, no values.
    for (int column = Col::FailureColumn; column <= Col::TripMultiplyColumn; ++column)
        QCOMPARE(condition(model(), 0, column), 4);
    QVERIFY(text(model(), 0, Col::ValueColumn).isEmpty());
    QCOMPARE(model()->headerData(Col::FsColumn, Qt::Horizontal).toString(), QStringLiteral("FS %"));
    QCOMPARE(model()->headerData(Col::FailureColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Failure:\n  Green - False\n  Red - True\n  Off - Z"));
    QCOMPARE(model()->headerData(Col::BypassColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Bypass:\n  Green - not bypassed\n  Red - bypassed\n  Off - no data"));
}

void tst_KaAcqChannelsStateView::measurementCells_data()
{
    QTest::addColumn<MeasValues>("meas");
    QTest::addColumn<QList<int>>("conditions"); // F, A, D
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("delta");
    QTest::addColumn<QString>("fs");
    QTest::addColumn<QString>("value");

    QTest::newRow("with baseline")
            << MeasValues{0, 1, 0, 1.23456, 12.5, 10, true} << QList<int>{0, 1, 0} << "10.00"
            << "2.50"
            << "12.50"
            << "1.235";
    QTest::newRow("baseline not valid")
            << MeasValues{0, 0, 1, -4, 7.25, 10, false} << QList<int>{0, 0, 1} << ""
            << ""
            << "7.25"
            << "-4.000";
    QTest::newRow("failure hides the deviation")
            << MeasValues{1, 0, 0, 0, 3, 5, true} << QList<int>{1, 0, 0} << "5.00"
            << ""
            << "3.00"
            << "0.000";
    QTest::newRow("no data") << MeasValues{-1, -1, -1, 0, 0, 0, false} << QList<int>{4, 4, 4} << ""
                             << ""
                             << "0.00"
                             << "0.000";
    // A value the two bits cannot carry leaves each lamp as it was (red).
    QTest::newRow("impossible condition")
            << MeasValues{2, 5, -7, 0, 0, 0, false} << QList<int>{1, 1, 1} << ""
            << ""
            << "0.00"
            << "0.000";
}

void tst_KaAcqChannelsStateView::measurementCells()
{
    QFETCH(MeasValues, meas);
    QFETCH(QList<int>, conditions);
    QFETCH(QString, base);
    QFETCH(QString, delta);
    QFETCH(QString, fs);
    QFETCH(QString, value);

    // Every lamp red first, so that a lamp left alone shows.
    const MeasValues red{1, 1, 1, 0, 0, 0, false};
    emit m_task->acqChStateUpdated(channelState(1, {red}));
    emit m_task->acqChStateUpdated(channelState(1, {meas}));
    const int row = 3; // channel 2, measurement 1
    QCOMPARE(condition(model(), row, Col::FailureColumn), conditions.at(0));
    QCOMPARE(condition(model(), row, Col::AlertColumn), conditions.at(1));
    QCOMPARE(condition(model(), row, Col::DangerColumn), conditions.at(2));
    QCOMPARE(text(model(), row, Col::BaseColumn), base);
    QCOMPARE(text(model(), row, Col::DeltaColumn), delta);
    QCOMPARE(text(model(), row, Col::FsColumn), fs);
    QCOMPARE(text(model(), row, Col::ValueColumn),
             value + QLatin1Char(' ') + unitOfFirstMeas(m_cfg));
    // The lamp colours are those the delegate paints.
    const QModelIndex alert = model()->index(row, Col::AlertColumn);
    QCOMPARE(alert.data(LedDelegate::LedColorRole1).value<QColor>(),
             ConditionLedIndicator::lampCentreColor(conditions.at(1)));
    // The failure lamp names the channel status; the others say their state.
    QCOMPARE(tip(model(), row, Col::FailureColumn), KaAcqChannelStatusCodes::ok().displayName());
    QVERIFY(tip(model(), row, Col::AlertColumn).startsWith(QLatin1String("Alert: ")));
    // Channel 1 is untouched.
    QVERIFY(text(model(), 0, Col::FsColumn).isEmpty());
}

void tst_KaAcqChannelsStateView::flagLamps()
{
    auto state = channelState(0, {{}, {}, {}}, true);
    state->tripMultiplyFixed = true;
    state->alarmInhibit = false;
    emit m_task->acqChStateUpdated(state);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(condition(model(), row, Col::BypassColumn), 1);
        QCOMPARE(condition(model(), row, Col::TripMultiplyColumn), 1);
        QCOMPARE(condition(model(), row, Col::AlarmInhibitColumn), 0);
    }
    QCOMPARE(tip(model(), 0, Col::BypassColumn), QStringLiteral("Bypass: Red - bypassed"));
    QCOMPARE(condition(model(), 3, Col::BypassColumn), 4);
}

void tst_KaAcqChannelsStateView::shorterStateClearsRowsWholly()
{
    const MeasValues failed{1, 1, 1, 2, 50, 40, true};
    emit m_task->acqChStateUpdated(channelState(0, {failed, failed, failed}));
    QCOMPARE(condition(model(), 2, Col::FailureColumn), 1);
    emit m_task->acqChStateUpdated(channelState(0, {failed}));
    QCOMPARE(condition(model(), 0, Col::FailureColumn), 1);
    for (int row : {1, 2}) {
        // No red failure lamp stays behind for a measurement nothing reports.
        for (int column : {Col::FailureColumn, Col::AlertColumn, Col::DangerColumn})
            QCOMPARE(condition(model(), row, column), 4);
        for (int column : {Col::BaseColumn, Col::DeltaColumn, Col::FsColumn, Col::ValueColumn})
            QVERIFY(text(model(), row, column).isEmpty());
    }
}

void tst_KaAcqChannelsStateView::stateOfAnUnshownChannelIsIgnored()
{
    QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
    emit m_task->acqChStateUpdated(channelState(2, {{1, 1, 1, 1, 1, 1, true}}));
    emit m_task->acqChStateUpdated(channelState(7, {{1, 1, 1, 1, 1, 1, true}}));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model()->rowCount(), 4);
}

void tst_KaAcqChannelsStateView::unchangedPollRepaintsNothing()
{
    const MeasValues meas{0, 1, 0, 2.5, 25, 20, true};
    emit m_task->acqChStateUpdated(channelState(0, {meas, meas, meas}));
    QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
    emit m_task->acqChStateUpdated(channelState(0, {meas, meas, meas}));
    QCOMPARE(changed.count(), 0);
    // One value of one row: one notice for that cell alone.
    MeasValues other = meas;
    other.value = 2.75;
    emit m_task->acqChStateUpdated(channelState(0, {meas, other, meas}));
    QCOMPARE(changed.count(), 1);
    const QModelIndex cell = changed.at(0).at(0).toModelIndex();
    QCOMPARE(cell, changed.at(0).at(1).toModelIndex());
    QCOMPARE(cell.row(), 1);
    QCOMPARE(cell.column(), int(Col::ValueColumn));
}

// A poll that changes rows 1 and 3 of a channel, or its first row alone:
// one notice that spans every changed cell, the first row included.
void tst_KaAcqChannelsStateView::onePollRepaintsEveryChangedRow()
{
    const MeasValues meas{0, 0, 0, 2.5, 25, 20, true};
    emit m_task->acqChStateUpdated(channelState(0, {meas, meas, meas}));
    QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
    MeasValues first = meas;
    first.failure = 1;
    MeasValues third = meas;
    third.value = 3.5;
    emit m_task->acqChStateUpdated(channelState(0, {first, meas, third}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model()->index(0, Col::FailureColumn));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), model()->index(2, Col::ValueColumn));
    QCOMPARE(condition(model(), 0, Col::FailureColumn), 1);
    QCOMPARE(text(model(), 2, Col::ValueColumn), QStringLiteral("3.500 ") + unitOfFirstMeas(m_cfg));

    // The first row alone, its value and its full-scale percent.
    first.value = 4.25;
    first.fs = 42.5;
    emit m_task->acqChStateUpdated(channelState(0, {first, meas, third}));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toModelIndex(), model()->index(0, Col::FsColumn));
    QCOMPARE(changed.at(1).at(1).toModelIndex(), model()->index(0, Col::ValueColumn));
    QCOMPARE(text(model(), 0, Col::FsColumn), QStringLiteral("42.50"));

    // Both flag lamps of the channel span its three rows.
    emit m_task->acqChStateUpdated(channelState(0, {first, meas, third}, true));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(2).at(0).toModelIndex(), model()->index(0, Col::BypassColumn));
    QCOMPARE(changed.at(2).at(1).toModelIndex(), model()->index(2, Col::BypassColumn));
}

void tst_KaAcqChannelsStateView::newConfigurationRepaintsTheFirstRow_data()
{
    QTest::addColumn<bool>("unitChanges");
    // From a measurement in mm/s to a speed in rpm.
    QTest::newRow("other unit") << true;
    // The same speed, its range now below zero too.
    QTest::newRow("other range") << false;
}

// The first row of a new configuration shows the same numbers as before in
// the new unit: the first poll after it repaints that row, though no number
// changed.
void tst_KaAcqChannelsStateView::newConfigurationRepaintsTheFirstRow()
{
    QFETCH(bool, unitChanges);
    showView();
    const QSharedPointer<KaModuleConfig> before = unitChanges ? m_cfg : speedConfig(0);
    const QSharedPointer<KaModuleConfig> after = unitChanges ? speedConfig(0) : speedConfig(-1500);
    m_view->updateConfig(before);
    const MeasValues meas{0, 0, 0, -1250.5, 80, 0, false};
    emit m_task->acqChStateUpdated(channelState(0, {meas, meas, meas}));
    QCOMPARE(text(model(), 0, Col::ValueColumn),
             QStringLiteral("%1 %2").arg(QLocale().toString(-1250.5, 'f', 3),
                                         unitOfFirstMeas(before)));
    QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
    m_view->updateConfig(after);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model()->rowCount(), 1);
    emit m_task->acqChStateUpdated(channelState(0, {meas}));
    QCOMPARE(changed.count(), 1);
    // Every cell of the row, as after any new configuration.
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model()->index(0, Col::NumberColumn));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), model()->index(0, Col::ValueColumn));
    const QModelIndex value = model()->index(0, Col::ValueColumn);
    QCOMPARE(value.data().toString(),
             QStringLiteral("%1 %2").arg(QLocale().toString(-1250.5, 'f', 3),
                                         unitOfFirstMeas(after)));
    // And the value fits the column of its new unit and range.
    KaStateTableView *table = m_view->table();
    QVERIFY(table->sizeHint().width() >= table->columnViewportPosition(Col::ValueColumn)
                    + table->sizeHintForIndex(value).width());
}

// The widest numbers the percent columns can show fit their cells, at the
// smallest and the largest usual font.
void tst_KaAcqChannelsStateView::widestValuesFit()
{
    showView();
    emit m_task->acqChStateUpdated(channelState(1, {{0, 0, 0, -1234.567, 100, 100, true}}));
    emit m_task->acqChStateUpdated(channelState(0, {{0, 0, 0, 0, 0, 100, true}, {}, {}}));
    QCOMPARE(text(model(), 0, Col::DeltaColumn), QStringLiteral("-100.00"));
    KaStateTableView *table = m_view->table();
    // What the delegate needs for the widest cell of a column.
    const auto needed = [&](int column) {
        int width = 0;
        for (int row = 0; row < model()->rowCount(); ++row)
            width = std::max(width, table->sizeHintForIndex(model()->index(row, column)).width());
        return width;
    };
    for (int pt : {9, 12}) {
        QFont font = table->font();
        font.setPointSize(pt);
        table->setFont(font);
        for (int column : {Col::BaseColumn, Col::DeltaColumn, Col::FsColumn})
            QVERIFY2(needed(column) <= table->columnWidth(column),
                     qPrintable(QStringLiteral("%1 pt, column %2").arg(pt).arg(column)));
        QVERIFY(table->columnWidth(Col::BaseColumn) >= 47);
        QVERIFY(table->sizeHint().width()
                >= table->columnViewportPosition(Col::ValueColumn) + needed(Col::ValueColumn));
    }
}

void tst_KaAcqChannelsStateView::valueColumnFitsItsUnit_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("en");
    QTest::newRow("Russian") << QStringLiteral("ru");
}

// A rotational speed of 1485 rpm in a range up to 1500: the column is as
// wide as the value needs from the start, in the unit and number format of
// the language ("1 485,000 об/мин"), and a value past the range widens it.
void tst_KaAcqChannelsStateView::valueColumnFitsItsUnit()
{
    QFETCH(QString, language);
    const QLocale before;
    std::vector<std::unique_ptr<QTranslator>> translators;
    const QString dir = qEnvironmentVariable("KA_BINARY_DIR") + QStringLiteral("/bin/translations");
    if (language == QLatin1String("ru")) {
        for (const char *catalogue : {"kaview_ru", "tkmeas_ru"}) {
            translators.push_back(std::make_unique<QTranslator>());
            QVERIFY2(translators.back()->load(QLatin1String(catalogue), dir), catalogue);
            QCoreApplication::installTranslator(translators.back().get());
        }
    }
    QLocale::setDefault(QLocale(language));
    QCoreApplication::processEvents();

    const QSharedPointer<KaModuleConfig> cfg = speedConfig();
    m_view->updateConfig(cfg);
    showView();
    QCOMPARE(model()->rowCount(), 1);
    const QString unit = unitOfFirstMeas(cfg);
    QCOMPARE(unit,
             language == QLatin1String("ru") ? QStringLiteral("об/мин") : QStringLiteral("rpm"));
    KaStateTableView *table = m_view->table();
    for (int pt : {9, 12}) {
        QFont font = table->font();
        font.setPointSize(pt);
        table->setFont(font);
        const int hint = table->sizeHint().width();
        emit m_task->acqChStateUpdated(channelState(0, {{0, 0, 0, 1485, 99, 0, false}}));
        const QModelIndex value = model()->index(0, Col::ValueColumn);
        QCOMPARE(value.data().toString(),
                 QStringLiteral("%1 %2").arg(QLocale().toString(1485.0, 'f', 3), unit));
        const int needed = table->columnViewportPosition(Col::ValueColumn)
                + table->sizeHintForIndex(value).width();
        QVERIFY2(hint >= needed,
                 qPrintable(QStringLiteral("%1 pt: %2 < %3").arg(pt).arg(hint).arg(needed)));
        QCOMPARE(table->sizeHint().width(), hint);
        // Far past the range: the column grows.
        emit m_task->acqChStateUpdated(channelState(0, {{0, 0, 0, -123456789.5, 99, 0, false}}));
        QVERIFY(table->sizeHint().width() >= table->columnViewportPosition(Col::ValueColumn)
                        + table->sizeHintForIndex(value).width());
        m_view->updateConfig(cfg);
    }
    for (const auto &translator : translators)
        QCoreApplication::removeTranslator(translator.get());
    QLocale::setDefault(before);
    QCoreApplication::processEvents();
}

// A speed from 0 to 1500 rpm never shows a minus: the column is narrower
// by exactly the sign than for a range from -1500 to 1500.
void tst_KaAcqChannelsStateView::valueColumnHoldsASignOnlyWhereTheRangeGoesBelowZero()
{
    showView();
    KaStateTableView *table = m_view->table();
    m_view->updateConfig(speedConfig(0));
    const int unsignedHint = table->sizeHint().width();
    m_view->updateConfig(speedConfig(-1500));
    const int signedHint = table->sizeHint().width();
    const QFontMetricsF metrics(table->font());
    const QString number = QLocale().toString(9999.999, 'f', 3);
    const double sign = metrics.horizontalAdvance(QLocale().negativeSign() + number)
            - metrics.horizontalAdvance(number);
    QVERIFY(sign > 1);
    // Within the rounding of a text's width to whole pixels.
    QVERIFY2(std::abs(signedHint - unsignedHint - sign) < 1,
             qPrintable(QStringLiteral("%1 px between the two, the sign is %2")
                                .arg(signedHint - unsignedHint)
                                .arg(sign)));
}

void tst_KaAcqChannelsStateView::widenedColumnLeavesTheValueWhole_data()
{
    // Pixels past what the Value column has to spare.
    QTest::addColumn<int>("pastSpare");
    QTest::newRow("all it spares") << 0;
    QTest::newRow("one more") << 1;
    QTest::newRow("far more") << 150;
}

// A column widened by hand in a table that cannot grow takes what the Value
// column spares, and no more: then the table scrolls sideways to show the
// value whole. Narrowed back, the value stretches over the rest again.
void tst_KaAcqChannelsStateView::widenedColumnLeavesTheValueWhole()
{
    QFETCH(int, pastSpare);
    QWidget window;
    m_view->setParent(&window);
    // The fixture deletes the view, not the window.
    const auto giveBack = qScopeGuard([this] { m_view->setParent(nullptr); });
    window.resize(800, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    emit m_task->acqChStateUpdated(channelState(0, {{0, 0, 0, -1234.567, 0, 0, false}, {}, {}}));
    KaStateTableView *table = m_view->table();
    // A little wider than the table needs, and no wider ever.
    m_view->setGeometry(0, 0, table->sizeHint().width() + 40, 300);
    QCOMPARE(table->width(), table->sizeHint().width() + 40);

    QScrollBar *bar = table->horizontalScrollBar();
    const auto valueEnd = [table] {
        return table->columnViewportPosition(Col::ValueColumn)
                + table->columnWidth(Col::ValueColumn);
    };
    const int need = table->sizeHint().width() - 2 * table->frameWidth()
            - table->columnViewportPosition(Col::ValueColumn);
    const int value = table->columnWidth(Col::ValueColumn);
    const int spare = value - need;
    QCOMPARE(spare, 40);
    QTRY_VERIFY(!bar->isVisible());
    QCOMPARE(valueEnd(), table->viewport()->width());

    const int number = table->columnWidth(Col::NumberColumn);
    table->horizontalHeader()->resizeSection(Col::NumberColumn, number + spare + pastSpare);
    QCOMPARE(table->columnWidth(Col::NumberColumn), number + spare + pastSpare);
    // The value keeps its width as the column is widened, before the bar
    // that shows the rest of it comes.
    QCOMPARE(table->columnWidth(Col::ValueColumn), need);
    QTRY_COMPARE(bar->isVisible(), pastSpare > 0);
    bar->setValue(bar->maximum());
    QVERIFY2(valueEnd() <= table->viewport()->width(),
             qPrintable(QStringLiteral("the value ends at %1 of %2")
                                .arg(valueEnd())
                                .arg(table->viewport()->width())));
    QCOMPARE(bar->maximum(), pastSpare);

    table->horizontalHeader()->resizeSection(Col::NumberColumn, number);
    QTRY_VERIFY(!bar->isVisible());
    QCOMPARE(table->columnWidth(Col::ValueColumn), value);
    QCOMPARE(valueEnd(), table->viewport()->width());
}

void tst_KaAcqChannelsStateView::flagMenuSendsTheRequest_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("setup"); // 0 flag off, 1 flag on, 2 flag fixed, -1 no state yet
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<quint32>("flagId");
    QTest::addColumn<bool>("newState");

    QTest::newRow("bypass green sets") << int(Col::BypassColumn) << 0 << true << quint32(1) << true;
    QTest::newRow("bypass red clears")
            << int(Col::BypassColumn) << 1 << true << quint32(1) << false;
    QTest::newRow("bypass without data clears")
            << int(Col::BypassColumn) << -1 << true << quint32(1) << false;
    QTest::newRow("inhibit green sets")
            << int(Col::AlarmInhibitColumn) << 0 << true << quint32(2) << true;
    QTest::newRow("inhibit fixed")
            << int(Col::AlarmInhibitColumn) << 2 << false << quint32(2) << false;
    QTest::newRow("trip red clears")
            << int(Col::TripMultiplyColumn) << 1 << true << quint32(3) << false;
    QTest::newRow("trip fixed") << int(Col::TripMultiplyColumn) << 2 << false << quint32(3)
                                << false;
    QTest::newRow("trip without data")
            << int(Col::TripMultiplyColumn) << -1 << true << quint32(3) << false;
}

void tst_KaAcqChannelsStateView::flagMenuSendsTheRequest()
{
    QFETCH(int, column);
    QFETCH(int, setup);
    QFETCH(bool, enabled);
    QFETCH(quint32, flagId);
    QFETCH(bool, newState);

    if (setup >= 0) {
        auto state = channelState(1, {{}});
        const bool on = setup == 1;
        state->bypass = on;
        state->alarmInhibit = on;
        state->tripMultiply = on;
        state->alarmInhibitFixed = setup == 2;
        state->tripMultiplyFixed = setup == 2;
        emit m_task->acqChStateUpdated(state);
    }
    showView();
    QSignalSpy sent(m_view.get(), &KaAcqChannelsStateView::acqChSetFlagStateReq);
    QMenu *menu = openCellMenu(m_view->table(), 3, column);
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QAction *action = menu->actions().first();
    // The one action of each lamp's menu, word for word.
    const QString actionText = column == Col::BypassColumn ? QStringLiteral("Change bypass state")
            : column == Col::AlarmInhibitColumn
            ? QStringLiteral("Change alarm inhibit state")
            : QStringLiteral("Change channel trip multiply state");
    QCOMPARE(action->text(), actionText);
    QCOMPARE(action->isEnabled(), enabled);
    if (!enabled) {
        menu->close();
        return;
    }
    action->trigger();
    menu->close();
    QCOMPARE(sent.count(), 1);
    const auto req = sent.at(0).at(0).value<QSharedPointer<KaAcqChSetFlagReqData>>();
    QVERIFY(req);
    QCOMPARE(req->channel, 1);
    QCOMPARE(req->flagId, flagId);
    QCOMPARE(req->state, newState);
    QVERIFY(sent.at(0).at(1).value<QSharedPointer<KaDeviceReqState>>());
    QCOMPARE(m_view->pendingRequestCount(), 1);
}

void tst_KaAcqChannelsStateView::keyboardOpensTheFlagMenu()
{
    showView();
    m_view->table()->setCurrentIndex(model()->index(0, Col::BypassColumn));
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint());
    QApplication::sendEvent(m_view->table(), &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Change bypass state"));
    menu->close();
}

void tst_KaAcqChannelsStateView::dismissedMenuSendsNothing()
{
    showView();
    QSignalSpy sent(m_view.get(), &KaAcqChannelsStateView::acqChSetFlagStateReq);
    QMenu *bypass = openCellMenu(m_view->table(), 0, Col::BypassColumn);
    QVERIFY(bypass);
    bypass->close();
    QCOMPARE(sent.count(), 0);
    // Only the request of the menu whose action was chosen goes out.
    QMenu *trip = openCellMenu(m_view->table(), 3, Col::TripMultiplyColumn);
    QVERIFY(trip);
    trip->actions().first()->trigger();
    trip->close();
    QCOMPARE(sent.count(), 1);
    const auto req = sent.at(0).at(0).value<QSharedPointer<KaAcqChSetFlagReqData>>();
    QCOMPARE(req->flagId, quint32(KaAcqChSetFlagReqData::TripMultiply));
    QCOMPARE(req->channel, 1);
    // Choosing again without a new menu sends nothing more.
    trip->actions().first()->trigger();
    QCOMPARE(sent.count(), 1);
    // Opening a menu on a value cell opens nothing.
    QVERIFY(!openCellMenu(m_view->table(), 0, Col::ValueColumn));
}

void tst_KaAcqChannelsStateView::rightClickLeavesNoHighlight_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("hasMenu");
    QTest::addColumn<bool>("choose");
    QTest::newRow("flag lamp, dismissed") << 1 << int(Col::BypassColumn) << true << false;
    QTest::newRow("flag lamp, chosen") << 3 << int(Col::AlarmInhibitColumn) << true << true;
    QTest::newRow("value cell") << 2 << int(Col::ValueColumn) << false << false;
}

// The row a right click selected shows what the menu is for while it is
// open; afterwards no row stays in the selection colour.
void tst_KaAcqChannelsStateView::rightClickLeavesNoHighlight()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, hasMenu);
    QFETCH(bool, choose);
    showView();
    KaStateTableView *table = m_view->table();
    QItemSelectionModel *selection = table->selectionModel();
    const QPoint pos = table->visualRect(model()->index(row, column)).center();
    // As the window system delivers a right click: the press, then the
    // context menu event.
    QTest::mousePress(table->viewport(), Qt::RightButton, Qt::NoModifier, pos);
    QVERIFY(selection->isRowSelected(row, QModelIndex()));
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, table->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(table->viewport(), &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QCOMPARE(menu != nullptr, hasMenu);
    if (menu) {
        QVERIFY(selection->isRowSelected(row, QModelIndex()));
        if (choose)
            menu->actions().first()->trigger();
        menu->close();
    } else {
        QTest::mouseRelease(table->viewport(), Qt::RightButton, Qt::NoModifier, pos);
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(!selection->hasSelection());
    QCOMPARE(m_view->pendingRequestCount(), choose ? 1 : 0);
    // A left click still selects, for copying.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QVERIFY(selection->isRowSelected(row, QModelIndex()));
}

// Two requests in flight: each reply is matched to its own request, so the
// failure of the first is not lost when the second finishes first.
void tst_KaAcqChannelsStateView::everyFailedRequestIsReported()
{
    showView();
    QSignalSpy sent(m_view.get(), &KaAcqChannelsStateView::acqChSetFlagStateReq);
    QSignalSpy errors(HLErrorIndication::instance(), &HLErrorIndication::error);
    for (int row : {0, 3}) {
        QMenu *menu = openCellMenu(m_view->table(), row, Col::BypassColumn);
        QVERIFY(menu);
        menu->actions().first()->trigger();
        menu->close();
    }
    QCOMPARE(sent.count(), 2);
    QCOMPARE(m_view->pendingRequestCount(), 2);
    const auto first = sent.at(0).at(1).value<QSharedPointer<KaDeviceReqState>>();
    const auto second = sent.at(1).at(1).value<QSharedPointer<KaDeviceReqState>>();
    second->finish(KaErrors::connectionLost());
    first->finish(KaErrors::connectionNotOpened());
    QTRY_COMPARE(errors.count(), 2);
    QCOMPARE(m_view->pendingRequestCount(), 0);
    const auto e1 = errors.at(0).at(0).value<QSharedPointer<const HLErrorDescription>>();
    const auto e2 = errors.at(1).at(0).value<QSharedPointer<const HLErrorDescription>>();
    // The first line says what failed, the second which channel.
    QCOMPARE(e1->message(), QStringLiteral("Set channel state flag failed\nchannel\u00A02"));
    QCOMPARE(e2->message(), QStringLiteral("Set channel state flag failed\nchannel\u00A01"));
    QCOMPARE(e1->error().code(), KaErrors::connectionLost().code());
    QCOMPARE(e2->error().code(), KaErrors::connectionNotOpened().code());

    // A success shows nothing.
    QMenu *menu = openCellMenu(m_view->table(), 0, Col::BypassColumn);
    menu->actions().first()->trigger();
    menu->close();
    sent.last().at(1).value<QSharedPointer<KaDeviceReqState>>()->finish(TkError::success());
    QTRY_COMPARE(m_view->pendingRequestCount(), 0);
    QCOMPARE(errors.count(), 2);
}

// The task itself answers: it holds no connected module.
void tst_KaAcqChannelsStateView::requestWithoutModuleReportsNoConnection()
{
    connect(m_view.get(), &KaAcqChannelsStateView::acqChSetFlagStateReq, m_task.get(),
            &KaDevicePollTask::setAcqChFlagState);
    showView();
    QSignalSpy errors(HLErrorIndication::instance(), &HLErrorIndication::error);
    QMenu *menu = openCellMenu(m_view->table(), 0, Col::BypassColumn);
    QVERIFY(menu);
    menu->actions().first()->trigger();
    menu->close();
    QTRY_COMPARE(errors.count(), 1);
    const auto e = errors.at(0).at(0).value<QSharedPointer<const HLErrorDescription>>();
    QCOMPARE(e->message(), QStringLiteral("Set channel state flag failed\nchannel\u00A01"));
    QCOMPARE(e->error().code(), StdErrors::noValidDeviceConnection().code());
    QCOMPARE(m_view->pendingRequestCount(), 0);
}

void tst_KaAcqChannelsStateView::clearConfigKeepsNothingShown()
{
    emit m_task->acqChStateUpdated(channelState(0, {{}, {}, {}}));
    m_view->clearConfig();
    QCOMPARE(model()->rowCount(), 0);
    QCOMPARE(m_view->table()->rowSpan(0, Col::BypassColumn), 1);
    // A state after the clear finds no row.
    emit m_task->acqChStateUpdated(channelState(0, {{}}));
    QCOMPARE(model()->rowCount(), 0);
    m_view->updateConfig(m_cfg);
    QCOMPARE(model()->rowCount(), 4);
    QCOMPARE(condition(model(), 0, Col::FailureColumn), 4);
}

void tst_KaAcqChannelsStateView::languageChangeReachesTheTable()
{
    showView();
    QTranslator translator;
    const QString dir = qEnvironmentVariable("KA_BINARY_DIR") + QStringLiteral("/bin/translations");
    QVERIFY2(translator.load(QStringLiteral("kaview_ru"), dir), qPrintable(dir));
    QCoreApplication::installTranslator(&translator);
    // The change reaches the widgets through their event queue.
    QCoreApplication::processEvents();
    QCOMPARE(model()->headerData(Col::ValueColumn, Qt::Horizontal).toString(),
             QStringLiteral("Значение"));
    QCOMPARE(m_view->table()->horizontalHeader()->model()->headerData(Col::BaseColumn,
                                                                      Qt::Horizontal),
             QVariant(QStringLiteral("База")));
    QMenu *menu = openCellMenu(m_view->table(), 0, Col::BypassColumn);
    QVERIFY(menu);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Изменить состояние шунтирования"));
    menu->close();
    // The column fits its translated header.
    const int width = m_view->table()->columnWidth(Col::BaseColumn);
    QVERIFY(width >= m_view->table()->fontMetrics().horizontalAdvance(QStringLiteral("База")));
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(model()->headerData(Col::ValueColumn, Qt::Horizontal).toString(),
             QStringLiteral("Value"));
}

// A measurement named in the module's configuration with a tag: the tip
// over its cells reads the name as it stands.
void tst_KaAcqChannelsStateView::measurementNameInTheTipAsItStands()
{
    KaSimCfg::Records r;
    KaSimCfg::Channel c;
    r.channel(c);
    KaSimCfg::Meas m;
    r.measurement(m);
    const QString name = QStringLiteral("Bearing <b>north</b><br>");
    r.measName(0, 0, name);
    m_view->updateConfig(decodeConfig(r, acinType()));
    showView();
    QCOMPARE(model()->rowCount(), 1);
    KaStateTableView *table = m_view->table();
    for (int column : {int(Col::NumberColumn), int(Col::ValueColumn)}) {
        const QPoint cell = table->visualRect(model()->index(0, column)).center();
        QCOMPARE(shownToolTip(table->viewport(), cell), name);
    }
    QToolTip::hideText();
}

QTEST_MAIN(tst_KaAcqChannelsStateView)
#include "tst_kaacqchannelsstateview.moc"
