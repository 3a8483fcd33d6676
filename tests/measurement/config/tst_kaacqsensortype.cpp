/*
 * Checks the sensor type table. perConnection crosses each sensor type with each of its
 * connections and checks which settings exist, their defaults, the two flag pairs and the DC check
 * defaults. perType checks each type's id, name, allowed connections, units and scale-to-signal
 * ratio. The pointer metatypes let the type, connection and unit objects serve as QTest columns.
 */
#include "measurement/config/kaacqsensorcontype.h"
#include "measurement/config/kaacqsensortype.h"
#include "measurement/core/units.h"

#include <QtTest>

using namespace TkMeas;

Q_DECLARE_METATYPE(const TkMeas::KaAcqSensorType *)
Q_DECLARE_METATYPE(const TkMeas::KaAcqSensorConType *)
Q_DECLARE_METATYPE(const TkMeas::Unit *)

// The sensor type table, row by row, for every connection type.
class tst_KaAcqSensorType : public QObject
{
    Q_OBJECT
private slots:
    void perConnection_data();
    void perConnection();
    void perType_data();
    void perType();
};

void tst_KaAcqSensorType::perConnection_data()
{
    QTest::addColumn<const KaAcqSensorType *>("type");
    QTest::addColumn<const KaAcqSensorConType *>("con");
    QTest::addColumn<bool>("settings"); // scale factor and valid range are settings
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("min");
    QTest::addColumn<bool>("icpAccel");
    QTest::addColumn<bool>("checksOn");
    QTest::addColumn<double>("shortValue");
    QTest::addColumn<double>("openValue");

    const KaAcqSensorType *unknown = &KaAcqSensorTypes::unknown();
    const KaAcqSensorType *accel = &KaAcqSensorTypes::accelerometer();
    const KaAcqSensorType *prox = &KaAcqSensorTypes::proximeter();
    const KaAcqSensorConType *icp = &KaAcqSensorConTypes::ICP();
    const KaAcqSensorConType *pos = &KaAcqSensorConTypes::VOutPosSup();
    const KaAcqSensorConType *neg = &KaAcqSensorConTypes::VOutNegSup();
    // The unknown type has no settings and a 1.0 scale over a 0 to 0 range. Its DC check defaults
    // still follow the connection: on only for ICP, negated for the negative supply.
    QTest::newRow("unknown ICP") << unknown << icp << false << 1.0 << 0.0 << 0.0 << false << true
                                 << 1.5 << 21.0;
    QTest::newRow("unknown positive")
            << unknown << pos << false << 1.0 << 0.0 << 0.0 << false << false << 1.5 << 21.0;
    QTest::newRow("unknown negative")
            << unknown << neg << false << 1.0 << 0.0 << 0.0 << false << false << -1.5 << -21.0;
    QTest::newRow("accelerometer ICP")
            << accel << icp << true << 100.0 << 24.0 << 0.0 << true << true << 1.5 << 21.0;
    QTest::newRow("accelerometer positive")
            << accel << pos << true << 100.0 << 24.0 << 0.0 << false << false << 1.5 << 21.0;
    // On the negative supply the 0 to 24 V range is mirrored to -24 to 0.
    QTest::newRow("accelerometer negative")
            << accel << neg << true << 100.0 << 0.0 << -24.0 << false << false << -1.5 << -21.0;
    QTest::newRow("proximeter positive")
            << prox << pos << true << 7.87 << 16.72 << 2.95 << false << false << 1.5 << 21.0;
    // The proximeter's 2.95 to 16.72 V range becomes -16.72 to -2.95 on the negative supply.
    QTest::newRow("proximeter negative")
            << prox << neg << true << 7.87 << -2.95 << -16.72 << false << false << -1.5 << -21.0;
}

void tst_KaAcqSensorType::perConnection()
{
    QFETCH(const KaAcqSensorType *, type);
    QFETCH(const KaAcqSensorConType *, con);
    QFETCH(bool, settings);
    QFETCH(bool, icpAccel);
    QFETCH(bool, checksOn);
    // Scale factor, both range ends and the physical range all follow the same settings flag.
    QCOMPARE(type->hasScaleFactor(con), settings);
    // No row has an offset setting, and the offset defaults to 0 throughout.
    QCOMPARE(type->hasOffset(con), false);
    QCOMPARE(type->hasMaxValue(con), settings);
    QCOMPARE(type->hasMinValue(con), settings);
    QCOMPARE(type->hasPhysRange(con), settings);
    QTEST(type->defaultScaleFactor(con), "scale");
    QCOMPARE(type->defaultOffset(con), 0.0);
    QTEST(type->defaultMaxValue(con), "max");
    QTEST(type->defaultMinValue(con), "min");
    // Both flags are true only for the accelerometer on ICP.
    QCOMPARE(type->icpAccelFlagA(con), icpAccel);
    QCOMPARE(type->icpAccelFlagB(con), icpAccel);
    QCOMPARE(type->falseFlagA(con), false);
    QCOMPARE(type->falseFlagB(con), false);
    // The enabled defaults are returned as doubles, 1.0 for on and 0.0 for off.
    QCOMPARE(type->shortCheckEnabledDefault(con), checksOn ? 1.0 : 0.0);
    QCOMPARE(type->openCheckEnabledDefault(con), checksOn ? 1.0 : 0.0);
    QTEST(type->shortCheckValueDefault(con), "shortValue");
    QTEST(type->openCheckValueDefault(con), "openValue");
}

void tst_KaAcqSensorType::perType_data()
{
    QTest::addColumn<const KaAcqSensorType *>("type");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<const KaAcqSensorConType *>>("cons");
    QTest::addColumn<const Unit *>("signal");
    QTest::addColumn<const Unit *>("quantity");
    QTest::addColumn<const Unit *>("num");
    QTest::addColumn<const Unit *>("den");
    QTest::addColumn<double>("ratio");
    const QList<const KaAcqSensorConType *> all = KaAcqSensorConTypes::all();
    // Turns a Unit reference into a pointer, so that it fits a const Unit * column.
    const auto u = [](const Unit &unit) {
        return &unit;
    };
    QTest::newRow("unknown") << &KaAcqSensorTypes::unknown() << "ka_sensor_type_unknown"
                             << "Unknown" << all << u(Units::Special::unknown())
                             << u(Units::Special::unknown()) << u(Units::Special::unknown())
                             << u(Units::Special::unknown()) << 1.0;
    QTest::newRow("accelerometer")
            << &KaAcqSensorTypes::accelerometer() << "ka_sensor_type_accel"
            << "Accelerometer" << all << u(Units::Voltage::V()) << u(Units::Acceleration::m_s2())
            << u(Units::Voltage::mV()) << u(Units::Acceleration::g()) << 9806.65;
    QTest::newRow("proximeter")
            << &KaAcqSensorTypes::proximeter() << "ka_sensor_type_proximeter"
            << "Proximeter"
            << QList<const KaAcqSensorConType *>{&KaAcqSensorConTypes::VOutPosSup(),
                                                 &KaAcqSensorConTypes::VOutNegSup()}
            << u(Units::Voltage::V()) << u(Units::Displacement::um()) << u(Units::Voltage::V())
            << u(Units::Displacement::mm()) << 1000.0;
}

void tst_KaAcqSensorType::perType()
{
    QFETCH(const KaAcqSensorType *, type);
    QFETCH(QList<const KaAcqSensorConType *>, cons);
    QFETCH(const Unit *, signal);
    QFETCH(const Unit *, quantity);
    QFETCH(const Unit *, num);
    QFETCH(const Unit *, den);
    QFETCH(double, ratio);
    QTEST(type->id(), "id");
    QTEST(type->displayName(), "name");
    QCOMPARE(type->conTypes(), cons);
    // Units are compared by address, so each accessor must return the very object named in the
    // row.
    QCOMPARE(&type->signalUnit(), signal);
    QCOMPARE(&type->quantityUnit(), quantity);
    QCOMPARE(&type->scaleFactorNumUnit(), num);
    QCOMPARE(&type->scaleFactorDenUnit(), den);
    QCOMPARE(type->falseFlagC(), false);
    // The tolerance is relative to the ratio. On failure the message prints the actual ratio to 17
    // digits.
    QVERIFY2(qAbs(type->scaleFactorToSignalRatio() - ratio) < 1e-9 * ratio,
             qPrintable(QString::number(type->scaleFactorToSignalRatio(), 'g', 17)));
}

QTEST_GUILESS_MAIN(tst_KaAcqSensorType)
#include "tst_kaacqsensortype.moc"
