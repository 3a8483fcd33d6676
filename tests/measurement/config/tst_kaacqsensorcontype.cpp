/*
 * Checks the three sensor connection types. Each row gives a position in all() and the id, name,
 * code and supply properties expected at that position. values() also checks that fromCode and
 * findById lead back to the very same object. listAndLookups checks the order of all(), the null
 * result for unused codes, and findById's fallback argument.
 */
#include "measurement/config/kaacqsensorcontype.h"

#include <QtTest>

using namespace TkMeas;

class tst_KaAcqSensorConType : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void listAndLookups();
};

void tst_KaAcqSensorConType::values_data()
{
    QTest::addColumn<int>("index"); // in all()
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("voltageOutput");
    QTest::addColumn<bool>("negSupply");
    // Only the negative supply has a sign of -1; the sign is what turns the ranges and check
    // values negative elsewhere.
    QTest::addColumn<int>("sign");
    QTest::newRow("ICP") << 0 << "ka_sensor_contype_icp"
                         << "ICP" << 1 << false << false << 1;
    QTest::newRow("VOutPosSup") << 1 << "ka_sensor_contype_vout_pos_sup"
                                << "Voltage out, positive supply" << 2 << true << false << 1;
    QTest::newRow("VOutNegSup") << 2 << "ka_sensor_contype_vout_neg_sup"
                                << "Voltage out, negative supply" << 3 << true << true << -1;
}

void tst_KaAcqSensorConType::values()
{
    QFETCH(int, index);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(bool, voltageOutput);
    QFETCH(bool, negSupply);
    QFETCH(int, sign);
    const KaAcqSensorConType *type = KaAcqSensorConTypes::all().at(index);
    QCOMPARE(type->id(), id);
    QCOMPARE(type->displayName(), name);
    QCOMPARE(type->code(), code);
    QCOMPARE(type->isVoltageOutput(), voltageOutput);
    QCOMPARE(type->isNegSupply(), negSupply);
    QCOMPARE(type->supplySign(), sign);
    // Codes 1 to 3 match the positions 0 to 2 in all().
    QCOMPARE(KaAcqSensorConTypes::fromCode(code), type);
    QCOMPARE(KaAcqSensorConTypes::findById(id), type);
}

void tst_KaAcqSensorConType::listAndLookups()
{
    const QList<const KaAcqSensorConType *> expected{&KaAcqSensorConTypes::ICP(),
                                                     &KaAcqSensorConTypes::VOutPosSup(),
                                                     &KaAcqSensorConTypes::VOutNegSup()};
    QCOMPARE(KaAcqSensorConTypes::all(), expected);
    // Unlike the channel and relay tables, an unused connection code gives nullptr instead of a
    // fallback object.
    for (int code : {0, 4, -1, 257})
        QVERIFY(!KaAcqSensorConTypes::fromCode(code));
    // The id match depends on case: the upper-case id is not found, so the second argument comes
    // back.
    QCOMPARE(KaAcqSensorConTypes::findById(QStringLiteral("KA_SENSOR_CONTYPE_ICP"),
                                           &KaAcqSensorConTypes::VOutNegSup()),
             &KaAcqSensorConTypes::VOutNegSup());
}

QTEST_GUILESS_MAIN(tst_KaAcqSensorConType)
#include "tst_kaacqsensorcontype.moc"
