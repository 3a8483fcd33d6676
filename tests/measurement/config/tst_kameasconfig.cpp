/*
 * Qt Test suite for the measurement settings of an acquisition channel. Before each test slot,
 * init builds a fresh module configuration from the fixture's acin preset and takes its first
 * channel. After each slot, cleanup throws the configuration away again. The tests check defaults,
 * how setters clamp and signal, filter ranges, setpoint conditions, JSON save/load round trips and
 * the lookup tables of condition and parameter types. Signals are counted with QSignalSpy, and
 * most checks rely on a setter telling configChanged only when its stored value really changes.
 */
#include "configfixture.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kameascondtype.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kameasfilterconfig.h"
#include "measurement/config/kameasgroupconfig.h"
#include "measurement/config/kameasgrouptype.h"
#include "measurement/config/kameasparametertype.h"
#include "measurement/config/kameastype.h"
#include "measurement/config/kasetpointconditiontype.h"
#include "measurement/config/kasetpointconfig.h"
#include "measurement/core/units.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace TkMeas;
using ConfigFixture::groupOf;

// Qt runs each private slot as a test case, calling init before it and cleanup after it.
class tst_KaMeasConfig : public QObject
{
    Q_OBJECT
private:
    // Owns the whole module configuration; m_ch points into it, so m_ch is stale once cleanup
    // resets this and is set again by the next init.
    std::unique_ptr<KaModuleConfig> m_cfg;
    KaAcqChannelConfig *m_ch = nullptr;
    KaMeasConfig *add(const KaMeasType &type)
    {
        // Builds a group of the given measurement type for the current channel, adds it to the
        // channel and returns the group's first measurement, so a test can reach a type the preset
        // does not hold.
        return m_ch->addMeasGroup(groupOf(m_ch, type), false)->measurements().first();
    }

private slots:
    void init()
    {
        m_cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
        // Assumes the acin preset yields at least one channel; at(0) asserts otherwise.
        m_ch = m_cfg->rootConfig()->acqConfig()->channels().at(0);
    }
    // Dropping the configuration here keeps changes made by one test out of the next one.
    void cleanup() { m_cfg.reset(); }

    void velocityDefaults();
    void speedHasNoExtras();
    void filterClamps();
    void setterSemantics();
    void setpointJson();
    void measurementRoundTrip();
    void groupLoadMatchesByType();
    void setpointConditionTable();
    void measCondTable();
    void paramTypeTable();
    void paramTypeOfANamedMeasurement();
    void numberTold();
    void valueSetters_data();
    void valueSetters();
    void filterBounds();
    void filterLoadDefaults();
    void setpointKindsAndFields();
};

void tst_KaMeasConfig::velocityDefaults()
{
    // In the acin preset the channel's second measurement is velocity; these are its defaults.
    KaMeasConfig *m = m_ch->measurements().at(1);
    QCOMPARE(m->measType(), &KaMeasTypes::vibroVelocity());
    QVERIFY(m->isEnabled());
    QCOMPARE(m->minValue(), 0.0);
    QCOMPARE(m->maxValue(), 25.0);
    QCOMPARE(m->clampValue(), 0.0);
    QCOMPARE(m->changeThreshold(), 3.0);
    QCOMPARE(m->tripMultiplier(), 3.0);
    QCOMPARE(m->nx(), 1.0);
    QCOMPARE(m->paramType(), &KaMeasParameterTypes::rms());
    QCOMPARE(m->baseValue(), 0.001);
    QVERIFY(!m->isBaseValueEnabled());
    QCOMPARE(m->filterHp()->freq(), 10.0);
    QVERIFY(m->filterHp()->isEnabled());
    QCOMPARE(m->filterLp()->freq(), 1000.0);
    QCOMPARE(m->alertSetpoint()->condType(), &KaSetpointConditionTypes::disabled());
    QCOMPARE(m->dangerSetpoint()->upper()->value(), 0.0);
    QCOMPARE(m->defaultName(), QString("Velocity (RMS)"));
    QCOMPARE(&m->unit(), &Units::Velocity::mm_s());
    // Turning on the relative mode switches the reported unit from mm/s to dB, so the unit depends
    // on that flag and not on the type alone.
    m->setBaseValueEnabled(true);
    QCOMPARE(&m->unit(), &Units::Relative::db());
}

void tst_KaMeasConfig::speedHasNoExtras()
{
    // Changing the channel type rebuilds its measurements; a phase trigger channel starts with
    // rotational speed.
    m_ch->setType(&KaAcqChannelTypes::phaseTrigger());
    KaMeasConfig *m = m_ch->measurements().at(0);
    QCOMPARE(m->measType(), &KaMeasTypes::rotSpeed());
    QVERIFY(!m->paramType());
    QVERIFY(!m->filterHp() && !m->filterLp());
    // The trailing space is part of the expected default name for a measurement without a
    // detector.
    QCOMPARE(m->defaultName(), QString("Rotational speed "));
    QSignalSpy spy(m, &KaMeasConfig::configChanged);
    // Speed has no relative mode, so both base value setters are ignored and nothing is told.
    m->setBaseValueEnabled(true);
    m->setBaseValue(5);
    QCOMPARE(spy.count(), 0);
    QJsonObject json;
    m->save(json);
    // Keys for features the type lacks are left out of the saved object entirely rather than
    // written empty.
    for (const char *key : {"ParamType", "FilterHP", "FilterLP", "RelMode"})
        QVERIFY2(!json.contains(key), key);
}

void tst_KaMeasConfig::filterClamps()
{
    KaMeasConfig *m = m_ch->measurements().at(0); // acceleration
    // Acceleration's high-pass range starts at 2, so 1 is raised to 2; the low-pass ends at 10000,
    // so 50000 is lowered.
    m->filterHp()->setFreq(1);
    QCOMPARE(m->filterHp()->freq(), 2.0);
    m->filterLp()->setFreq(50000);
    QCOMPARE(m->filterLp()->freq(), 10000.0);
    // The spy is attached to the filter itself, showing that a refused disable emits nothing at
    // all.
    QSignalSpy spy(m->filterLp(), &KaMeasFilterConfig::configChanged);
    m->filterLp()->setEnabled(false); // may not be disabled
    QCOMPARE(spy.count(), 0);
    QVERIFY(m->filterLp()->isEnabled());

    m->filterHp()->load(QJsonObject{{"Enabled", false}, {"Freq", 1.0}});
    QVERIFY(!m->filterHp()->isEnabled());
    QCOMPARE(m->filterHp()->freq(), 1.0); // stored as read
    QJsonObject json;
    m->filterHp()->save(json);
    QCOMPARE(json.value("Enabled").toBool(), true);
}

void tst_KaMeasConfig::setterSemantics()
{
    KaMeasConfig *m = m_ch->measurements().at(0);
    // The spy watches the whole module, so these counts also prove that measurement changes reach
    // the top-level configuration.
    QSignalSpy changes(m_cfg.get(), &DeviceConfig::configChanged);
    QSignalSpy names(m, &KaChannelConfig::displayNameChanged);
    // A step of 1e-13 is treated as no change, and setting the RMS detector that is already
    // selected is also silent, so the count stays 0.
    m->setMinValue(1e-13);
    m->setParamType(&KaMeasParameterTypes::rms());
    QCOMPARE(changes.count(), 0);
    // A new detector is told once as a change and once as a name change, since the default name
    // includes the detector.
    m->setParamType(&KaMeasParameterTypes::peak());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(names.count(), 1);
    m->alertSetpoint()->setCondType(&KaSetpointConditionTypes::above());
    // Setting the same condition a second time is silent, so only one more change is counted.
    m->alertSetpoint()->setCondType(&KaSetpointConditionTypes::above());
    QCOMPARE(changes.count(), 2);

    KaMeasConfig *amp = add(KaMeasTypes::harmAmpAccel());
    amp->setParamType(&KaMeasParameterTypes::pp()); // offers RMS and peak only
    // The unsupported peak-to-peak request ends with peak selected, not peak-to-peak.
    QCOMPARE(amp->paramType(), &KaMeasParameterTypes::peak());
}

void tst_KaMeasConfig::setpointJson()
{
    KaSetpointConfig *sp = m_ch->measurements().at(0)->dangerSetpoint();
    // Under gives no HystValue; the test only checks the keys it gives.
    sp->load(QJsonObject{{"CondType", "ka_spcond_inband"},
                         {"Thresholds",
                          QJsonObject{{"Upper", QJsonObject{{"Value", 9.0}, {"HystValue", 1.0}}},
                                      {"Under", QJsonObject{{"Value", 2.0}}}}}});
    QCOMPARE(sp->condType(), &KaSetpointConditionTypes::inBand());
    QCOMPARE(sp->upper()->value(), 9.0);
    QCOMPARE(sp->upper()->hystValue(), 1.0);
    QCOMPARE(sp->under()->value(), 2.0);
    // An unknown condition id falls back to disabled rather than keeping the previous inBand.
    sp->load(QJsonObject{{"CondType", "nonsense"}});
    QCOMPARE(sp->condType(), &KaSetpointConditionTypes::disabled());
    QCOMPARE(&KaSetpointConditionTypes::fromCode(3), &KaSetpointConditionTypes::outOfBand());
    // Numeric codes run 0 to 4; code 7 lies outside that range and maps to disabled.
    QCOMPARE(&KaSetpointConditionTypes::fromCode(7), &KaSetpointConditionTypes::disabled());
}

void tst_KaMeasConfig::measurementRoundTrip()
{
    // Every setter below moves its field away from the default, so the round trip has to carry
    // each one.
    KaMeasConfig *m = m_ch->measurements().at(0);
    m->setCustomName("Bearing");
    m->setParamType(&KaMeasParameterTypes::pp());
    m->setMinValue(0.5);
    m->setMaxValue(50);
    m->setClampValue(1);
    m->setChangeThreshold(4);
    m->setTripMultiplier(2);
    m->setBaseValue(0.2);
    m->setBaseValueEnabled(true);
    m->filterHp()->setFreq(20);
    m->alertSetpoint()->setCondType(&KaSetpointConditionTypes::above());
    m->alertSetpoint()->upper()->setValue(7);
    QJsonObject json;
    m->save(json);

    // A second, independent module is the load target, so nothing can leak through shared state
    // with the first.
    auto other = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaMeasConfig *n = other->rootConfig()->acqConfig()->channels().at(0)->measurements().at(0);
    n->load(json);
    QJsonObject again;
    n->save(again);
    // Saving what was loaded must reproduce the first object exactly, which means load reads every
    // key that save writes.
    QCOMPARE(again, json);
    QCOMPARE(n->displayName(), QString("Bearing"));
    QCOMPARE(n->paramType(), &KaMeasParameterTypes::pp());
    QCOMPARE(n->alertSetpoint()->upper()->value(), 7.0);

    // Malformed values do not fail the load: the non-numeric MinValue becomes 0 and the unknown
    // detector id falls back to RMS.
    n->load(QJsonObject{{"MinValue", "text"}, {"ParamType", "ka_meas_partype_bad"}});
    QCOMPARE(n->minValue(), 0.0);
    QCOMPARE(n->paramType(), &KaMeasParameterTypes::rms());
}

void tst_KaMeasConfig::groupLoadMatchesByType()
{
    KaMeasGroupConfig *group = m_ch->measGroups().at(1); // velocity
    // The list holds an acceleration entry with MaxValue 1 and a velocity entry with MaxValue 12.
    group->load(QJsonObject{
            {"MeasList",
             QJsonArray{QJsonObject{{"Type", "ka_meas_vibro_accel"}, {"MaxValue", 1.0}},
                        QJsonObject{{"Type", "ka_meas_vibro_vel"}, {"MaxValue", 12.0}}}}});
    // Entries are matched by their Type, so the velocity group takes 12 and skips the acceleration
    // entry.
    QCOMPARE(group->measurements().first()->maxValue(), 12.0);
    // The acceleration group keeps its default of 100, so a foreign entry is not applied to a
    // sibling group.
    QCOMPARE(m_ch->measGroups().at(0)->measurements().first()->maxValue(), 100.0);
}

void tst_KaMeasConfig::setpointConditionTable()
{
    // Each row ties a condition type to its id, display name, numeric code and the thresholds it
    // uses.
    struct Row
    {
        const KaSetpointConditionType *type;
        const char *id;
        const char *name;
        int code;
        bool upper;
        bool under;
    };
    const Row rows[] = {
            {&KaSetpointConditionTypes::disabled(), "ka_spcond_dis", "Disabled", 0, false, false},
            {&KaSetpointConditionTypes::above(), "ka_spcond_above", "Above", 1, true, false},
            {&KaSetpointConditionTypes::below(), "ka_spcond_below", "Below", 2, false, true},
            {&KaSetpointConditionTypes::outOfBand(), "ka_spcond_outofband", "Out of Band", 3, true,
             true},
            {&KaSetpointConditionTypes::inBand(), "ka_spcond_inband", "In Band", 4, true, true},
    };
    QList<const KaSetpointConditionType *> order;
    for (const Row &row : rows) {
        QCOMPARE(row.type->id(), QString(row.id));
        QCOMPARE(row.type->displayName(), QString(row.name));
        QCOMPARE(row.type->code(), row.code);
        QCOMPARE(row.type->usesUpper(), row.upper);
        QCOMPARE(row.type->usesUnder(), row.under);
        // fromCode must be the inverse of code() for every valid code.
        QCOMPARE(&KaSetpointConditionTypes::fromCode(row.code), row.type);
        order << row.type;
    }
    // all() lists the types in code order, 0 through 4.
    QCOMPARE(KaSetpointConditionTypes::all(), order);
    // Codes on both sides of the valid range give disabled, a reference and never null.
    QCOMPARE(&KaSetpointConditionTypes::fromCode(-1), &KaSetpointConditionTypes::disabled());
    QCOMPARE(&KaSetpointConditionTypes::fromCode(5), &KaSetpointConditionTypes::disabled());
}

void tst_KaMeasConfig::measCondTable()
{
    struct Row
    {
        const KaMeasCondType *type;
        const char *id;
        const char *name;
        int code;
    };
    // The editor order, not the order of the codes.
    const Row rows[] = {
            {&KaMeasCondTypes::alert(), "ka_meas_condtype_alert", "Alert", 2},
            {&KaMeasCondTypes::danger(), "ka_meas_condtype_danger", "Danger", 3},
            {&KaMeasCondTypes::failure(), "ka_meas_condtype_failure", "Failure", 1},
            {&KaMeasCondTypes::changeThreshold(), "ka_meas_condtype_change_thresh",
             "Change Threshold", 4},
    };
    QList<const KaMeasCondType *> order;
    for (const Row &row : rows) {
        QCOMPARE(row.type->id(), QString(row.id));
        QCOMPARE(row.type->displayName(), QString(row.name));
        QCOMPARE(row.type->code(), row.code);
        // Unlike the setpoint table, this fromCode returns a pointer, which is null for an unknown
        // code.
        QCOMPARE(KaMeasCondTypes::fromCode(row.code), row.type);
        order << row.type;
    }
    QCOMPARE(KaMeasCondTypes::all(), order);
    // Code 0 is not used by any condition type, so it yields null.
    QVERIFY(!KaMeasCondTypes::fromCode(0));
}

void tst_KaMeasConfig::paramTypeTable()
{
    struct Row
    {
        const KaMeasParameterType *type;
        const char *id;
        const char *name;
        int code;
    };
    // Detector codes run 1 to 3; all() is not checked for this table.
    const Row rows[] = {
            {&KaMeasParameterTypes::rms(), "ka_meas_partype_rms", "RMS", 1},
            {&KaMeasParameterTypes::pp(), "ka_meas_partype_pp", "Peak-to-peak", 2},
            {&KaMeasParameterTypes::peak(), "ka_meas_partype_peak", "Peak", 3},
    };
    for (const Row &row : rows) {
        QCOMPARE(row.type->id(), QString(row.id));
        QCOMPARE(row.type->displayName(), QString(row.name));
        QCOMPARE(row.type->code(), row.code);
        QCOMPARE(KaMeasParameterTypes::fromCode(row.code), row.type);
    }
    // Code 0 has no detector and returns null.
    QVERIFY(!KaMeasParameterTypes::fromCode(0));
}

// A measurement named by the user keeps its name when its detector changes:
// only the change is told.
void tst_KaMeasConfig::paramTypeOfANamedMeasurement()
{
    KaMeasConfig *m = m_ch->measurements().at(0);
    m->setCustomName("Bearing");
    QSignalSpy changes(m, &KaConfigItem::configChanged);
    // The spies start after the custom name is set, so only the detector change is counted.
    QSignalSpy names(m, &KaChannelConfig::displayNameChanged);
    m->setParamType(&KaMeasParameterTypes::peak());
    QCOMPARE(m->paramType(), &KaMeasParameterTypes::peak());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(names.count(), 0);
    QCOMPARE(m->displayName(), QString("Bearing"));
    // The default name still follows the detector even though the display name does not show it.
    QCOMPARE(m->defaultName(), QString("Acceleration (Peak)"));
}

void tst_KaMeasConfig::numberTold()
{
    KaMeasConfig *m = m_ch->measurements().at(0);
    // A measurement starts with number 0, so setting 0 must be silent.
    QCOMPARE(m->number(), 0);
    QSignalSpy numbers(m, &KaMeasConfig::measNumberChanged);
    QSignalSpy changes(m, &KaConfigItem::configChanged);
    m->setNumber(0);
    QCOMPARE(numbers.count(), 0);
    QCOMPARE(changes.count(), 0);
    m->setNumber(6);
    QCOMPARE(m->number(), 6);
    QCOMPARE(numbers.count(), 1);
    // measNumberChanged carries the new number as its first argument.
    QCOMPARE(numbers.at(0).at(0).toInt(), 6);
    QCOMPARE(changes.count(), 1);
}

void tst_KaMeasConfig::valueSetters_data()
{
    // One data row per field; the row name is the field's key in the maps below.
    QTest::addColumn<QString>("field");
    for (const char *field : {"MinValue", "MaxValue", "ClampValue", "ChangeThreshold",
                              "TripMultiplier", "Nx", "BaseValue"})
        QTest::newRow(field) << QString(field);
}

// Each setter changes its own field alone and tells it once; the same
// value again is silent.
void tst_KaMeasConfig::valueSetters()
{
    QFETCH(QString, field);
    KaMeasConfig *m = m_ch->measurements().at(1); // velocity: relative mode supported
    QVERIFY(m->isBaseValueSupported());
    // Snapshots all seven values, so a single comparison shows that only the chosen field moved.
    const auto values = [m] {
        return QMap<QString, double>{{"MinValue", m->minValue()},
                                     {"MaxValue", m->maxValue()},
                                     {"ClampValue", m->clampValue()},
                                     {"ChangeThreshold", m->changeThreshold()},
                                     {"TripMultiplier", m->tripMultiplier()},
                                     {"Nx", m->nx()},
                                     {"BaseValue", m->baseValue()}};
    };
    // Maps each data row name to its setter, so one test body covers every field.
    const QMap<QString, std::function<void(double)>> setters{
            {"MinValue",
             [m](double v) {
                 m->setMinValue(v);
             }},
            {"MaxValue",
             [m](double v) {
                 m->setMaxValue(v);
             }},
            {"ClampValue",
             [m](double v) {
                 m->setClampValue(v);
             }},
            {"ChangeThreshold",
             [m](double v) {
                 m->setChangeThreshold(v);
             }},
            {"TripMultiplier",
             [m](double v) {
                 m->setTripMultiplier(v);
             }},
            {"Nx",
             [m](double v) {
                 m->setNx(v);
             }},
            {"BaseValue",
             [m](double v) {
                 m->setBaseValue(v);
             }},
    };
    QMap<QString, double> expected = values();
    QSignalSpy changes(m, &KaConfigItem::configChanged);
    // 123.625 is 123 plus 5/8 and is exact in binary, so exact comparison holds; it must also
    // differ from every default.
    const double value = 123.625;
    // Guards against a default that already equals the test value, which would make the test pass
    // without a change.
    QVERIFY(expected.value(field) != value);
    setters.value(field)(value);
    expected[field] = value;
    QCOMPARE(values(), expected);
    QCOMPARE(changes.count(), 1);
    setters.value(field)(value);
    QCOMPARE(changes.count(), 1);
    // Setting the base value stores it without turning the relative mode on.
    QVERIFY(!m->isBaseValueEnabled());
}

// The ends of a filter's range are kept as given; only beyond them is a
// frequency clamped.
void tst_KaMeasConfig::filterBounds()
{
    KaMeasConfig *m = m_ch->measurements().at(0); // acceleration
    // The same checks run on the high-pass and the low-pass filter with their own limits.
    for (KaMeasFilterConfig *f : {m->filterHp(), m->filterLp()}) {
        QVERIFY(f->minFreq() < f->maxFreq());
        QSignalSpy changes(f, &KaConfigItem::configChanged);
        // If the filter already sits at its minimum, moving it there is silent and only the move
        // to the maximum is counted; otherwise both moves count, for 2.
        const int expected = f->freq() == f->minFreq() ? 1 : 2;
        f->setFreq(f->minFreq());
        QCOMPARE(f->freq(), f->minFreq());
        f->setFreq(f->maxFreq());
        QCOMPARE(f->freq(), f->maxFreq());
        QCOMPARE(changes.count(), expected);
        // Twice the maximum and half the minimum are clamped back to the range ends.
        f->setFreq(f->maxFreq() * 2);
        QCOMPARE(f->freq(), f->maxFreq());
        f->setFreq(f->minFreq() / 2);
        QCOMPARE(f->freq(), f->minFreq());
    }
    // Each filter's range comes from the measurement's limits for that kind of filter.
    QCOMPARE(m->filterHp()->minFreq(), m->hpFilterMinFreq());
    QCOMPARE(m->filterHp()->maxFreq(), m->hpFilterMaxFreq());
    QCOMPARE(m->filterLp()->minFreq(), m->lpFilterMinFreq());
    QCOMPARE(m->filterLp()->maxFreq(), m->lpFilterMaxFreq());
    // The kinds have different limits, so a filter given the other kind's range would be caught
    // here.
    QVERIFY(m->hpFilterMaxFreq() != m->lpFilterMaxFreq());
    QVERIFY(m->hpFilterMinFreq() != m->lpFilterMinFreq());
}

// A filter the document leaves out takes its kind's default frequency and
// state, not the other kind's and not the value it held.
void tst_KaMeasConfig::filterLoadDefaults()
{
    KaMeasConfig *m = m_ch->measurements().at(1); // velocity
    KaMeasFilterConfig *hp = m->filterHp();
    KaMeasFilterConfig *lp = m->filterLp();
    QVERIFY(hp->defaultFreq() != lp->defaultFreq());
    QCOMPARE(hp->defaultFreq(), m->hpFilterDefaultFreq());
    QCOMPARE(lp->defaultFreq(), m->lpFilterDefaultFreq());
    // Both frequencies are moved off their defaults first, so the empty load below has to restore
    // them.
    hp->setFreq(hp->defaultFreq() * 2);
    lp->setFreq(lp->defaultFreq() / 2);
    // A load with only Enabled changes the state, so each key is applied on its own.
    hp->load(QJsonObject{{"Enabled", !hp->defaultEnabled()}});
    QCOMPARE(hp->isEnabled(), !hp->defaultEnabled());
    // An empty object resets frequency and state to the kind's defaults instead of leaving the
    // current values.
    hp->load(QJsonObject{});
    lp->load(QJsonObject{});
    QCOMPARE(hp->freq(), m->hpFilterDefaultFreq());
    QCOMPARE(lp->freq(), m->lpFilterDefaultFreq());
    QCOMPARE(hp->isEnabled(), m->hpFilterDefaultEnabled());
    QCOMPARE(lp->isEnabled(), m->lpFilterDefaultEnabled());
}

void tst_KaMeasConfig::setpointKindsAndFields()
{
    KaMeasConfig *m = m_ch->measurements().at(0);
    // The setpoint kind is compared as an int with the enum values of KaSetpointConfig.
    QCOMPARE(m->alertSetpoint()->kind(), int(KaSetpointConfig::Alert));
    QCOMPARE(m->dangerSetpoint()->kind(), int(KaSetpointConfig::Danger));
    KaSetpointConfig *sp = m->alertSetpoint();
    sp->load(
            QJsonObject{{"CondType", "ka_spcond_outofband"},
                        {"Thresholds",
                         QJsonObject{{"Upper", QJsonObject{{"Value", 9.0}, {"HystValue", 1.5}}},
                                     {"Under", QJsonObject{{"Value", 2.0}, {"HystValue", 0.5}}}}}});
    QJsonObject json;
    // With both thresholds given, save writes back the same structure, hysteresis values included.
    sp->save(json);
    QCOMPARE(json,
             (QJsonObject{
                     {"CondType", "ka_spcond_outofband"},
                     {"Thresholds",
                      QJsonObject{{"Upper", QJsonObject{{"Value", 9.0}, {"HystValue", 1.5}}},
                                  {"Under", QJsonObject{{"Value", 2.0}, {"HystValue", 0.5}}}}}}));
    // An empty object resets the condition to disabled and both thresholds' value and hysteresis
    // to 0.
    sp->load(QJsonObject{});
    QCOMPARE(sp->condType(), &KaSetpointConditionTypes::disabled());
    QCOMPARE(sp->upper()->value(), 0.0);
    QCOMPARE(sp->upper()->hystValue(), 0.0);
    QCOMPARE(sp->under()->value(), 0.0);
    QCOMPARE(sp->under()->hystValue(), 0.0);
}

// Builds a main function that runs the suite without a GUI application object.
QTEST_GUILESS_MAIN(tst_KaMeasConfig)
#include "tst_kameasconfig.moc"
