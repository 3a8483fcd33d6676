#include "configfixture.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqconfig.h"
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

namespace {
const KaMeasGroupType *groupOf(const KaAcqChannelConfig *ch, const KaMeasType &type)
{
    for (const KaMeasGroupType *g : ch->measGroupTypes()) {
        if (g->measTypes().first() == &type)
            return g;
    }
    return nullptr;
}
} // namespace

class tst_KaMeasConfig : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<KaModuleConfig> m_cfg;
    KaAcqChannelConfig *m_ch = nullptr;
    KaMeasConfig *add(const KaMeasType &type)
    {
        return m_ch->addMeasGroup(groupOf(m_ch, type), false)->measurements().first();
    }

private slots:
    void init()
    {
        m_cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
        m_ch = m_cfg->rootConfig()->acqConfig()->channels().at(0);
    }
    void cleanup() { m_cfg.reset(); }

    void velocityDefaults();
    void speedHasNoExtras();
    void filterClamps();
    void setterSemantics();
    void setpointJson();
    void measurementRoundTrip();
    void groupLoadMatchesByType();
};

void tst_KaMeasConfig::velocityDefaults()
{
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
    m->setBaseValueEnabled(true);
    QCOMPARE(&m->unit(), &Units::Relative::db());
}

void tst_KaMeasConfig::speedHasNoExtras()
{
    m_ch->setType(&KaAcqChannelTypes::phaseTrigger());
    KaMeasConfig *m = m_ch->measurements().at(0);
    QCOMPARE(m->measType(), &KaMeasTypes::rotSpeed());
    QVERIFY(!m->paramType());
    QVERIFY(!m->filterHp() && !m->filterLp());
    QCOMPARE(m->defaultName(), QString("Rotational speed "));
    QSignalSpy spy(m, &KaMeasConfig::configChanged);
    m->setBaseValueEnabled(true);
    m->setBaseValue(5);
    QCOMPARE(spy.count(), 0);
    QJsonObject json;
    m->save(json);
    for (const char *key : {"ParamType", "FilterHP", "FilterLP", "RelMode"})
        QVERIFY2(!json.contains(key), key);
}

void tst_KaMeasConfig::filterClamps()
{
    KaMeasConfig *m = m_ch->measurements().at(0); // acceleration
    m->filterHp()->setFreq(1);
    QCOMPARE(m->filterHp()->freq(), 2.0);
    m->filterLp()->setFreq(50000);
    QCOMPARE(m->filterLp()->freq(), 10000.0);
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
    QSignalSpy changes(m_cfg.get(), &DeviceConfig::configChanged);
    QSignalSpy names(m, &KaChannelConfig::displayNameChanged);
    m->setMinValue(1e-13);
    m->setParamType(&KaMeasParameterTypes::rms());
    QCOMPARE(changes.count(), 0);
    m->setParamType(&KaMeasParameterTypes::peak());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(names.count(), 1);
    m->alertSetpoint()->setCondType(&KaSetpointConditionTypes::above());
    m->alertSetpoint()->setCondType(&KaSetpointConditionTypes::above());
    QCOMPARE(changes.count(), 2);

    KaMeasConfig *amp = add(KaMeasTypes::harmAmpAccel());
    amp->setParamType(&KaMeasParameterTypes::pp()); // offers RMS and peak only
    QCOMPARE(amp->paramType(), &KaMeasParameterTypes::peak());
}

void tst_KaMeasConfig::setpointJson()
{
    KaSetpointConfig *sp = m_ch->measurements().at(0)->dangerSetpoint();
    sp->load(QJsonObject{{"CondType", "ka_spcond_inband"},
                         {"Thresholds",
                          QJsonObject{{"Upper", QJsonObject{{"Value", 9.0}, {"HystValue", 1.0}}},
                                      {"Under", QJsonObject{{"Value", 2.0}}}}}});
    QCOMPARE(sp->condType(), &KaSetpointConditionTypes::inBand());
    QCOMPARE(sp->upper()->value(), 9.0);
    QCOMPARE(sp->upper()->hystValue(), 1.0);
    QCOMPARE(sp->under()->value(), 2.0);
    sp->load(QJsonObject{{"CondType", "nonsense"}});
    QCOMPARE(sp->condType(), &KaSetpointConditionTypes::disabled());
    QCOMPARE(&KaSetpointConditionTypes::fromCode(3), &KaSetpointConditionTypes::outOfBand());
    QCOMPARE(&KaSetpointConditionTypes::fromCode(7), &KaSetpointConditionTypes::disabled());
}

void tst_KaMeasConfig::measurementRoundTrip()
{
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

    auto other = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaMeasConfig *n = other->rootConfig()->acqConfig()->channels().at(0)->measurements().at(0);
    n->load(json);
    QJsonObject again;
    n->save(again);
    QCOMPARE(again, json);
    QCOMPARE(n->displayName(), QString("Bearing"));
    QCOMPARE(n->paramType(), &KaMeasParameterTypes::pp());
    QCOMPARE(n->alertSetpoint()->upper()->value(), 7.0);

    n->load(QJsonObject{{"MinValue", "text"}, {"ParamType", "ka_meas_partype_bad"}});
    QCOMPARE(n->minValue(), 0.0);
    QCOMPARE(n->paramType(), &KaMeasParameterTypes::rms());
}

void tst_KaMeasConfig::groupLoadMatchesByType()
{
    KaMeasGroupConfig *group = m_ch->measGroups().at(1); // velocity
    group->load(QJsonObject{
            {"MeasList",
             QJsonArray{QJsonObject{{"Type", "ka_meas_vibro_accel"}, {"MaxValue", 1.0}},
                        QJsonObject{{"Type", "ka_meas_vibro_vel"}, {"MaxValue", 12.0}}}}});
    QCOMPARE(group->measurements().first()->maxValue(), 12.0);
    QCOMPARE(m_ch->measGroups().at(0)->measurements().first()->maxValue(), 100.0);
}

QTEST_GUILESS_MAIN(tst_KaMeasConfig)
#include "tst_kameasconfig.moc"
