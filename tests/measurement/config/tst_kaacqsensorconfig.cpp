/*
 * Tests the sensor part of an acquisition channel. It checks the defaults taken from the sensor
 * and connection types, the physical range derived from the scale factor and the valid voltage
 * range, changing the connection, JSON save and load, and cloning. Most tests build a module
 * config through ConfigFixture and reach channel 0's sensor through firstChannel. Two tests use a
 * bare KaModuleConfig with no module type, to cover the state before the device is known. Notices
 * are counted with QSignalSpy on the sensor's configChanged or on the whole device config's.
 */
#include "configfixture.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaacqsensorconfig.h"
#include "measurement/config/kaacqsensorcontype.h"
#include "measurement/config/kaacqsensortype.h"

#include <QSignalSpy>
#include <QtTest>

using namespace TkMeas;

namespace {
KaAcqChannelConfig *firstChannel(KaModuleConfig &cfg)
{
    // QList::value gives nullptr when the module has no acquisition channels, instead of asserting
    // as at() would.
    return cfg.rootConfig()->acqConfig()->channels().value(0);
}
} // namespace

class tst_KaAcqSensorConfig : public QObject
{
    Q_OBJECT
private slots:
    void accelerometerDefaults();
    void proximeterOnNegativeSupply();
    void scaleRatios();
    void convCoefsInvertPhysRange();
    void zeroDivisors();
    void withoutModuleType();
    void setConType_data();
    void setConType();
    void setConTypeRefused();
    void rangeSetters();
    void jsonRoundTrip();
    void loadFallsBackToTypeDefaults();
    void copyKeepsEveryField();
};

void tst_KaAcqSensorConfig::accelerometerDefaults()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqSensorConfig *s = firstChannel(*cfg)->sensor();
    QCOMPARE(s->type(), &KaAcqSensorTypes::accelerometer());
    QCOMPARE(s->conType(), &KaAcqSensorConTypes::ICP());
    // On the accelerometer's ICP connection the defaults are a scale of 100 and a 0 to 24 V range,
    // with both DC checks on.
    QCOMPARE(s->scaleFactor(), 100.0);
    QCOMPARE(s->offset(), 0.0);
    QCOMPARE(s->minValue(), 0.0);
    QCOMPARE(s->maxValue(), 24.0);
    QVERIFY(s->shortCheck()->isEnabled());
    QCOMPARE(s->shortCheck()->value(), 1.5);
    QVERIFY(s->openCheck()->isEnabled());
    QCOMPARE(s->openCheck()->value(), 21.0);
    // 24 V span over twice 100 mV/g, in m/s²: 24 / (2 * 100 / 9806.65)
    QVERIFY(qAbs(s->physMaxValue() - 1176.798) < 1e-3);
    QCOMPARE(s->physMinValue(), 0.0);
}

void tst_KaAcqSensorConfig::proximeterOnNegativeSupply()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::pxin());
    KaAcqChannelConfig *ch = firstChannel(*cfg);
    ch->setType(&KaAcqChannelTypes::radialVibration());
    KaAcqSensorConfig *s = ch->sensor();
    // Changing the channel type to radial vibration changes the sensor to a proximeter and its
    // connection to the negative supply.
    QCOMPARE(s->type(), &KaAcqSensorTypes::proximeter());
    QCOMPARE(s->conType(), &KaAcqSensorConTypes::VOutNegSup());
    // The negative-supply range is the positive one, 2.95 to 16.72, negated and swapped.
    QCOMPARE(s->minValue(), -16.72);
    QCOMPARE(s->maxValue(), -2.95);
    QCOMPARE(s->scaleFactor(), 7.87);
    // Voltage-output connections start with both checks off, yet the values keep the negative sign
    // of the supply.
    QVERIFY(!s->shortCheck()->isEnabled());
    QCOMPARE(s->shortCheck()->value(), -1.5);
    QCOMPARE(s->shortCheck()->defaultValue(), -1.5);
    QVERIFY(!s->openCheck()->isEnabled());
    QCOMPARE(s->openCheck()->value(), -21.0);
    // The span is -2.95 - (-16.72) = 13.77 V. A scale of 7.87 V/mm over the ratio 1000 gives
    // 0.00787 V/µm, so physMax is about 874.8 µm.
    QVERIFY(qAbs(s->physMaxValue() - 13.77 / (2 * 0.00787)) < 1e-9);
    // A proximeter never offers the ICP connection.
    QVERIFY(!s->allowedConTypes().contains(&KaAcqSensorConTypes::ICP()));
}

void tst_KaAcqSensorConfig::scaleRatios()
{
    // 9806.65 = 1000 mV/V × 9.80665 m/s² per g, turning a scale in mV/g into V per m/s². For the
    // proximeter, 1000 turns V/mm into V/µm.
    QVERIFY(qAbs(KaAcqSensorTypes::accelerometer().scaleFactorToSignalRatio() - 9806.65) < 1e-9);
    QVERIFY(qAbs(KaAcqSensorTypes::proximeter().scaleFactorToSignalRatio() - 1000) < 1e-9);
    QCOMPARE(KaAcqSensorTypes::unknown().scaleFactorToSignalRatio(), 1.0);
}

void tst_KaAcqSensorConfig::convCoefsInvertPhysRange()
{
    const KaAcqSensorType &accel = KaAcqSensorTypes::accelerometer();
    double phys = 0, physMin = 0;
    // The arguments are connection, min and max voltage, scale and offset, followed by the two
    // outputs.
    accel.calcPhysRange(&KaAcqSensorConTypes::ICP(), 0, 24, 100, 0, &physMin, &phys);
    double scale = 0, offset = 1;
    // calcConvCoefs takes the voltage range and the physical range produced above and recovers
    // scale 100 and offset 0, so it inverts calcPhysRange. The offset starts at 1 to show that it
    // is written.
    QVERIFY(accel.calcConvCoefs(&KaAcqSensorConTypes::ICP(), 0, 24, 0, phys, &scale, &offset));
    QVERIFY(qAbs(scale - 100) < 1e-9);
    QCOMPARE(offset, 0.0);
}

void tst_KaAcqSensorConfig::zeroDivisors()
{
    const KaAcqSensorType &prox = KaAcqSensorTypes::proximeter();
    // A scale factor of 0 counts as 1.
    double physMin = -1, physMax = -1;
    // With the scale read as 1 and the ratio 1000, the 10 V span gives 10 / (2 × 0.001) = 5000.
    prox.calcPhysRange(&KaAcqSensorConTypes::VOutPosSup(), 2, 12, 0, 0, &physMin, &physMax);
    QCOMPARE(physMax, 10 / (2 * (1 / 1000.0)));
    QCOMPARE(physMin, 0.0);
    // An empty physical range gives no coefficients and leaves them alone.
    double scale = 7, offset = 3;
    // Both physical ends are 0 here.
    QVERIFY(!prox.calcConvCoefs(&KaAcqSensorConTypes::VOutPosSup(), 2, 12, 0, 0, &scale, &offset));
    QCOMPARE(scale, 7.0);
    QCOMPARE(offset, 3.0);
    // A zero scale factor yields a finite range, not an infinity.
    QVERIFY(qIsFinite(physMax));
}

void tst_KaAcqSensorConfig::withoutModuleType()
{
    // A tree that has no device yet (a JSON load): the sensor takes its
    // type's first connection and keeps whichever the document names.
    KaModuleConfig cfg;
    KaAcqConfig *acq = cfg.rootConfig()->acqConfig();
    QVERIFY(acq->channels().isEmpty());
    // The channel is built directly, because a config without a module type has no channels.
    KaAcqChannelConfig channel(acq, 0);
    KaAcqSensorConfig *s = channel.sensor();
    // With no module to narrow them, every connection of the sensor type is allowed.
    QCOMPARE(s->allowedConTypes(), s->type()->conTypes());
    QCOMPARE(s->conType(), &KaAcqSensorConTypes::ICP());
    QCOMPARE(s->defaultConType(), &KaAcqSensorConTypes::ICP());
    // The document's connection wins over the default.
    s->load(QJsonObject{{"ConType", "ka_sensor_contype_vout_neg_sup"}});
    QCOMPARE(s->conType(), &KaAcqSensorConTypes::VOutNegSup());
    s->setConType(&KaAcqSensorConTypes::VOutPosSup());
    QCOMPARE(s->conType(), &KaAcqSensorConTypes::VOutPosSup());
}

void tst_KaAcqSensorConfig::setConType_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("checksOn");
    QTest::addColumn<double>("shortValue");
    QTest::addColumn<double>("openValue");
    // Leaving ICP turns both checks off and keeps the positive values.
    QTest::newRow("ICP to positive supply")
            << "ka_sensor_contype_icp"
            << "ka_sensor_contype_vout_pos_sup" << false << 1.5 << 21.0;
    QTest::newRow("ICP to negative supply")
            << "ka_sensor_contype_icp"
            << "ka_sensor_contype_vout_neg_sup" << false << -1.5 << -21.0;
    // Returning to ICP turns the checks back on with positive values.
    QTest::newRow("negative supply to ICP") << "ka_sensor_contype_vout_neg_sup"
                                            << "ka_sensor_contype_icp" << true << 1.5 << 21.0;
}

// A new connection resets both DC checks, enabled flag, value and defaults,
// to the connection's own, whatever the user had set; the scale factor and
// the range stay.
void tst_KaAcqSensorConfig::setConType()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, checksOn);
    QFETCH(double, shortValue);
    QFETCH(double, openValue);
    // Before the module type is known every connection of the sensor type
    // is allowed; a load gives the starting one.
    KaModuleConfig cfg;
    KaAcqChannelConfig channel(cfg.rootConfig()->acqConfig(), 0);
    KaAcqSensorConfig *s = channel.sensor();
    s->load(QJsonObject{{"ConType", from}});
    QCOMPARE(s->conType()->id(), from);
    s->setScaleFactor(50);
    s->setMaxValue(20);
    // These values differ from every connection's defaults, so a reset is visible.
    s->shortCheck()->setValue(3.25);
    // The flags are set opposite to what the target connection defaults to.
    s->shortCheck()->setEnabled(!checksOn);
    s->openCheck()->setValue(17.5);
    s->openCheck()->setEnabled(!checksOn);
    const KaAcqSensorConType *target = nullptr;
    // The target is taken from the allowed list, so it is the object setConType accepts.
    for (const KaAcqSensorConType *conType : s->allowedConTypes()) {
        if (conType->id() == to)
            target = conType;
    }
    QVERIFY(target);
    QSignalSpy spy(s, &KaAcqSensorConfig::configChanged);
    s->setConType(target);
    // At least one notice must come; the exact number is left open.
    QVERIFY(spy.count() >= 1);
    QCOMPARE(s->conType(), target);
    QCOMPARE(s->shortCheck()->isEnabled(), checksOn);
    QCOMPARE(s->shortCheck()->defaultEnabled(), checksOn);
    QCOMPARE(s->shortCheck()->value(), shortValue);
    QCOMPARE(s->shortCheck()->defaultValue(), shortValue);
    QCOMPARE(s->openCheck()->isEnabled(), checksOn);
    QCOMPARE(s->openCheck()->defaultEnabled(), checksOn);
    QCOMPARE(s->openCheck()->value(), openValue);
    QCOMPARE(s->openCheck()->defaultValue(), openValue);
    QCOMPARE(s->scaleFactor(), 50.0);
    QCOMPARE(s->maxValue(), 20.0);
}

// The same connection, or one the module does not offer, changes nothing.
void tst_KaAcqSensorConfig::setConTypeRefused()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqSensorConfig *s = firstChannel(*cfg)->sensor();
    s->openCheck()->setValue(17.5);
    QSignalSpy spy(cfg.get(), &DeviceConfig::configChanged);
    // ICP is already the connection, so this is a no-op.
    s->setConType(&KaAcqSensorConTypes::ICP());
    s->setConType(&KaAcqSensorConTypes::VOutNegSup()); // the module offers no negative supply
    QCOMPARE(spy.count(), 0);
    QCOMPARE(s->conType(), &KaAcqSensorConTypes::ICP());
    // The user's open check value survives both refused calls.
    QCOMPARE(s->openCheck()->value(), 17.5);
}

void tst_KaAcqSensorConfig::rangeSetters()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqSensorConfig *s = firstChannel(*cfg)->sensor();
    QSignalSpy spy(s, &KaAcqSensorConfig::configChanged);
    // Values within about 1e-13 of the current 24 and 0 count as unchanged and give no notice.
    s->setMaxValue(24.0000000000001);
    s->setMinValue(1e-13);
    QCOMPARE(spy.count(), 0);
    s->setMaxValue(12);
    QCOMPARE(spy.count(), 1);
    // Halving the span halves the physical maximum: 12 × 9806.65 / 200 ≈ 588.399.
    QVERIFY(qAbs(s->physMaxValue() - 1176.798 / 2) < 1e-3);
}

void tst_KaAcqSensorConfig::jsonRoundTrip()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqSensorConfig *s = firstChannel(*cfg)->sensor();
    s->setConType(&KaAcqSensorConTypes::VOutPosSup());
    s->setScaleFactor(10.2);
    s->setMinValue(1);
    s->setMaxValue(23);
    s->openCheck()->setValue(19);
    QJsonObject json;
    s->save(json);
    // QJsonObject keeps its keys sorted. No top-level key is written for the offset or the DC
    // checks' defaults.
    QCOMPARE(json.keys(), (QStringList{"ConType", "ConvCoefs", "DcCheck", "Type", "ValidRange"}));
    // No offset is stored, since the sensor type has no offset setting.
    QVERIFY(!json.value("ConvCoefs").toObject().contains("Offset"));

    auto other = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqSensorConfig *t = firstChannel(*other)->sensor();
    t->load(json);
    QCOMPARE(t->conType(), &KaAcqSensorConTypes::VOutPosSup());
    QCOMPARE(t->scaleFactor(), 10.2);
    QCOMPARE(t->minValue(), 1.0);
    QCOMPARE(t->maxValue(), 23.0);
    QCOMPARE(t->openCheck()->value(), 19.0);
    // The loading side works out the physical range again from the loaded fields and arrives at
    // the same value.
    QCOMPARE(t->physMaxValue(), s->physMaxValue());
}

void tst_KaAcqSensorConfig::loadFallsBackToTypeDefaults()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqSensorConfig *s = firstChannel(*cfg)->sensor();
    s->setScaleFactor(55);
    s->shortCheck()->setEnabled(false);
    s->openCheck()->setEnabled(false);
    // An unknown connection id falls back to the default ICP and resets the scale and the checks
    // to that connection's defaults, dropping the 55 and the cleared flags.
    s->load(QJsonObject{{"ConType", "no such"}});
    QCOMPARE(s->conType(), &KaAcqSensorConTypes::ICP());
    QCOMPARE(s->scaleFactor(), 100.0);
    QCOMPARE(s->shortCheck()->value(), 1.5);
    QVERIFY(s->shortCheck()->isEnabled());
    QVERIFY(s->openCheck()->isEnabled());
    // A check the document gives without its enabled flag takes the default
    // flag of the connection, for ICP on.
    s->shortCheck()->setEnabled(false);
    s->load(QJsonObject{{"ConType", "ka_sensor_contype_icp"},
                        {"DcCheck",
                         QJsonObject{{"Short", QJsonObject{{"Value", 2.0}}},
                                     {"Open", QJsonObject{{"Enabled", false}, {"Value", 20.0}}}}}});
    QCOMPARE(s->shortCheck()->value(), 2.0);
    QVERIFY(s->shortCheck()->isEnabled());
    QCOMPARE(s->openCheck()->value(), 20.0);
    QVERIFY(!s->openCheck()->isEnabled());
}

// A copy of the tree holds the sensor as it was, the physical range worked
// out for it included; neighbouring fields differ, so that one copied from
// the other shows.
void tst_KaAcqSensorConfig::copyKeepsEveryField()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqSensorConfig *s = firstChannel(*cfg)->sensor();
    s->setConType(&KaAcqSensorConTypes::VOutPosSup());
    s->setScaleFactor(10.2);
    s->setMinValue(1);
    s->setMaxValue(23);
    s->shortCheck()->setEnabled(true);
    s->shortCheck()->setValue(2);
    s->openCheck()->setValue(19);
    // Without an offset the physical range starts at 0.
    QCOMPARE(s->physMinValue(), 0.0);
    // Only the span of 23 - 1 = 22 V counts: 22 × 9806.65 / (2 × 10.2) ≈ 10575.80.
    QVERIFY(qAbs(s->physMaxValue() - 22 / (2 * 10.2 / 9806.65)) < 1e-9);

    std::unique_ptr<DeviceConfig> copy(cfg->clone());
    // clone() returns the base DeviceConfig, so the cast restores the module type to reach its
    // channels.
    KaAcqSensorConfig *t = firstChannel(static_cast<KaModuleConfig &>(*copy))->sensor();
    // The copy must hold its own sensor object, not share the original's.
    QVERIFY(t && t != s);
    QCOMPARE(t->type(), &KaAcqSensorTypes::accelerometer());
    QCOMPARE(t->conType(), &KaAcqSensorConTypes::VOutPosSup());
    QCOMPARE(t->scaleFactor(), 10.2);
    QCOMPARE(t->offset(), 0.0);
    QCOMPARE(t->minValue(), 1.0);
    QCOMPARE(t->maxValue(), 23.0);
    QCOMPARE(t->physMinValue(), 0.0);
    QCOMPARE(t->physMaxValue(), s->physMaxValue());
    QVERIFY(t->shortCheck()->isEnabled());
    QCOMPARE(t->shortCheck()->value(), 2.0);
    // Switching to the positive supply turned the open check off, and only the short check was
    // turned back on.
    QVERIFY(!t->openCheck()->isEnabled());
    QCOMPARE(t->openCheck()->value(), 19.0);
}

QTEST_GUILESS_MAIN(tst_KaAcqSensorConfig)
#include "tst_kaacqsensorconfig.moc"
