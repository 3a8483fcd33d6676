#include "configfixture.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaacqsensorconfig.h"
#include "measurement/config/kameascondtype.h"
#include "measurement/config/kameasgrouptype.h"
#include "measurement/config/kameasparametertype.h"
#include "measurement/config/kameastype.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/core/units.h"

#include <QtTest>

using namespace TkMeas;

Q_DECLARE_METATYPE(const TkMeas::KaMeasType *)
Q_DECLARE_METATYPE(const TkMeas::Unit *)
Q_DECLARE_METATYPE(const TkMeas::KaAcqChannelType *)

class tst_KaMeasType : public QObject
{
    Q_OBJECT
private slots:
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
    QCOMPARE(type->phaseTrigRefRequired(), harmonic);
    QCOMPARE(type->defaultBaseValue(nullptr), 0.001);
    QCOMPARE(type->defaultTripMultiplier(nullptr), 3.0);
}

void tst_KaMeasType::channelDependentDefaults()
{
    auto acin = ConfigFixture::moduleConfig(ConfigFixture::acin());
    const KaAcqChannelConfig *va = acin->rootConfig()->acqConfig()->channels().at(0);
    auto pxin = ConfigFixture::moduleConfig(ConfigFixture::pxin());
    KaAcqChannelConfig *rv = pxin->rootConfig()->acqConfig()->channels().at(0);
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
}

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
    QCOMPARE(KaMeasTypes::rotSpeed().displayName(), QString("Rotational speed "));
}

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

void tst_KaMeasType::groupTypes()
{
    const KaAcqChannelType &va = KaAcqChannelTypes::vibroAccel();
    const QList<const KaMeasGroupType *> plain = va.measGroupTypes(ConfigFixture::acin());
    const QList<const KaMeasGroupType *> ext = va.measGroupTypes(ConfigFixture::acin128());
    QCOMPARE(plain.size(), 10);
    QCOMPARE(ext.size(), 11);
    QCOMPARE(va.defaultMeasGroupTypes(ConfigFixture::acin()),
             va.defaultMeasGroupTypes(ConfigFixture::acin128()));
    QVERIFY(plain.contains(va.defaultMeasGroupTypes(ConfigFixture::acin()).at(1)));

    const KaMeasGroupType *vaDisp = nullptr;
    for (const KaMeasGroupType *g : plain) {
        if (g->measTypes() == QList<const KaMeasType *>{&KaMeasTypes::vibroDisp()})
            vaDisp = g;
    }
    const KaMeasGroupType *rvDisp
            = KaAcqChannelTypes::radialVibration().measGroupTypes(ConfigFixture::pxin()).at(0);
    QVERIFY(vaDisp && vaDisp != rvDisp);
    QCOMPARE(vaDisp->id(), rvDisp->id());
    QCOMPARE(vaDisp->id(), QString("measgroup_single_ka_meas_vibro_disp"));
    QCOMPARE(&KaAcqChannelTypes::unknownMeasGroupType(),
             &KaAcqChannelTypes::unknownMeasGroupType());
    QVERIFY(KaAcqChannelTypes::unknown().measGroupTypes(ConfigFixture::acin()).isEmpty());
    QCOMPARE(KaAcqChannelTypes::fromCode(3).id(), QString("ka_chtype_phase_trig"));
    QCOMPARE(&KaAcqChannelTypes::fromCode(9), &KaAcqChannelTypes::unknown());
}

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

QTEST_GUILESS_MAIN(tst_KaMeasType)
#include "tst_kameastype.moc"
