/*
 * Tests the diagnostic ADC view of a module column, with a poll task whose signals the test emits
 * itself in place of a device's records. init ties the view to the task and then sends a relay
 * module and a connected status, so the ADC rows exist before each test emits its own diagnostic
 * records. cleanup deletes the view before the task it listens to. The cases check that the rows
 * follow the module type, how each reading becomes the value box's text, a lamp condition and a
 * tip, that a missing entry keeps the last value, and that a reconnection rebuilds the rows.
 */
#include "tests/application/kamodulecolumnfixture.h"

#include "application/diagnadcchwidget.h"
#include "application/diagnadcviewwidget.h"
#include "application/kadevicepolltask.h"
#include "application/kamodulediagnosticview.h"
#include "controls/conditionledindicator.h"

#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadiagnosticadcchinfo.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamodulediagnostic.h"
#include "measurement/module/kamoduletypes.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace TkMeas;
using namespace KaColumnFixture;

namespace {

// A module of the given type at the loopback address, with the same serial and version texts every
// time, as deviceUpdated delivers it.
QSharedPointer<KaModule> module(const KaModuleTypeInfo *type)
{
    const KaModuleInfo info(type, QStringLiteral("000123"), QStringLiteral("0.0.13"), QString());
    return QSharedPointer<KaModule>::create(
            KaDeviceRefIpAddr(info, QHostAddress(QStringLiteral("127.0.0.1")), 1000));
}

// Wraps the given ADC entries in one diagnostic record; an empty vector gives a record with no
// entries at all.
QSharedPointer<KaModuleDiagnostic> diagnostic(const QVector<KaDiagnosticAdcValue> &values)
{
    auto d = QSharedPointer<KaModuleDiagnostic>::create();
    d->adcValues = values;
    return d;
}

} // namespace

// Lets a type pointer be a QTest data column and come back through QFETCH.
Q_DECLARE_METATYPE(const TkMeas::KaModuleTypeInfo *)

class tst_KaModuleDiagnosticView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsFollowTheModuleType_data();
    void rowsFollowTheModuleType();
    void values_data();
    void values();
    void missingEntryKeepsTheValue();
    void disconnectionKeepsValuesReconnectionRebuilds();

private:
    DiagnAdcViewWidget *adcView() const { return m_view->adcView(); }
    // Rows in layout order; values reads rows 0, 3 and 4, so it needs the relay module's seven
    // rows that init sets up.
    DiagnAdcChWidget *row(int i) const { return adcView()->rows().at(i); }

    std::unique_ptr<KaDevicePollTask> m_task;
    std::unique_ptr<KaModuleDiagnosticView> m_view;
};

void tst_KaModuleDiagnosticView::init()
{
    m_task = std::make_unique<KaDevicePollTask>(
            netSvcRef(Tessal_OUTK_TypeInfo::defaultType(), QStringLiteral("outk-1")));
    m_view = std::make_unique<KaModuleDiagnosticView>();
    // Tied before the two signals below, so the view hears the module and then its connection; the
    // rows exist from these two on.
    m_view->setTask(m_task.get());
    emit m_task->deviceUpdated(module(Tessal_OUTK_TypeInfo::defaultType()));
    emit m_task->connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Connected, TkError()));
}

void tst_KaModuleDiagnosticView::cleanup()
{
    // The view goes first, while the task it was given still exists.
    m_view.reset();
    m_task.reset();
}

void tst_KaModuleDiagnosticView::rowsFollowTheModuleType_data()
{
    QTest::addColumn<const KaModuleTypeInfo *>("type");
    QTest::addColumn<QStringList>("labels");
    // The rows every type has; the relay module adds one per relay, giving seven against the input
    // module's three.
    const QStringList standard{"Vref", "Tmcu", "Upow"};
    const KaModuleTypeInfo *outk = Tessal_OUTK_TypeInfo::defaultType();
    const KaModuleTypeInfo *acin = Nola_ACIN_TypeInfo::defaultType();
    QTest::newRow("relay module") << outk
                                  << standard
                    + QStringList{"High Power Relay 1", "High Power Relay 2", "High Power Relay 3",
                                  "High Power Relay 4"};
    QTest::newRow("input module") << acin << standard;
}

void tst_KaModuleDiagnosticView::rowsFollowTheModuleType()
{
    QFETCH(const KaModuleTypeInfo *, type);
    QFETCH(QStringList, labels);
    emit m_task->deviceUpdated(module(type));
    QCOMPARE(adcView()->rows().size(), labels.size());
    // One label per row and no other label in the view, so both counts match.
    QCOMPARE(adcView()->findChildren<QLabel *>().size(), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        // Labels and rows alternate in the group's layout, a label at 2 * i with its row after it;
        // row 3's label is item 6.
        const auto *label = qobject_cast<QLabel *>(
                adcView()
                        ->findChild<QGroupBox *>(QStringLiteral("diagnosticAdcGroup"))
                        ->layout()
                        ->itemAt(2 * i)
                        ->widget());
        QVERIFY(label);
        // Only the first four letters are compared, so "High Power Relay 1" needs a label starting
        // "High".
        QVERIFY2(label->text().startsWith(labels.at(i).left(4)), qPrintable(label->text()));
        QCOMPARE(row(i)->valueBox()->text(), QStringLiteral("---"));
        // Before any diagnostic record, each row shows "---" and condition 4, the same condition a
        // row with no entry gets later.
        QCOMPARE(row(i)->statusLed()->condition(), 4);
        // A row hidden takes its label along.
        QVERIFY(label->isVisibleTo(adcView()));
        row(i)->setVisible(false);
        QVERIFY(!label->isVisibleTo(adcView()));
        row(i)->setVisible(true);
        QVERIFY(label->isVisibleTo(adcView()));
    }
    QCOMPARE(adcView()->findChild<QGroupBox *>()->title(), QStringLiteral("Diagnostic ADCs"));
}

void tst_KaModuleDiagnosticView::values_data()
{
    QTest::addColumn<bool>("valueValid");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("condition");
    QTest::addColumn<QString>("tip");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Built with the current locale, as the view formats it; 6 significant digits turn 999.01f,
    // not exact as a float, back into "999.01".
    const auto outside = [](double reading) {
        return QStringLiteral("Reading %1 is outside the range %2 to %3")
                .arg(QLocale().toString(reading, 'g', 6), QLocale().toString(-999.0),
                     QLocale().toString(999.0));
    };
    QTest::newRow("good") << true << false << 3.3f << "3.300 V" << 0 << "Valid value";
    QTest::newRow("fault") << true << true << 2.5f << "2.500 V" << 1 << "Fault";
    // A reading not valid shows only the unit and condition 3, whether or not the fault flag is
    // set.
    QTest::newRow("not valid") << false << false << 3.3f << " V" << 3 << "No valid value";
    QTest::newRow("not valid, fault") << false << true << 3.3f << " V" << 3 << "No valid value";
    // The range's ends as pairs: its top is shown, the first reading past
    // it not; the no-value mark is not, the first reading above it is.
    QTest::newRow("the top of the range")
            << true << false << 999.0f << "999.000 V" << 0 << "Valid value";
    QTest::newRow("just above the range")
            << true << false << 999.01f << " V" << 3 << outside(999.01f);
    // Fault wins over a good value: shown in full, but with condition 1.
    QTest::newRow("just above the no-value mark")
            << true << true << -998.99f << "-998.990 V" << 1 << "Fault";
    // Nothing clamped behind a lamp that says good: a reading the box
    // cannot show is shown as not valid, whatever its flags say.
    QTest::newRow("above the range") << true << false << 1500.0f << " V" << 3 << outside(1500);
    QTest::newRow("below the range") << true << true << -1000.0f << " V" << 3 << outside(-1000);
    // The no-value mark itself counts as outside the range, unlike the reading just above it.
    QTest::newRow("the no-value mark") << true << false << -999.0f << " V" << 3 << outside(-999);
    QTest::newRow("nan") << true << false << nan << " V" << 3 << outside(nan);
    // The float's infinity becomes an infinite double, so the tip text matches the one the view
    // builds.
    QTest::newRow("infinite") << true << false << std::numeric_limits<float>::infinity() << " V"
                              << 3 << outside(std::numeric_limits<double>::infinity());
}

void tst_KaModuleDiagnosticView::values()
{
    QFETCH(bool, valueValid);
    QFETCH(bool, fault);
    QFETCH(float, value);
    QFETCH(QString, text);
    QFETCH(int, condition);
    QFETCH(QString, tip);
    // Row 4 is the first high-power relay: channel number 8, in volts.
    QCOMPARE(int(row(3)->channel()->number()), 8);
    // A value already in the row first, so the next record must overwrite it rather than fill an
    // empty row.
    emit m_task->moduleDiagnosticUpdated(diagnostic({adcValue(8, true, false, 1.0f)}));
    // Its neighbours' entries around it, each unlike it: the row takes its own.
    emit m_task->moduleDiagnosticUpdated(
            diagnostic({adcValue(7, true, false, 7.25f), adcValue(8, valueValid, fault, value),
                        adcValue(9, true, true, 9.5f)}));
    QCOMPARE(row(3)->valueBox()->text(), text);
    QCOMPARE(row(3)->statusLed()->condition(), condition);
    // The lamp and the box tell why, to the eye and to a screen reader.
    QCOMPARE(row(3)->statusLed()->toolTip(), tip);
    QCOMPARE(row(3)->statusLed()->accessibleName(), tip);
    QCOMPARE(row(3)->valueBox()->toolTip(), tip);
    QCOMPARE(row(4)->valueBox()->text(), QStringLiteral("9.500 V"));
    // Channel 9 valid with its fault flag: shown, with the same condition 1 as the "fault" row.
    QCOMPARE(row(4)->statusLed()->condition(), 1);
    // The other rows got no entry.
    QCOMPARE(row(0)->statusLed()->condition(), 4);
    // Row 0 still has condition 4 after two records, so each record sets only the rows of the
    // channels it names.
    QCOMPARE(row(0)->statusLed()->toolTip(), QStringLiteral("Not reported by the module"));
}

void tst_KaModuleDiagnosticView::missingEntryKeepsTheValue()
{
    emit m_task->moduleDiagnosticUpdated(diagnostic({adcValue(1, true, false, 36.5f)}));
    QCOMPARE(row(1)->statusLed()->condition(), 0);
    QVERIFY(row(1)->valueBox()->text().startsWith(QLatin1String("36.500")));
    // An empty record turns the lamp to 4 while the box keeps the last value it showed.
    emit m_task->moduleDiagnosticUpdated(diagnostic({}));
    QCOMPARE(row(1)->statusLed()->condition(), 4);
    QVERIFY(row(1)->valueBox()->text().startsWith(QLatin1String("36.500")));
    // An entry without its present flag counts as missing.
    KaDiagnosticAdcValue absent = adcValue(1, true, true, 10.0f);
    // The entry's value 10 and its fault flag are then both ignored: the box keeps 36.500 and the
    // lamp shows 4, not 1.
    absent.valid = false;
    emit m_task->moduleDiagnosticUpdated(diagnostic({absent}));
    QCOMPARE(row(1)->statusLed()->condition(), 4);
    QVERIFY(row(1)->valueBox()->text().startsWith(QLatin1String("36.500")));
}

void tst_KaModuleDiagnosticView::disconnectionKeepsValuesReconnectionRebuilds()
{
    emit m_task->moduleDiagnosticUpdated(diagnostic({adcValue(0, true, false, 2.5f)}));
    QVERIFY(adcView()->isEnabled());
    emit m_task->connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Error, TkError()));
    // An error disables the whole ADC view but leaves the rows' values in place.
    QVERIFY(!adcView()->isEnabled());
    QCOMPARE(row(0)->valueBox()->text(), QStringLiteral("2.500 V"));
    // The module sent again and then the connection: the rows are built anew, so row 0 goes back
    // to "---".
    emit m_task->deviceUpdated(module(Tessal_OUTK_TypeInfo::defaultType()));
    emit m_task->connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Connected, TkError()));
    QVERIFY(adcView()->isEnabled());
    QCOMPARE(row(0)->valueBox()->text(), QStringLiteral("---"));
}

QTEST_MAIN(tst_KaModuleDiagnosticView)
#include "tst_kamodulediagnosticview.moc"
