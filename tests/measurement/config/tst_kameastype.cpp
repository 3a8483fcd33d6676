/*
 * Checks the fixed catalogue of measurement types, and the parameter, condition and group types
 * around it, against tables of expected answers. The data slots build rows that pair a type with
 * the channel whose configuration decides its channel-dependent defaults. The matching test slot
 * fetches each row and compares every answer of the type with it. Table rows share one pair of
 * channels, built once on first use, while channelDependentDefaults builds its own pair and sets
 * back the one reference it toggles. Passing nullptr as the channel checks the answers a type
 * gives when no channel is known.
 */
#include "configfixture.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaacqsensorconfig.h"
#include "measurement/config/kaconfigrefacqch.h"
#include "measurement/config/kameascondtype.h"
#include "measurement/config/kameasgrouptype.h"
#include "measurement/config/kameasparametertype.h"
#include "measurement/config/kameastype.h"
#include "measurement/config/kameastypes.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/core/units.h"

#include <QtTest>

using namespace TkMeas;

// Registers these pointer and list types with Qt's meta-type system so that QTest::addColumn and
// QFETCH can carry them in data rows.
Q_DECLARE_METATYPE(const TkMeas::KaMeasType *)
Q_DECLARE_METATYPE(const TkMeas::Unit *)
Q_DECLARE_METATYPE(const TkMeas::KaAcqChannelType *)
Q_DECLARE_METATYPE(QList<double>)

class tst_KaMeasType : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs private slots in declaration order, and each _data slot fills the rows for the
    // slot of the same name that follows it.
    void table_data();
    void table();
    void unitsAndRanges_data();
    void unitsAndRanges();
    void channelDependentDefaults();
    void paramTypes();
    void codes();
    void condCodes_data();
    void condCodes();
    void groupTypes();
    void idLookup();
};

namespace {

// A vibro-acceleration channel with an ICP accelerometer (valid range 0 to
// 24 V), and a radial-vibration channel with a proximeter on a negative
// supply (-16.72 to -2.95 V).
struct Channels
{
    // Members are initialised in declaration order, so both module trees exist before va and rv
    // are taken from them. The unique_ptrs keep the trees alive for as long as those raw channel
    // pointers are used.
    std::unique_ptr<KaModuleConfig> acin = ConfigFixture::moduleConfig(ConfigFixture::acin());
    std::unique_ptr<KaModuleConfig> pxin = ConfigFixture::moduleConfig(ConfigFixture::pxin());
    KaAcqChannelConfig *va = acin->rootConfig()->acqConfig()->channels().at(0);
    // The lambda runs during construction, after pxin is built, and retypes the channel as radial
    // vibration before returning it, so rv already has that type when it is first handed out.
    KaAcqChannelConfig *rv = [this] {
        KaAcqChannelConfig *ch = pxin->rootConfig()->acqConfig()->channels().at(0);
        ch->setType(&KaAcqChannelTypes::radialVibration());
        return ch;
    }();
};

// A function-local static, built on the first call and shared by every table row, so all rows see
// the same two channel objects and any change made through them would carry over to later rows.
Channels &channels()
{
    static Channels c;
    return c;
}

// Reduces parameter types to their ids, keeping their order, so that QCOMPARE reports differing
// lists as readable strings. An empty input gives an empty list.
QStringList ids(const QList<const KaMeasParameterType *> &types)
{
    QStringList list;
    for (const KaMeasParameterType *t : types)
        list << t->id();
    return list;
}

} // namespace

// Every row of the measurement type tables, on the channel that decides the
// answers where they depend on one.
void tst_KaMeasType::table_data()
{
    // QTest assigns the values streamed into each newRow to these columns by position, so every
    // row below must stream its values in exactly this column order.
    QTest::addColumn<const KaMeasType *>("type");
    QTest::addColumn<QString>("channel"); // "va" or "rv"
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<const Unit *>("unit");
    QTest::addColumn<const KaMeasType *>("base"); // of the nX types
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("defaultParam");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QList<double>>("hp"); // min, default, max; empty: no filter
    QTest::addColumn<QList<double>>("lp");

    // Expected parameter ids: all is the full list of the plain vibration types, nx the shorter
    // list of the nX amplitude types, and none the empty list of types that take no parameter.
    const QString rms = "ka_meas_partype_rms", pp = "ka_meas_partype_pp",
                  peak = "ka_meas_partype_peak";
    const QStringList all{rms, pp, peak}, nx{rms, peak}, none;
    // A typed null for the base column, because a bare nullptr would be streamed as std::nullptr_t
    // rather than as the column's const KaMeasType * type.
    const KaMeasType *plain = nullptr;
    // Turns the reference an accessor in Units returns into the const Unit * that the unit column
    // holds.
    const auto u = [](const Unit &unit) {
        return &unit;
    };
    const QList<double> noFilter;
    // The high-pass minimum, default and maximum that most vibration rows share: 2, 10 and 4000.
    const QList<double> hp{2, 10, 4000};

    QTest::newRow("vibroAccel") << &KaMeasTypes::vibroAccel() << "va"
                                << "ka_meas_vibro_accel"
                                << "Acceleration" << 1 << u(Units::Acceleration::m_s2()) << plain
                                << 0.0 << 100.0 << all << rms << true << hp
                                << QList<double>{100, 3000, 10000};
    // The HF variant keeps the unit and range of plain acceleration but uses a higher filter band.
    // Its low-pass default equals its low-pass maximum, both 40000.
    QTest::newRow("vibroAccelHf") << &KaMeasTypes::vibroAccelHf() << "va"
                                  << "ka_meas_vibro_accel_hf"
                                  << "Acceleration (HF)" << 17 << u(Units::Acceleration::m_s2())
                                  << plain << 0.0 << 100.0 << all << rms << true
                                  << QList<double>{1000, 20000, 30000}
                                  << QList<double>{20000, 40000, 40000};
    QTest::newRow("vibroVelocity")
            << &KaMeasTypes::vibroVelocity() << "va"
            << "ka_meas_vibro_vel"
            << "Velocity" << 2 << u(Units::Velocity::mm_s()) << plain << 0.0 << 25.0 << all << rms
            << true << hp << QList<double>{100, 1000, 10000};
    // vibroDisp appears twice because its defaults follow the channel. On va it defaults to rms
    // with a high-pass default of 10 and a low-pass default of 200. On rv it defaults to pp, with
    // a high-pass default of 4 and a low-pass default of 4000.
    QTest::newRow("vibroDisp on vibro-acceleration")
            << &KaMeasTypes::vibroDisp() << "va"
            << "ka_meas_vibro_disp"
            << "Displacement" << 3 << u(Units::Displacement::um()) << plain << 0.0 << 125.0 << all
            << rms << true << hp << QList<double>{100, 200, 10000};
    QTest::newRow("vibroDisp on radial vibration")
            << &KaMeasTypes::vibroDisp() << "rv"
            << "ka_meas_vibro_disp"
            << "Displacement" << 3 << u(Units::Displacement::um()) << plain << 0.0 << 125.0 << all
            << pp << true << QList<double>{2, 4, 4000} << QList<double>{100, 4000, 10000};
    // An expected default id of "" stands for no default parameter, since table() compares it with
    // a null QString and a null QString equals an empty one. The display name keeps its trailing
    // space.
    QTest::newRow("rotSpeed") << &KaMeasTypes::rotSpeed() << "va"
                              << "ka_meas_rot_speed"
                              << "Rotational speed " << 5 << u(Units::RotationalSpeed::rpm())
                              << plain << 0.0 << 10000.0 << none << "" << false << noFilter
                              << noFilter;
    // voltageDC's range follows the supply side of the channel: 0 to 24 on the ICP channel, and
    // -24 to 0 on the negative-supply channel in the next row.
    QTest::newRow("voltageDC on ICP") << &KaMeasTypes::voltageDC() << "va"
                                      << "ka_meas_volt_dc"
                                      << "DC Voltage" << 12 << u(Units::Voltage::V()) << plain
                                      << 0.0 << 24.0 << none << "" << false << noFilter << noFilter;
    QTest::newRow("voltageDC on negative supply")
            << &KaMeasTypes::voltageDC() << "rv"
            << "ka_meas_volt_dc"
            << "DC Voltage" << 12 << u(Units::Voltage::V()) << plain << -24.0 << 0.0 << none << ""
            << false << noFilter << noFilter;
    QTest::newRow("voltageGap of an accelerometer")
            << &KaMeasTypes::voltageGap() << "va"
            << "ka_meas_volt_gap"
            << "Gap" << 4 << u(Units::Voltage::V()) << plain << 0.0 << 24.0 << none << "" << false
            << noFilter << noFilter;
    // On the proximeter channel the gap range is the sensor's own range, -16.72 to -2.95, which
    // channelDependentDefaults checks directly against sensor()->minValue() and maxValue().
    QTest::newRow("voltageGap of a proximeter")
            << &KaMeasTypes::voltageGap() << "rv"
            << "ka_meas_volt_gap"
            << "Gap" << 4 << u(Units::Voltage::V()) << plain << -16.72 << -2.95 << none << ""
            << false << noFilter << noFilter;
    QTest::newRow("position") << &KaMeasTypes::position() << "va"
                              << "ka_meas_position"
                              << "Position" << 13 << u(Units::Displacement::um()) << plain
                              << -1000.0 << 1000.0 << none << "" << false << noFilter << noFilter;
    QTest::newRow("vibroSmax") << &KaMeasTypes::vibroSmax() << "rv"
                               << "ka_meas_vibro_smax"
                               << "Max displacement from average (Smax)" << 16
                               << u(Units::Displacement::um()) << plain << 0.0 << 125.0 << none
                               << "" << false << noFilter << noFilter;
    // In the nX amplitude rows, base names the plain type each derives from. The parameters narrow
    // to rms and peak, with peak as the default, and table() checks that unit and maximum equal
    // the base's.
    QTest::newRow("harmAmpAccel") << &KaMeasTypes::harmAmpAccel() << "va"
                                  << "ka_meas_vibro_accel_nx_amp"
                                  << "nX Amplitude of Acceleration" << 6
                                  << u(Units::Acceleration::m_s2()) << &KaMeasTypes::vibroAccel()
                                  << 0.0 << 100.0 << nx << peak << false << noFilter << noFilter;
    // Phase rows use degrees over 0 to 360, whatever the unit of their base.
    QTest::newRow("harmPhaAccel") << &KaMeasTypes::harmPhaAccel() << "va"
                                  << "ka_meas_vibro_accel_nx_pha"
                                  << "nX Phase of Acceleration" << 7 << u(Units::Angle::degree())
                                  << &KaMeasTypes::vibroAccel() << 0.0 << 360.0 << none << ""
                                  << false << noFilter << noFilter;
    QTest::newRow("harmAmpVelocity") << &KaMeasTypes::harmAmpVelocity() << "va"
                                     << "ka_meas_vibro_vel_nx_amp"
                                     << "nX Amplitude of Velocity" << 8
                                     << u(Units::Velocity::mm_s()) << &KaMeasTypes::vibroVelocity()
                                     << 0.0 << 25.0 << nx << peak << false << noFilter << noFilter;
    QTest::newRow("harmPhaVelocity") << &KaMeasTypes::harmPhaVelocity() << "va"
                                     << "ka_meas_vibro_vel_nx_pha"
                                     << "nX Phase of Velocity" << 9 << u(Units::Angle::degree())
                                     << &KaMeasTypes::vibroVelocity() << 0.0 << 360.0 << none << ""
                                     << false << noFilter << noFilter;
    // The displacement nX rows run on rv, where the base vibroDisp still has a maximum of 125, so
    // the amplitude's maximum matches it.
    QTest::newRow("harmAmpDisp") << &KaMeasTypes::harmAmpDisp() << "rv"
                                 << "ka_meas_vibro_disp_nx_amp"
                                 << "nX Amplitude of Displacement" << 10
                                 << u(Units::Displacement::um()) << &KaMeasTypes::vibroDisp() << 0.0
                                 << 125.0 << nx << peak << false << noFilter << noFilter;
    QTest::newRow("harmPhaDisp") << &KaMeasTypes::harmPhaDisp() << "rv"
                                 << "ka_meas_vibro_disp_nx_pha"
                                 << "nX Phase of Displacement" << 11 << u(Units::Angle::degree())
                                 << &KaMeasTypes::vibroDisp() << 0.0 << 360.0 << none << "" << false
                                 << noFilter << noFilter;
    // unknown carries code 0, and fromCode(0) maps back to it, so the final fromCode check in
    // table() holds for this row too.
    QTest::newRow("unknown") << &KaMeasTypes::unknown() << "va"
                             << "ka_meas_unknown"
                             << "Unknown" << 0 << u(Units::Special::unknown()) << plain << 0.0
                             << 100.0 << none << "" << false << noFilter << noFilter;
}

// Only the columns that need computing or are used more than once are fetched. QTEST compares the
// rest by column name.
void tst_KaMeasType::table()
{
    QFETCH(const KaMeasType *, type);
    QFETCH(QString, channel);
    QFETCH(const Unit *, unit);
    QFETCH(const KaMeasType *, base);
    QFETCH(QStringList, params);
    QFETCH(QString, defaultParam);
    QFETCH(QList<double>, hp);
    QFETCH(QList<double>, lp);
    // Every channel-dependent call below receives this channel, so a row's expectations hold only
    // for the channel that row names.
    const KaAcqChannelConfig *ch = channel == "va" ? channels().va : channels().rv;

    QTEST(type->id(), "id");
    QTEST(type->displayName(), "name");
    QTEST(type->code(), "code");
    QCOMPARE(&type->unit(), unit);
    QTEST(type->defaultMinValue(ch), "min");
    QTEST(type->defaultMaxValue(ch), "max");
    // The clamp default is 0 for every row, so it has no column.
    QCOMPARE(type->defaultClampValue(ch), 0.0);
    QCOMPARE(ids(type->paramTypes(ch)), params);
    // defaultParamType returns null for types without parameters, hence the guarded id.
    const KaMeasParameterType *param = type->defaultParamType(ch);
    QCOMPARE(param ? param->id() : QString(), defaultParam);
    QTEST(type->baseValueSupported(ch), "relative");

    // The nX types, through their two bases.
    QCOMPARE(type->isHarmonic(), base != nullptr);
    QCOMPARE(type->phaseTrigRefRequired(), base != nullptr);
    // dynamic_cast tells the two harmonic bases apart. Exactly the rows that have a base must be
    // one of them, and which one decides where baseMeasType() is read from.
    const auto *amp = dynamic_cast<const KaMeasTypeHarmAmpBase *>(type);
    const auto *pha = dynamic_cast<const KaMeasTypeHarmPhaBase *>(type);
    QCOMPARE(amp || pha, base != nullptr);
    if (base)
        QCOMPARE(amp ? &amp->baseMeasType() : &pha->baseMeasType(), base);
    // Only amplitude types take their unit and maximum from the base. Phase types keep degrees and
    // 360.
    if (amp) {
        QCOMPARE(&type->unit(), &base->unit());
        QCOMPARE(type->defaultMaxValue(ch), base->defaultMaxValue(ch));
    }

    QCOMPARE(type->hpFilterPresent(ch), !hp.isEmpty());
    QCOMPARE(type->lpFilterPresent(ch), !lp.isEmpty());
    // All three frequencies are read even when a row has no filter. Those rows must answer 0 for
    // each, so an empty expected list is compared as {0, 0, 0}.
    const QList<double> hpFound{type->hpFilterMinFreq(ch), type->hpFilterDefaultFreq(ch),
                                type->hpFilterMaxFreq(ch)};
    const QList<double> lpFound{type->lpFilterMinFreq(ch), type->lpFilterDefaultFreq(ch),
                                type->lpFilterMaxFreq(ch)};
    const QList<double> zeros{0, 0, 0};
    QCOMPARE(hpFound, hp.isEmpty() ? zeros : hp);
    QCOMPARE(lpFound, lp.isEmpty() ? zeros : lp);

    // What every type answers alike.
    QCOMPARE(type->defaultNx(ch), 1.0);
    QCOMPARE(type->defaultBaseValueEnabled(ch), false);
    QCOMPARE(type->defaultBaseValue(ch), 0.001);
    QCOMPARE(type->defaultChangeThreshold(ch), 3.0);
    QCOMPARE(type->defaultTripMultiplier(ch), 3.0);
    QCOMPARE(type->secChRefRequired(), false);
    QCOMPARE(type->hpFilterDisableAllowed(ch), false);
    QCOMPARE(type->lpFilterDisableAllowed(ch), false);
    QCOMPARE(type->hpFilterDefaultEnabled(ch), true);
    QCOMPARE(type->lpFilterDefaultEnabled(ch), true);
    // Round trip through the code table: each row's code must lead back to the very same object,
    // so no two rows may share a code.
    QCOMPARE(KaMeasTypes::fromCode(type->code()), type);
}

// Channel-free rows. The static_cast fixes the streamed type to const Unit *, as the unit column
// requires, whatever type the accessor returns.
void tst_KaMeasType::unitsAndRanges_data()
{
    QTest::addColumn<const KaMeasType *>("type");
    QTest::addColumn<const Unit *>("unit");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("harmonic");
    QTest::newRow("acceleration") << &KaMeasTypes::vibroAccel()
                                  << static_cast<const Unit *>(&Units::Acceleration::m_s2()) << 0.0
                                  << 100.0 << true << false;
    QTest::newRow("velocity") << &KaMeasTypes::vibroVelocity()
                              << static_cast<const Unit *>(&Units::Velocity::mm_s()) << 0.0 << 25.0
                              << true << false;
    QTest::newRow("speed") << &KaMeasTypes::rotSpeed()
                           << static_cast<const Unit *>(&Units::RotationalSpeed::rpm()) << 0.0
                           << 10000.0 << false << false;
    QTest::newRow("position") << &KaMeasTypes::position()
                              << static_cast<const Unit *>(&Units::Displacement::um()) << -1000.0
                              << 1000.0 << false << false;
    // With no channel, the nX velocity amplitude reports relative false, even though its base
    // vibroVelocity reports true.
    QTest::newRow("nX velocity amplitude")
            << &KaMeasTypes::harmAmpVelocity()
            << static_cast<const Unit *>(&Units::Velocity::mm_s()) << 0.0 << 25.0 << false << true;
    QTest::newRow("nX displacement phase")
            << &KaMeasTypes::harmPhaDisp() << static_cast<const Unit *>(&Units::Angle::degree())
            << 0.0 << 360.0 << false << true;
    QTest::newRow("unknown") << &KaMeasTypes::unknown()
                             << static_cast<const Unit *>(&Units::Special::unknown()) << 0.0
                             << 100.0 << false << false;
}

// A null channel gives the fallback answers. For these rows they match the va rows of table(), for
// example 0 to 100 for acceleration and -1000 to 1000 for position.
void tst_KaMeasType::unitsAndRanges()
{
    QFETCH(const KaMeasType *, type);
    QFETCH(const Unit *, unit);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(bool, relative);
    QFETCH(bool, harmonic);
    QCOMPARE(&type->unit(), unit);
    QCOMPARE(type->defaultMinValue(nullptr), min);
    QCOMPARE(type->defaultMaxValue(nullptr), max);
    QCOMPARE(type->baseValueSupported(nullptr), relative);
    QCOMPARE(type->isHarmonic(), harmonic);
    // The phase-trigger requirement follows the harmonic flag exactly, as it does in table().
    QCOMPARE(type->phaseTrigRefRequired(), harmonic);
    QCOMPARE(type->defaultBaseValue(nullptr), 0.001);
    QCOMPARE(type->defaultTripMultiplier(nullptr), 3.0);
}

// Builds its own trees rather than using the shared fixture, so the phase-trigger reference
// toggled below belongs to no other test.
void tst_KaMeasType::channelDependentDefaults()
{
    auto acin = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *va = acin->rootConfig()->acqConfig()->channels().at(0);
    auto pxin = ConfigFixture::moduleConfig(ConfigFixture::pxin());
    KaAcqChannelConfig *rv = pxin->rootConfig()->acqConfig()->channels().at(0);
    // Retyping channel 0 of the proximeter module gives it the radial-vibration defaults that the
    // displacement, DC and gap checks below depend on.
    rv->setType(&KaAcqChannelTypes::radialVibration());

    const KaMeasType &disp = KaMeasTypes::vibroDisp();
    QCOMPARE(disp.defaultParamType(va), &KaMeasParameterTypes::rms());
    QCOMPARE(disp.hpFilterDefaultFreq(va), 10.0);
    QCOMPARE(disp.lpFilterDefaultFreq(va), 200.0);
    QCOMPARE(disp.defaultParamType(rv), &KaMeasParameterTypes::pp());
    QCOMPARE(disp.hpFilterDefaultFreq(rv), 4.0);
    QCOMPARE(disp.lpFilterDefaultFreq(rv), 4000.0);

    const KaMeasType &dc = KaMeasTypes::voltageDC();
    QCOMPARE(dc.defaultMinValue(rv), -24.0); // negative supply
    QCOMPARE(dc.defaultMaxValue(rv), 0.0);
    QCOMPARE(dc.defaultMinValue(va), 0.0); // ICP
    QCOMPARE(dc.defaultMaxValue(va), 24.0);

    const KaMeasType &gap = KaMeasTypes::voltageGap();
    // On radial vibration the gap limits are read from the sensor's configured range instead of
    // being fixed constants.
    QCOMPARE(gap.defaultMinValue(rv), rv->sensor()->minValue());
    QCOMPARE(gap.defaultMaxValue(rv), rv->sensor()->maxValue());

    const KaMeasType &accel = KaMeasTypes::vibroAccel();
    QCOMPARE(accel.hpFilterMinFreq(va), 2.0);
    QCOMPARE(accel.hpFilterDefaultFreq(va), 10.0);
    QCOMPARE(accel.lpFilterDefaultFreq(va), 3000.0);
    QCOMPARE(accel.lpFilterMaxFreq(va), 10000.0);
    QVERIFY(!KaMeasTypes::rotSpeed().hpFilterPresent(va));

    // nX types need a valid phase-trigger reference.
    QVERIFY(!KaMeasTypes::harmAmpAccel().channelRefsValid(va));
    QVERIFY(KaMeasTypes::vibroAccel().channelRefsValid(va));
    // A null channel counts as having no valid reference: harmonic types fail the check and plain
    // types pass it.
    QVERIFY(!KaMeasTypes::harmAmpAccel().channelRefsValid(nullptr));
    QVERIFY(KaMeasTypes::vibroAccel().channelRefsValid(nullptr));
    // Marking the reference valid is enough for the check to pass; no channel number is set on it.
    va->phaseTrigRef()->setValid(true);
    QVERIFY(KaMeasTypes::harmAmpAccel().channelRefsValid(va));
    // Sets the flag back, so the channel ends the test in the state it started in.
    va->phaseTrigRef()->setValid(false);
}

// List order is part of the expected answer: rms, pp, peak for plain types, and rms then peak for
// the nX amplitudes.
void tst_KaMeasType::paramTypes()
{
    const QList<const KaMeasParameterType *> plain{&KaMeasParameterTypes::rms(),
                                                   &KaMeasParameterTypes::pp(),
                                                   &KaMeasParameterTypes::peak()};
    QCOMPARE(KaMeasTypes::vibroVelocity().paramTypes(nullptr), plain);
    const QList<const KaMeasParameterType *> harmonic{&KaMeasParameterTypes::rms(),
                                                      &KaMeasParameterTypes::peak()};
    QCOMPARE(KaMeasTypes::harmAmpDisp().paramTypes(nullptr), harmonic);
    QCOMPARE(KaMeasTypes::harmAmpDisp().defaultParamType(nullptr), &KaMeasParameterTypes::peak());
    QVERIFY(KaMeasTypes::rotSpeed().paramTypes(nullptr).isEmpty());
    // The trailing space is expected as it stands.
    QCOMPARE(KaMeasTypes::rotSpeed().displayName(), QString("Rotational speed "));
}

// Codes 1 to 13 plus 16 and 17 make the 15 types of all(), and unknown is not among them. Codes 0,
// 14, 15, 18 and 65535 fall back to the unknown object rather than to null.
void tst_KaMeasType::codes()
{
    QCOMPARE(KaMeasTypes::all().size(), 15);
    QVERIFY(!KaMeasTypes::all().contains(&KaMeasTypes::unknown()));
    QCOMPARE(KaMeasTypes::fromCode(1), &KaMeasTypes::vibroAccel());
    QCOMPARE(KaMeasTypes::fromCode(4), &KaMeasTypes::voltageGap());
    QCOMPARE(KaMeasTypes::fromCode(13), &KaMeasTypes::position());
    QCOMPARE(KaMeasTypes::fromCode(17), &KaMeasTypes::vibroAccelHf());
    for (int code : {0, 14, 15, 18, 65535})
        QCOMPARE(KaMeasTypes::fromCode(code), &KaMeasTypes::unknown());
    // Parameter types behave differently: an unmatched code gives null, not a fallback object.
    QCOMPARE(KaMeasParameterTypes::fromCode(2), &KaMeasParameterTypes::pp());
    QVERIFY(!KaMeasParameterTypes::fromCode(4));
}

void tst_KaMeasType::condCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("id");
    QTest::newRow("failure") << 1 << "ka_meas_condtype_failure";
    QTest::newRow("alert") << 2 << "ka_meas_condtype_alert";
    QTest::newRow("danger") << 3 << "ka_meas_condtype_danger";
    QTest::newRow("change threshold") << 4 << "ka_meas_condtype_change_thresh";
    // Code 5 maps to no condition type, so an empty id marks an expected null.
    QTest::newRow("none") << 5 << "";
}

void tst_KaMeasType::condCodes()
{
    QFETCH(int, code);
    QFETCH(QString, id);
    const KaMeasCondType *type = KaMeasCondTypes::fromCode(code);
    QCOMPARE(type ? type->id() : QString(), id);
    // The editor order is not the code order.
    QCOMPARE(KaMeasCondTypes::all().first(), &KaMeasCondTypes::alert());
}

// The acin128 module offers one more group type than acin, 11 against 10, on the same channel
// type.
void tst_KaMeasType::groupTypes()
{
    const KaAcqChannelType &va = KaAcqChannelTypes::vibroAccel();
    const QList<const KaMeasGroupType *> plain = va.measGroupTypes(ConfigFixture::acin());
    const QList<const KaMeasGroupType *> ext = va.measGroupTypes(ConfigFixture::acin128());
    QCOMPARE(plain.size(), 10);
    QCOMPARE(ext.size(), 11);
    // A tree that does not know its module takes the most capable module's list.
    QCOMPARE(va.measGroupTypes(nullptr), ext);
    // The default groups do not depend on the module, and the second default group is one of the
    // groups the plain module offers.
    QCOMPARE(va.defaultMeasGroupTypes(ConfigFixture::acin()),
             va.defaultMeasGroupTypes(ConfigFixture::acin128()));
    QVERIFY(plain.contains(va.defaultMeasGroupTypes(ConfigFixture::acin()).at(1)));

    const KaMeasGroupType *vaDisp = nullptr;
    // Finds the acceleration channel's group that holds vibroDisp alone, by comparing its whole
    // measurement type list.
    for (const KaMeasGroupType *g : plain) {
        if (g->measTypes() == QList<const KaMeasType *>{&KaMeasTypes::vibroDisp()})
            vaDisp = g;
    }
    const KaMeasGroupType *rvDisp
            = KaAcqChannelTypes::radialVibration().measGroupTypes(ConfigFixture::pxin()).at(0);
    // The two channel types build separate group objects that share an id: the measurement type's
    // id with the prefix measgroup_single_.
    QVERIFY(vaDisp && vaDisp != rvDisp);
    QCOMPARE(vaDisp->id(), rvDisp->id());
    QCOMPARE(vaDisp->id(), QString("measgroup_single_ka_meas_vibro_disp"));
    // unknownMeasGroupType returns the same instance on every call.
    QCOMPARE(&KaAcqChannelTypes::unknownMeasGroupType(),
             &KaAcqChannelTypes::unknownMeasGroupType());
    QVERIFY(KaAcqChannelTypes::unknown().measGroupTypes(ConfigFixture::acin()).isEmpty());
    QCOMPARE(KaAcqChannelTypes::fromCode(3).id(), QString("ka_chtype_phase_trig"));
    // fromCode returns a reference, so an unmatched code yields the unknown object, not null.
    QCOMPARE(&KaAcqChannelTypes::fromCode(9), &KaAcqChannelTypes::unknown());
}

// findEnumValue returns the fallback it is given whenever it finds no match. Here that happens for
// the unknown type's id, for an upper-case spelling and for an empty list.
void tst_KaMeasType::idLookup()
{
    const QList<const KaAcqChannelType *> &all = KaAcqChannelTypes::all();
    QCOMPARE(findEnumValue(all, QString("ka_chtype_unknown"),
                           static_cast<const KaAcqChannelType *>(nullptr)),
             nullptr);
    QCOMPARE(findEnumValue(all, QString("KA_CHTYPE_VIBRO_ACCEL"),
                           static_cast<const KaAcqChannelType *>(nullptr)),
             nullptr);
    QCOMPARE(findEnumValue(QList<const KaAcqChannelType *>{}, QString("ka_chtype_vibro_accel"),
                           &KaAcqChannelTypes::unknown()),
             &KaAcqChannelTypes::unknown());
}

// Runs the slots under a QCoreApplication with no GUI. The moc include provides the Q_OBJECT code
// for a class declared inside this .cpp file.
QTEST_GUILESS_MAIN(tst_KaMeasType)
#include "tst_kameastype.moc"
